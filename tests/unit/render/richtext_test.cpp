// Descriptions print in the template's body font whatever font they were
// typed or pasted in.
#include "renderhelpers.h"

#include "testdir.h"

#include "render/richtext.h"
#include "render/textlayout.h"
#include "render/writers.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTextBlock>
#include <QTextList>

using namespace rt;

namespace {

// One text fragment with its format. color is an invalid QColor when the fragment has no
// foreground brush.
struct Piece {
    QString text;
    QStringList families;
    double size;
    bool bold, italic, underline;
    QColor color;
};

// Visits each block and each fragment in document order. bold means a weight of at least
// QFont::Bold.
QVector<Piece> pieces(const QTextDocument& doc)
{
    QVector<Piece> out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            out.append(Piece{it.fragment().text(), f.fontFamilies().toStringList(), f.font().pointSizeF(),
                             f.fontWeight() >= QFont::Bold, f.fontItalic(), f.fontUnderline(),
                             f.foreground().style() == Qt::NoBrush ? QColor() : f.foreground().color()});
        }
    return out;
}

std::unique_ptr<QTextDocument> build(const QString& rtf)
{
    // The lookup returns the same RTF for any dataset and column, so the expression is filled with
    // it. The body font passed is Arial 10 pt, not bold.
    const FieldLookup lookup = [&rtf](const QString&, const QString&) { return rtf; };
    return buildRichDocument(QStringLiteral("[Profil.\"aciklama\"]"), lookup, makeFont(QStringLiteral("Arial"), 10, false));
}

} // namespace

TEST(RichTextFont, DescriptionsTakeTheBodyFamilyAndSizeAndKeepTheirStyles)
{
    // as pasted from Windows programs: the commonest size differs from the
    // body size, a heading is larger, a note smaller, fonts mixed
    struct Case {
        const char* source;   // the fonts of the RTF
        const char* body;
    };
    // RTF \fs counts half-points, so the three bodies are typed at 9, 12 and 10 pt.
    const Case cases[] = {
        {"{\\f0 Segoe UI;}{\\f1 Calibri;}{\\f2 Cambria;}", "\\f0\\fs18 "},
        {"{\\f0 Tahoma;}{\\f1 Verdana;}{\\f2 Times New Roman;}", "\\f0\\fs24 "},
        {"{\\f0 Arial;}{\\f1 Courier New;}{\\f2 Segoe UI;}", "\\f0\\fs20 "},
    };
    for (const Case& c : cases) {
        // The first paragraph is in the body size, with bold, italic, underline and colour-1 runs.
        // The second is a bulleted paragraph in font f2. The third has a \fs36 (18 pt) heading and
        // a \fs12 (6 pt) note.
        const QString rtf = QStringLiteral("{\\rtf1\\ansi\\ansicpg1254{\\fonttbl") + QString::fromLatin1(c.source)
            + QStringLiteral("}{\\colortbl ;\\red200\\green0\\blue0;}\\pard ") + QString::fromLatin1(c.body)
            + QStringLiteral("Birinci \\'e7izgi uzun bir c\\'fcmle ile yaz\\'fdld\\'fd. \\f1\\b kal\\'fdn\\b0 \\i e\\'f0ik\\i0 "
                             "\\ul alt\\'e7izgili\\ulnone  \\cf1 k\\'fdrm\\'fdz\\'fd\\cf0\\par\n"
                             "{\\pntext\\'b7\\tab}{\\*\\pn\\pnlvlblt{\\pntxtb\\'b7}}\\f2 ikinci sat\\'fdr madde olarak "
                             "biraz daha uzun yaz\\'fdld\\'fd\\par\n"
                             "\\pard\\f0\\fs36 B\\'fcy\\'fck ba\\'fel\\'fdk \\fs12 k\\'fc\\'e7\\'fck not\\par}");
        const auto doc = build(rtf);
        const QVector<Piece> ps = pieces(*doc);
        ASSERT_FALSE(ps.isEmpty()) << c.source;
        double common = 0;
        // Takes the number after "\fs" and halves it. For example, "\f0\fs18 " gives 18 / 2 = 9
        // pt.
        const double typed = QString::fromLatin1(c.body).section(QStringLiteral("\\fs"), 1).toDouble() / 2;
        for (const Piece& p : ps) {
            EXPECT_EQ(p.families, QStringList{QStringLiteral("Arial")}) << c.source << " " << qPrintable(p.text);
            if (p.text.startsWith(QStringLiteral("Birinci")))
                common = p.size;
            // sizes keep their ratio to the commonest size
            if (p.text.startsWith(QStringLiteral("Büyük"))) {
                // Sizes are scaled so that the typed body size becomes 10 pt. With 9 pt typed, the
                // 18 pt heading becomes 10 × 18 / 9 = 20 pt and the 6 pt note about 6.67 pt.
                EXPECT_NEAR(p.size, 10.0 * 18 / typed, 0.01) << c.source;
            }
            if (p.text.startsWith(QStringLiteral("küçük"))) {
                EXPECT_NEAR(p.size, 10.0 * 6 / typed, 0.01) << c.source;
            }
        }
        EXPECT_NEAR(common, 10.0, 0.01) << c.source;

        // Returns the first piece containing text. Otherwise it records a failure and returns an
        // empty Piece, whose flags are then unreliable.
        auto find = [&ps](const QString& text) {
            for (const Piece& p : ps)
                if (p.text.contains(text))
                    return p;
            ADD_FAILURE() << qPrintable(text);
            return Piece{};
        };
        EXPECT_TRUE(find(QStringLiteral("kalın")).bold);
        EXPECT_FALSE(find(QStringLiteral("kalın")).italic);
        EXPECT_TRUE(find(QStringLiteral("eğik")).italic);
        EXPECT_TRUE(find(QStringLiteral("altçizgili")).underline);
        EXPECT_EQ(find(QStringLiteral("kırmızı")).color, QColor(200, 0, 0));
        EXPECT_FALSE(find(QStringLiteral("Birinci")).bold);
        // the bullet paragraph stays a bulleted one
        const QTextBlock second = doc->begin().next();
        ASSERT_TRUE(second.isValid());
        EXPECT_TRUE(second.textList() != nullptr) << c.source;
        EXPECT_EQ(QFont(second.charFormat().font()).family(), QStringLiteral("Arial"));
    }
}

