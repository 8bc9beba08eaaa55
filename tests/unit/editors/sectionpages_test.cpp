/*
 * Checks the section editor pages built from the table kPages, one row per page kind. Each test
 * loops over that table, builds the page in a PageFixture (seeded by kPerson and twoRows), and
 * drives it through its accessors. Those accessors are the bar's buttons, the "Göster" box, the
 * grid and the text boxes that textBoxes collects. It then checks layout, captions, the prompt
 * before a delete, new-row insertion, list and box sync, capitalisation and the first-change
 * insert on the one-document pages. Messages::setNextAnswer must be called before a click that
 * prompts, since it supplies the answer to the next question.
 */
#include "editors/datedpage.h"
#include "editors/documentpage.h"
#include "editors/listpage.h"
#include "editors/ratedpage.h"
#include "editors/sectiongrid.h"
#include "pagefixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTextEdit>
#include <functional>

using namespace sorelta;
using data::Section;
using editors::Messages;

namespace {

// What each test needs to know about one page: how to build it, which dataset and table back it,
// and which optional controls it has.
struct PageKind {
    const char* title;
    // Builds the page with the given parent widget and data module.
    std::function<editors::SectionPage*(QWidget*, data::DataModule*)> make;
    Section section;
    // Table and text column that twoRows fills to seed two rows for this page.
    const char* table;
    const char* column;  // a text column of the first edit box and the list
    bool withShowBox;    // not on the profile page
    // Whether the page has a "Yeni" button; the new-row test skips pages without one.
    bool withNew;
};

// Wraps the constructor of page type P so that kPages can hold every page kind behind one factory
// type.
template <class P>
std::function<editors::SectionPage*(QWidget*, data::DataModule*)> make()
{
    return [](QWidget* w, data::DataModule* dm) { return new P(w, dm); };
}

// The order matters: TypedTextIsCapitalisedOnlyWhereTheFilterIs pairs its cases with these rows by
// position, and OneDocumentPagesStartTheirRowOnTheFirstChange picks the profile and special pages
// as rows 10 and 11.
const PageKind kPages[] = {
    {"education", make<editors::EducationPage>(), Section::Egitim, "egitim", "egitim", true, true},
    {"experience", make<editors::ExperiencePage>(), Section::Deneyim, "deneyim", "gorev", true, true},
    {"skills", make<editors::SkillsPage>(), Section::Yetenek, "yetenek", "beceri", true, true},
    {"languages", make<editors::LanguagesPage>(), Section::Dil, "dil", "dil", true, true},
    {"courses", make<editors::CoursesPage>(), Section::Kurs, "kurs", "kurs", true, true},
    {"references", make<editors::ReferencesPage>(), Section::Ref, "referans", "sirket", true, true},
    {"publications", make<editors::PublicationsPage>(), Section::Yayin, "t_yayin", "aciklama", true, true},
    {"interests", make<editors::InterestsPage>(), Section::Ilgi, "t_ilgi", "aciklama", true, true},
    {"certificates", make<editors::CertificatesPage>(), Section::Sertifika, "t_sertifika", "aciklama", true, true},
    {"social accounts", make<editors::SocialPage>(), Section::Sosyal, "t_sosyal", "aciklama", true, true},
    {"profile", make<editors::ProfilePage>(), Section::Profil, "profil", "meslek", false, false},
    {"special", make<editors::SpecialPage>(), Section::Ozel, "t_ozel", "aciklama", true, false},
};

// The page's edit boxes (and the level box of the rated pages) in page
// order; empty on the special page.
QList<QWidget*> textBoxes(editors::SectionPage* page)
{
    QList<QWidget*> out;
    // Dated pages: their line edits first, then the start month box, so the combo comes last in
    // the list.
    if (auto* p = qobject_cast<editors::DatedPage*>(page)) {
        for (QLineEdit* e : p->edits())
            out << e;
        out << p->startMonthBox();
    } else if (auto* p = qobject_cast<editors::RatedPage*>(page)) {
        // Rated pages give exactly two boxes: the name edit and then the level box.
        out << p->nameEdit() << p->levelBox();
    } else if (auto* p = qobject_cast<editors::ListPage*>(page)) {
        for (QLineEdit* e : p->edits())
            out << e;
    } else if (auto* p = qobject_cast<editors::ProfilePage*>(page)) {
        // The profile page has one box; a page matching none of these casts, such as the special
        // page, yields an empty list.
        out << p->occupationEdit();
    }
    return out;
}

QLineEdit* firstEdit(editors::SectionPage* page)
{
    // value(0) gives nullptr on an empty list, and the cast gives nullptr if the first box is not
    // a QLineEdit, so callers get null for the special page.
    return qobject_cast<QLineEdit*>(textBoxes(page).value(0));
}

// One person row; twoRows appends the section rows after it, and they use ID 1 as their person
// key.
constexpr const char* kPerson = "INSERT INTO PERSONEL (SIRA, ad) VALUES ('Cv 1', 'ALİ');";

// The person and two rows of the page's section, "Bir" then "İki".
QByteArray twoRows(const PageKind& p)
{
    // For skills this yields the person insert followed by "INSERT INTO yetenek (ID, beceri)
    // VALUES (1, 'Bir'), (1, 'İki');", so row 0 is "Bir" and row 1 is "İki".
    return QStringLiteral("%1 INSERT INTO %2 (ID, %3) VALUES (1, 'Bir'), (1, 'İki');")
        .arg(QLatin1String(kPerson), QLatin1String(p.table), QLatin1String(p.column))
        .toUtf8();
}

} // namespace

