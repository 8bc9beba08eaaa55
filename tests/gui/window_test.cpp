// The main window as a place to work: it resizes without overlapping
// controls, remembers its state, names its controls, guides a first start
// and keeps the design choices with each person.
#include "shellfixture.h"

#include "app/designchoiceskeeper.h"
#include "app/previewwindow.h"
#include "app/uihelpers.h"
#include "data/designchoices.h"
#include "editors/designpage.h"
#include "editors/messages.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QRadioButton>
#include <QScrollBar>
#include <QSplitter>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace sorelta;
using editors::Messages;

namespace {

bool isSectionPage(const app::MainWindow* w, const QObject* o)
{
    for (int i = 0; i < app::kSectionCount; ++i) {
        if (o == w->page(i))
            return true;
    }
    return false;
}

// Visible siblings that overlap, and children cut by their parent, in the
// window's own controls and the design page (the section pages are
// walked by their own tests).
void collectLayoutFaults(const app::MainWindow* w, const QWidget* parent, QStringList& faults, int& walked)
{
    if (isSectionPage(w, parent))
        return;
    // what a scroll area shows may be larger than it; a combo box and a
    // tab bar place their own parts
    if (qobject_cast<const QAbstractScrollArea*>(parent) || qobject_cast<const QComboBox*>(parent)
        || qobject_cast<const QTabBar*>(parent) || qobject_cast<const QScrollBar*>(parent))
        return;
    QList<const QWidget*> shown;
    for (const QObject* o : parent->children()) {
        const auto* c = qobject_cast<const QWidget*>(o);
        if (c && !c->isWindow() && c->isVisibleTo(w) && !c->size().isEmpty())
            shown << c;
    }
    const auto name = [](const QWidget* c) {
        return QStringLiteral("%1 \"%2\" %3,%4 %5x%6")
            .arg(QLatin1String(c->metaObject()->className()), c->accessibleName().isEmpty() ? c->objectName() : c->accessibleName())
            .arg(c->x())
            .arg(c->y())
            .arg(c->width())
            .arg(c->height());
    };
    for (int i = 0; i < shown.size(); ++i) {
        if (!parent->rect().contains(shown[i]->geometry()))
            faults << QStringLiteral("cut: %1 in %2").arg(name(shown[i]), name(parent));
        for (int j = i + 1; j < shown.size(); ++j) {
            if (shown[i]->geometry().intersects(shown[j]->geometry()))
                faults << QStringLiteral("overlap: %1 and %2").arg(name(shown[i]), name(shown[j]));
        }
        ++walked;
        collectLayoutFaults(w, shown[i], faults, walked);
    }
}

void settleLayout(QWidget* w)
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        runIdle();
    }
    Q_UNUSED(w);
}

// A person with rows, as a user has after a few minutes.
void addRealisticPerson(ShellFixture& f)
{
    f.addPerson(QStringLiteral("Ayşe Kaya"));
    f.addSectionRow(data::Section::Egitim, QStringLiteral("egitim"), QStringLiteral("Bilgisayar Mühendisliği"));
    f.addSectionRow(data::Section::Deneyim, QStringLiteral("gorev"),
                    QStringLiteral("Kıdemli Yazılım Mühendisi ve Takım Lideri"));
}

} // namespace

