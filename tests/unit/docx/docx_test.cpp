#include "cvdatabase.h"
#include "cvfixture.h"
#include "render/docxwriter.h"
#include "render/layout.h"
#include "render/loader.h"
#include "render/preparation.h"
#include "render/writers.h"
#include "testdir.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <QTextDocument>
#include <QTextList>
#include <QXmlStreamReader>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>
#include <zip.h>

using namespace sorelta::render;

namespace {

// The parts of a zip by name.
QMap<QString, QByteArray> unzip(const QByteArray& bytes)
{
    QMap<QString, QByteArray> parts;
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* src = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
    zip_t* z = zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!z) {
        zip_source_free(src);
        return parts;
    }
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(z, zip_uint64_t(i), 0, &st);
        QByteArray data(qsizetype(st.size), Qt::Uninitialized);
        zip_file_t* f = zip_fopen_index(z, zip_uint64_t(i), 0);
        zip_fread(f, data.data(), st.size);
        zip_fclose(f);
        parts.insert(QString::fromUtf8(st.name), data);
    }
    zip_close(z);
    return parts;
}

QString xmlError(const QByteArray& xml)
{
    QXmlStreamReader r(xml);
    while (!r.atEnd())
        r.readNext();
    return r.hasError() ? r.errorString() : QString();
}

DisplayItem memo(const QString& name, QRectF rect, QVector<TextRun> runs, QColor fill = QColor())
{
    DisplayItem it;
    it.name = name;
    it.kind = ItemKind::Memo;
    it.rect = rect;
    it.clip = rect;
    it.fill = fill;
    it.fontFamily = QStringLiteral("Arial");
    it.fontPointSize = 10;
    it.textColor = Qt::black;
    it.runs = std::move(runs);
    for (const TextRun& r : it.runs)
        it.text += r.text;
    return it;
}

