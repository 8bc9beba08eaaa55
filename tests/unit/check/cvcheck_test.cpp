// The CV check's rules, one small person each: every rule finds its one
// fault, and a clean person has no finding.
#include "check/cvcheck.h"
#include "check/dictionary.h"
#include "check/personalwords.h"
#include "check/speller.h"
#include "cvfixture.h"
#include "testdir.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <functional>
#include <gtest/gtest.h>

using namespace sorelta;
using namespace sorelta::check;

namespace {

// A fixed today keeps date rules such as future-start independent of the clock: a 2027 start lies
// after it, and 2019 to 2023 before it.
const QDate kToday(2026, 6, 15);

// One Deneyim row with fixed months, employer and ids that is not ongoing; only the title, the two
// years and the description vary.
FixtureData::Row job(const char* title, const char* from, const char* to, const QString& text = QStringLiteral("Ekibe liderlik etti."))
{
    return {{"ID", "1"}, {"SabitID", "7"}, {"gorev", QString::fromUtf8(title)}, {"isveren", "Acme"},
            {"basla_ay", "Mart"}, {"basla_yil", QString::fromLatin1(from)}, {"bitis_ay", "Mayıs"},
            {"bitis_yil", QString::fromLatin1(to)}, {"t_devam", "False"}, {"aciklama", text}};
}

// A person who passes every rule, with one personal row, one job and only the Deneyim section
// shown; each case changes exactly one thing.
struct Person {
    FixtureData data;
    CvCheckInput input;
    PersonalWords words;
    Speller speller;
    TestDir dir;

