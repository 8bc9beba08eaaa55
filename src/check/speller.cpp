/*
 * Decides which words of a text are underlined. misspelt takes the words from wordsToCheck and
 * keeps those isMisspelt rejects. isMisspelt checks, in order, the session's ignored words, the
 * parts of the person's name, the personal list and last the dictionary. Ignored words and name
 * parts are stored in Turkish small letters, so any casing of them matches.
 */
#include "check/speller.h"

#include "check/casing.h"
#include "check/dictionary.h"
#include "check/personalwords.h"

namespace sorelta::check {

QString Speller::language() const
{
    return m_dictionary ? m_dictionary->language() : QString();
}

void Speller::setNames(const QString& name)
{
    // every run of letters, short capitals too ("ELİF", "CAN")
    m_names.clear();
    QString part;
    // The trailing blank ends the last run of letters so it is stored too. Combining marks stay in
    // the run with their letter.
    for (QChar c : name + u' ') {
        if (c.isLetter() || c.isMark()) {
            part += c;
        } else if (!part.isEmpty()) {
            m_names.insert(lowerCase(part, QStringLiteral("tr")));
            part.clear();
        }
    }
}

void Speller::ignore(const QString& word)
{
    m_ignored.insert(lowerCase(word, QStringLiteral("tr")));
}

bool Speller::isMisspelt(QStringView word) const
{
    // Without a dictionary no word is misspelt, so nothing is underlined.
    if (!m_dictionary)
        return false;
    const QString small = lowerCase(word, QStringLiteral("tr"));
    if (m_ignored.contains(small))
        return false;
    // the name with a suffix ("Ayşe'nin") is the name too
    if (!m_names.isEmpty() && (m_names.contains(small) || m_names.contains(lowerCase(wordStem(word), QStringLiteral("tr")))))
        return false;
    const QString w = word.toString();
    if (m_personal && m_personal->contains(w))
        return false;
    // Only a word that passes every list above reaches the dictionary, whose answer is cached
    // there.
    return !m_dictionary->knows(w);
}

QList<WordRange> Speller::misspelt(QStringView text) const
{
    QList<WordRange> out;
    if (!m_dictionary)
        return out;
    for (const WordRange& w : wordsToCheck(text)) {
        if (isMisspelt(text.sliced(w.start, w.length)))
            out.append(w);
    }
    return out;
}

} // namespace sorelta::check
