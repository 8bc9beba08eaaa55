#include "editors/designpage.h"
#include "editors/messages.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace sorelta::editors;

namespace {

struct Fixture {
    QWidget window;
    QWidget* tab;
    DesignPage* page;
    Fixture()
    {
        Messages::clearLog();
        Messages::setSilent(true);
        window.resize(660, 470);
        tab = new QWidget(&window);
        tab->setObjectName(QStringLiteral("TabSheet14"));
        tab->resize(660, 470);
        page = new DesignPage(tab);
    }
    ~Fixture() { Messages::setSilent(false); }
    template <typename T>
    T* get(const char* name) const
    {
        T* w = tab->findChild<T*>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QColor fill(const char* name) const { return get<Shape>(name)->brushColor(); }
};

} // namespace

TEST(DesignPage, InitialState)
{
    Fixture f;
    const DesignOptions o = f.page->options();
    EXPECT_EQ(o.templateIndex, 0);
    EXPECT_EQ(o.sideColor, QColor(0, 128, 128));
    EXPECT_EQ(o.sideTextColor, QColor(Qt::white));
    EXPECT_EQ(o.topColor, DesignPage::menuHighlight());
    EXPECT_EQ(o.topTextColor, QColor(Qt::white));
    EXPECT_EQ(o.graphStyle, 0);
    EXPECT_EQ(o.imageFormat, 0);
    EXPECT_EQ(o.outputFormat, 0);
    EXPECT_EQ(f.get<QComboBox>("ComboBox1")->currentText(), QStringLiteral("Dairesel"));
    EXPECT_EQ(f.get<QComboBox>("ComboBox2")->currentText(), QStringLiteral("PNG"));
    EXPECT_EQ(f.get<QToolButton>("Btn_Sablon1")->text(), QStringLiteral("HAZIRLA"));
}

TEST(DesignPage, PageChangeShowsItsButtonAndTheTopAreaSwatches)
{
    struct Row {
        int page;
        bool topShown;
        const char* sideCaption;
    };
    const Row rows[] = {
        {2, true, "Sağ sütun rengi"},
        {3, false, "Sol sütun rengi"},
        {1, true, "Sol sütun rengi"},
        {0, false, "Sol sütun rengi"},
    };
    Fixture f;
    f.window.show();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.page);
        f.get<QTabWidget>("PageControl2")->setCurrentIndex(r.page);
        for (int b = 0; b < 4; ++b)
            EXPECT_EQ(f.get<QToolButton>(qPrintable(QStringLiteral("Btn_Sablon%1").arg(b + 1)))->isVisible(),
                      b == r.page);
        for (const char* name : {"Shp_UstRenk", "Shp_UstYazi", "Label22", "Label23"})
            EXPECT_EQ(f.get<QWidget>(name)->isVisible(), r.topShown) << name;
        EXPECT_EQ(f.get<QLabel>("Label20")->text(), QString::fromUtf8(r.sideCaption));
        EXPECT_EQ(f.page->options().templateIndex, r.page);
    }
}

TEST(DesignPage, SwatchesRecolourTheirPreviewsAndCancelChangesNothing)
{
    Fixture f;
    const QColor red(200, 10, 10), blue(10, 10, 200);

    Messages::setNextColor(red);
    f.page->Shp_SolRenkMouseDown();
    EXPECT_EQ(Messages::lastPickerStart(), QColor(Qt::black)); // black before the first choice
    for (const char* name : {"Shp_SolRenk", "Shp1", "Shape5", "Shape8", "Shape15"})
        EXPECT_EQ(f.fill(name), red) << name;

    // the picker opens on the last confirmed colour, whichever swatch
    Messages::setNextColor(std::nullopt);
    f.page->Shp_UstYaziMouseDown();
    EXPECT_EQ(Messages::lastPickerStart(), red);
    for (const char* name : {"Shp_UstYazi", "Shape13", "Shape14", "Shape19", "Shape20"})
        EXPECT_EQ(f.fill(name), QColor(Qt::white)) << name;

    Messages::setNextColor(blue);
    f.page->Shp_UstYaziMouseDown();
    for (const char* name : {"Shp_UstYazi", "Shape13", "Shape14", "Shape19", "Shape20"})
        EXPECT_EQ(f.fill(name), blue) << name;
    // only the top text bars changed
    for (const char* name : {"Shape1", "Shape2", "Shape6", "Shape7", "Shape10", "Shape11", "Shape21", "Shape22"})
        EXPECT_EQ(f.fill(name), QColor(Qt::white)) << name;
    EXPECT_EQ(f.fill("Shape12"), DesignPage::menuHighlight());

    Messages::setNextColor(blue);
    f.page->Shp_SolYaziMouseDown();
    for (const char* name : {"Shape1", "Shape2", "Shape6", "Shape7", "Shape10", "Shape11", "Shape21", "Shape22"})
        EXPECT_EQ(f.fill(name), blue) << name;
    Messages::setNextColor(red);
    f.page->Shp_UstRenkMouseDown();
    EXPECT_EQ(f.fill("Shape12"), red);
    EXPECT_EQ(f.fill("Shape17"), red);

    const DesignOptions o = f.page->options();
    EXPECT_EQ(o.sideColor, red);
    EXPECT_EQ(o.sideTextColor, blue);
    EXPECT_EQ(o.topColor, red);
    EXPECT_EQ(o.topTextColor, blue);
    // the photo frames are never recoloured
    EXPECT_EQ(f.fill("Shape3"), QColor(Qt::white));
}

TEST(DesignPage, TypedTextInTheStyleBoxesSelectsNoItem)
{
    Fixture f;
    auto* style = f.get<QComboBox>("ComboBox1");
    style->setCurrentIndex(2);
    EXPECT_EQ(f.page->options().graphStyle, 2);
    style->lineEdit()->setText(QStringLiteral("Yıldız"));
    EXPECT_EQ(f.page->options().graphStyle, -1);
    auto* format = f.get<QComboBox>("ComboBox2");
    format->lineEdit()->setText(QStringLiteral("SVG"));
    EXPECT_EQ(f.page->options().imageFormat, 1);
    for (QRadioButton* r : f.get<QWidget>("RadioGroup1")->findChildren<QRadioButton*>()) {
        if (r->text() == QStringLiteral("WORD (docx)"))
            r->click();
    }
    EXPECT_EQ(f.page->options().outputFormat, 1);
}
