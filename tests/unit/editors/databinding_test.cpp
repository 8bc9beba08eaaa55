/*
 * Checks the editor bindings that tie a QLineEdit, an editable QComboBox or a QCheckBox to a
 * column of a DataModule section. Each test builds a Fixture, which creates a fresh database file
 * in a TestDir, optionally seeds it with SQL, and only then opens the DataModule, so the seeded
 * rows are loaded. Tests type through QTest or click. They then read the personnel or section
 * dataset for its state, its stored values and whether moving, posting or refreshing kept the
 * edit.
 */
#include "data/datamodule.h"
#include "data/schema.h"
#include "editors/databinding.h"
#include "testdir.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace sorelta;
using data::DatasetState;
using data::Section;

namespace {

// dm is declared after dir, so it is destroyed first, while the test directory is still in place.
struct Fixture {
    TestDir dir;
    std::unique_ptr<data::DataModule> dm;
    explicit Fixture(const char* sql = "")
    {
        data::createDatabaseFile(QStringLiteral("datacv.db"));
        // The seed SQL runs through its own Database object, which goes out of scope before the
        // DataModule opens the same file.
        if (*sql) {
            data::Database db(QStringLiteral("datacv.db"));
            db.exec(QString::fromUtf8(sql));
        }
        dm = std::make_unique<data::DataModule>();
        dm->open();
    }
};

} // namespace

TEST(Binding, FirstKeystrokeOnAnEmptyDatasetStartsANewRow)
{
    Fixture f;
    QLineEdit edit;
    editors::LineEditBinding b(f.dm->source(Section::Kisisel), QStringLiteral("ad"), &edit);
    // 50 comes from the ad column's width; nothing in the test sets it on the edit.
    EXPECT_EQ(edit.maxLength(), 50);
    QTest::keyClicks(&edit, "Ali");
    // The first key on an empty dataset opens an Insert row; post() then stores it, so recordCount
    // becomes 1.
    EXPECT_EQ(f.dm->xPersonel()->state(), DatasetState::Insert);
    EXPECT_EQ(f.dm->xPersonel()->asString(QStringLiteral("ad")), QStringLiteral("Ali"));
    f.dm->xPersonel()->post();
    EXPECT_EQ(f.dm->xPersonel()->recordCount(), 1);
}

TEST(Binding, ShowsTheCurrentRowAndEditsIt)
{
    Fixture f("INSERT INTO PERSONEL (SIRA, ad) VALUES ('Cv 1', 'Ali'), ('Cv 2', 'Ayşe');");
    QLineEdit edit;
    editors::LineEditBinding b(f.dm->source(Section::Kisisel), QStringLiteral("ad"), &edit);
    EXPECT_EQ(edit.text(), QStringLiteral("Ali"));
    f.dm->xPersonel()->next();
    EXPECT_EQ(edit.text(), QStringLiteral("Ayşe"));
    QTest::keyClick(&edit, Qt::Key_End);
    QTest::keyClicks(&edit, "x");
    EXPECT_EQ(f.dm->xPersonel()->state(), DatasetState::Edit);
    f.dm->xPersonel()->first(); // stores the edit
    EXPECT_EQ(edit.text(), QStringLiteral("Ali"));
    f.dm->xPersonel()->next();
    EXPECT_EQ(edit.text(), QStringLiteral("Ayşex"));
    // a value set by the program shows without putting the row into editing
    f.dm->xPersonel()->edit();
    f.dm->xPersonel()->setValue(QStringLiteral("ad"), QStringLiteral("Veli"));
    EXPECT_EQ(edit.text(), QStringLiteral("Veli"));
}

TEST(Binding, ComboTakesItemsAndTypedTextWithinTheColumnWidth)
{
    Fixture f("INSERT INTO PERSONEL (SIRA, cinsiyet) VALUES ('Cv 1', 'Erkek');");
    QComboBox combo;
    combo.setEditable(true);
    combo.addItems({QString(), QStringLiteral("Erkek"), QStringLiteral("Kadın")});
    editors::ComboBinding b(f.dm->source(Section::Kisisel), QStringLiteral("cinsiyet"), &combo);
    EXPECT_EQ(combo.currentText(), QStringLiteral("Erkek"));
    // The cinsiyet column's width of 5 is applied to the combo's line edit.
    EXPECT_EQ(combo.lineEdit()->maxLength(), 5);

    combo.setCurrentIndex(2);
    // Qt emits activated only on user interaction, not on setCurrentIndex, so the test emits it to
    // stand for a choice in the list.
    emit combo.activated(2); // what a choice in the list sends
    EXPECT_EQ(f.dm->xPersonel()->asString(QStringLiteral("cinsiyet")), QStringLiteral("Kadın"));

    // typing the start of an item stores what was typed, not the item
    combo.lineEdit()->selectAll();
    // The combo may complete "E" towards "Erkek", but the stored and shown value must be just what
    // was typed.
    QTest::keyClicks(combo.lineEdit(), "E");
    EXPECT_EQ(combo.currentText(), QStringLiteral("E"));
    EXPECT_EQ(f.dm->xPersonel()->asString(QStringLiteral("cinsiyet")), QStringLiteral("E"));

    combo.lineEdit()->selectAll();
    QTest::keyClicks(combo.lineEdit(), "abcdefgh");
    // The maximum length of 5 cuts the eight typed letters to "abcde".
    EXPECT_EQ(f.dm->xPersonel()->asString(QStringLiteral("cinsiyet")), QStringLiteral("abcde"));
}

TEST(Binding, CheckBoxOnABooleanColumn)
{
    Fixture f("INSERT INTO PERSONEL (SabitID, SIRA) VALUES (1, 'Cv 1');"
              "INSERT INTO egitim (ID, egitim, t_devam) VALUES (1, 'Lise', 1);");
    QCheckBox box;
    editors::CheckBinding b(f.dm->source(Section::Egitim), QStringLiteral("t_devam"), &box);
    EXPECT_TRUE(box.isChecked());
    box.click();
    // post() then refresh() rereads the row from the database, so both the value and the box come
    // from the stored row.
    f.dm->dataset(Section::Egitim)->post();
    f.dm->dataset(Section::Egitim)->refresh();
    EXPECT_FALSE(f.dm->dataset(Section::Egitim)->asBoolean(QStringLiteral("t_devam")));
    EXPECT_FALSE(box.isChecked());
}

TEST(Binding, ARowThatCannotBeEditedKeepsShowingItsValue)
{
    // a new person not yet stored: the sections take no rows
    Fixture f("INSERT INTO PERSONEL (SIRA) VALUES ('Cv 1');");
    QLineEdit edit;
    editors::LineEditBinding b(f.dm->source(Section::Yayin), QStringLiteral("aciklama"), &edit);
    QString reported;
    // The handler records the error text so the test can see that the rejected keystroke was
    // reported.
    editors::FieldBinding::setErrorHandler([&reported](const QString& e) { reported = e; });
    // Putting the personnel dataset into Insert leaves a person not yet stored, so the Yayin
    // section cannot take a row.
    f.dm->xPersonel()->insert();
    QTest::keyClicks(&edit, "x");
    // Cleared before `reported` goes out of scope, so no later binding calls a lambda that refers
    // to it.
    editors::FieldBinding::setErrorHandler(nullptr);
    EXPECT_FALSE(reported.isEmpty());
    // The rejected key does not stay in the edit, and the section stays empty.
    EXPECT_EQ(edit.text(), QString());
    EXPECT_TRUE(f.dm->dataset(Section::Yayin)->isEmpty());
}
