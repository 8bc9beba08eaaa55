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

struct PageKind {
    const char* title;
    std::function<editors::SectionPage*(QWidget*, data::DataModule*)> make;
    Section section;
    const char* table;
    const char* column;    // a text column of the first edit box and the list
    const char* firstEdit; // null on the special page
    const char* grid;      // null on the one-document pages
    const char* prefix;    // of the button names
    const char* showBox;   // null on the profile page
    bool withNew;
};

template <class P>
std::function<editors::SectionPage*(QWidget*, data::DataModule*)> make()
{
    return [](QWidget* w, data::DataModule* dm) { return new P(w, dm); };
}

const PageKind kPages[] = {
    {"education", make<editors::EducationPage>(), Section::Egitim, "egitim", "egitim", "DBLabeledEdit3", "DBGrid3",
     "BtnEgitim", "Chk_Egitim", true},
    {"experience", make<editors::ExperiencePage>(), Section::Deneyim, "deneyim", "gorev", "DBLabeledEdit1",
     "DBGrid2", "BtnDeneyim", "Chk_Is", true},
    {"skills", make<editors::SkillsPage>(), Section::Yetenek, "yetenek", "beceri", "E_Yetenek", "DBGrid4",
     "BtnBeceri", "Chk_Beceri", true},
    {"languages", make<editors::LanguagesPage>(), Section::Dil, "dil", "dil", "DBLabeledEdit11", "DBGrid5", "BtnDil",
     "Chk_Dil", true},
    {"courses", make<editors::CoursesPage>(), Section::Kurs, "kurs", "kurs", "DBLabeledEdit14", "DBGrid6", "BtnKurs",
     "Chk_Kurs", true},
    {"references", make<editors::ReferencesPage>(), Section::Ref, "referans", "sirket", "DBLabeledEdit10", "DBGrid9",
     "BtnRef", "Chk_Ref", true},
    {"publications", make<editors::PublicationsPage>(), Section::Yayin, "t_yayin", "aciklama", "DBLabeledEdit23",
     "DBGrid12", "BtnYayin", "Chk_Yayin", true},
    {"interests", make<editors::InterestsPage>(), Section::Ilgi, "t_ilgi", "aciklama", "DBLabeledEdit22",
     "DBGrid11", "BtnIlgi", "Chk_Ilgi", true},
    {"certificates", make<editors::CertificatesPage>(), Section::Sertifika, "t_sertifika", "aciklama",
     "DBLabeledEdit21", "DBGrid10", "BtnSertifika", "Chk_Sertifika", true},
    {"social accounts", make<editors::SocialPage>(), Section::Sosyal, "t_sosyal", "aciklama", "DBLabeledEdit24",
     "DBGrid13", "BtnSosyal", "Chk_Sosyal", true},
    {"profile", make<editors::ProfilePage>(), Section::Profil, "profil", "meslek", "E_Meslek", nullptr, "BtnProfil",
     nullptr, false},
    {"special", make<editors::SpecialPage>(), Section::Ozel, "t_ozel", "aciklama", nullptr, nullptr, "BtnOzel",
     "Chk_Ozel", false},
};

constexpr const char* kPerson = "INSERT INTO PERSONEL (SIRA, ad) VALUES ('Cv 1', 'ALİ');";

// The person and two rows of the page's section, "Bir" then "İki".
QByteArray twoRows(const PageKind& p)
{
    return QStringLiteral("%1 INSERT INTO %2 (ID, %3) VALUES (1, 'Bir'), (1, 'İki');")
        .arg(QLatin1String(kPerson), QLatin1String(p.table), QLatin1String(p.column))
        .toUtf8();
}

QPushButton* button(const PageFixture& f, const PageKind& p, const char* suffix)
{
    return f.tab->findChild<QPushButton*>(QLatin1String(p.prefix) + QLatin1String(suffix));
}

} // namespace

TEST(SectionPages, ButtonBarNamesAndPlaces)
{
    for (const PageKind& p : kPages) {
        SCOPED_TRACE(p.title);
        PageFixture f;
        p.make(f.tab, f.dm.get());
        QPushButton* yeni = button(f, p, "_Yeni");
        QPushButton* sil = button(f, p, "_Sil");
        QPushButton* kaydet = button(f, p, "_Kaydet");
        EXPECT_EQ(yeni != nullptr, p.withNew);
        ASSERT_TRUE(sil && kaydet);
        // columns 2 : 1 : 2 : 2 : 2 of the bar at 310, 440, 326 x 29
        EXPECT_EQ(kaydet->geometry(), QRect(563, 440, 73, 29));
        EXPECT_EQ(sil->geometry(), QRect(491, 440, 72, 29));
        if (yeni) {
            EXPECT_EQ(yeni->geometry(), QRect(418, 440, 73, 29));
        }
        // the own handlers are marked for the main window's action binding
        EXPECT_TRUE(sil->property("ownClickHandler").toBool());
        EXPECT_EQ(kaydet->property("ownClickHandler").toBool(), p.section == Section::Egitim ||
                                                                    p.section == Section::Deneyim ||
                                                                    p.section == Section::Kurs);
        if (p.showBox) {
            auto* show = f.get<QCheckBox>(p.showBox);
            ASSERT_NE(show, nullptr);
            EXPECT_EQ(show->text(), QStringLiteral("Göster"));
            EXPECT_TRUE(show->isChecked());
            EXPECT_EQ(show->geometry().x(), 310);
        }
        if (p.grid) {
            auto* grid = f.get<editors::SectionGrid>(p.grid);
            ASSERT_NE(grid, nullptr);
            EXPECT_EQ(grid->geometry(), QRect(24, 373, 277, 100));
            EXPECT_EQ(grid->columnWidth(0), 250);
        }
    }
}

