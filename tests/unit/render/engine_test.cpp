// Layout rules on small templates of their own: growth chains, stretched and
// fixed bands, auto width, client alignment, subreport flows.
#include "renderhelpers.h"

#include "render/textlayout.h"

#include <QAbstractTextDocumentLayout>
#include <QFontInfo>
#include <QTextBlock>
#include <QTextLayout>

using namespace rt;

namespace {

std::unique_ptr<Template> tmpl(const char* pages)
{
    return loadTemplate(QByteArray(R"({"format":"sorelta-template 1","name":"t",
        "paper":{"width":"210mm","height":"297mm","margin":"10mm"},
        "datasets":["Personel","Egitim"],"pages":[)") + pages + "]}");
}

double lineMm(int lines)
{
    const LaidText one = layoutText(QStringLiteral("Ay"), TextStyle{}, 1000);
    return mm(lines * one.height + (lines - 1) * 2.0 + 2.0);
}

} // namespace

TEST(LayoutRules, GrowthPushesDownInAChainAndStretchedBandsFollowTheirObjects)
{
    // A grows; B lies under A and moves; C lies under B but not under A and
    // still moves with B; D is beside A and stays; the hidden H holds the
    // stretched band open below everything else.
    auto t = tmpl(R"({"name":"P1","bands":[
        {"band":"master","name":"M","dataset":"Personel","height":"50mm","stretched":true,"objects":[
          {"kind":"memo","name":"A","rect":["0mm","0mm","20mm","5mm"],"text":"[Personel.\"ad\"]","stretch":true},
          {"kind":"memo","name":"B","rect":["10mm","5mm","30mm","5mm"],"text":"b"},
          {"kind":"memo","name":"C","rect":["30mm","12mm","20mm","5mm"],"text":"c"},
          {"kind":"memo","name":"D","rect":["25mm","6mm","4mm","5mm"],"text":"d"},
          {"kind":"memo","name":"H","rect":["100mm","0mm","5mm","30mm"],"visible":false}]},
        {"band":"master","name":"N","dataset":"Personel","height":"7mm","objects":[
          {"kind":"memo","name":"After","rect":["0mm","0mm","10mm","20mm"],"text":"x"}]},
        {"band":"master","name":"O","dataset":"Personel","height":"1mm","objects":[
          {"kind":"memo","name":"Last","rect":["0mm","0mm","10mm","5mm"],"text":"y"}]}]})");
    FixtureData d;
    d.add(QStringLiteral("Personel"), {{"ad", QStringLiteral("bir\niki\nüç")}});
    const DisplayList list = layoutTemplate(*t, d);

    const double growth = lineMm(3) - 5;
    EXPECT_NEAR(one(list, QStringLiteral("A")).h(), lineMm(3), kTol);
    EXPECT_NEAR(one(list, QStringLiteral("B")).y(), 10 + 5 + growth, kTol);
    EXPECT_NEAR(one(list, QStringLiteral("C")).y(), 10 + 12 + growth, kTol);
    EXPECT_NEAR(one(list, QStringLiteral("D")).y(), 10 + 6, kTol);
    EXPECT_TRUE(all(list, QStringLiteral("H")).isEmpty());
    // stretched: the lowest bottom among all objects, the hidden H included
    const double bandM = qMax(30.0, 17 + growth);
    EXPECT_NEAR(one(list, QStringLiteral("After")).y(), 10 + bandM, kTol);
    // fixed: the design height, though its object reaches lower (and is drawn whole)
    EXPECT_NEAR(one(list, QStringLiteral("After")).h(), 20, kTol);
    EXPECT_NEAR(one(list, QStringLiteral("Last")).y(), 10 + bandM + 7, kTol);
}

