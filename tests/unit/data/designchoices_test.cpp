/*
 * Tests the functions that keep per-person design choices in the tasarim table. It checks the
 * save, load and forget round trip keyed by person ID, and that ensureDesignChoicesTable adds the
 * table or its language column to an older file without touching anything else. It also checks
 * that loading bounds or defaults odd stored values, and that storedCvLanguage falls back to "tr"
 * when the value is missing or is not a language code. schemaRows takes snapshots of the whole
 * schema so a test can show that a read changed nothing or that an upgrade added exactly one
 * entry.
 */
#include "data/database.h"
#include "data/designchoices.h"
#include "data/schema.h"
#include "testdir.h"

#include <gtest/gtest.h>

using namespace sorelta::data;

namespace {

// Each schema entry becomes one type|name|sql string, sorted by name, so two snapshots can be
// compared directly.
QStringList schemaRows(Database& db)
{
    QStringList rows;
    Statement st = db.prepare(QStringLiteral("SELECT type, name, sql FROM sqlite_master ORDER BY name"));
    while (st.step())
        rows << st.column(0).toString() + QLatin1Char('|') + st.column(1).toString() + QLatin1Char('|') +
                    st.column(2).toString();
    return rows;
}

// Every field is set away from a plain default, so a round trip can't pass just because a missing
// value reads back as its default.
DesignChoices someChoices()
{
    DesignChoices c;
    c.templateSource = QStringLiteral(":/sorelta/templates/template3.json");
    c.sideColor = QStringLiteral("#112233");
    c.sideTextColor = QStringLiteral("#ffffff");
    c.topColor = QStringLiteral("#3399ff");
    c.topTextColor = QStringLiteral("#000000");
    c.graphStyle = QStringLiteral("Çizgi");
    c.imageFormat = QStringLiteral("SVG");
    c.outputFormat = 1;
    c.language = QStringLiteral("en");
    return c;
}

} // namespace

TEST(DesignChoices, RoundTripPerPersonAndForget)
{
    TestDir dir;
    createDatabaseFile(QStringLiteral("datacv.db"));
    Database db(QStringLiteral("datacv.db"));
    // A person with no stored row loads as an empty optional.
    EXPECT_FALSE(loadDesignChoices(db, 1));

    const DesignChoices first = someChoices();
    DesignChoices second = someChoices();
    // The second set differs in its template path, in a free-text graph style with non-ASCII
    // letters, and in output format 0.
    second.templateSource = QStringLiteral("/home/ayse/şablonlar/benim.json");
    second.graphStyle = QStringLiteral("kendi yazdığım");
    second.outputFormat = 0;
    saveDesignChoices(db, 1, first);
    saveDesignChoices(db, 2, second);
    EXPECT_EQ(loadDesignChoices(db, 1), first);
    EXPECT_EQ(loadDesignChoices(db, 2), second);

    // saved again: replaced, not added
    saveDesignChoices(db, 1, second);
    EXPECT_EQ(loadDesignChoices(db, 1), second);
    Statement count = db.prepare(QStringLiteral("SELECT count(*) FROM tasarim"));
    ASSERT_TRUE(count.step());
    // Saving person 1 a second time replaced its row, so there are still exactly two rows.
    EXPECT_EQ(count.column(0).toInt(), 2);

    forgetDesignChoices(db, 1);
    EXPECT_FALSE(loadDesignChoices(db, 1));
    // Forgetting person 1 leaves person 2's choices as they were.
    EXPECT_EQ(loadDesignChoices(db, 2), second);
}

