// Dated backups: ten kept, photos with them, a restore that keeps the live
// file's settings and the live data's own backup.
#include "data/datamodule.h"
#include "data/maintenance.h"
#include "data/paths.h"
#include "data/persons.h"
#include "data/schema.h"
#include "testdir.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

using namespace sorelta;

namespace {

// Reads a file whole; a missing or unreadable file gives an empty array.
QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString pragma(data::Database& db, const char* name)
{
    data::Statement st = db.prepare(QStringLiteral("PRAGMA ") + QLatin1String(name));
    return st.step() ? st.column(0).toString() : QString();
}

// Two people, the first with a photo, in datacv.db of a fresh folder.
struct Live {
    // Members are destroyed in reverse order, so dm closes the database before dir goes away.
    TestDir dir;
    std::unique_ptr<data::DataModule> dm;
    // The stored photo path uses a backslash; data::localPath gives the path the image is saved to
    // and read from on disk.
    const QString photo = QStringLiteral("img\\1-ALİ.png");
    Live()
    {
        data::createDatabaseFile(QStringLiteral("datacv.db"));
        {
            data::Database db(QStringLiteral("datacv.db"));
            QDir().mkdir(QStringLiteral("img"));
            QImage image(6, 4, QImage::Format_RGB32);
            image.fill(Qt::darkCyan);
            image.save(data::localPath(photo));
            // Only the first person gets a photo and a dil row, so both can be checked after a
            // delete and a restore.
            db.exec(QStringLiteral("INSERT INTO PERSONEL (SIRA, ad, resim) VALUES ('Cv 1', 'ALİ', '%1')").arg(photo));
            db.exec(QStringLiteral("INSERT INTO dil (ID, dil) VALUES (1, 'Almanca')"));
            db.exec(QStringLiteral("INSERT INTO PERSONEL (SIRA, ad) VALUES ('Cv 2', 'VELİ')"));
        }
        dm = std::make_unique<data::DataModule>();
        dm->open();
        data::installPersonDeleteHook(*dm);
    }
    // The number of people, as the DataModule's person dataset counts them.
    int people() const { return dm->xPersonel()->recordCount(); }
};

// A fixed moment, so backup names and times are known in advance; adding hours to it shifts the
// time part of each name.
const QDateTime kDay(QDate(2026, 3, 14), QTime(9, 30, 0));

} // namespace

TEST(Backups, EachIsDatedWithItsPhotosAndTheNewestTenAreKept)
{
    Live f;
    QStringList made;
    // Twelve backups, one hour apart. The last one, made 11 hours after 09:30:00, is the one with
    // the time part 203000 whose photo folder is checked.
    for (int i = 0; i < 12; ++i)
        made << data::backupDatabase(*f.dm->database(), kDay.addSecs(i * 3600));
    // The name joins ydk_, the live file's name and the moment of the backup. The photos go into a
    // folder with the same name minus .db.
    EXPECT_EQ(made.first(), QStringLiteral("db/ydk_datacv-20260314-093000.db"));
    EXPECT_TRUE(QFile::exists(QStringLiteral("db/ydk_datacv-20260314-203000/img/1-ALİ.png")));

    const QList<data::BackupInfo> list = data::listBackups();
    // Only ten are kept: of the twelve, the two made first are removed, so the list runs from the
    // newest, made.last(), down to made[2].
    ASSERT_EQ(list.size(), 10);
    EXPECT_EQ(list.first().file, made.last()); // newest first
    EXPECT_EQ(list.last().file, made[2]);
    EXPECT_EQ(list.first().made, kDay.addSecs(11 * 3600));
    EXPECT_EQ(list.first().people, 2);
    EXPECT_EQ(contents(list.first().photos + QStringLiteral("/img/1-ALİ.png")), contents(QStringLiteral("img/1-ALİ.png")));
    // the two oldest are gone, photos and all
    EXPECT_FALSE(QFile::exists(made[0]));
    // chopped(3) drops ".db", which gives that backup's photo folder.
    EXPECT_FALSE(QDir(made[1].chopped(3)).exists());
    // two in the same second do not overwrite each other
    const QString again = data::backupDatabase(*f.dm->database(), kDay.addSecs(11 * 3600));
    EXPECT_NE(again, made.last());
    EXPECT_TRUE(QFile::exists(made.last()));
    EXPECT_EQ(data::listBackups().first().file, again);
}

