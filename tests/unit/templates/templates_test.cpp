// Templates 2, 3 and 4 prepared and laid out for a person with every
// section filled. Positions in millimetres from the paper's top-left
// corner; the content area starts 10 mm in.
#include "cvfixture.h"
#include "templatefixture.h"

#include "testdir.h"

#include "render/textlayout.h"

#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <algorithm>
#include <ostream>
#include <gtest/gtest.h>

using namespace tpl;

namespace {

constexpr double kTol = 0.05;   // mm
constexpr double kPx = 25.4 / 96; // one template pixel in mm

const QColor kSideText(255, 255, 0);
const QColor kTopText(0, 255, 0);
const QColor kSide(0x44, 0x55, 0x66);
const QColor kTop(0x11, 0x22, 0x33);

CvOptions colouredOptions()
{
    CvOptions o;
    o.sideTextColor = kSideText;
    o.topTextColor = kTopText;
    o.sideColor = kSide;
    o.topColor = kTop;
    o.personalFields[0] = true; // templates 2 and 3 print a personal title only over a field
    return o;
}

// Where an item lies in output order: sheet first, then height.
bool before(const Item& a, const Item& b)
{
    return a.sheet != b.sheet ? a.sheet < b.sheet : a.y() < b.y() - kTol;
}

// A photo whose proportions differ from the 40 x 40 mm box.
void makePhoto()
{
    QDir().mkpath(QStringLiteral("img"));
    QImage photo(30, 60, QImage::Format_RGB32);
    photo.fill(Qt::darkRed);
    ASSERT_TRUE(photo.save(QStringLiteral("img/photo.png")));
}

double textWidthMm(const QString& text, double pointSize, bool bold)
{
    return QFontMetricsF(makeFont(QStringLiteral("Arial"), pointSize, bold), measureDevice()).horizontalAdvance(text)
        * kPx;
}

} // namespace

// ---------------------------------------------------------------------------
// Every section in its column, in output order, in the right colours.

struct ColumnCase {
    int number;
    double sideX;
    double mainX;
    QStringList side; // memos of the side column, in output order
    QStringList main; // first objects of the main-column sections, in order
};

void PrintTo(const ColumnCase& c, std::ostream* os)
{
    *os << "template " << c.number;
}

class SectionColumns : public ::testing::TestWithParam<ColumnCase> {};

TEST_P(SectionColumns, EverySectionStandsInItsColumnInOrder)
{
    const ColumnCase& c = GetParam();
    TestDir dir;
    const DisplayList list = render(c.number, fullPerson(), colouredOptions());

    for (const QStringList* column : {&c.side, &c.main}) {
        const bool side = column == &c.side;
        Item previous;
        for (const QString& name : *column) {
            SCOPED_TRACE(qPrintable(name));
            const Item it = first(list, name);
            ASSERT_TRUE(it) << "not drawn";
            EXPECT_NEAR(it.x(), side ? c.sideX : c.mainX, kTol);
            if (previous) {
                EXPECT_TRUE(before(previous, it)) << "comes before " << qPrintable(previous.item->name);
            }
            previous = it;
            if (name.startsWith(QLatin1String("M_"))) {
                // section titles print once; side texts take the side text colour
                if (!name.endsWith(QLatin1String("_Veri"))) {
                    EXPECT_EQ(items(list, name).size(), 1);
                }
                if (it.item->kind == ItemKind::Memo) {
                    EXPECT_EQ(it.item->textColor, side ? kSideText : QColor(Qt::black));
                }
            }
        }
    }
}

const QStringList kSide23 = {"M_Kisisel_Baslik", "M_Kisisel", "M_Dil", "M_Dil_Veri", "M_Beceri", "M_Beceri_Veri",
                             "M_Ilgi", "M_Ilgi_Veri", "M_Yayin", "M_Yayin_Veri"};
const QStringList kMain23 = {"M_Profil", "M_Egitim", "Egitimegitim", "M_Is", "Memo7", "M_Kurs", "Memo20", "M_Ref",
                             "Memo25", "M_Sertifika", "Sertifikaaciklama", "M_Sosyal", "Memo29", "M_Ozel", "Rich4"};

