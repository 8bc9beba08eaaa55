#include "app/settingsfile.h"

#include "data/savefile.h"

#include <QDir>
#include <QFile>
#include <array>
#include <stdexcept>

namespace sorelta::app {

using data::IniDocument;
using data::decodeSettingsText;

namespace {

constexpr std::array<OptionKey, 21> kOptions = {{
    {"Ek_B", "Chk_Ek_Bilgi", false},
    {"Kssl1", "CheckBox1", false},
    {"Kssl2", "CheckBox2", false},
    {"Kssl3", "CheckBox3", false},
    {"Kssl4", "CheckBox4", false},
    {"Kssl5", "CheckBox5", false},
    {"Kssl6", "CheckBox6", false},
    {"Kssl7", "CheckBox7", false},
    {"Kssl8", "CheckBox8", false},
    {"TabS3", "Chk_Egitim", true},
    {"TabS4", "Chk_Is", true},
    {"TabS5", "Chk_Beceri", true},
    {"TabS6", "Chk_Dil", true},
    {"TabS7", "Chk_Kurs", true},
    {"TabS8", "Chk_Ref", true},
    {"TabS8_", "Chk_RefTalep", false},
    {"TabS9", "Chk_Yayin", true},
    {"TabS10", "Chk_Ilgi", true},
    {"TabS11", "Chk_Sertifika", true},
    {"TabS12", "Chk_Sosyal", true},
    {"TabS13", "Chk_Ozel", true},
}};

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
    m_doc = IniDocument();
    m_refused.clear();
    QFile f(m_path);
    if (!f.open(QIODevice::ReadOnly))
        return;
    // never more than the limit is read, whatever size the file claims
    const QByteArray bytes = f.read(kMaxSize + 1);
    if (bytes.size() > kMaxSize || f.size() > kMaxSize) {
        m_refused = QStringLiteral(
            "Ayar dosyası %1 çok büyük (%2 MB; bir ayar dosyası en çok 1 MB olur), bu yüzden okunmadı. "
            "Seçenekler ve bölüm başlıkları varsayılan değerleriyle açıldı; dosyaya dokunulmayacak ve bu "
            "çalışmada yapılan ayar değişiklikleri kaydedilmeyecek. Dosyayı silerseniz ya da küçültürseniz "
            "ayarlar yeniden kaydedilir.")
                         .arg(QDir::toNativeSeparators(m_path))
                         .arg(qMax(bytes.size(), f.size()) / (1024.0 * 1024.0), 0, 'f', 1);
        return;
    }
    m_doc = IniDocument::fromText(decodeSettingsText(bytes));
}

bool SettingsFile::hasKey(const QString& section, const QString& key) const
{
    return m_doc.value(section, key).has_value();
}

bool SettingsFile::readBool(const QString& section, const QString& key, bool def) const
{
    const std::optional<QString> text = m_doc.value(section, key);
    if (!text)
        return def;
    const std::optional<qint64> n = IniDocument::parseInteger(*text);
    return n ? *n != 0 : def;
}

QString SettingsFile::readText(const QString& section, const QString& key, const QString& def) const
{
    const std::optional<QString> text = m_doc.value(section, key);
    if (!text)
        return def;
    QString out;
    out.reserve(qMin(text->size(), kMaxText + 1));
    for (const QChar c : *text) {
        if (out.size() > kMaxText)
            break;
        if (c.category() != QChar::Other_Control)
            out.append(c);
    }
    if (out.size() > kMaxText) {
        out.truncate(kMaxText - 1);
        if (out.back().isHighSurrogate())
            out.chop(1); // keep no half of a pair
        out.append(QChar(0x2026));
    }
    return out;
}

void SettingsFile::writeBool(const QString& section, const QString& key, bool value)
{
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
    const QString failure = data::replaceFile(m_path, m_doc.toUtf8());
    if (!failure.isEmpty())
        throw std::runtime_error(failure.toStdString());
}

} // namespace sorelta::app