// A person deleted after the backup (row and photo file) comes back with
// the newest backup; the live data is backed up first.
TEST(Backups, RestoringTheNewestBringsBackADeletedPersonAndPhoto)
{
    Live f;
    // One backup before the delete, so the restore has something to bring back.
    data::backupDatabase(*f.dm->database(), kDay);
    const QByteArray photoBytes = contents(data::localPath(f.photo));
    f.dm->xPersonel()->first();
    // deletePerson removes the current record, the first person, together with the photo file, as
    // the asserts check.
    data::deletePerson(*f.dm);
    ASSERT_FALSE(QFile::exists(data::localPath(f.photo)));
    ASSERT_EQ(f.people(), 1);

    const QList<data::BackupInfo> before = data::listBackups();
    ASSERT_EQ(before.size(), 1);
    // Restoring first backs up the live data, which is why two backups are listed afterwards, the
    // newest one holding the single person left.
    data::restoreBackup(*f.dm, before.first());
    EXPECT_EQ(f.people(), 2);
    f.dm->xPersonel()->first();
    // After the restore, the first record is ALİ again, the dil row is back, and the photo file
    // has the bytes it had before the delete.
    EXPECT_EQ(f.dm->xPersonel()->asString(QStringLiteral("ad")), QStringLiteral("ALİ"));
    EXPECT_EQ(f.dm->dataset(data::Section::Dil)->recordCount(), 1);
    EXPECT_EQ(contents(data::localPath(f.photo)), photoBytes);
    // the data replaced was kept: a second backup, with one person
    const QList<data::BackupInfo> after = data::listBackups();
    ASSERT_EQ(after.size(), 2);
    EXPECT_EQ(after.first().people, 1);
}

// The copy brings the backup's own header; the live file keeps its journal
// mode whatever the backup's was.
TEST(Backups, RestoreKeepsTheLiveJournalMode)
{
    // Runs once with the live file in delete mode and once in wal, each time giving the backup the
    // other mode, so the mode after the restore shows which header it came from.
    for (const char* liveMode : {"delete", "wal"}) {
        SCOPED_TRACE(liveMode);
        Live f;
        const QString other = QLatin1String(liveMode) == u"wal" ? QStringLiteral("delete") : QStringLiteral("wal");
        pragma(*f.dm->database(), (QByteArray("journal_mode=") + liveMode).constData());
        const QString file = data::backupDatabase(*f.dm->database(), kDay);
        {
            data::Database backup(file);
            pragma(backup, ("journal_mode=" + other.toLatin1()).constData());
            ASSERT_EQ(pragma(backup, "journal_mode"), other);
        }
        // The list is newest first, so constLast is the backup made in this test.
        data::restoreBackup(*f.dm, data::listBackups().constLast());
        EXPECT_EQ(pragma(*f.dm->database(), "journal_mode"), QLatin1String(liveMode));
        EXPECT_EQ(f.people(), 2);
    }
}

TEST(Backups, RestoreKeepsTheLivePageSize)
{
    Live f;
    const QString file = data::backupDatabase(*f.dm->database(), kDay);
    {
        data::Database backup(file);
        // A page_size change takes effect in SQLite only when the file is rebuilt, hence the
        // vacuum. The backup then has 8192-byte pages, which the live file must not pick up.
        backup.exec(QStringLiteral("PRAGMA page_size=8192"));
        backup.vacuum();
        ASSERT_EQ(pragma(backup, "page_size"), QStringLiteral("8192"));
    }
    const QString before = pragma(*f.dm->database(), "page_size");
    ASSERT_NE(before, QStringLiteral("8192"));
    data::restoreBackup(*f.dm, data::listBackups().constLast());
    EXPECT_EQ(pragma(*f.dm->database(), "page_size"), before);
    EXPECT_EQ(f.people(), 2);
}