TEST(DesignChoices, OlderFileGetsTheTableAndNothingElseChanges)
{
    TestDir dir;
    createDatabaseFile(QStringLiteral("datacv.db"));
    Database db(QStringLiteral("datacv.db"));
    // a file made before the table existed
    db.exec(QStringLiteral("DROP TABLE tasarim"));
    db.exec(QStringLiteral("INSERT INTO PERSONEL (SIRA, ad) VALUES ('Cv 1', 'AYŞE KAYA')"));
    const QStringList before = schemaRows(db);

    ensureDesignChoicesTable(db);
    QStringList after = schemaRows(db);
    // Exactly one schema entry is added, and removing the tasarim row must leave the earlier
    // snapshot unchanged.
    ASSERT_EQ(after.size(), before.size() + 1);
    after.removeIf([](const QString& r) { return r.startsWith(QStringLiteral("table|tasarim|")); });
    EXPECT_EQ(after, before);
    Statement person = db.prepare(QStringLiteral("SELECT ad FROM PERSONEL"));
    ASSERT_TRUE(person.step());
    EXPECT_EQ(person.column(0).toString(), QStringLiteral("AYŞE KAYA"));

    // twice is harmless, and the table made on open is the delivered one
    ensureDesignChoicesTable(db);
    saveDesignChoices(db, 7, someChoices());
    EXPECT_EQ(loadDesignChoices(db, 7), someChoices());

    TestDir other;
    createDatabaseFile(QStringLiteral("datacv.db"));
    Database delivered(QStringLiteral("datacv.db"));
    const auto tableSql = [](Database& d) {
        Statement st = d.prepare(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'tasarim'"));
        return st.step() ? st.column(0).toString().simplified() : QString();
    };
    // The upgrade's stored CREATE text contains IF NOT EXISTS. With that phrase removed and
    // whitespace collapsed by simplified(), it must equal the table that createDatabaseFile makes.
    EXPECT_EQ(tableSql(db).replace(QStringLiteral("IF NOT EXISTS "), QString()), tableSql(delivered));
}

TEST(DesignChoices, OutOfRangeValuesReadSafely)
{
    TestDir dir;
    createDatabaseFile(QStringLiteral("datacv.db"));
    Database db(QStringLiteral("datacv.db"));
    // Stores a NULL template, a 5000-character graph style and an output format of 7.
    db.exec(QStringLiteral("INSERT INTO tasarim (ID, sablon, grafik, cikti) VALUES (3, NULL, '%1', 7)")
                .arg(QString(5000, QLatin1Char('x'))));
    const std::optional<DesignChoices> c = loadDesignChoices(db, 3);
    ASSERT_TRUE(c);
    EXPECT_TRUE(c->templateSource.isEmpty());
    // The graph style is cut to its first 1000 characters on load.
    EXPECT_EQ(c->graphStyle.size(), 1000);
    EXPECT_EQ(c->outputFormat, 0); // only 1 means DOCX
}

// A file whose table is from before the CV language: read as it is (the
// exporter never changes a file), then given the column; every stored
// choice stays and reads as a Turkish CV.
TEST(DesignChoices, TableWithoutLanguageKeepsItsRowsAsTurkish)
{
    TestDir dir;
    createDatabaseFile(QStringLiteral("datacv.db"));
    Database db(QStringLiteral("datacv.db"));
    db.exec(QStringLiteral("DROP TABLE tasarim"));
    db.exec(QStringLiteral("CREATE TABLE tasarim (ID INTEGER PRIMARY KEY, sablon TEXT, sol_renk VARCHAR(9), "
                           "sol_yazi VARCHAR(9), ust_renk VARCHAR(9), ust_yazi VARCHAR(9), grafik VARCHAR(20), "
                           "resim_tipi VARCHAR(10), cikti INTEGER)"));
    // The row has values for every column except the missing language.
    db.exec(QStringLiteral("INSERT INTO tasarim VALUES (4, 'x.json', '#112233', '#ffffff', '#3399ff', '#000000', "
                           "'Çizgi', 'SVG', 1)"));
    DesignChoices old = someChoices();
    old.templateSource = QStringLiteral("x.json");
    old.language = QStringLiteral("tr");

    const QStringList before = schemaRows(db);
    EXPECT_EQ(loadDesignChoices(db, 4), old);
    EXPECT_EQ(storedCvLanguage(db, 4), QStringLiteral("tr"));
    // Loading from the older table must leave the schema exactly as it was.
    EXPECT_EQ(schemaRows(db), before);

    ensureDesignChoicesTable(db);
    // A second call must not try to add the language column again.
    ensureDesignChoicesTable(db);
    EXPECT_EQ(loadDesignChoices(db, 4), old);
    old.language = QStringLiteral("en");
    saveDesignChoices(db, 4, old);
    EXPECT_EQ(storedCvLanguage(db, 4), QStringLiteral("en"));
    // An ID with no row also reads as Turkish.
    EXPECT_EQ(storedCvLanguage(db, 99), QStringLiteral("tr"));
}

TEST(DesignChoices, LanguageThatIsNoCodeReadsAsTurkish)
{
    TestDir dir;
    createDatabaseFile(QStringLiteral("datacv.db"));
    Database db(QStringLiteral("datacv.db"));
    // The values are an empty string, text with a quote and SQL in it, and a long phrase; the
    // quote is bound as a parameter, so it is stored as plain text.
    for (const char* stored : {"", "en'); DROP TABLE x; --", "çok uzun bir dil adı"}) {
        // Clears the previous iteration's row so that ID 5 can be inserted again.
        db.exec(QStringLiteral("DELETE FROM tasarim"));
        Statement st = db.prepare(QStringLiteral("INSERT INTO tasarim (ID, dil) VALUES (5, ?)"));
        st.bind(1, QString::fromUtf8(stored));
        st.step();
        EXPECT_EQ(storedCvLanguage(db, 5), QStringLiteral("tr")) << stored;
    }
}
