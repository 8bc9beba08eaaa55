// Every template laid out for a person whose texts are as long as real ones:
// nothing cut, nothing hidden, no title left alone, and the reading order a
// parser follows.
#include "renderhelpers.h"

#include "testdir.h"

#include "render/textlayout.h"
#include "render/writers.h"

#include <QFontMetricsF>
#include <QProcess>
#include <QStandardPaths>
#include <QRegularExpression>
#include <map>

using namespace rt;

namespace {

DisplayList render(int number, const FixtureData& data, CvOptions options = {})
{
    auto t = loadBuiltinTemplate(number);
    prepareTemplate(*t, number, options, data);
    return layoutTemplate(*t, data);
}

bool isText(const DisplayItem& it)
{
    return it.kind == ItemKind::RichText || (it.kind == ItemKind::Memo && !it.runs.isEmpty());
}

QString itemText(const DisplayItem& it)
{
    if (it.kind == ItemKind::RichText)
        return it.document ? it.document->toPlainText() : QString();
    return it.text;
}

// All text in reading order, sheet after sheet.
QString readingText(const DisplayList& list)
{
    QString all;
    for (const Sheet& s : list.sheets)
        for (const DisplayItem& it : s.items)
            if (isText(it))
                all += itemText(it) + u'\n';
    return all;
}

// Where `phrase` starts in `text`, its words separated by any white space
// (a line may break between them); -1 when it is not there.
int find(const QString& text, const QString& phrase, int from = 0)
{
    QStringList words = phrase.split(u' ', Qt::SkipEmptyParts);
    for (QString& w : words)
        w = QRegularExpression::escape(w);
    return int(text.indexOf(QRegularExpression(words.join(QStringLiteral("\\s+"))), from));
}

QString squeezed(QString s)
{
    s.remove(QRegularExpression(QStringLiteral("\\s")));
    return s;
}

class LongCv : public testing::TestWithParam<int> {
protected:
    static void SetUpTestSuite()
    {
        s_dir = std::make_unique<TestDir>();
        copyLevelPictures();
    }
    static void TearDownTestSuite() { s_dir.reset(); }
    static std::unique_ptr<TestDir> s_dir;
};
std::unique_ptr<TestDir> LongCv::s_dir;

// Every field of the person prints whole, each profile line exactly once,
// and the document is named after the person.
TEST_P(LongCv, EverythingTheUserWrotePrintsOnce)
{
    const FixtureData d = longPerson();
    CvOptions o;
    o.personalFields.fill(true);
    o.title(Section::Ozel) = QStringLiteral("GÖNÜLLÜ ÇALIŞMALAR VE SOSYAL SORUMLULUK PROJELERİ");
    const DisplayList list = render(GetParam(), d, o);
    const QString text = readingText(list);
    EXPECT_GE(find(text, o.title(Section::Ozel)), 0);
    const QString flat = squeezed(text);
    for (const QString& field :
         {QStringLiteral("Kıdemli Ürün Yöneticisi ve Veri Bilimci"),
          QStringLiteral("zeynep.gunes.muhendislik@orneksirketdanismanlikhizmetleri.com.tr"),
          QStringLiteral("Orta Doğu Teknik Üniversitesi Fen Bilimleri Enstitüsü Endüstri Mühendisliği Anabilim Dalı"),
          QStringLiteral("Kıdemli Ürün Yöneticisi ve Veri Bilimi Ekip Lideri 40"),
          QStringLiteral("Azerbaycan Türkçesi"), QStringLiteral("Dağıtık Sistemler ve Mikroservis Mimarisi 29"),
          QStringLiteral("Bilişim Dergisi, 12(26)."), QStringLiteral("Türkiye Bilimsel ve Teknolojik Araştırma Kurumu"),
          QStringLiteral("mehmet.ali.ozturkoglu@arastirmakurumu.gov.tr"),
          QStringLiteral("Amazon Web Services Sertifikalı Çözüm Mimarı – Profesyonel Düzey 6"),
          QStringLiteral("Uzun mesafe koşusu ve dağ yürüyüşleri, fotoğrafçılık 6"),
          QStringLiteral("linkedin.com/in/zeynep-gunes-karaosmanoglu-veri-bilimci")})
        EXPECT_TRUE(flat.contains(squeezed(field))) << qPrintable(field);

    std::map<int, int> seen;
    static const QRegularExpression line(QStringLiteral("Satır (\\d+):"));
    for (auto m = line.globalMatch(text); m.hasNext();)
        ++seen[m.next().captured(1).toInt()];
    ASSERT_EQ(int(seen.size()), 70);
    for (const auto& [n, count] : seen)
        EXPECT_EQ(count, 1) << "profile line " << n;

    EXPECT_EQ(list.title, QStringLiteral("ZEYNEP GÜNEŞ KARAOSMANOĞLU - CV"));
    EXPECT_EQ(list.author, QStringLiteral("ZEYNEP GÜNEŞ KARAOSMANOĞLU"));
}

// Every text box lies inside the content area of its sheet and holds its
// text: no run reaches past the box's right edge (where a level picture
// may stand) and nothing is clipped.
TEST_P(LongCv, EveryTextLiesInsideItsBoxAndOnTheSheet)
{
    const DisplayList list = render(GetParam(), longPerson());
    ASSERT_GE(list.sheets.size(), 2);
    for (int s = 0; s < list.sheets.size(); ++s) {
        for (const DisplayItem& it : list.sheets[s].items) {
            if (!isText(it))
                continue;
            SCOPED_TRACE(qPrintable(QStringLiteral("sheet %1 %2").arg(s + 1).arg(it.name)));
            EXPECT_GE(mm(it.rect.top()), 10 - 0.5);
            EXPECT_LE(mm(it.rect.bottom()), 287 + kTol);
            EXPECT_GE(it.clip.bottom(), it.rect.bottom() - 0.01);
            if (it.kind != ItemKind::Memo)
                continue;
            const QFontMetricsF regular(makeFont(it.fontFamily, it.fontPointSize, false), measureDevice());
            const QFontMetricsF bold(makeFont(it.fontFamily, it.fontPointSize, true), measureDevice());
            for (const TextRun& run : it.runs) {
                const double right = run.baseline.x() + (run.bold ? bold : regular).horizontalAdvance(run.text);
                EXPECT_LE(right, it.rect.width() + 0.5) << qPrintable(run.text);
                EXPECT_LE(run.baseline.y(), it.rect.height()) << qPrintable(run.text);
            }
        }
    }
}

// The column background is on every sheet, under every text that stands in
// its column, and no text is drawn in the colour of what lies beneath it.
TEST_P(LongCv, NoTextInTheColourOfItsBackground)
{
    CvOptions o;
    o.sideColor = QColor(QStringLiteral("#1F3A5F"));
    o.sideTextColor = Qt::white;
    const DisplayList list = render(GetParam(), longPerson(), o);
    const bool sideColumn = loadBuiltinTemplate(GetParam())->preparation.side.object == QStringLiteral("M_RenkSol");
    for (int s = 0; s < list.sheets.size(); ++s) {
        const QVector<DisplayItem>& items = list.sheets[s].items;
        EXPECT_EQ(std::any_of(items.begin(), items.end(),
                              [](const DisplayItem& it) { return it.name == QStringLiteral("M_RenkSol"); }),
                  sideColumn)
            << "sheet " << s + 1;
        for (int i = 0; i < items.size(); ++i) {
            if (!isText(items[i]))
                continue;
            QColor beneath = Qt::white;
            const QPointF centre = items[i].rect.center();
            for (int j = 0; j < i; ++j)
                if (items[j].kind == ItemKind::Memo && items[j].fill.isValid() && items[j].rect.contains(centre))
                    beneath = items[j].fill;
            const QColor ink = items[i].textColor.isValid() ? items[i].textColor : QColor(Qt::black);
            EXPECT_NE(ink.rgb(), beneath.rgb()) << "sheet " << s + 1 << " " << qPrintable(items[i].name);
        }
    }
}

// A section title is never the last text of its column on a sheet.
TEST_P(LongCv, NoTitleEndsAColumn)
{
    const DisplayList list = render(GetParam(), longPerson());
    for (int s = 0; s < list.sheets.size(); ++s) {
        const QVector<DisplayItem>& items = list.sheets[s].items;
        for (const DisplayItem& title : items) {
            if (title.role != ItemRole::Title || !isText(title))
                continue;
            const bool followed = std::any_of(items.begin(), items.end(), [&](const DisplayItem& it) {
                return isText(it) && it.role != ItemRole::Title && it.rect.top() > title.rect.top()
                    && it.rect.left() < title.rect.right() && title.rect.left() < it.rect.right();
            });
            EXPECT_TRUE(followed) << "sheet " << s + 1 << " " << qPrintable(title.text);
        }
    }
}

// Text comes in the order a person reads: the name, then the profession;
// a title before its rows; the columns one after the other, never mixed.
TEST_P(LongCv, TextComesInReadingOrder)
{
    const DisplayList list = render(GetParam(), longPerson());
    const QString text = readingText(list);
    const int name = find(text, QStringLiteral("ZEYNEP GÜNEŞ KARAOSMANOĞLU"));
    const int profession = find(text, QStringLiteral("Kıdemli Ürün Yöneticisi ve Veri Bilimci"));
    const int profileTitle = find(text, QStringLiteral("PROFİL"));
    const int profile = find(text, QStringLiteral("Satır 1:"));
    const int jobsTitle = find(text, QStringLiteral("İŞ DENEYİMİ"));
    const int firstJob = find(text, QStringLiteral("Veri Bilimi Ekip Lideri 1"));
    EXPECT_EQ(name, text.indexOf(QRegularExpression(QStringLiteral("\\S")))) << "the name comes first";
    EXPECT_GE(name, 0);
    EXPECT_LT(name, profession);
    EXPECT_LT(profileTitle, profile);
    EXPECT_LT(jobsTitle, firstJob);

    // inside a row: title, date, employer, description
    const int job = find(text, QStringLiteral("Veri Bilimi Ekip Lideri 2"));
    const int date = find(text, QStringLiteral("Ocak 2015"), job);
    const int employer = find(text, QStringLiteral("Anadolu Bilişim"), job);
    EXPECT_GE(job, 0);
    EXPECT_LT(job, date);
    EXPECT_LT(date, employer);

    // on each sheet, the side column's texts (those over its background)
    // form one run; the contact lines are read with the name wherever they sit
    for (int s = 0; s < list.sheets.size(); ++s) {
        QRectF side;
        for (const DisplayItem& it : list.sheets[s].items)
            if (it.name == QStringLiteral("M_RenkSol"))
                side = it.rect;
        QRectF top;
        for (const DisplayItem& it : list.sheets[s].items)
            if (it.name == QStringLiteral("M_RenkUst"))
                top = it.rect;
        QString columns;
        for (const DisplayItem& it : list.sheets[s].items) {
            if (!isText(it) || top.contains(it.rect.center()) || it.role == ItemRole::Contact)
                continue;
            const QChar c = side.contains(it.rect.center()) ? u'S' : u'M';
            if (columns.isEmpty() || columns.back() != c)
                columns += c;
        }
        EXPECT_LE(columns.size(), 2) << "sheet " << s + 1 << ": " << qPrintable(columns);
    }
}

// A section's rows belong to its title also where they go on onto the next
// sheet, in a column that shares its flow with the column beside it.
TEST_P(LongCv, RowsBelongToTheirSectionOnEverySheet)
{
    const DisplayList list = render(GetParam(), longPerson());
    QHash<int, QString> titleOf;
    for (const Sheet& sh : list.sheets)
        for (const DisplayItem& it : sh.items)
            if (it.role == ItemRole::Title)
                titleOf.insert(it.section, it.text.simplified());
    const struct {
        const char* row;
        const char* title;
    } rows[] = {{"Beceri ", "BECERİLER"}, {"Güneş, Z.", "YAYINLAR"}, {"Kıdemli Ürün Yöneticisi ve Veri Bilimi", "İŞ DENEYİMİ"},
                {"Prof. Dr. Mehmet", "REFERANSLAR"}, {"Amazon Web Services", "SERTİFİKALAR"}};
    for (const auto& r : rows) {
        int seen = 0;
        for (int s = 0; s < list.sheets.size(); ++s)
            for (const DisplayItem& it : list.sheets[s].items)
                if (isText(it) && it.text.startsWith(QString::fromUtf8(r.row))) {
                    ++seen;
                    EXPECT_EQ(titleOf.value(it.section), QString::fromUtf8(r.title))
                        << "sheet " << s + 1 << ": " << qPrintable(it.text.left(40));
                }
        EXPECT_GT(seen, 0) << r.row;
    }
}

// What a parser reads from the PDF: every profile line once and in order,
// after the name, the profession and the profile's title; every word on
// its page, inside the margins.
TEST_P(LongCv, ThePdfReadsLikeThePage)
{
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    const DisplayList list = render(GetParam(), longPerson());
    writePdf(list, QStringLiteral("long.pdf"));

    QProcess raw;
    raw.start(pdftotext, {QStringLiteral("-raw"), QStringLiteral("-enc"), QStringLiteral("UTF-8"),
                          QStringLiteral("long.pdf"), QStringLiteral("-")});
    ASSERT_TRUE(raw.waitForFinished(60000));
    const QString text = QString::fromUtf8(raw.readAllStandardOutput());
    QVector<int> at;
    for (const QString& marker : {QStringLiteral("ZEYNEP GÜNEŞ KARAOSMANOĞLU"), QStringLiteral("Kıdemli Ürün Yöneticisi"),
                                  QStringLiteral("PROFİL")})
        at << find(text, marker);
    for (int i = 1; i <= 70; ++i) {
        const QString marker = QStringLiteral("Satır %1:").arg(i);
        at << int(text.indexOf(marker));
        EXPECT_EQ(text.count(marker), 1) << qPrintable(marker);
    }
    for (int i = 0; i < at.size(); ++i) {
        EXPECT_GE(at[i], 0) << "marker " << i;
        if (i > 0) {
            EXPECT_LT(at[i - 1], at[i]) << "marker " << i;
        }
    }

    QProcess bbox;
    bbox.start(pdftotext, {QStringLiteral("-bbox"), QStringLiteral("long.pdf"), QStringLiteral("-")});
    ASSERT_TRUE(bbox.waitForFinished(60000));
    const QString html = QString::fromUtf8(bbox.readAllStandardOutput());
    static const QRegularExpression word(
        QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    int words = 0;
    for (auto m = word.globalMatch(html); m.hasNext();) {
        const auto w = m.next();
        ++words;
        const double pt = 72.0 / 25.4;
        EXPECT_GE(w.captured(1).toDouble(), 0.0) << qPrintable(w.captured(5));
        EXPECT_LE(w.captured(3).toDouble(), 210 * pt) << qPrintable(w.captured(5));
        EXPECT_GE(w.captured(2).toDouble(), 10 * pt - 3) << qPrintable(w.captured(5));
        EXPECT_LE(w.captured(4).toDouble(), 287 * pt + 3) << qPrintable(w.captured(5));
    }
    EXPECT_GT(words, 1000);
}

// Every word the PDF shows stays in its column: left of the end of the rule
// its column's section titles stand on, and inside the box it belongs to.
TEST_P(LongCv, NoWordPassesItsColumnsEdge)
{
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    const DisplayList list = render(GetParam(), longPerson());
    writePdf(list, QStringLiteral("long.pdf"));
    QProcess bbox;
    bbox.start(pdftotext, {QStringLiteral("-bbox-layout"), QStringLiteral("long.pdf"), QStringLiteral("-")});
    ASSERT_TRUE(bbox.waitForFinished(60000));
    const QStringList pages = QString::fromUtf8(bbox.readAllStandardOutput()).split(QStringLiteral("<page "));
    ASSERT_EQ(pages.size() - 1, list.sheets.size());

    static const QRegularExpression word(
        QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    const double px = 96.0 / 72.0;          // pt to template pixels
    const double tol = Length::mm(0.05).toPx();
    int underRules = 0;
    int inBoxes = 0;
    for (int s = 0; s < list.sheets.size(); ++s) {
        QVector<QRectF> rules;   // the rules under section titles: long and level
        QVector<QRectF> boxes;   // text boxes
        for (const DisplayItem& it : list.sheets[s].items) {
            if (it.kind == ItemKind::Line && it.line.dy() == 0 && it.line.length() > Length::mm(20).toPx())
                rules.append(QRectF(it.line.p1(), it.line.p2()).normalized());
            else if (isText(it))
                boxes.append(it.rect);
        }
        for (auto m = word.globalMatch(pages[s + 1]); m.hasNext();) {
            const auto w = m.next();
            const QPointF start(w.captured(1).toDouble() * px, (w.captured(2).toDouble() + w.captured(4).toDouble()) / 2 * px);
            const double right = w.captured(3).toDouble() * px;
            const QString text = w.captured(5) + QStringLiteral(" on sheet %1").arg(s + 1);
            // the rule of its column: the innermost one it starts over
            const QRectF* rule = nullptr;
            for (const QRectF& r : rules)
                if (r.left() <= start.x() + tol && start.x() <= r.right() && (!rule || r.left() > rule->left()))
                    rule = &r;
            if (rule) {
                ++underRules;
                EXPECT_LE(right, rule->right() + tol) << qPrintable(text) << " passes the rule by "
                                                      << mm(right - rule->right()) << " mm";
            }
            const QRectF* box = nullptr;
            for (const QRectF& b : boxes)
                if (b.adjusted(-tol, -tol, tol, tol).contains(start)
                    && (!box || b.width() * b.height() < box->width() * box->height()))
                    box = &b;
            if (box) {
                ++inBoxes;
                EXPECT_LE(right, box->right() + tol) << qPrintable(text) << " passes its box by "
                                                     << mm(right - box->right()) << " mm";
            }
        }
    }
    EXPECT_GT(underRules, 500);
    EXPECT_GT(inBoxes, 1000);
}

INSTANTIATE_TEST_SUITE_P(Templates, LongCv, testing::Values(1, 2, 3, 4, 5));

// A personal title with no field under it is not printed.
TEST(PersonalTitle, NotPrintedWithoutFields)
{
    for (int number : {2, 3}) {
        FixtureData d;
        d.add(QStringLiteral("Personel"), {{"ad", QStringLiteral("AYŞE KAYA")}, {"d_tarihi", "01.01.1990"}});
        CvOptions o;
        o.personalFields.fill(false);
        // one template prepared for both, as a window that renders again does
        auto t = loadBuiltinTemplate(number);
        prepareTemplate(*t, number, o, d);
        const DisplayList none = layoutTemplate(*t, d);
        EXPECT_TRUE(all(none, QStringLiteral("M_Kisisel_Baslik")).isEmpty()) << number;
        o.personalFields[0] = true;
        prepareTemplate(*t, number, o, d);
        const DisplayList some = layoutTemplate(*t, d);
        EXPECT_EQ(all(some, QStringLiteral("M_Kisisel_Baslik")).size(), 1) << number;
        EXPECT_EQ(all(some, QStringLiteral("M_Kisisel")).size(), 1) << number;
    }
}

// A word wider than its box breaks after '@', '.', '/', '-' or '_', keeps
// every character and gets no hyphen; a word that fits a line of its own
// moves there whole.
TEST(NaturalBreaks, LongWordsBreakWhereAReaderExpects)
{
    TextStyle style;
    const double width = 150; // about 40 mm
    struct Case {
        QString text;
        QStringList lines;
    };
    const Case cases[] = {
        {QStringLiteral("zeynep.gunes.muhendislik@orneksirketdanismanlik.com.tr"), {}},
        {QStringLiteral("https://www.example.com/portfolyo/projeler/veri_bilimi"), {}},
        {QStringLiteral("E-posta: ayse@example.com"), {QStringLiteral("E-posta:"), QStringLiteral("ayse@example.com")}},
    };
    for (const Case& c : cases) {
        const LaidText laid = layoutText(c.text, style, width);
        QStringList lines;
        for (const LaidLine& l : laid.lines) {
            QString s;
            for (const LaidRun& r : l.runs)
                s += r.text;
            lines << s;
            EXPECT_LE(l.width, width + 0.5) << qPrintable(s);
            EXPECT_FALSE(s.contains(QChar(0x200B)));
        }
        EXPECT_EQ(squeezed(lines.join(QString())), squeezed(c.text));
        if (!c.lines.isEmpty()) {
            EXPECT_EQ(lines, c.lines);
            continue;
        }
        ASSERT_GE(lines.size(), 2) << qPrintable(c.text);
        for (int i = 0; i + 1 < lines.size(); ++i) {
            const QChar last = lines[i].back();
            EXPECT_TRUE(QStringLiteral("@./-_").contains(last)) << qPrintable(lines[i]);
        }
    }
}

} // namespace
