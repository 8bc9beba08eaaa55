// Start-up, the start screen and shutdown of the main window.
#include "shellfixture.h"

#include "app/aboutdialog.h"
#include "app/backupdialog.h"
#include "app/helpdialog.h"
#include "app/titlesdialog.h"
#include "data/maintenance.h"
#include "data/schema.h"
#include "editors/messages.h"

#include <QDir>

#include <QFile>
#include <QApplication>
#include <QMenuBar>
#include <QTest>
#include <gtest/gtest.h>

using namespace sorelta;
using editors::Messages;

// Each test builds its own ShellFixture, so the window, the data module and the data files start
// fresh and nothing carries over from another test.
TEST(Startup, CreatesTheFiveObjectsAndShowsTheStartScreen)
{
    ShellFixture f;
    f.show();
    EXPECT_EQ(f.window()->windowTitle(), QStringLiteral("Sorelta 1.0"));
    EXPECT_EQ(f.dataM()->objectName(), QStringLiteral("DataM"));
    // ASSERT rather than EXPECT: the visibility check on the next line would dereference a null
    // dialog if any of the three were missing.
    ASSERT_TRUE(f.shell->titlesDialog() && f.shell->aboutDialog() && f.shell->helpDialog());
    EXPECT_FALSE(f.shell->titlesDialog()->isVisible());
    // With a sound data file the database is expected to be open straight after show(), with no
    // question asked first.
    EXPECT_TRUE(f.dataM()->isOpen());

    // start screen: page area hidden, only the personal page's tab
    EXPECT_TRUE(f.pages()->isHidden());
    // All 14 pages exist from the start; the start screen only hides their tabs, so a later person
    // needs no pages created.
    EXPECT_EQ(f.pages()->count(), 14);
    EXPECT_EQ(f.visibleTabs(), 1);
    EXPECT_TRUE(f.pages()->isTabVisible(0));
    EXPECT_EQ(f.pages()->currentIndex(), 0);
    // A normal start must not put any message in the log; the damaged-file test below relies on
    // the log being empty until something goes wrong.
    EXPECT_TRUE(Messages::log().isEmpty());
}

TEST(Startup, EmptyPersonTableOffersOnlyPersonalAndCv)
{
    ShellFixture f;
    f.show();
    for (int i = 0; i < 14; ++i) {
        // With no person stored, only the personal page (index 0) and the CV page keep their
        // navigation buttons; the loop checks all 14, so an extra button left visible also fails.
        const bool expectVisible = i == 0 || i == app::kCvPage;
        EXPECT_EQ(!f.window()->navigationButton(i)->isHidden(), expectVisible) << i;
    }
    // No section marker can be shown while there is no person whose rows it could count.
    for (int i = 0; i < app::kSectionCount; ++i)
        EXPECT_TRUE(f.window()->marker(i)->isHidden()) << i;

    // the first stored person brings the other buttons and the marker
    f.addPerson(QStringLiteral("ALİ VELİ"));
    // The checks wait for runIdle, so the buttons and markers are expected to follow the new row
    // through idle processing, not at once inside addPerson.
    runIdle();
    for (int i = 0; i < 14; ++i)
        EXPECT_FALSE(f.window()->navigationButton(i)->isHidden()) << i;
    // Marker 0 now shows because the person row itself exists; marker 2 stays hidden because no
    // row of that section was added.
    EXPECT_FALSE(f.window()->marker(0)->isHidden());
    EXPECT_TRUE(f.window()->marker(2)->isHidden());
}

