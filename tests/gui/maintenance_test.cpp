// "Veritabanı İşlemleri": back up, repair, restore.
#include "shellfixture.h"

#include "app/backupdialog.h"
#include "data/maintenance.h"
#include "editors/messages.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QTableView>
#include <QThread>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace sorelta;
using editors::Messages;

namespace {

using Item = QAction* app::MainWindow::MenuActions::*;
// Pointers to members of MenuActions: trigger() applies one to the window's MenuActions to reach
// the matching QAction, so a test names only the menu item.
const Item kBackup = &app::MainWindow::MenuActions::backup;
const Item kRepair = &app::MainWindow::MenuActions::repair;
const Item kRestore = &app::MainWindow::MenuActions::restore;

// Fires the action as a menu click would, then calls runIdle() before the caller inspects the
// message log or the grid.
void trigger(const ShellFixture& f, Item item)
{
    (f.window()->menuActions().*item)->trigger();
    runIdle();
}

// Reads column 1 of the grid's model row by row, so the list follows the grid's current order; the
// tests compare it with the names given to addPerson.
QStringList personList(const ShellFixture& f)
{
    auto* grid = f.window()->personGrid();
    QStringList names;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        names << grid->model()->index(r, 1).data().toString();
    return names;
}

// The one backup the folder holds, as a path in the test's folder.
QString onlyBackup(const ShellFixture& f)
{
    // Only regular files matching *.db in the db subfolder count; when there is not exactly one,
    // the failed expectation prints the names found.
    const QStringList files = QDir(f.dir.filePath(QStringLiteral("db"))).entryList({QStringLiteral("*.db")}, QDir::Files);
    EXPECT_EQ(files.size(), 1) << files.join(u' ').toStdString();
    // An empty folder gives an empty path; with several files the first in entryList order is
    // still returned, so later checks can run.
    return files.isEmpty() ? QString() : f.dir.filePath(QStringLiteral("db/") + files.first());
}

// "Yedeği Geri Yükle" answered: the newest backup, then Yes.
void restoreNewest(const ShellFixture& f)
{
    // Both answers are set before the trigger, so the choice dialog and then the Yes/No question
    // that the restore opens find them waiting; choice 0 is the first listed backup.
    app::BackupDialog::setNextChoice(0);
    Messages::setNextAnswer(true);
    trigger(f, kRestore);
}

// Each logged box becomes "title: text", so a whole sequence of boxes, in the order shown, is
// compared with one EXPECT_EQ.
QStringList messages()
{
    QStringList out;
    for (const Messages::Shown& m : Messages::log())
        out << m.title + QStringLiteral(": ") + m.text;
    return out;
}

} // namespace

