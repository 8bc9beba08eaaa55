// The PDF and PNG writers, read back with Poppler and qpdf.
#include "renderhelpers.h"

#include "filesizelimit.h"
#include "fakejpeg.h"
#include "testdir.h"

#include "render/docxwriter.h"
#include "render/sheetpainter.h"
#include "render/writers.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <algorithm>
#include <optional>

using namespace rt;

namespace {

// Runs a tool; its standard output, or a skip when it is not installed.
bool run(const QString& tool, const QStringList& args, QByteArray* out, int* exitCode = nullptr)
{
    // findExecutable searches PATH. An empty result means the tool is absent, and the false return
    // lets callers skip instead of failing.
    const QString exe = QStandardPaths::findExecutable(tool);
    if (exe.isEmpty())
        return false;
    QProcess p;
    p.start(exe, args);
    // Waits at most 30 seconds. Standard output and standard error are joined so that checks and
    // failure messages see everything the tool printed.
    p.waitForFinished(30000);
    *out = p.readAllStandardOutput() + p.readAllStandardError();
    if (exitCode)
        *exitCode = p.exitCode();
    return true;
}

// Holds the dotted and dotless Turkish letters in both cases. The PDF test expects this exact
// string back from pdftotext, which needs every glyph in the embedded subset and its unicode map.
const QString kTurkish = QStringLiteral("ÇĞİÖŞÜ çğıöşü Işık Ağaç");

QByteArray readFile(const QString& path)
{
    QFile f(path);
    // A missing or unreadable file yields an empty array, which the byte comparisons then treat as
    // a mismatch.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Writes a CV of two or more sheets with Turkish text, then reads the file back with Poppler's
// tools. It checks the header, compression, extracted text, metadata, page count, A4 size and
// embedded fonts, and runs qpdf's structural check when qpdf is present.
TEST(PdfWriter, TurkishTextSurvivesAndTheFileIsClean)
{
    TestDir dir;
    copyLevelPictures();
    FixtureData d = typicalPerson(12);
    d.add(QStringLiteral("Ozel"), {{"aciklama", kTurkish}});
    CvOptions o;
    o.title(Section::Egitim) = QStringLiteral("EĞİTİM ÖĞRENİM");
    o.imageFormat = ImageFormat::Svg;
    const DisplayList list = renderT1(d, o);
    // The page count checked against pdfinfo below comes from sheets.size(), so this assertion
    // ensures that a multi-page file is what gets tested.
    ASSERT_GE(list.sheets.size(), 2);
    writePdf(list, QStringLiteral("cv.pdf"));

    const QByteArray pdf = readFile(QStringLiteral("cv.pdf"));
    EXPECT_TRUE(pdf.startsWith("%PDF-1.7"));
    EXPECT_TRUE(pdf.contains("/FlateDecode"));

    QByteArray text;
    // Only a missing pdftotext skips the test. Once pdftotext is found, pdfinfo and pdffonts below
    // are asserted, not skipped.
    if (!run(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), QStringLiteral("cv.pdf"),
                                           QStringLiteral("-")}, &text))
        GTEST_SKIP() << "pdftotext is not installed";
    const QString s = QString::fromUtf8(text);
    for (const QString& expected : {kTurkish, QStringLiteral("AYŞE KAYA"), QStringLiteral("EĞİTİM ÖĞRENİM"),
                                    QStringLiteral("Yazılım Mühendisi"), QStringLiteral("arıza kayıtlarını"),
                                    QStringLiteral("Mehmet Öztürk 4")})
        EXPECT_TRUE(s.contains(expected)) << qPrintable(expected);

    QByteArray info;
    ASSERT_TRUE(run(QStringLiteral("pdfinfo"), {QStringLiteral("cv.pdf")}, &info));
    // pdfinfo pads each label to a fixed column, so the expected strings carry that exact spacing.
    EXPECT_TRUE(info.contains("Creator:         Sorelta")) << info.constData();
    EXPECT_TRUE(info.contains("Producer:        Sorelta")) << info.constData();
    EXPECT_FALSE(info.contains("Qt")) << info.constData();
    EXPECT_TRUE(info.contains(QByteArray("Pages:           ") + QByteArray::number(list.sheets.size())));
    // 595 x 842 points is A4 at 72 points per inch: 210 mm / 25.4 x 72 is about 595.
    EXPECT_TRUE(info.contains("595 x 842 pts (A4)")) << info.constData();