    Person()
    {
        data.add(QStringLiteral("Personel"), {{"ad", QString::fromUtf8("Ayşe Kayabaşıoğluxq")}, {"telefon", "0532 111 22 33"},
                                              {"eposta", "ayse.kaya@example.com"}});
        data.add(QStringLiteral("Deneyim"), job("Proje Yöneticisi", "2019", "2023"));
        // The Turkish dictionary is loaded once and shared by every Person, since the static
        // outlives each test case.
        static const std::unique_ptr<Dictionary> tr = Dictionary::load(Dictionary::systemFolder(), QStringLiteral("tr"));
        speller = Speller(tr.get(), &words);
        // Registering the name keeps the unusual surname from being reported as a misspelling.
        speller.setNames(QString::fromUtf8("Ayşe Kayabaşıoğluxq"));
        input.data = &data;
        // All sections start switched off so that empty ones raise no empty-section finding;
        // Deneyim is on because it has a row.
        input.shown.fill(false);
        input.shown[size_t(data::Section::Deneyim)] = true;
        input.speller = &speller;
        // Relative picture paths such as img\p.png are looked for under this folder.
        input.dataFolder = dir.path();
        input.today = kToday;
    }
    // Rebuilds the single Personel row from the base fields with one column set or overridden;
    // clearing first keeps it at row 0.
    void setPersonal(const char* column, const QString& value)
    {
        FixtureData::Row row = {{"ad", QString::fromUtf8("Ayşe Kayabaşıoğluxq")}, {"telefon", "0532 111 22 33"},
                                {"eposta", "ayse.kaya@example.com"}};
        row.insert(QString::fromLatin1(column), value);
        data.clear(QStringLiteral("Personel"));
        data.add(QStringLiteral("Personel"), row);
    }
};

// Describes the one finding a case expects; row is -1 and field empty when the finding concerns a
// whole section or the whole CV.
struct RuleCase {
    const char* rule;
    std::function<void(Person&)> make;
    data::Section section;
    const char* field;
    int row;
    const char* inText;   // a part of the sentence
};

// Wraps UTF-8 text in a minimal RTF document declaring code page 1254, so the callers' \'xx
// escapes are read in that page.
QString rtf(const char* text)
{
    return QStringLiteral("{\\rtf1\\ansi\\ansicpg1254\\deff0{\\fonttbl{\\f0\\fnil\\fcharset162 Arial;}}\\pard\\f0 ") +
           QString::fromUtf8(text) + QStringLiteral("\\par}");
}

TEST(CvCheck, EachRuleFindsItsFault)
{
    using S = data::Section;
    const RuleCase cases[] = {
        {"spelling", [](Person& p) {
             // The job text becomes RTF holding one misspelt word; the finding quotes that word as
             // plain text, so the RTF is decoded before spelling.
             p.data.clear(QStringLiteral("Deneyim"));
             p.data.add(QStringLiteral("Deneyim"), job("Proje Yöneticisi", "2019", "2023",
                                                       rtf("M\\'fc\\'feteri ili\\'fekilreri ve raporlama")));
         }, S::Deneyim, "aciklama", 0, "ilişkilreri"},
        {"no-email", [](Person& p) { p.setPersonal("eposta", QString()); }, S::Kisisel, "eposta", 0, "E-posta"},
        {"no-phone", [](Person& p) { p.setPersonal("telefon", QStringLiteral("  ")); }, S::Kisisel, "telefon", 0, "Telefon"},
        {"bad-email", [](Person& p) { p.setPersonal("eposta", QStringLiteral("ayse.kaya@example")); }, S::Kisisel,
         "eposta", 0, "ayse.kaya@example"},
        {"small-photo", [](Person& p) {
             // A gray picture of 299 by 400 pixels, saved under img and referenced by a backslash
             // path relative to the data folder.
             QImage img(299, 400, QImage::Format_RGB32);
             img.fill(Qt::gray);
             QDir(p.dir.path()).mkpath(QStringLiteral("img"));
             img.save(p.dir.filePath(QStringLiteral("img/p.png")));
             p.setPersonal("resim", QStringLiteral("img\\p.png"));
         }, S::Kisisel, "resim", 0, "299×400"},
        {"end-before-start", [](Person& p) { p.data.add(QStringLiteral("Deneyim"), job("Analist", "2018", "2017")); },
         S::Deneyim, "bitis_yil", 1, "Analist"},
        {"future-start", [](Person& p) { p.data.add(QStringLiteral("Deneyim"), job("Analist", "2027", "2028")); },
         S::Deneyim, "basla_yil", 1, "Mart 2027"},
        {"empty-section", [](Person& p) { p.input.shown[size_t(S::Kurs)] = true; }, S::Kurs, "", -1, "KURSLAR"},
        {"duplicate-entry", [](Person& p) { p.data.add(QStringLiteral("Deneyim"), job("Proje Yöneticisi", "2019", "2023")); },
         S::Deneyim, "", 1, "Proje Yöneticisi"},
        {"long-cv", [](Person& p) { p.input.sheets = 3; }, S::Kisisel, "", -1, "3 sayfa"},
    };
    // Each case gets a fresh Person, so one case's change cannot leak into the next.
    for (const RuleCase& c : cases) {
        Person p;
        c.make(p);
        const QList<Finding> found = checkCv(p.input);
        // Exactly one finding is required, so a fault that also trips a second rule fails here;
        // the message names the first rule found.
        ASSERT_EQ(found.size(), 1) << c.rule << ": " << (found.isEmpty() ? "" : found[0].rule.toStdString());
        EXPECT_EQ(found[0].rule, QString::fromLatin1(c.rule));
        EXPECT_EQ(found[0].section, c.section) << c.rule;
        EXPECT_EQ(found[0].field, QString::fromLatin1(c.field)) << c.rule;
        EXPECT_EQ(found[0].row, c.row) << c.rule;
        EXPECT_TRUE(found[0].text.contains(QString::fromUtf8(c.inText))) << c.rule << ": " << found[0].text.toStdString();
    }
}

TEST(CvCheck, ACleanPersonHasNoFinding)
{
    Person p;
    EXPECT_TRUE(checkCv(p.input).isEmpty());
    // three sheets are fine for more than ten years of work (overlaps count once)
    p.data.add(QStringLiteral("Deneyim"), job("Uzman", "2010", "2020"));
    p.data.add(QStringLiteral("Deneyim"), job("Danışman", "2012", "2014"));
    // The jobs now cover 2010 to 2023, thirteen years, which is over the ten years that allow
    // three sheets.
    p.input.sheets = 3;
    EXPECT_TRUE(checkCv(p.input).isEmpty());
    // a switched-off section may be empty; references on request need none
    p.input.shown[size_t(data::Section::Ref)] = true;
    // Ref is shown with no rows, but references on request keep the empty-section rule from
    // firing.
    p.input.referencesOnRequest = true;
    EXPECT_TRUE(checkCv(p.input).isEmpty());
}

TEST(CvCheck, EnglishSentencesAndTheExportersForms)
{
    Person p;
    p.setPersonal("eposta", QString());
    // With the e-mail removed, the only finding is no-email, now worded in English.
    p.input.messages = QStringLiteral("en");
    const QList<Finding> found = checkCv(p.input);
    ASSERT_EQ(found.size(), 1);
    // findingLine joins the section's id, the field and the sentence with colons.
    EXPECT_EQ(findingLine(found[0]), QStringLiteral("kisisel: eposta: There is no e-mail address."));
    const QJsonArray json = QJsonDocument::fromJson(findingsJson(found)).array();
    ASSERT_EQ(json.size(), 1);
    const QJsonObject o = json[0].toObject();
    EXPECT_EQ(o.value("rule").toString(), QStringLiteral("no-email"));
    EXPECT_EQ(o.value("section").toString(), QStringLiteral("kisisel"));
    EXPECT_EQ(o.value("field").toString(), QStringLiteral("eposta"));
    // The default of -1 makes a missing row fail instead of passing as 0.
    EXPECT_EQ(o.value("row").toInt(-1), 0);
    EXPECT_EQ(o.value("text").toString(), QStringLiteral("There is no e-mail address."));
}

} // namespace