// The main window binds its actions and the settings file's options to the
// bar's controls through the page's accessors.
TEST(SectionPages, ButtonBarCaptionsAndOrder)
{
    for (const PageKind& p : kPages) {
        SCOPED_TRACE(p.title);
        PageFixture f;
        // The page is built inside the fixture's tab, and the tab's size sets where the bar lands.
        editors::SectionPage* page = p.make(f.tab, f.dm.get());
        // Fixed tab size before showing, so the 24-pixel edge checks below measure against a known
        // layout.
        f.tab->resize(684, 544);
        f.show();
        QPushButton* yeni = page->newButton();
        QPushButton* sil = page->deleteButton();
        QPushButton* kaydet = page->saveButton();
        EXPECT_EQ(yeni != nullptr, p.withNew);
        ASSERT_TRUE(sil && kaydet);
        EXPECT_EQ(sil->text(), QStringLiteral("Sil"));
        EXPECT_EQ(kaydet->text(), QStringLiteral("Kaydet"));
        // at the bottom right, in the order "Yeni", "Sil", "Kaydet"
        EXPECT_LE(f.tab->width() - kaydet->geometry().right(), 24);
        EXPECT_LE(f.tab->height() - kaydet->geometry().bottom(), 24);
        EXPECT_LT(sil->geometry().right(), kaydet->geometry().left());
        if (yeni) {
            EXPECT_EQ(yeni->text(), QStringLiteral("Yeni"));
            EXPECT_LT(yeni->geometry().right(), sil->geometry().left());
        }
        // the own handlers are marked for the main window's action binding
        EXPECT_TRUE(sil->property("ownClickHandler").toBool());
        // Only the education, experience and courses pages mark "Kaydet" as having their own
        // handler; on every other page the main window's action handles it.
        EXPECT_EQ(kaydet->property("ownClickHandler").toBool(), p.section == Section::Egitim ||
                                                                    p.section == Section::Deneyim ||
                                                                    p.section == Section::Kurs);
        EXPECT_EQ(page->showBox() != nullptr, p.withShowBox);
        if (QCheckBox* show = page->showBox()) {
            EXPECT_EQ(show->text(), QStringLiteral("Göster"));
            EXPECT_TRUE(show->isChecked());
            // "Göster" sits left of "Yeni", or left of "Sil" on a page without "Yeni".
            EXPECT_LT(show->geometry().right(), (yeni ? yeni : sil)->geometry().left());
        }
        if (editors::SectionGrid* grid = page->grid()) {
            // at the bottom left, its one column as wide as the list
            EXPECT_LE(grid->geometry().left(), 24);
            EXPECT_LT(grid->geometry().right(), sil->geometry().left());
            // The single column fills the viewport, allowing one pixel of rounding.
            EXPECT_GE(grid->columnWidth(0), grid->viewport()->width() - 1);
        }
    }
}