TEST(Startup, MarkersShowWhichSectionsHoldRowsOfTheCurrentPerson)
{
    ShellFixture f;
    f.show();
    f.addPerson(QStringLiteral("AYŞE"));
    f.addSectionRow(data::Section::Egitim, QStringLiteral("egitim"), QStringLiteral("ODTÜ"));
    f.addSectionRow(data::Section::Kurs, QStringLiteral("kurs"), QStringLiteral("Excel"));
    f.addPerson(QStringLiteral("FATMA"));
    f.addSectionRow(data::Section::Dil, QStringLiteral("dil"), QStringLiteral("İngilizce"));

    // One entry per stored person: the record index to move to and the page indices whose markers
    // must then be visible.
    struct Case {
        int person;
        QList<int> shown; // sections by page index
    };
    // Derived from the rows added above: AYŞE (record 0) has Egitim and Kurs rows, so her markers
    // are 0, 2 and 6; FATMA (record 1) has only a Dil row, so hers are 0 and 5.
    const Case cases[] = {
        {0, {0, 2, 6}},
        {1, {0, 5}},
    };
    for (const Case& c : cases) {
        // Switching the current person with moveTo makes the markers depend on that person alone;
        // runIdle lets them update before they are read.
        f.dataM()->xPersonel()->moveTo(c.person);
        runIdle();
        for (int i = 0; i < app::kSectionCount; ++i) {
            // Every section is checked in both directions, so a marker left over from the previous
            // person fails the test as well.
            EXPECT_EQ(!f.window()->marker(i)->isHidden(), c.shown.contains(i))
                << "person " << c.person << " section " << i;
        }
    }
}

// An empty or non-SQLite datacv.db is named as such and never written: the
// user restores a backup or starts anew (the damaged file moved aside under
// a dated name first), or leaves it and gets a window without data.
TEST(Startup, AnEmptyOrDamagedDataFileIsKeptAndOffersRestoreOrANewStart)
{
    // Leave keeps the bad file and runs without data, Anew moves it aside and starts an empty
    // database, Restore moves it aside and loads a backup.
    enum class Answer { Leave, Anew, Restore };
    struct Case {
        QByteArray contents;
        const char* says;
        Answer answer;
    };
    // An empty file must be reported with the "boş (0 bayt)" wording. Any other non-SQLite
    // content, a text line or a 4096-byte block of one repeated byte, must be reported as
    // "hasarlı".
    const Case cases[] = {
        {QByteArray(), "boş (0 bayt)", Answer::Leave},
        {QByteArray("not a database at all\n"), "hasarlı", Answer::Leave},
        {QByteArray(), "boş (0 bayt)", Answer::Anew},
        {QByteArray(4096, '\x5a'), "hasarlı", Answer::Restore},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        // A new fixture for each case, so a moved-aside file or a backup from one case cannot
        // reach the next.
        ShellFixture f(QString(), false);
        const QString live = f.dir.filePath(QStringLiteral("datacv.db"));
        if (c.answer == Answer::Restore) {
            // a backup with one person, made from a sound file elsewhere
            const QString sound = f.dir.filePath(QStringLiteral("sound.db"));
            data::createDatabaseFile(sound);
            data::Database db(sound);
            db.exec(QStringLiteral("INSERT INTO PERSONEL (SabitID, ad) VALUES (7, 'YEDEKTEKİ KİŞİ')"));
            // The backup comes from a separate sound file and is made before the live file is
            // spoilt, so the backup dialog has exactly one entry to offer.
            data::backupDatabase(db);
        }
        {
            // The inner scope closes the QFile, so the bytes are on disk before show() opens the
            // data file.
            QFile file(live);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.contents);
        }
        // Leave answers the first question with choice 1. Anew and Restore both answer it with
        // choice 0, and Restore then also picks entry 0 in the backup dialog.
        const int choice = c.answer == Answer::Restore ? 0 : c.answer == Answer::Anew ? 0 : 1;
        Messages::setNextChoice(choice);
        if (c.answer == Answer::Restore)
            app::BackupDialog::setNextChoice(0);
        f.show();
        // The first logged message must name both the kind of fault and the file. The window must
        // still appear whichever answer is given.
        ASSERT_FALSE(Messages::log().isEmpty());
        EXPECT_TRUE(Messages::log().first().text.contains(QString::fromUtf8(c.says)))
            << Messages::log().first().text.toStdString();
        EXPECT_TRUE(Messages::log().first().text.contains(QStringLiteral("datacv.db")));
        EXPECT_TRUE(f.window()->isVisible());

        // The moved-aside copy is found by pattern because its name carries a dated part that the
        // test cannot predict.
        const QStringList aside =
            QDir(f.dir.path()).entryList({QStringLiteral("datacv.hasarli-*.db")}, QDir::Files);
        if (c.answer == Answer::Leave) {
            // Leave: no dataset is opened and nothing is moved aside.
            EXPECT_FALSE(f.dataM()->xPersonel()->isOpen());
            EXPECT_TRUE(aside.isEmpty());
            // The file is compared byte for byte after close, so a write at shutdown would also
            // fail the case.
            f.close();
            // never written, not even at close
            QFile file(live);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), c.contents);
            // The remaining checks concern the moved-aside copy, which Leave must not create.
            continue;
        }
        // Exactly one copy, identical to the bad contents, so the user's file is kept unchanged
        // whatever they chose.
        ASSERT_EQ(aside.size(), 1);
        QFile kept(f.dir.filePath(aside.first()));
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), c.contents);
        ASSERT_TRUE(f.dataM()->xPersonel()->isOpen());
        // A new start gives an empty person table; a restore gives the backup's single person,
        // identified below by name.
        EXPECT_EQ(f.dataM()->xPersonel()->recordCount(), c.answer == Answer::Restore ? 1 : 0);
        if (c.answer == Answer::Restore) {
            EXPECT_EQ(f.dataM()->xPersonel()->value(QStringLiteral("ad")).toString(), QStringLiteral("YEDEKTEKİ KİŞİ"));
        }
    }
}