TEST(Backups, TheQuestionNamesDatePeopleAndWarnsOfFewPeople)
{
    // Each case gives the people in the backup, the people in the live data and the expected
    // warning; -1 is a backup whose count could not be read. As the warning's own words say, 2 of
    // 5 is under half and warns, while 3 of 5 does not.
    const struct {
        int backupPeople;
        int livePeople;
        const char* warning; // nullptr: none
    } cases[] = {
        {4, 5, nullptr},
        {3, 5, nullptr},
        {2, 5, "yarısından az"},
        {0, 5, "hiç kişi yok"},
        {0, 0, "hiç kişi yok"},
        {-1, 5, nullptr}, // unreadable: the restore itself refuses it
    };
    for (const auto& c : cases) {
        data::BackupInfo b;
        b.made = kDay;
        b.people = c.backupPeople;
        const QString q = data::restoreQuestion(b, c.livePeople);
        // The question opens with the backup's time as day.month.year hour:minute and its count of
        // people, or a note that the count was unreadable. It then names the live count that will
        // be replaced.
        const QString people = c.backupPeople < 0 ? QStringLiteral("kişi sayısı okunamadı")
                                                  : QStringLiteral("%1 kişi").arg(c.backupPeople);
        EXPECT_TRUE(q.startsWith(QStringLiteral("14.03.2026 09:30 tarihli yedek (%1)").arg(people))) << q.toStdString();
        EXPECT_TRUE(q.contains(QStringLiteral("(%1 kişi) bu yedektekilerle değiştirilecek").arg(c.livePeople))) << q.toStdString();
        EXPECT_EQ(q.contains(QStringLiteral("DİKKAT")), c.warning != nullptr) << q.toStdString();
        if (c.warning)
            EXPECT_TRUE(q.contains(QString::fromUtf8(c.warning))) << q.toStdString();
    }
}

TEST(Backups, TheDailyBackupOnlyWhenDueAndChanged)
{
    Live f;
    const QString live = f.dir.filePath(QStringLiteral("datacv.db"));
    // The live file's modification time stands for when the data last changed; each touch sets it
    // to the given moment.
    auto touch = [&](const QDateTime& when) {
        QFile file(live);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(when, QFileDevice::FileModificationTime));
    };
    touch(kDay.addDays(-1));
    {
        // nobody stored: nothing to keep
        TestDir empty;
        data::createDatabaseFile(QStringLiteral("datacv.db"));
        data::Database db(QStringLiteral("datacv.db"));
        EXPECT_TRUE(data::backupIfDue(db, kDay).isEmpty());
        EXPECT_FALSE(QDir(QStringLiteral("db")).exists());
    }
    // No backup exists yet, so one is made. The file then changes a minute after kDay, but a call
    // an hour later on the same day makes none. A call the next day makes one, since the change is
    // newer. The file is then dated a minute before that backup, so a call two days on makes none,
    // leaving two.
    EXPECT_FALSE(data::backupIfDue(*f.dm->database(), kDay).isEmpty()); // none yet
    touch(kDay.addSecs(60));
    EXPECT_TRUE(data::backupIfDue(*f.dm->database(), kDay.addSecs(3600)).isEmpty()); // same day
    EXPECT_FALSE(data::backupIfDue(*f.dm->database(), kDay.addDays(1)).isEmpty()); // changed since
    touch(kDay.addDays(1).addSecs(-60));
    EXPECT_TRUE(data::backupIfDue(*f.dm->database(), kDay.addDays(2)).isEmpty()); // unchanged since
    EXPECT_EQ(data::listBackups().size(), 2);
}
