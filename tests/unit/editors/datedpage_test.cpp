/*
 * Drives the education, experience and courses pages the way a user does and checks what they
 * store and what they say. DatedFixture builds on PageFixture, which makes a fresh database from
 * the given SQL, opens a data module and clears the message log. It then creates one page from a
 * kPages entry. Each test clicks and types through QTest, then reads three things: the page's
 * dataset state, the lines in Messages::log(), and the rows a second DataModule reads back from
 * the database file. Year checks are exercised both on saving and on pressing Return in a year
 * box.
 */
#include "editors/datedpage.h"
#include "editors/dates.h"
#include "pagefixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QHelpEvent>
#include <QToolButton>
#include <QToolTip>
#include <functional>

using namespace sorelta;
using editors::Messages;
using data::Section;

namespace {

// The person row every fixture starts with, unless a test passes its own SQL.
constexpr const char* kPerson = "INSERT INTO PERSONEL (SIRA, ad) VALUES ('Cv 1', 'ALİ');";

// One dated page.
struct Dated {
    const char* title;
    // Builds a fresh page on the fixture's tab and data module, so each fixture gets its own page.
    std::function<editors::DatedPage*(QWidget*, data::DataModule*)> make;
    // Picks the dataset the fixture inspects through ds(), and the one reread() rows are taken
    // from.
    Section section;
    // Name of the column that firstEdit() fills; the stored row is checked for the typed text
    // under it.
    const char* column; // of the first text box
};

// Index 0 is education and 1 is experience; tests that need one page pick it by these positions.
const Dated kPages[] = {
    {"education", [](QWidget* w, data::DataModule* dm) { return new editors::EducationPage(w, dm); },
     Section::Egitim, "egitim"},
    {"experience", [](QWidget* w, data::DataModule* dm) { return new editors::ExperiencePage(w, dm); },
     Section::Deneyim, "gorev"},
    {"courses", [](QWidget* w, data::DataModule* dm) { return new editors::CoursesPage(w, dm); }, Section::Kurs,
     "kurs"},
};

// Names the four date combo boxes so that box() can hand out the matching one.
enum class Box { StartMonth, StartYear, EndMonth, EndYear };

struct DatedFixture : PageFixture {
    // A reference into kPages, which is static and outlives every fixture.
    const Dated& d;
    // Initialised after the base class, so the tab and data module that make() needs already
    // exist.
    editors::DatedPage* page;
    DatedFixture(const Dated& dated, const char* sql = kPerson)
        : PageFixture(sql)
        , d(dated)
        , page(dated.make(tab, dm.get()))
    {
    }
    data::Dataset* dataset() const { return ds(d.section); }
    QComboBox* box(Box b) const
    {
        switch (b) {
        case Box::StartMonth: return page->startMonthBox();
        case Box::StartYear: return page->startYearBox();
        case Box::EndMonth: return page->endMonthBox();
        case Box::EndYear: return page->endYearBox();
        }
        // Reached only for a value outside the four enumerators.
        return nullptr;
    }
    // Clears the box and then types key by key, so any per-key filtering in the box applies. For
    // example, typing "19a8x5" is expected to leave "1985", and an empty year leaves the box
    // empty.
    void typeYear(Box b, const QString& year) const
    {
        QLineEdit* edit = box(b)->lineEdit();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, year);
    }
    // The stored rows as another run of the program reads them.
    static std::unique_ptr<data::DataModule> reread()
    {
        // A second module opened on the same database file, so it sees only what saving committed
        // and not the page's unsaved edit buffer.
        auto other = std::make_unique<data::DataModule>();
        other->open();
        return other;
    }
};

} // namespace

TEST(DatedPage, ListsOfTheDateBoxes)
{
    DatedFixture f(kPages[0]);
    QComboBox* month = f.box(Box::StartMonth);
    // One empty entry ahead of the twelve months, so index n is month n.
    ASSERT_EQ(month->count(), 13);
    EXPECT_EQ(month->itemText(0), QString());
    EXPECT_EQ(month->itemText(2), QStringLiteral("Şubat"));
    EXPECT_EQ(month->itemText(12), QStringLiteral("Aralık"));
    QComboBox* year = f.box(Box::EndYear);
    // 1950 up to ten years after this one
    const int last = QDate::currentDate().year() + 10;
    // One empty entry plus every year from 1950 to last inclusive, which is last − 1950 + 1 years.
    ASSERT_EQ(year->count(), 1 + last - 1950 + 1);
    EXPECT_EQ(year->itemText(0), QString());
    EXPECT_EQ(year->itemText(1), QStringLiteral("1950"));
    EXPECT_EQ(year->itemText(year->count() - 1), QString::number(last));
    EXPECT_EQ(f.page->ongoingBox()->text(), QStringLiteral("Devam ediyor"));
}