// At the least size, at a full-HD size and with a larger font, the
// window's controls and the design page lie side by side, never on one
// another, on the start screen, on a page with the preview beside it and
// on the design page; extra room goes to the page and the preview.
TEST(Window, ResizesWithoutOverlapAtThreeSizes)
{
    const QFont normal = QApplication::font();
    const struct {
        const char* name;
        QSize size;
        int fontPx;
    } cases[] = {
        {"least", QSize(0, 0), 15},
        {"full HD", QSize(1920, 1050), 15},
        {"larger font", QSize(1920, 1050), 22},
    };
    int pageWidthAtLeast = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QApplication::setFont(app::designFont(c.fontPx));
        ShellFixture f;
        f.show();
        app::MainWindow* w = f.window();
        EXPECT_EQ(w->font().pixelSize(), c.fontPx);
        EXPECT_TRUE(w->windowFlags() & Qt::WindowMaximizeButtonHint);
        EXPECT_LT(w->minimumSizeHint().width(), c.fontPx == 15 ? 1000 : 2000);
        w->resize(c.size.isEmpty() ? w->minimumSizeHint() : c.size);
        settleLayout(w);
        if (c.size.isEmpty()) {
            // about the old fixed size: 992 x 566 with the menu
            EXPECT_LE(w->width(), 1000);
            EXPECT_LE(w->height(), 600);
        }
        for (int step = 0; step < 4; ++step) {
            if (step == 1)
                addRealisticPerson(f);
            if (step == 2)
                w->showSection(3);
            if (step == 3)
                w->showDesignPage();
            settleLayout(w);
            QStringList faults;
            int walked = 0;
            collectLayoutFaults(w, w, faults, walked);
            EXPECT_GT(walked, 12) << "step " << step;
            EXPECT_TRUE(faults.isEmpty()) << "step " << step << ":\n" << faults.join(QLatin1Char('\n')).toStdString();
            if (step == 2) {
                if (c.size.isEmpty()) {
                    pageWidthAtLeast = w->pageArea()->width();
                } else if (c.fontPx == 15) {
                    EXPECT_GT(w->pageArea()->width(), pageWidthAtLeast + 200);
                }
                // the preview beside the page where there is room for it
                EXPECT_EQ(w->previewPane()->isVisible(), !c.size.isEmpty());
            }
        }
        if (c.size.width() == 1920) {
            // the design page's preview takes the free height
            editors::SheetPicture* sheet = w->designPage()->picture(0);
            EXPECT_GE(sheet->sheetRect().height(), 700);
        }
        f.close();
    }
    QApplication::setFont(normal);
}

// Size, place, maximised state, the splitter and the preview's switch
// come back at the next start.
TEST(Window, StateComesBackAtTheNextStart)
{
    ShellFixture f;
    f.show();
    addRealisticPerson(f);
    f.window()->resize(1400, 820);
    f.window()->showSection(2);
    f.window()->setPreviewWanted(false);
    settleLayout(f.window());
    f.close();
    QFile written(f.dir.filePath(QStringLiteral("set.cv")));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(written.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("[Pencere]\nGeometri="))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Onizleme=0")));

    ShellFixture again;
    QFile::copy(f.dir.filePath(QStringLiteral("set.cv")), again.dir.filePath(QStringLiteral("set.cv")));
    again.show();
    EXPECT_EQ(again.window()->size(), QSize(1400, 820));
    EXPECT_FALSE(again.window()->isPreviewWanted());
    EXPECT_FALSE(again.window()->menuActions().previewPane->isChecked());
    again.window()->menuActions().previewPane->trigger();
    EXPECT_TRUE(again.window()->isPreviewWanted());

    // maximised
    again.window()->showMaximized();
    runIdle();
    again.close();
    ShellFixture third;
    QFile::copy(again.dir.filePath(QStringLiteral("set.cv")), third.dir.filePath(QStringLiteral("set.cv")));
    third.show();
    EXPECT_TRUE(third.window()->isMaximized());
    EXPECT_TRUE(third.window()->isPreviewWanted());
}

