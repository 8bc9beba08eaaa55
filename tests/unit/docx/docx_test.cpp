/*
 * Builds a two-sheet CV display list in memory and checks the DOCX that renderDocx and writeDocx
 * make from it. The structural test unzips the bytes with the docxtest helpers. It checks the
 * parts, content types, relationships, drawing ids, body markup, document properties, hyperlink
 * fields and the rasterised SVG. Another test pins SOURCE_DATE_EPOCH and compares two renders byte
 * for byte, and one writes to disk and to a path that cannot exist. The last opens the file in
 * LibreOffice, pdfinfo and pdftotext, and skips when those tools are absent. Each test creates a
 * TestDir before calling sample(), which writes its image files into the working directory.
 */
#include "render/docxwriter.h"
#include "render/writers.h"
#include "docxtools.h"
#include "testdir.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QSet>
#include <cmath>
#include <gtest/gtest.h>

using namespace sorelta::render;
using namespace docxtest;

namespace {

// Builds a memo whose clip equals its box, in 10 pt black Arial. Its plain text is its runs' texts
// joined in order, so an empty run list gives an empty text, as for the filled side panel.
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
    // A memo with no runs and only a fill colour, standing as a coloured side panel.
    DisplayItem side = memo(QStringLiteral("Arkaplan"), {0, 0, 250, 1122}, {}, QColor(0, 128, 128));
    one.items << side;
    // The second run mixes Turkish capitals with &, <, > and quotes, so the body check can see
    // them come out escaped.
    one.items << memo(QStringLiteral("M_Isim"), {280, 40, 400, 40},
                      {{QStringLiteral("AYŞE KAYA"), true, {0, 16}, {}},
                       {QStringLiteral("Çağrı & <Şule> \"İĞÜÖ\""), false, {0, 34}, {}}});
    one.items << memo(QStringLiteral("M_Bold"), {280, 100, 400, 20},
                      {{QStringLiteral("Telefon: "), true, {0, 14}, {}}, {QStringLiteral("0532 000 00 00"), false, {60, 14}, {}}});
    // The fourth field of a run carries a link target. Only the address run has one, so the label
    // "E-Posta: " must stay outside the hyperlink field.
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

    // The rich text item holds its QTextDocument through a shared pointer. The cursor builds a
    // paragraph with a bold word and an anchor link, then a two-item disc list; these give the two
    // numPr entries and the bullet numbering checked later.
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
    // The layout width equals the 400 px width of the item's box.
    doc->setTextWidth(400);
    DisplayItem rich;
    rich.name = QStringLiteral("Rich1");
    rich.kind = ItemKind::RichText;
    rich.rect = QRectF(280, 140, 400, 120);
    rich.clip = rich.rect;
    rich.document = doc;
    rich.documentOrigin = QPointF(2, 1);
    one.items << rich;

    // A 40×50 photo shown in a 160×200 box. It is saved to the working directory, where imagePath
    // finds it by relative name.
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

    // A 90×18 SVG with a single white circle centred at (9,9) with radius 7, used as the level
    // picture.
    QFile svg(QStringLiteral("3.svg"));
    svg.open(QIODevice::WriteOnly);
    svg.write("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"90\" height=\"18\" viewBox=\"0 0 90 18\">"
              "<circle cx=\"9\" cy=\"9\" r=\"7\" fill=\"#fff\"/></svg>");
    svg.close();
    // Starts from a copy of the photo item so its kind is kept, then replaces path, geometry, tint
    // and alt text.
    DisplayItem level = pic;
    level.name = QStringLiteral("yildiz");
    level.imagePath = QStringLiteral("3.svg");
    level.rect = level.clip = level.imageRect = QRectF(40, 300, 90, 18);
    level.tint = QColor(0x40, 0x20, 0x10); // drawn in the side-text colour
    level.altText = QStringLiteral("İleri");
    one.items << level;
    list.sheets << one;

