/*
 * Checks that createDatabaseFile builds tables matching the definitions from tables() in column
 * names, order, declared types and primary key. It also checks that each section table answers
 * owner lookups through an index, that PERSONEL keys are not reused, and that an existing file is
 * refused untouched. Each test works on a fresh datacv.db in its own TestDir.
 */
#include "data/database.h"
#include "data/schema.h"
#include "testdir.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace sorelta::data;

namespace {

// Gives the declared type that table_info should report for a ColumnKind; a Text column of width
// 50 expects "VARCHAR(50)".
QString expectedDeclType(const ColumnDef& c)
{
    switch (c.kind) {
    case ColumnKind::Integer: return QStringLiteral("INTEGER");
    case ColumnKind::Text: return QStringLiteral("VARCHAR(%1)").arg(c.width);
    case ColumnKind::Boolean: return QStringLiteral("BOOLEAN");
    case ColumnKind::LongText: return QStringLiteral("TEXT");
    }
    return {};
}

} // namespace

// The delivered database and the columns the program addresses must agree:
// names, order, kinds and widths.
TEST(Schema, DeliveredTablesMatchTheProgramsColumns)
{
    TestDir dir;
    createDatabaseFile(QStringLiteral("datacv.db"));
    Database db(QStringLiteral("datacv.db"));

    int tableCount = 0;
    for (const TableDef& t : tables()) {
        SCOPED_TRACE(t.name);
        // table_info rows carry the name in column 1, the declared type in column 2 and the
        // primary-key position in column 5.
        Statement info = db.prepare(QStringLiteral("PRAGMA table_info(%1)").arg(QLatin1String(t.name)));
        size_t i = 0;
        while (info.step()) {
            // Stops this table on an extra database column; a missing one is caught by the size
            // check after the loop.
            ASSERT_LT(i, t.columns.size()) << "extra column " << info.column(1).toString().toStdString();
            const ColumnDef& c = t.columns[i];
            EXPECT_EQ(info.column(1).toString(), QLatin1String(c.name));
            EXPECT_EQ(info.column(2).toString(), expectedDeclType(c));
            // Only SabitID may be the primary key; any other column with pk = 1, or SabitID
            // without it, fails.
            EXPECT_EQ(info.column(5).toInt() == 1, QLatin1String(c.name) == QLatin1String("SabitID"));
            ++i;
        }
        EXPECT_EQ(i, t.columns.size());
        ++tableCount;
    }
    Statement all = db.prepare(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' "
                                              "AND name NOT LIKE 'sqlite_%'"));
    ASSERT_TRUE(all.step());
    // and the design choices' table
    EXPECT_EQ(all.column(0).toInt(), tableCount + 1);
}

TEST(Schema, EverySectionTableHasAnIndexOnItsOwner)
{
    TestDir dir;
    createDatabaseFile(QStringLiteral("datacv.db"));
    Database db(QStringLiteral("datacv.db"));
    for (const TableDef& t : tables()) {
        if (!t.isSection)
            continue;
        SCOPED_TRACE(t.name);
        // the owner query must be answered from the index, not a table scan
        Statement plan = db.prepare(
            QStringLiteral("EXPLAIN QUERY PLAN Select * From %1 WHERE ID = 1").arg(QLatin1String(t.name)));
        ASSERT_TRUE(plan.step());
        // Column 3 of EXPLAIN QUERY PLAN holds the detail text, which names the index used for the
        // ID lookup.
        EXPECT_TRUE(plan.column(3).toString().contains(QLatin1String("USING INDEX")))
            << plan.column(3).toString().toStdString();
    }
}

TEST(Schema, KeysAreAssignedAndNeverReused)
{
    TestDir dir;
    createDatabaseFile(QStringLiteral("datacv.db"));
    Database db(QStringLiteral("datacv.db"));
    // Keys 1 and 2 are assigned; deleting 2 and inserting again must give 3, so a freed key is not
    // handed out a second time.
    db.exec(QStringLiteral("INSERT INTO PERSONEL (SIRA) VALUES ('a'); INSERT INTO PERSONEL (SIRA) VALUES ('b');"));
    db.exec(QStringLiteral("DELETE FROM PERSONEL WHERE SabitID = 2"));
    db.exec(QStringLiteral("INSERT INTO PERSONEL (SIRA) VALUES ('c')"));
    // a photo file is named by its person's key: a new person must not
    // inherit the key of a deleted one
    EXPECT_EQ(db.lastInsertRowId(), 3);
}

TEST(Schema, CreatingRefusesAnExistingFile)
{
    TestDir dir;
    {
        QFile f(QStringLiteral("datacv.db"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("someone's data");
    }
    // Creation must throw on an existing file and leave its bytes exactly as they were.
    EXPECT_THROW(createDatabaseFile(QStringLiteral("datacv.db")), DatabaseError);
    QFile f(QStringLiteral("datacv.db"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("someone's data"));
}