TEST(DatedPage, YearFields)
{
    const QString last = QString::number(QDate::currentDate().year() + 10);
    const QString beyond = QString::number(QDate::currentDate().year() + 11);
    // Built from the current year, so the expected messages follow the year list's upper end.
    const QString range = QStringLiteral("yıl 1950 ile %1 arasında olmalıdır.").arg(last);
    const QString emptyEnd =
        QStringLiteral("Bitiş yılı boş. Bitiş yılını seçin ya da \"Devam ediyor\" kutusunu işaretleyin.");
    const QString order = QStringLiteral("Başlangıç yılı, bitiş yılından büyük olamaz");
    struct Case {
        const char* what;
        QString typedStart; // typed key by key into the start year box
        QString endYear;
        bool ongoing;
        QString message;    // empty: the row is stored
        QString startShown; // what the box holds after typing
    };
    // Each case gives the text typed into both year boxes and whether "ongoing" is ticked. A case
    // either expects exactly one message and no stored row, or no message and one stored row.
    const Case cases[] = {
        {"end before start", "2015", "2014", false, order, "2015"},
        {"end before start, ongoing", "2015", "2014", true, {}, "2015"},
        {"empty end after a start", "2015", "", false, emptyEnd, "2015"},
        {"empty end after a start, ongoing", "2015", "", true, {}, "2015"},
        {"same year, end month earlier", "2015", "2015", false, {}, "2015"},
        {"end after start", "2014", "2015", false, {}, "2014"},
        {"both empty", "", "", false, {}, ""},
        {"empty start, listed end", "", last, false, {}, ""},
        {"first and last listed years", "1950", last, false, {}, "1950"},
        {"studied in the nineties", "1994", "1998", false, {}, "1994"},
        {"end before the list", "", "1949", false, QStringLiteral("Bitiş yılı \"1949\" listede yok: ") + range, ""},
        {"start after the list", beyond, "", true,
         QStringLiteral("Başlangıç yılı \"%1\" listede yok: ").arg(beyond) + range, beyond},
        {"three digits", "201", "2015", false,
         QStringLiteral("Başlangıç yılı \"201\" geçerli bir yıl değil: yıl dört rakamla yazılır (örneğin 2015)."),
         "201"},
        {"letters are not taken", "19a8x5", "1990", false, {}, "1985"},
        {"only letters", "abcd", "1990", false, {}, ""},
        {"no fifth digit", "20151", "2016", false, {}, "2015"},
    };
    // Every case runs on all three pages, each with a new fixture, so the log and the database
    // start empty each time.
    for (const Dated& d : kPages) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(d.title) + ": " + c.what);
            DatedFixture f(d);
            // A new row puts the dataset into Insert; the later checks rely on it staying there
            // when saving is refused.
            QTest::mouseClick(f.page->newButton(), Qt::LeftButton);
            ASSERT_EQ(f.dataset()->state(), data::DatasetState::Insert);
            QTest::keyClicks(f.page->firstEdit(), QStringLiteral("Lise"));
            // The start month is December and the end month is January. The "same year" case still
            // saves, so only the years decide the order check.
            choose(f.box(Box::StartMonth), 12); // months never count
            choose(f.box(Box::EndMonth), 1);
            f.typeYear(Box::StartYear, c.typedStart);
            f.typeYear(Box::EndYear, c.endYear);
            // Checked before saving, so it shows what typing alone left in the box. For example,
            // "20151" stops at four digits.
            EXPECT_EQ(f.box(Box::StartYear)->currentText(), c.startShown);
            // Ticked after the years are typed, so an end year already in the box is still present
            // when saving.
            if (c.ongoing)
                QTest::mouseClick(f.page->ongoingBox(), Qt::LeftButton);
            QTest::mouseClick(f.page->saveButton(), Qt::LeftButton);

            // Read before branching, so both outcomes are judged on what actually reached the
            // file.
            const auto stored = DatedFixture::reread();
            data::Dataset* rows = stored->dataset(d.section);
            // A refused save keeps the row in Insert with the typed values still in the boxes and
            // in the edited row.
            if (!c.message.isEmpty()) {
                ASSERT_EQ(Messages::log().size(), 1);
                EXPECT_EQ(Messages::log().first().title, Messages::applicationTitle());
                EXPECT_EQ(Messages::log().first().text, c.message);
                // nothing stored; the row stays in editing with the input
                EXPECT_EQ(f.dataset()->state(), data::DatasetState::Insert);
                EXPECT_EQ(rows->recordCount(), 0);
                EXPECT_EQ(f.box(Box::EndYear)->currentText(), c.endYear);
                EXPECT_EQ(f.dataset()->asString(QStringLiteral("basla_yil")), c.startShown);
                continue;
            }
            // Accepted: no message, the dataset back in Browse, and exactly one stored row.
            EXPECT_TRUE(Messages::log().isEmpty());
            EXPECT_EQ(f.dataset()->state(), data::DatasetState::Browse);
            ASSERT_EQ(rows->recordCount(), 1);
            EXPECT_EQ(rows->asString(QLatin1String(d.column)), QStringLiteral("Lise"));
            EXPECT_EQ(rows->asString(QStringLiteral("basla_ay")), QStringLiteral("Aralık"));
            EXPECT_EQ(rows->asString(QStringLiteral("basla_yil")), c.startShown);
            EXPECT_EQ(rows->asBoolean(QStringLiteral("t_devam")), c.ongoing);
            // When ongoing, the end month is stored as "Devam ediyor" and the end year is emptied,
            // in the file and in the boxes alike.
            if (c.ongoing) {
                // whatever the end boxes showed
                EXPECT_EQ(rows->asString(QStringLiteral("bitis_ay")), QStringLiteral("Devam ediyor"));
                EXPECT_EQ(rows->asString(QStringLiteral("bitis_yil")), QString());
                EXPECT_EQ(f.box(Box::EndMonth)->currentText(), QStringLiteral("Devam ediyor"));
                EXPECT_EQ(f.box(Box::EndYear)->currentText(), QString());
            } else {
                // The end month chosen as item 1 is stored as its text.
                EXPECT_EQ(rows->asString(QStringLiteral("bitis_ay")), QStringLiteral("Ocak"));
                EXPECT_EQ(rows->asString(QStringLiteral("bitis_yil")), c.endYear);
            }
        }
    }
}

