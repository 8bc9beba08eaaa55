#pragma once

#include "data/inifile.h"

#include <QString>
#include <span>

namespace sorelta::app {

// One option check box kept in section "Chk" of set.cv.
struct OptionKey {
    const char* key;      // "Ek_B", "Kssl1", ... "TabS13"
    const char* checkBox; // "Chk_Ek_Bilgi", "CheckBox1", ...
    bool designValue;     // its state before any settings are read
};

// The 21 option keys in the order they are read and written.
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

    // A boolean is an integer, non-zero for true; anything else gives `def`.
    bool readBool(const QString& section, const QString& key, bool def) const;
    // A missing key gives `def`; a key with an empty value gives "".
    // Control characters (which no title can hold) are dropped, and a text
    // longer than kMaxText characters (far more than a button, a tab or a
    // CV heading shows, and slow to lay out) is cut there, ending in "…".
    QString readText(const QString& section, const QString& key, const QString& def) const;
    static constexpr qsizetype kMaxText = 1000;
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