    // The second sheet holds only a heading memo, so the body gets exactly one page break.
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
    // Every required part must be present; word/media/image2.png is the level picture that the end
    // of this test decodes.
    for (const char* name : {"[Content_Types].xml", "_rels/.rels", "word/document.xml", "word/_rels/document.xml.rels",
                             "word/styles.xml", "word/settings.xml", "word/numbering.xml", "docProps/core.xml",
                             "docProps/app.xml", "word/media/image1.png", "word/media/image2.png"})
        ASSERT_TRUE(parts.contains(QLatin1String(name))) << name;
    const QString types = QString::fromUtf8(parts[QStringLiteral("[Content_Types].xml")]);
    QString allRels;
    // Every XML or rels part must parse, and all .rels text is gathered for the relationship check
    // below.
    for (auto p = parts.cbegin(); p != parts.cend(); ++p) {
        const QString& n = p.key();
        if (n.endsWith(QLatin1String("xml")) || n.endsWith(QLatin1String("rels"))) {
            EXPECT_EQ(xmlError(p.value()), QString()) << qPrintable(n);
        }
        // every part has its content type
        const QString ext = n.section(u'.', -1);
        // A part is typed either by an Override naming its path or by a Default for its extension;
        // word/media/image1.png, for example, passes through Extension="png".
        EXPECT_TRUE(types.contains(QStringLiteral("PartName=\"/%1\"").arg(n)) ||
                    types.contains(QStringLiteral("Extension=\"%1\"").arg(ext)))
            << qPrintable(n);
        if (n.endsWith(QLatin1String(".rels")))
            allRels += QString::fromUtf8(p.value());
    }
    // every relationship inside the package leads to a part, and every
    // reference of the document and its headers to a relationship
    const QString rels = QString::fromUtf8(parts[QStringLiteral("word/_rels/document.xml.rels")]);
    // Group 2 matches only when TargetMode follows Target, which marks an external relationship
    // such as a hyperlink; those are skipped. Internal targets count as relative to word/ unless
    // they already start with docProps or word/, as the package-root targets do.
    static const QRegularExpression target(QStringLiteral("Target=\"([^\"]+)\"( TargetMode)?"));
    for (auto m = target.globalMatch(allRels); m.hasNext();) {
        const auto t = m.next();
        if (t.captured(2).isEmpty()) {
            const QString path = t.captured(1).startsWith(QLatin1String("docProps")) || t.captured(1).startsWith(QLatin1String("word/"))
                                     ? t.captured(1)
                                     : QStringLiteral("word/") + t.captured(1);
            EXPECT_TRUE(parts.contains(path)) << qPrintable(path);
        }
    }
    QString document = QString::fromUtf8(parts[QStringLiteral("word/document.xml")]);
    QString drawingParts = document;
    // A header that is absent adds an empty string, since QMap::value returns a default
    // QByteArray.
    for (const QString& h : {QStringLiteral("word/header1.xml"), QStringLiteral("word/header2.xml")})
        drawingParts += QString::fromUtf8(parts.value(h));
    // References in the body and in both headers are all looked up in the document's relationships
    // file.
    static const QRegularExpression reference(QStringLiteral("r:(?:id|embed)=\"([^\"]+)\""));
    for (auto m = reference.globalMatch(drawingParts); m.hasNext();) {
        const QString id = m.next().captured(1);
        EXPECT_TRUE(rels.contains(QStringLiteral("Id=\"%1\"").arg(id))) << qPrintable(id);
    }
    // drawing ids are unique over the document and its headers
    QSet<QString> ids;
    static const QRegularExpression docPr(QStringLiteral("<wp:docPr id=\"(\\d+)\""));
    for (auto m = docPr.globalMatch(drawingParts); m.hasNext();) {
        const QString id = m.next().captured(1);
        EXPECT_FALSE(ids.contains(id)) << qPrintable(id);
        ids.insert(id);
    }
    // At least four drawings must carry a docPr id.
    EXPECT_GE(ids.size(), 4);