INSTANTIATE_TEST_SUITE_P(
    Templates, SectionColumns,
    ::testing::Values(
        ColumnCase{2, 10, 65, kSide23, kMain23},
        ColumnCase{3, 155, 10, kSide23, kMain23},
        ColumnCase{4, 10, 65,
                   {"M_Kisisel_Baslik", "M_Kisisel", "M_Dil", "M_Dil_Veri", "M_Ilgi", "M_Ilgi_Veri"},
                   {"Personelad", "Profilmeslek", "M_Profil", "M_Egitim", "Egitimegitim", "M_Is", "Memo7", "M_Beceri",
                    "M_Kurs", "Memo20", "M_Ref", "Memo25", "M_Yayin", "Memo33", "M_Sertifika", "Sertifikaaciklama",
                    "M_Sosyal", "Memo29", "M_Ozel", "Rich4"}}),
    [](const auto& info) { return "Template" + std::to_string(info.param.number); });

// ---------------------------------------------------------------------------
// Templates 2 and 3: the top area and the two columns below it.

struct TopCase {
    int number;
    double sideBackgroundX; // M_RenkSol
    double photoX;
    double textX;           // name, profession and contact lines
    double sideX;
    double mainX;
};

void PrintTo(const TopCase& c, std::ostream* os)
{
    *os << "template " << c.number;
}

class TopArea : public ::testing::TestWithParam<TopCase> {};

