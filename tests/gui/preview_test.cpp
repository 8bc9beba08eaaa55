// The live preview: the design page's picture is the real CV drawn by the
// same painter as the PNG output, renders are coalesced, and the
// "Önizleme" window follows the program.
#include "shellfixture.h"

#include "app/cvoutput.h"
#include "app/previewcontroller.h"
#include "app/previewwindow.h"
#include "data/database.h"
#include "data/designchoices.h"
#include "editors/designpage.h"
#include "editors/messages.h"
#include "render/layout.h"
#include "render/loader.h"
#include "render/preparation.h"
#include "render/sampleperson.h"
#include "render/templatecatalog.h"
#include "render/writers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QToolButton>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

using namespace sorelta;
using editors::Messages;
using data::Statement;

namespace {

bool waitFor(const std::function<bool()>& condition)
{
    return QTest::qWaitFor(condition, 20000);
}

// The share of pixels whose colours differ by more than a little.
double differingShare(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return 1.0;
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    qint64 differ = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col) {
            const int d = qMax(qAbs(qRed(p[col]) - qRed(q[col])),
                               qMax(qAbs(qGreen(p[col]) - qGreen(q[col])), qAbs(qBlue(p[col]) - qBlue(q[col]))));
            differ += d > 16;
        }
    }
    return double(differ) / double(x.width() * x.height());
}

// Sets XDG_DATA_HOME (the user's data folder) while it lives.
class UserDataFolder {
public:
    explicit UserDataFolder(const QString& path)
        : m_old(qgetenv("XDG_DATA_HOME"))
    {
        qputenv("XDG_DATA_HOME", path.toLocal8Bit());
    }
    ~UserDataFolder() { qputenv("XDG_DATA_HOME", m_old); }

private:
    QByteArray m_old;
};

void writeFile(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << qPrintable(path);
    f.write(text);
}

struct PreviewFixture : ShellFixture {
    // `beforeStart` runs with the program's folder before the window is made.
    explicit PreviewFixture(bool withPerson = true,
                            const std::function<void(const QString& programDir)>& beforeStart = {})
    {
        if (beforeStart)
            beforeStart(options.programDir);
        show();
        if (withPerson) {
            person = addPerson(QStringLiteral("AYŞE KAYA"));
            addSectionRow(data::Section::Egitim, QStringLiteral("egitim"), QStringLiteral("Bilgisayar Mühendisliği"));
            addSectionRow(data::Section::Deneyim, QStringLiteral("gorev"), QStringLiteral("Yazılım Geliştirici"));
        }
        window()->showDesignPage();
        settle();
        Messages::clearLog();
    }

    qint64 person = 0;
    app::PreviewController* controller() const { return window()->previewController(); }
    app::PreviewRenderer* renderer() const { return controller()->designRenderer(); }
    editors::DesignPage* design() const { return window()->designPage(); }
    QTabWidget* tabs() const { return design()->templateTabs(); }
    QImage shownPicture(int tab = 0) const { return design()->picture(tab)->picture(); }
    QString caption(int tab = 0) const { return design()->pictureCaption(tab); }
    QString notes() const { return design()->notesLabel()->text(); }
    // The resolution the design page's previews are drawn at: as large as
    // the page gives them room.
    double dpi() const { return design()->previewDpi(); }

    // Runs events until no render runs or waits.
    void settle(app::PreviewRenderer* r = nullptr)
    {
        r = r ? r : renderer();
        runIdle();
        EXPECT_TRUE(waitFor([r] { return r->isIdle(); }));
        runIdle();
    }

    // The display list HAZIRLA would lay out now for template `number`
    // (or the template file `path`), for the current person or `data`.
    render::DisplayList expectedList(int number, const data::ReportData* data = nullptr, const QString& path = {}) const
    {
        const data::ReportData& d = data ? *data : *dataM();
        auto t = path.isEmpty() ? render::loadBuiltinTemplate(number) : render::loadCheckedTemplate(path);
        render::prepareTemplate(*t, window()->cvOptions(design()->options()), d);
        return render::layoutTemplate(*t, d);
    }
    QImage expectedPicture(int number, const data::ReportData* data = nullptr, const QString& path = {}) const
    {
        return render::renderSheetImage(expectedList(number, data, path), 0, dpi());
    }