    // the text is the body's: no text boxes; a heading, a list, a link
    EXPECT_FALSE(document.contains(QStringLiteral("txbx")));
    // The markup characters appear as entities, while the Turkish letters stay as themselves.
    EXPECT_TRUE(document.contains(QStringLiteral("Çağrı &amp; &lt;Şule&gt; &quot;İĞÜÖ&quot;")));
    EXPECT_EQ(document.count(QStringLiteral("<w:pageBreakBefore/>")), 1);
    // One numPr for each of the two list items in the rich text.
    EXPECT_EQ(document.count(QStringLiteral("<w:numPr>")), 2);
    EXPECT_TRUE(parts[QStringLiteral("word/numbering.xml")].contains("<w:numFmt w:val=\"bullet\"/>"));
    // 567 twips, at 1440 per inch, is a 1 cm top margin.
    EXPECT_TRUE(document.contains(QStringLiteral("<w:pgMar w:top=\"567\"")));
    // a picture that says something says it to a reader; one that says
    // nothing has no description
    EXPECT_EQ(document.count(QStringLiteral(" descr=\"İleri\"/>")), 1) << qPrintable(document);
    // Only the level picture has alt text, so the photo and any other drawing carry no descr at
    // all.
    EXPECT_EQ(document.count(QStringLiteral(" descr=")), 1);
    // the photo is cut to its box: 20 px of 220 off the bottom
    EXPECT_TRUE(document.contains(QStringLiteral("<a:srcRect l=\"0\" t=\"0\" r=\"0\" b=\"9091\"/>")));
    const QString appProperties = QString::fromUtf8(parts[QStringLiteral("docProps/app.xml")]);
    EXPECT_TRUE(appProperties.contains(QStringLiteral("<Application>Sorelta</Application>")));
    // Word reads the application version only in its XX.YYYY form
    EXPECT_TRUE(appProperties.contains(QRegularExpression(QStringLiteral("<AppVersion>\\d\\d\\.\\d{4}</AppVersion>"))))
        << qPrintable(appProperties);
    const QString core = QString::fromUtf8(parts[QStringLiteral("docProps/core.xml")]);
    // core.xml must carry the list's title and author and the tr-TR language.
    for (const char* property : {"<dc:title>AYŞE KAYA - CV</dc:title>", "<dc:creator>AYŞE KAYA</dc:creator>",
                                 "<dc:language>tr-TR</dc:language>"})
        EXPECT_TRUE(core.contains(QString::fromUtf8(property))) << property << "\n" << qPrintable(core);
    // each address is a hyperlink field around its own text only
    for (const char* target : {"mailto:ayse@example.com", "https://ornek.org/ayse"}) {
        // The field instruction ends with the separate marker; the runs from there to the next end
        // marker are the field's shown text.
        const QString field = QStringLiteral(" HYPERLINK \"%1\" </w:instrText></w:r><w:r><w:fldChar w:fldCharType=\"separate\"/></w:r>")
                                  .arg(QString::fromUtf8(target));
        const qsizetype at = document.indexOf(field);
        ASSERT_GE(at, 0) << target;
        const qsizetype end = document.indexOf(QStringLiteral("w:fldCharType=\"end\""), at);
        const QString inside = document.mid(at + field.size(), end - at - field.size());
        EXPECT_TRUE(inside.contains(QString::fromUtf8(target).section(u':', 1).remove(QStringLiteral("//")))) << qPrintable(inside);
        EXPECT_FALSE(inside.contains(QStringLiteral("Posta"))) << qPrintable(inside);
    }
    // Exactly two fields: the e-mail run and the rich-text anchor.
    EXPECT_EQ(document.count(QStringLiteral("HYPERLINK")), 2);
    // the SVG level picture travels as a sharp PNG, four times its size
    QImage level;
    ASSERT_TRUE(level.loadFromData(parts[QStringLiteral("word/media/image2.png")]));
    // 90×18 scaled by four is 360×72.
    EXPECT_EQ(level.size(), QSize(360, 72));
    // in its tint: the white circle is drawn in the side-text colour
    EXPECT_EQ(level.pixelColor(36, 36).rgb(), QColor(0x40, 0x20, 0x10).rgb());
    // x=100 is 25 in SVG units, past the circle's right edge at 16, so the pixel stays
    // transparent.
    EXPECT_EQ(level.pixelColor(100, 36).alpha(), 0); // between the circles
}