    QByteArray fonts;
    ASSERT_TRUE(run(QStringLiteral("pdffonts"), {QStringLiteral("cv.pdf")}, &fonts));
    // mid(2) drops the two header lines of pdffonts (the column titles and the dashes), leaving
    // one row per font.
    const QList<QByteArray> rows = fonts.split('\n').mid(2);
    int embedded = 0;
    for (const QByteArray& row : rows) {
        if (row.trimmed().isEmpty())
            continue;
        EXPECT_TRUE(row.contains("LiberationSans")) << row.constData(); // Arial's metrics
        EXPECT_TRUE(row.contains(" yes yes yes ")) << row.constData();  // embedded subset with a unicode map
        ++embedded;
    }
    // Blank rows are skipped, so the count covers font rows only.
    EXPECT_GE(embedded, 2) << fonts.constData(); // at least regular and bold

    QByteArray check;
    int code = -1;
    // qpdf is optional here: when it is missing, the structural check is skipped silently instead
    // of skipping the whole test.
    if (run(QStringLiteral("qpdf"), {QStringLiteral("--check"), QStringLiteral("cv.pdf")}, &check, &code)) {
        EXPECT_EQ(code, 0) << check.constData();
        EXPECT_FALSE(check.contains("WARNING")) << check.constData();
    }
}

// A target inside a folder that does not exist must raise WriteError and create no file at that
// path.
TEST(PdfWriter, UnwritableTargetThrowsAndLeavesNothing)
{
    TestDir dir;
    const DisplayList list = renderT1(typicalPerson(1));
    EXPECT_THROW(writePdf(list, QStringLiteral("missing/folder/cv.pdf")), WriteError);
    EXPECT_FALSE(QFile::exists(QStringLiteral("missing/folder/cv.pdf")));
}

// Each sheet becomes its own file. The base name gets a 1-based sheet number, and the returned
// paths keep the "./" of the current folder.
TEST(PngWriter, OneImagePerSheetNamedBySheet)
{
    TestDir dir;
    const DisplayList list = renderT1(typicalPerson(12));
    const QStringList written = writePng(list, QStringLiteral("cv.png"));
    ASSERT_EQ(written.size(), list.sheets.size());
    EXPECT_EQ(written.value(0), QStringLiteral("./cv-1.png"));
    EXPECT_EQ(written.value(1), QStringLiteral("./cv-2.png"));
    const QImage first(written.value(0));
    // 794 x 1123 pixels is A4 at 96 dpi: 210 mm / 25.4 x 96 is about 793.7, and 297 mm gives about
    // 1122.5.
    EXPECT_EQ(first.size(), QSize(794, 1123));
    // the side column's background is on both sheets, the main column white
    EXPECT_EQ(first.pixelColor(20, 1100), QColor(0, 128, 128));
    EXPECT_EQ(QImage(written.value(1)).pixelColor(20, 1100), QColor(0, 128, 128));
    // Pixel (700, 1100) is in the main column, which must stay white below its content.
    EXPECT_EQ(QImage(written.value(1)).pixelColor(700, 1100), QColor(Qt::white));
    // PNG output to a missing folder fails the same way the PDF writer does.
    EXPECT_THROW(writePng(list, QStringLiteral("no/such/dir/cv.png")), WriteError);
}

