// Template 1 laid out for fixture people: positions in millimetres from the
// paper's top-left corner (content area from 10 mm, main column from 65 mm).
#include "renderhelpers.h"

#include "testdir.h"

#include "render/textlayout.h"

#include <QFontMetricsF>
#include <QTextBlock>

using namespace rt;

namespace {

// Builds the smallest person, one Personel row with a name and a phone, and inserts each `extra`
// column over it, so passing "ad" replaces the default name instead of adding a second one.
FixtureData personOnly(const FixtureData::Row& extra = {})
{
    FixtureData d;
    FixtureData::Row row{{"ad", QStringLiteral("AYŞE KAYA")}, {"telefon", "0532 111 22 33"}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        row.insert(it.key(), it.value());
    d.add(QStringLiteral("Personel"), row);
    return d;
}

// An empty `endYear` also leaves bitis_ay empty, so the row has no end date at all; the education
// test uses this to see the date range end in " -".
void addEducation(FixtureData& d, const QString& description, const QString& endYear = QStringLiteral("2012"))
{
    d.add(QStringLiteral("Egitim"), {{"egitim", QStringLiteral("Bilgisayar Mühendisliği")},
                                     {"egitim_kurum", QStringLiteral("ODTÜ")}, {"basla_ay", QStringLiteral("Eylül")},
                                     {"basla_yil", "2008"}, {"bitis_ay", endYear.isEmpty() ? QString() : QStringLiteral("Haziran")},
                                     {"bitis_yil", endYear}, {"aciklama", description}});
}

// Height of `lines` lines of 10 pt text in a memo: lines, 2 px between
// them, 1 px above and below.
double memoHeightMm(int lines, double pointSize = 10, bool bold = false)
{
    // Measures a single line of "Ay" at a width of 1000 so it cannot wrap, then adds 2 px between
    // lines and 1 px above and below; for 3 lines of height h that is 3h + 4 + 2 px, turned into
    // millimetres by mm().
    TextStyle style;
    style.font.pointSize = pointSize;
    style.font.bold = bold;
    const LaidText one = layoutText(QStringLiteral("Ay"), style, 1000);
    return mm(lines * one.height + (lines - 1) * 2.0 + 2.0);
}

} // namespace

// Expected positions add the 10 mm content top, the 86 mm personal band and a 6 mm gap before the
// languages header.
TEST(Template1Layout, LanguagesStartAtLeast86Plus6MillimetresDown)
{
    // short personal text: the hidden Memo43 holds the personal band at 86 mm
    FixtureData shortText = personOnly();
    shortText.add(QStringLiteral("Dil"), {{"dil", QStringLiteral("Türkçe")}});
    const DisplayList a = renderT1(shortText);
    EXPECT_NEAR(one(a, QStringLiteral("M_Dil")).y(), 10 + 86 + 6, kTol);
    // The language rows start 7 mm under their header.
    EXPECT_NEAR(one(a, QStringLiteral("M_Dil_Veri")).y(), 10 + 86 + 6 + 7, kTol);

    // a personal text reaching below 86 mm pushes the languages down with it
    FixtureData longText = personOnly({{"adres", QStringLiteral("Çiçek Sokak")}, {"eposta", "a@b.c"},
                                       {"d_tarihi", "1.1.1990"}, {"d_yeri", QStringLiteral("İzmir")},
                                       {"m_durum", "Evli"}, {"ehliyet", "B"}, {"cinsiyet", "Erkek"},
                                       {"askerlik", QStringLiteral("Yapıldı")}, {"linkedIn", "in/a"}, {"site", "a.dev"}});
    longText.add(QStringLiteral("Dil"), {{"dil", QStringLiteral("Türkçe")}});
    // Every personal field is switched on, so the contact lines and the other details both print
    // and reach below 86 mm.
    CvOptions all;
    all.personalFields.fill(true);
    const DisplayList b = renderT1(longText, all);
    // the contact lines at the block's place, the other details right under them
    const Found contact = one(b, QStringLiteral("M_Kisisel_Iletisim"));
    const Found block = one(b, QStringLiteral("M_Kisisel"));
    ASSERT_TRUE(contact.item && block.item);
    // The contact lines take the block's designed place, 56 mm below the content top.
    EXPECT_NEAR(contact.y(), 10 + 56, kTol);
    // The line count is the number of line breaks plus one, so the memo must be exactly as tall as
    // its text.
    EXPECT_NEAR(contact.h(), memoHeightMm(int(contact.item->text.count(u'\n')) + 1), kTol);
    EXPECT_NEAR(block.y(), contact.bottom(), kTol);
    // Because the block ends below 86 mm, the languages follow the block and not the hidden band.
    EXPECT_GT(block.bottom(), 10 + 86);
    EXPECT_NEAR(block.h(), memoHeightMm(int(block.item->text.count(u'\n')) + 1), kTol);
    EXPECT_NEAR(one(b, QStringLiteral("M_Dil")).y(), block.bottom() + 6, kTol);
}

TEST(Template1Layout, PersonWithoutProfileLanguagesOrSkills)
{
    FixtureData d = personOnly();
    addEducation(d, QStringLiteral("Tek satır."));
    const DisplayList list = renderT1(d);

    // None of these may be in the list at all, not even as empty items.
    for (const char* absent : {"M_Profil", "Line1", "Rich1", "M_Dil", "M_Dil_Veri", "Picture2", "M_Beceri",
                               "M_Beceri_Veri", "Picture3"})
        EXPECT_TRUE(all(list, QLatin1String(absent)).isEmpty()) << absent;
    // The profession item stays, with empty text, because its bottom is where education starts.
    EXPECT_EQ(one(list, QStringLiteral("Profilmeslek")).item->text, QString());

    // the side column ends with the personal block
    double lowestSide = 0;
    // Every item left of 60 mm counts as side column except the background strip, which spans the
    // whole sheet height and would always be lowest.
    for (const DisplayItem& it : list.sheets[0].items)
        if (it.name != u"M_RenkSol" && mm(it.rect.x()) < 60)
            lowestSide = qMax(lowestSide, mm(it.rect.bottom()));
    EXPECT_NEAR(lowestSide, one(list, QStringLiteral("M_Kisisel_Iletisim")).bottom(), kTol);

    // education follows the name band directly
    const Found job = one(list, QStringLiteral("Profilmeslek"));
    // Education sits 5 mm under the profession with nothing between them.
    EXPECT_NEAR(one(list, QStringLiteral("M_Egitim")).y(), job.bottom() + 5, kTol);
}

TEST(Template1Layout, LongNameWrapsAndPushesProfessionAndProfileDown)
{
    // Both people get the same short profile, so any difference in position comes only from the
    // name.
    auto render = [](const QString& name) {
        FixtureData d = personOnly({{"ad", name}});
        d.add(QStringLiteral("Profil"), {{"meslek", QStringLiteral("Mühendis")}, {"aciklama", QStringLiteral("Kısa.")}});
        return renderT1(d);
    };
    const DisplayList shortName = render(QStringLiteral("AYŞE KAYA"));
    const DisplayList longName = render(QStringLiteral("AYŞE GÜLŞEN KARAKOÇOĞLU YILDIRIM"));

    const Found n1 = one(shortName, QStringLiteral("Personelad"));
    const Found n2 = one(longName, QStringLiteral("Personelad"));
    // The name is one line of 14 pt bold text.
    EXPECT_NEAR(n1.h(), memoHeightMm(1, 14, true), kTol);
    // The long name wraps between words into exactly two lines.
    EXPECT_EQ(n2.item->text, QStringLiteral("AYŞE GÜLŞEN\nKARAKOÇOĞLU YILDIRIM"));
    EXPECT_NEAR(n2.h(), memoHeightMm(2, 14, true), kTol);
    const double growth = n2.h() - n1.h();
    EXPECT_GT(growth, 5);
    // Every item under the name moves down by exactly the name's growth, no more and no less.
    for (const char* below : {"Profilmeslek", "M_Profil", "Line1", "Rich1"})
        EXPECT_NEAR(one(longName, QLatin1String(below)).y() - one(shortName, QLatin1String(below)).y(), growth, kTol)
            << below;
    // profession directly under the name
    EXPECT_NEAR(one(longName, QStringLiteral("Profilmeslek")).y(), n2.bottom(), kTol);
}

TEST(Template1Layout, EducationRowIs18MillimetresAndGrowsWithItsDescription)
{
    FixtureData d = personOnly();
    addEducation(d, QStringLiteral("Tek satırlık açıklama."));
    addEducation(d, QStringLiteral("Uzun açıklama. ").repeated(40));
    addEducation(d, QStringLiteral("Son."), QString());
    const DisplayList list = renderT1(d);

    const auto titles = all(list, QStringLiteral("Egitimegitim"));
    const auto rich = all(list, QStringLiteral("Rich2"));
    ASSERT_EQ(titles.size(), 3);
    ASSERT_EQ(rich.size(), 3);
    // Rows with one line of description are 18 mm apart.
    EXPECT_NEAR(titles[1].y() - titles[0].y(), 18, kTol);   // one line: 18 mm, not the design 19
    // A one-line description is 5 mm; the second, repeated 40 times, must be more than two lines
    // tall.
    EXPECT_NEAR(rich[0].h(), 5, kTol);
    EXPECT_GT(rich[1].h(), 10);
    // The third row moves down by the second description's height above 5 mm, so only the growth
    // is added to the 18 mm pitch.
    EXPECT_NEAR(titles[2].y() - titles[1].y(), 18 + rich[1].h() - 5, kTol);

    // the date range is right-aligned in its box, " - " kept with no end
    // date; the blanks after it do not push the text to the left
    const auto dates = all(list, QStringLiteral("Egitimbasla_ay"));
    ASSERT_EQ(dates.size(), 3);
    // With no end date the range keeps "Eylül 2008 -" and nothing after the dash.
    EXPECT_EQ(dates[2].item->text.trimmed(), QStringLiteral("Eylül 2008 -"));
    // The date box begins 80 mm into the main column.
    EXPECT_NEAR(dates[0].x(), 65 + 80, kTol);
    for (const Found& f : dates) {
        const TextRun& run = f.item->runs.last();
        const QFontMetricsF fm(makeFont(QStringLiteral("Arial"), 10, false), measureDevice());
        // Only the trimmed text of the last run is measured, so trailing blanks cannot count
        // toward its right edge; that edge must lie 2 mm inside the box, within half a unit.
        const double right = run.baseline.x() + fm.horizontalAdvance(run.text.trimmed());
        EXPECT_NEAR(right, f.item->rect.width() - 2, 0.5) << qPrintable(f.item->text);
    }
}

TEST(Template1Layout, ReferencesTwoAcrossThenDownAndNextSectionBelowTheLowest)
{
    FixtureData d = personOnly();
    for (int i = 0; i < 3; ++i)
        d.add(QStringLiteral("Ref"), {{"iletisim_kisi", QStringLiteral("Kişi %1").arg(i + 1)}, {"sirket", "A"}});
    d.add(QStringLiteral("Yayin"), {{"aciklama", QStringLiteral("Makale")}});
    const DisplayList list = renderT1(d);

    const auto people = all(list, QStringLiteral("Memo25"));
    ASSERT_EQ(people.size(), 3);
    // The first and third start at the main column's edge, the second 72.5 mm further; the second
    // row is 18 mm below the first.
    EXPECT_NEAR(people[0].x(), 65, kTol);
    EXPECT_NEAR(people[1].x(), 65 + 72.5, kTol);
    EXPECT_NEAR(people[2].x(), 65, kTol);
    EXPECT_NEAR(people[1].y(), people[0].y(), kTol);
    EXPECT_NEAR(people[2].y() - people[0].y(), 18, kTol);
    // the references' header is 12 mm, the rows start right under it
    EXPECT_NEAR(people[0].y() - 2, one(list, QStringLiteral("M_Ref")).y() - 5 + 12, kTol);
    // publications' header under the third row
    EXPECT_NEAR(one(list, QStringLiteral("M_Yayin")).y() - 5, people[2].y() - 2 + 18, kTol);
    // the second column spans 72.5 to 134.5 mm of the main column
    EXPECT_NEAR(people[1].x() + people[1].w(), 65 + 134.5, kTol);
}

TEST(Template1Layout, ReferencesOnRequest)
{
    struct Case {
        bool shown;
        bool onRequest;
        int rows;
        int titles;
        int sentences;
        int people;
    };
    // On request with rows gives the title and the sentence but no people; no rows gives nothing;
    // a hidden section gives nothing whatever the flag; shown and not on request lists both
    // people.
    const Case cases[] = {
        {true, true, 2, 1, 1, 0},
        {true, true, 0, 0, 0, 0},
        {false, true, 2, 0, 0, 0},
        {false, false, 2, 0, 0, 0},
        {true, false, 2, 1, 0, 2},
    };
    for (const Case& c : cases) {
        FixtureData d = personOnly();
        for (int i = 0; i < c.rows; ++i)
            d.add(QStringLiteral("Ref"), {{"iletisim_kisi", QStringLiteral("Kişi")}});
        CvOptions o;
        o.isShown(Section::Ref) = c.shown;
        o.referencesOnRequest = c.onRequest;
        const DisplayList list = renderT1(d, o);
        const QString what = QStringLiteral("shown %1, on request %2, rows %3").arg(c.shown).arg(c.onRequest).arg(c.rows);
        EXPECT_EQ(all(list, QStringLiteral("M_Ref")).size(), c.titles) << qPrintable(what);
        EXPECT_EQ(all(list, QStringLiteral("Memo13")).size(), c.sentences) << qPrintable(what);
        EXPECT_EQ(all(list, QStringLiteral("Memo25")).size(), c.people) << qPrintable(what);
        // The sentence takes the place of the first row: 12 mm below the header's top and 1 mm
        // into the main column.
        if (c.sentences == 1) {
            const Found s = one(list, QStringLiteral("Memo13"));
            EXPECT_EQ(s.item->text, QStringLiteral("Talep edildiğinde verilecektir."));
            EXPECT_NEAR(s.y(), one(list, QStringLiteral("M_Ref")).y() - 5 + 12, kTol);
            EXPECT_NEAR(s.x(), 65 + 1, kTol);
        }
    }
}

TEST(Template1Layout, LongCvContinuesAtTheTopOfTheNextSheetOnItsBackground)
{
    // Twelve jobs are more than one sheet holds, so the layout must break.
    FixtureData d = typicalPerson(12);
    const DisplayList list = renderT1(d);
    ASSERT_GE(list.sheets.size(), 2);

    // the side column's background is beneath everything on every sheet
    const auto strips = all(list, QStringLiteral("M_RenkSol"));
    // One background strip per sheet, each with the first sheet's rectangle.
    ASSERT_EQ(strips.size(), list.sheets.size());
    for (int s = 0; s < list.sheets.size(); ++s) {
        // The strip is the first item on each sheet so everything else is drawn over it.
        EXPECT_EQ(list.sheets[s].items.first().name, QStringLiteral("M_RenkSol"));
        EXPECT_EQ(strips[s].item->rect, strips[0].item->rect);
    }

    // every row whole on one sheet, inside the content area
    const auto titles = all(list, QStringLiteral("Memo7"));
    const auto texts = all(list, QStringLiteral("Rich3"));
    const auto dates = all(list, QStringLiteral("Memo32"));
    ASSERT_EQ(titles.size(), 12);
    int firstOnSecond = -1;
    for (int i = 0; i < titles.size(); ++i) {
        EXPECT_EQ(texts[i].sheet, titles[i].sheet);
        EXPECT_EQ(dates[i].sheet, titles[i].sheet);
        // 287 mm is the content area's bottom, 10 mm above the 297 mm paper.
        EXPECT_LE(texts[i].bottom(), 287 + kTol);
        EXPECT_NEAR(titles[i].x(), 65, kTol);
        if (firstOnSecond < 0 && titles[i].sheet == 1)
            firstOnSecond = i;
    }
    // The break must fall after at least one row on the first sheet.
    ASSERT_GT(firstOnSecond, 0);
    // the row that did not fit starts at the top of the next sheet
    EXPECT_NEAR(titles[firstOnSecond].y(), 10 + 2, kTol);
    // This shows the row really did not fit: the previous row's bottom plus the 18 mm pitch plus
    // the description's growth passes 287 mm.
    EXPECT_GT(texts[firstOnSecond - 1].bottom() + 18 + (texts[firstOnSecond].h() - 5), 287);
}

TEST(Template1Layout, BandTallerThanASheetBreaksBetweenLinesAndTheCvGoesOn)
{
    FixtureData d = personOnly();
    QString paragraphs;
    // 120 one-line paragraphs in one job description, far more than one sheet holds.
    for (int i = 1; i <= 120; ++i)
        paragraphs += QStringLiteral("Paragraf %1 bir satır.\n").arg(i);
    d.add(QStringLiteral("Deneyim"), {{"gorev", "A"}, {"aciklama", paragraphs}});
    d.add(QStringLiteral("Kurs"), {{"kurs", QStringLiteral("Kurs")}});
    const DisplayList list = renderT1(d);
    const auto pieces = all(list, QStringLiteral("Rich3"));
    ASSERT_GE(pieces.size(), 2);
    QString printed;
    for (int i = 0; i < pieces.size(); ++i) {
        // The pieces fall on consecutive sheets, each cut to its own rectangle.
        EXPECT_EQ(pieces[i].sheet, pieces[0].sheet + i);
        EXPECT_LE(pieces[i].bottom(), 287 + kTol);
        EXPECT_EQ(pieces[i].item->clip, pieces[i].item->rect);
        if (i > 0) {
            // Half a unit of tolerance: a piece continues at the very top of the content area, not
            // 2 mm into it.
            EXPECT_NEAR(pieces[i].y(), 10, 0.5); // goes on at the top of the next sheet
        }
        printed += pieces[i].item->document->toPlainText() + u'\n';
    }
    // every paragraph once, in order
    const QStringList lines = printed.split(u'\n', Qt::SkipEmptyParts);
    // Joined back, the pieces hold each paragraph exactly once: none lost or repeated at a break.
    ASSERT_EQ(lines.size(), 120);
    for (int i = 0; i < 120; ++i)
        EXPECT_EQ(lines[i], QStringLiteral("Paragraf %1 bir satır.").arg(i + 1));
    // the next section follows the last piece
    const Found course = one(list, QStringLiteral("M_Kurs"));
    // The courses section continues on the last piece's sheet, below it.
    EXPECT_EQ(course.sheet, pieces.last().sheet);
    EXPECT_GT(course.y(), pieces.last().bottom());
}

TEST(Template1Layout, HiddenSectionsTakeNoRoom)
{
    struct Case {
        Section section;
        const char* title;      // the hidden section's title
        double titleOffset;     // its place in its header
        const char* next;       // the next section's title
        double nextOffset;
    };
    // Offsets are each title's place within its header: for courses, M_Kurs is 3 mm into its
    // header and M_Ref 5 mm, so hidden M_Ref.y - 5 must equal shown M_Kurs.y - 3.
    const Case cases[] = {
        {Section::Egitim, "M_Egitim", 5, "M_Is", 5},
        {Section::Kurs, "M_Kurs", 3, "M_Ref", 5},
        {Section::Sertifika, "M_Sertifika", 3, "M_Ilgi", 3},
    };
    const FixtureData d = typicalPerson(1);
    const DisplayList shown = renderT1(d);
    for (const Case& c : cases) {
        CvOptions o;
        o.isShown(c.section) = false;
        const DisplayList hidden = renderT1(d, o);
        EXPECT_TRUE(all(hidden, QLatin1String(c.title)).isEmpty()) << c.title;
        // The next header takes exactly the hidden header's top, so the hidden section leaves no
        // gap.
        EXPECT_NEAR(one(hidden, QLatin1String(c.next)).y() - c.nextOffset,
                    one(shown, QLatin1String(c.title)).y() - c.titleOffset, kTol)
            << c.title;
    }
}

TEST(Template1Layout, SectionTitlesComeFromTheOptionsAndCoursesAreFoundAsMKurs)
{
    CvOptions o;
    // These follow the order of Section, index 0 to SecCount - 1.
    const char* memos[SecCount] = {"M_Kisisel_Baslik", "M_Profil", "M_Egitim", "M_Is", "M_Beceri", "M_Dil", "M_Kurs",
                                   "M_Ref", "M_Yayin", "M_Ilgi", "M_Sertifika", "M_Sosyal", "M_Ozel"};
    for (int s = 0; s < SecCount; ++s)
        o.titles[s] = QStringLiteral("BAŞLIK %1 ĞÜŞİÖÇ").arg(s);
    // The courses title is also renamed through Section and must still land in M_Kurs.
    o.title(Section::Kurs) = QStringLiteral("SEMİNERLER");
    const DisplayList list = renderT1(typicalPerson(1), o);
    for (int s = 0; s < SecCount; ++s)
        EXPECT_EQ(one(list, QLatin1String(memos[s])).item->text, o.titles[s]) << memos[s];
}

TEST(Template1Layout, PersonalBlockLayoutAWithAnEmptyAddress)
{
    FixtureData d = personOnly();
    CvOptions o;
    // A side colour that differs from the template's, so the checks below can see it was applied.
    o.sideTextColor = QColor(0x11, 0x22, 0x33);
    const DisplayList list = renderT1(d, o);
    EXPECT_TRUE(all(list, QStringLiteral("M_Kisisel")).isEmpty()); // no other details
    const Found block = one(list, QStringLiteral("M_Kisisel_Iletisim"));
    ASSERT_TRUE(block.item);
    EXPECT_EQ(block.item->role, ItemRole::Contact);
    // With no address the text starts with a blank line, then the phone label and its value.
    EXPECT_EQ(block.item->text, QStringLiteral("\nTelefon \n0532 111 22 33"));
    // Two runs: the label and the value, neither bold, since the name is not in this block.
    ASSERT_EQ(block.item->runs.size(), 2);
    EXPECT_FALSE(block.item->runs[0].bold); // only the name is bold before the first title
    EXPECT_EQ(block.item->runs[0].text, QStringLiteral("Telefon "));
    EXPECT_FALSE(block.item->runs[1].bold);
    EXPECT_GT(block.item->runs[0].baseline.y(), mm(0) + 15); // below the blank first line
    EXPECT_EQ(block.item->textColor, o.sideTextColor);
    const Found title = one(list, QStringLiteral("M_Kisisel_Baslik"));
    // The personal title sits 46 mm below the content top, with a bottom rule in the side colour,
    // and the block starts 10 mm under it.
    EXPECT_NEAR(title.y(), 10 + 46, kTol);
    EXPECT_EQ(title.item->frame.color, o.sideTextColor);
    EXPECT_EQ(title.item->frame.lines, FrameBottom);
    EXPECT_NEAR(block.y(), title.y() + 10, kTol);

    // The side strip covers the paper's whole left edge, 60 by 297 mm, in the template's own fill
    // because the options set none.
    const Found side = one(list, QStringLiteral("M_RenkSol"));
    EXPECT_NEAR(side.x(), 0, kTol);
    EXPECT_NEAR(side.y(), 0, kTol);
    EXPECT_NEAR(side.w(), 60, kTol);
    EXPECT_NEAR(side.h(), 297, kTol);
    EXPECT_EQ(side.item->fill, QColor(0, 128, 128));
}

TEST(Template1Layout, LevelPicturesFollowGraphStyleAndImageFormat)
{
    TestDir dir;
    copyLevelPictures();
    FixtureData d = personOnly();
    // Stored paths use backslashes; the expected paths below use forward slashes.
    d.add(QStringLiteral("Dil"), {{"dil", "A"}, {"seviye", QStringLiteral("İyi")}, {"yildiz", "img\\4.png"},
                                  {"yildiz2", "img\\4x.png"}, {"yildiz_svg", "img\\4.svg"}, {"yildiz_svg2", "img\\4x.svg"}});
    d.add(QStringLiteral("Yetenek"), {{"beceri", "B"}, {"seviye", "Orta"}, {"yildiz", "img\\3.png"},
                                      {"yildiz2", "img\\3x.png"}, {"yildiz3", "img\\3xx.png"},
                                      {"yildiz_svg", "img\\3.svg"}, {"yildiz_svg2", "img\\3x.svg"}});
    struct Case {
        int style;
        int format;
        const char* language;   // Picture2's file, or nullptr: level text instead
        const char* skill;
    };
    // Style 0 takes the plain pictures, style 1 the "x" pictures, style 2 prints the level in
    // words; the format chooses the PNG or SVG column.
    const Case cases[] = {
        {0, 0, "img/4.png", "img/3.png"},
        {0, 1, "img/4.svg", "img/3.svg"},
        {1, 0, "img/4x.png", "img/3x.png"},
        {1, 1, "img/4x.svg", "img/3x.svg"},
        {2, 0, nullptr, nullptr},
        {2, 1, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        CvOptions o;
        o.graphStyle = GraphStyle(c.style);
        o.imageFormat = c.format == 0 ? ImageFormat::Png : ImageFormat::Svg;
        const DisplayList list = renderT1(d, o);
        if (c.language) {
            const Found lang = one(list, QStringLiteral("Picture2"));
            EXPECT_EQ(lang.item->imagePath, QLatin1String(c.language));
            EXPECT_EQ(one(list, QStringLiteral("Picture3")).item->imagePath, QLatin1String(c.skill));
            // When pictures show, the level text item is not printed.
            EXPECT_TRUE(all(list, QStringLiteral("M_Dil_Seviye")).isEmpty());
            // a level picture says its level in words to a reader
            EXPECT_EQ(lang.item->altText, QStringLiteral("İyi"));
            EXPECT_EQ(one(list, QStringLiteral("Picture3")).item->altText, QStringLiteral("Orta"));
            // natural size from the box's corner (90 x 18 px), cut at 24 x 5 mm
            EXPECT_NEAR(lang.item->imageRect.width(), 90, 0.01);
            EXPECT_NEAR(mm(lang.item->clip.width()), 24, kTol);
            EXPECT_NEAR(lang.x(), 10 + 25, kTol);
        } else {
            EXPECT_TRUE(all(list, QStringLiteral("Picture2")).isEmpty());
            EXPECT_EQ(one(list, QStringLiteral("M_Dil_Seviye")).item->text, QStringLiteral("İyi"));
            EXPECT_EQ(one(list, QStringLiteral("M_Yetenek_Seviye")).item->text, QStringLiteral("Orta"));
        }
    }
}

TEST(Template1Layout, EveryMemoGrowsToItsText)
{
    TestDir dir;
    copyLevelPictures();
    FixtureData d = personOnly();
    // Windows line breaks must come out as plain "\n", one memo line each.
    d.add(QStringLiteral("Sosyal"), {{"aciklama", QStringLiteral("twitter.com/a\r\ngithub.com/a\r\nlinkedin.com/a")}});
    d.add(QStringLiteral("Sosyal"), {{"aciklama", QStringLiteral("b")}});
    d.add(QStringLiteral("Sosyal"), {{"aciklama", QStringLiteral("c")}});
    d.add(QStringLiteral("Yayin"), {{"aciklama", QStringLiteral("Çok uzun bir yayın adı ").repeated(20)}});
    d.add(QStringLiteral("Dil"), {{"dil", QStringLiteral("Çok uzun bir dil adı ki kutuya sığmaz")},
                                 {"yildiz", QStringLiteral("img\\3.png")}});
    const DisplayList list = renderT1(d);

    // a social account grows one line per line break
    const auto social = all(list, QStringLiteral("Memo29"));
    ASSERT_EQ(social.size(), 3);
    EXPECT_NEAR(social[0].h(), memoHeightMm(3), kTol);
    EXPECT_EQ(social[0].item->text, QStringLiteral("twitter.com/a\ngithub.com/a\nlinkedin.com/a"));
    // The third account starts 1 mm below the taller of the first two, which stand side by side.
    EXPECT_NEAR(social[2].y() - social[0].y(), 1 + memoHeightMm(3), kTol); // the taller of row 1 and 2

    // a publication grows to hold all its lines
    const Found pub = one(list, QStringLiteral("Memo33"));
    const int pubLines = int(pub.item->text.count(u'\n')) + 1;
    EXPECT_GT(pubLines, 3);
    EXPECT_NEAR(pub.h(), memoHeightMm(pubLines), kTol);
    // Wrapping only adds line breaks: joined again, the words are all there in order.
    EXPECT_EQ(pub.item->text.split(u'\n').join(u' ').simplified(),
              QStringLiteral("Çok uzun bir yayın adı ").repeated(20).simplified());

    // a language name wraps inside its box instead of running under its
    // level picture, and the row grows with it
    const Found lang = one(list, QStringLiteral("M_Dil_Veri"));
    const Found pic = one(list, QStringLiteral("Picture2"));
    EXPECT_TRUE(lang.item->text.contains(u'\n'));
    // The wrapped name must end before the level picture's left edge.
    EXPECT_LE(lang.x() + lang.w(), pic.x() + kTol);
    EXPECT_GT(lang.h(), 5);
}

TEST(Template1Layout, DrawingOrderPutsBackgroundsFirstAndTextInReadingOrder)
{
    const DisplayList list = renderT1(typicalPerson(1));
    QStringList names;
    for (const DisplayItem& it : list.sheets[0].items)
        names << it.name;
    EXPECT_EQ(names.first(), QStringLiteral("M_RenkSol"));
    // Hidden memos, such as the one that holds the personal band, are never drawn.
    for (const char* hidden : {"Memo43", "Memo34", "Memo42"})
        EXPECT_FALSE(names.contains(QLatin1String(hidden))) << hidden;
    // the rule under the profile title is drawn before any text; the title
    // is read before its description
    EXPECT_LT(names.indexOf(QStringLiteral("Line1")), names.indexOf(QStringLiteral("Personelad")));
    EXPECT_LT(names.indexOf(QStringLiteral("M_Profil")), names.indexOf(QStringLiteral("Rich1")));
    // the name, then the profession, then the main column, then the side
    EXPECT_LT(names.indexOf(QStringLiteral("Personelad")), names.indexOf(QStringLiteral("Profilmeslek")));
    EXPECT_LT(names.indexOf(QStringLiteral("Profilmeslek")), names.indexOf(QStringLiteral("M_Profil")));
    // The main column's job text comes before the side column's title, and the personal details
    // before the skills.
    EXPECT_LT(names.indexOf(QStringLiteral("Rich3")), names.indexOf(QStringLiteral("M_Kisisel_Baslik")));
    EXPECT_LT(names.indexOf(QStringLiteral("M_Kisisel")), names.indexOf(QStringLiteral("M_Beceri")));
}

TEST(Template1Layout, RichTextKeepsRtfFormattingAndPrintsPlainValuesPlain)
{
    FixtureData d = personOnly();
    d.add(QStringLiteral("Profil"),
          {{"aciklama", QStringLiteral("{\\rtf1\\ansi\\ansicpg1254{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 Normal \\b kal\\'fdn\\b0  metin\\par}")}});
    d.add(QStringLiteral("Egitim"), {{"egitim", "A"}, {"aciklama", QStringLiteral("Düz metin   üç boşluk")}});
    d.add(QStringLiteral("Kurs"), {{"kurs", "B"}, {"aciklama", QStringLiteral("{\\rtf1\\ansi Yar\\'fdm kalan {\\b belge")}});
    const DisplayList list = renderT1(d);

    const auto* profile = one(list, QStringLiteral("Rich1")).item->document.get();
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->toPlainText(), QStringLiteral("Normal kalın metin"));
    const QTextBlock block = profile->begin();
    bool sawBold = false;
    // The fragment holding "kalın" decides the result.
    for (auto it = block.begin(); !it.atEnd(); ++it)
        if (it.fragment().text().contains(QStringLiteral("kalın")))
            sawBold = it.fragment().charFormat().fontWeight() >= QFont::Bold;
    EXPECT_TRUE(sawBold);

    const auto* plain = one(list, QStringLiteral("Rich2")).item->document.get();
    EXPECT_EQ(plain->toPlainText(), QStringLiteral("Düz metin   üç boşluk"));
    // A plain value is printed in the template's Arial 10 pt, not bold, its three blanks kept.
    const QFont f = plain->begin().begin().fragment().charFormat().font();
    EXPECT_EQ(f.family(), QStringLiteral("Arial"));
    EXPECT_NEAR(f.pointSizeF(), 10, 1e-9);
    EXPECT_FALSE(f.bold());

    // broken RTF: the text as far as it can be read
    EXPECT_EQ(one(list, QStringLiteral("Rich5")).item->document->toPlainText(), QStringLiteral("Yarım kalan belge"));
}