// With SOURCE_DATE_EPOCH set the same list gives the same bytes, and the
// file says that moment was when it was made.
TEST(Docx, SameListSameBytes)
{
    TestDir dir;
    // The expected created value in core.xml is this epoch second written as W3CDTF in UTC.
    qputenv("SOURCE_DATE_EPOCH", "1700000000");
    const QByteArray a = renderDocx(sample(), QStringLiteral("Cv"));
    const QByteArray b = renderDocx(sample(), QStringLiteral("Cv"));
    // Unset before the checks, so later tests render with the normal clock.
    qunsetenv("SOURCE_DATE_EPOCH");
    EXPECT_EQ(a, b);
    EXPECT_TRUE(unzip(a)[QStringLiteral("docProps/core.xml")].contains(
        "<dcterms:created xsi:type=\"dcterms:W3CDTF\">2023-11-14T22:13:20Z</dcterms:created>"));
}

TEST(Docx, WriteReplacesTheFileOnlyWhenComplete)
{
    TestDir dir;
    writeDocx(sample(), QStringLiteral("cv.docx"));
    QFile f(QStringLiteral("cv.docx"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // "PK" is the zip local file header signature, so the file holds a package.
    EXPECT_TRUE(f.read(2) == "PK");
    // The directory does not exist, so the write must fail with WriteError.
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
    // -env:UserInstallation points LibreOffice at a profile inside the test directory, so it
    // neither uses nor locks the user's own profile.
    lo.start(soffice, {QStringLiteral("-env:UserInstallation=file://") + dir.filePath(QStringLiteral("lo")),
                       QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("pdf"),
                       QStringLiteral("--outdir"), dir.path(), QStringLiteral("cv.docx")});
    // 180000 ms gives the conversion three minutes.
    ASSERT_TRUE(lo.waitForFinished(180000));
    ASSERT_TRUE(QFile::exists(QStringLiteral("cv.pdf"))) << lo.readAllStandardError().toStdString();

    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {QStringLiteral("cv.pdf")});
    info.waitForFinished();
    // Two pages, one for each sheet.
    EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput()).contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\b"))));

    QProcess text;
    text.start(pdftotext, {QStringLiteral("cv.pdf"), QStringLiteral("-")});
    text.waitForFinished();
    const QString printed = QString::fromUtf8(text.readAllStandardOutput());
    // Texts from the memos, the rich text and the second sheet; the escaped markup string must
    // print unescaped.
    for (const char* expected : {"AYŞE KAYA", "Çağrı & <Şule> \"İĞÜÖ\"", "Telefon:", "0532 000 00 00", "kalın",
                                 "çalıştım.", "Birinci madde", "İkinci madde", "REFERANSLAR"})
        EXPECT_TRUE(printed.contains(QString::fromUtf8(expected))) << expected << "\n" << printed.toStdString();

    // the hyperlinks are the other word processor's too, read from its own
    // format
    lo.start(soffice, {QStringLiteral("-env:UserInstallation=file://") + dir.filePath(QStringLiteral("lo")),
                       QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("odt"),
                       QStringLiteral("--outdir"), dir.path(), QStringLiteral("cv.docx")});
    ASSERT_TRUE(lo.waitForFinished(180000));
    QFile odt(QStringLiteral("cv.odt"));
    ASSERT_TRUE(odt.open(QIODevice::ReadOnly));
    const QString content = QString::fromUtf8(unzip(odt.readAll()).value(QStringLiteral("content.xml")));
    // (<[^>]*>)* lets any span or other tags sit between the link element and its visible text.
    for (const char* link : {"xlink:href=\"mailto:ayse@example.com\"[^>]*>(<[^>]*>)*ayse@example.com<",
                             "xlink:href=\"https://ornek.org/ayse\"[^>]*>(<[^>]*>)*ornek.org/ayse<"})
        EXPECT_TRUE(content.contains(QRegularExpression(QString::fromUtf8(link)))) << link;
    // pdfinfo also reports Title and Author, which LibreOffice carries over from the DOCX core
    // properties.
    info.start(QStringLiteral("pdfinfo"), {QStringLiteral("cv.pdf")});
    info.waitForFinished();
    const QString props = QString::fromUtf8(info.readAllStandardOutput());
    EXPECT_TRUE(props.contains(QStringLiteral("Title:           AYŞE KAYA - CV"))) << qPrintable(props);
    EXPECT_TRUE(props.contains(QStringLiteral("Author:          AYŞE KAYA"))) << qPrintable(props);
}