    void pickSideColour(const QColor& c)
    {
        Messages::setNextColor(c);
        QTest::mousePress(design()->swatch(0), Qt::LeftButton);
    }
};

} // namespace

TEST(Preview, WithoutAPersonEachTemplateIsDrawnWithTheSamplePerson)
{
    PreviewFixture f(false);
    const data::ReportData& sample = render::samplePerson();
    EXPECT_EQ(f.renderer()->renderCount(), 1);
    EXPECT_LT(differingShare(f.shownPicture(), f.expectedPicture(1, &sample)), 0.002);
    EXPECT_EQ(f.caption(), QStringLiteral("Örnek kişi ile"));
    EXPECT_TRUE(f.notes().isEmpty());
    // a template written only as data gets its preview the same way
    f.tabs()->setCurrentIndex(4);
    f.settle();
    EXPECT_LT(differingShare(f.shownPicture(4), f.expectedPicture(5, &sample)), 0.002);
    EXPECT_GT(differingShare(f.shownPicture(4), f.expectedPicture(1, &sample)), 0.01);
    f.tabs()->setCurrentIndex(0);
    f.settle();
    // a renamed title that does not fit is worth a word with the sample too
    const QString longTitle = QStringLiteral("EĞİTİM HAYATIM, ALDIĞIM BÜTÜN DİPLOMALAR VE KATILDIĞIM BÜTÜN YAZ OKULLARI İLE SEMİNERLER");
    f.window()->setButtonCaption(2, longTitle);
    f.settle();
    EXPECT_TRUE(f.notes().contains(longTitle)) << f.notes().toStdString();
    f.window()->setButtonCaption(2, QStringLiteral("EĞİTİMLER"));
    f.settle();
    EXPECT_TRUE(f.notes().isEmpty()) << f.notes().toStdString();

    // a person comes and goes: the real CV, then the sample again
    f.addPerson(QStringLiteral("ALİ VELİ"));
    f.settle();
    EXPECT_LT(differingShare(f.shownPicture(), f.expectedPicture(1)), 0.002);
    EXPECT_GT(differingShare(f.shownPicture(), f.expectedPicture(1, &sample)), 0.01);
    EXPECT_EQ(f.caption(), QStringLiteral("Sayfa 1 / 1"));
    Messages::setNextAnswer(true);
    f.window()->deletePerson();
    f.settle();
    EXPECT_LT(differingShare(f.shownPicture(), f.expectedPicture(1, &sample)), 0.002);
    EXPECT_EQ(f.caption(), QStringLiteral("Örnek kişi ile"));
}