TEST(PngWriter, TextStaysInsideItsGrownBox)
{
    FixtureData d;
    d.add(QStringLiteral("Personel"), {{"ad", "A"}});
    // Thirty repeats make a text long enough to wrap over many lines, so the memo must grow beyond
    // its starting height.
    d.add(QStringLiteral("Yayin"), {{"aciklama", QStringLiteral("Ççok uzun yayın adı ").repeated(30)}});
    const DisplayList list = renderT1(d);
    const Found pub = one(list, QStringLiteral("Memo33"));
    EXPECT_GT(pub.h(), 20); // it grew to hold every line
    // At 96 dpi the item rectangles map directly onto image pixels, so the box below can be used
    // as a pixel rectangle.
    const QImage img = renderSheetImage(list, 0, 96);
    const QRect box = pub.item->rect.toAlignedRect();
    // Counts the non-white pixels in r, with top, bottom, left and right all included.
    auto inked = [&img](const QRect& r) {
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (img.pixelColor(x, y) != QColor(Qt::white))
                    ++n;
        return n;
    };
    // Inset by 2 pixels on each side, so the ink counted lies clearly inside the box.
    EXPECT_GT(inked(box.adjusted(2, 0, -2, 0)), 50);
    // right of the box (towards the second column), and below it
    EXPECT_EQ(inked(QRect(box.right() + 2, box.top(), 30, box.height())), 0);
    EXPECT_EQ(inked(QRect(box.left(), box.bottom() + 2, box.width(), 20)), 0);
}

