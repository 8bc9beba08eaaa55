/*
 * Tests Dataset on its own over PERSONEL, and then detail datasets as DataModule links them to the
 * current person. PersonFixture creates a database with a given number of people named a, b, c…
 * and opens one dataset over them. A parameterised table of StateCase runs sequences of insert,
 * edit, set, post, cancel, delete, move and refresh. For each sequence it checks the final state,
 * the visible record count, what the database holds and the current SIRA value. ModuleFixture
 * seeds two people with education and experience rows so that the tests can check how detail rows
 * follow, are stored for and are deleted with their person.
 */
#include "data/datamodule.h"
#include "data/dataset.h"
#include "data/schema.h"
#include "testdir.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace sorelta::data;

namespace {

// Uses coalesce so that a row stored with a NULL SIRA appears as an empty string, and orders by
// key so the list follows the order of writing.
QStringList storedNames(Database& db)
{
    QStringList out;
    Statement st = db.prepare(QStringLiteral("SELECT coalesce(SIRA, '') FROM PERSONEL ORDER BY SabitID"));
    while (st.step())
        out << st.column(0).toString();
    return out;
}

// A person dataset over a fresh database holding `rows` people a, b, c...
struct PersonFixture {
    // Members are destroyed in reverse order, so the dataset goes before the connection it points
    // into, and both go before the test directory.
    TestDir dir;
    std::unique_ptr<Database> db;
    std::unique_ptr<Dataset> ds;

    explicit PersonFixture(int rows)
    {
        createDatabaseFile(QStringLiteral("datacv.db"));
        db = std::make_unique<Database>(QStringLiteral("datacv.db"));
        for (int i = 0; i < rows; ++i)
            db->exec(QStringLiteral("INSERT INTO PERSONEL (SIRA) VALUES ('%1')").arg(QChar('a' + i)));
        ds = std::make_unique<Dataset>(db.get(), tables()[0], QStringLiteral("Select * From PERSONEL"));
        ds->setObjectName(QStringLiteral("xPersonel"));
        ds->open();
    }
};

// recordCount is what the dataset reports, stored is what PERSONEL holds in key order, and current
// is SIRA on the dataset's current row.
struct StateCase {
    const char* name;
    int startRows;
    std::vector<std::string> ops; // "!" in front: the operation must fail
    DatasetState state;
    int recordCount;
    QStringList stored;
    QString current;
};

// GoogleTest calls this to print a parameter, so a failure shows the case name instead of a raw
// dump of the struct.
void PrintTo(const StateCase& c, std::ostream* os)
{
    *os << c.name;
}

// An op of "set X" writes X to SIRA; rfind with position 0 is a prefix test. An unknown op fails
// the current test.
void applyOp(Dataset& ds, const std::string& op)
{
    if (op == "insert") ds.insert();
    else if (op == "edit") ds.edit();
    else if (op == "post") ds.post();
    else if (op == "cancel") ds.cancel();
    else if (op == "delete") ds.remove();
    else if (op == "first") ds.first();
    else if (op == "next") ds.next();
    else if (op == "refresh") ds.refresh();
    else if (op.rfind("set ", 0) == 0) ds.setValue(QStringLiteral("SIRA"), QString::fromStdString(op.substr(4)));
    else FAIL() << "unknown operation " << op;
}

} // namespace

class DatasetStates : public ::testing::TestWithParam<StateCase> {};

TEST_P(DatasetStates, SequenceEndsInStateAndRows)
{
    const StateCase& c = GetParam();
    PersonFixture f(c.startRows);
    for (const std::string& op : c.ops) {
        SCOPED_TRACE(op);
        // An op marked with a leading ! is run without its mark and must throw DatabaseError; the
        // later ops still run on whatever state the failure left.
        if (op[0] == '!')
            EXPECT_THROW(applyOp(*f.ds, op.substr(1)), DatabaseError);
        else
            applyOp(*f.ds, op);
    }
    EXPECT_EQ(f.ds->state(), c.state);
    EXPECT_EQ(f.ds->recordCount(), c.recordCount);
    EXPECT_EQ(storedNames(*f.db), c.stored);
    EXPECT_EQ(f.ds->asString(QStringLiteral("SIRA")), c.current);
}