// Two sheets with every kind of item, Turkish text and markup characters.
DisplayList sample()
{
    DisplayList list;
    list.paperSize = QSizeF(793.7, 1122.5);
    Sheet one;
    DisplayItem side = memo(QStringLiteral("Arkaplan"), {0, 0, 250, 1122}, {}, QColor(0, 128, 128));
    one.items << side;
    one.items << memo(QStringLiteral("M_Isim"), {280, 40, 400, 40},
                      {{QStringLiteral("AYŞE KAYA"), true, {0, 16}, {}},
                       {QStringLiteral("Çağrı & <Şule> \"İĞÜÖ\""), false, {0, 34}, {}}});
    one.items << memo(QStringLiteral("M_Bold"), {280, 100, 400, 20},
                      {{QStringLiteral("Telefon: "), true, {0, 14}, {}}, {QStringLiteral("0532 000 00 00"), false, {60, 14}, {}}});
    one.items << memo(QStringLiteral("M_Eposta"), {280, 270, 400, 20},
                      {{QStringLiteral("E-Posta: "), true, {0, 14}, {}},
                       {QStringLiteral("ayse@example.com"), false, {60, 14}, QStringLiteral("mailto:ayse@example.com")}});
    DisplayItem rule;
    rule.name = QStringLiteral("Line1");
    rule.kind = ItemKind::Line;
    rule.line = QLineF(280, 90, 680, 90);
    rule.lineColor = QColor(0, 128, 128);
    rule.lineWidth = 2;
    one.items << rule;

    auto doc = std::make_shared<QTextDocument>();
    QTextCursor c(doc.get());
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    c.insertText(QStringLiteral("Proje yöneticisi olarak "));
    c.insertText(QStringLiteral("kalın"), bold);
    c.insertText(QStringLiteral(" çalıştım. Site: "), QTextCharFormat());
    QTextCharFormat link;
    link.setAnchor(true);
    link.setAnchorHref(QStringLiteral("https://ornek.org/ayse"));
    c.insertText(QStringLiteral("ornek.org/ayse"), link);
    c.insertText(QStringLiteral("."), QTextCharFormat());
    c.insertBlock();
    c.createList(QTextListFormat::ListDisc);
    c.insertText(QStringLiteral("Birinci madde"));
    c.insertBlock();
    c.insertText(QStringLiteral("İkinci madde"));
    doc->setTextWidth(400);
    DisplayItem rich;
    rich.name = QStringLiteral("Rich1");
    rich.kind = ItemKind::RichText;
    rich.rect = QRectF(280, 140, 400, 120);
    rich.clip = rich.rect;
    rich.document = doc;
    rich.documentOrigin = QPointF(2, 1);
    one.items << rich;

    QImage photo(40, 50, QImage::Format_RGB32);
    photo.fill(Qt::red);
    photo.save(QStringLiteral("foto.png"));
    DisplayItem pic;
    pic.name = QStringLiteral("Picture1");
    pic.kind = ItemKind::Picture;
    pic.rect = QRectF(40, 40, 160, 200);
    pic.clip = pic.rect;
    pic.imagePath = QStringLiteral("foto.png");
    pic.imageRect = QRectF(40, 40, 160, 220); // taller than its box: cropped
    one.items << pic;

    QFile svg(QStringLiteral("3.svg"));
    svg.open(QIODevice::WriteOnly);
    svg.write("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"90\" height=\"18\" viewBox=\"0 0 90 18\">"
              "<circle cx=\"9\" cy=\"9\" r=\"7\" fill=\"#fff\"/></svg>");
    svg.close();
    DisplayItem level = pic;
    level.name = QStringLiteral("yildiz");
    level.imagePath = QStringLiteral("3.svg");
    level.rect = level.clip = level.imageRect = QRectF(40, 300, 90, 18);
    level.tint = QColor(0x40, 0x20, 0x10); // drawn in the side-text colour
    level.altText = QStringLiteral("İleri");
    one.items << level;
    list.sheets << one;

    Sheet two;
    two.items << memo(QStringLiteral("M_Ref"), {280, 40, 400, 20}, {{QStringLiteral("REFERANSLAR"), true, {0, 14}, {}}});
    list.sheets << two;
    list.title = QStringLiteral("AYŞE KAYA - CV");
    list.author = QStringLiteral("AYŞE KAYA");
    return list;
}

} // namespace