// Each stored picture path, whether valid or broken, is rendered in turn. Only readable pictures
// paint the photo frame, and none of them make the PNG or PDF rendering throw.
TEST(Pictures, BrokenFilesDrawNothingAndDoNotFail)
{
    TestDir dir;
    QDir().mkpath(QStringLiteral("img"));
    QImage good(400, 300, QImage::Format_RGB32);
    good.fill(QColor(200, 30, 30));
    ASSERT_TRUE(good.save(QStringLiteral("img/good.png")));
    const QByteArray png = readFile(QStringLiteral("img/good.png"));
    // The copy has a non-ASCII name and an upper-case extension, and must still be found and
    // decoded.
    QFile::copy(QStringLiteral("img/good.png"), QStringLiteral("img/1-ÖZGÜR.PNG"));
    auto write = [](const QString& name, const QByteArray& bytes) {
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    write(QStringLiteral("img/empty.png"), {});
    // Keeping only the first third leaves a valid PNG signature with its data cut short.
    write(QStringLiteral("img/truncated.png"), png.left(png.size() / 3));
    write(QStringLiteral("img/text.png"), "this is not a picture");
    write(QStringLiteral("img/bad.svg"), "<svg");

    struct Case {
        const char* stored;
        bool drawn;
    };
    const Case cases[] = {
        {"img\\good.png", true}, {"img\\1-ÖZGÜR.PNG", true}, {"img\\missing.png", false}, {"", false},
        {"img\\empty.png", false}, {"img\\truncated.png", false}, {"img\\text.png", false}, {"img\\bad.svg", false},
    };
    for (const Case& c : cases) {
        FixtureData d;
        d.add(QStringLiteral("Personel"), {{"ad", "A"}, {"resim", QString::fromUtf8(c.stored)}});
        const DisplayList list = renderT1(d);
        // photo at the top of the side column: 40 x 40 mm from the content corner, scaled to fill
        const QImage img = renderSheetImage(list, 0, 96);
        // The photo frame's centre lies 30 mm from the sheet's corner in each direction, about 113
        // px at 96 dpi.
        const QPoint centre(qRound(Length::mm(30).toPx()), qRound(Length::mm(30).toPx()));
        // With no picture drawn, the centre shows the side column's background instead.
        const QColor expected = c.drawn ? QColor(200, 30, 30) : QColor(0, 128, 128);
        EXPECT_EQ(img.pixelColor(centre), expected) << c.stored;
        if (c.drawn) {
            const Found photo = one(list, QStringLiteral("Picture1"));
            // cropped to fill: covers the frame, centred, cut to it
            EXPECT_TRUE(photo.item->imageRect.adjusted(-0.01, -0.01, 0.01, 0.01).contains(photo.item->rect));
            EXPECT_NEAR(photo.item->imageRect.center().x(), photo.item->rect.center().x(), 0.01);
            EXPECT_NEAR(photo.item->imageRect.center().y(), photo.item->rect.center().y(), 0.01);
            // Clipping to the frame is what cuts off the parts of the cover-scaled image that
            // overflow it.
            EXPECT_EQ(photo.item->clip, photo.item->rect);
            EXPECT_NEAR(photo.w(), 40, kTol);
        }
        // Broken pictures must not stop PDF output either.
        EXPECT_NO_THROW(renderPdf(list, QStringLiteral("Cv"))) << c.stored;
    }
}

namespace {

// A link annotation, or a word, of a PDF page: its text or target and its
// rectangle in points from the page's top-left corner.
struct PdfBox {
    int page = 0;
    QString text;
    QRectF rect;
};

// The link annotations of a PDF, by page, read from qpdf's plain form.
std::optional<QVector<PdfBox>> linkAnnotations(const QString& pdf)
{
    QByteArray qdf;
    // --qdf writes uncompressed, normalised objects, and disabling object streams makes every
    // object appear as plain "N 0 obj ... endobj" text that the patterns below can match.
    if (!run(QStringLiteral("qpdf"), {QStringLiteral("--qdf"), QStringLiteral("--object-streams=disable"), pdf,
                                      QStringLiteral("-")}, &qdf))
        return std::nullopt;
    // Latin-1 maps each byte to one character, so binary stream contents cannot fail to decode or
    // shift the matches.
    const QString all = QString::fromLatin1(qdf);
    QHash<int, QString> objects;
    QVector<int> pages;
    // The lazy match, with dot also matching newlines, stops each object at its own endobj.
    QRegularExpression objRe(QStringLiteral("\n(\\d+) 0 obj\n(.*?)\nendobj"),
                             QRegularExpression::DotMatchesEverythingOption);
    for (auto it = objRe.globalMatch(all); it.hasNext();) {
        const auto m = it.next();
        objects.insert(m.captured(1).toInt(), m.captured(2));
        // The newline after /Page excludes /Type /Pages, the page tree node.
        if (QRegularExpression(QStringLiteral("/Type /Page\\n")).match(m.captured(2)).hasMatch())
            pages.append(m.captured(1).toInt());
    }
    const QRegularExpression refRe(QStringLiteral("(\\d+) 0 R"));
    const QRegularExpression numRe(QStringLiteral("-?[0-9.]+"));
    QVector<PdfBox> out;
    // Fixed at the A4 height. PDF y runs upwards from the bottom, so each y is subtracted from
    // 842.
    double pageHeight = 842;
    for (int p = 0; p < pages.size(); ++p) {
        const QString page = objects.value(pages[p]);
        // /Annots is either a reference to an array object or an inline array.
        const auto annots = QRegularExpression(QStringLiteral("/Annots (\\d+ 0 R|\\[[^\\]]*\\])")).match(page);
        if (!annots.hasMatch())
            continue;
        QString list = annots.captured(1);
        if (!list.startsWith(u'['))
            list = objects.value(list.section(u' ', 0, 0).toInt());
        for (auto r = refRe.globalMatch(list); r.hasNext();) {
            const QString a = objects.value(r.next().captured(1).toInt());
            if (!a.contains(QLatin1String("/Subtype /Link")))
                continue;
            // The lazy match ends the URI at the first ")" followed by a newline, as qpdf's
            // normalised output lays it out.
            const auto uri = QRegularExpression(QStringLiteral("/URI \\((.*?)\\)\\n")).match(a);
            const auto rect = QRegularExpression(QStringLiteral("/Rect \\[([^\\]]*)\\]")).match(a);
            QVector<double> v;
            for (auto n = numRe.globalMatch(rect.captured(1)); n.hasNext();)
                v.append(n.next().captured(0).toDouble());
            // A missing or malformed /Rect leaves the annotation out.
            if (v.size() != 4)
                continue;
            // For example, /Rect [50 700 150 712] becomes top 842 - 712 = 130 and bottom 842 - 700
            // = 142.
            out.append(PdfBox{p, uri.captured(1), QRectF(QPointF(v[0], pageHeight - v[3]), QPointF(v[2], pageHeight - v[1]))});
        }
    }
    return out;
}

// The words of a PDF with their boxes, from pdftotext -bbox.
std::optional<QVector<PdfBox>> pdfWords(const QString& pdf)
{
    QByteArray html;
    if (!run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf,
                                           QStringLiteral("-")}, &html))
        return std::nullopt;
    QVector<PdfBox> out;
    // Starts at -1 so that the first page tag raises the index to 0, matching linkAnnotations.
    int page = -1;
    // The first alternative matches only a page tag, with no capture groups, and the loop uses it
    // to advance the page index.
    const QRegularExpression re(QStringLiteral("<page |<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" "
                                               "yMax=\"([0-9.]+)\">([^<]*)</word>"));
    for (auto it = re.globalMatch(QString::fromUtf8(html)); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(0).startsWith(QLatin1String("<page"))) {
            ++page;
            continue;
        }
        // Only &amp; is unescaped; other entities stay as they were written.
        out.append(PdfBox{page, m.captured(5).replace(QLatin1String("&amp;"), QLatin1String("&")),
                          QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                 QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))});
    }
    return out;
}

} // namespace