// One person with one Dil row is backed up, then renamed and joined by a second; declining the
// restore keeps both edits, and accepting it brings back only the backed-up state.
TEST(Maintenance, BackUpChangeRestore)
{
    ShellFixture f;
    f.show();
    f.addPerson(QStringLiteral("ALİ"));
    f.addSectionRow(data::Section::Dil, QStringLiteral("dil"), QStringLiteral("Almanca"));

    trigger(f, kBackup);
    // The expected text keeps its trailing spaces, so the message must match exactly.
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Sorelta: Veriler başarıyla yedeklendi.       ")});
    EXPECT_TRUE(QFileInfo(onlyBackup(f)).fileName().startsWith(QStringLiteral("ydk_datacv-")));
    EXPECT_EQ(f.window()->menuActions().restore->text(), QStringLiteral("Yedeği Geri Yükle"));

    f.addPerson(QStringLiteral("VELİ"));
    // ALİ is the first row; renaming it through edit and post makes the live data differ from the
    // backup in both a name and the count.
    data::Dataset* p = f.dataM()->xPersonel();
    p->moveTo(0);
    p->edit();
    p->setValue(QStringLiteral("ad"), QStringLiteral("ALİ CAN"));
    p->post();
    EXPECT_EQ(personList(f), (QStringList{QStringLiteral("ALİ CAN"), QStringLiteral("VELİ")}));

    // asked first: No changes nothing
    Messages::clearLog();
    // The first backup is chosen but No is answered: exactly one box, the warning, appears and the
    // grid keeps both edits.
    app::BackupDialog::setNextChoice(0);
    Messages::setNextAnswer(false);
    trigger(f, kRestore);
    ASSERT_EQ(Messages::log().size(), 1);
    EXPECT_EQ(Messages::log().first().title, QStringLiteral("Dikkat"));
    const QString question = Messages::log().first().text;
    // The question counts both sides separately: 1 person in the backup and 2 in the live data.
    EXPECT_TRUE(question.contains(QStringLiteral("tarihli yedek (1 kişi) geri yüklenecek"))) << question.toStdString();
    EXPECT_TRUE(question.contains(QStringLiteral("(2 kişi) bu yedektekilerle değiştirilecek"))) << question.toStdString();
    EXPECT_EQ(personList(f), (QStringList{QStringLiteral("ALİ CAN"), QStringLiteral("VELİ")}));

    Messages::clearLog();
    // Accepting repeats the same question word for word, then shows the success box.
    restoreNewest(f);
    EXPECT_EQ(messages(), (QStringList{QStringLiteral("Dikkat: ") + question,
                                       QStringLiteral("Sorelta: Veritabanı yedeği başarıyla geri yüklendi")}));
    // Only ALİ, as backed up, is listed, and the Dil row from before the backup is back.
    EXPECT_EQ(personList(f), QStringList{QStringLiteral("ALİ")});
    EXPECT_EQ(f.dataM()->dataset(data::Section::Dil)->recordCount(), 1);
    // Index 5 is the Dil section, as with navigationButton(5) in the navigation tests; its marker
    // must be visible on the restored data.
    EXPECT_FALSE(f.window()->marker(5)->isHidden());
}

// Repair on a sound database reports success and leaves the listed people as they were.
TEST(Maintenance, RepairCompactsAndSaysSo)
{
    ShellFixture f;
    f.show();
    f.addPerson(QStringLiteral("ALİ"));
    trigger(f, kRepair);
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Sorelta: Veritabanı onarıldı...          ")});
    EXPECT_EQ(personList(f), QStringList{QStringLiteral("ALİ")});
}

// Restore before any backup shows only the not-found message, changes no data and does not create
// the db folder.
TEST(Maintenance, RestoreWithoutTheBackupFolderOnlySaysSo)
{
    ShellFixture f;
    f.show();
    f.addPerson(QStringLiteral("ALİ"));
    trigger(f, kRestore);
    EXPECT_EQ(messages(), QStringList{QStringLiteral(
        "Sorelta: Yedek bulunamadı! Yedek oluşturmadıysanız önce yedek dosya oluşturmalısınız.")});
    EXPECT_EQ(personList(f), QStringList{QStringLiteral("ALİ")});
    EXPECT_FALSE(QDir(f.dir.filePath(QStringLiteral("db"))).exists());
}

namespace {

// Opens a separate connection to datacv.db, so the count shows what reached the file rather than
// what the window's datasets hold; -1 means the query returned no row.
int storedPeople(const ShellFixture& f)
{
    data::Database db(f.dir.filePath(QStringLiteral("datacv.db")));
    data::Statement st = db.prepare(QStringLiteral("SELECT count(*) FROM PERSONEL"));
    return st.step() ? st.column(0).toInt() : -1;
}

// Goes through the raw SQLite API, not the program's Database class; on failure the error text is
// printed, and sqlite3_free accepts the null left on success.
void runSql(const QString& file, const char* sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.toUtf8().constData(), &db), SQLITE_OK);
    char* err = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &err);
    EXPECT_EQ(rc, SQLITE_OK) << (err ? err : "");
    sqlite3_free(err);
    sqlite3_close(db);
}

// Truncate first, so an empty array leaves a zero-length file.
void overwrite(const QString& file, const QByteArray& bytes)
{
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(bytes);
}