TEST(Docx, PackageIsCompleteAndWellFormed)
{
    TestDir dir;
    const QByteArray docx = renderDocx(sample(), QStringLiteral("Cv"));
    const auto parts = unzip(docx);
    for (const char* name : {"[Content_Types].xml", "_rels/.rels", "word/document.xml", "word/_rels/document.xml.rels",
                             "word/styles.xml", "word/settings.xml", "word/numbering.xml", "docProps/core.xml",
                             "docProps/app.xml", "word/media/image1.png", "word/media/image2.png"}) {
        ASSERT_TRUE(parts.contains(QLatin1String(name))) << name;
        const QString n = QString::fromLatin1(name);
        if (n.endsWith(QLatin1String("xml")) || n.endsWith(QLatin1String("rels"))) {
            EXPECT_EQ(xmlError(parts[n]), QString()) << name;
        }
    }
    const QString document = QString::fromUtf8(parts[QStringLiteral("word/document.xml")]);
    EXPECT_TRUE(document.contains(QStringLiteral("Çağrı &amp; &lt;Şule&gt; &quot;İĞÜÖ&quot;")));
    EXPECT_EQ(document.count(QStringLiteral("<w:pageBreakBefore/>")), 1);
    EXPECT_EQ(document.count(QStringLiteral("<w:numPr>")), 2);
    EXPECT_TRUE(document.contains(QStringLiteral("<w:pgMar w:top=\"567\"")));
    // a picture that says something says it to a reader; one that says
    // nothing has no description
    EXPECT_EQ(document.count(QStringLiteral(" descr=\"İleri\"/>")), 1) << qPrintable(document);
    EXPECT_EQ(document.count(QStringLiteral(" descr=")), 1);
    // the photo is cut to its box: 20 px of 220 off the bottom
    EXPECT_TRUE(document.contains(QStringLiteral("<a:srcRect l=\"0\" t=\"0\" r=\"0\" b=\"9091\"/>")));
    const QString appProperties = QString::fromUtf8(parts[QStringLiteral("docProps/app.xml")]);
    EXPECT_TRUE(appProperties.contains(QStringLiteral("<Application>Sorelta</Application>")));
    // Word reads the application version only in its XX.YYYY form
    EXPECT_TRUE(appProperties.contains(QRegularExpression(QStringLiteral("<AppVersion>\\d\\d\\.\\d{4}</AppVersion>"))))
        << qPrintable(appProperties);
    const QString core = QString::fromUtf8(parts[QStringLiteral("docProps/core.xml")]);
    for (const char* property : {"<dc:title>AYŞE KAYA - CV</dc:title>", "<dc:creator>AYŞE KAYA</dc:creator>",
                                 "<dc:language>tr-TR</dc:language>"})
        EXPECT_TRUE(core.contains(QString::fromUtf8(property))) << property << "\n" << qPrintable(core);
    // each address is a hyperlink around its own text, its target an
    // external relationship
    const QString rels = QString::fromUtf8(parts[QStringLiteral("word/_rels/document.xml.rels")]);
    struct Link {
        const char* text;
        const char* target;
    };
    for (const Link& l : {Link{"ayse@example.com", "mailto:ayse@example.com"},
                          Link{"ornek.org/ayse", "https://ornek.org/ayse"}}) {
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("<w:hyperlink r:id=\"([^\"]+)\"[^>]*>(?:(?!</w:hyperlink>).)*"
                                              "<w:t xml:space=\"preserve\">%1</w:t></w:r></w:hyperlink>")
                                   .arg(QRegularExpression::escape(QString::fromUtf8(l.text))))
                .match(document);
        ASSERT_TRUE(m.hasMatch()) << l.text;
        EXPECT_TRUE(rels.contains(QStringLiteral("Id=\"%1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                                                 "relationships/hyperlink\" Target=\"%2\" TargetMode=\"External\"")
                                      .arg(m.captured(1), QString::fromUtf8(l.target))))
            << l.target << "\n" << qPrintable(rels);
    }
    EXPECT_EQ(document.count(QStringLiteral("<w:hyperlink ")), 2); // "E-Posta: " and the other words are not links
    // the SVG level picture travels as a sharp PNG, four times its size
    QImage level;
    ASSERT_TRUE(level.loadFromData(parts[QStringLiteral("word/media/image2.png")]));
    EXPECT_EQ(level.size(), QSize(360, 72));
    // in its tint: the white circle is drawn in the side-text colour
    EXPECT_EQ(level.pixelColor(36, 36).rgb(), QColor(0x40, 0x20, 0x10).rgb());
    EXPECT_EQ(level.pixelColor(100, 36).alpha(), 0); // between the circles
}