TEST(SectionPages, DeleteAsksFirst)
{
    for (const PageKind& p : kPages) {
        SCOPED_TRACE(p.title);
        PageFixture f(twoRows(p).constData());
        QPushButton* sil = p.make(f.tab, f.dm.get())->deleteButton();
        // The first click is declined: exactly one question is logged and both rows stay.
        Messages::setNextAnswer(false);
        QTest::mouseClick(sil, Qt::LeftButton);
        ASSERT_EQ(Messages::log().size(), 1);
        EXPECT_EQ(Messages::log().first().title, QStringLiteral("Dikkat"));
        EXPECT_EQ(Messages::log().first().text, QStringLiteral("Seçili kayıt silinecek. Onaylıyor musun?"));
        EXPECT_EQ(f.ds(p.section)->recordCount(), 2);

        // The second click is accepted, and the log grows by one, so each click asks once.
        Messages::setNextAnswer(true);
        QTest::mouseClick(sil, Qt::LeftButton);
        EXPECT_EQ(Messages::log().size(), 2);
        // A fresh module opened from the stored file proves that the delete was written, not just
        // applied in memory.
        data::DataModule stored;
        stored.open();
        ASSERT_EQ(stored.dataset(p.section)->recordCount(), 1);
        // The remaining row is "İki", so the delete removed the current first row "Bir".
        EXPECT_EQ(stored.dataset(p.section)->asString(QLatin1String(p.column)), QStringLiteral("İki"));
    }
}

TEST(SectionPages, NewStartsARowWithTheFocusInTheFirstBox)
{
    for (const PageKind& p : kPages) {
        // The profile and special pages have no "Yeni" button.
        if (!p.withNew)
            continue;
        SCOPED_TRACE(p.title);
        PageFixture f(twoRows(p).constData());
        editors::SectionPage* page = p.make(f.tab, f.dm.get());
        f.show();
        QTest::mouseClick(page->newButton(), Qt::LeftButton);
        data::Dataset* ds = f.ds(p.section);
        EXPECT_EQ(ds->state(), data::DatasetState::Insert);
        QLineEdit* first = firstEdit(page);
        EXPECT_EQ(QApplication::focusWidget(), first);
        EXPECT_EQ(first->text(), QString());
        // the list shows the new row last, as the current one
        auto* model = page->grid()->columnModel();
        // Two seeded rows plus the unposted new one, which is row 2 and marked current.
        ASSERT_EQ(model->rowCount(), 3);
        EXPECT_TRUE(model->index(2, 0).data(editors::DatasetColumnModel::IsCurrentRole).toBool());
        // Typing updates the list before any post, so the grid reads the edit buffer live.
        QTest::keyClicks(first, QStringLiteral("Uc"));
        EXPECT_EQ(model->index(2, 0).data().toString(), QStringLiteral("Uc"));
        // After posting, the new row keeps its place after the seeded rows.
        ds->post();
        // listed in the order added
        EXPECT_EQ(model->index(0, 0).data().toString(), QStringLiteral("Bir"));
        EXPECT_EQ(model->index(2, 0).data().toString(), QStringLiteral("Uc"));
    }
}