using S = DatasetState;
// A few of the cases as worked examples: insert then first keeps only a new row that was changed.
// Delete of the third of three rows leaves b current. Edit on an empty dataset starts a new row. A
// 21-character SIRA is refused while 20 Ş characters, which take 40 bytes in UTF-8, are accepted.
// The final lambda names each test after its case.
INSTANTIATE_TEST_SUITE_P(
    Operations, DatasetStates,
    ::testing::Values(
        StateCase{"InsertPostStoresEvenAnEmptyRow", 2, {"insert", "post"}, S::Browse, 3, {"a", "b", ""}, ""},
        StateCase{"UnchangedNewRowIsDroppedOnMove", 2, {"insert", "first"}, S::Browse, 2, {"a", "b"}, "a"},
        StateCase{"ChangedNewRowIsStoredOnMove", 2, {"insert", "set x", "first"}, S::Browse, 3, {"a", "b", "x"}, "a"},
        StateCase{"NewRowIsNotCountedUntilStored", 2, {"insert", "set x"}, S::Insert, 2, {"a", "b"}, "x"},
        StateCase{"EditIsStoredOnMove", 2, {"edit", "set x", "next"}, S::Browse, 2, {"x", "b"}, "b"},
        StateCase{"EditIsStoredOnRefresh", 2, {"edit", "set x", "refresh"}, S::Browse, 2, {"x", "b"}, "x"},
        StateCase{"UnchangedEditLeavesNothing", 2, {"edit", "next"}, S::Browse, 2, {"a", "b"}, "b"},
        StateCase{"CancelRestoresTheRow", 2, {"edit", "set x", "cancel"}, S::Browse, 2, {"a", "b"}, "a"},
        StateCase{"CancelDropsTheNewRow", 2, {"next", "insert", "set x", "cancel"}, S::Browse, 2, {"a", "b"}, "b"},
        StateCase{"DeleteOfAnEditedRowDoesNotStoreTheEdit", 2, {"edit", "set x", "delete"}, S::Browse, 1, {"b"}, "b"},
        StateCase{"DeleteOfANewRowOnlyDropsIt", 2, {"insert", "set x", "delete"}, S::Browse, 2, {"a", "b"}, "a"},
        StateCase{"DeleteOfTheLastRowMakesThePreviousCurrent", 3, {"next", "next", "delete"}, S::Browse, 2, {"a", "b"}, "b"},
        StateCase{"EditOnAnEmptyDatasetStartsANewRow", 0, {"edit", "set x", "post"}, S::Browse, 1, {"x"}, "x"},
        StateCase{"DeleteOnAnEmptyDatasetFails", 0, {"!delete"}, S::Browse, 0, {}, ""},
        StateCase{"SetValueNeedsEditing", 1, {"!set x"}, S::Browse, 1, {"a"}, "a"},
        StateCase{"TextLongerThanItsColumnIsRefused", 1,
                  {"edit", "!set 123456789012345678901", "post"}, S::Browse, 1, {"a"}, "a"},
        StateCase{"TextAsLongAsItsColumnIsTaken", 1,
                  {"edit", "set ŞŞŞŞŞŞŞŞŞŞŞŞŞŞŞŞŞŞŞŞ", "post"}, S::Browse, 1,
                  {"ŞŞŞŞŞŞŞŞŞŞŞŞŞŞŞŞŞŞŞŞ"}, "ŞŞŞŞŞŞŞŞŞŞŞŞŞŞŞŞŞŞŞŞ"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Dataset, PostReadsTheNewKeyBack)
{
    PersonFixture f(2);
    f.ds->insert();
    // The new row has no key until it is posted.
    EXPECT_FALSE(f.ds->value(QStringLiteral("SabitID")).isValid());
    f.ds->setValue(QStringLiteral("ad"), QStringLiteral("Ayşe Kaya"));
    f.ds->post();
    // With keys 1 and 2 already used, the posted row is read back with key 3.
    EXPECT_EQ(f.ds->asInteger(QStringLiteral("SabitID")), 3);
    EXPECT_EQ(f.ds->currentKey().toInt(), 3);
}

TEST(Dataset, UpdateOfARowGoneFromTheDatabaseIsNotAnError)
{
    PersonFixture f(1);
    f.ds->edit();
    f.ds->setValue(QStringLiteral("SIRA"), QStringLiteral("x"));
    // The row being edited is removed behind the dataset's back, so the UPDATE changes no row.
    f.db->exec(QStringLiteral("DELETE FROM PERSONEL"));
    EXPECT_NO_THROW(f.ds->post());
    EXPECT_EQ(f.ds->state(), DatasetState::Browse);
}

TEST(Dataset, ColumnNamesIgnoreCaseAndNullTextReadsEmpty)
{
    PersonFixture f(1);
    EXPECT_EQ(f.ds->asString(QStringLiteral("sira")), QStringLiteral("a"));
    EXPECT_TRUE(f.ds->asString(QStringLiteral("LINKEDIN")).isEmpty());
    // A NULL column reads as an empty string that is not a null QString.
    EXPECT_FALSE(f.ds->asString(QStringLiteral("LINKEDIN")).isNull());
}

TEST(Dataset, EofAndRowWalk)
{
    PersonFixture f(3);
    QStringList seen;
    // eof() becomes true only after next() moves past the last row.
    for (f.ds->first(); !f.ds->eof(); f.ds->next())
        seen << f.ds->asString(QStringLiteral("SIRA"));
    EXPECT_EQ(seen, (QStringList{"a", "b", "c"}));

    PersonFixture empty(0);
    empty.ds->first();
    // On an empty dataset, first() leaves eof() true at once.
    EXPECT_TRUE(empty.ds->eof());
}

TEST(Dataset, AFailingPostKeepsWhatWasTyped)
{
    PersonFixture f(1);
    f.ds->edit();
    f.ds->setValue(QStringLiteral("ad"), QStringLiteral("Ali"));
    // Dropping the table makes the post fail inside SQLite.
    f.db->exec(QStringLiteral("DROP TABLE PERSONEL"));
    EXPECT_THROW(f.ds->post(), DatabaseError);
    // After the failure the row stays in Edit with the typed value intact, so it can be posted
    // again.
    EXPECT_EQ(f.ds->state(), DatasetState::Edit);
    EXPECT_EQ(f.ds->asString(QStringLiteral("ad")), QStringLiteral("Ali"));
}

// --- master and details, through the data module ------------------------

namespace {

struct ModuleFixture {
    TestDir dir;
    std::unique_ptr<DataModule> dm;

    ModuleFixture()
    {
        createDatabaseFile(QStringLiteral("datacv.db"));
        // Person 1's rows get keys 5 and 3, so key order shows Üniversite before Lise even though
        // Lise was written first.
        Database db(QStringLiteral("datacv.db"));
        // person 1 with two education rows, person 2 with one; keys of
        // person 1's rows are not in the order they were written
        db.exec(QStringLiteral(
            "INSERT INTO PERSONEL (SabitID, SIRA) VALUES (1, 'Cv 1'), (2, 'Cv 2');"
            "INSERT INTO egitim (SabitID, ID, egitim, basla_yil) VALUES (5, 1, 'Lise', '2005');"
            "INSERT INTO egitim (SabitID, ID, egitim, basla_yil) VALUES (3, 1, 'Üniversite', '2015');"
            "INSERT INTO egitim (SabitID, ID, egitim) VALUES (4, 2, 'Yüksek lisans');"
            "INSERT INTO deneyim (ID, gorev, t_devam, bitis_ay, bitis_yil) VALUES (2, 'Mühendis', 1, 'Devam ediyor', '');"));
        dm = std::make_unique<DataModule>(QStringLiteral("datacv.db"));
        dm->open();
    }
    Dataset* egitim() const { return dm->dataset(Section::Egitim); }
    Dataset* person() const { return dm->xPersonel(); }
    QStringList egitimNames() const
    {
        QStringList out;
        // Reads by row index through textAt, so collecting the names never moves the dataset's
        // current row.
        for (int i = 0; i < egitim()->recordCount(); ++i)
            out << egitim()->textAt(i, egitim()->fieldIndex(QStringLiteral("egitim")));
        return out;
    }
};

} // namespace

TEST(MasterDetail, DetailsFollowTheCurrentPersonInKeyOrder)
{
    ModuleFixture f;
    // Person 1 is current after open, and its rows come in key order: 3 is Üniversite and 5 is
    // Lise.
    EXPECT_EQ(f.egitimNames(), (QStringList{"Üniversite", "Lise"}));
    f.person()->next();
    EXPECT_EQ(f.egitimNames(), QStringList{"Yüksek lisans"});
    EXPECT_EQ(f.dm->dataset(Section::Deneyim)->asString(QStringLiteral("gorev")), QStringLiteral("Mühendis"));
    f.person()->first();
    EXPECT_EQ(f.egitimNames(), (QStringList{"Üniversite", "Lise"}));
    // The only deneyim row belongs to person 2, so this section empties again when person 1 is
    // current.
    EXPECT_TRUE(f.dm->dataset(Section::Deneyim)->isEmpty());
}

TEST(MasterDetail, OngoingRowReadsBack)
{
    ModuleFixture f;
    f.person()->next();
    Dataset* d = f.dm->dataset(Section::Deneyim);
    // t_devam stored as 1 reads as true, and the empty bitis_yil reads as an empty string.
    EXPECT_TRUE(d->asBoolean(QStringLiteral("t_devam")));
    EXPECT_EQ(d->asString(QStringLiteral("bitis_ay")), QStringLiteral("Devam ediyor"));
    EXPECT_EQ(d->asString(QStringLiteral("bitis_yil")), QString());
}

TEST(MasterDetail, NewDetailRowBelongsToTheCurrentPersonOnly)
{
    ModuleFixture f;
    f.person()->next(); // person 2
    f.egitim()->insert();
    // The new detail row's ID is filled with the current person's key, 2, before anything is
    // typed.
    EXPECT_EQ(f.egitim()->asInteger(QStringLiteral("ID")), 2);
    f.egitim()->setValue(QStringLiteral("egitim"), QStringLiteral("Doktora"));
    f.egitim()->post();
    // The highest existing key is 5, so the posted row's key is above it, which puts it last in
    // key order.
    EXPECT_GT(f.egitim()->asInteger(QStringLiteral("SabitID")), 5);
    EXPECT_EQ(f.egitimNames(), (QStringList{"Yüksek lisans", "Doktora"}));
    f.person()->first();
    EXPECT_EQ(f.egitimNames(), (QStringList{"Üniversite", "Lise"}));
}

TEST(MasterDetail, ChangingPersonStoresAPendingDetailEditForItsOwner)
{
    ModuleFixture f;
    f.egitim()->edit();
    f.egitim()->setValue(QStringLiteral("sehir"), QStringLiteral("İzmir"));
    // Moving the person posts the pending detail edit first, so the detail ends in Browse.
    f.person()->next();
    EXPECT_EQ(f.egitim()->state(), DatasetState::Browse);
    f.person()->first();
    EXPECT_EQ(f.egitim()->asString(QStringLiteral("sehir")), QStringLiteral("İzmir"));
    // The edited row is stored under person 1, the person it was edited for, not under the person
    // who was current after the move.
    EXPECT_EQ(f.egitim()->asInteger(QStringLiteral("ID")), 1);
}

TEST(MasterDetail, NewPersonEmptiesTheSectionsUntilStored)
{
    ModuleFixture f;
    f.person()->insert();
    // mid(1) skips xPersonel, the first dataset, and checks only the detail sections.
    for (Dataset* d : f.dm->datasets().mid(1)) {
        SCOPED_TRACE(d->objectName().toStdString());
        EXPECT_TRUE(d->isOpen());
        EXPECT_TRUE(d->isEmpty());
        // a row now would belong to nobody
        EXPECT_FALSE(d->canModify());
        // While the new person has no key yet, inserting into any detail section must throw.
        EXPECT_THROW(d->insert(), DatabaseError);
    }
    f.person()->setValue(QStringLiteral("SIRA"), QStringLiteral("Cv 3"));
    f.person()->post();
    EXPECT_TRUE(f.egitim()->canModify());
    f.egitim()->insert();
    // Once the person is posted, a new detail row takes the person's freshly read key as its ID.
    EXPECT_EQ(f.egitim()->asInteger(QStringLiteral("ID")), f.person()->asInteger(QStringLiteral("SabitID")));
}

TEST(MasterDetail, BeforeDeleteRunsInTheDeletesTransaction)
{
    ModuleFixture f;
    Database* db = f.dm->database();
    // Runs a single-value query on the module's own connection, so the counts see what the module
    // committed.
    auto count = [db](const char* sql) {
        Statement st = db->prepare(QLatin1String(sql));
        st.step();
        return st.column(0).toInt();
    };

    // a hook that fails part-way: nothing of the person is deleted
    f.person()->setBeforeDelete([db](Dataset&) {
        db->exec(QStringLiteral("DELETE FROM egitim WHERE ID = 1"));
        throw DatabaseError(QStringLiteral("disk full"));
    });
    EXPECT_THROW(f.person()->remove(), DatabaseError);
    EXPECT_EQ(count("SELECT count(*) FROM PERSONEL"), 2);
    EXPECT_EQ(count("SELECT count(*) FROM egitim WHERE ID = 1"), 2);
    // The dataset must also keep showing both people after the failed delete.
    EXPECT_EQ(f.person()->recordCount(), 2);

    // a hook that succeeds: the person and its rows go together
    f.person()->setBeforeDelete([db](Dataset& ds) {
        Statement st = db->prepare(QStringLiteral("DELETE FROM egitim WHERE ID = ?"));
        // currentKey() is person 1's key, so only that person's education rows are removed.
        st.bind(1, ds.currentKey());
        st.step();
    });
    f.person()->remove();
    EXPECT_EQ(count("SELECT count(*) FROM PERSONEL"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM egitim WHERE ID = 1"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM egitim WHERE ID = 2"), 1);
    // the other person is current now and its rows are shown
    EXPECT_EQ(f.person()->asString(QStringLiteral("SIRA")), QStringLiteral("Cv 2"));
    EXPECT_EQ(f.egitimNames(), QStringList{"Yüksek lisans"});
}