// For each built-in template, every address typed in the data must become a link exactly over its
// own word. The last file written also carries the title, author and language, and without a title
// in the list the caller's title is used.
TEST(PdfWriter, AddressesAreLinksOverTheirWordsAndTheDocumentIsNamed)
{
    TestDir dir;
    FixtureData d = typicalPerson(1);
    d.clear(QStringLiteral("Personel"));
    d.add(QStringLiteral("Personel"), {{"ad", QStringLiteral("AYŞE KAYA")}, {"eposta", "ayse.kaya@example.com"},
                                       {"linkedIn", "linkedin.com/in/ayse-kaya"}, {"site", "www.aysekaya.dev"}});
    d.clear(QStringLiteral("Ozel"));
    d.add(QStringLiteral("Ozel"), {{"aciklama", QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 "
                                                               "Ayrıntılar https://ornek.org/gonullu sayfasında.\\par}")}});
    d.clear(QStringLiteral("Sosyal"));
    d.add(QStringLiteral("Sosyal"), {{"aciklama", QStringLiteral("GitHub: github.com/aysekaya")}});
    CvOptions o;
    o.personalFields[6] = o.personalFields[7] = true; // LinkedIn, web site
    DisplayList list;
    // Counting down means that, after the loop, list and cv.pdf come from template 1, and the
    // metadata checks below run on that file.
    for (int n = 4; n >= 1; --n) {
        SCOPED_TRACE(QStringLiteral("template %1").arg(n).toStdString());
        auto t = loadBuiltinTemplate(n);
        prepareTemplate(*t, n, o, d);
        list = layoutTemplate(*t, d);
        list.title = QStringLiteral("AYŞE KAYA - CV");
        list.author = QStringLiteral("AYŞE KAYA");
        // The third argument is the caller's title. The final block shows that it names the
        // document only when list.title is empty.
        writePdf(list, QStringLiteral("cv.pdf"), QStringLiteral("dosya-adi"));

        const auto links = linkAnnotations(QStringLiteral("cv.pdf"));
        const auto words = pdfWords(QStringLiteral("cv.pdf"));
        if (!links || !words)
            GTEST_SKIP() << "qpdf or pdftotext is not installed";

        // every address is a link over its own word...
        struct Expected {
            const char* word;
            const char* uri;
        };
        const Expected expected[] = {
            {"ayse.kaya@example.com", "mailto:ayse.kaya@example.com"},
            {"linkedin.com/in/ayse-kaya", "https://linkedin.com/in/ayse-kaya"},
            {"https://www.aysekaya.dev", "https://www.aysekaya.dev"}, // typed "www.aysekaya.dev"
            {"m@example.com", "mailto:m@example.com"},          // a reference, beside its phone number
            {"https://ornek.org/gonullu", "https://ornek.org/gonullu"}, // inside a description
            {"github.com/aysekaya", "https://github.com/aysekaya"},
        };
        for (const Expected& e : expected) {
            int found = 0;
            for (const PdfBox& w : *words) {
                if (w.text != QString::fromUtf8(e.word))
                    continue;
                ++found;
                // A link covers the word when it is on the same page, has the expected target and
                // contains the word's centre.
                const bool covered = std::any_of(links->begin(), links->end(), [&](const PdfBox& l) {
                    return l.page == w.page && l.text == QString::fromUtf8(e.uri) && l.rect.contains(w.rect.center());
                });
                EXPECT_TRUE(covered) << e.word << " on page " << w.page + 1;
            }
            EXPECT_GT(found, 0) << e.word;
        }
        // ...and no link lies over anything else: the words under a link are
        // its address (the label beside an address is not part of it)
        for (const PdfBox& l : *links) {
            QStringList under;
            for (const PdfBox& w : *words)
                if (w.page == l.page && l.rect.intersects(w.rect.adjusted(1, 1, -1, -1)))
                    under << w.text;
            ASSERT_EQ(under.size(), 1) << qPrintable(l.text) << ": " << qPrintable(under.join(u' '));
            // endsWith allows the link target to add a scheme in front of the word it covers.
            EXPECT_TRUE(l.text.endsWith(under.first())) << qPrintable(l.text) << " over " << qPrintable(under.first());
        }
    }

    QByteArray info;
    ASSERT_TRUE(run(QStringLiteral("pdfinfo"), {QStringLiteral("cv.pdf")}, &info));
    const QString text = QString::fromUtf8(info);
    EXPECT_TRUE(text.contains(QStringLiteral("Title:           AYŞE KAYA - CV"))) << info.constData();
    EXPECT_TRUE(text.contains(QStringLiteral("Author:          AYŞE KAYA"))) << info.constData();
    QByteArray qdf;
    ASSERT_TRUE(run(QStringLiteral("qpdf"), {QStringLiteral("--qdf"), QStringLiteral("cv.pdf"), QStringLiteral("-")}, &qdf));
    // The language entry sits in the document catalogue, so the plain qpdf form is read instead of
    // pdfinfo.
    EXPECT_TRUE(qdf.contains("/Lang (tr-TR)"));

    // without a title in the list, the caller's title names the document
    list.title.clear();
    // Clearing the author as well checks that an empty author leaves out the Author entry
    // entirely.
    list.author.clear();
    writePdf(list, QStringLiteral("cv2.pdf"), QStringLiteral("dosya-adi"));
    ASSERT_TRUE(run(QStringLiteral("pdfinfo"), {QStringLiteral("cv2.pdf")}, &info));
    EXPECT_TRUE(info.contains("Title:           dosya-adi")) << info.constData();
    EXPECT_FALSE(info.contains("Author:")) << info.constData();
}

