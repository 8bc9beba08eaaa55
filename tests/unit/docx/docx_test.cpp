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
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QXmlStreamReader>
#include <gtest/gtest.h>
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
                      {{QStringLiteral("AYŞE KAYA"), true, {0, 16}},
                       {QStringLiteral("Çağrı & <Şule> \"İĞÜÖ\""), false, {0, 34}}});
    one.items << memo(QStringLiteral("M_Bold"), {280, 100, 400, 20},
                      {{QStringLiteral("Telefon: "), true, {0, 14}}, {QStringLiteral("0532 000 00 00"), false, {60, 14}}});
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
    one.items << level;
    list.sheets << one;

    Sheet two;
    two.items << memo(QStringLiteral("M_Ref"), {280, 40, 400, 20}, {{QStringLiteral("REFERANSLAR"), true, {0, 14}}});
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
    // the photo is cut to its box: 20 px of 220 off the bottom
    EXPECT_TRUE(document.contains(QStringLiteral("<a:srcRect l=\"0\" t=\"0\" r=\"0\" b=\"9091\"/>")));
    EXPECT_TRUE(QString::fromUtf8(parts[QStringLiteral("docProps/app.xml")]).contains(QStringLiteral("<Application>Sorelta</Application>")));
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

// Every template's DOCX, opened by LibreOffice: as many pages as our PDF and
// every word of the CV on them.
TEST(Docx, EachTemplateOpensWithItsPagesAndWords)
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (soffice.isEmpty() || pdftotext.isEmpty())
        GTEST_SKIP() << "LibreOffice or Poppler is not installed";
    TestDir dir;
    QDir().mkdir(QStringLiteral("img"));
    const QDir pictures(QStringLiteral(SORELTA_SOURCE_DIR "/resources/img"));
    for (const QString& f : pictures.entryList(QDir::Files))
        QFile::copy(pictures.filePath(f), QStringLiteral("img/") + f);
    writeFixturePhoto(QStringLiteral("img/photo.png"));
    const FixtureData person = typicalPerson(4);

    QStringList docs;
    QVector<int> sheets;
    QVector<QStringList> words;
    for (int n = 1; n <= 4; ++n) {
        auto t = loadBuiltinTemplate(n);
        prepareTemplate(*t, n, CvOptions(), person);
        const DisplayList list = layoutTemplate(*t, person);
        const QString name = QStringLiteral("cv%1.docx").arg(n);
        writeDocx(list, name);
        docs << name;
        sheets << int(list.sheets.size());
        QStringList w;
        for (const Sheet& s : list.sheets) {
            for (const DisplayItem& it : s.items) {
                QString text = it.kind == ItemKind::RichText && it.document ? it.document->toPlainText() : it.text;
                text.remove(QRegularExpression(QStringLiteral("</?b>")));
                w << text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
            }
        }
        words << w;
    }
    QProcess lo;
    lo.start(soffice, QStringList{QStringLiteral("-env:UserInstallation=file://") + dir.filePath(QStringLiteral("lo")),
                                  QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("pdf"),
                                  QStringLiteral("--outdir"), dir.path()}
                     + docs);
    ASSERT_TRUE(lo.waitForFinished(300000));
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE(n);
        const QString pdf = QStringLiteral("cv%1.pdf").arg(n);
        ASSERT_TRUE(QFile::exists(pdf));
        QProcess info;
        info.start(QStringLiteral("pdfinfo"), {pdf});
        info.waitForFinished();
        const QString infoText = QString::fromUtf8(info.readAllStandardOutput());
        EXPECT_TRUE(infoText.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\b").arg(sheets[n - 1]))))
            << infoText.toStdString();
        QProcess text;
        text.start(pdftotext, {pdf, QStringLiteral("-")});
        text.waitForFinished();
        const QString printed = QString::fromUtf8(text.readAllStandardOutput());
        QStringList missing;
        for (const QString& w : words[n - 1]) {
            if (!printed.contains(w))
                missing << w;
        }
        EXPECT_TRUE(missing.isEmpty()) << missing.join(u' ').toStdString();
    }
}