TEST_P(TopArea, BackgroundsPhotoAndColumnsBelowFooter3)
{
    const TopCase& c = GetParam();
    TestDir dir;
    makePhoto();
    const DisplayList list = render(c.number, fullPerson(), colouredOptions());
    ASSERT_GE(list.sheets.size(), 1);

    // the two backgrounds come first, so everything else lies on them
    const auto& sheet = list.sheets[0].items;
    ASSERT_GE(sheet.size(), 2);
    EXPECT_EQ(sheet[0].name, QStringLiteral("M_RenkSol"));
    EXPECT_EQ(sheet[1].name, QStringLiteral("M_RenkUst"));
    const Item side = first(list, QStringLiteral("M_RenkSol"));
    EXPECT_NEAR(side.x(), c.sideBackgroundX, kTol);
    EXPECT_NEAR(side.y(), 0, kTol);
    EXPECT_NEAR(side.w(), 60, kTol);
    EXPECT_NEAR(side.h(), 297, kTol);
    EXPECT_EQ(side.item->fill, kSide);
    const Item top = first(list, QStringLiteral("M_RenkUst"));
    EXPECT_NEAR(top.x(), 5, kTol);
    EXPECT_NEAR(top.y(), 5, kTol);
    EXPECT_NEAR(top.w(), 200, kTol);
    EXPECT_NEAR(top.h(), 50, kTol);
    EXPECT_EQ(top.item->fill, kTop);

    // the photo fills its 40 mm box whatever its proportions, keeping its shape
    const Item photo = first(list, QStringLiteral("Picture4"));
    ASSERT_TRUE(photo);
    EXPECT_NEAR(photo.x(), c.photoX, kTol);
    EXPECT_NEAR(photo.y(), 10, kTol);
    EXPECT_NEAR(photo.w(), 40, kTol);
    EXPECT_NEAR(photo.h(), 40, kTol);
    // covering the box, centred, cut to it
    EXPECT_TRUE(photo.item->imageRect.adjusted(-0.01, -0.01, 0.01, 0.01).contains(photo.item->rect));
    EXPECT_NEAR(photo.item->imageRect.center().y(), photo.item->rect.center().y(), 0.01);
    EXPECT_EQ(photo.item->clip, photo.item->rect);
    EXPECT_EQ(photo.item->altText, QStringLiteral("Fotoğraf: AYŞE KAYA"));

    const Item name = first(list, QStringLiteral("Memo15"));
    EXPECT_EQ(name.item->text, QStringLiteral("AYŞE KAYA"));
    EXPECT_NEAR(name.x(), c.textX, kTol);
    EXPECT_NEAR(name.y(), 11, kTol);
    EXPECT_DOUBLE_EQ(name.item->fontPointSize, 16);
    EXPECT_TRUE(name.item->fontBold);
    const struct {
        const char* memo;
        QString text;
    } lines[] = {
        {"Memo14", QStringLiteral("Yazılım Mühendisi")},
        {"Personeltelefon", QStringLiteral("0532 111 22 33")},
        {"Personeleposta", QStringLiteral("ayse.kaya@example.com")},
        {"P_Adres", QStringLiteral("Çiçek Sokak No: 5 34710 Kadıköy / İstanbul")},
    };
    for (const auto& l : lines) {
        SCOPED_TRACE(l.memo);
        const Item it = first(list, QLatin1String(l.memo));
        ASSERT_TRUE(it);
        EXPECT_EQ(it.item->text, l.text);
        EXPECT_NEAR(it.x(), c.textX, kTol);
        EXPECT_EQ(it.item->textColor, kTopText);
        // its bullet is a square drawn in the text's colour before the text
        const Item bullet = first(list, QLatin1String(l.memo) + QStringLiteral("_Madde"));
        ASSERT_TRUE(bullet);
        EXPECT_EQ(bullet.item->kind, ItemKind::Line);
        EXPECT_EQ(bullet.item->lineColor, kTopText);
        EXPECT_NEAR(bullet.item->line.length(), bullet.item->lineWidth, 0.01);
        EXPECT_GT(bullet.item->lineWidth, 2.0);
        EXPECT_LT(bullet.item->rect.right(), it.item->rect.left() + it.item->runs.value(0).baseline.x());
    }
    EXPECT_EQ(name.item->textColor, kTopText);

    // short top area: Footer3 starts 40 mm down; the side column from its
    // top with the personal title 1 cm in, the main column 3.47 mm lower
    const double footer3 = 10 + 40;
    const Item title = first(list, QStringLiteral("M_Kisisel_Baslik"));
    ASSERT_TRUE(title);
    EXPECT_NEAR(title.x(), c.sideX, kTol);
    EXPECT_NEAR(title.y(), footer3 + 10, kTol);
    EXPECT_NEAR(title.right(), c.sideX + 50, kTol);
    const Item profile = first(list, QStringLiteral("M_Profil"));
    EXPECT_NEAR(profile.x(), c.mainX, kTol);
    EXPECT_NEAR(profile.y(), footer3 + 3.47 + 6, kTol);
    const Item rule = first(list, QStringLiteral("Line1"));
    EXPECT_NEAR(rule.y(), footer3 + 3.47 + 11.47, kTol);

    // main-column rules are 135 mm long; descriptions reach 5 mm further
    const Item educationRule = first(list, QStringLiteral("Line2"));
    EXPECT_NEAR(educationRule.x(), c.mainX, kTol);
    EXPECT_NEAR(educationRule.item->line.length() * kPx, 135, kTol);
    EXPECT_NEAR(first(list, QStringLiteral("Rich2")).right(), c.mainX + 140, kTol);
}

INSTANTIATE_TEST_SUITE_P(Templates, TopArea,
                         ::testing::Values(TopCase{2, 0, 10, 60, 10, 65}, TopCase{3, 150, 160, 15, 155, 10}),
                         [](const auto& info) { return "Template" + std::to_string(info.param.number); });

// A long name or address grows the top area only once its lowest line
// ends below 40 mm; both columns then start lower by as much, while the
// top-area background keeps its 50 mm and the photo stays put.
struct GrowthCase {
    int number;
    const char* label;
    QString name;
    QString address;
    bool grows;
};

void PrintTo(const GrowthCase& c, std::ostream* os)
{
    *os << "template " << c.number << ", " << c.label;
}

class TopAreaGrowth : public ::testing::TestWithParam<GrowthCase> {};

