#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>

class Hunspell;

namespace sorelta::check {

// One language's dictionary (libhunspell over Debian's dictionary files),
// with the language's own small and capital letters: "İSTANBUL" and
// "İstanbul" are checked as "istanbul" would be in Turkish, never through
// the C locale's I/i. Not thread-safe: one thread uses it at a time (it
// may be loaded on another and handed over).
class Dictionary {
public:
    ~Dictionary();

    // Where Debian puts the dictionaries.
    static QString systemFolder();
    // The file name of a language's dictionary without extension: "tr" ->
    // "tr_TR", "en" -> "en_US"; empty for a language without one.
    static QString fileStem(const QString& language);
    // Loads `language` from `folder` (its .aff and .dic); null when either
    // file is missing or unreadable. Takes as long as the dictionary's size
    // says (the Turkish one: most of a second).
    static std::unique_ptr<Dictionary> load(const QString& folder, const QString& language);

    const QString& language() const { return m_language; }
    // True when the word is right in some casing the language allows:
    // as written, or in small letters when it starts with a capital, or as
    // a capitalised or small word when written in capitals.
    bool knows(const QString& word) const;
    // At most `max` corrections, the likeliest first, in the word's casing.
    QStringList suggestions(const QString& word, int max = 5) const;
    // Forgets the answers kept so far (benchmarks measure the checker).
    void forgetAnswers() const { m_known.clear(); }

private:
    Dictionary(std::unique_ptr<Hunspell> engine, QString language);
    bool spells(const QString& word) const;

    std::unique_ptr<Hunspell> m_engine;
    QString m_language;
    // answers so far: checking the same words again (a paragraph being
    // typed) costs a look-up
    mutable QHash<QString, bool> m_known;
};

} // namespace sorelta::check