// Leaving a year box whose text is no listed year says so at once; the
// typed text never joins the list.
TEST(DatedPage, AYearBoxSaysWhatIsWrongWhenLeft)
{
    // The upper end of the year list, as in the year-range message.
    const QString last = QString::number(QDate::currentDate().year() + 10);
    const struct {
        Box box;
        const char* typed;
        bool ongoing;
        QString message; // empty: nothing is said
    } cases[] = {
        {Box::StartYear, "19", false,
         QStringLiteral("Başlangıç yılı \"19\" geçerli bir yıl değil: yıl dört rakamla yazılır (örneğin 2015).")},
        {Box::EndYear, "1900", false,
         QStringLiteral("Bitiş yılı \"1900\" listede yok: yıl 1950 ile %1 arasında olmalıdır.").arg(last)},
        {Box::StartYear, "2015", false, {}},
        {Box::StartYear, "", false, {}},
        {Box::EndYear, "19", true, {}}, // the end of an ongoing item is emptied on saving
    };
    // Each case uses a fresh education page, so the log holds at most this case's message.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.box)) + " " + c.typed);
        DatedFixture f(kPages[0]);
        QTest::mouseClick(f.page->newButton(), Qt::LeftButton);
        if (c.ongoing)
            QTest::mouseClick(f.page->ongoingBox(), Qt::LeftButton);
        // Counted before typing, to show afterwards that the typed text was not added as a new
        // list item.
        const int items = f.box(c.box)->count();
        f.typeYear(c.box, QString::fromLatin1(c.typed));
        // Return commits the typed text, which triggers the check that leaving the box performs.
        QTest::keyClick(f.box(c.box)->lineEdit(), Qt::Key_Return);
        if (c.message.isEmpty()) {
            EXPECT_TRUE(Messages::log().isEmpty());
        } else {
            ASSERT_EQ(Messages::log().size(), 1);
            EXPECT_EQ(Messages::log().first().title, Messages::applicationTitle());
            EXPECT_EQ(Messages::log().first().text, c.message);
        }
        EXPECT_EQ(f.box(c.box)->count(), items);
    }
}

// Years stored by older versions that are not years are refused when the
// row is saved again, with what is wrong.
TEST(DatedPage, AStoredTextThatIsNoYearIsRefusedOnSaving)
{
    // A stored start year "abcd" that the year boxes could never produce by typing.
    DatedFixture f(kPages[0], "INSERT INTO PERSONEL (SIRA) VALUES ('Cv 1');"
                              "INSERT INTO egitim (ID, egitim, basla_yil, bitis_yil) VALUES (1, 'Lise', 'abcd', '2014');");
    // Any edit moves the row into Edit, so that saving runs the year checks.
    QTest::keyClicks(f.page->firstEdit(), QStringLiteral(" Bitti"));
    ASSERT_EQ(f.dataset()->state(), data::DatasetState::Edit);
    QTest::mouseClick(f.page->saveButton(), Qt::LeftButton);
    ASSERT_EQ(Messages::log().size(), 1);
    EXPECT_EQ(Messages::log().first().text,
              QStringLiteral("Başlangıç yılı \"abcd\" geçerli bir yıl değil: yıl dört rakamla yazılır (örneğin 2015)."));
    // The row stays in Edit after the refusal, keeping the user's change.
    EXPECT_EQ(f.dataset()->state(), data::DatasetState::Edit);
}