TEST_P(TopAreaGrowth, ColumnsFollowTheTopArea)
{
    const GrowthCase& c = GetParam();
    TestDir dir;
    makePhoto();
    MemoryData data = fullPerson();
    data.set(QStringLiteral("Personel"), 0, QStringLiteral("ad"), c.name);
    data.set(QStringLiteral("Personel"), 0, QStringLiteral("adres"), c.address);
    CvOptions options;
    options.personalFields[0] = true; // the personal title prints over a field
    const DisplayList list = render(c.number, data, options);

    // growth of the name pushes the four lines under it down together
    const Item name = first(list, QStringLiteral("Memo15"));
    const Item job = first(list, QStringLiteral("Memo14"));
    const Item phone = first(list, QStringLiteral("Personeltelefon"));
    const Item mail = first(list, QStringLiteral("Personeleposta"));
    const Item address = first(list, QStringLiteral("P_Adres"));
    EXPECT_NEAR(job.y(), name.bottom(), kTol);
    EXPECT_NEAR(phone.y(), job.y() + 11, kTol);
    EXPECT_NEAR(mail.y(), phone.y() + 6, kTol);
    EXPECT_NEAR(address.y(), mail.y() + 6, kTol);

    EXPECT_EQ(address.bottom() > 50 + kTol, c.grows) << "address ends at " << address.bottom();
    const double footer3 = std::max(50.0, address.bottom());
    EXPECT_NEAR(first(list, QStringLiteral("M_Kisisel_Baslik")).y(), footer3 + 10, kTol);
    EXPECT_NEAR(first(list, QStringLiteral("M_Profil")).y(), footer3 + 3.47 + 6, kTol);
    // the top background stays under the whole top area however far it
    // grew, so no line of it stands in white on the white sheet
    const Item top = first(list, QStringLiteral("M_RenkUst"));
    EXPECT_NEAR(top.h(), footer3, kTol);
    EXPECT_GE(top.bottom(), address.bottom());
    EXPECT_NEAR(first(list, QStringLiteral("Picture4")).y(), 10, kTol);
}

const QString kTwoLineAddress = QStringLiteral(
    "Atatürk Bulvarı Çiçek Apartmanı Kat 4 Daire 12 Yenimahalle Mahallesi Kızılay Meydanı yakını");
const QString kThreeLineAddress = kTwoLineAddress + QStringLiteral(
    " Eski Belediye Binası karşısı Cumhuriyet Caddesi köşesi Güvenpark arkası ikinci sokak");
// too long for one line even where the name may widen to the top area's
// right edge or to the photo
const QString kLongName = QStringLiteral("AYŞE GÜLSÜM KARAMANOĞLU YILDIRIMBEYLİ ABDURRAHMANGİLLER");

INSTANTIATE_TEST_SUITE_P(
    Templates, TopAreaGrowth,
    ::testing::Values(GrowthCase{2, "Short", QStringLiteral("AYŞE KAYA"), QStringLiteral("Çiçek Sokak"), false},
                      GrowthCase{2, "TwoLineAddress", QStringLiteral("AYŞE KAYA"), kTwoLineAddress, false},
                      GrowthCase{2, "ThreeLineAddress", QStringLiteral("AYŞE KAYA"), kThreeLineAddress, true},
                      GrowthCase{2, "LongName", kLongName, QStringLiteral("Çiçek Sokak"), true},
                      GrowthCase{3, "ThreeLineAddress", QStringLiteral("AYŞE KAYA"), kThreeLineAddress, true},
                      GrowthCase{3, "LongName", kLongName, QStringLiteral("Çiçek Sokak"), true}),
    [](const auto& info) { return "Template" + std::to_string(info.param.number) + info.param.label; });

TEST(TopAreaGrowth, TwoLineAddressReallyTakesTwoLines)
{
    // guards the two-line case above against an address that fits one line
    TestDir dir;
    MemoryData data = fullPerson();
    data.set(QStringLiteral("Personel"), 0, QStringLiteral("adres"), kTwoLineAddress);
    const DisplayList list = render(2, data);
    EXPECT_EQ(first(list, QStringLiteral("P_Adres")).item->text.count(u'\n'), 1);
}

// ---------------------------------------------------------------------------
// Templates 2 and 3: the side column under the top area.

struct SideCase {
    int number;
    bool optionalFields; // a long personal block
};

void PrintTo(const SideCase& c, std::ostream* os)
{
    *os << "template " << c.number << (c.optionalFields ? ", long personal block" : ", short personal block");
}

class SideColumn : public ::testing::TestWithParam<SideCase> {};