// A disk that fills up during the write: every writer throws, and the files
// of an earlier export keep their bytes. The PNG export's second sheet is a
// picture of noise that cannot be packed into the room left, after a blank
// first sheet that can: the first sheet's file must not replace the earlier
// one on its own.
TEST(Writers, AFullDiskLeavesTheEarlierFilesUntouched)
{
    TestDir dir;
    QImage noise(794, 1123, QImage::Format_RGB32);
    // A fixed seed keeps the noise the same on every run. Random pixels barely compress, so this
    // sheet cannot fit in the 64 KiB allowed.
    QRandomGenerator rng(7);
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, rng.generate() | 0xFF000000u);
    ASSERT_TRUE(noise.save(QStringLiteral("noise.png")));

    DisplayList pages;
    pages.paperSize = QSizeF(794, 1123);
    // Sheet 0 stays empty and compresses small, so its file could be written within the limit
    // before sheet 1 fails.
    pages.sheets.resize(2);
    DisplayItem picture;
    picture.kind = ItemKind::Picture;
    picture.rect = picture.imageRect = QRectF(QPointF(0, 0), pages.paperSize);
    picture.imagePath = QStringLiteral("noise.png");
    pages.sheets[1].items.append(picture);
    const DisplayList cv = renderT1(typicalPerson(3));

    struct Case {
        const char* name;
        QStringList files; // the earlier export
        rlim_t room;       // bytes a file may grow to
        std::function<void()> write;
    };
    const Case cases[] = {
        {"pdf", {QStringLiteral("cv.pdf")}, 4096, [&] { writePdf(cv, QStringLiteral("cv.pdf")); }},
        {"docx", {QStringLiteral("cv.docx")}, 4096, [&] { writeDocx(cv, QStringLiteral("cv.docx")); }},
        {"png", {QStringLiteral("cv-1.png"), QStringLiteral("cv-2.png")}, 64 * 1024,
         [&] { writePng(pages, QStringLiteral("cv.png")); }},
    };
    for (const Case& c : cases) {
        for (const QString& f : c.files) {
            QFile old(f);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("the earlier export of " + f.toUtf8());
        }
        // The listing taken before the write is compared afterwards to catch stray files the
        // failed write might leave.
        const QStringList before = QDir().entryList(QDir::Files, QDir::Name);
        {
            // The braces end full's lifetime before the files are checked and before the later
            // loop writes with room.
            const FileSizeLimit full(c.room);
            EXPECT_THROW(c.write(), WriteError) << c.name;
        }
        for (const QString& f : c.files)
            EXPECT_EQ(readFile(f), "the earlier export of " + f.toUtf8()) << c.name;
        EXPECT_EQ(QDir().entryList(QDir::Files, QDir::Name), before) << c.name; // no temporary files left
    }
    // with room, the same calls succeed
    for (const Case& c : cases) {
        EXPECT_NO_THROW(c.write()) << c.name;
        for (const QString& f : c.files)
            EXPECT_NE(readFile(f), "the earlier export of " + f.toUtf8()) << c.name;
    }
}

