#pragma once

#include <QSet>
#include <QString>

namespace sorelta::check {

// The user's own words ("Sözlüğe ekle"): a UTF-8 file in the data folder,
// one word a line, read at start and appended to on every addition, so
// the words stay across starts. Words compare ignoring case, by Turkish
// and by English rules alike (the list serves both languages).
class PersonalWords {
public:
    // The file's name in the data folder.
    static QString fileName() { return QStringLiteral("sozluk.txt"); }

    PersonalWords() = default;
    // Reads `path`; a missing file is an empty list.
    explicit PersonalWords(const QString& path);

    const QString& path() const { return m_path; }
    bool contains(const QString& word) const;
    // Adds the word and appends it to the file. False, with the list
    // unchanged, for an empty word or one with a line break or blank, or
    // when the file cannot be written.
    bool add(const QString& word);
    int size() const { return int(m_words.size()); }

private:
    void remember(const QString& word);

    QString m_path;
    QSet<QString> m_words;  // small letters, both languages' rules
};

} // namespace sorelta::check