// Without a person the window says what to do and offers a new CV or the
// sample; with one, the start shows that person's CV.
TEST(Window, FirstStartGuidesAndTheSampleIsAnOrdinaryPerson)
{
    ShellFixture f;
    f.show();
    app::MainWindow* w = f.window();
    w->resize(1400, 800);
    settleLayout(w);
    EXPECT_TRUE(w->startPanel()->isVisible());
    EXPECT_TRUE(w->startText()->text().contains(QStringLiteral("Başlamak için")));
    EXPECT_TRUE(w->newCvButton()->isVisible());
    EXPECT_TRUE(w->sampleCvButton()->isVisible());
    EXPECT_FALSE(w->previewPane()->isVisible());

    QTest::mouseClick(w->sampleCvButton(), Qt::LeftButton);
    settleLayout(w);
    EXPECT_EQ(f.dataM()->xPersonel()->recordCount(), 1);
    EXPECT_EQ(f.dataM()->xPersonel()->asString(QStringLiteral("SIRA")), QStringLiteral("Örnek"));
    EXPECT_FALSE(f.dataM()->xPersonel()->asString(QStringLiteral("ad")).isEmpty());
    for (data::Section s : {data::Section::Egitim, data::Section::Deneyim, data::Section::Dil})
        EXPECT_GT(f.dataM()->dataset(s)->recordCount(), 0) << int(s);
    EXPECT_FALSE(w->newCvButton()->isVisible());
    EXPECT_TRUE(w->previewPane()->isVisible()); // the CV beside its page

    // the next start with people: the chosen person's CV, no caption
    w->togglePageArea();
    settleLayout(w);
    EXPECT_FALSE(w->startPanel()->isVisible());
    EXPECT_TRUE(w->previewPane()->isVisible());
    EXPECT_GT(w->previewPane()->width(), 800);

    // deleted like any other person
    Messages::setNextAnswer(true);
    w->deletePerson();
    settleLayout(w);
    EXPECT_EQ(f.dataM()->xPersonel()->recordCount(), 0);
    EXPECT_EQ(f.dataM()->dataset(data::Section::Egitim)->recordCount(), 0);
    EXPECT_TRUE(w->startPanel()->isVisible());

    // "Yeni CV" starts a new person on the personal page
    QTest::mouseClick(w->newCvButton(), Qt::LeftButton);
    runIdle();
    EXPECT_EQ(f.dataM()->xPersonel()->state(), data::DatasetState::Insert);
    EXPECT_FALSE(w->pageArea()->isHidden());
    EXPECT_EQ(f.pages()->currentIndex(), 0);
}

// Showing a section's page scrolls the preview beside it to the sheet
// where that section starts.
TEST(Window, PreviewBesideThePageFollowsEditsAndTheSection)
{
    ShellFixture f;
    f.show();
    app::MainWindow* w = f.window();
    w->resize(1600, 900);
    f.addPerson(QStringLiteral("Ayşe Kaya"));
    for (int i = 0; i < 40; ++i)
        f.addSectionRow(data::Section::Deneyim, QStringLiteral("gorev"), QStringLiteral("Görev %1").arg(i));
    f.addSectionRow(data::Section::Ref, QStringLiteral("sirket"), QStringLiteral("Örnek A.Ş."));
    w->showSection(0);
    app::PreviewWindow* pane = w->previewPane();
    EXPECT_EQ(pane->accessibleName(), QStringLiteral("CV önizleme"));
    ASSERT_TRUE(QTest::qWaitFor([&] { runIdle(); return pane->renderer()->isIdle() && pane->sheetCount() > 1; }, 20000));
    EXPECT_EQ(pane->currentSheet(), 0);
    w->showSection(7); // references: after forty jobs, not on sheet 1
    runIdle();
    EXPECT_GT(pane->currentSheet(), 0);
    w->showSection(0);
    runIdle();
    EXPECT_EQ(pane->currentSheet(), 0);
}