TEST(LayoutRules, AutoWidthClientAlignmentAndSubreportFlowsSideBySide)
{
    auto t = tmpl(R"({"name":"P1","objects":[
          {"kind":"subreport","name":"S1","rect":["0mm","0mm","25mm","5mm"],"page":"P2"},
          {"kind":"subreport","name":"S2","rect":["100mm","20mm","25mm","5mm"],"page":"P3"}],
        "bands":[
        {"band":"master","name":"M","dataset":"Personel","height":"8mm","objects":[
          {"kind":"memo","name":"Auto","rect":["0mm","0mm","150mm","5mm"],"text":["kısa","daha uzun bir satır"],"autoWidth":true},
          {"kind":"memo","name":"Client","rect":["5mm","5mm","1mm","1mm"],"align":"client","fill":"grey"}]}]},
      {"name":"P2","bands":[
        {"band":"master","name":"M2","dataset":"Personel","height":"40mm","objects":[
          {"kind":"memo","name":"Left","rect":["0mm","0mm","10mm","5mm"],"text":"l"}],
          "footer":{"band":"footer","name":"F2","height":"5mm","objects":[
          {"kind":"subreport","name":"S3","rect":["3mm","2mm","25mm","5mm"],"page":"P4"}]}}]},
      {"name":"P3","bands":[
        {"band":"master","name":"M3","dataset":"Personel","height":"10mm","objects":[
          {"kind":"memo","name":"Right","rect":["0mm","0mm","10mm","5mm"],"text":"r"}]}]},
      {"name":"P4","bands":[
        {"band":"detail","name":"Rows","dataset":"Egitim","height":"6mm","objects":[
          {"kind":"memo","name":"Row","rect":["0mm","0mm","10mm","5mm"],"text":"[Egitim.\"egitim\"]"}]}]})");
    FixtureData d;
    d.add(QStringLiteral("Personel"), {{"ad", "A"}});
    d.add(QStringLiteral("Egitim"), {{"egitim", "1"}});
    d.add(QStringLiteral("Egitim"), {{"egitim", "2"}});
    const DisplayList list = layoutTemplate(*t, d);

    const Found autoWidth = one(list, QStringLiteral("Auto"));
    const LaidText longest = layoutText(QStringLiteral("daha uzun bir satır"), TextStyle{}, 1e6);
    EXPECT_NEAR(autoWidth.item->rect.width(), longest.widest + 4, 0.01);
    EXPECT_EQ(autoWidth.item->text, QStringLiteral("kısa\ndaha uzun bir satır"));

    const Found client = one(list, QStringLiteral("Client"));
    EXPECT_NEAR(client.x(), 10, kTol);
    EXPECT_NEAR(client.y(), 10, kTol);
    EXPECT_NEAR(client.w(), 190, kTol);
    EXPECT_NEAR(client.h(), 8, kTol);

    // each column page from its subreport's place, independently
    EXPECT_NEAR(one(list, QStringLiteral("Left")).x(), 10, kTol);
    EXPECT_NEAR(one(list, QStringLiteral("Right")).x(), 110, kTol);
    EXPECT_NEAR(one(list, QStringLiteral("Right")).y(), 30, kTol);
    // a subreport in a band: from the band's top-left plus its own place
    const auto rows = all(list, QStringLiteral("Row"));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_NEAR(rows[0].x(), 13, kTol);
    EXPECT_NEAR(rows[0].y(), 10 + 40 + 2, kTol);
    EXPECT_NEAR(rows[1].y(), 10 + 40 + 2 + 6, kTol);
    EXPECT_EQ(rows[1].item->text, QStringLiteral("2"));
    // the main page's own bands start at the top, under the page-level flows
    EXPECT_NEAR(autoWidth.y(), 10, kTol);
}

TEST(LayoutRules, ArialIsMeasuredWithArialMetrics)
{
    const QFontInfo info(makeFont(QStringLiteral("Arial"), 10, false));
    EXPECT_EQ(info.family(), QStringLiteral("Liberation Sans"));
}

namespace {

// A template of one band holding one rich text 150 mm wide, on sheets
// `heightMm` high with 10 mm margins.
std::unique_ptr<Template> oneRichText(int heightMm)
{
    return loadTemplate(QByteArray(R"({"format":"sorelta-template 1","name":"t",
        "paper":{"width":"210mm","height":")") + QByteArray::number(heightMm) + R"(mm","margin":"10mm"},
        "datasets":["Personel"],"pages":[{"name":"P1","bands":[
          {"band":"master","name":"M","dataset":"Personel","height":"5mm","objects":[
            {"kind":"rich","name":"D","rect":["0mm","0mm","150mm","5mm"],"text":"[Personel.\"aciklama\"]"}]}]}]})");
}

struct PrintedLine {
    QString text;
    double x = 0;
    double top = 0;     // on the sheet
    double bottom = 0;
};