TEST(Shutdown, ClosingStoresTheRowBeingEdited)
{
    ShellFixture f;
    f.show();
    f.addPerson(QStringLiteral("ALİ"));
    data::Dataset* p = f.dataM()->xPersonel();
    // The person row is left in edit state and not posted; closing alone has to store it.
    p->edit();
    p->setValue(QStringLiteral("telefon"), QStringLiteral("555 1234"));
    // The profile row is stored once through addSectionRow, then edited again without posting.
    // Reading "Öğretmen" afterwards proves that close posted the pending edit rather than the
    // earlier value.
    f.addSectionRow(data::Section::Profil, QStringLiteral("meslek"), QStringLiteral("Mühendis"));
    data::Dataset* profil = f.dataM()->dataset(data::Section::Profil);
    profil->edit();
    profil->setValue(QStringLiteral("meslek"), QStringLiteral("Öğretmen"));
    f.close();

    // The file is reopened through a separate Database after close, so only what really reached
    // disk is read.
    data::Database db(f.dir.filePath(QStringLiteral("datacv.db")));
    // Returns column 0 of the first row, or an empty string when the query yields no row, so a
    // missing row shows up as a failed comparison.
    auto text = [&db](const char* sql) {
        data::Statement st = db.prepare(QLatin1String(sql));
        return st.step() ? st.column(0).toString() : QString();
    };
    EXPECT_EQ(text("SELECT telefon FROM PERSONEL"), QStringLiteral("555 1234"));
    EXPECT_EQ(text("SELECT meslek FROM profil"), QStringLiteral("Öğretmen"));
}