TEST(SectionPages, DeleteAsksFirst)
{
    for (const PageKind& p : kPages) {
        SCOPED_TRACE(p.title);
        PageFixture f(twoRows(p).constData());
        p.make(f.tab, f.dm.get());
        QPushButton* sil = button(f, p, "_Sil");
        Messages::setNextAnswer(false);
        QTest::mouseClick(sil, Qt::LeftButton);
        ASSERT_EQ(Messages::log().size(), 1);
        EXPECT_EQ(Messages::log().first().title, QStringLiteral("Dikkat"));
        EXPECT_EQ(Messages::log().first().text, QStringLiteral("Seçili kayıt silinecek. Onaylıyor musun?"));
        EXPECT_EQ(f.ds(p.section)->recordCount(), 2);

        Messages::setNextAnswer(true);
        QTest::mouseClick(sil, Qt::LeftButton);
        EXPECT_EQ(Messages::log().size(), 2);
        data::DataModule stored;
        stored.open();
        ASSERT_EQ(stored.dataset(p.section)->recordCount(), 1);
        EXPECT_EQ(stored.dataset(p.section)->asString(QLatin1String(p.column)), QStringLiteral("İki"));
    }
}

TEST(SectionPages, NewStartsARowWithTheFocusInTheFirstBox)
{
    for (const PageKind& p : kPages) {
        if (!p.withNew)
            continue;
        SCOPED_TRACE(p.title);
        PageFixture f(twoRows(p).constData());
        p.make(f.tab, f.dm.get());
        f.show();
        QTest::mouseClick(button(f, p, "_Yeni"), Qt::LeftButton);
        data::Dataset* ds = f.ds(p.section);
        EXPECT_EQ(ds->state(), data::DatasetState::Insert);
        auto* first = f.get<QLineEdit>(p.firstEdit);
        EXPECT_EQ(QApplication::focusWidget(), first);
        EXPECT_EQ(first->text(), QString());
        // the list shows the new row last, as the current one
        auto* model = f.get<editors::SectionGrid>(p.grid)->columnModel();
        ASSERT_EQ(model->rowCount(), 3);
        EXPECT_TRUE(model->index(2, 0).data(editors::DatasetColumnModel::IsCurrentRole).toBool());
        QTest::keyClicks(first, QStringLiteral("Uc"));
        EXPECT_EQ(model->index(2, 0).data().toString(), QStringLiteral("Uc"));
        ds->post();
        // listed in the order added
        EXPECT_EQ(model->index(0, 0).data().toString(), QStringLiteral("Bir"));
        EXPECT_EQ(model->index(2, 0).data().toString(), QStringLiteral("Uc"));
    }
}

