/*
 * Tests the CSV reader and the LinkedIn archive import. The CSV cases feed raw bytes to parseCsv
 * and compare the record lists it returns, and CsvTable is checked for looking up a column by its
 * header name. The Imported fixture creates a fresh database, imports the fixture archive into it
 * and reads the new person back by the returned id, so each LinkedIn test starts from an empty
 * database. The refusal test checks that a damaged archive throws ImportError and leaves PERSONEL
 * without rows.
 */
#include "data/database.h"
#include "data/schema.h"
#include "exchange/csv.h"
#include "exchange/linkedin.h"
#include "exchange/richplain.h"
#include "testdir.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace sorelta;
using exchange::RecordRow;

namespace {

// Each case pairs input bytes with the expected records. For example, "a,,\n,\n" gives three
// fields and then two, because a trailing comma still closes an empty field. Blank lines give no
// record at all, and an unclosed quote takes the rest of the input as one field, line break
// included.
TEST(Csv, ReadsQuotedFieldsLineBreaksAndTheBom)
{
    const struct {
        const char* name;
        QByteArray text;
        QList<QStringList> records;
    } cases[] = {
        {"plain", "a,b\r\nc,d\r\n", {{"a", "b"}, {"c", "d"}}},
        {"lfAndNoFinalBreak", "a,b\nc,d", {{"a", "b"}, {"c", "d"}}},
        {"bom", "\xEF\xBB\xBFName\nx\n", {{"Name"}, {"x"}}},
        {"quotedComma", "\"a,b\",c\n", {{"a,b", "c"}}},
        {"doubledQuotes", "\"say \"\"hi\"\"\",x\n", {{"say \"hi\"", "x"}}},
        {"embeddedBreaks", "\"line 1\r\nline 2\",x\n", {{"line 1\r\nline 2", "x"}}},
        {"emptyFields", "a,,\n,\n", {{"a", "", ""}, {"", ""}}},
        {"blankLinesSkipped", "a\n\n\nb\n", {{"a"}, {"b"}}},
        {"unclosedQuote", "\"open,x\ny", {{"open,x\ny"}}},
        {"utf8", "Ağ,Ü\n", {{QStringLiteral("Ağ"), QStringLiteral("Ü")}}},
    };
    // The case name is streamed into the failure message so it says which input went wrong.
    for (const auto& c : cases)
        EXPECT_EQ(exchange::parseCsv(c.text), c.records) << c.name;
}

TEST(Csv, ColumnsByNameInAnyOrder)
{
    // The header starts with a BOM and has spaces around Title, yet both columns are still found
    // by name, and "company name" in lower case matches "Company Name".
    const exchange::CsvTable t("\xEF\xBB\xBF Title ,Company Name\nDev,Acme\n");
    EXPECT_EQ(t.value(0, QStringLiteral("company name")), QStringLiteral("Acme"));
    EXPECT_EQ(t.value(0, QStringLiteral("Title")), QStringLiteral("Dev"));
    // An unknown column and a row past the end (only row 0 exists) both give a null QString
    // instead of failing.
    EXPECT_EQ(t.value(0, QStringLiteral("Finished On")), QString());
    EXPECT_EQ(t.value(1, QStringLiteral("Title")), QString());
}

// Members are constructed in declaration order, so the directory exists before the database is
// created, and the import runs before readPerson uses its personId.
struct Imported {
    TestDir dir;
    std::unique_ptr<data::Database> db;
    exchange::ImportResult result;
    exchange::PersonRecord person;
    Imported()
    {
        data::createDatabaseFile(QStringLiteral("datacv.db"));
        db = std::make_unique<data::Database>(QStringLiteral("datacv.db"));
        result = exchange::importLinkedIn(*db, QStringLiteral(SORELTA_FIXTURES_DIR "/linkedin/export.zip"), dir.path());
        person = exchange::readPerson(*db, result.personId);
    }
};

TEST(LinkedIn, TheExportBecomesANewPerson)
{
    const Imported t;
    const RecordRow& p = t.person.person;
    EXPECT_EQ(p[QStringLiteral("ad")].toString(), QStringLiteral("Ayşe Yılmaz"));
    // "Cv 1" is expected because the database was just created and holds no other person.
    EXPECT_EQ(p[QStringLiteral("SIRA")].toString(), QStringLiteral("Cv 1"));
    EXPECT_EQ(p[QStringLiteral("eposta")].toString(), QStringLiteral("ayse@example.com")); // the primary one
    EXPECT_EQ(p[QStringLiteral("site")].toString(), QStringLiteral("https://ayse.dev"));
    EXPECT_EQ(p[QStringLiteral("adres")].toString(), QStringLiteral("Moda Cd. 5"));
    // A CSV missing from the archive leaves its field empty instead of making the import fail.
    EXPECT_EQ(p[QStringLiteral("telefon")].toString(), QString()); // PhoneNumbers.csv is missing

    const RecordRow profile = t.person.section(QStringLiteral("profil")).value(0);
    EXPECT_EQ(profile[QStringLiteral("meslek")].toString(), QStringLiteral("Yazılım Mühendisi, Backend"));
    // The description is stored as rich text, so plainText converts it back before comparing. The
    // CSV's line break, comma and doubled quotes all come through.
    EXPECT_EQ(exchange::plainText(profile[QStringLiteral("aciklama")].toString()),
              QStringLiteral("İlk satır, virgüllü.\nİkinci satır \"tırnaklı\" söz."));

    const QList<RecordRow> jobs = t.person.section(QStringLiteral("deneyim"));
    ASSERT_EQ(jobs.size(), 2);
    EXPECT_EQ(jobs[0][QStringLiteral("isveren")].toString(), QStringLiteral("Acme, Inc."));
    EXPECT_EQ(jobs[0][QStringLiteral("sehir")].toString(), QStringLiteral("İstanbul, Türkiye"));
    EXPECT_EQ(jobs[0][QStringLiteral("basla_ay")].toString(), QStringLiteral("Mart"));
    EXPECT_EQ(jobs[0][QStringLiteral("basla_yil")].toString(), QStringLiteral("2019"));
    // An ongoing job gets both the t_devam flag and the text "Devam ediyor" in place of an end
    // month.
    EXPECT_TRUE(jobs[0][QStringLiteral("t_devam")].toBool());
    EXPECT_EQ(jobs[0][QStringLiteral("bitis_ay")].toString(), QStringLiteral("Devam ediyor"));
    EXPECT_EQ(exchange::plainText(jobs[0][QStringLiteral("aciklama")].toString()),
              QStringLiteral("Ödeme sistemi.\nGecikmeyi \"yarıya\" indirdi."));
    // The second job has a start year but no start month, and that month stays empty.
    EXPECT_EQ(jobs[1][QStringLiteral("basla_ay")].toString(), QString());
    EXPECT_EQ(jobs[1][QStringLiteral("basla_yil")].toString(), QStringLiteral("2017"));
    EXPECT_EQ(jobs[1][QStringLiteral("bitis_ay")].toString(), QStringLiteral("Ağustos"));
    EXPECT_FALSE(jobs[1][QStringLiteral("t_devam")].toBool());

    const QList<RecordRow> schools = t.person.section(QStringLiteral("egitim"));
    ASSERT_EQ(schools.size(), 1);
    EXPECT_EQ(schools[0][QStringLiteral("egitim_kurum")].toString(), QStringLiteral("Boğaziçi Üniversitesi"));
    EXPECT_EQ(schools[0][QStringLiteral("bitis_yil")].toString(), QStringLiteral("2017"));

    const QList<RecordRow> skills = t.person.section(QStringLiteral("yetenek"));
    ASSERT_EQ(skills.size(), 2); // one of them in a folder of the archive
    EXPECT_EQ(skills[1][QStringLiteral("beceri")].toString(), QStringLiteral("Qt, QML"));
    const QList<RecordRow> languages = t.person.section(QStringLiteral("dil"));
    ASSERT_EQ(languages.size(), 2);
    EXPECT_EQ(languages[0][QStringLiteral("seviye")].toString(), QStringLiteral("C1"));
    // The level picture is stored as a backslash path.
    EXPECT_EQ(languages[0][QStringLiteral("yildiz")].toString(), QStringLiteral("img\\4.png"));
    EXPECT_EQ(languages[1][QStringLiteral("seviye")].toString(), QString());
    EXPECT_TRUE(t.person.section(QStringLiteral("t_sertifika")).isEmpty()); // Certifications.csv is missing
}

TEST(LinkedIn, AFileThatIsNoExportIsRefused)
{
    TestDir dir;
    data::createDatabaseFile(QStringLiteral("datacv.db"));
    data::Database db(QStringLiteral("datacv.db"));
    {
        QFile f(dir.filePath(QStringLiteral("x.zip")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The bytes start like a zip signature but are not a valid archive.
        f.write("PK not really a zip");
    }
    EXPECT_THROW(exchange::importLinkedIn(db, dir.filePath(QStringLiteral("x.zip")), dir.path()), exchange::ImportError);
    // Counting PERSONEL rows shows the refused import left no partly written person behind.
    data::Statement st = db.prepare(QStringLiteral("SELECT count(*) FROM PERSONEL"));
    st.step();
    EXPECT_EQ(st.column(0).toInt(), 0);
}

} // namespace