TEST(Docx, WriteReplacesTheFileOnlyWhenComplete)
{
    TestDir dir;
    writeDocx(sample(), QStringLiteral("cv.docx"));
    QFile f(QStringLiteral("cv.docx"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.read(2) == "PK");
    EXPECT_THROW(writeDocx(sample(), QStringLiteral("yok/klasor/cv.docx")), WriteError);
}

// LibreOffice opens the document without repairs: the same pages and every
// text of the CV in its PDF.
TEST(Docx, LibreOfficeReadsIt)
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (soffice.isEmpty() || pdftotext.isEmpty())
        GTEST_SKIP() << "LibreOffice or Poppler is not installed";
    TestDir dir;
    writeDocx(sample(), QStringLiteral("cv.docx"));
    QProcess lo;
    lo.start(soffice, {QStringLiteral("-env:UserInstallation=file://") + dir.filePath(QStringLiteral("lo")),
                       QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("pdf"),
                       QStringLiteral("--outdir"), dir.path(), QStringLiteral("cv.docx")});
    ASSERT_TRUE(lo.waitForFinished(180000));
    ASSERT_TRUE(QFile::exists(QStringLiteral("cv.pdf"))) << lo.readAllStandardError().toStdString();

    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {QStringLiteral("cv.pdf")});
    info.waitForFinished();
    EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput()).contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\b"))));

    QProcess text;
    text.start(pdftotext, {QStringLiteral("cv.pdf"), QStringLiteral("-")});
    text.waitForFinished();
    const QString printed = QString::fromUtf8(text.readAllStandardOutput());
    for (const char* expected : {"AYŞE KAYA", "Çağrı & <Şule> \"İĞÜÖ\"", "Telefon:", "0532 000 00 00", "kalın",
                                 "çalıştım.", "Birinci madde", "İkinci madde", "REFERANSLAR"})
        EXPECT_TRUE(printed.contains(QString::fromUtf8(expected))) << expected << "\n" << printed.toStdString();

    // the hyperlinks are the other word processor's too (its PDF export
    // leaves out links in text boxes, so they are read from its own format)
    lo.start(soffice, {QStringLiteral("-env:UserInstallation=file://") + dir.filePath(QStringLiteral("lo")),
                       QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("odt"),
                       QStringLiteral("--outdir"), dir.path(), QStringLiteral("cv.docx")});
    ASSERT_TRUE(lo.waitForFinished(180000));
    QFile odt(QStringLiteral("cv.odt"));
    ASSERT_TRUE(odt.open(QIODevice::ReadOnly));
    const QString content = QString::fromUtf8(unzip(odt.readAll()).value(QStringLiteral("content.xml")));
    for (const char* link : {"xlink:href=\"mailto:ayse@example.com\"[^>]*>(<[^>]*>)*ayse@example.com<",
                             "xlink:href=\"https://ornek.org/ayse\"[^>]*>(<[^>]*>)*ornek.org/ayse<"})
        EXPECT_TRUE(content.contains(QRegularExpression(QString::fromUtf8(link)))) << link;
    info.start(QStringLiteral("pdfinfo"), {QStringLiteral("cv.pdf")});
    info.waitForFinished();
    const QString props = QString::fromUtf8(info.readAllStandardOutput());
    EXPECT_TRUE(props.contains(QStringLiteral("Title:           AYŞE KAYA - CV"))) << qPrintable(props);
    EXPECT_TRUE(props.contains(QStringLiteral("Author:          AYŞE KAYA"))) << qPrintable(props);
}

