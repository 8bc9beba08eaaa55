/*
 * Splits text into blank-separated runs, drops every run that looks like an address, and then
 * scans each remaining run for words. A word is letters, combining marks and digits, with an
 * apostrophe allowed before a letter. Words with a digit, single letters and short words in
 * capitals are left out. wordStem() supplies the part before an apostrophe for the capitals test.
 * The results are offsets into the whole text.
 */
#include "check/words.h"

#include "check/casing.h"

namespace sorelta::check {

namespace {

bool isApostrophe(QChar c)
{
    return c == u'\'' || c == QChar(0x2019);
}

bool isWordLetter(QChar c)
{
    return c.isLetter() || c.isMark();
}

// A blank-separated run that is an address: an e-mail (an @ inside), a
// web address (a scheme, "www.", or a dot between letters as in
// "linkedin.com/in/x").
bool isAddress(QStringView run)
{
    if (run.contains(u'@') || run.contains(QLatin1String("://")) || run.startsWith(QLatin1String("www."), Qt::CaseInsensitive))
        return true;
    // a dot or slash with a letter or digit on both sides
    for (qsizetype i = 1; i + 1 < run.size(); ++i) {
        // The dot needs a letter or digit after it, so a sentence's final dot ("bitti.") never
        // marks a run as an address, while "linkedin.com" does.
        if ((run[i] == u'.' || run[i] == u'/') && run[i - 1].isLetterOrNumber() && run[i + 1].isLetterOrNumber())
            return true;
    }
    return false;
}

} // namespace

QList<WordRange> wordsToCheck(QStringView text)
{
    QList<WordRange> words;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        // one blank-separated run
        while (i < n && text[i].isSpace())
            ++i;
        const qsizetype runStart = i;
        while (i < n && !text[i].isSpace())
            ++i;
        const QStringView run = text.sliced(runStart, i - runStart);
        // A run is empty only when trailing blanks reach the end of the text.
        if (run.isEmpty() || isAddress(run))
            continue;
        // its words
        qsizetype j = 0;
        while (j < run.size()) {
            // Leading quotes, brackets, hyphens and other marks are skipped up to the first letter
            // or digit.
            while (j < run.size() && !run[j].isLetterOrNumber())
                ++j;
            const qsizetype start = j;
            bool digit = false;
            while (j < run.size()) {
                const QChar c = run[j];
                if (isWordLetter(c)) {
                    ++j;
                } else if (c.isDigit()) {
                    digit = true;
                    ++j;
                } else if (isApostrophe(c) && j + 1 < run.size() && isWordLetter(run[j + 1]) && j > start) {
                    ++j;
                } else {
                    break;
                }
            }
            // When the skip reached the end of the run, there is no word left.
            if (j == start)
                continue;
            const QStringView word = run.sliced(start, j - start);
            // Example: "B2B" and "2024'te" are dropped for their digit, and "a" is dropped for its
            // length.
            if (digit || word.size() < 2)
                continue;
            // The stem decides the length, so "NATO'nun" (stem of 4) is skipped, while "ANKARA"
            // (6) is checked.
            if (isAllCapitals(word) && wordStem(word).size() <= 5)
                continue;
            // The offset adds the run's start to the word's start inside the run, so it indexes
            // the original text.
            words.append({int(runStart + start), int(word.size())});
        }
    }
    return words;
}

QStringView wordStem(QStringView word)
{
    // Only the first apostrophe counts: the stem of "a'b'c" is "a".
    for (qsizetype i = 0; i < word.size(); ++i) {
        if (isApostrophe(word[i]))
            return word.left(i);
    }
    return word;
}

} // namespace sorelta::check
