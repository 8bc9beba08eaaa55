// The data-set actions and the buttons bound to them.
#include "shellfixture.h"

#include "app/datasetactions.h"
#include "editors/messages.h"
#include "editors/personalpage.h"

#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace sorelta;
using editors::Messages;

namespace {

// Looks the action up by its object name. A missing action is recorded as a failure with its name
// and counts as disabled, so the caller's comparison fails too.
bool enabled(const ShellFixture& f, const char* action)
{
    app::DataSetAction* a = f.window()->action(QLatin1String(action));
    EXPECT_NE(a, nullptr) << action;
    return a && a->isEnabled();
}

} // namespace

// Requires exactly app::actionCount() actions on the window, then checks that each one's button
// has the same text, a non-null icon and the same enabled state.
TEST(Actions, EveryActionIsBoundToItsButton)
{
    ShellFixture f;
    f.show();
    ASSERT_EQ(f.window()->actionList().size(), app::actionCount());
    for (const app::DataSetAction* a : f.window()->actionList()) {
        // the person's two actions have the window's own buttons
        const QString name = a->objectName();
        // The two person actions are matched by name to the window's dedicated buttons. Every
        // other action is found through actionButton by its info, so an unbound action shows up as
        // a null button.
        QAbstractButton* b = name == QLatin1String("Personel_Yeni") ? f.window()->newPersonButton()
                             : name == QLatin1String("Personel_Sil")
                                 ? f.window()->deletePersonButton()
                                 : f.window()->actionButton(a->info());
        // ASSERT ends the test here, because b is dereferenced on the following lines.
        ASSERT_NE(b, nullptr) << name.toStdString();
        EXPECT_EQ(b->text(), a->text()) << name.toStdString();
        EXPECT_FALSE(b->icon().isNull()) << name.toStdString();
        EXPECT_EQ(b->isEnabled(), a->isEnabled()) << name.toStdString();
    }
    // only the two person buttons show their hints
    EXPECT_EQ(f.window()->newPersonButton()->toolTip(), QStringLiteral("Yeni kişi"));
    EXPECT_EQ(f.window()->deletePersonButton()->toolTip(), QStringLiteral("Kişiyi sil"));
    // One ordinary section button serves as a sample: its tooltip is empty and its text is the
    // bare "Yeni".
    EXPECT_TRUE(f.actionButton("Egitim_Yeni")->toolTip().isEmpty());
    EXPECT_EQ(f.actionButton("Egitim_Yeni")->text(), QStringLiteral("Yeni"));
    // the photo's icon-only buttons get their pictures from the window too
    EXPECT_FALSE(f.window()->personalPage()->photoAddButton()->icon().isNull());
    EXPECT_FALSE(f.window()->personalPage()->photoRemoveButton()->icon().isNull());
}

// Steps the person and education datasets through empty, inserting, posted and editing states.
// After each step all six actions are compared against the expected table.
TEST(Actions, EnablingRulesFollowTheDataset)
{
    ShellFixture f;
    f.show();
    // Field order matches the action names checked in the lambda below.
    struct Expect {
        bool personNew, personDelete, personSave, eduNew, eduDelete, eduSave;
    };
    // runIdle comes first so the enabled states reflect the last dataset change. The two buttons
    // are also compared with their actions, and `when` names the failing step.
    auto check = [&](const Expect& e, const char* when) {
        runIdle();
        EXPECT_EQ(enabled(f, "Personel_Yeni"), e.personNew) << when;
        EXPECT_EQ(enabled(f, "Personel_Sil"), e.personDelete) << when;
        EXPECT_EQ(enabled(f, "Personel_Kaydet"), e.personSave) << when;
        EXPECT_EQ(enabled(f, "Egitim_Yeni"), e.eduNew) << when;
        EXPECT_EQ(enabled(f, "Egitim_Sil"), e.eduDelete) << when;
        EXPECT_EQ(enabled(f, "Egitim_Kaydet"), e.eduSave) << when;
        EXPECT_EQ(f.actionButton("Egitim_Sil")->isEnabled(), e.eduDelete) << when;
        EXPECT_EQ(f.window()->deletePersonButton()->isEnabled(), e.personDelete) << when;
    };
    // With no person, only Personel_Yeni is enabled.
    check({true, false, false, false, false, false}, "no person");
    data::Dataset* p = f.dataM()->xPersonel();
    p->insert();
    // An inserted but unposted person enables delete and save, while the education actions stay
    // off.
    check({true, true, true, false, false, false}, "new person, not stored");
    p->setValue(QStringLiteral("ad"), QStringLiteral("ALİ"));
    p->post();
    // Once posted, save turns off and a new education row becomes possible.
    check({true, true, false, true, false, false}, "stored person");
    data::Dataset* edu = f.dataM()->dataset(data::Section::Egitim);
    edu->insert();
    // A pending education row turns on both its delete and its save.
    check({true, true, false, true, true, true}, "new education row");
    edu->setValue(QStringLiteral("egitim"), QStringLiteral("Lise"));
    edu->post();
    // Posting turns only save off; delete stays on while a row exists.
    check({true, true, false, true, true, false}, "stored education row");
    edu->edit();
    // Editing the stored row enables save again.
    check({true, true, false, true, true, true}, "editing education row");
}