TEST_P(SideColumn, PersonalBlockThenLanguagesSkillsInterestsPublications)
{
    const SideCase& c = GetParam();
    TestDir dir;
    MemoryData data = fullPerson();
    // an interest too long for its box wraps, and its row grows with it
    data.set(QStringLiteral("Ilgi"), 0, QStringLiteral("aciklama"),
             QStringLiteral("Dağcılık, uzun yürüyüşler ve doğa fotoğrafçılığı"));
    for (const char* column : {"d_yeri", "m_durum", "ehliyet", "cinsiyet", "linkedIn", "site"})
        data.set(QStringLiteral("Personel"), 0, QLatin1String(column), QStringLiteral("bilgi"));
    CvOptions options;
    options.personalFields.fill(c.optionalFields);
    const DisplayList list = render(c.number, data, options);

    // the side column starts under the top area (Footer3, 40 mm down)
    const double footer3 = std::max(50.0, first(list, QStringLiteral("P_Adres")).bottom());
    double bandEnd = footer3;
    if (c.optionalFields) {
        const Item title = first(list, QStringLiteral("M_Kisisel_Baslik"));
        const Item block = first(list, QStringLiteral("M_Kisisel"));
        ASSERT_TRUE(title);
        ASSERT_TRUE(block);
        EXPECT_NEAR(block.y(), title.y() + 10, kTol);
        // the personal band ends at the lowest of its objects, hidden Memo43
        // (22 mm from the band's top) included; a 6 mm gap follows
        const double bandTop = title.y() - 10;
        EXPECT_NEAR(bandTop, footer3, kTol);
        bandEnd = std::max(block.bottom(), bandTop + 22);
        // the web addresses, read with the contact lines, print right under
        // the other details
        if (const Item web = first(list, QStringLiteral("M_Kisisel_Iletisim"))) {
            EXPECT_NEAR(web.y(), block.bottom(), kTol);
            EXPECT_EQ(web.item->role, ItemRole::Contact);
            bandEnd = std::max(bandEnd, web.bottom());
        }
        EXPECT_GT(block.bottom(), bandTop + 22 + 10);
    } else {
        // with no personal field switched on, the personal title has
        // nothing under it: neither it nor its band prints
        EXPECT_TRUE(items(list, QStringLiteral("M_Kisisel_Baslik")).isEmpty());
        EXPECT_TRUE(items(list, QStringLiteral("M_Kisisel")).isEmpty());
    }

    const Item languages = first(list, QStringLiteral("M_Dil"));
    EXPECT_NEAR(languages.y(), bandEnd + 6, kTol);
    const auto languageRows = items(list, QStringLiteral("M_Dil_Veri"));
    ASSERT_EQ(languageRows.size(), 3);
    EXPECT_NEAR(languageRows[0].y(), languages.y() + 7, kTol);
    EXPECT_NEAR(languageRows[2].y(), languageRows[0].y() + 10, kTol);

    const Item skills = first(list, QStringLiteral("M_Beceri"));
    EXPECT_NEAR(skills.y(), languageRows.back().y() + 5 + 3, kTol);
    const auto skillRows = items(list, QStringLiteral("M_Beceri_Veri"));
    ASSERT_EQ(skillRows.size(), 4);
    EXPECT_NEAR(skillRows[0].y(), skills.y() - 3 + 10, kTol);

    // the interests title is 6 mm tall, so its underline lies 1 mm lower
    const Item interests = first(list, QStringLiteral("M_Ilgi"));
    EXPECT_NEAR(interests.y(), skillRows.back().y() + 5 + 3, kTol);
    EXPECT_NEAR(interests.h(), 6, kTol);
    const auto interestRows = items(list, QStringLiteral("M_Ilgi_Veri"));
    ASSERT_EQ(interestRows.size(), 2);
    EXPECT_NEAR(interestRows[0].y(), interests.y() - 3 + 10 + 1, kTol);
    EXPECT_NEAR(interestRows[0].w(), 49, kTol);
    EXPECT_GE(interestRows[0].item->text.count(u'\n'), 1) << "the long interest should wrap";
    EXPECT_GT(interestRows[0].h(), 8);
    EXPECT_GE(interestRows[0].item->clip.bottom(), interestRows[0].item->rect.bottom() - 0.01);
    EXPECT_NEAR(interestRows[1].y(), interestRows[0].bottom() + 1, kTol);

    const Item publications = first(list, QStringLiteral("M_Yayin"));
    EXPECT_NEAR(publications.y(), interestRows.back().y() - 1 + 6 + 5, kTol);
    EXPECT_NEAR(first(list, QStringLiteral("M_Yayin_Veri")).y(), publications.y() - 5 + 12 + 1, kTol);
}