// A file that cannot be opened reads as an empty array.
QByteArray contents(const QString& file)
{
    QFile in(file);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

// Random bytes of a fixed seed: never a database header.
QByteArray noise(int size)
{
    // A 32-bit xorshift generator with shifts 13, 17 and 5: each byte is the low 8 bits of the
    // state after one step, and the fixed seed gives the same bytes on every run.
    QByteArray b(size, '\0');
    quint32 x = 2463534242u;
    for (char& c : b) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = char(x);
    }
    return b;
}

} // namespace

// A backup that cannot stand for the CV data is refused with a message
// that names the file and the fault; the live data is untouched.
TEST(Maintenance, RestoreRefusesAnUnsoundBackup)
{
    // Each case pairs one way of spoiling the backup with the phrase its error box must contain.
    enum Kind { ZeroLength, NotADatabase, EmptyDatabase, ForeignSchema, MissingColumn, Locked };
    const struct {
        Kind kind;
        const char* says;
    } cases[] = {
        {ZeroLength, "Dosya boş (0 bayt)."},
        {NotADatabase, "Dosya bir veritabanı dosyası değil."},
        {EmptyDatabase, "Dosyada hiç tablo yok"},
        {ForeignSchema, "Dosyada \"PERSONEL\" tablosu yok."},
        {MissingColumn, "\"egitim\" tablosunda \"bitis_yil\" alanı yok."},
        {Locked, "Dosya başka bir program tarafından kullanılıyor."},
    };
    // Each case gets a fresh fixture: two people are backed up and a third is added after, so live
    // data (3) differs from the backup (2) and any restore would show.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        ShellFixture f;
        f.show();
        f.addPerson(QStringLiteral("ALİ"));
        f.addPerson(QStringLiteral("VELİ"));
        trigger(f, kBackup);
        f.addPerson(QStringLiteral("AYŞE"));
        const QString backup = onlyBackup(f);
        sqlite3* locker = nullptr;
        switch (c.kind) {
        case ZeroLength:
            overwrite(backup, {});
            break;
        case NotADatabase:
            overwrite(backup, noise(8192));
            break;
        case EmptyDatabase:
            QFile::remove(backup);
            // Removing the file first makes SQLite create a new database; creating and dropping a
            // table leaves a valid file with no tables.
            runSql(backup, "CREATE TABLE x(a); DROP TABLE x;");
            break;
        case ForeignSchema:
            QFile::remove(backup);
            // A new database holding one unrelated table.
            runSql(backup, "CREATE TABLE notes(id INTEGER PRIMARY KEY, body TEXT);");
            break;
        case MissingColumn:
            // Alters the real backup, dropping a single column so only the column check can fail.
            runSql(backup, "ALTER TABLE egitim DROP COLUMN bitis_yil;");
            break;
        case Locked:
            // another program holds a write lock on the backup
            ASSERT_EQ(sqlite3_open(backup.toUtf8().constData(), &locker), SQLITE_OK);
            // BEGIN EXCLUSIVE takes the lock at once, and the connection stays open through the
            // restore attempt.
            ASSERT_EQ(sqlite3_exec(locker, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
            break;
        }
        const QStringList before = personList(f);
        ASSERT_EQ(before.size(), 3);
        Messages::clearLog();
        restoreNewest(f);
        ASSERT_EQ(Messages::log().size(), 2); // the question, then the error box
        EXPECT_EQ(Messages::log().last().title, Messages::applicationTitle());
        const QString text = Messages::log().last().text;
        // The error box must name the backup by its db/ydk_datacv- path and the case's fault, and
        // must not use the success wording.
        EXPECT_TRUE(text.contains(QStringLiteral("db/ydk_datacv-"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.says))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("başarıyla")));
        EXPECT_EQ(personList(f), before);
        // The lock is released only after the checks; storedPeople then reads the live file, which
        // must still hold all 3.
        if (locker) {
            sqlite3_exec(locker, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(locker);
        }
        EXPECT_EQ(storedPeople(f), 3);
    }
}

// When the live file is damaged, the backup is what the user needs: the
// restore replaces it, keeps the damaged file aside, and the window works
// on the restored data.
TEST(Maintenance, RestoreOverADamagedLiveFile)
{
    enum Kind { Noise, Truncated };
    for (const Kind kind : {Noise, Truncated}) {
        SCOPED_TRACE(kind);
        ShellFixture f;
        f.show();
        f.addPerson(QStringLiteral("ALİ"));
        f.addSectionRow(data::Section::Dil, QStringLiteral("dil"), QStringLiteral("Almanca"));
        f.addPerson(QStringLiteral("VELİ"));
        trigger(f, kBackup);
        // The window is closed before its file is damaged and shown again on the damaged file.
        f.close();

        const QString live = f.dir.filePath(QStringLiteral("datacv.db"));
        const QByteArray good = contents(live);
        // The file must exceed 8192 bytes so that Truncated keeps a real, partial file.
        ASSERT_GT(good.size(), 8192);
        // Noise keeps the good file's length; Truncated keeps the first third, e.g. 4096 of 12288
        // bytes.
        const QByteArray damaged = kind == Noise ? noise(int(good.size())) : good.left(good.size() / 3);
        overwrite(live, damaged);

        // The log is cleared before show() and again after it, so what show() reports about the
        // damaged file is dropped and only the restore's two boxes count.
        Messages::clearLog();
        f.show();
        Messages::clearLog();
        restoreNewest(f);
        ASSERT_EQ(Messages::log().size(), 2);
        EXPECT_EQ(messages().last(), QStringLiteral("Sorelta: Veritabanı yedeği başarıyla geri yüklendi"));
        EXPECT_EQ(personList(f), (QStringList{QStringLiteral("ALİ"), QStringLiteral("VELİ")}));
        // The Dil row was added while ALİ was current, so it is counted with ALİ selected.
        f.dataM()->xPersonel()->moveTo(0);
        EXPECT_EQ(f.dataM()->dataset(data::Section::Dil)->recordCount(), 1);
        // a file SQLite cannot read at all is replaced whole and kept aside
        if (kind == Noise) {
            EXPECT_EQ(contents(live + QStringLiteral(".hasarli")), damaged);
        }
        // the connection works on the restored file
        f.addPerson(QStringLiteral("AYŞE"));
        // A third person reaching the file shows that writes go to the restored file.
        EXPECT_EQ(storedPeople(f), 3);
    }
}

// A backup is refused while the live database could not be restored from
// it later: the previous backup is kept as it was.
TEST(Maintenance, BackupRefusesAnUnsoundLiveDatabase)
{
    enum Kind { NoTables, Damaged, MissingColumn };
    const struct {
        Kind kind;
        const char* says;
    } cases[] = {
        {NoTables, "Dosyada hiç tablo yok"},
        {Damaged, "Dosya bir veritabanı dosyası değil."},
        {MissingColumn, "\"deneyim\" tablosunda \"isveren\" alanı yok."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        ShellFixture f;
        f.show();
        f.addPerson(QStringLiteral("ALİ"));
        trigger(f, kBackup);
        f.close();
        const QString live = f.dir.filePath(QStringLiteral("datacv.db"));
        const QString backup = onlyBackup(f);
        const QByteArray good = contents(backup);
        ASSERT_FALSE(good.isEmpty());
        // Setting user_version writes a database header into the emptied file, leaving a database
        // with no tables.
        if (c.kind == NoTables) {
            // a database without tables (an empty file is refused at start)
            overwrite(live, {});
            runSql(live, "PRAGMA user_version = 1;");
        } else if (c.kind == MissingColumn) {
            runSql(live, "ALTER TABLE deneyim DROP COLUMN isveren;");
        }
        f.show();
        // a file that is no database at all is refused at start (the
        // window offers restore or a new start): here it is damaged while
        // the program runs
        if (c.kind == Damaged)
            overwrite(live, noise(16384));
        Messages::clearLog();
        // Exactly one box, titled as the application, starting "Yedek alınmadı" and naming
        // datacv.db and the fault; the earlier backup keeps its bytes and stays the only file.
        trigger(f, kBackup);
        ASSERT_EQ(Messages::log().size(), 1);
        const QString text = Messages::log().first().text;
        EXPECT_EQ(Messages::log().first().title, Messages::applicationTitle());
        EXPECT_TRUE(text.startsWith(QStringLiteral("Yedek alınmadı"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("datacv.db"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.says))) << text.toStdString();
        EXPECT_EQ(contents(backup), good);
        EXPECT_EQ(onlyBackup(f), backup); // and no other

        // repair cannot mend damaged data either, and says so
        Messages::clearLog();
        // Repair fails and points to "Yedeği Geri Yükle" only for the damaged file; the other two
        // cases get the usual success text.
        trigger(f, kRepair);
        ASSERT_EQ(Messages::log().size(), 1);
        const QString repair = Messages::log().first().text;
        if (c.kind == Damaged) {
            EXPECT_TRUE(repair.startsWith(QStringLiteral("Veritabanı onarılamadı"))) << repair.toStdString();
            EXPECT_TRUE(repair.contains(QStringLiteral("Yedeği Geri Yükle"))) << repair.toStdString();
        } else {
            EXPECT_EQ(repair, QStringLiteral("Veritabanı onarıldı...          "));
        }
    }
}

TEST(Maintenance, AFailedBackupKeepsThePreviousOne)
{
    ShellFixture f;
    f.show();
    f.addPerson(QStringLiteral("ALİ"));
    trigger(f, kBackup);
    const QString backup = onlyBackup(f);
    const QByteArray good = contents(backup);

    f.addPerson(QStringLiteral("VELİ"));
    // the temporary copy cannot be made: a folder stands where it goes,
    // for every second the backup may be made in, numbered or not
    const QDateTime now = QDateTime::currentDateTime();
    // For each of the next 60 seconds, both the dated name and its "-2" form get a folder at
    // name.tmp; chopped(3) drops ".db", so "N.db" gives "N-2.db". The inner x keeps each folder
    // non-empty.
    for (int s = 0; s < 60; ++s) {
        const QString name = data::datedBackupName(now.addSecs(s));
        for (const QString& n : {name, name.chopped(3) + QStringLiteral("-2.db")})
            ASSERT_TRUE(QDir(f.dir.path()).mkpath(n + QStringLiteral(".tmp/x")));
    }
    Messages::clearLog();
    trigger(f, kBackup);
    ASSERT_EQ(Messages::log().size(), 1);
    EXPECT_EQ(Messages::log().first().title, Messages::applicationTitle()); // the standard error box
    // The failed attempt must leave the previous backup's bytes and the single file untouched.
    EXPECT_EQ(contents(backup), good);
    EXPECT_EQ(onlyBackup(f), backup);
}

TEST(BackupDialog, ListsEachBackupWithItsDateAndPeople)
{
    const QDateTime day(QDate(2026, 3, 14), QTime(9, 30));
    data::BackupInfo a, b;
    a.made = day;
    a.people = 3;
    b.made = day.addDays(-1);
    // people = -1 marks a backup whose count could not be read, listed as "okunamıyor".
    b.people = -1;
    app::BackupDialog dialog({a, b}, nullptr);
    ASSERT_EQ(dialog.list()->count(), 2);
    // Each row is the date as dd.MM.yyyy HH:mm, an em dash, then the count; rows keep the given
    // order and row 0 is current.
    EXPECT_EQ(dialog.list()->item(0)->text(), QStringLiteral("14.03.2026 09:30 — 3 kişi"));
    EXPECT_EQ(dialog.list()->item(1)->text(), QStringLiteral("13.03.2026 09:30 — okunamıyor"));
    EXPECT_EQ(dialog.list()->currentRow(), 0);
}
