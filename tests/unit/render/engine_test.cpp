// Layout rules on small templates of their own: growth chains, stretched and
// fixed bands, auto width, client alignment, subreport flows.
#include "renderhelpers.h"

#include "render/textlayout.h"

#include <QFontInfo>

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
