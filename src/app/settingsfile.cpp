/*
 * Reads and writes set.cv as an IniDocument held in memory. load() fills it, the read and write
 * calls work on that copy only, and save() writes it back whole unless load() refused the file.
 * The option keys of section Chk are built once from the personal switches and the section table.
 */
#include "app/settingsfile.h"

#include "data/inputfile.h"

#include "data/savefile.h"
#include "data/sectiontable.h"
#include "render/cvsettings.h"

#include <QDir>
#include <QFile>
#include <vector>
#include <stdexcept>

namespace sorelta::app {

using data::IniDocument;
using data::decodeSettingsText;

namespace {

// Ek_B, the personal switches, then the sections' "Göster" boxes in page
// order with references-on-request after the references' own box: the
// order a new file gets them in.
std::vector<OptionKey> makeOptions()
{
    using Box = OptionKey::Box;
    std::vector<OptionKey> out{{kExtraInfoKey, Box::ExtraInfo, 0, false}};
    for (size_t i = 0; i < render::kPersonalSwitchKeys.size(); ++i)
        out.push_back({render::kPersonalSwitchKeys[i], Box::PersonalSwitch, int(i), false});
    for (const data::SectionFacts& f : data::sectionTable()) {
        // Sections without a Göster key have no option here.
        if (!f.shownKey)
            continue;
        // Göster boxes start checked; their index is the section's number.
        out.push_back({f.shownKey, Box::Shown, int(f.section), true});
        if (f.section == data::Section::Ref)
            out.push_back({render::kReferencesOnRequestKey, Box::ReferencesOnRequest, 0, false});
    }
    return out;
}

// Built once when the program starts; the spans optionKeys() returns stay valid for the whole run.
const std::vector<OptionKey> kOptions = makeOptions();

} // namespace

std::span<const OptionKey> optionKeys()
{
    return kOptions;
}

SettingsFile::SettingsFile(const QString& path)
    : m_path(path)
{
}

void SettingsFile::load()
{
    // Both are reset so that a second load() starts from nothing.
    m_doc = IniDocument();
    m_refused.clear();
    // never more than the limit is read, whatever size the file claims,
    // and only a regular file: a FIFO there never blocks the start
    const data::InputFile in = data::readInputFile(m_path, data::InputKind::Settings);
    // A missing file is not refused: the document stays empty and save() will create the file.
    if (in.status == data::InputFile::Status::Missing)
        return;
    const QString defaults = QStringLiteral(
        "Seçenekler ve bölüm başlıkları varsayılan değerleriyle açıldı; dosyaya dokunulmayacak ve bu "
        "çalışmada yapılan ayar değişiklikleri kaydedilmeyecek.");
    if (in.status == data::InputFile::Status::TooLarge) {
        // The size is shown in MB with one decimal: 3145728 bytes gives 3.0.
        m_refused = QStringLiteral(
            "Ayar dosyası %1 çok büyük (%2 MB; bir ayar dosyası en çok 1 MB olur), bu yüzden okunmadı. "
            "%3 Dosyayı silerseniz ya da küçültürseniz ayarlar yeniden kaydedilir.")
                         .arg(QDir::toNativeSeparators(m_path))
                         .arg(in.size / (1024.0 * 1024.0), 0, 'f', 1)
                         .arg(defaults);
        return;
    }
    if (!in.ok()) {
        // Other read failures give the reader's own reason followed by the same note.
        m_refused = in.problem + u' ' + defaults;
        return;
    }
    const QByteArray& bytes = in.bytes;
    m_doc = IniDocument::fromText(decodeSettingsText(bytes));
}

bool SettingsFile::hasKey(const QString& section, const QString& key) const
{
    return m_doc.value(section, key).has_value();
}

bool SettingsFile::readBool(const QString& section, const QString& key, bool def) const
{
    return data::settingsBool(m_doc, section, key, def);
}

QString SettingsFile::readText(const QString& section, const QString& key, const QString& def) const
{
    return data::settingsText(m_doc, section, key, def);
}

void SettingsFile::writeBool(const QString& section, const QString& key, bool value)
{
    // Booleans are stored as 1 or 0.
    m_doc.setValue(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void SettingsFile::writeText(const QString& section, const QString& key, const QString& value)
{
    m_doc.setValue(section, key, value);
}

void SettingsFile::save() const
{
    if (!m_refused.isEmpty())
        return;
    // An empty result means the file was replaced; otherwise it holds the reason that is thrown.
    const QString failure = data::replaceFile(m_path, m_doc.toUtf8());
    if (!failure.isEmpty())
        throw std::runtime_error(failure.toStdString());
}

} // namespace sorelta::app