// Template files beside the program and in the user's folder get tabs of
// their own after the built-in ones, previews drawn by the renderer, the
// colour swatches their preparation asks for and a working "HAZIRLA"; a
// broken one is named when it is chosen (only names are read at start).
TEST(Preview, TemplateFilesGetTabsPreviewsAndButtonsOfTheirOwn)
{
    QTemporaryDir userData;
    const UserDataFolder env(userData.path());
    const QString userFolder = userData.filePath(QStringLiteral("sorelta/templates"));
    // template 3 (column on the right, a top area) with a larger title
    writeFile(userFolder + QStringLiteral("/a.json"), R"({"format":"sorelta-template 1","extends":"template3",
        "name":"Benim","changes":{"M_Egitim":{"font":{"size":"16pt","bold":true}}}})");
    writeFile(userFolder + QStringLiteral("/broken.json"), R"({"format":"sorelta-template 1","extends":"template1",
        "name":"x","changes":{"M_Egitim":{"text":"[Egitim.\"okul\"]"}}})");
    PreviewFixture f(true, [](const QString& programDir) {
        writeFile(programDir + QStringLiteral("/templates/b.json"),
                  R"({"format":"sorelta-template 1","extends":"template1","name":"Bir"})");
    });

    ASSERT_EQ(f.tabs()->count(), 8);
    EXPECT_EQ(f.tabs()->tabText(4), QStringLiteral("5"));
    EXPECT_EQ(f.tabs()->tabText(5), QStringLiteral("Benim"));
    EXPECT_EQ(f.tabs()->tabText(6), QStringLiteral("Bir"));
    EXPECT_EQ(f.tabs()->tabText(7), QStringLiteral("x"));
    EXPECT_FALSE(f.design()->problemsLabel()->isVisible());

    f.tabs()->setCurrentIndex(5);
    f.settle();
    const QString mine = userFolder + QStringLiteral("/a.json");
    EXPECT_LT(differingShare(f.shownPicture(5), f.expectedPicture(6, nullptr, mine)), 0.002);
    EXPECT_GT(differingShare(f.shownPicture(5), f.expectedPicture(3)), 0.0005); // the larger title shows
    EXPECT_TRUE(f.design()->prepareButton(5)->isVisible());
    EXPECT_FALSE(f.design()->prepareButton(0)->isVisible());
    EXPECT_TRUE(f.design()->swatch(2)->isVisible());
    EXPECT_EQ(f.design()->swatchLabel(0)->text(), QStringLiteral("Sağ sütun rengi"));

    const QString written = f.dir.filePath(QStringLiteral("benim.pdf"));
    Messages::setNextFileName(written);
    QTest::mouseClick(f.design()->prepareButton(5), Qt::LeftButton);
    QFile pdf(written);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(8).startsWith("%PDF-1.7"));
    EXPECT_EQ(Messages::openedDocuments(), QStringList{written});

    f.tabs()->setCurrentIndex(6);
    f.settle();
    EXPECT_LT(differingShare(f.shownPicture(6), f.expectedPicture(7, nullptr, f.dir.filePath(QStringLiteral("templates/b.json")))),
              0.002);
    EXPECT_FALSE(f.design()->swatch(2)->isVisible());

    f.tabs()->setCurrentIndex(7);
    f.settle();
    EXPECT_TRUE(f.design()->notesLabel()->text().contains(
        QStringLiteral("broken.json: page Page4 > H_Egitim > M_Egitim.text: no field \"okul\" in \"Egitim\"")))
        << qPrintable(f.design()->notesLabel()->text());
}

TEST(Preview, PictureIsTheFirstSheetOfTheRealCvInEveryTemplate)
{
    PreviewFixture f;
    ASSERT_EQ(f.tabs()->count(), 5);
    for (int tab = 0; tab < f.tabs()->count(); ++tab) {
        SCOPED_TRACE(tab);
        f.tabs()->setCurrentIndex(tab);
        f.settle();
        const render::DisplayList list = f.expectedList(tab + 1);
        const QImage expected = render::renderSheetImage(list, 0, f.dpi());
        const QImage shown = f.shownPicture(tab);
        ASSERT_EQ(shown.size(), expected.size());
        EXPECT_GT(shown.height(), 297); // larger than the old fixed 210 x 297
        EXPECT_LT(differingShare(shown, expected), 0.002);
        // not merely some CV: another template's picture differs
        const QImage other = render::renderSheetImage(f.expectedList(tab == 0 ? 2 : 1), 0, f.dpi());
        EXPECT_GT(differingShare(shown, other), 0.01);
        EXPECT_EQ(f.caption(tab), QStringLiteral("Sayfa 1 / %1").arg(list.sheets.size()));
    }
}

TEST(Preview, ColourChangeRendersOnceAndShowsTheColour)
{
    PreviewFixture f;
    const int before = f.renderer()->renderCount();
    const QColor red(200, 20, 30);
    f.pickSideColour(red);
    f.settle();
    EXPECT_EQ(f.renderer()->renderCount(), before + 1);
    // the side column of template 1 runs down the left of the sheet
    const double k = f.dpi() / 25.4;
    EXPECT_EQ(f.shownPicture().pixelColor(qRound(8 * k), qRound(280 * k)), red);
    EXPECT_LT(differingShare(f.shownPicture(), render::renderSheetImage(f.expectedList(1), 0, f.dpi())), 0.002);

    // cancelling the picker changes nothing and draws nothing
    Messages::setNextColor(std::nullopt);
    QTest::mousePress(f.design()->swatch(0), Qt::LeftButton);
    f.settle();
    EXPECT_EQ(f.renderer()->renderCount(), before + 1);
}