// The lines a rich text item prints, as its document lays them out.
QVector<PrintedLine> printedLines(const DisplayItem& it)
{
    QVector<PrintedLine> out;
    const QTextDocument& doc = *it.document;
    const QPointF origin = it.rect.topLeft() + it.documentOrigin;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const QRectF br = doc.documentLayout()->blockBoundingRect(b);
        for (int i = 0; i < b.layout()->lineCount(); ++i) {
            const QTextLine l = b.layout()->lineAt(i);
            const double top = origin.y() + br.top() + l.y();
            out.append({b.text().mid(l.textStart(), l.textLength()).trimmed(), origin.x() + br.left() + l.x(), top,
                        top + l.height()});
        }
    }
    return out;
}

int listItems(const DisplayItem& it)
{
    int n = 0;
    for (QTextBlock b = it.document->begin(); b.isValid(); b = b.next())
        n += b.textList() ? 1 : 0;
    return n;
}

} // namespace

// A description broken over several sheets prints every line once, each
// where and as it lay in the whole document: a list item broken in two
// goes on at its text's indent without a second bullet, and no line is cut
// by its piece's clip.
TEST(LayoutRules, RichTextBrokenAtSheetFeetPrintsEachLineOnceAsItLay)
{
    QString rtf = QStringLiteral("{\\rtf1\\ansi\\ansicpg1254{\\fonttbl{\\f0 Arial;}}\\pard\\f0\\fs20 ");
    auto words = [](int from, int count) {
        QStringList w;
        for (int i = from; i < from + count; ++i)
            w << QStringLiteral("kelime%1").arg(i);
        return w.join(u' ');
    };
    rtf += words(0, 60) + QStringLiteral("\\par ");
    for (int item = 0; item < 6; ++item)
        rtf += QStringLiteral("{\\pntext\\'b7\\tab}{\\*\\pn\\pnlvlblt{\\pntxtb\\'b7}}") + words(100 * (item + 1), item == 2 ? 40 : 3)
            + QStringLiteral("\\par ");
    rtf += QStringLiteral("\\pard ") + words(1000, 80) + QStringLiteral("\\par}");
    FixtureData d;
    d.add(QStringLiteral("Personel"), {{"aciklama", rtf}});

    const DisplayList whole = layoutTemplate(*oneRichText(1189), d); // A0, the tallest paper a template may have
    const Found all1 = one(whole, QStringLiteral("D"));
    ASSERT_TRUE(all1.item);
    const QVector<PrintedLine> expected = printedLines(*all1.item);
    ASSERT_EQ(listItems(*all1.item), 6);

    const DisplayList broken = layoutTemplate(*oneRichText(50), d); // 30 mm of text a sheet
    const auto pieces = all(broken, QStringLiteral("D"));
    ASSERT_GE(pieces.size(), 4);
    QVector<PrintedLine> printed;
    int bullets = 0;
    double offset = 0; // where the whole document would be on one long sheet
    for (int i = 0; i < pieces.size(); ++i) {
        SCOPED_TRACE(i);
        const DisplayItem& it = *pieces[i].item;
        EXPECT_EQ(pieces[i].sheet, i);
        bullets += listItems(it);
        const QVector<PrintedLine> lines = printedLines(it);
        ASSERT_FALSE(lines.isEmpty());
        if (i > 0)
            offset = expected[printed.size()].top - lines.first().top;
        for (const PrintedLine& l : lines) {
            EXPECT_GE(l.top, it.clip.top() - 0.01) << qPrintable(l.text);
            EXPECT_LE(l.bottom, it.clip.bottom() + 0.01) << qPrintable(l.text);
            EXPECT_LE(l.bottom, Length::mm(40).toPx() + 0.01) << qPrintable(l.text);
            printed.append(PrintedLine{l.text, l.x, l.top + offset, l.bottom + offset});
        }
    }
    EXPECT_EQ(bullets, 6);
    ASSERT_EQ(printed.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(printed[i].text, expected[i].text) << i;
        EXPECT_NEAR(printed[i].x, expected[i].x, 0.01) << qPrintable(expected[i].text);
        if (i > 0 && printed[i - 1].top < printed[i].top) // the same sheet: the same spacing
            EXPECT_NEAR(printed[i].top - printed[i - 1].top, expected[i].top - expected[i - 1].top, 0.01);
    }
}