INSTANTIATE_TEST_SUITE_P(Templates, SideColumn,
                         ::testing::Values(SideCase{2, false}, SideCase{2, true}, SideCase{3, false},
                                           SideCase{3, true}),
                         [](const auto& info) {
                             return "Template" + std::to_string(info.param.number)
                                 + (info.param.optionalFields ? "LongBlock" : "ShortBlock");
                         });

// ---------------------------------------------------------------------------
// Template 4: skills in the main column with the third picture set.

struct LevelCase {
    int graphStyle;
    int imageFormat;
};

void PrintTo(const LevelCase& c, std::ostream* os)
{
    *os << "graph style " << c.graphStyle << ", image format " << c.imageFormat;
}

class Template4Skills : public ::testing::TestWithParam<LevelCase> {};

TEST_P(Template4Skills, SkillRowsWithBarFiftyMillimetresIn)
{
    const LevelCase& c = GetParam();
    TestDir dir;
    copyLevelPictures();
    CvOptions options = colouredOptions();
    options.graphStyle = GraphStyle(c.graphStyle);
    options.imageFormat = c.imageFormat == 0 ? ImageFormat::Png : ImageFormat::Svg;
    const DisplayList list = render(4, fullPerson(), options);

    const Item title = first(list, QStringLiteral("M_Beceri"));
    EXPECT_NEAR(title.x(), 65, kTol);
    EXPECT_EQ(title.item->textColor, QColor(Qt::black));
    EXPECT_TRUE(before(last(list, QStringLiteral("Memo7")), title)) << "skills follow the work experience";
    EXPECT_TRUE(before(title, first(list, QStringLiteral("M_Kurs")))) << "courses follow the skills";

    const auto rows = items(list, QStringLiteral("M_Beceri_Veri"));
    const auto bars = items(list, QStringLiteral("Picture3"));
    const auto levels = items(list, QStringLiteral("M_Yetenek_Seviye"));
    ASSERT_EQ(rows.size(), 4);
    EXPECT_NEAR(rows[0].y(), title.y() - 5 + 11, kTol);
    const bool text = c.graphStyle == 2;
    ASSERT_EQ(bars.size(), text ? 0 : 4);
    ASSERT_EQ(levels.size(), text ? 4 : 0);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(rows[i].x(), 70, kTol);
        EXPECT_EQ(rows[i].item->textColor, QColor(Qt::black));
        if (i > 0) {
            EXPECT_NEAR(rows[i].y(), rows[i - 1].y() + 5, kTol);
        }
        if (text) {
            EXPECT_NEAR(levels[i].x(), 115, kTol);
            EXPECT_NEAR(levels[i].y(), rows[i].y(), kTol);
            EXPECT_EQ(levels[i].item->text, QStringLiteral("İyi"));
            EXPECT_EQ(levels[i].item->textColor, QColor(Qt::black));
            continue;
        }
        // the 200 x 15 pixel bar at its natural size, cut at 60 x 4 mm
        const Item& bar = bars[i];
        EXPECT_NEAR(bar.x(), 115, kTol);
        EXPECT_NEAR(bar.y(), rows[i].y() + 1, kTol);
        EXPECT_TRUE(bar.item->imagePath.endsWith(QStringLiteral("img/%1xx.png").arg(5 - i))) << qPrintable(bar.item->imagePath);
        EXPECT_NEAR(bar.item->imageRect.width() * kPx, 52.92, kTol);
        EXPECT_NEAR(bar.item->imageRect.height() * kPx, 3.97, kTol);
        EXPECT_NEAR(bar.item->clip.width() * kPx, 60, kTol);
        EXPECT_NEAR(bar.item->clip.height() * kPx, 4, kTol);
    }
}