TEST(Preview, BurstOfChangesRendersAtMostTwice)
{
    PreviewFixture f;
    auto* show = f.showBox(data::Section::Egitim);
    ASSERT_TRUE(show);
    struct Case {
        const char* name;
        bool eventsBetween; // the changes come one event round at a time
        int most;
    };
    for (const Case& c : {Case{"one round", false, 1}, Case{"spread", true, 2}}) {
        SCOPED_TRACE(c.name);
        const int before = f.renderer()->renderCount();
        for (int i = 0; i < 20; ++i) {
            show->toggle();
            if (c.eventsBetween)
                QCoreApplication::processEvents();
        }
        f.settle();
        const int renders = f.renderer()->renderCount() - before;
        EXPECT_GE(renders, 1);
        EXPECT_LE(renders, c.most);
    }
    // twenty toggles leave the box as it was, and the picture shows that
    EXPECT_LT(differingShare(f.shownPicture(), render::renderSheetImage(f.expectedList(1), 0, f.dpi())), 0.002);
}

TEST(Preview, FollowsStoredEditsTitlesAndSwitches)
{
    PreviewFixture f;
    const QImage before = f.shownPicture();

    // a renamed title
    f.window()->setButtonCaption(2, QStringLiteral("OKULLAR"));
    f.settle();
    const QImage renamed = f.shownPicture();
    EXPECT_GT(differingShare(renamed, before), 0.0);
    EXPECT_LT(differingShare(renamed, render::renderSheetImage(f.expectedList(1), 0, f.dpi())), 0.002);

    // a stored edit in a section
    f.addSectionRow(data::Section::Kurs, QStringLiteral("kurs"), QStringLiteral("Proje Yönetimi"));
    f.settle();
    EXPECT_GT(differingShare(f.shownPicture(), renamed), 0.0);
    EXPECT_LT(differingShare(f.shownPicture(), render::renderSheetImage(f.expectedList(1), 0, f.dpi())), 0.002);

    // typing that is not stored yet draws nothing
    const int renders = f.renderer()->renderCount();
    data::Dataset* courses = f.dataM()->dataset(data::Section::Kurs);
    courses->edit();
    courses->setValue(QStringLiteral("kurum"), QStringLiteral("Eğitim Merkezi"));
    f.settle();
    EXPECT_EQ(f.renderer()->renderCount(), renders);
    courses->post();
    f.settle();
    EXPECT_EQ(f.renderer()->renderCount(), renders + 1);
}

TEST(Preview, SaysWhenTheCvGrowsOrATitleDoesNotFit)
{
    PreviewFixture f;
    EXPECT_TRUE(f.notes().isEmpty()) << f.notes().toStdString();

    const QString longTitle = QStringLiteral("EĞİTİM HAYATIM, ALDIĞIM BÜTÜN DİPLOMALAR VE KATILDIĞIM BÜTÜN YAZ OKULLARI İLE SEMİNERLER");
    f.window()->setButtonCaption(2, longTitle);
    f.settle();
    EXPECT_TRUE(f.notes().contains(longTitle)) << f.notes().toStdString();
    EXPECT_TRUE(f.notes().contains(QStringLiteral("sığmıyor")));
    // a title that only takes the free room beside it is not worth a word
    f.window()->setButtonCaption(2, QStringLiteral("EĞİTİM HAYATIM VE DİPLOMALARIM"));
    f.settle();
    EXPECT_TRUE(f.notes().isEmpty()) << f.notes().toStdString();

    f.window()->setButtonCaption(2, QStringLiteral("EĞİTİM"));
    for (int i = 0; i < 40; ++i)
        f.addSectionRow(data::Section::Deneyim, QStringLiteral("gorev"), QStringLiteral("Görev %1").arg(i + 1));
    f.settle();
    const int sheets = int(f.expectedList(1).sheets.size());
    ASSERT_GT(sheets, 1);
    EXPECT_EQ(f.notes(), QStringLiteral("Cv %1 sayfa tutuyor.").arg(sheets));
    EXPECT_EQ(f.caption(), QStringLiteral("Sayfa 1 / %1").arg(sheets));
}

TEST(Preview, BrokenDescriptionAndMissingPhotoDrawWhatTheyCan)
{
    PreviewFixture f;
    const QImage before = f.shownPicture();
    data::Dataset* person = f.dataM()->xPersonel();
    person->edit();
    person->setValue(QStringLiteral("resim"), QStringLiteral("img\\yok.jpg"));
    person->post();
    f.addSectionRow(data::Section::Profil, QStringLiteral("aciklama"), QStringLiteral("{\\rtf1\\ansi {\\b yar\\'fd"));
    f.settle();
    EXPECT_TRUE(f.caption().startsWith(QStringLiteral("Sayfa 1 /")));
    EXPECT_FALSE(f.notes().contains(QStringLiteral("hazırlanamadı"))) << f.notes().toStdString();
    EXPECT_NE(f.shownPicture(), before); // the profile came in
    EXPECT_LT(differingShare(f.shownPicture(), render::renderSheetImage(f.expectedList(1), 0, f.dpi())), 0.002);
}

