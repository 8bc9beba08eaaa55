#include "render/cvsettings.h"

namespace sorelta::render {

void applyCvSettings(const data::IniDocument& ini, CvOptions& o)
{
    const QString options = QLatin1String(kSettingsOptions);
    const QString titles = QLatin1String(kSettingsTitles);
    for (size_t i = 0; i < kPersonalSwitchKeys.size(); ++i)
        o.personalFields[i] = data::settingsBool(ini, options, QLatin1String(kPersonalSwitchKeys[i]), o.personalFields[i]);
    for (const data::SectionFacts& f : data::sectionTable()) {
        if (f.shownKey)
            o.isShown(f.section) = data::settingsBool(ini, options, QLatin1String(f.shownKey), o.isShown(f.section));
        o.title(f.section) = data::settingsText(ini, titles, QString::number(f.titleKey), o.title(f.section));
    }
    o.referencesOnRequest =
        data::settingsBool(ini, options, QLatin1String(kReferencesOnRequestKey), o.referencesOnRequest);
}

} // namespace sorelta::render
