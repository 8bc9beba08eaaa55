#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace sorelta::data {

// A settings file larger than this is not one of ours; it is not read.
inline constexpr qint64 kMaxSettingsFileSize = 1024 * 1024;

// The text of a settings file: UTF-8 (with or without a byte-order mark),
// UTF-16 in either byte order (with or without a byte-order mark), or,
// when the bytes are not valid UTF-8, the Turkish Windows code page 1254
// that older copies were written in.
QString decodeSettingsText(const QByteArray& bytes);

// An INI document edited in place: section lines "[name]", key lines
// "key=value", and every other line kept as it stands. Section and key
// names ignore case. A section that appears twice is read and written in
// its first occurrence only, as the Windows profile routines do.
class IniDocument {
public:
    IniDocument() = default;
    static IniDocument fromText(const QString& text);

    // The value of `key` in `section`; nullopt when there is none. Blanks
    // around the value are dropped and one pair of enclosing double quotes
    // is removed, so a value written with blanks at its ends reads back
    // unchanged.
    std::optional<QString> value(const QString& section, const QString& key) const;
    // Replaces the key's value where it stands, or adds the key at the end
    // of the section, or adds the section at the end of the document.
    void setValue(const QString& section, const QString& key, const QString& value);

    QString toText() const;
    QByteArray toUtf8() const { return toText().toUtf8(); }

    // Integer reading of the profile routines: decimal with an optional
    // sign, or hexadecimal after "0x"; nullopt for anything else.
    static std::optional<qint64> parseInteger(const QString& text);

private:
    struct Line {
        enum Kind { Other, Section, Key } kind = Other;
        QString text; // the whole line as read or written
        QString name; // section or key name, trimmed
        QString value; // raw value text after '=', for keys
    };
    int findSection(const QString& section) const;
    // Index of the key inside the section starting at `sectionLine`, or -1.
    int findKey(int sectionLine, const QString& key) const;
    int sectionEnd(int sectionLine) const;
    static QString encodeValue(const QString& value);

    QList<Line> m_lines;
    QString m_eol = QStringLiteral("\n");
    bool m_endsWithEol = true;
};

// The reading rules of set.cv's values, the same for the program and the
// exporter. A boolean is an integer, non-zero for true; anything else, or
// no key, gives `def`.
bool settingsBool(const IniDocument& ini, const QString& section, const QString& key, bool def);
// A missing key gives `def`; a key with an empty value gives "". Control
// characters (which no title can hold) are dropped, and a text longer than
// kMaxSettingsText characters (far more than a button, a tab or a CV
// heading shows, and slow to lay out) is cut there, ending in "…".
QString settingsText(const IniDocument& ini, const QString& section, const QString& key, const QString& def);
inline constexpr qsizetype kMaxSettingsText = 1000;

} // namespace sorelta::data