namespace {

struct WindowFixture : PreviewFixture {
    WindowFixture()
    {
        for (int i = 0; i < 30; ++i)
            addSectionRow(data::Section::Deneyim, QStringLiteral("gorev"), QStringLiteral("Görev %1").arg(i + 1));
        QTest::mouseClick(window()->designPage()->previewButton(), Qt::LeftButton);
        win = controller()->previewWindow();
        settleWindow();
    }
    void settleWindow()
    {
        settle(win->renderer());
        // drawing what came into sight may start another render
        settle(win->renderer());
    }
    QWidget* scrollArea() const { return win->scrollArea(); }
    app::PreviewWindow* win = nullptr;
};

} // namespace

TEST(PreviewWindow, ShowsEverySheetFitToWidthAndDrawsWhatIsInSight)
{
    WindowFixture f;
    ASSERT_TRUE(f.win);
    EXPECT_TRUE(f.win->isVisible());
    const render::DisplayList list = f.expectedList(1);
    ASSERT_GT(list.sheets.size(), 1);
    EXPECT_EQ(f.win->sheetCount(), list.sheets.size());
    EXPECT_EQ(f.win->statusLabel()->text(),
              QStringLiteral("Sayfa 1 / %1").arg(list.sheets.size()));

    // fit to width: the sheet fills the view's width but for the margins
    const int viewWidth = f.win->scrollArea()->viewport()->width();
    const app::SheetView* first = f.win->sheetView(0);
    EXPECT_NEAR(first->width(), viewWidth - 24, 2);
    const QImage expected = render::renderSheetImage(list, 0, 96.0 * f.win->zoom());
    EXPECT_LT(differingShare(first->picture(), expected), 0.002);
    // the last sheet is out of sight and not drawn, and sheets that came
    // with the first picture are not drawn again for being "in sight"
    // before they had their places
    EXPECT_TRUE(f.win->sheetView(f.win->sheetCount() - 1)->picture().isNull());
    EXPECT_EQ(f.win->renderer()->renderCount(), 1);

    // Page Down goes to the next sheet and draws it
    QTest::keyClick(f.scrollArea(), Qt::Key_PageDown);
    f.settleWindow();
    EXPECT_EQ(f.win->currentSheet(), 1);
    EXPECT_LT(differingShare(f.win->sheetView(1)->picture(), render::renderSheetImage(list, 1, 96.0 * f.win->zoom())),
              0.002);
    QTest::keyClick(f.scrollArea(), Qt::Key_PageUp);
    EXPECT_EQ(f.win->currentSheet(), 0);
}