// An edit the save button would refuse is never stored silently at close:
// the user goes back to fix it, or drops that edit alone.
TEST(Shutdown, ClosingWithAnEditTheSaveButtonRefuses)
{
    // None: no question is expected. Fix: choice 0, back to the page. Drop: choice 1, that edit is
    // discarded.
    enum Answer { None, Fix, Drop };
    const struct {
        const char* what;
        const char* endYear;
        Answer answer;
        // The row is first posted with end year 2021 (start 2020). A dropped edit falls back to
        // 2021, a fixed one is changed to 2023 by the test, and a valid 2022 is stored without a
        // question.
        const char* storedEnd; // after the window has closed
    } cases[] = {
        {"valid edit", "2022", None, "2022"},
        {"end before start, fixed", "2019", Fix, "2023"},
        {"end before start, dropped", "2019", Drop, "2021"},
        {"empty end, dropped", "", Drop, "2021"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ShellFixture f;
        f.show();
        f.addPerson(QStringLiteral("ALİ"));
        data::Dataset* egitim = f.dataM()->dataset(data::Section::Egitim);
        egitim->insert();
        egitim->setValue(QStringLiteral("egitim"), QStringLiteral("Lise"));
        egitim->setValue(QStringLiteral("basla_yil"), QStringLiteral("2020"));
        egitim->setValue(QStringLiteral("bitis_yil"), QStringLiteral("2021"));
        // Posting first gives the row a stored value, so "dropped" has something to fall back to.
        egitim->post();
        // two pending edits: the person's, always valid, and the education row's
        data::Dataset* p = f.dataM()->xPersonel();
        p->edit();
        p->setValue(QStringLiteral("telefon"), QStringLiteral("555 1234"));
        egitim->edit();
        egitim->setValue(QStringLiteral("bitis_yil"), QString::fromLatin1(c.endYear));

        // The log is cleared so that only the question raised by the close is counted.
        Messages::clearLog();
        if (c.answer != None)
            Messages::setNextChoice(c.answer == Fix ? 0 : 1);
        // The window is closed directly rather than through the fixture, so in the Fix case the
        // test can keep working in the window that stays open.
        f.window()->close();
        if (c.answer == None) {
            EXPECT_TRUE(Messages::log().isEmpty());
        } else {
            ASSERT_EQ(Messages::log().size(), 1);
            EXPECT_EQ(Messages::log().first().title, QStringLiteral("Dikkat"));
            // The question names the page holding the refused edit, read through sectionTitle(2).
            EXPECT_TRUE(Messages::log().first().text.contains(f.window()->sectionTitle(2)));
        }
        if (c.answer == Fix) {
            // back on the page, with the edit as typed
            EXPECT_TRUE(f.window()->isVisible());
            EXPECT_EQ(f.pages()->currentIndex(), 2);
            EXPECT_FALSE(f.pages()->isHidden());
            // Going back must keep the refused value as typed. It is then corrected so that the
            // final close stores 2023 without asking again.
            EXPECT_EQ(egitim->asString(QStringLiteral("bitis_yil")), QStringLiteral("2019"));
            egitim->setValue(QStringLiteral("bitis_yil"), QStringLiteral("2023"));
        }
        f.close();

        data::Database db(f.dir.filePath(QStringLiteral("datacv.db")));
        auto text = [&db](const char* sql) {
            data::Statement st = db.prepare(QLatin1String(sql));
            return st.step() ? st.column(0).toString() : QString();
        };
        EXPECT_EQ(text("SELECT bitis_yil FROM egitim"), QString::fromLatin1(c.storedEnd));
        EXPECT_EQ(text("SELECT telefon FROM PERSONEL"), QStringLiteral("555 1234"));
    }
}

TEST(Shutdown, ClosingDropsAnUntouchedNewRowAndStoresATypedOne)
{
    // The same insert is run twice: once left blank, where nothing may be stored, and once with a
    // name, which must be stored.
    for (const bool typed : {false, true}) {
        ShellFixture f;
        f.show();
        data::Dataset* p = f.dataM()->xPersonel();
        p->insert();
        if (typed)
            p->setValue(QStringLiteral("ad"), QStringLiteral("YENİ KİŞİ"));
        f.close();
        data::Database db(f.dir.filePath(QStringLiteral("datacv.db")));
        // count(*) and max(ad) in one row: with a single stored person, max(ad) is simply that
        // person's name.
        data::Statement st = db.prepare(QStringLiteral("SELECT count(*), max(ad) FROM PERSONEL"));
        ASSERT_TRUE(st.step());
        EXPECT_EQ(st.column(0).toInt(), typed ? 1 : 0);
        if (typed) {
            EXPECT_EQ(st.column(1).toString(), QStringLiteral("YENİ KİŞİ"));
        }
    }
}

TEST(Startup, QtsOwnButtonsSpeakTurkish)
{
    // After prepareApplication, Qt's own standard button texts in the QPlatformTheme context must
    // come back translated.
    app::prepareApplication(*qApp);
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("&Evet"));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&No"), QStringLiteral("&Hayır"));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("İptal"));
}
