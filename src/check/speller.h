#pragma once

#include "check/words.h"

#include <QSet>
#include <QString>
#include <QStringList>

namespace sorelta::check {

class Dictionary;
class PersonalWords;

// The misspelt words of a text in one language: the words wordsToCheck()
// gives that the dictionary does not know, leaving out the user's own
// words, the words ignored this session and the parts of the person's
// name.
class Speller {
public:
    Speller() = default;
    Speller(const Dictionary* dictionary, const PersonalWords* personal) : m_dictionary(dictionary), m_personal(personal) {}

    bool isReady() const { return m_dictionary != nullptr; }
    const Dictionary* dictionary() const { return m_dictionary; }
    QString language() const;

    // The person's own name: each of its words is right wherever it comes.
    void setNames(const QString& name);
    // "Yoksay": right for the rest of the session.
    void ignore(const QString& word);

    // True when the word would be underlined.
    bool isMisspelt(QStringView word) const;
    // The misspelt words of `text`; none without a dictionary.
    QList<WordRange> misspelt(QStringView text) const;

private:
    const Dictionary* m_dictionary = nullptr;
    const PersonalWords* m_personal = nullptr;
    QSet<QString> m_names;    // small letters
    QSet<QString> m_ignored;  // small letters
};

} // namespace sorelta::check