TEST(SectionPages, ClickInTheListMovesTheSilverRowAndTheBoxesTogether)
{
    for (const PageKind& p : kPages) {
        if (!p.grid)
            continue;
        SCOPED_TRACE(p.title);
        PageFixture f(twoRows(p).constData());
        p.make(f.tab, f.dm.get());
        f.show();
        auto* grid = f.get<editors::SectionGrid>(p.grid);
        auto* first = f.get<QLineEdit>(p.firstEdit);
        EXPECT_EQ(first->text(), QStringLiteral("Bir"));

        clickRow(grid, 1);
        EXPECT_EQ(f.ds(p.section)->currentIndex(), 1);
        EXPECT_EQ(first->text(), QStringLiteral("İki"));
        // what is drawn: white on silver on the current row only
        const QImage shot = grid->viewport()->grab().toImage();
        const QRect r0 = grid->visualRect(grid->model()->index(0, 0));
        const QRect r1 = grid->visualRect(grid->model()->index(1, 0));
        EXPECT_EQ(QColor(shot.pixel(r1.right() - 3, r1.center().y())), QColor(0xC0, 0xC0, 0xC0));
        EXPECT_NE(QColor(shot.pixel(r0.right() - 3, r0.center().y())), QColor(0xC0, 0xC0, 0xC0));
        // the text strokes are far lighter than silver (smoothed at their edges)
        int lightest = 0;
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
    struct Control {
        const char* name;
        bool capitalised;
    };
    struct Case {
        int page; // index into kPages
        std::vector<Control> controls;
    };
    const Case cases[] = {
        {0, {{"DBLabeledEdit3", true}, {"DBLabeledEdit4", true}, {"DBLabeledEdit5", true}, {"DBComboBox3", false}}},
        {1, {{"DBLabeledEdit1", true}, {"DBLabeledEdit2", true}, {"DBLabeledEdit15", true}}},
        {2, {{"E_Yetenek", true}, {"Cb_Beceri", true}}},
        {3, {{"DBLabeledEdit11", true}, {"Cb_Dil", true}}},
        {4, {{"DBLabeledEdit14", true}, {"DBLabeledEdit16", true}}},
        {5,
         {{"DBLabeledEdit10", true},
          {"DBLabeledEdit17", true},
          {"DBLabeledEdit18", true},
          {"DBLabeledEdit20", true},
          {"DBLabeledEdit19", false}}},
        {6, {{"DBLabeledEdit23", true}}},
        {7, {{"DBLabeledEdit22", true}}},
        {8, {{"DBLabeledEdit21", true}}},
        {9, {{"DBLabeledEdit24", false}}},
        {10, {{"E_Meslek", true}}},
    };
    for (const Case& c : cases) {
        const PageKind& p = kPages[c.page];
        SCOPED_TRACE(p.title);
        PageFixture f(kPerson);
        p.make(f.tab, f.dm.get());
        for (const Control& control : c.controls) {
            SCOPED_TRACE(control.name);
            QWidget* w = f.tab->findChild<QWidget*>(QLatin1String(control.name));
            ASSERT_NE(w, nullptr);
            QLineEdit* edit = qobject_cast<QLineEdit*>(w);
            if (auto* combo = qobject_cast<QComboBox*>(w))
                edit = combo->lineEdit();
            ASSERT_NE(edit, nullptr);
            typeInto(edit, QStringLiteral("şu.iş"));
            EXPECT_EQ(edit->text(), control.capitalised ? QStringLiteral("Şu.İş") : QStringLiteral("şu.iş"));
        }
    }
}

TEST(SectionPages, OneDocumentPagesStartTheirRowOnTheFirstChange)
{
    struct Case {
        int page;
        const char* control;
    };
    const Case cases[] = {{10, "E_Meslek"}, {10, "RichProfil"}, {11, "RichOzel"}};
    for (const Case& c : cases) {
        const PageKind& p = kPages[c.page];
        SCOPED_TRACE(c.control);
        PageFixture f("INSERT INTO PERSONEL (SIRA, ad) VALUES ('Cv 1', 'A'), ('Cv 2', 'B');");
        f.dm->xPersonel()->last(); // the second person, key 2
        p.make(f.tab, f.dm.get());
        data::Dataset* ds = f.ds(p.section);
        QWidget* control = f.tab->findChild<QWidget*>(QLatin1String(c.control));
        ASSERT_NE(control, nullptr);
        auto type = [&](const QString& text) {
            if (auto* edit = qobject_cast<QTextEdit*>(control))
                QTest::keyClicks(edit, text);
            else
                typeInto(control, text);
        };
        ASSERT_TRUE(ds->isEmpty());
        type(QStringLiteral("a"));
        EXPECT_EQ(ds->state(), data::DatasetState::Insert);
        type(QStringLiteral("bc"));
        ds->post(); // "Kaydet": the post action
        {
            data::Database db(QStringLiteral("datacv.db"));
            auto st = db.prepare(QStringLiteral("SELECT ID, %1 FROM %2").arg(QLatin1String(p.column), QLatin1String(p.table)));
            ASSERT_TRUE(st.step());
            EXPECT_EQ(st.column(0).toInt(), 2);
            EXPECT_FALSE(st.step()); // one row
        }

        Messages::setNextAnswer(true);
        QTest::mouseClick(button(f, p, "_Sil"), Qt::LeftButton);
        EXPECT_EQ(ds->recordCount(), 0);
        const auto* rich = qobject_cast<QTextEdit*>(control);
        EXPECT_EQ(rich ? rich->toPlainText() : qobject_cast<QLineEdit*>(control)->text(), QString());
        type(QStringLiteral("d"));
        EXPECT_EQ(ds->state(), data::DatasetState::Insert);
    }
}

TEST(SectionPages, ReferencesRequestOption)
{
    PageFixture f;
    new editors::ReferencesPage(f.tab, f.dm.get());
    auto* request = f.get<QCheckBox>("Chk_RefTalep");
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->text(), QStringLiteral("\"Talep edildiğinde verilecektir.\" ifadesini göster"));
    EXPECT_FALSE(request->isChecked());
    EXPECT_EQ(request->pos(), QPoint(30, 220));
    EXPECT_GE(request->width(), 361);
    EXPECT_GE(request->width(), request->sizeHint().width()); // never cut
}