TEST(DatedPage, SavingABrowsedRowDoesNothing)
{
    // The start year is after the end year; since the row is only browsed, saving runs no check
    // and says nothing.
    DatedFixture f(kPages[0], "INSERT INTO PERSONEL (SIRA) VALUES ('Cv 1');"
                              "INSERT INTO egitim (ID, egitim, basla_yil, bitis_yil) VALUES (1, 'Lise', '2015', '2014');");
    f.page->saveButton()->click();
    EXPECT_TRUE(Messages::log().isEmpty());
    EXPECT_EQ(f.dataset()->state(), data::DatasetState::Browse);
}

TEST(DatedPage, UntickingOngoingKeepsTheEndMonthText)
{
    // An experience row that is not ongoing, with an end month and an end year.
    DatedFixture f(kPages[1], "INSERT INTO PERSONEL (SIRA) VALUES ('Cv 1');"
                              "INSERT INTO deneyim (ID, gorev, basla_yil, bitis_ay, bitis_yil, t_devam) "
                              "VALUES (1, 'Müdür', '2015', 'Mart', '2016', 0);");
    auto* ongoing = f.page->ongoingBox();
    EXPECT_FALSE(ongoing->isChecked());
    // Ticking the box puts the row into Edit; saving then rewrites the end month and clears the
    // end year.
    QTest::mouseClick(ongoing, Qt::LeftButton);
    EXPECT_EQ(f.dataset()->state(), data::DatasetState::Edit);
    QTest::mouseClick(f.page->saveButton(), Qt::LeftButton);
    EXPECT_EQ(f.box(Box::EndMonth)->currentText(), QStringLiteral("Devam ediyor"));
    EXPECT_EQ(f.box(Box::EndYear)->currentText(), QString());

    // Unticking clears the flag but leaves the end month text as it was.
    QTest::mouseClick(ongoing, Qt::LeftButton);
    EXPECT_FALSE(f.dataset()->asBoolean(QStringLiteral("t_devam")));
    EXPECT_EQ(f.box(Box::EndMonth)->currentText(), QStringLiteral("Devam ediyor"));
    // an empty end year is refused again until a year is given
    QTest::mouseClick(f.page->saveButton(), Qt::LeftButton);
    // Exactly one message, because the first save succeeded without one. The empty end year now
    // blocks saving.
    EXPECT_EQ(Messages::log().size(), 1);
    f.typeYear(Box::EndYear, QStringLiteral("2017"));
    QTest::mouseClick(f.page->saveButton(), Qt::LeftButton);
    EXPECT_EQ(f.dataset()->state(), data::DatasetState::Browse);
    const auto stored = DatedFixture::reread();
    // The end month keeps the text it had while ongoing, next to the newly given year.
    EXPECT_EQ(stored->dataset(Section::Deneyim)->asString(QStringLiteral("bitis_ay")), QStringLiteral("Devam ediyor"));
    EXPECT_EQ(stored->dataset(Section::Deneyim)->asString(QStringLiteral("bitis_yil")), QStringLiteral("2017"));
}

TEST(DatedPage, HelpButtonShowsItsHintAndStaysDisabled)
{
    for (const Dated& d : kPages) {
        // A new fixture per page, so each help button is checked on its own page.
        DatedFixture f(d);
        QToolButton* help = f.page->helpButton();
        ASSERT_NE(help, nullptr);
        EXPECT_FALSE(help->isEnabled());
        EXPECT_EQ(help->toolTip(), QStringLiteral("Verileri, yeniden eskiye doğru,\nters kronolojik sırayla girin"));
        // a disabled button still shows its hint
        f.show();
        // A tooltip event sent straight to the button at its centre, as hovering would.
        QHelpEvent tip(QEvent::ToolTip, help->rect().center(), help->mapToGlobal(help->rect().center()));
        QApplication::sendEvent(help, &tip);
        EXPECT_EQ(QToolTip::text(), QStringLiteral("Verileri, yeniden eskiye doğru,\nters kronolojik sırayla girin"));
        // Hidden so the next page's check starts without a tooltip showing.
        QToolTip::hideText();
        // the same picture in both states
        EXPECT_EQ(help->icon().pixmap(16, 16, QIcon::Disabled).toImage(),
                  help->icon().pixmap(16, 16, QIcon::Normal).toImage());
    }
}