TEST(Actions, DefaultExecutionRunsWhereAButtonHasNoHandlerOfItsOwn)
{
    ShellFixture f;
    f.show();
    f.addPerson(QStringLiteral("ALİ"));
    data::Dataset* skills = f.dataM()->dataset(data::Section::Yetenek);
    skills->insert();
    skills->setValue(QStringLiteral("beceri"), QStringLiteral("Excel"));
    // Runs the idle rules so the save button is enabled; QTest clicks on a disabled button emit
    // nothing.
    runIdle();
    // "Kaydet" of the skills page has no handler of its own: the post runs
    QTest::mouseClick(f.actionButton("Yetenek_Kaydet"), Qt::LeftButton);
    // Browse state with one record shows the post went through.
    EXPECT_EQ(skills->state(), data::DatasetState::Browse);
    EXPECT_EQ(skills->recordCount(), 1);

    // "Sil" of the education page has: it asks first, the default would not
    f.addSectionRow(data::Section::Egitim, QStringLiteral("egitim"), QStringLiteral("Lise"));
    runIdle();
    // The log is cleared so the confirmation is its only entry, and the prepared answer declines
    // it.
    Messages::clearLog();
    Messages::setNextAnswer(false);
    QTest::mouseClick(f.actionButton("Egitim_Sil"), Qt::LeftButton);
    ASSERT_EQ(Messages::log().size(), 1);
    EXPECT_EQ(Messages::log().first().text, QStringLiteral("Seçili kayıt silinecek. Onaylıyor musun?"));
    // Declined, so the education row is still there.
    EXPECT_EQ(f.dataM()->dataset(data::Section::Egitim)->recordCount(), 1);
}

TEST(Actions, DeletePersonButtonRunsItsOwnHandlerWithConfirmation)
{
    ShellFixture f;
    f.show();
    f.addPerson(QStringLiteral("ALİ"));
    f.addSectionRow(data::Section::Egitim, QStringLiteral("egitim"), QStringLiteral("Lise"));
    runIdle();
    // The first pass declines and must leave the person; the second accepts and must remove it.
    for (const bool yes : {false, true}) {
        Messages::clearLog();
        Messages::setNextAnswer(yes);
        QTest::mouseClick(f.window()->deletePersonButton(), Qt::LeftButton);
        runIdle();
        // Only at least one entry is required, because accepting adds a further message after the
        // question.
        ASSERT_GE(Messages::log().size(), 1);
        EXPECT_EQ(Messages::log().first().title, QStringLiteral("Dikkat"));
        EXPECT_EQ(Messages::log().first().text,
                  QStringLiteral("Seçili kişiye ait tüm kayıtlar (alt bilgiler dahil) silinecek!\r\nOnaylıyor musun?"));
        EXPECT_EQ(f.dataM()->xPersonel()->recordCount(), yes ? 0 : 1);
    }
    // After the loop the log holds the accepting pass: the question first, then the completion
    // text.
    ASSERT_EQ(Messages::log().size(), 2);
    EXPECT_EQ(Messages::log().last().text, QStringLiteral("Seçili isme ait tüm kayıtlar silindi"));
    // Opens the fixture's database file directly to confirm the person's education rows were
    // removed from the table as well.
    data::Database db(f.dir.filePath(QStringLiteral("datacv.db")));
    data::Statement st = db.prepare(QStringLiteral("SELECT count(*) FROM egitim"));
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.column(0).toInt(), 0);
    // With no person left, the delete button is disabled again.
    EXPECT_FALSE(f.window()->deletePersonButton()->isEnabled());
}

TEST(Actions, AFailingCommandShowsTheErrorAndTheProgramGoesOn)
{
    ShellFixture f;
    f.show();
    f.addPerson(QStringLiteral("ALİ"));
    data::Dataset* p = f.dataM()->xPersonel();
    // A pending edit gives the save button something to write.
    p->edit();
    p->setValue(QStringLiteral("ad"), QStringLiteral("VELİ"));
    runIdle();
    // the table goes away under the program
    f.dataM()->database()->exec(QStringLiteral("DROP TABLE PERSONEL"));
    QTest::mouseClick(f.actionButton("Personel_Kaydet"), Qt::LeftButton);
    // The failure becomes exactly one message carrying the application title and naming the table,
    // and the window stays visible.
    ASSERT_EQ(Messages::log().size(), 1);
    EXPECT_EQ(Messages::log().first().title, Messages::applicationTitle());
    EXPECT_TRUE(Messages::log().first().text.contains(QStringLiteral("PERSONEL"))) << Messages::log().first().text.toStdString();
    EXPECT_TRUE(f.window()->isVisible());
}
