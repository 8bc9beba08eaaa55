#pragma once

#include "data/inifile.h"

#include <QString>
#include <span>

namespace sorelta::app {

// One option check box kept in section "Chk" of set.cv.
struct OptionKey {
    // Which box of the pages holds the option.
    enum class Box {
        ExtraInfo,           // the personal page's "EK BİLGİLER..."
        PersonalSwitch,      // one of its eight switches, by index
        Shown,               // a section's "Göster" box, index = the section
        ReferencesOnRequest, // "Referanslar istenildiğinde verilecektir"
    };
    const char* key;   // "Ek_B", "Kssl1", ... "TabS13"
    Box box;
    int index;         // the switch (0..7) or the section; 0 for the others
    bool designValue;  // its state before any settings are read
};

// The extra-information box, the one option in [Chk] that is not a CV option.
inline constexpr const char* kExtraInfoKey = "Ek_B";

// "Otomatik büyük harf": whether typed words get their capital. On unless
// the file says otherwise.
inline constexpr const char* kEditingSection = "Ayar";
inline constexpr const char* kAutoCapitalKey = "BuyukHarf";
// "Yazım denetimi": whether misspelt words are underlined. On unless the
// file says otherwise.
inline constexpr const char* kSpellCheckKey = "YazimDenetimi";

// The 21 option keys in the order they are written.
std::span<const OptionKey> optionKeys();

// set.cv: read once when the main window is first shown, written once
// when it closes. Foreign sections and keys are kept where they stand.
class SettingsFile {
public:
    static constexpr const char* kFileName = "set.cv";
    // A file larger than this is no settings file of ours: it is neither
    // read nor written (refused()).
    static constexpr qint64 kMaxSize = data::kMaxSettingsFileSize;

    explicit SettingsFile(const QString& path);
    const QString& path() const { return m_path; }

    // Reads the file; a missing, unreadable or oversized file reads as a
    // file without keys.
    void load();
    // After load(): why the file was refused (in Turkish, for the user),
    // or empty. A refused file is left as it is: save() does nothing.
    const QString& refused() const { return m_refused; }

    // Read as data::settingsBool and data::settingsText read.
    bool readBool(const QString& section, const QString& key, bool def) const;
    QString readText(const QString& section, const QString& key, const QString& def) const;
    static constexpr qsizetype kMaxText = data::kMaxSettingsText;
    const data::IniDocument& document() const { return m_doc; }
    bool hasKey(const QString& section, const QString& key) const;

    void writeBool(const QString& section, const QString& key, bool value);
    void writeText(const QString& section, const QString& key, const QString& value);

    // Writes the document as UTF-8 through a temporary file in the same
    // folder that replaces the old file only once every byte is written.
    // Throws std::runtime_error with the reason when that fails; the old
    // file is then untouched.
    void save() const;

private:
    QString m_path;
    QString m_refused;
    data::IniDocument m_doc;
};

} // namespace sorelta::app
