/*
 * Exercises DataModule end to end against a real SQLite file, datacv.db, that each test builds
 * afresh after setting up its TestDir. The tests check the order and names of the datasets the
 * module opens, and how open() fails on a zero-byte, missing, non-database, locked or incomplete
 * file without changing it. They also cover the photoChanged signal that tracks the current
 * person, the ReportData view that reports read, and keys wider than 32 bits. Most tests seed the
 * file through a separate Database connection that closes at the end of its block, before the
 * module opens the same file.
 */
#include "data/datamodule.h"
#include "data/paths.h"
#include "data/schema.h"
#include "testdir.h"

#include <QFile>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace sorelta::data;

namespace {

// Returns the file's bytes, or an empty array when it can't be opened, so a vanished file never
// compares equal to content captured earlier.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Counts every sqlite_master entry, including tables, indexes, views and triggers, through a
// read-only connection so the check does not write to the file it inspects.
int tableCount(const QString& path)
{
    Database db(path, Database::OpenMode::ReadOnly);
    Statement st = db.prepare(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    // The step result is not checked because count(*) always yields exactly one row.
    st.step();
    return st.column(0).toInt();
}

} // namespace

TEST(DataModule, NamesAndOpeningOrder)
{
    TestDir dir;
    createDatabaseFile(QStringLiteral("datacv.db"));
    DataModule dm;
    QStringList opened;
    // The handlers are connected before open() so that the first currentRowChanged from each
    // dataset records the order in which open() reaches it.
    for (Dataset* ds : dm.datasets())
        QObject::connect(ds, &Dataset::currentRowChanged, &dm, [&opened, ds] {
            // A dataset may emit more than once while opening, so only its first emission is kept.
            if (!opened.contains(ds->objectName()))
                opened << ds->objectName();
        });
    dm.open();
    EXPECT_EQ(opened, (QStringList{"xPersonel", "xProfil", "xEgitim", "xDeneyim", "xYetenek", "xDil", "xRef",
                                   "xKurs", "xYayin", "xIlgi", "xSertifika", "xSosyal", "xOzel"}));
    EXPECT_EQ(dm.dataset(Section::Kurs)->objectName(), QStringLiteral("xKurs"));
    EXPECT_EQ(dm.source(Section::Ref)->objectName(), QStringLiteral("Ds_Ref"));
    EXPECT_EQ(dm.source(Section::Yayin)->objectName(), QStringLiteral("Ds_Yayin"));
    EXPECT_EQ(dm.source(Section::Sosyal)->objectName(), QStringLiteral("DS_Sosyal"));
    EXPECT_EQ(DataModule::reportName(Section::Deneyim), QStringLiteral("Deneyim"));
    // The query text must match exactly, including the newline before WHERE and the :SabitID
    // parameter.
    EXPECT_EQ(dm.dataset(Section::Ozel)->sql(), QStringLiteral("Select * From t_ozel\nWHERE ID = :SabitID"));
    EXPECT_EQ(dm.xPersonel()->sql(), QStringLiteral("Select * From PERSONEL"));
    // an empty PERSONEL: everything open and empty
    EXPECT_TRUE(dm.isOpen());
    // With no rows in PERSONEL, every detail dataset is expected to be open but to hold no rows.
    for (Dataset* ds : dm.datasets())
        EXPECT_TRUE(ds->isEmpty()) << ds->objectName().toStdString();
}

// SQLite treats a zero-byte file as an empty database, so connecting succeeds and the failure only
// appears when the first query reaches PERSONEL.
TEST(DataModule, TablelessDatabaseNamesPersonelAndCreatesNoTable)
{
    TestDir dir;
    {
        // Opening the file for writing and closing it at the end of the block leaves a zero-byte
        // file.
        QFile f(QStringLiteral("datacv.db"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    DataModule dm;
    try {
        dm.open();
        // Reached only if open() returns normally instead of throwing.
        FAIL() << "opening a database without tables succeeded";
    } catch (const DatabaseError& e) {
        EXPECT_TRUE(e.message().contains(QLatin1String("no such table: PERSONEL"))) << e.what();
    }
    for (Dataset* ds : dm.datasets())
        EXPECT_FALSE(ds->isOpen()) << ds->objectName().toStdString();
    // A count of zero shows that the failed open() did not build the schema as a side effect.
    EXPECT_EQ(tableCount(QStringLiteral("datacv.db")), 0);
}

TEST(DataModule, MissingDatabaseIsAnErrorAndNoFileIsMade)
{
    TestDir dir;
    DataModule dm;
    try {
        dm.open();
        FAIL() << "opening a missing database succeeded";
    } catch (const DatabaseError& e) {
        // The error must keep SQLite's own result code rather than a generic failure.
        EXPECT_EQ(e.code(), SQLITE_CANTOPEN) << e.what();
    }
    for (Dataset* ds : dm.datasets())
        EXPECT_FALSE(ds->isOpen()) << ds->objectName().toStdString();
    // The file must still be absent, so open() must not create a database file that doesn't exist.
    EXPECT_FALSE(QFile::exists(QStringLiteral("datacv.db")));
}

TEST(DataModule, FileThatIsNotADatabaseIsLeftUntouched)
{
    TestDir dir;
    QByteArray junk;
    // Fills 5000 bytes with a fixed byte pattern that does not form a SQLite file.
    for (int i = 0; i < 5000; ++i)
        junk.append(char((i * 7919) & 0xff));
    {
        QFile f(QStringLiteral("datacv.db"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(junk);
    }
    DataModule dm;
    try {
        dm.open();
        FAIL() << "opening junk succeeded";
    } catch (const DatabaseError& e) {
        EXPECT_TRUE(e.message().contains(QLatin1String("not a database"))) << e.what();
    }
    // A byte-for-byte comparison shows that the failed open neither rewrote nor truncated the
    // foreign file.
    EXPECT_EQ(readAll(QStringLiteral("datacv.db")), junk);
}

TEST(DataModule, LockedDatabaseGivesSqlitesErrorAndKeepsTheFile)
{
    TestDir dir;
    createDatabaseFile(QStringLiteral("datacv.db"));
    const QByteArray before = readAll(QStringLiteral("datacv.db"));
    Database other(QStringLiteral("datacv.db"));
    // The second connection holds a write transaction, so the module's reads meet a lock, wait,
    // and then fail.
    other.exec(QStringLiteral("BEGIN EXCLUSIVE"));
    DataModule dm;
    try {
        dm.open(); // connecting works; the first read waits, then fails
        FAIL() << "opening a locked database succeeded";
    } catch (const DatabaseError& e) {
        EXPECT_TRUE(e.message().contains(QLatin1String("locked"))) << e.what();
    }
    // The lock is released before the bytes are compared, so the comparison itself can read the
    // file.
    other.exec(QStringLiteral("ROLLBACK"));
    EXPECT_EQ(readAll(QStringLiteral("datacv.db")), before);
}

TEST(DataModule, MissingColumnIsNamed)
{
    TestDir dir;
    createDatabaseFile(QStringLiteral("datacv.db"));
    {
        Database db(QStringLiteral("datacv.db"));
        // Removes one column the Dil dataset relies on; the error text is expected to name that
        // exact column.
        db.exec(QStringLiteral("ALTER TABLE dil DROP COLUMN yildiz_svg2"));
    }
    DataModule dm;
    try {
        dm.open();
        FAIL() << "a table without one of its columns opened";
    } catch (const DatabaseError& e) {
        EXPECT_TRUE(e.message().contains(QLatin1String("yildiz_svg2"))) << e.what();
    }
    // the datasets before the failing one are open, the later ones are not
    EXPECT_TRUE(dm.dataset(Section::Yetenek)->isOpen());
    EXPECT_FALSE(dm.dataset(Section::Dil)->isOpen());
    EXPECT_FALSE(dm.dataset(Section::Ozel)->isOpen());
}

TEST(DataModule, PhotoPathFollowsThePerson)
{
    TestDir dir;
    createDatabaseFile(QStringLiteral("datacv.db"));
    {
        Database db(QStringLiteral("datacv.db"));
        db.exec(QStringLiteral("INSERT INTO PERSONEL (SIRA, resim) VALUES ('Cv 1', 'img\\1-ALİ.JPG'), ('Cv 2', NULL)"));
    }
    DataModule dm;
    QStringList photos;
    QObject::connect(&dm, &DataModule::photoChanged, [&photos](const QString& p) { photos << p; });
    dm.open();
    ASSERT_FALSE(photos.isEmpty());
    // open() emits the first person's resim value exactly as stored, with the backslash, and
    // localPath converts it to forward slashes.
    EXPECT_EQ(photos.last(), QStringLiteral("img\\1-ALİ.JPG"));
    EXPECT_EQ(localPath(photos.last()), QStringLiteral("img/1-ALİ.JPG"));
    dm.xPersonel()->next();
    // The second person's resim is NULL, and it arrives as an empty string.
    EXPECT_EQ(photos.last(), QString());
    dm.xPersonel()->edit();
    dm.xPersonel()->setValue(QStringLiteral("resim"), QStringLiteral("img\\2-AYŞE.png"));
    // The new value is emitted as soon as it is set, before any post.
    EXPECT_EQ(photos.last(), QStringLiteral("img\\2-AYŞE.png"));
    dm.xPersonel()->cancel();
    // cancel restores the stored NULL, and the signal follows it back to empty.
    EXPECT_EQ(photos.last(), QString());
}

TEST(DataModule, ReportDatasets)
{
    TestDir dir;
    createDatabaseFile(QStringLiteral("datacv.db"));
    {
        Database db(QStringLiteral("datacv.db"));
        // The three people get keys 1, 2 and 3 in a fresh table, so the detail rows with ID 2
        // belong to the second person, who becomes current after next().
        db.exec(QStringLiteral(
            "INSERT INTO PERSONEL (SIRA, ad) VALUES ('Cv 1', 'Ali Veli'), ('Cv 2', 'Ayşe Kaya'), ('Cv 3', 'X');"
            "INSERT INTO dil (ID, dil, yildiz) VALUES (2, 'İngilizce', 'img\\4.png'), (2, 'Almanca', 'img\\2.png');"
            "INSERT INTO egitim (ID, egitim, t_devam) VALUES (2, 'Lise', 0);"));
    }
    DataModule dm;
    dm.open();
    dm.xPersonel()->next();
    // The module is read through its ReportData interface, as a report would read it.
    const ReportData& r = dm;
    // Personel is the current person only, however many are stored
    EXPECT_EQ(r.rowCount(QStringLiteral("Personel")), 1);
    EXPECT_EQ(r.text(QStringLiteral("Personel"), 0, QStringLiteral("ad")), QStringLiteral("Ayşe Kaya"));
    EXPECT_EQ(r.rowCount(QStringLiteral("Dil")), 2);
    EXPECT_EQ(r.text(QStringLiteral("Dil"), 1, QStringLiteral("yildiz")), QStringLiteral("img\\2.png"));
    // Boolean columns are reported as the text "False" or "True", not as 0 or 1.
    EXPECT_EQ(r.text(QStringLiteral("Egitim"), 0, QStringLiteral("t_devam")), QStringLiteral("False"));
    EXPECT_EQ(r.rowCount(QStringLiteral("Yetenek")), 0);
    // Asking for a row past the end or for an unknown dataset gives an empty string rather than an
    // error.
    EXPECT_EQ(r.text(QStringLiteral("Dil"), 5, QStringLiteral("dil")), QString());
    EXPECT_EQ(r.text(QStringLiteral("Yok"), 0, QStringLiteral("dil")), QString());
    EXPECT_FALSE(r.hasDataset(QStringLiteral("Yok")));
    // Dataset names are matched without regard to case.
    EXPECT_TRUE(r.hasDataset(QStringLiteral("sertifika")));
    EXPECT_EQ(r.columns(QStringLiteral("Dil")).first(), QStringLiteral("ID"));
}

// Keys past 2^31 (SQLite's keys are 64-bit) are read, followed and written
// back as they are.
TEST(DataModule, KeysBeyond32Bits)
{
    TestDir dir;
    createDatabaseFile(QStringLiteral("datacv.db"));
    // 3000000000 is above 2147483647, the largest 32-bit signed value, so any narrowing on the way
    // would change it.
    const qint64 big = 3000000000LL;
    {
        Database db(QStringLiteral("datacv.db"));
        db.exec(QStringLiteral("INSERT INTO PERSONEL (SabitID, SIRA, ad) VALUES (%1, 'Cv 1', 'ALİ');"
                               "INSERT INTO egitim (SabitID, ID, egitim) VALUES (%2, %1, 'Lise');")
                    .arg(big)
                    .arg(big + 7));
    }
    DataModule dm;
    dm.open();
    Dataset* p = dm.xPersonel();
    EXPECT_EQ(p->asInteger(QStringLiteral("SabitID")), big);
    Dataset* egitim = dm.dataset(Section::Egitim);
    ASSERT_EQ(egitim->recordCount(), 1);
    // The detail row is found through the person's 64-bit key, and its own key is read back
    // unchanged.
    EXPECT_EQ(egitim->asInteger(QStringLiteral("SabitID")), big + 7);

    p->edit();
    p->setValue(QStringLiteral("ad"), QStringLiteral("ALİ CAN"));
    p->post();
    egitim->edit();
    egitim->setValue(QStringLiteral("egitim"), QStringLiteral("Üniversite"));
    egitim->post();
    // The new row is expected to take the person's key as its ID and to get a key above big + 7,
    // so ordering by SabitID lists the edited row first.
    egitim->insert();
    egitim->setValue(QStringLiteral("egitim"), QStringLiteral("Yüksek lisans"));
    egitim->post();

    Database db(QStringLiteral("datacv.db"));
    Statement st = db.prepare(QStringLiteral("SELECT ad FROM PERSONEL WHERE SabitID = ?"));
    // The key is bound as a qint64 so the lookup uses the full 64-bit value.
    st.bind(1, big);
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.column(0).toString(), QStringLiteral("ALİ CAN"));
    Statement rows = db.prepare(QStringLiteral("SELECT egitim FROM egitim WHERE ID = ? ORDER BY SabitID"));
    rows.bind(1, big);
    QStringList names;
    while (rows.step())
        names << rows.column(0).toString();
    EXPECT_EQ(names, (QStringList{QStringLiteral("Üniversite"), QStringLiteral("Yüksek lisans")}));
}