// The text boxes of a laid-out CV: each holds its item's text with the
// lines, alignment and heading role of the display list, and grows with
// its text.
TEST(Docx, TextBoxesFollowTheLaidLines)
{
    TestDir dir;
    const FixtureData person = longPerson();
    auto t = loadBuiltinTemplate(1);
    prepareTemplate(*t, 1, CvOptions(), person);
    const DisplayList list = layoutTemplate(*t, person);
    const auto parts = unzip(renderDocx(list, QStringLiteral("Cv")));
    const QString document = QString::fromUtf8(parts[QStringLiteral("word/document.xml")]);
    const QString styles = QString::fromUtf8(parts[QStringLiteral("word/styles.xml")]);
    EXPECT_TRUE(styles.contains(QStringLiteral("<w:name w:val=\"heading 1\"/>")));
    EXPECT_TRUE(styles.contains(QStringLiteral("<w:name w:val=\"heading 2\"/>")));
    EXPECT_TRUE(styles.contains(QStringLiteral("<w:outlineLvl w:val=\"1\"/>")));

    // the text boxes in the order their items are written
    QStringList boxes;
    const QRegularExpression anchor(QStringLiteral("<wp:anchor .*?</wp:anchor>"));
    for (auto m = anchor.globalMatch(document); m.hasNext();) {
        const QString a = m.next().captured();
        if (a.contains(QStringLiteral("<wps:txbx>")))
            boxes << a;
    }
    QVector<const DisplayItem*> texts;
    for (const Sheet& sheet : list.sheets)
        for (const DisplayItem& it : sheet.items)
            if ((it.kind == ItemKind::Memo && !it.runs.isEmpty()) || (it.kind == ItemKind::RichText && it.document))
                texts << &it;
    ASSERT_EQ(boxes.size(), texts.size());

    const QRegularExpression textRun(QStringLiteral("<w:t xml:space=\"preserve\">([^<]*)</w:t>|<w:br/>|</w:p>"));
    const QRegularExpression align(QStringLiteral("<w:jc w:val=\"(\\w+)\"/>"));
    int rightAligned = 0, wrapped = 0, titles = 0, longHeadings = 0;
    for (int i = 0; i < boxes.size(); ++i) {
        const DisplayItem& it = *texts[i];
        const QString& box = boxes[i];
        SCOPED_TRACE(it.name.toStdString());
        EXPECT_TRUE(box.contains(QStringLiteral("<a:spAutoFit/>")));
        EXPECT_FALSE(box.contains(QStringLiteral("<a:noAutofit/>")));

        // the box's lines, as its line breaks and paragraphs make them
        QString written;
        for (auto m = textRun.globalMatch(box); m.hasNext();) {
            const auto r = m.next();
            written += r.captured(1).isNull() ? QStringLiteral("\n") : r.captured(1);
        }
        QStringList lines = written.split(u'\n', Qt::SkipEmptyParts);
        for (QString& l : lines)
            l = l.trimmed().replace(QStringLiteral("&amp;"), QStringLiteral("&"));

        const QString style = it.role == ItemRole::Name ? QStringLiteral("Heading1")
            : it.role == ItemRole::Title                 ? QStringLiteral("Heading2")
                                                         : QString();
        if (style.isEmpty()) {
            EXPECT_FALSE(box.contains(QStringLiteral("<w:pStyle")));
        } else {
            EXPECT_TRUE(box.contains(QStringLiteral("<w:pStyle w:val=\"%1\"/>").arg(style)));
            // one paragraph, so an outline lists the heading whole
            EXPECT_EQ(box.count(QStringLiteral("<w:p>")), 1);
            titles += it.role == ItemRole::Title;
            longHeadings += it.text.contains(u'\n');
        }

        if (it.kind == ItemKind::Memo) {
            QStringList laid = it.text.split(u'\n', Qt::SkipEmptyParts);
            for (QString& l : laid)
                l = l.trimmed();
            laid.removeAll(QString());
            EXPECT_EQ(lines.join(u'\n').toStdString(), laid.join(u'\n').toStdString());
            const ReportObject* o = t->findReportObject(it.name);
            ASSERT_NE(o, nullptr);
            const QString expected = o->hAlign == HAlign::Right ? QStringLiteral("right") : QStringLiteral("left");
            for (auto m = align.globalMatch(box); m.hasNext();)
                EXPECT_EQ(m.next().captured(1), expected);
            // a right-aligned line ends at the right edge, not in a blank
            if (o->hAlign == HAlign::Right) {
                ++rightAligned;
                EXPECT_FALSE(box.contains(QStringLiteral(" </w:t></w:r></w:p>")));
            }
        } else {
            QStringList laid;
            for (QTextBlock b = it.document->begin(); b.isValid(); b = b.next()) {
                const QTextLayout* layout = b.layout();
                for (int l = 0; l < layout->lineCount(); ++l)
                    laid << b.text().mid(layout->lineAt(l).textStart(), layout->lineAt(l).textLength()).trimmed();
            }
            laid.removeAll(QString());
            EXPECT_EQ(lines.join(u'\n').toStdString(), laid.join(u'\n').toStdString());
            wrapped += laid.size() > it.document->blockCount();
        }
    }
    // the CV has what the checks are about
    EXPECT_GT(rightAligned, 0);
    EXPECT_GT(wrapped, 0);
    EXPECT_GT(titles, 0);
    EXPECT_GT(longHeadings, 0);
}

