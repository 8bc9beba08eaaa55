// Section buttons, the page area toggle and the person list.
#include "shellfixture.h"

#include "app/titlesdialog.h"

#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace sorelta;

namespace {

// A null button fails the assertion and skips the click; runIdle() runs afterwards so the click's
// effects can be checked.
void click(QAbstractButton* b)
{
    ASSERT_NE(b, nullptr);
    QTest::mouseClick(b, Qt::LeftButton);
    runIdle();
}

} // namespace

TEST(Navigation, EachButtonShowsItsPageAloneAndIsDisabledWhileShown)
{
    ShellFixture f;
    f.show();
    f.addPerson(QStringLiteral("ALİ"));
    runIdle();
    // For each of the 14 buttons, the page with the same index is current and the only visible
    // tab, and only that button is disabled.
    for (int i = 0; i < 14; ++i) {
        click(f.window()->navigationButton(i));
        EXPECT_FALSE(f.pages()->isHidden()) << i;
        EXPECT_EQ(f.pages()->currentIndex(), i);
        EXPECT_EQ(f.visibleTabs(), 1) << i;
        EXPECT_TRUE(f.pages()->isTabVisible(i));
        for (int j = 0; j < 14; ++j)
            EXPECT_EQ(f.window()->navigationButton(j)->isEnabled(), j != i) << i << " " << j;
    }
}

TEST(Navigation, ToggleHidesAndShowsThePageThatWasActive)
{
    ShellFixture f;
    f.show();
    f.addPerson(QStringLiteral("ALİ"));
    runIdle();
    QAbstractButton* toggle = f.window()->pageAreaToggle();
    QAbstractButton* dil = f.window()->navigationButton(5);
    // The icon before any page is shown stands for the hidden state; cacheKey tells the two icons
    // apart.
    const QIcon hiddenIcon = toggle->icon();

    click(dil);
    EXPECT_FALSE(dil->isEnabled());
    const QIcon shownIcon = toggle->icon();
    EXPECT_NE(shownIcon.cacheKey(), hiddenIcon.cacheKey());

    click(toggle); // hide: every button enabled again, the active one too
    EXPECT_TRUE(f.pages()->isHidden());
    EXPECT_TRUE(dil->isEnabled());
    EXPECT_EQ(f.pages()->currentIndex(), 5);

    click(toggle); // show the same page again
    EXPECT_FALSE(f.pages()->isHidden());
    EXPECT_EQ(f.pages()->currentIndex(), 5);
    EXPECT_FALSE(dil->isEnabled());

    // Hiding again re-enables dil, so clicking it shows the area once more.
    click(toggle);
    click(dil); // the same button works again once the area was hidden
    EXPECT_FALSE(f.pages()->isHidden());
}

TEST(Navigation, ClickInThePersonListShowsThePageAreaKeysOnlyMove)
{
    ShellFixture f;
    f.show();
    f.addPerson(QStringLiteral("ALİ"));
    f.addPerson(QStringLiteral("VELİ"));
    f.addPerson(QStringLiteral("AYŞE"));
    f.dataM()->xPersonel()->moveTo(0);
    runIdle();
    auto* grid = f.window()->personGrid();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->model()->rowCount(), 3);
    EXPECT_EQ(grid->model()->index(1, 1).data().toString(), QStringLiteral("VELİ"));

    // A key press moves the current person to row 1 but leaves the page area hidden.
    grid->setFocus();
    QTest::keyClick(grid->viewport(), Qt::Key_Down);
    runIdle();
    EXPECT_EQ(f.dataM()->xPersonel()->currentIndex(), 1);
    EXPECT_TRUE(f.pages()->isHidden());

    // Clicking the centre of the cell's visual rect selects AYŞE and shows the area at page 0.
    const QRect cell = grid->visualRect(grid->model()->index(2, 1));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    runIdle();
    EXPECT_EQ(f.dataM()->xPersonel()->asString(QStringLiteral("ad")), QStringLiteral("AYŞE"));
    EXPECT_FALSE(f.pages()->isHidden());
    EXPECT_EQ(f.pages()->currentIndex(), 0);
}

TEST(Navigation, NewPersonOpensThePersonalPageWithANumberedName)
{
    ShellFixture f;
    f.show();
    f.addPerson(QStringLiteral("ALİ"));
    f.addPerson(QStringLiteral("VELİ"));
    // Starting from page 13 shows that a new person switches back to page 0.
    click(f.window()->navigationButton(13));
    click(f.window()->newPersonButton());
    data::Dataset* p = f.dataM()->xPersonel();
    EXPECT_EQ(p->state(), data::DatasetState::Insert);
    // With two people stored, the new row's SIRA is "Cv 3".
    EXPECT_EQ(p->asString(QStringLiteral("SIRA")), QStringLiteral("Cv 3"));
    EXPECT_EQ(f.pages()->currentIndex(), 0);
    EXPECT_EQ(f.visibleTabs(), 1);
    EXPECT_FALSE(f.pages()->isHidden());
    auto* grid = f.window()->personGrid();
    EXPECT_EQ(grid->model()->rowCount(), 3); // the new row is listed
}

TEST(Navigation, ChangedTitlesShowOnTheButtonAndTheTab)
{
    ShellFixture f;
    f.show();
    f.addPerson(QStringLiteral("ALİ"));
    // Button and tab captions are set separately, and both must read the new title.
    f.window()->setButtonCaption(12, QStringLiteral("PROJELER"));
    f.window()->setPageCaption(12, QStringLiteral("PROJELER"));
    click(f.window()->navigationButton(12));
    EXPECT_EQ(f.pages()->tabText(f.pages()->currentIndex()), QStringLiteral("PROJELER"));
    EXPECT_EQ(f.window()->navigationButton(12)->text(), QStringLiteral("PROJELER"));
}

TEST(Navigation, ChoosingAnotherPersonDropsAnUntouchedNewRowAndStoresATypedOne)
{
    // Runs once untouched and once with a typed name: clicking ALİ drops the untouched insert row
    // (2 left) but stores the typed one (3), and grid row 0 is current both times.
    for (const bool typed : {false, true}) {
        ShellFixture f;
        f.show();
        f.addPerson(QStringLiteral("ALİ"));
        f.addPerson(QStringLiteral("VELİ"));
        data::Dataset* p = f.dataM()->xPersonel();
        p->insert();
        if (typed)
            p->setValue(QStringLiteral("ad"), QStringLiteral("AYŞE"));
        runIdle();
        auto* grid = f.window()->personGrid();
        ASSERT_EQ(grid->model()->rowCount(), 3);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(0, 1)).center());
        runIdle();
        EXPECT_EQ(p->asString(QStringLiteral("ad")), QStringLiteral("ALİ"));
        EXPECT_EQ(grid->model()->rowCount(), typed ? 3 : 2);
        EXPECT_EQ(p->recordCount(), typed ? 3 : 2);
        EXPECT_EQ(grid->selectionModel()->currentIndex().row(), 0);
    }
}
