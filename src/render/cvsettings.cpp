/*
 * Copies what a settings file says into CvOptions and leaves every option the file does not
 * mention unchanged. Switches and the references flag come from [Chk]. The data language's titles
 * come from [Btn], and each other language's titles come from [Btn_<code>]. A language's titles
 * are stored only when the file gives at least one of them.
 */
#include "render/cvsettings.h"

#include "render/cvlanguage.h"

namespace sorelta::render {

QString titlesSection(const QString& language)
{
    // For example, "en" gives "Btn_en" and the data language gives plain "Btn".
    return language == QLatin1String(kDataLanguage) ? QLatin1String(kSettingsTitles)
                                                     : QLatin1String(kSettingsTitles) + u'_' + language;
}

void applyCvSettings(const data::IniDocument& ini, CvOptions& o)
{
    const QString options = QLatin1String(kSettingsOptions);
    const QString titles = QLatin1String(kSettingsTitles);
    // The i-th key sets personalFields[i]; the two arrays share one order.
    for (size_t i = 0; i < kPersonalSwitchKeys.size(); ++i)
        o.personalFields[i] = data::settingsBool(ini, options, QLatin1String(kPersonalSwitchKeys[i]), o.personalFields[i]);
    for (const data::SectionFacts& f : data::sectionTable()) {
        // Sections without a "Göster" key always keep their current visibility.
        if (f.shownKey)
            o.isShown(f.section) = data::settingsBool(ini, options, QLatin1String(f.shownKey), o.isShown(f.section));
        o.title(f.section) = data::settingsText(ini, titles, QString::number(f.titleKey), o.title(f.section));
    }
    // the other languages' titles: a title the file does not give is the
    // language's own
    for (const auto& [code, name] : cvLanguages()) {
        const QString section = titlesSection(code);
        if (code == QLatin1String(kDataLanguage))
            continue;
        // Starts from titles the options already hold for this language, or else from the language
        // table's defaults, so keys the file leaves out keep those values.
        std::array<QString, SecCount> t = o.languageTitles.value(code, cvWords(code).titles());
        bool given = false;
        for (const data::SectionFacts& f : data::sectionTable()) {
            const QString key = QString::number(f.titleKey);
            given = given || ini.value(section, key).has_value();
            t[size_t(f.section)] = data::settingsText(ini, section, key, t[size_t(f.section)]);
        }
        // A language the file says nothing about gets no entry, so printing keeps using the
        // table's own titles.
        if (given)
            o.languageTitles.insert(code, t);
    }
    o.referencesOnRequest =
        data::settingsBool(ini, options, QLatin1String(kReferencesOnRequestKey), o.referencesOnRequest);
}

} // namespace sorelta::render