// Every control of the window's own and of the design page has a name a
// screen reader can say.
TEST(Window, AccessibilityTreeNamesEveryControl)
{
    ShellFixture f;
    f.show();
    addRealisticPerson(f);
    app::MainWindow* w = f.window();
    w->resize(1600, 900);
    w->showDesignPage();
    settleLayout(w);

    const QSet<QAccessible::Role> controls = {
        QAccessible::PushButton, QAccessible::CheckBox,  QAccessible::RadioButton, QAccessible::ComboBox,
        QAccessible::EditableText, QAccessible::SpinBox, QAccessible::Table,       QAccessible::List,
        QAccessible::ButtonMenu,  QAccessible::Slider,   QAccessible::Link,
    };
    QStringList unnamed;
    int seen = 0;
    std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* iface) {
        if (!iface || iface->state().invisible)
            return;
        if (isSectionPage(w, iface->object()))
            return;
        const auto* widget = qobject_cast<const QWidget*>(iface->object());
        // a swatch is a control though Qt does not know it
        const bool swatch = qobject_cast<const editors::Shape*>(iface->object());
        if (controls.contains(iface->role()) || swatch) {
            ++seen;
            if (iface->text(QAccessible::Name).trimmed().isEmpty())
                unnamed << QStringLiteral("%1 %2").arg(QLatin1String(iface->object() ? iface->object()->metaObject()->className() : "?"),
                                                       widget ? widget->toolTip() : QString());
        }
        for (int i = 0; i < iface->childCount(); ++i)
            walk(iface->child(i));
    };
    walk(QAccessible::queryAccessibleInterface(w));
    EXPECT_GT(seen, 25);
    EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(QLatin1Char('\n')).toStdString();
    // the icon-only buttons say what they do in Turkish
    for (QAbstractButton* b : {w->newPersonButton(), w->deletePersonButton(), w->pageAreaToggle(), w->titlesButton()}) {
        EXPECT_FALSE(b->toolTip().isEmpty());
        EXPECT_FALSE(b->accessibleName().isEmpty());
    }
}

// The design choices are kept with each person: they come back when the
// person is chosen again and at the next start, and a new person starts
// from the last ones.
TEST(Window, DesignChoicesAreKeptPerPerson)
{
    ShellFixture f;
    f.show();
    app::MainWindow* w = f.window();
    editors::DesignPage* page = w->designPage();
    f.addPerson(QStringLiteral("AYŞE"));
    page->setTemplateIndex(2);
    page->setColors(QColor(10, 20, 30), QColor(200, 0, 0), QColor(1, 2, 3), QColor(4, 5, 6));
    page->graphStyleBox()->setCurrentText(QStringLiteral("Çizgi"));
    page->imageFormatBox()->setCurrentText(QStringLiteral("SVG"));
    page->docxButton()->setChecked(true);
    const data::DesignChoices ayse = w->designChoices()->pageChoices();

    // a new person starts from the last choices, then changes them
    f.addPerson(QStringLiteral("FATMA"));
    EXPECT_EQ(w->designChoices()->pageChoices(), ayse);
    page->setTemplateIndex(0);
    page->setColors(QColor(0, 128, 0), Qt::white, QColor(), QColor());
    page->graphStyleBox()->setCurrentText(QStringLiteral("Metin"));
    page->pdfButton()->setChecked(true);
    const data::DesignChoices fatma = w->designChoices()->pageChoices();
    ASSERT_NE(fatma, ayse);

    f.dataM()->xPersonel()->moveTo(0);
    EXPECT_EQ(w->designChoices()->pageChoices(), ayse);
    EXPECT_EQ(page->options().templateIndex, 2);
    EXPECT_EQ(page->options().sideColor, QColor(10, 20, 30));
    EXPECT_EQ(page->options().outputFormat, data::OutputFormat::Docx);
    f.dataM()->xPersonel()->moveTo(1);
    EXPECT_EQ(w->designChoices()->pageChoices(), fatma);

    // the next start: the first person's choices again
    f.close();
    ShellFixture again;
    QFile::remove(again.dir.filePath(QStringLiteral("datacv.db")));
    QFile::copy(f.dir.filePath(QStringLiteral("datacv.db")), again.dir.filePath(QStringLiteral("datacv.db")));
    again.show();
    EXPECT_EQ(again.window()->designChoices()->pageChoices(), ayse);
    again.dataM()->xPersonel()->moveTo(1);
    EXPECT_EQ(again.window()->designChoices()->pageChoices(), fatma);
}