// Pictures are decoded at the size they are drawn at, and one with more
// pixels than any photo is not decoded at all.
TEST(Pictures, DecodedAtTheDrawnSizeWithAPixelLimit)
{
    TestDir dir;
    QImage big(2000, 1600, QImage::Format_RGB32);
    big.fill(QColor(30, 30, 200));
    ASSERT_TRUE(big.save(QStringLiteral("big.jpg")));
    ASSERT_TRUE(big.save(QStringLiteral("big.png")));
    {
        QFile f(QStringLiteral("huge.jpg"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // An empty result would leave huge.jpg empty and make the two huge cases pass for the
        // wrong reason.
        const QByteArray claim = jpegClaiming(QSize(20000, 20000));
        ASSERT_FALSE(claim.isEmpty());
        f.write(claim);
    }
    struct Case {
        const char* file;
        double dpi;
        QSize expected; // invalid: nothing drawn
    };
    // The drawn size scales by dpi / 96: 100 x 300 / 96 = 312.5, which rounds to 313, and 80 x 300
    // / 96 = 250. At 96 dpi this gives exactly 100 x 80.
    const Case cases[] = {
        {"big.jpg", 300, QSize(313, 250)},
        {"big.png", 300, QSize(313, 250)},
        {"big.jpg", 96, QSize(100, 80)},
        {"big.jpg", 0, QSize(2000, 1600)},   // no resolution asked: as stored
        {"huge.jpg", 300, QSize()},
        {"huge.jpg", 0, QSize()},
    };
    for (const Case& c : cases) {
        ImageStore images(c.dpi);
        const QImage* img = images.raster(QLatin1String(c.file), QSizeF(100, 80));
        // A null result means nothing was decoded, and stands for the invalid expected size.
        EXPECT_EQ(img ? img->size() : QSize(), c.expected) << c.file << " at " << c.dpi;
    }
    // 20000 x 20000 is 400 million pixels; this confirms that the claimed size really exceeds the
    // limit the store enforces.
    EXPECT_GT(qint64(20000) * 20000, kMaxPicturePixels);
}
