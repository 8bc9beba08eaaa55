// Level pictures take the colours the user chose, so they stay visible on
// any side colour.
#include "renderhelpers.h"

#include "testdir.h"

#include "render/sheetpainter.h"
#include "render/writers.h"

#include <QImage>

using namespace rt;

TEST(LevelPictures, RecolouringKeepsShapesAndLevels)
{
    const QColor ink(20, 40, 160);

    // white shapes on transparency: the colour changes, the alpha stays
    QImage circles(4, 1, QImage::Format_ARGB32);
    circles.setPixel(0, 0, qRgba(255, 255, 255, 255));
    circles.setPixel(1, 0, qRgba(255, 255, 255, 128));
    circles.setPixel(2, 0, qRgba(0, 0, 0, 0));
    circles.setPixel(3, 0, qRgba(255, 255, 255, 40));
    const QImage c = tintedImage(circles, ink);
    for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(qAlpha(c.pixel(x, 0)), qAlpha(circles.pixel(x, 0))) << x;
        if (qAlpha(c.pixel(x, 0)) > 0) {
            EXPECT_EQ(QColor(c.pixel(x, 0)).rgb(), ink.rgb()) << x;
        }
    }

    // an opaque grey bar: its grey becomes the ink, its light track a light
    // shade of it, white stays white
    QImage bar(3, 1, QImage::Format_RGB32);
    bar.setPixel(0, 0, qRgb(0x99, 0x99, 0x99));
    bar.setPixel(1, 0, qRgb(0xE8, 0xEB, 0xEA));
    bar.setPixel(2, 0, qRgb(255, 255, 255));
    const QImage b = tintedImage(bar, ink);
    EXPECT_EQ(QColor(b.pixel(0, 0)), ink);
    const QColor track(b.pixel(1, 0));
    EXPECT_GT(track.lightness(), ink.lightness() + 80);
    EXPECT_LT(track.lightness(), 250);
    EXPECT_GT(track.blue(), track.red()); // still the ink's hue
    EXPECT_EQ(QColor(b.pixel(2, 0)), QColor(Qt::white));

    // SVG: every fill and stroke, as attribute or style, takes the colour;
    // "none" stays
    const QByteArray svg = tintedSvg(
        "<svg><circle fill=\"#ffffff\"/><circle fill='white' stroke=\"#fff\"/><rect fill=\"none\" stroke=\"#ffffff\"/>"
        "<path style=\"fill:#ffffff;stroke:none;opacity:0.5\"/></svg>",
        ink);
    EXPECT_EQ(svg, QByteArray("<svg><circle fill=\"#1428a0\"/><circle fill='#1428a0' stroke=\"#1428a0\"/>"
                              "<rect fill=\"none\" stroke=\"#1428a0\"/>"
                              "<path style=\"fill:#1428a0;stroke:none;opacity:0.5\"/></svg>"));
}

namespace {

// The colour at the middle of the first mark (circle, line or bar) of the
// row-th level picture of that object, as the sheet image shows it.
QColor firstMark(const DisplayList& list, const QString& name, int row, const QImage& sheet, double markX)
{
    const QVector<Found> items = all(list, name);
    if (items.size() <= row || items[row].sheet != 0)
        return QColor();
    const QRectF r = items[row].item->imageRect;
    return sheet.pixelColor(QPointF(r.left() + markX * r.width(), r.center().y()).toPoint());
}

} // namespace

TEST(LevelPictures, FollowTheSideTextColourAndTemplateFourBarsTheSideColour)
{
    TestDir dir;
    copyLevelPictures();
    const FixtureData person = typicalPerson(1);
    struct Case {
        int graphStyle;
        int imageFormat;
    };
    // a light side column with dark text: white pictures would vanish
    CvOptions o;
    o.sideColor = QColor(0xF5, 0xE6, 0xA8);
    o.sideTextColor = QColor(0x40, 0x20, 0x10);
    for (const Case c : {Case{0, 0}, Case{0, 1}, Case{1, 0}, Case{1, 1}}) {
        o.graphStyle = GraphStyle(c.graphStyle);
        o.imageFormat = c.imageFormat == 0 ? ImageFormat::Png : ImageFormat::Svg;
        for (int n = 1; n <= 4; ++n) {
            SCOPED_TRACE(QStringLiteral("template %1, style %2, format %3").arg(n).arg(c.graphStyle).arg(c.imageFormat).toStdString());
            auto t = loadBuiltinTemplate(n);
            prepareTemplate(*t, n, o, person);
            const DisplayList list = layoutTemplate(*t, person);
            const QImage sheet = renderSheetImage(list, 0, 96);
            // the first language has level 5: its first mark is full
            const QColor language = firstMark(list, QStringLiteral("Picture2"), 0, sheet, 0.1);
            ASSERT_TRUE(language.isValid());
            EXPECT_LT(std::abs(language.lightness() - o.sideTextColor.lightness()), 12)
                << qPrintable(language.name());
            // the second skill has level 1: its first mark is full
            const QColor skill = firstMark(list, QStringLiteral("Picture3"), 1, sheet, n == 4 ? 0.05 : 0.1);
            ASSERT_TRUE(skill.isValid());
            if (n != 4) {
                EXPECT_LT(std::abs(skill.lightness() - o.sideTextColor.lightness()), 12) << qPrintable(skill.name());
            } else {
                // on the white main column: the side colour's hue, dark
                // enough to be seen on white
                EXPECT_LT(skill.lightness(), 170) << qPrintable(skill.name());
                EXPECT_GT(skill.red(), skill.blue()) << qPrintable(skill.name());
            }
        }
    }
}