namespace {

// A word as Poppler places it on a page, in pt.
struct PlacedWord {
    int page = 0;
    QString text;
    QRectF box;
};

struct PdfWords {
    QVector<QSizeF> pages;
    QVector<PlacedWord> words;  // in Poppler's reading order
};

PdfWords readWords(const QString& pdftotext, const QString& pdf)
{
    PdfWords out;
    QProcess p;
    p.start(pdftotext, {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    p.waitForFinished(120000);
    QXmlStreamReader r(p.readAllStandardOutput());
    while (!r.atEnd()) {
        if (r.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto a = r.attributes();
        if (r.name() == QLatin1String("page")) {
            out.pages.append(QSizeF(a.value(QLatin1String("width")).toDouble(), a.value(QLatin1String("height")).toDouble()));
        } else if (r.name() == QLatin1String("word")) {
            const QPointF tl(a.value(QLatin1String("xMin")).toDouble(), a.value(QLatin1String("yMin")).toDouble());
            const QPointF br(a.value(QLatin1String("xMax")).toDouble(), a.value(QLatin1String("yMax")).toDouble());
            out.words.append({int(out.pages.size()) - 1, r.readElementText(), QRectF(tl, br)});
        }
    }
    return out;
}

struct Agreement {
    int words = 0;     // words of our PDF
    int near = 0;      // found in the other PDF within the distance
    int missing = 0;   // not found on their page of the other PDF at all
    int offPage = 0;   // words of the other PDF outside their page
    QStringList far;   // samples of words that moved
    QStringList lost;  // samples of missing words
};

double distance(const PlacedWord& a, const PlacedWord& b)
{
    const QPointF d = a.box.center() - b.box.center();
    return std::hypot(d.x(), d.y());
}

// Pairs the words of `ours` with those of `theirs`, page by page: first the
// longest common sequence of equal words, then each word left over with the
// nearest equal word left over on its page.
Agreement compareWords(const PdfWords& ours, const PdfWords& theirs, double within)
{
    Agreement a;
    for (const PlacedWord& w : theirs.words) {
        const QSizeF page = theirs.pages.value(w.page);
        if (!QRectF(QPointF(-1, -1), page + QSizeF(2, 2)).contains(w.box))
            ++a.offPage;
    }
    const int pages = int(ours.pages.size());
    for (int p = 0; p < pages; ++p) {
        QVector<const PlacedWord*> x, y;
        for (const PlacedWord& w : ours.words)
            if (w.page == p)
                x.append(&w);
        for (const PlacedWord& w : theirs.words)
            if (w.page == p)
                y.append(&w);
        const int n = int(x.size()), m = int(y.size());
        std::vector<std::vector<int>> lcs(size_t(n) + 1, std::vector<int>(size_t(m) + 1, 0));
        for (int i = n - 1; i >= 0; --i)
            for (int j = m - 1; j >= 0; --j)
                lcs[i][j] = x[i]->text == y[j]->text ? lcs[i + 1][j + 1] + 1 : std::max(lcs[i + 1][j], lcs[i][j + 1]);
        QVector<int> pair(n, -1);
        QVector<bool> used(m, false);
        for (int i = 0, j = 0; i < n && j < m;) {
            if (x[i]->text == y[j]->text && lcs[i][j] == lcs[i + 1][j + 1] + 1) {
                pair[i] = j;
                used[j] = true;
                ++i;
                ++j;
            } else if (lcs[i + 1][j] >= lcs[i][j + 1]) {
                ++i;
            } else {
                ++j;
            }
        }
        for (int i = 0; i < n; ++i) {
            if (pair[i] >= 0)
                continue;
            double best = 1e9;
            for (int j = 0; j < m; ++j) {
                if (!used[j] && y[j]->text == x[i]->text && distance(*x[i], *y[j]) < best) {
                    best = distance(*x[i], *y[j]);
                    pair[i] = j;
                }
            }
            if (pair[i] >= 0)
                used[pair[i]] = true;
        }
        for (int i = 0; i < n; ++i) {
            ++a.words;
            const QString where = QStringLiteral("%1@%2:%3,%4").arg(x[i]->text).arg(p + 1).arg(x[i]->box.x(), 0, 'f', 0).arg(x[i]->box.y(), 0, 'f', 0);
            if (pair[i] < 0) {
                ++a.missing;
                if (a.lost.size() < 20)
                    a.lost << where;
            } else if (distance(*x[i], *y[pair[i]]) <= within) {
                ++a.near;
            } else if (a.far.size() < 20) {
                a.far << where + QStringLiteral("->%1,%2").arg(y[pair[i]]->box.x(), 0, 'f', 0).arg(y[pair[i]]->box.y(), 0, 'f', 0);
            }
        }
    }
    return a;
}

} // namespace

// A long CV in every template, written as DOCX and opened by LibreOffice,
// puts its words where our own PDF has them: the same pages, at least 99%
// of the words within 12 pt of their place, none missing or off the page.
TEST(Docx, LibreOfficePlacesTheWordsOfOurPdf)
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (soffice.isEmpty() || pdftotext.isEmpty())
        GTEST_SKIP() << "LibreOffice or Poppler is not installed";
    TestDir dir;
    QDir().mkdir(QStringLiteral("lo"));
    copyLevelPictures();
    writeFixturePhoto(QStringLiteral("img/photo.png"));
    const FixtureData person = longPerson();

    QStringList docs;
    for (int n = 1; n <= 4; ++n) {
        auto t = loadBuiltinTemplate(n);
        prepareTemplate(*t, n, CvOptions(), person);
        const DisplayList list = layoutTemplate(*t, person);
        // the DOCX first, so it cannot rely on the PDF writer having laid
        // the documents out
        writeDocx(list, QStringLiteral("lo/cv%1.docx").arg(n));
        writePdf(list, QStringLiteral("ours%1.pdf").arg(n));
        docs << QStringLiteral("lo/cv%1.docx").arg(n);
    }
    QProcess lo;
    lo.start(soffice, QStringList{QStringLiteral("-env:UserInstallation=file://") + dir.filePath(QStringLiteral("profile")),
                                  QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("pdf"),
                                  QStringLiteral("--outdir"), dir.filePath(QStringLiteral("lo"))}
                     + docs);
    ASSERT_TRUE(lo.waitForFinished(300000));
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE(n);
        const QString converted = QStringLiteral("lo/cv%1.pdf").arg(n);
        ASSERT_TRUE(QFile::exists(converted)) << lo.readAllStandardError().toStdString();
        const PdfWords ours = readWords(pdftotext, QStringLiteral("ours%1.pdf").arg(n));
        const PdfWords theirs = readWords(pdftotext, converted);
        ASSERT_GT(ours.words.size(), 1000);
        EXPECT_EQ(theirs.pages.size(), ours.pages.size());
        const Agreement a = compareWords(ours, theirs, 12.0);
        std::printf("template %d: %d words, %d within 12 pt (%.1f%%), %d missing, %d off the page\n", n, a.words,
                    a.near, 100.0 * a.near / a.words, a.missing, a.offPage);
        EXPECT_GE(a.near, 0.99 * a.words) << "moved: " << a.far.join(u' ').toStdString();
        EXPECT_EQ(a.missing, 0) << a.lost.join(u' ').toStdString();
        EXPECT_EQ(a.offPage, 0);
    }
}