// However much the data or a template asks for, a layout stops at the sheet
// limit and says so; a CV that fits has no such sentence.
TEST(LayoutRules, LayoutStopsAtTheSheetLimitAndSaysSo)
{
    FixtureData longLines = typicalPerson(0);
    for (int i = 0; i < 30; ++i)
        longLines.add(QStringLiteral("Deneyim"),
                      {{"gorev", QStringLiteral("Görev %1").arg(i)}, {"aciklama", QStringLiteral("x\n").repeated(10000)}});
    const DisplayList many = renderT1(longLines);
    EXPECT_EQ(many.sheets.size(), kMaxSheets);
    EXPECT_TRUE(many.stopped.contains(QStringLiteral("500"))) << qPrintable(many.stopped);

    // an object a billion pixels down in a band
    auto far = oneRichText(297);
    far->pages[0]->bands[0]->objects[0].rect.moveTop(1e9);
    FixtureData one;
    one.add(QStringLiteral("Personel"), {{"aciklama", QStringLiteral("uzakta")}});
    const DisplayList distant = layoutTemplate(*far, one);
    EXPECT_LE(distant.sheets.size(), kMaxSheets);
    EXPECT_FALSE(distant.stopped.isEmpty());

    EXPECT_TRUE(renderT1(typicalPerson(4)).stopped.isEmpty());
}

// Widows: the last line of a list-like section never stands alone at the top
// of a sheet when the section began on the sheet before; the line before it
// goes on with it, and a section of two lines goes on whole with its title.
TEST(LayoutRules, LastLineOfASectionNeverStandsAloneAtTheTopOfASheet)
{
    struct Case {
        const char* what;
        int spacerMm;
        int columns;
        int rows;
        int firstOnNextSheet; // -1: all rows on the first sheet
        bool titleMoves;
    };
    const Case cases[] = {
        {"one column, last row would stand alone", 45, 1, 6, 4, false},
        {"two columns, last line would stand alone", 45, 2, 11, 8, false},
        {"two lines: title and both go on", 65, 1, 2, 0, true},
        {"last line fits: nothing moves", 40, 1, 6, -1, false},
        {"two lines fit: nothing moves", 60, 1, 2, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto t = loadTemplate(QByteArray(R"({"format":"sorelta-template 1","name":"t",
            "paper":{"width":"210mm","height":"100mm","margin":"10mm"},
            "datasets":["Personel","Hobi"],"pages":[{"name":"P1","bands":[
              {"band":"master","name":"Top","dataset":"Personel","height":")") + QByteArray::number(c.spacerMm) + R"(mm",
               "objects":[{"kind":"memo","name":"Spacer","rect":["0mm","0mm","20mm","5mm"],"text":"x"}],
               "sections":[{"band":"detail","name":"D","dataset":"Hobi","height":"5mm","columns":)"
            + QByteArray::number(c.columns) + R"(,"columnWidth":"90mm","columnGap":"0mm",
                 "header":{"band":"header","name":"H","height":"7mm","objects":[
                   {"kind":"memo","name":"T","rect":["0mm","0mm","50mm","5mm"],"text":"HOBİLER"},
                   {"kind":"line","name":"R","rect":["0mm","6mm","190mm","0mm"]}]},
                 "objects":[{"kind":"memo","name":"Row","rect":["0mm","0mm","90mm","5mm"],"text":"[Hobi.\"ad\"]"}]}]}]}]})");
        ASSERT_TRUE(t);
        FixtureData d;
        d.add(QStringLiteral("Personel"), {{"ad", QStringLiteral("Ayşe")}});
        for (int i = 0; i < c.rows; ++i)
            d.add(QStringLiteral("Hobi"), {{"ad", QStringLiteral("Hobi %1").arg(i)}});
        const DisplayList list = layoutTemplate(*t, d);

        EXPECT_EQ(one(list, QStringLiteral("T")).sheet, c.titleMoves ? 1 : 0);
        QMap<QString, Found> rows;
        for (const Found& f : all(list, QStringLiteral("Row")))
            rows.insert(f.item->text, f);
        ASSERT_EQ(rows.size(), c.rows);
        for (int i = 0; i < c.rows; ++i) {
            const Found row = rows.value(QStringLiteral("Hobi %1").arg(i));
            const bool next = c.firstOnNextSheet >= 0 && i >= c.firstOnNextSheet;
            EXPECT_EQ(row.sheet, next ? 1 : 0) << i;
        }
        if (c.firstOnNextSheet > 0) // the moved lines start at the top of the sheet
            EXPECT_NEAR(rows.value(QStringLiteral("Hobi %1").arg(c.firstOnNextSheet)).y(), 10, kTol);
    }
}
