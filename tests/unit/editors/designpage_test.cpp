/*
 * Exercises the design page, built on six template choices and an optional list of template-file
 * problems. Fixture silences and clears Messages, so colour pickers and boxes are answered through
 * Messages::setNextColor() and recorded rather than shown. The tests switch template tabs, click
 * prepare buttons and pick colours. They then read the result through options(), swatch and button
 * visibility, and the optionsChanged and prepareRequested signals caught by QSignalSpy.
 */
#include "editors/designpage.h"
#include "editors/messages.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace sorelta::editors;

namespace {

using Side = TemplateChoice::Side;

// The delivered templates' colours: a left column; a top area too; the
// column on the right; a left column; only accents. Then a file of the
// user's with no colours at all.
QVector<TemplateChoice> sixTemplates()
{
    // Name, file, side kind and three flags per template. The swatch test expects the side swatch
    // for any side kind but None, and the other three swatches by these flags. The file, when
    // present, becomes the tab's tooltip.
    return {
        {QStringLiteral("1"), {}, Side::LeftColumn, true, false, false},
        {QStringLiteral("2"), {}, Side::LeftColumn, true, true, true},
        {QStringLiteral("3"), {}, Side::RightColumn, true, true, true},
        {QStringLiteral("4"), {}, Side::LeftColumn, true, false, false},
        {QStringLiteral("5"), {}, Side::Accent, false, false, false},
        {QStringLiteral("Siyah beyaz"), QStringLiteral("bw.json"), Side::None, false, false, false},
    };
}

struct Fixture {
    // Owns the tab and, through it, the page, so both go away with the fixture.
    QWidget window;
    QWidget* tab;
    DesignPage* page;
    explicit Fixture(const QStringList& problems = {})
    {
        // Cleared and silenced before the page is built, so messages from construction are logged
        // and counted too.
        Messages::clearLog();
        Messages::setSilent(true);
        window.resize(660, 470);
        tab = new QWidget(&window);
        tab->resize(660, 470);
        page = new DesignPage(tab, sixTemplates(), problems);
    }
    // Restores normal message boxes for whatever runs next.
    ~Fixture() { Messages::setSilent(false); }
};

} // namespace

TEST(DesignPage, InitialState)
{
    Fixture f;
    const DesignOptions o = f.page->options();
    EXPECT_EQ(o.templateIndex, 0);
    EXPECT_EQ(o.sideColor, QColor(0, 128, 128));
    EXPECT_EQ(o.sideTextColor, QColor(Qt::white));
    // The default top colour comes from DesignPage::menuHighlight() rather than a fixed value.
    EXPECT_EQ(o.topColor, DesignPage::menuHighlight());
    EXPECT_EQ(o.topTextColor, QColor(Qt::white));
    EXPECT_EQ(o.graphStyle, sorelta::data::GraphStyle::Circles);
    EXPECT_EQ(o.imageFormat, sorelta::data::ImageFormat::Png);
    EXPECT_EQ(o.outputFormat, sorelta::data::OutputFormat::Pdf);
    EXPECT_EQ(f.page->graphStyleBox()->currentText(), QStringLiteral("Dairesel"));
    EXPECT_EQ(f.page->imageFormatBox()->currentText(), QStringLiteral("PNG"));
    EXPECT_EQ(f.page->prepareButton(0)->text(), QStringLiteral("HAZIRLA"));
}

TEST(DesignPage, EachTemplateHasATabAndAButtonAndShowsTheSwatchesOfItsColours)
{
    struct Row {
        int page;
        bool side, sideText, top, topText;
        const char* sideCaption;
    };
    // the first four as they have always been; then in any order
    const Row rows[] = {
        {2, true, true, true, true, "Sağ sütun rengi"},
        {3, true, true, false, false, "Sol sütun rengi"},
        {1, true, true, true, true, "Sol sütun rengi"},
        {4, true, false, false, false, "Vurgu rengi"},
        {5, false, false, false, false, nullptr},
        {0, true, true, false, false, "Sol sütun rengi"},
    };
    Fixture f;
    // Shown, so that isVisible() reflects the page's own showing and hiding.
    f.window.show();
    auto* tabs = f.page->templateTabs();
    ASSERT_EQ(tabs->count(), 6);
    EXPECT_EQ(f.page->templateCount(), 6);
    EXPECT_EQ(tabs->tabText(5), QStringLiteral("Siyah beyaz"));
    EXPECT_EQ(tabs->tabToolTip(5), QStringLiteral("bw.json"));
    for (const Row& r : rows) {
        SCOPED_TRACE(r.page);
        QSignalSpy changed(f.page, &DesignPage::optionsChanged);
        tabs->setCurrentIndex(r.page);
        EXPECT_EQ(changed.count(), 1);
        // Only the current template's prepare button shows.
        for (int b = 0; b < 6; ++b)
            EXPECT_EQ(f.page->prepareButton(b)->isVisible(), b == r.page) << b;
        // In swatch order 0–3: side, side text, top, top text.
        const bool shown[] = {r.side, r.sideText, r.top, r.topText};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(f.page->swatch(i)->isVisible(), shown[i]) << i;
            EXPECT_EQ(f.page->swatchLabel(i)->isVisible(), shown[i]) << i;
        }
        // A template with no side colour has no caption to check.
        if (r.sideCaption) {
            EXPECT_EQ(f.page->swatchLabel(0)->text(), QString::fromUtf8(r.sideCaption));
        }
        EXPECT_EQ(f.page->options().templateIndex, r.page);
    }
}