TEST(SectionPages, ClickInTheListMovesTheSilverRowAndTheBoxesTogether)
{
    for (const PageKind& p : kPages) {
        SCOPED_TRACE(p.title);
        PageFixture f(twoRows(p).constData());
        editors::SectionPage* page = p.make(f.tab, f.dm.get());
        // Pages without a list are skipped here.
        if (!page->grid())
            continue;
        f.show();
        editors::SectionGrid* grid = page->grid();
        QLineEdit* first = firstEdit(page);
        // Before any click the boxes show row 0, "Bir".
        EXPECT_EQ(first->text(), QStringLiteral("Bir"));

        // Clicking row 1 moves both the dataset cursor and the boxes to "İki".
        clickRow(grid, 1);
        EXPECT_EQ(f.ds(p.section)->currentIndex(), 1);
        EXPECT_EQ(first->text(), QStringLiteral("İki"));
        // what is drawn: white on silver on the current row only
        const QImage shot = grid->viewport()->grab().toImage();
        const QRect r0 = grid->visualRect(grid->model()->index(0, 0));
        const QRect r1 = grid->visualRect(grid->model()->index(1, 0));
        // Sampled 3 pixels in from the row's right edge, away from the text, so only the
        // background colour is read.
        EXPECT_EQ(QColor(shot.pixel(r1.right() - 3, r1.center().y())), QColor(0xC0, 0xC0, 0xC0));
        EXPECT_NE(QColor(shot.pixel(r0.right() - 3, r0.center().y())), QColor(0xC0, 0xC0, 0xC0));
        // the text strokes are far lighter than silver (smoothed at their edges)
        int lightest = 0;
        // Scans the first 40 pixel columns of row 1 for its lightest pixel; smoothing means pure
        // white may not be drawn, hence the 0xF0 lightness floor.
        for (int x = r1.left(); x < r1.left() + 40; ++x) {
            for (int y = r1.top(); y <= r1.bottom(); ++y)
                lightest = std::max(lightest, QColor(shot.pixel(x, y)).lightness());
        }
        EXPECT_GE(lightest, 0xF0);

        clickRow(grid, 0);
        EXPECT_EQ(f.ds(p.section)->currentIndex(), 0);
        EXPECT_EQ(first->text(), QStringLiteral("Bir"));
        // the view follows moves made elsewhere
        f.ds(p.section)->moveTo(1);
        EXPECT_EQ(grid->currentIndex().row(), 1);
    }
}

TEST(SectionPages, TypedTextIsCapitalisedOnlyWhereTheFilterIs)
{
    // by page, the text boxes in page order: capitalised or not
    const std::vector<bool> cases[] = {
        {true, true, true, false}, // education, then its start month
        {true, true, true, false}, // experience
        {true, true},              // skills: name, level
        {true, true},              // languages
        {true, true, false},       // courses
        {true, true, true, true, false}, // references: the e-mail box keeps its keys
        {true},
        {true},
        {true},
        {false}, // social accounts
        {true},  // profile: occupation
    };
    // Only as many pages as there are cases, 11, are checked, so the last row of kPages, the
    // special page, is left out.
    for (size_t i = 0; i < std::size(cases); ++i) {
        const PageKind& p = kPages[i];
        SCOPED_TRACE(p.title);
        PageFixture f(kPerson);
        const QList<QWidget*> boxes = textBoxes(p.make(f.tab, f.dm.get()));
        ASSERT_EQ(size_t(boxes.size()), cases[i].size());
        for (qsizetype b = 0; b < boxes.size(); ++b) {
            SCOPED_TRACE(b);
            QLineEdit* edit = qobject_cast<QLineEdit*>(boxes[b]);
            // Editable combo boxes are typed into through their line edit.
            if (auto* combo = qobject_cast<QComboBox*>(boxes[b]))
                edit = combo->lineEdit();
            ASSERT_NE(edit, nullptr);
            // For example, "şu.iş" becomes "Şu.İş" where the filter applies: each word after the
            // start or a dot gets a Turkish capital, with the dotted İ for i.
            typeInto(edit, QStringLiteral("şu.iş"));
            EXPECT_EQ(edit->text(), cases[i][size_t(b)] ? QStringLiteral("Şu.İş") : QStringLiteral("şu.iş"));
        }
    }
}