TEST(PreviewWindow, ZoomsWithKeysAndWheelAndFitsAgain)
{
    WindowFixture f;
    const double fit = f.win->zoom();
    QTest::keyClick(f.win, Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_FALSE(f.win->fitsWidth());
    EXPECT_NEAR(f.win->zoom(), fit * 1.25, 1e-9);
    QTest::keyClick(f.win, Qt::Key_Minus, Qt::ControlModifier);
    QTest::keyClick(f.win, Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_NEAR(f.win->zoom(), fit / 1.25, 1e-9);
    f.settleWindow();
    EXPECT_EQ(f.win->sheetView(0)->picture().width(), f.win->sheetView(0)->width());

    QWidget* viewport = f.win->scrollArea()->viewport();
    const QPointF at(viewport->width() / 2.0, viewport->height() / 2.0);
    QWheelEvent up(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::ControlModifier,
                   Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(viewport, &up);
    EXPECT_NEAR(f.win->zoom(), fit, 1e-9);

    QTest::keyClick(f.win, Qt::Key_0, Qt::ControlModifier);
    EXPECT_TRUE(f.win->fitsWidth());
    // a wider window keeps the sheet at its width
    f.win->resize(f.win->width() + 200, f.win->height());
    EXPECT_GT(f.win->zoom(), fit);
}

TEST(PreviewWindow, FollowsAPersonChangeAndPreparesFromItsButton)
{
    WindowFixture f;
    const int longSheets = f.win->sheetCount();
    ASSERT_GT(longSheets, 1);
    // a second person with one row: one sheet
    f.addPerson(QStringLiteral("MEHMET ÖZ"));
    f.settleWindow();
    EXPECT_EQ(f.win->sheetCount(), 1);
    EXPECT_LT(differingShare(f.win->sheetView(0)->picture(),
                             render::renderSheetImage(f.expectedList(1), 0, 96.0 * f.win->zoom())),
              0.002);
    // back to the first person
    ASSERT_TRUE(f.dataM()->xPersonel()->locate(f.person));
    f.settleWindow();
    EXPECT_EQ(f.win->sheetCount(), longSheets);

    Messages::setNextFileName(QString()); // cancel the save dialog
    QTest::mouseClick(f.win->prepareButton(), Qt::LeftButton);
    ASSERT_EQ(Messages::log().size(), 1);
    EXPECT_EQ(Messages::log().first().title, QStringLiteral("saveFile"));
}

// "CV dili": kept with each person, followed by the preview and HAZIRLA's
// preparation; the stored values stay as they are.
TEST(Preview, CvLanguageIsKeptPerPersonAndNeverChangesStoredValues)
{
    PreviewFixture f;
    data::Dataset* jobs = f.dataM()->dataset(data::Section::Deneyim);
    jobs->edit();
    jobs->setValue(QStringLiteral("basla_ay"), QStringLiteral("Eylül"));
    jobs->setValue(QStringLiteral("basla_yil"), QStringLiteral("2019"));
    jobs->setValue(QStringLiteral("bitis_ay"), QStringLiteral("Devam ediyor"));
    jobs->post();
    f.settle();

    QComboBox* language = f.design()->languageBox();
    EXPECT_EQ(language->accessibleName(), QStringLiteral("CV dili"));
    ASSERT_GE(language->count(), 2);
    EXPECT_EQ(language->itemText(0), QStringLiteral("Türkçe"));
    EXPECT_EQ(f.design()->options().language, QStringLiteral("tr"));
    const QImage turkish = f.shownPicture();

    language->setCurrentIndex(language->findData(QStringLiteral("en")));
    f.settle();
    EXPECT_EQ(f.design()->options().language, QStringLiteral("en"));
    EXPECT_GT(differingShare(f.shownPicture(), turkish), 0.0);
    EXPECT_LT(differingShare(f.shownPicture(), render::renderSheetImage(f.expectedList(1), 0, f.dpi())), 0.002);
    QStringList printed;
    for (const render::DisplayItem& it : f.expectedList(1).sheets.value(0).items)
        printed << it.text.trimmed();
    EXPECT_TRUE(printed.contains(QStringLiteral("September 2019 - Present"))) << qPrintable(printed.join(u'|'));
    EXPECT_TRUE(printed.contains(QStringLiteral("WORK EXPERIENCE")));
    // stored as before, in the database too
    EXPECT_EQ(jobs->asString(QStringLiteral("bitis_ay")), QStringLiteral("Devam ediyor"));
    data::Database& db = *f.dataM()->database();
    Statement stored = db.prepare(QStringLiteral("SELECT basla_ay, bitis_ay FROM deneyim"));
    ASSERT_TRUE(stored.step());
    EXPECT_EQ(stored.column(0).toString(), QStringLiteral("Eylül"));
    EXPECT_EQ(stored.column(1).toString(), QStringLiteral("Devam ediyor"));
    EXPECT_EQ(data::storedCvLanguage(db, f.person), QStringLiteral("en"));

    // another person chooses Turkish; the first one's CV stays English
    const qint64 second = f.addPerson(QStringLiteral("MEHMET ÖZ"));
    f.settle();
    language->setCurrentIndex(language->findData(QStringLiteral("tr")));
    f.settle();
    EXPECT_EQ(data::storedCvLanguage(db, second), QStringLiteral("tr"));
    ASSERT_TRUE(f.dataM()->xPersonel()->locate(f.person));
    f.settle();
    EXPECT_EQ(language->currentData().toString(), QStringLiteral("en"));
}
