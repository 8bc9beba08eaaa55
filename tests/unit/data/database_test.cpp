#include "data/database.h"
#include "data/schema.h"
#include "testdir.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace sorelta::data;

namespace {

int people(Database& db)
{
    Statement st = db.prepare(QStringLiteral("SELECT count(*) FROM PERSONEL"));
    st.step();
    return st.column(0).toInt();
}

} // namespace

TEST(Database, ErrorsCarrySqlitesOwnText)
{
    TestDir dir;
    Database db(QStringLiteral("x.db"));
    try {
        db.prepare(QStringLiteral("Select * From nope"));
        FAIL();
    } catch (const DatabaseError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("no such table: nope"));
    }
    EXPECT_THROW(Database(QStringLiteral("missing.db"), Database::OpenMode::ReadWrite), DatabaseError);
    EXPECT_FALSE(QFile::exists(QStringLiteral("missing.db")));
}

TEST(Database, BackupAndRestoreRoundTrip)
{
    TestDir dir;
    createDatabaseFile(QStringLiteral("datacv.db"));
    Database db(QStringLiteral("datacv.db"));
    db.exec(QStringLiteral("INSERT INTO PERSONEL (SIRA) VALUES ('Cv 1')"));
    QDir().mkdir(QStringLiteral("db"));
    db.backupTo(QStringLiteral("db/ydk_datacv.db"));

    db.exec(QStringLiteral("INSERT INTO PERSONEL (SIRA) VALUES ('Cv 2')"));
    EXPECT_EQ(people(db), 2);
    db.restoreFrom(QStringLiteral("db/ydk_datacv.db"));
    EXPECT_EQ(people(db), 1);
    db.vacuum();
    EXPECT_EQ(people(db), 1);
}

TEST(Database, RestoreFromSomethingElseChangesNothing)
{
    TestDir dir;
    createDatabaseFile(QStringLiteral("datacv.db"));
    Database db(QStringLiteral("datacv.db"));
    db.exec(QStringLiteral("INSERT INTO PERSONEL (SIRA) VALUES ('Cv 1')"));
    {
        QFile f(QStringLiteral("junk.db"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'x'));
    }
    EXPECT_THROW(db.restoreFrom(QStringLiteral("junk.db")), DatabaseError);
    EXPECT_THROW(db.restoreFrom(QStringLiteral("absent.db")), DatabaseError);
    EXPECT_FALSE(QFile::exists(QStringLiteral("absent.db")));
    EXPECT_EQ(people(db), 1);
}

TEST(Database, TransactionRollsBackUnlessCommitted)
{
    TestDir dir;
    createDatabaseFile(QStringLiteral("datacv.db"));
    Database db(QStringLiteral("datacv.db"));
    {
        Transaction tx(db);
        db.exec(QStringLiteral("INSERT INTO PERSONEL (SIRA) VALUES ('gone')"));
    }
    EXPECT_EQ(people(db), 0);
    {
        Transaction outer(db);
        db.exec(QStringLiteral("INSERT INTO PERSONEL (SIRA) VALUES ('kept')"));
        {
            Transaction inner(db);
            db.exec(QStringLiteral("INSERT INTO PERSONEL (SIRA) VALUES ('gone')"));
        }
        outer.commit();
    }
    EXPECT_EQ(people(db), 1);
    EXPECT_FALSE(db.inTransaction());
}