TEST(SectionPages, OneDocumentPagesStartTheirRowOnTheFirstChange)
{
    // page is an index into kPages; richText selects the page's rich text editor instead of its
    // first edit box.
    struct Case {
        int page;
        bool richText; // else the first edit box
    };
    // The profile page is tried through both of its controls; the special page only has the rich
    // text editor, since firstEdit is null there.
    const Case cases[] = {{10, false}, {10, true}, {11, true}};
    for (const Case& c : cases) {
        const PageKind& p = kPages[c.page];
        SCOPED_TRACE(p.title);
        SCOPED_TRACE(c.richText);
        PageFixture f("INSERT INTO PERSONEL (SIRA, ad) VALUES ('Cv 1', 'A'), ('Cv 2', 'B');");
        // Makes the second person, key 2, current, so the saved row must carry ID 2 rather than 1.
        f.dm->xPersonel()->last(); // the second person, key 2
        editors::SectionPage* page = p.make(f.tab, f.dm.get());
        data::Dataset* ds = f.ds(p.section);
        // The static_cast gives both branches of the conditional one type.
        QWidget* control = c.richText ? static_cast<QWidget*>(page->richText()->edit()) : firstEdit(page);
        ASSERT_NE(control, nullptr);
        // Rich text gets raw key clicks; line edits go through the fixture's typeInto.
        auto type = [&](const QString& text) {
            if (auto* edit = qobject_cast<QTextEdit*>(control))
                QTest::keyClicks(edit, text);
            else
                typeInto(control, text);
        };
        ASSERT_TRUE(ds->isEmpty());
        // The first keystroke alone puts the empty dataset into insert state.
        type(QStringLiteral("a"));
        EXPECT_EQ(ds->state(), data::DatasetState::Insert);
        type(QStringLiteral("bc"));
        ds->post(); // "Kaydet": the post action
        {
            // Reads the database file directly, so the check does not depend on the dataset's own
            // view of the data.
            data::Database db(QStringLiteral("datacv.db"));
            auto st = db.prepare(QStringLiteral("SELECT ID, %1 FROM %2").arg(QLatin1String(p.column), QLatin1String(p.table)));
            ASSERT_TRUE(st.step());
            EXPECT_EQ(st.column(0).toInt(), 2);
            // Exactly one row exists, and its ID is that of the current person.
            EXPECT_FALSE(st.step()); // one row
        }

        // Deletes with the prompt accepted; the control is then cleared.
        Messages::setNextAnswer(true);
        QTest::mouseClick(page->deleteButton(), Qt::LeftButton);
        EXPECT_EQ(ds->recordCount(), 0);
        const auto* rich = qobject_cast<QTextEdit*>(control);
        EXPECT_EQ(rich ? rich->toPlainText() : qobject_cast<QLineEdit*>(control)->text(), QString());
        // Typing after the delete starts a fresh insert, just as the first change did.
        type(QStringLiteral("d"));
        EXPECT_EQ(ds->state(), data::DatasetState::Insert);
    }
}

TEST(SectionPages, ReferencesRequestOption)
{
    PageFixture f;
    auto* page = new editors::ReferencesPage(f.tab, f.dm.get());
    f.tab->resize(684, 544);
    f.show();
    QCheckBox* request = page->requestBox();
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->text(), QStringLiteral("\"Talep edildiğinde verilecektir.\" ifadesini göster"));
    // The request box starts unchecked.
    EXPECT_FALSE(request->isChecked());
    // under the edit boxes, never cut
    EXPECT_GT(request->geometry().top(), page->lastEdit()->geometry().bottom());
    // At least as wide as its size hint, so the caption is not cut.
    EXPECT_GE(request->width(), request->sizeHint().width());
}