TEST(DesignPage, ButtonsSayWhichTemplateTheyPrepare)
{
    Fixture f;
    QSignalSpy prepare(f.page, &DesignPage::prepareRequested);
    f.page->templateTabs()->setCurrentIndex(5);
    // Button 1 is not on the current tab, yet click() still emits with its own index, not the
    // current tab's.
    f.page->prepareButton(5)->click();
    f.page->prepareButton(1)->click();
    ASSERT_EQ(prepare.count(), 2);
    EXPECT_EQ(prepare[0][0].toInt(), 5);
    EXPECT_EQ(prepare[1][0].toInt(), 1);
    // There are six buttons, numbered 0–5; one past the end yields nullptr.
    EXPECT_EQ(f.page->prepareButton(6), nullptr);
}

TEST(DesignPage, SwatchesTakeThePickedColourAndCancelChangesNothing)
{
    Fixture f;
    QSignalSpy changed(f.page, &DesignPage::optionsChanged);
    const QColor red(200, 10, 10), blue(10, 10, 200);

    // The value the next picker will return; nullopt stands for Cancel.
    Messages::setNextColor(red);
    f.page->pickSideColor();
    EXPECT_EQ(Messages::lastPickerStart(), QColor(Qt::black)); // black before the first choice
    EXPECT_EQ(f.page->swatch(0)->brushColor(), red);
    EXPECT_EQ(changed.count(), 1);

    // the picker opens on the last confirmed colour, whichever swatch
    Messages::setNextColor(std::nullopt);
    f.page->pickTopTextColor();
    EXPECT_EQ(Messages::lastPickerStart(), red);
    // After Cancel, the top-text swatch keeps its white default and no signal is raised.
    EXPECT_EQ(f.page->swatch(3)->brushColor(), QColor(Qt::white));
    EXPECT_EQ(changed.count(), 1);

    Messages::setNextColor(blue);
    f.page->pickTopTextColor();
    Messages::setNextColor(blue);
    f.page->pickSideTextColor();
    Messages::setNextColor(red);
    f.page->pickTopColor();
    // One signal from the first pick plus three confirmed picks, with the cancelled pick adding
    // none.
    EXPECT_EQ(changed.count(), 4);

    const DesignOptions o = f.page->options();
    EXPECT_EQ(o.sideColor, red);
    EXPECT_EQ(o.sideTextColor, blue);
    EXPECT_EQ(o.topColor, red);
    EXPECT_EQ(o.topTextColor, blue);
    // hiding a swatch (a template without a top area) keeps its colour
    f.page->templateTabs()->setCurrentIndex(0);
    EXPECT_EQ(f.page->options().topColor, red);
}

TEST(DesignPage, TemplateFilesThatCannotBeUsedAreListedOneALine)
{
    {
        Fixture f;
        // With no problems, the label stays hidden.
        EXPECT_TRUE(f.page->problemsLabel()->isHidden());
    }
    const QStringList problems = {QStringLiteral("a.json: template: no \"preparation\" block"),
                                  QStringLiteral("b.json: page P1 > M.text: no field \"okul\" in \"Egitim\"")};
    Fixture f(problems);
    f.window.show();
    auto* label = f.page->problemsLabel();
    EXPECT_TRUE(label->isVisible());
    // One leading line, then one line per problem in the given order: two problems give three
    // lines.
    const QStringList lines = label->text().split(u'\n');
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines.mid(1), problems);
    // the usable templates are all there
    EXPECT_EQ(f.page->templateTabs()->count(), 6);
}

TEST(DesignPage, TypedTextInTheStyleBoxesSelectsNoItem)
{
    Fixture f;
    auto* style = f.page->graphStyleBox();
    // Item 2 of the graph style box maps to Text.
    style->setCurrentIndex(2);
    EXPECT_EQ(f.page->options().graphStyle, sorelta::data::GraphStyle::Text);
    // Text matching no item maps to Other, not to the last chosen item.
    style->lineEdit()->setText(QStringLiteral("Yıldız"));
    EXPECT_EQ(f.page->options().graphStyle, sorelta::data::GraphStyle::Other);
    auto* format = f.page->imageFormatBox();
    // Typed text in the image format box is expected to map to the format it names.
    format->lineEdit()->setText(QStringLiteral("SVG"));
    EXPECT_EQ(f.page->options().imageFormat, sorelta::data::ImageFormat::Svg);
    f.page->docxButton()->click();
    EXPECT_EQ(f.page->options().outputFormat, sorelta::data::OutputFormat::Docx);
}