INSTANTIATE_TEST_SUITE_P(Templates, Template4Skills,
                         ::testing::Values(LevelCase{0, 0}, LevelCase{0, 1}, LevelCase{1, 0}, LevelCase{1, 1},
                                           LevelCase{2, 0}),
                         [](const auto& info) {
                             return "Style" + std::to_string(info.param.graphStyle) + "Format"
                                 + std::to_string(info.param.imageFormat);
                         });

// ---------------------------------------------------------------------------
// Template 4: titles on their rules, as wide as their text.

TEST(Template4Titles, EveryTitleHidesItsRuleUnderItsText)
{
    TestDir dir;
    CvOptions options;
    options.title(Section::Egitim) = QStringLiteral("EĞİTİM VE AKADEMİK ÇALIŞMALAR");
    const DisplayList list = render(4, fullPerson(), options);

    const struct {
        const char* title;
        const char* rule;
        double ruleLeft;  // from the title's left edge
        double ruleBelow; // from the title's top
    } cases[] = {
        {"M_Profil", "Line1", 1, 2.47},    {"M_Egitim", "Line2", 1, 2.47}, {"M_Is", "Line3", 0, 2.47},
        {"M_Beceri", "Line11", 0, 2.5},    {"M_Kurs", "Line10", 1, 2.5},   {"M_Ref", "Line7", 0, 2.47},
        {"M_Yayin", "Line9", 2, 2.47},     {"M_Sertifika", "Line8", 1, 2.47}, {"M_Sosyal", "Line4", 1, 2.47},
        {"M_Ozel", "Line12", 0, 2.47},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        const Item title = first(list, QLatin1String(c.title));
        const Item rule = first(list, QLatin1String(c.rule));
        ASSERT_TRUE(title);
        ASSERT_TRUE(rule);
        EXPECT_NEAR(title.x(), 65, kTol);
        EXPECT_NEAR(rule.x(), title.x() + c.ruleLeft, kTol);
        EXPECT_NEAR(rule.y(), title.y() + c.ruleBelow, kTol);
        EXPECT_NEAR(rule.item->line.length() * kPx, 135, kTol);
        // drawn over its rule with the page colour, as wide as its text
        EXPECT_EQ(title.sheet, rule.sheet);
        EXPECT_GT(title.index, rule.index);
        EXPECT_EQ(title.item->fill, QColor(Qt::white));
        const double text = textWidthMm(title.item->text, 11, true);
        EXPECT_NEAR(title.w(), text + 4 * kPx, 0.3);
    }
    // a longer title than the 40 mm design box widens the box with it
    EXPECT_GT(first(list, QStringLiteral("M_Egitim")).w(), 70);
}

TEST(Template4SideColumn, InterestsWrapInsideTheColouredColumn)
{
    TestDir dir;
    MemoryData data = fullPerson();
    data.set(QStringLiteral("Ilgi"), 0, QStringLiteral("aciklama"), QStringLiteral("Satranç turnuvaları düzenlemek"));
    const DisplayList list = render(4, data, colouredOptions());

    const Item interests = first(list, QStringLiteral("M_Ilgi"));
    EXPECT_NEAR(interests.y(), last(list, QStringLiteral("M_Dil_Veri")).y() + 5 + 3, kTol);
    const Item row = first(list, QStringLiteral("M_Ilgi_Veri"));
    EXPECT_NEAR(row.x(), 10, kTol);
    EXPECT_NEAR(row.y(), interests.y() - 3 + 10 + 1, kTol);
    // inside the background, which ends 60 mm from the paper's edge: a
    // long interest wraps instead of running white onto the white sheet
    EXPECT_NEAR(row.right(), 59, kTol);
    EXPECT_EQ(row.item->text.count(u'\n'), 1);
    for (const QString& line : row.item->text.split(u'\n'))
        EXPECT_LT(textWidthMm(line, 10, false), 49 - 1) << qPrintable(line);
    EXPECT_EQ(row.item->textColor, kSideText);
}
