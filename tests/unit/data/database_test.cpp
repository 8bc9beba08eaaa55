/*
 * Checks the database layer on its own. Errors carry SQLite's message, plus a Turkish sentence for
 * the user. A backup can be restored into the open connection, while a restore from a non-database
 * or a missing file throws and leaves the data as it was. A Transaction that is not committed
 * rolls back, nested ones included. The people helper counts PERSONEL rows to show which writes
 * survived.
 */
#include "data/database.h"
#include "data/schema.h"
#include "testdir.h"

#include <QDir>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>

using namespace sorelta::data;

namespace {

// Counts PERSONEL rows through a prepared statement; one step reads the single row that count(*)
// gives.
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
    // The default open mode does not throw for a new file name, so only the bad query below raises
    // the error.
    Database db(QStringLiteral("x.db"));
    try {
        db.prepare(QStringLiteral("Select * From nope"));
        FAIL();
    } catch (const DatabaseError& e) {
        // message is SQLite's text alone, with no sentence added.
        EXPECT_EQ(e.message(), QStringLiteral("no such table: nope"));
    }
    // With ReadWrite, a missing file is an error and is not created.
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
    // The copy is taken while one person is stored; the second insert comes after it.
    db.backupTo(QStringLiteral("db/ydk_datacv.db"));

    db.exec(QStringLiteral("INSERT INTO PERSONEL (SIRA) VALUES ('Cv 2')"));
    EXPECT_EQ(people(db), 2);
    // restoreFrom replaces the contents behind the same Database object, so the count goes from 2
    // back to 1, and a vacuum keeps it there.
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
        // 4096 bytes of 'x' are not a SQLite file, so restoreFrom must refuse them.
        f.write(QByteArray(4096, 'x'));
    }
    EXPECT_THROW(db.restoreFrom(QStringLiteral("junk.db")), DatabaseError);
    // A missing source throws too and is not created, and neither failure touches the one person
    // already stored.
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
        // Destroyed without commit, the transaction undoes its insert.
        Transaction tx(db);
        db.exec(QStringLiteral("INSERT INTO PERSONEL (SIRA) VALUES ('gone')"));
    }
    EXPECT_EQ(people(db), 0);
    {
        Transaction outer(db);
        db.exec(QStringLiteral("INSERT INTO PERSONEL (SIRA) VALUES ('kept')"));
        {
            // The uncommitted inner Transaction undoes only its own insert, while the outer commit
            // keeps 'kept'. Once both have ended, no transaction is open.
            Transaction inner(db);
            db.exec(QStringLiteral("INSERT INTO PERSONEL (SIRA) VALUES ('gone')"));
        }
        outer.commit();
    }
    EXPECT_EQ(people(db), 1);
    EXPECT_FALSE(db.inTransaction());
}

// The user reads what happened and what to do in Turkish, SQLite's own
// text after it.
TEST(Database, UserTextIsATurkishSentenceWithSqlitesText)
{
    TestDir dir;
    createDatabaseFile(QStringLiteral("datacv.db"));
    {
        QFile junk(QStringLiteral("junk.db"));
        ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
        junk.write(QByteArray(4096, 'x'));
    }
    // locker keeps the file open; the "locked" case takes an exclusive lock through it.
    Database locker(QStringLiteral("datacv.db"));
    const struct {
        const char* what;
        std::function<void()> fail;
        const char* sentence;
        const char* sqlite;
    } cases[] = {
        {"not a database",
         [] {
             Database db(QStringLiteral("junk.db"));
             db.exec(QStringLiteral("SELECT * FROM sqlite_master"));
         },
         "Veritabanı dosyası hasarlı ya da bir veritabanı dosyası değil.", "file is not a database"},
        {"missing file", [] { Database db(QStringLiteral("yok/datacv.db")); }, "Veritabanı dosyası açılamadı.",
         "unable to open database file"},
        {"read-only",
         [] {
             Database db(QStringLiteral("datacv.db"), Database::OpenMode::ReadOnly);
             db.exec(QStringLiteral("INSERT INTO PERSONEL (SIRA) VALUES ('x')"));
         },
         "Veritabanı dosyasına yazılamıyor", "readonly database"},
        {"locked",
         [&locker] {
             // setBusyTimeout(50) makes the second connection give up after 50 ms. The catch rolls
             // back the lock before rethrowing, so the later cases and the file are not left
             // locked.
             locker.exec(QStringLiteral("BEGIN EXCLUSIVE"));
             Database db(QStringLiteral("datacv.db"));
             db.setBusyTimeout(50);
             try {
                 db.exec(QStringLiteral("SELECT * FROM PERSONEL"));
             } catch (...) {
                 locker.exec(QStringLiteral("ROLLBACK"));
                 throw;
             }
         },
         "Veritabanı başka bir program tarafından kullanılıyor.", "database is locked"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            c.fail();
            ADD_FAILURE() << "no error";
        } catch (const DatabaseError& e) {
            const QString text = e.userText();
            EXPECT_TRUE(text.startsWith(QString::fromUtf8(c.sentence))) << text.toStdString();
            // userText ends with SQLite's message in parentheses, after the Turkish sentence.
            EXPECT_TRUE(text.endsWith(QLatin1Char('(') + e.message() + QLatin1Char(')'))) << text.toStdString();
            EXPECT_TRUE(e.message().contains(QLatin1String(c.sqlite))) << e.what();
        }
    }
    // our own messages are already the user's
    EXPECT_EQ(DatabaseError(QStringLiteral("xPersonel: veri kümesi kapalı")).userText(),
              QStringLiteral("xPersonel: veri kümesi kapalı"));
}