// The long person's profile was typed in Segoe UI 9 pt: in the PDF it is
// set in the same font as every other text (Arial's metric twin), and its
// lines are as tall as a 10 pt body line.
TEST(RichTextFont, ASegoeUiProfilePrintsInTheBodyFont)
{
    TestDir dir;
    FixtureData d = longPerson();
    const DisplayList list = renderT1(d);
    const QVector<Found> profile = all(list, QStringLiteral("Rich1"));
    ASSERT_FALSE(profile.isEmpty());
    // Assumes the first Rich1 item carries a rich document.
    const QTextDocument& doc = *profile.first().item->document;
    for (const Piece& p : pieces(doc)) {
        EXPECT_EQ(p.families, QStringList{QStringLiteral("Arial")}) << qPrintable(p.text);
        EXPECT_NEAR(p.size, 10.0, 0.01) << qPrintable(p.text);
    }
    writePdf(list, QStringLiteral("cv.pdf"));
    // The PDF is written before this check, so writing it is tested even where Poppler's pdffonts
    // is missing.
    const QString pdffonts = QStandardPaths::findExecutable(QStringLiteral("pdffonts"));
    if (pdffonts.isEmpty())
        GTEST_SKIP() << "Poppler is not installed";
    QProcess p;
    p.start(pdffonts, {QStringLiteral("cv.pdf")});
    ASSERT_TRUE(p.waitForFinished());
    // mid(2) drops the two header lines of the pdffonts table, leaving one row per font.
    const QList<QByteArray> rows = p.readAllStandardOutput().split('\n').mid(2);
    int fonts = 0;
    for (const QByteArray& row : rows) {
        if (row.trimmed().isEmpty())
            continue;
        ++fonts;
        // Each font row must be LiberationSans. Counting the rows makes sure an empty listing does
        // not pass.
        EXPECT_TRUE(row.contains("LiberationSans")) << row.constData();
    }
    EXPECT_GT(fonts, 0);
}
