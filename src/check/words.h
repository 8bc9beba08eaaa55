#pragma once

#include <QList>
#include <QStringView>

namespace sorelta::check {

// A word of a text: where it starts and how long it is (UTF-16 units).
struct WordRange {
    int start = 0;
    int length = 0;
    bool operator==(const WordRange&) const = default;
};

// The words of `text` a spell checker looks at. Left out: e-mail and web
// addresses (the whole blank-separated run), words with a digit, words in
// capitals of up to five letters (SQL, ERP), and single letters. A word is
// a run of letters; an apostrophe between letters keeps a suffix with its
// word ("İstanbul'da"); hyphens, dashes and other marks separate words.
QList<WordRange> wordsToCheck(QStringView text);

// The part of a word before an apostrophe ("Ayşe'nin" -> "Ayşe").
QStringView wordStem(QStringView word);

} // namespace sorelta::check
