// "Veritabanı İşlemleri": back up, repair, restore.
#include "shellfixture.h"

#include "editors/messages.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTableView>
#include <QThread>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace sorelta;
using editors::Messages;

namespace {

void trigger(const ShellFixture& f, const char* item)
{
    auto* a = f.find<QAction>(QLatin1String(item));
    ASSERT_NE(a, nullptr) << item;
    a->trigger();
    runIdle();
}

QStringList personList(const ShellFixture& f)
{
    auto* grid = f.find<QTableView>(QStringLiteral("DBGrid1"));
    QStringList names;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        names << grid->model()->index(r, 1).data().toString();
    return names;
}

QStringList messages()
{
    QStringList out;
    for (const Messages::Shown& m : Messages::log())
        out << m.title + QStringLiteral(": ") + m.text;
    return out;
}

} // namespace

TEST(Maintenance, BackUpChangeRestore)
{
    ShellFixture f;
    f.show();
    f.addPerson(QStringLiteral("ALİ"));
    f.addSectionRow(data::Section::Dil, QStringLiteral("dil"), QStringLiteral("Almanca"));

    trigger(f, "Dosya2");
    EXPECT_TRUE(QFile::exists(f.dir.filePath(QStringLiteral("db/ydk_datacv.db"))));
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Sorelta: Veriler başarıyla yedeklendi.       ")});
    EXPECT_EQ(QDir(f.dir.filePath(QStringLiteral("db"))).entryList(QDir::Files),
              QStringList{QStringLiteral("ydk_datacv.db")});

    f.addPerson(QStringLiteral("VELİ"));
    data::Dataset* p = f.dataM()->xPersonel();
    p->moveTo(0);
    p->edit();
    p->setValue(QStringLiteral("ad"), QStringLiteral("ALİ CAN"));
    p->post();
    EXPECT_EQ(personList(f), (QStringList{QStringLiteral("ALİ CAN"), QStringLiteral("VELİ")}));

    Messages::clearLog();
    trigger(f, "YedekYkle1");
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Sorelta: Veritabanı yedeği başarıyla geri yüklendi")});
    EXPECT_EQ(personList(f), QStringList{QStringLiteral("ALİ")});
    EXPECT_EQ(f.dataM()->dataset(data::Section::Dil)->recordCount(), 1);
    EXPECT_FALSE(f.find(QStringLiteral("Image8"))->isHidden());
}

TEST(Maintenance, RepairCompactsAndSaysSo)
{
    ShellFixture f;
    f.show();
    f.addPerson(QStringLiteral("ALİ"));
    trigger(f, "VerileriOnar1");
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Sorelta: Veritabanı onarıldı...          ")});
    EXPECT_EQ(personList(f), QStringList{QStringLiteral("ALİ")});
}

TEST(Maintenance, RestoreWithoutTheBackupFolderOnlySaysSo)
{
    ShellFixture f;
    f.show();
    f.addPerson(QStringLiteral("ALİ"));
    trigger(f, "YedekYkle1");
    EXPECT_EQ(messages(), QStringList{QStringLiteral(
        "Sorelta: Yedek bulunamadı! Yedek oluşturmadıysanız önce yedek dosya oluşturmalısınız.")});
    EXPECT_EQ(personList(f), QStringList{QStringLiteral("ALİ")});
    EXPECT_FALSE(QDir(f.dir.filePath(QStringLiteral("db"))).exists());
}

TEST(Maintenance, RestoreFromAMissingBrokenOrLockedBackupChangesNothing)
{
    enum Kind { Empty, NotADatabase, Locked };
    for (const Kind kind : {Empty, NotADatabase, Locked}) {
        ShellFixture f;
        f.show();
        f.addPerson(QStringLiteral("ALİ"));
        f.addPerson(QStringLiteral("VELİ"));
        trigger(f, "Dosya2");
        f.addPerson(QStringLiteral("AYŞE"));
        const QString backup = f.dir.filePath(QStringLiteral("db/ydk_datacv.db"));
        sqlite3* locker = nullptr;
        if (kind == Empty) {
            QFile::remove(backup);
        } else if (kind == NotADatabase) {
            QFile file(backup);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(QByteArray(8192, 'z'));
        } else {
            // another program holds a write lock on the backup
            ASSERT_EQ(sqlite3_open(backup.toUtf8().constData(), &locker), SQLITE_OK);
            ASSERT_EQ(sqlite3_exec(locker, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        }
        const QStringList before = personList(f);
        Messages::clearLog();
        trigger(f, "YedekYkle1");
        EXPECT_TRUE(Messages::log().isEmpty()) << kind;
        EXPECT_EQ(personList(f), before) << kind;
        EXPECT_EQ(before.size(), 3);
        if (locker) {
            sqlite3_exec(locker, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(locker);
        }
        // the live file still holds the three people
        data::Database db(f.dir.filePath(QStringLiteral("datacv.db")));
        data::Statement st = db.prepare(QStringLiteral("SELECT count(*) FROM PERSONEL"));
        ASSERT_TRUE(st.step());
        EXPECT_EQ(st.column(0).toInt(), 3) << kind;
    }
}

TEST(Maintenance, AFailedBackupKeepsThePreviousOne)
{
    ShellFixture f;
    f.show();
    f.addPerson(QStringLiteral("ALİ"));
    trigger(f, "Dosya2");
    const QString backup = f.dir.filePath(QStringLiteral("db/ydk_datacv.db"));
    QFile file(backup);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray good = file.readAll();
    file.close();

    f.addPerson(QStringLiteral("VELİ"));
    // the temporary copy cannot be made: a folder stands where it goes
    ASSERT_TRUE(QDir().mkpath(backup + QStringLiteral(".tmp/x")));
    Messages::clearLog();
    trigger(f, "Dosya2");
    ASSERT_EQ(Messages::log().size(), 1);
    EXPECT_EQ(Messages::log().first().title, Messages::applicationTitle()); // the standard error box
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), good);
}
