// Spelling in both CV languages with Debian's dictionaries (scripts/deps
// installs them): right and wrong words, what is never checked, Turkish
// dotted and dotless i, and the user's word list across a restart.
#include "check/casing.h"
#include "check/dictionary.h"
#include "check/personalwords.h"
#include "check/speller.h"
#include "check/spellservice.h"
#include "check/words.h"
#include "testdir.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace sorelta::check;

namespace {

// Loads each language's dictionary once and shares it across tests through the static map. A
// failed load leaves a null entry, so the next call tries again. The throw fails the test with the
// reason instead of dereferencing null.
const Dictionary& dictionary(const QString& language)
{
    static std::map<QString, std::unique_ptr<Dictionary>> loaded;
    auto& d = loaded[language];
    if (!d)
        d = Dictionary::load(Dictionary::systemFolder(), language);
    if (!d)
        throw std::runtime_error("dictionary missing: run scripts/deps");
    return *d;
}

// Turns the ranges that wordsToCheck reports back into the words themselves, so a case can list
// the expected words in order.
QStringList words(const QString& text)
{
    QStringList out;
    for (const WordRange& w : wordsToCheck(text))
        out << text.mid(w.start, w.length);
    return out;
}

// One row of the word table: a word, whether the named language's dictionary should know it, and
// optionally a correction expected among its suggestions.
struct WordCase {
    const char* language;
    const char* word;
    bool right;
    const char* suggestion;  // expected among the first five, for a wrong word
};

// "Sofware" is wrong in both languages, but only English is asked to suggest "Software". The
// Turkish word "yönetimi" must be unknown to the English dictionary.
const WordCase kWordCases[] = {
    {"tr", "yönetimi", true, nullptr},
    {"tr", "müşteri", true, nullptr},
    {"tr", "raporlama", true, nullptr},
    {"tr", "İstanbul'da", true, nullptr},
    {"tr", "Ankara’da", true, nullptr},  // typographic apostrophe
    {"tr", "ilişkilreri", false, "ilişkileri"},
    {"tr", "Sofware", false, nullptr},
    {"en", "Engineer", true, nullptr},
    {"en", "management", true, nullptr},
    {"en", "Sofware", false, "Software"},
    {"en", "managment", false, "management"},
    {"en", "recieve", false, "receive"},
    {"en", "yönetimi", false, nullptr},
};

TEST(Spelling, WordsOfBothLanguages)
{
    for (const WordCase& c : kWordCases) {
        const Dictionary& d = dictionary(QString::fromLatin1(c.language));
        const QString word = QString::fromUtf8(c.word);
        // Every row runs even after a failure, and the message names the language and the word.
        EXPECT_EQ(d.knows(word), c.right) << c.language << " " << c.word;
        if (c.suggestion) {
            const QStringList s = d.suggestions(word);
            // The suggestion list is capped at five, and the expected correction must appear in
            // it.
            EXPECT_LE(s.size(), 5);
            EXPECT_TRUE(s.contains(QString::fromUtf8(c.suggestion))) << c.word << ": " << s.join(u',').toStdString();
        }
    }
    // the likeliest correction comes first
    EXPECT_EQ(dictionary("tr").suggestions(QStringLiteral("ilişkilreri")).value(0), QStringLiteral("ilişkileri"));
    EXPECT_EQ(dictionary("en").suggestions(QStringLiteral("Sofware")).value(0), QStringLiteral("Software"));
}

TEST(Spelling, TurkishDottedAndDotlessI)
{
    const Dictionary& tr = dictionary("tr");
    // right by Turkish casing; the C locale's I/i would turn each wrong
    for (const char* w : {"İSTANBUL", "İstanbul", "ılık", "ILIKLAŞTI", "KAYNAKLARI", "IŞIKLAR", "İNSAN"})
        EXPECT_TRUE(tr.knows(QString::fromUtf8(w))) << w;
    // an undotted capital I is ı in Turkish
    EXPECT_FALSE(tr.knows(QStringLiteral("ISTANBUL")));
    // a word in capitals is corrected in capitals, with Turkish İ
    EXPECT_TRUE(tr.suggestions(QStringLiteral("İLİŞKİLRERİ")).contains(QString::fromUtf8("İLİŞKİLERİ")));

    EXPECT_EQ(lowerCase(u"İSTANBUL ILIK", QStringLiteral("tr")), QString::fromUtf8("istanbul ılık"));
    EXPECT_EQ(upperCase(u"istanbul ılık", QStringLiteral("tr")), QString::fromUtf8("İSTANBUL ILIK"));
    EXPECT_EQ(lowerCase(u"INDIA", QStringLiteral("en")), QStringLiteral("india"));
}

TEST(Spelling, WhatIsNeverChecked)
{
    struct Case {
        const char* text;
        QStringList words;
    };
    // Each text is paired with the words wordsToCheck keeps, in order. Mail addresses, web links,
    // short all-capital words, words with digits and single letters are dropped. Hyphens,
    // punctuation and a trailing apostrophe split or end a word, while an apostrophe suffix inside
    // a word stays part of it.
    const Case cases[] = {
        {"ayse.kaya@example.com yazın", {"yazın"}},
        {"www.sorelta.com.tr https://x.org/a linkedin.com/in/ayse adres", {"adres"}},
        {"SQL, ASP ve ERP bilgisi", {"ve", "bilgisi"}},
        {"KAYNAKLARI", {"KAYNAKLARI"}},       // capitals, but more than five letters
        {"Windows10 3D X Office", {"Office"}}, // digits, a single letter
        {"satış-pazarlama; (ekip)", {"satış", "pazarlama", "ekip"}},
        {"İstanbul'da", {"İstanbul'da"}},
        {"sonu' ve", {"sonu", "ve"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(words(QString::fromUtf8(c.text)), c.words) << c.text;
}

TEST(Spelling, SpellerLeavesTheNameAndReportsRanges)
{
    // An empty personal list, so only the dictionary and the names decide.
    PersonalWords none;
    Speller s(&dictionary("tr"), &none);
    // The names are given in capitals, yet the text has them in title case and with an apostrophe
    // suffix; both forms must be accepted, including the short four-letter one.
    s.setNames(QString::fromUtf8("JOXQ KAYABAŞIOĞLUXQ")); // a short name in capitals too
    const QString text = QString::fromUtf8("Joxq Kayabaşıoğluxq'nun müşteri ilişkilreri, SQL ve ayse@kaya.com");
    // Only the misspelt word is reported, as a start and length into the text. SQL and the address
    // are left out just as wordsToCheck leaves them out.
    const QList<WordRange> wrong = s.misspelt(text);
    ASSERT_EQ(wrong.size(), 1);
    EXPECT_EQ(text.mid(wrong[0].start, wrong[0].length), QStringLiteral("ilişkilreri"));
    // ignore makes the word acceptable for this Speller, so the same text then has no
    // misspellings.
    s.ignore(QStringLiteral("ilişkilreri"));
    EXPECT_TRUE(s.misspelt(text).isEmpty());
}

TEST(Spelling, PersonalWordsLastAcrossARestart)
{
    TestDir dir;
    const QString path = dir.filePath(QStringLiteral("data/") + PersonalWords::fileName());
    {
        PersonalWords words(path);
        // add returns true when it stores a word and refuses text with a space or an empty string.
        // The file then holds only the accepted words, one per line, in the order they were added.
        EXPECT_TRUE(words.add(QString::fromUtf8("Kayabaşıoğluxq")));
        EXPECT_TRUE(words.add(QStringLiteral("Sorelta")));
        EXPECT_FALSE(words.add(QStringLiteral("two words")));
        EXPECT_FALSE(words.add(QString()));
    }
    // The file is read after the first PersonalWords has gone out of scope.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QString::fromUtf8("Kayabaşıoğluxq\nSorelta\n").toUtf8());
    f.close();

    PersonalWords again(path);
    // A new instance reads the file back, and contains ignores case: both the all-capitals form
    // and the lowercase form match.
    EXPECT_TRUE(again.contains(QString::fromUtf8("KAYABAŞIOĞLUXQ")));
    EXPECT_TRUE(again.contains(QStringLiteral("sorelta")));
    Speller s(&dictionary("tr"), &again);
    EXPECT_TRUE(s.misspelt(QString::fromUtf8("Sorelta Kayabaşıoğluxq")).isEmpty());

    // a file written elsewhere without a last line break gets one
    QFile raw(path);
    ASSERT_TRUE(raw.open(QIODevice::WriteOnly));
    raw.write("eins");
    raw.close();
    PersonalWords third(path);
    // Adding to a file that ends without a line break must not glue the new word onto the last
    // one, so "eins" and "zwei" each end up on a line of their own.
    EXPECT_TRUE(third.add(QStringLiteral("zwei")));
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    EXPECT_EQ(raw.readAll(), QByteArray("eins\nzwei\n"));
}

TEST(Spelling, ServiceLoadsOffTheGuiThreadAndSaysWhenADictionaryIsMissing)
{
    SpellService service;
    QSignalSpy changed(&service, &SpellService::changed);
    EXPECT_EQ(service.speller(), nullptr); // starts loading, does not wait
    EXPECT_EQ(service.state(QStringLiteral("tr")), SpellService::State::Loading);
    // qWaitFor runs the event loop for up to 20000 ms, letting the background load finish and the
    // changed signal arrive.
    ASSERT_TRUE(QTest::qWaitFor([&] { return service.speller() != nullptr; }, 20000));
    EXPECT_GE(changed.size(), 1);
    EXPECT_EQ(service.speller()->misspelt(QStringLiteral("ilişkilreri")).size(), 1);
    // Switching checking off makes speller return null again.
    service.setEnabled(false);
    EXPECT_EQ(service.speller(), nullptr);

    // a tool that started the load waits for it rather than loading twice
    SpellService tool;
    QSignalSpy toolChanged(&tool, &SpellService::changed);
    EXPECT_EQ(tool.speller(), nullptr);
    // loadNow blocks until a speller is ready and returns whether one is. The load that speller()
    // began is awaited rather than repeated, so changed is emitted exactly once.
    EXPECT_TRUE(tool.loadNow());
    EXPECT_NE(tool.speller(), nullptr);
    EXPECT_EQ(toolChanged.size(), 1);

    TestDir empty;
    // A service given an empty folder finds no dictionary. dictionaryMissing carries the language
    // name and fires once per language, even when loadNow is called again for the same one.
    SpellService nowhere(empty.path());
    QSignalSpy missing(&nowhere, &SpellService::dictionaryMissing);
    EXPECT_FALSE(nowhere.loadNow());
    nowhere.setLanguage(QStringLiteral("en"));
    EXPECT_FALSE(nowhere.loadNow());
    EXPECT_FALSE(nowhere.loadNow());
    ASSERT_EQ(missing.size(), 2); // once per language
    EXPECT_EQ(missing[0][0].toString(), QStringLiteral("tr"));
    EXPECT_EQ(nowhere.speller(), nullptr);
}

} // namespace
