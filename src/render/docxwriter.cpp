#include "render/docxwriter.h"

#include "data/savefile.h"
#include "render/length.h"
#include "render/sheetpainter.h"
#include "render/textlayout.h"
#include "render/writers.h"
#include "sorelta_version.h"

#include <QAbstractTextDocumentLayout>
#include <functional>
#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QSvgRenderer>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
#include <cmath>
#include <zip.h>

namespace sorelta::render {

namespace {

// Units of the formats: the display list is in px at 96 per inch.
constexpr double kEmuPerPx = Length::px(1).toEmu(); // English Metric Units
constexpr int kTwipsPerPx = 15;       // 1/20 pt
constexpr int kPageWidthTwips = 11906; // A4
constexpr int kPageHeightTwips = 16838;
constexpr int kMarginTwips = 567;     // 10 mm
constexpr double kSvgScale = 4.0;     // level pictures at ~384 dpi

qint64 emu(double px)
{
    return qint64(std::llround(px * kEmuPerPx));
}

QString hex(const QColor& c)
{
    return colorName(c).mid(1).toUpper();
}

// Text as XML character data: markup characters escaped, characters XML
// cannot hold left out.
QString esc(const QString& s)
{
    QString out;
    out.reserve(s.size() + 8);
    for (int i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        const ushort u = c.unicode();
        if (c.isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate()) {
            out += c;
            out += s[++i];
            continue;
        }
        if (c.isSurrogate() || (u < 0x20 && u != '\t' && u != '\n' && u != '\r') || u == 0xFFFE || u == 0xFFFF)
            continue;
        switch (u) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '"': out += QLatin1String("&quot;"); break;
        default: out += c; break;
        }
    }
    return out;
}

struct RunStyle {
    QString family;
    double pointSize = 10;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    QColor color = Qt::black;
};

QString runProperties(const RunStyle& s)
{
    QString x = QStringLiteral("<w:rPr>");
    if (!s.family.isEmpty())
        x += QStringLiteral("<w:rFonts w:ascii=\"%1\" w:hAnsi=\"%1\" w:cs=\"%1\" w:eastAsia=\"%1\"/>").arg(esc(s.family));
    if (s.bold)
        x += QStringLiteral("<w:b/><w:bCs/>");
    if (s.italic)
        x += QStringLiteral("<w:i/><w:iCs/>");
    if (s.strike)
        x += QStringLiteral("<w:strike/>");
    if (s.color.isValid())
        x += QStringLiteral("<w:color w:val=\"%1\"/>").arg(hex(s.color));
    // pair kerning at every size, as our own text is set
    x += QStringLiteral("<w:kern w:val=\"2\"/>");
    const int half = qMax(2, int(std::lround(s.pointSize * 2)));
    x += QStringLiteral("<w:sz w:val=\"%1\"/><w:szCs w:val=\"%1\"/>").arg(half);
    if (s.underline)
        x += QStringLiteral("<w:u w:val=\"single\"/>");
    x += QStringLiteral("</w:rPr>");
    return x;
}

// A run of text; tabs and line breaks become their own elements.
QString run(const RunStyle& style, const QString& text)
{
    QString x = QStringLiteral("<w:r>") + runProperties(style);
    QString chunk;
    auto flush = [&] {
        if (!chunk.isEmpty())
            x += QStringLiteral("<w:t xml:space=\"preserve\">") + esc(chunk) + QStringLiteral("</w:t>");
        chunk.clear();
    };
    for (QChar c : text) {
        if (c == QLatin1Char('\t')) {
            flush();
            x += QStringLiteral("<w:tab/>");
        } else if (c == QChar::LineSeparator || c == QLatin1Char('\n')) {
            flush();
            x += QStringLiteral("<w:br/>");
        } else {
            chunk += c;
        }
    }
    flush();
    x += QStringLiteral("</w:r>");
    return x;
}

// Room a text box gets beyond its item on each side where nothing shows it
// (no fill, no frame): other word processors measure text a little wider
// than we do, and the extra room keeps every laid line on one line.
double textSlack(const DisplayItem& it)
{
    const bool outlined = it.frame.lines == (FrameLeft | FrameTop | FrameRight | FrameBottom);
    const bool visible = (it.fill.isValid() && it.fill.alpha() > 0) || outlined;
    return visible ? 0.0 : 6.0 + 0.06 * it.rect.width();
}

int twips(double px)
{
    return int(std::lround(px * kTwipsPerPx));
}

// One paragraph of a text box: laid lines of one exact height and one
// alignment, joined by line breaks. Lengths in px; the indents are from the
// item's edges (textBox() moves them to the edges of its wider box).
struct BoxParagraph {
    double before = 0.0;
    double lineHeight = 0.0;
    Qt::Alignment align = Qt::AlignLeft;
    double left = 0.0;
    double right = 0.0;
    double firstLine = 0.0;     // negative: hanging
    bool bullet = false;
    QString style;              // paragraph style id; empty: the default
    QString runs;
};

QString paragraphXml(const BoxParagraph& p)
{
    QString x = QStringLiteral("<w:p><w:pPr>");
    if (!p.style.isEmpty())
        x += QStringLiteral("<w:pStyle w:val=\"%1\"/>").arg(p.style);
    if (p.bullet)
        x += QStringLiteral("<w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"1\"/></w:numPr>");
    x += QStringLiteral("<w:spacing w:before=\"%1\" w:after=\"0\" w:line=\"%2\" w:lineRule=\"exact\"/>")
             .arg(qMax(0, twips(p.before)))
             .arg(qMax(20, twips(p.lineHeight)));
    x += QStringLiteral("<w:ind w:left=\"%1\" w:right=\"%2\"").arg(qMax(0, twips(p.left))).arg(qMax(0, twips(p.right)));
    if (p.firstLine < 0)
        x += QStringLiteral(" w:hanging=\"%1\"").arg(twips(-p.firstLine));
    else if (p.firstLine > 0)
        x += QStringLiteral(" w:firstLine=\"%1\"").arg(twips(p.firstLine));
    x += QStringLiteral("/>");
    if (p.align & Qt::AlignRight)
        x += QStringLiteral("<w:jc w:val=\"right\"/>");
    else if (p.align & Qt::AlignHCenter)
        x += QStringLiteral("<w:jc w:val=\"center\"/>");
    else if (p.align & Qt::AlignJustify)
        x += QStringLiteral("<w:jc w:val=\"both\"/>");
    else
        x += QStringLiteral("<w:jc w:val=\"left\"/>");
    x += QStringLiteral("</w:pPr>") + p.runs + QStringLiteral("</w:p>");
    return x;
}

QString lineBreak()
{
    return QStringLiteral("<w:r><w:br/></w:r>");
}

// The paragraph style of an item's text: the name and the section titles
// are headings, so a word processor's outline lists them.
QString headingStyle(const DisplayItem& it)
{
    switch (it.role) {
    case ItemRole::Name: return QStringLiteral("Heading1");
    case ItemRole::Title: return QStringLiteral("Heading2");
    default: return {};
    }
}

// The frame of a box as the shape's outline: only when all four sides are
// drawn (single sides are lines of their own).
QString outlineFor(const Frame& fr)
{
    if (fr.lines != (FrameLeft | FrameTop | FrameRight | FrameBottom))
        return QStringLiteral("<a:ln><a:noFill/></a:ln>");
    return QStringLiteral("<a:ln w=\"%1\"><a:solidFill><a:srgbClr val=\"%2\"/></a:solidFill></a:ln>")
        .arg(emu(fr.width))
        .arg(hex(fr.color));
}

struct Media {
    QString name;        // media/imageN.ext
    QString relId;
    QByteArray bytes;
};

class DocxBuilder {
public:
    explicit DocxBuilder(const DisplayList& list)
        : m_list(list)
    {
    }

    QString document();
    const QVector<Media>& media() const { return m_media; }
    // relationship id -> link target, in the order the links were made
    const QVector<QPair<QString, QString>>& links() const { return m_links; }

private:
    // `descr`: what a picture says to a reader (its alternative text)
    QString anchor(const QRectF& box, bool behind, const QString& graphic, const QString& name,
                   const QString& descr = {});
    QString shape(const QRectF& box, bool behind, const QString& name, const QString& spPr,
                  const QString& text = QString(), const QString& bodyPr = QString());
    QString textBox(const DisplayItem& it, const QVector<BoxParagraph>& paragraphs, double top);
    QVector<BoxParagraph> memoParagraphs(const DisplayItem& it, double* top);
    QVector<BoxParagraph> richParagraphs(const DisplayItem& it, double* top);
    QString memo(const DisplayItem& it);
    QString richText(const DisplayItem& it);
    QString picture(const DisplayItem& it);
    QString line(const QLineF& l, const QColor& color, double width, const QString& name);
    const Media* mediaFor(const QString& path, const QSizeF& drawnSize, const QColor& tint);
    QString linked(const QString& href, const QString& runs);

    const DisplayList& m_list;
    QVector<Media> m_media;
    QHash<QString, int> m_mediaIndex;
    QVector<QPair<QString, QString>> m_links;
    QHash<QString, QString> m_linkIds; // target -> relationship id
    int m_nextId = 1;
    int m_z = 1;
};

// Runs wrapped in a hyperlink to `href`; one relationship per target.
QString DocxBuilder::linked(const QString& href, const QString& runs)
{
    if (href.isEmpty())
        return runs;
    QString id = m_linkIds.value(href);
    if (id.isEmpty()) {
        id = QStringLiteral("rIdLink%1").arg(m_links.size() + 1);
        m_links.append({id, href});
        m_linkIds.insert(href, id);
    }
    return QStringLiteral("<w:hyperlink r:id=\"%1\" w:history=\"1\">").arg(id) + runs
        + QStringLiteral("</w:hyperlink>");
}

QString DocxBuilder::anchor(const QRectF& box, bool behind, const QString& graphic, const QString& name,
                            const QString& descr)
{
    const int id = m_nextId++;
    return QStringLiteral(
               "<w:r><mc:AlternateContent><mc:Choice Requires=\"wps\"><w:drawing>"
               "<wp:anchor distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\" simplePos=\"0\" relativeHeight=\"%1\" "
               "behindDoc=\"%2\" locked=\"0\" layoutInCell=\"1\" allowOverlap=\"1\">"
               "<wp:simplePos x=\"0\" y=\"0\"/>"
               "<wp:positionH relativeFrom=\"page\"><wp:posOffset>%3</wp:posOffset></wp:positionH>"
               "<wp:positionV relativeFrom=\"page\"><wp:posOffset>%4</wp:posOffset></wp:positionV>"
               "<wp:extent cx=\"%5\" cy=\"%6\"/><wp:effectExtent l=\"0\" t=\"0\" r=\"0\" b=\"0\"/><wp:wrapNone/>"
               "<wp:docPr id=\"%7\" name=\"%8\"%9/><wp:cNvGraphicFramePr/>%10"
               "</wp:anchor></w:drawing></mc:Choice></mc:AlternateContent></w:r>")
        .arg(m_z++)
        .arg(behind ? 1 : 0)
        .arg(emu(box.x()))
        .arg(emu(box.y()))
        .arg(emu(box.width()))
        .arg(emu(box.height()))
        .arg(id)
        .arg(esc(name.isEmpty() ? QStringLiteral("Nesne %1").arg(id) : name),
             descr.isEmpty() ? QString() : QStringLiteral(" descr=\"%1\"").arg(esc(descr)), graphic);
}

QString DocxBuilder::shape(const QRectF& box, bool behind, const QString& name, const QString& spPr,
                           const QString& text, const QString& bodyPr)
{
    QString g = QStringLiteral("<a:graphic><a:graphicData uri=\"http://schemas.microsoft.com/office/word/2010/"
                               "wordprocessingShape\"><wps:wsp>");
    g += text.isEmpty() ? QStringLiteral("<wps:cNvSpPr/>") : QStringLiteral("<wps:cNvSpPr txBox=\"1\"/>");
    g += spPr;
    if (!text.isEmpty())
        g += QStringLiteral("<wps:txbx><w:txbxContent>") + text + QStringLiteral("</w:txbxContent></wps:txbx>");
    g += bodyPr.isEmpty() ? QStringLiteral("<wps:bodyPr/>") : bodyPr;
    g += QStringLiteral("</wps:wsp></a:graphicData></a:graphic>");
    return anchor(box, behind, g, name);
}

QString spPrFor(const QSizeF& size, const QColor& fill, const QString& prst = QStringLiteral("rect"),
                const QString& ln = QStringLiteral("<a:ln><a:noFill/></a:ln>"), const QString& xfrmAttrs = QString())
{
    QString fillXml = fill.isValid() && fill.alpha() > 0
        ? QStringLiteral("<a:solidFill><a:srgbClr val=\"%1\"/></a:solidFill>").arg(hex(fill))
        : QStringLiteral("<a:noFill/>");
    return QStringLiteral("<wps:spPr><a:xfrm%1><a:off x=\"0\" y=\"0\"/><a:ext cx=\"%2\" cy=\"%3\"/></a:xfrm>"
                          "<a:prstGeom prst=\"%4\"><a:avLst/></a:prstGeom>%5%6</wps:spPr>")
        .arg(xfrmAttrs)
        .arg(emu(size.width()))
        .arg(emu(size.height()))
        .arg(prst, fillXml, ln);
}

QString DocxBuilder::line(const QLineF& l, const QColor& color, double width, const QString& name)
{
    const QRectF box = QRectF(l.p1(), l.p2()).normalized();
    QString flip;
    if (l.x2() < l.x1())
        flip += QStringLiteral(" flipH=\"1\"");
    if (l.y2() < l.y1())
        flip += QStringLiteral(" flipV=\"1\"");
    const QString ln = QStringLiteral("<a:ln w=\"%1\"><a:solidFill><a:srgbClr val=\"%2\"/></a:solidFill></a:ln>")
                           .arg(emu(width))
                           .arg(hex(color.isValid() ? color : QColor(Qt::black)));
    return shape(box, true, name, spPrFor(box.size(), QColor(), QStringLiteral("line"), ln, flip));
}

// A text box for `it` holding `paragraphs`: as wide as the item plus its
// slack, its first line `top` px below the item's top (above it when
// negative: only for boxes nothing shows, which then start higher). The box
// keeps the item's height and grows with its text (when a word processor
// lays out or the user adds to it), so no line is ever hidden.
QString DocxBuilder::textBox(const DisplayItem& it, const QVector<BoxParagraph>& paragraphs, double top)
{
    const double slack = textSlack(it);
    const double rise = qMax(0.0, -top);
    top += rise;
    QRectF box = it.rect.adjusted(-slack, -rise, slack, 0);
    box.setLeft(qMax(0.0, box.left()));
    if (m_list.paperSize.width() > 0)
        box.setRight(qMin(m_list.paperSize.width(), box.right()));
    const double shiftLeft = it.rect.left() - box.left();
    const double shiftRight = box.right() - it.rect.right();
    double textHeight = top;
    QString body;
    for (const BoxParagraph& para : paragraphs) {
        // indents from the box's edges; the slack is room on the side the
        // text grows to (both sides for centred text)
        BoxParagraph p = para;
        if (p.align & Qt::AlignRight) {
            p.left = 0.0;
            p.right += shiftRight;
        } else if (p.align & Qt::AlignHCenter) {
            const double room = qMin(p.left + shiftLeft, p.right + shiftRight);
            p.left += shiftLeft - room;
            p.right += shiftRight - room;
        } else if (p.align & Qt::AlignJustify) {
            p.left += shiftLeft;
            p.right += shiftRight;
        } else {
            p.left += shiftLeft;
            p.right = 0.0;
        }
        textHeight += p.before + p.lineHeight * (1 + p.runs.count(QStringLiteral("<w:br/>")));
        body += paragraphXml(p);
    }
    // the room under the text keeps the box as tall as the item
    const double bottom = qMax(0.0, box.height() - textHeight);
    const QString bodyPr = QStringLiteral("<wps:bodyPr rot=\"0\" vert=\"horz\" wrap=\"square\" lIns=\"0\" tIns=\"%1\" "
                                          "rIns=\"0\" bIns=\"%2\" anchor=\"t\" anchorCtr=\"0\"><a:spAutoFit/>"
                                          "</wps:bodyPr>")
                               .arg(emu(qMax(0.0, top)))
                               .arg(emu(bottom));
    return shape(box, false, it.name, spPrFor(box.size(), it.fill, QStringLiteral("rect"), outlineFor(it.frame)), body,
                 bodyPr);
}

// A memo's laid lines as paragraphs: each line where the display list has
// it, right-aligned memos right-aligned (blanks at a line's end do not
// count, as in the layout), lines of equal spacing in one paragraph.
QVector<BoxParagraph> DocxBuilder::memoParagraphs(const DisplayItem& it, double* top)
{
    struct Line {
        double baseline = 0.0;
        double left = 0.0;      // where its text starts
        double rightGap = 0.0;  // from the end of its last non-blank to the box's right edge
        QVector<const TextRun*> runs;
    };
    const QString family = it.fontFamily.isEmpty() ? QStringLiteral("Arial") : it.fontFamily;
    const double size = it.fontPointSize > 0 ? it.fontPointSize : 10.0;
    const QFontMetricsF regular(makeFont(family, size, it.fontBold), measureDevice());
    const QFontMetricsF bold(makeFont(family, size, true), measureDevice());

    QVector<Line> lines;
    for (const TextRun& r : it.runs) {
        if (lines.isEmpty() || std::abs(lines.last().baseline - r.baseline.y()) > 0.5)
            lines.append(Line{r.baseline.y(), r.baseline.x(), 0.0, {}});
        lines.last().runs.append(&r);
    }
    bool alignRight = false;
    for (Line& l : lines) {
        double end = l.left;
        for (auto r = l.runs.crbegin(); r != l.runs.crend(); ++r) {
            QString text = (*r)->text;
            while (!text.isEmpty() && text.back().isSpace())
                text.chop(1);
            if (!text.isEmpty()) {
                end = (*r)->baseline.x() + ((*r)->bold || it.fontBold ? bold : regular).horizontalAdvance(text);
                break;
            }
        }
        l.rightGap = it.rect.width() - end;
        // a line nearer the right edge than the left was right-aligned
        if (l.left > l.rightGap + 1.0)
            alignRight = true;
    }

    // the closest baselines are one line apart; wider gaps hold blank lines
    const QFontMetricsF& fm = it.fontBold ? bold : regular;
    double pitch = fm.ascent() + fm.descent();
    if (lines.size() > 1) {
        pitch = 1e9;
        for (int i = 1; i < lines.size(); ++i)
            pitch = qMin(pitch, lines[i].baseline - lines[i - 1].baseline);
    }
    pitch = qMax(pitch, 1.0);
    // an exactly spaced line puts its baseline one descent above its foot
    const double descent = fm.descent();
    *top = lines.isEmpty() ? 0.0 : lines.first().baseline - (pitch - descent);

    QVector<BoxParagraph> out;
    RunStyle style;
    style.family = family;
    style.pointSize = size;
    style.color = it.textColor.isValid() ? it.textColor : QColor(Qt::black);
    for (int i = 0; i < lines.size(); ++i) {
        const Line& l = lines[i];
        double height = pitch;
        double before = 0.0;
        if (i == 0 && *top < 0 && textSlack(it) == 0.0) {
            // a first line too close to the top of a filled or framed box
            // for a whole pitch above it: a shorter line of its own
            height = l.baseline + descent;
            *top = 0.0;
        } else if (i > 0) {
            before = l.baseline - lines[i - 1].baseline - pitch;
        }
        BoxParagraph p;
        p.before = before;
        p.lineHeight = height;
        p.align = alignRight ? Qt::AlignRight : Qt::AlignLeft;
        p.left = alignRight ? 0.0 : l.left;
        p.right = alignRight ? l.rightGap : 0.0;
        const bool joins = !out.isEmpty() && before < 0.25 && std::abs(out.last().lineHeight - height) < 0.01
            && out.last().align == p.align && std::abs(out.last().left - p.left) < 0.5
            && std::abs(out.last().right - p.right) < 0.5;
        QString runs;
        for (int k = 0; k < l.runs.size(); ++k) {
            QString text = l.runs[k]->text;
            if (alignRight && k == l.runs.size() - 1)
                while (!text.isEmpty() && text.back().isSpace())
                    text.chop(1);
            if (text.isEmpty())
                continue;
            style.bold = l.runs[k]->bold || it.fontBold;
            runs += linked(l.runs[k]->href, run(style, text));
        }
        if (joins) {
            out.last().runs += lineBreak() + runs;
        } else {
            p.runs = runs;
            if (out.isEmpty())
                p.style = headingStyle(it);
            out.append(p);
        }
    }
    return out;
}

QString DocxBuilder::memo(const DisplayItem& it)
{
    QString out;
    const Frame& fr = it.frame;
    const bool allSides = fr.lines == (FrameLeft | FrameTop | FrameRight | FrameBottom);
    const bool filled = it.fill.isValid() && it.fill.alpha() > 0;
    if (!it.runs.isEmpty()) {
        double top = 0.0;
        const QVector<BoxParagraph> paragraphs = memoParagraphs(it, &top);
        out += textBox(it, paragraphs, top);
    } else if (filled || allSides) {
        out += shape(it.rect, true, it.name, spPrFor(it.rect.size(), it.fill, QStringLiteral("rect"), outlineFor(fr)));
    }
    if (!allSides && fr.lines != FrameNone) {
        const QRectF r = it.rect;
        if (fr.lines & FrameLeft)
            out += line(QLineF(r.topLeft(), r.bottomLeft()), fr.color, fr.width, it.name);
        if (fr.lines & FrameTop)
            out += line(QLineF(r.topLeft(), r.topRight()), fr.color, fr.width, it.name);
        if (fr.lines & FrameRight)
            out += line(QLineF(r.topRight(), r.bottomRight()), fr.color, fr.width, it.name);
        if (fr.lines & FrameBottom)
            out += line(QLineF(r.bottomLeft(), r.bottomRight()), fr.color, fr.width, it.name);
    }
    return out;
}

RunStyle richRunStyle(const QTextCharFormat& cf, const QFont& base)
{
    RunStyle s;
    const QStringList families = cf.fontFamilies().toStringList();
    s.family = !families.isEmpty() ? families.first() : base.family();
    s.pointSize = cf.fontPointSize() > 0 ? cf.fontPointSize() : (base.pointSizeF() > 0 ? base.pointSizeF() : 10.0);
    s.bold = cf.fontWeight() >= QFont::DemiBold;
    s.italic = cf.fontItalic();
    s.underline = cf.fontUnderline();
    s.strike = cf.fontStrikeOut();
    s.color = cf.foreground().style() != Qt::NoBrush ? cf.foreground().color() : QColor(Qt::black);
    return s;
}

// The runs of one laid line of a block: its fragments cut to the line.
// `link` wraps the runs of a fragment that is a link.
QString richLineRuns(const QTextBlock& block, int from, int to, const QFont& base,
                     const std::function<QString(const QString&, const QString&)>& link)
{
    QString out;
    for (auto f = block.begin(); !f.atEnd(); ++f) {
        const QTextFragment frag = f.fragment();
        if (!frag.isValid())
            continue;
        const int s = qMax(from, frag.position());
        const int e = qMin(to, frag.position() + frag.length());
        if (s >= e)
            continue;
        const QTextCharFormat cf = frag.charFormat();
        out += link(cf.isAnchor() ? cf.anchorHref() : QString(),
                    run(richRunStyle(cf, base), frag.text().mid(s - frag.position(), e - s)));
    }
    return out;
}

// A rich-text document's laid lines as paragraphs: each block's lines
// broken where the layout broke them, with the layout's line spacing,
// indents and alignment; a block whose lines are not evenly spaced becomes
// one paragraph per run of even lines.
QVector<BoxParagraph> DocxBuilder::richParagraphs(const DisplayItem& it, double* top)
{
    QVector<BoxParagraph> out;
    const QTextDocument& doc = *it.document;
    doc.documentLayout()->documentSize(); // lays out what is not laid out yet
    const QFont base = doc.defaultFont();
    const QPointF origin = it.documentOrigin;
    const double width = it.rect.width();
    // one laid line: where it lies in the item and what it holds
    struct Line {
        QTextBlock block;
        double top, height, x, right;
        int from, to;
    };
    QVector<Line> lines;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        if (!layout || !block.isVisible())
            continue;
        const QPointF at = layout->position() + origin;
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine l = layout->lineAt(i);
            const int from = block.position() + l.textStart();
            lines.append(Line{block, at.y() + l.y(), l.height(), at.x() + l.x(), width - (at.x() + l.x() + l.width()),
                              from, from + l.textLength()});
        }
    }
    *top = lines.isEmpty() ? 0.0 : lines.first().top;
    double end = *top; // the foot of the paragraphs written so far
    for (int i = 0; i < lines.size(); ++i) {
        const Line& l = lines[i];
        const bool sameBlock = i > 0 && lines[i - 1].block == l.block;
        const bool nextSameBlock = i + 1 < lines.size() && lines[i + 1].block == l.block;
        // a line's pitch is the distance to the next line of its block
        const double pitch = nextSameBlock ? lines[i + 1].top - l.top
                                           : (sameBlock ? l.top - lines[i - 1].top : l.height);
        const QTextBlockFormat bf = l.block.blockFormat();
        Qt::Alignment align = Qt::AlignLeft;
        if (bf.alignment() & Qt::AlignRight)
            align = Qt::AlignRight;
        else if (bf.alignment() & Qt::AlignHCenter)
            align = Qt::AlignHCenter;
        else if (bf.alignment() & Qt::AlignJustify)
            align = Qt::AlignJustify;
        const QString runs = richLineRuns(l.block, l.from, l.to, base,
                                          [this](const QString& href, const QString& r) { return linked(href, r); });
        // the rest of a paragraph continues in it with a line break
        if (sameBlock && !out.isEmpty() && std::abs(out.last().lineHeight - pitch) < 0.01) {
            const QString prev = l.block.document()->characterAt(l.from - 1) == QChar::LineSeparator
                ? QString() : lineBreak();
            out.last().runs += prev + runs;
            end += pitch;
            continue;
        }
        BoxParagraph p;
        p.before = qMax(0.0, l.top - end);
        p.lineHeight = pitch;
        p.align = align;
        const double restX = nextSameBlock ? lines[i + 1].x : l.x;
        switch (align) {
        case Qt::AlignRight:
            // room to the left for text measured wider
            p.left = 0.0;
            p.right = l.right;
            break;
        case Qt::AlignJustify:
            p.left = restX;
            p.right = l.right - 0.015 * (width - l.x - l.right);
            break;
        default:
            p.left = restX;
            p.right = align == Qt::AlignHCenter ? l.right : 0.0;
            break;
        }
        if (!sameBlock) {
            p.firstLine = l.x - restX;
            p.bullet = l.block.textList() != nullptr;
        }
        p.runs = runs;
        out.append(p);
        end = l.top + pitch;
    }
    return out;
}

QString DocxBuilder::richText(const DisplayItem& it)
{
    if (!it.document)
        return {};
    double top = 0.0;
    const QVector<BoxParagraph> paragraphs = richParagraphs(it, &top);
    if (paragraphs.isEmpty())
        return {};
    return textBox(it, paragraphs, top);
}

// A picture as the bytes of a PNG file.
static QByteArray pngBytes(const QImage& image)
{
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    image.save(&buf, "PNG");
    return bytes;
}

const Media* DocxBuilder::mediaFor(const QString& path, const QSizeF& drawnSize, const QColor& tint)
{
    const bool svg = path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive);
    QString key = svg ? path + QStringLiteral("@%1x%2").arg(drawnSize.width()).arg(drawnSize.height()) : path;
    if (tint.isValid())
        key += u'|' + tint.name(QColor::HexArgb);
    if (auto it = m_mediaIndex.constFind(key); it != m_mediaIndex.constEnd())
        return &m_media[*it];

    QByteArray bytes;
    QString ext;
    if (svg) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return nullptr;
        QSvgRenderer renderer(tint.isValid() ? tintedSvg(f.readAll(), tint) : f.readAll());
        if (!renderer.isValid())
            return nullptr;
        const QSize px = (drawnSize * kSvgScale).toSize().expandedTo(QSize(1, 1));
        QImage image(px, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        renderer.render(&p, QRectF(QPointF(0, 0), QSizeF(px)));
        p.end();
        bytes = pngBytes(image);
        ext = QStringLiteral("png");
    } else {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return nullptr;
        bytes = f.readAll();
        const QByteArray head = bytes.left(8);
        if (tint.isValid()) {
            QImage image;
            if (!image.loadFromData(bytes))
                return nullptr;
            bytes = pngBytes(tintedImage(image, tint));
            ext = QStringLiteral("png");
        } else if (head.startsWith("\x89PNG")) {
            ext = QStringLiteral("png");
        } else if (head.startsWith("\xFF\xD8")) {
            ext = QStringLiteral("jpeg");
        } else {
            // other formats travel as PNG
            QImage image;
            if (!image.loadFromData(bytes))
                return nullptr;
            bytes = pngBytes(image);
            ext = QStringLiteral("png");
        }
    }
    Media m;
    const int n = int(m_media.size()) + 1;
    m.name = QStringLiteral("media/image%1.%2").arg(n).arg(ext);
    m.relId = QStringLiteral("rIdImg%1").arg(n);
    m.bytes = bytes;
    m_media.append(m);
    m_mediaIndex.insert(key, int(m_media.size()) - 1);
    return &m_media.last();
}

QString DocxBuilder::picture(const DisplayItem& it)
{
    if (it.imagePath.isEmpty() || it.imageRect.isEmpty())
        return {};
    const QRectF clip = it.clip.isValid() ? it.clip : it.rect;
    const QRectF shown = it.imageRect.intersected(clip);
    if (shown.isEmpty())
        return {};
    const Media* m = mediaFor(it.imagePath, it.imageRect.size(), it.tint);
    if (!m)
        return {};
    // the part of the picture outside the box is cropped, in 1/1000 %
    const QRectF ir = it.imageRect;
    auto crop = [](double part, double whole) { return int(std::lround(part / whole * 100000.0)); };
    const int l = crop(shown.left() - ir.left(), ir.width());
    const int t = crop(shown.top() - ir.top(), ir.height());
    const int r = crop(ir.right() - shown.right(), ir.width());
    const int b = crop(ir.bottom() - shown.bottom(), ir.height());
    const int id = m_nextId; // anchor() takes this id
    const QString g = QStringLiteral(
                          "<a:graphic><a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\">"
                          "<pic:pic><pic:nvPicPr><pic:cNvPr id=\"%1\" name=\"%2\"/><pic:cNvPicPr/></pic:nvPicPr>"
                          "<pic:blipFill><a:blip r:embed=\"%3\"/><a:srcRect l=\"%4\" t=\"%5\" r=\"%6\" b=\"%7\"/>"
                          "<a:stretch><a:fillRect/></a:stretch></pic:blipFill>"
                          "<pic:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"%8\" cy=\"%9\"/></a:xfrm>"
                          "<a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></pic:spPr></pic:pic>"
                          "</a:graphicData></a:graphic>")
                          .arg(id)
                          .arg(esc(it.name), m->relId)
                          .arg(l)
                          .arg(t)
                          .arg(r)
                          .arg(b)
                          .arg(emu(shown.width()))
                          .arg(emu(shown.height()));
    return anchor(shown, false, g, it.name, it.altText);
}

QString DocxBuilder::document()
{
    QString body;
    for (int s = 0; s < m_list.sheets.size(); ++s) {
        // one paragraph per sheet holds that sheet's drawings; each sheet
        // after the first starts a new page
        body += QStringLiteral("<w:p><w:pPr>");
        if (s > 0)
            body += QStringLiteral("<w:pageBreakBefore/>");
        body += QStringLiteral("<w:spacing w:before=\"0\" w:after=\"0\" w:line=\"20\" w:lineRule=\"exact\"/>"
                               "<w:rPr><w:sz w:val=\"2\"/></w:rPr></w:pPr>");
        for (const DisplayItem& it : m_list.sheets[s].items) {
            switch (it.kind) {
            case ItemKind::Memo: body += memo(it); break;
            case ItemKind::RichText: body += richText(it); break;
            case ItemKind::Picture: body += picture(it); break;
            case ItemKind::Line: body += line(it.line, it.lineColor, it.lineWidth, it.name); break;
            }
        }
        body += QStringLiteral("</w:p>");
    }
    if (m_list.sheets.isEmpty())
        body += QStringLiteral("<w:p/>");
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
               "<w:document xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\" "
               "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
               "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
               "xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\" "
               "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
               "xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\" "
               "xmlns:wps=\"http://schemas.microsoft.com/office/word/2010/wordprocessingShape\" "
               "xmlns:wp14=\"http://schemas.microsoft.com/office/word/2010/wordprocessingDrawing\" "
               "mc:Ignorable=\"wp14\"><w:body>%1"
               "<w:sectPr><w:pgSz w:w=\"%2\" w:h=\"%3\"/><w:pgMar w:top=\"%4\" w:right=\"%4\" w:bottom=\"%4\" "
               "w:left=\"%4\" w:header=\"0\" w:footer=\"0\" w:gutter=\"0\"/></w:sectPr></w:body></w:document>")
        .arg(body)
        .arg(kPageWidthTwips)
        .arg(kPageHeightTwips)
        .arg(kMarginTwips);
}

const char* kContentTypesHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
    "<Default Extension=\"png\" ContentType=\"image/png\"/>"
    "<Default Extension=\"jpeg\" ContentType=\"image/jpeg\"/>"
    "<Override PartName=\"/word/document.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
    "<Override PartName=\"/word/styles.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml\"/>"
    "<Override PartName=\"/word/settings.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.settings+xml\"/>"
    "<Override PartName=\"/word/numbering.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.numbering+xml\"/>"
    "<Override PartName=\"/docProps/core.xml\" "
    "ContentType=\"application/vnd.openxmlformats-package.core-properties+xml\"/>"
    "<Override PartName=\"/docProps/app.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.extended-properties+xml\"/>"
    "</Types>";

const char* kPackageRels =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
    "Target=\"word/document.xml\"/>"
    "<Relationship Id=\"rId2\" "
    "Type=\"http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties\" "
    "Target=\"docProps/core.xml\"/>"
    "<Relationship Id=\"rId3\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/extended-properties\" "
    "Target=\"docProps/app.xml\"/>"
    "</Relationships>";

const char* kStyles =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<w:styles xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
    "<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii=\"Arial\" w:hAnsi=\"Arial\" w:cs=\"Arial\" "
    "w:eastAsia=\"Arial\"/><w:sz w:val=\"20\"/><w:szCs w:val=\"20\"/><w:lang w:val=\"tr-TR\"/></w:rPr>"
    "</w:rPrDefault><w:pPrDefault><w:pPr><w:spacing w:before=\"0\" w:after=\"0\" w:line=\"240\" "
    "w:lineRule=\"auto\"/></w:pPr></w:pPrDefault></w:docDefaults>"
    "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/><w:qFormat/></w:style>"
    // the name and the section titles: outline levels only, their runs
    // carry their look
    "<w:style w:type=\"paragraph\" w:styleId=\"Heading1\"><w:name w:val=\"heading 1\"/><w:basedOn w:val=\"Normal\"/>"
    "<w:next w:val=\"Normal\"/><w:uiPriority w:val=\"9\"/><w:qFormat/><w:pPr><w:outlineLvl w:val=\"0\"/></w:pPr></w:style>"
    "<w:style w:type=\"paragraph\" w:styleId=\"Heading2\"><w:name w:val=\"heading 2\"/><w:basedOn w:val=\"Normal\"/>"
    "<w:next w:val=\"Normal\"/><w:uiPriority w:val=\"9\"/><w:qFormat/><w:pPr><w:outlineLvl w:val=\"1\"/></w:pPr></w:style>"
    "</w:styles>";

const char* kSettings =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<w:settings xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
    "<w:defaultTabStop w:val=\"708\"/><w:compat><w:compatSetting w:name=\"compatibilityMode\" "
    "w:uri=\"http://schemas.microsoft.com/office/word\" w:val=\"15\"/></w:compat></w:settings>";

const char* kNumbering =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<w:numbering xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
    "<w:abstractNum w:abstractNumId=\"0\"><w:multiLevelType w:val=\"hybridMultilevel\"/>"
    "<w:lvl w:ilvl=\"0\"><w:start w:val=\"1\"/><w:numFmt w:val=\"bullet\"/><w:lvlText w:val=\"\xE2\x80\xA2\"/>"
    "<w:lvlJc w:val=\"left\"/><w:pPr><w:ind w:left=\"360\" w:hanging=\"360\"/></w:pPr>"
    "<w:rPr><w:rFonts w:ascii=\"Arial\" w:hAnsi=\"Arial\"/></w:rPr></w:lvl></w:abstractNum>"
    "<w:num w:numId=\"1\"><w:abstractNumId w:val=\"0\"/></w:num></w:numbering>";

// Builds the zip in memory.
class ZipWriter {
public:
    ZipWriter()
    {
        zip_error_init(&m_error);
        m_source = zip_source_buffer_create(nullptr, 0, 0, &m_error);
        if (!m_source)
            throw WriteError("DOCX: zip buffer could not be made");
        zip_source_keep(m_source);
        m_zip = zip_open_from_source(m_source, ZIP_TRUNCATE, &m_error);
        if (!m_zip) {
            zip_source_free(m_source);
            throw WriteError("DOCX: zip could not be opened");
        }
    }
    ~ZipWriter()
    {
        if (m_zip)
            zip_discard(m_zip);
        zip_source_free(m_source);
        zip_error_fini(&m_error);
    }
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    void add(const char* name, QByteArray bytes, bool compress = true)
    {
        m_keep.append(std::move(bytes));
        const QByteArray& b = m_keep.last();
        zip_source_t* s = zip_source_buffer(m_zip, b.constData(), zip_uint64_t(b.size()), 0);
        if (!s)
            throw WriteError(std::string("DOCX: ") + zip_strerror(m_zip));
        const zip_int64_t index = zip_file_add(m_zip, name, s, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        if (index < 0) {
            zip_source_free(s);
            throw WriteError(std::string("DOCX: ") + zip_strerror(m_zip));
        }
        zip_set_file_compression(m_zip, zip_uint64_t(index), compress ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
        // a fixed time, so the same CV gives the same bytes
        zip_file_set_mtime(m_zip, zip_uint64_t(index), 315532800 + 86400, 0);
    }

    QByteArray finish()
    {
        if (zip_close(m_zip) < 0)
            throw WriteError(std::string("DOCX: ") + zip_strerror(m_zip));
        m_zip = nullptr;
        QByteArray out;
        if (zip_source_open(m_source) < 0)
            throw WriteError("DOCX: zip could not be read back");
        zip_source_seek(m_source, 0, SEEK_END);
        const zip_int64_t size = zip_source_tell(m_source);
        zip_source_seek(m_source, 0, SEEK_SET);
        out.resize(qsizetype(size));
        const zip_int64_t got = zip_source_read(m_source, out.data(), zip_uint64_t(size));
        zip_source_close(m_source);
        if (got != size)
            throw WriteError("DOCX: zip could not be read back");
        return out;
    }

private:
    zip_error_t m_error;
    zip_source_t* m_source = nullptr;
    zip_t* m_zip = nullptr;
    QList<QByteArray> m_keep; // zip reads the parts when it closes
};

} // namespace

QByteArray renderDocx(const DisplayList& list, const QString& title)
{
    DocxBuilder builder(list);
    const QByteArray document = builder.document().toUtf8();

    QString rels = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rIdStyles\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
        "styles\" Target=\"styles.xml\"/>"
        "<Relationship Id=\"rIdSettings\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
        "settings\" Target=\"settings.xml\"/>"
        "<Relationship Id=\"rIdNumbering\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
        "numbering\" Target=\"numbering.xml\"/>");
    for (const Media& m : builder.media())
        rels += QStringLiteral("<Relationship Id=\"%1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                               "relationships/image\" Target=\"%2\"/>")
                    .arg(m.relId, m.name);
    for (const auto& [id, target] : builder.links())
        rels += QStringLiteral("<Relationship Id=\"%1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                               "relationships/hyperlink\" Target=\"%2\" TargetMode=\"External\"/>")
                    .arg(id, esc(target));
    rels += QStringLiteral("</Relationships>");

    const QString now = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
    const QString core = QStringLiteral(
                             "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                             "<cp:coreProperties xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/"
                             "core-properties\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
                             "xmlns:dcterms=\"http://purl.org/dc/terms/\" xmlns:dcmitype=\"http://purl.org/dc/dcmitype/\" "
                             "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"
                             "<dc:title>%1</dc:title><dc:creator>%3</dc:creator>"
                             "<cp:lastModifiedBy>%3</cp:lastModifiedBy><dc:language>%4</dc:language>"
                             "<dcterms:created xsi:type=\"dcterms:W3CDTF\">%2</dcterms:created>"
                             "<dcterms:modified xsi:type=\"dcterms:W3CDTF\">%2</dcterms:modified>"
                             "</cp:coreProperties>")
                             .arg(esc(list.title.isEmpty() ? title : list.title), now,
                                  esc(list.author.isEmpty() ? QStringLiteral("Sorelta") : list.author),
                                  esc(list.language.isEmpty() ? QStringLiteral("tr-TR") : list.language));
    const QString app = QStringLiteral(
                            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                            "<Properties xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/extended-properties\" "
                            "xmlns:vt=\"http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes\">"
                            "<Application>Sorelta</Application><AppVersion>" SORELTA_DOCX_APP_VERSION "</AppVersion><Pages>%1</Pages></Properties>")
                            .arg(qMax(1, int(list.sheets.size())));

    ZipWriter zip;
    zip.add("[Content_Types].xml", QByteArray(kContentTypesHead));
    zip.add("_rels/.rels", QByteArray(kPackageRels));
    zip.add("word/document.xml", document);
    zip.add("word/_rels/document.xml.rels", rels.toUtf8());
    zip.add("word/styles.xml", QByteArray(kStyles).replace("tr-TR", (list.language.isEmpty() ? QStringLiteral("tr-TR") : list.language).toUtf8()));
    zip.add("word/settings.xml", QByteArray(kSettings));
    zip.add("word/numbering.xml", QByteArray(kNumbering));
    zip.add("docProps/core.xml", core.toUtf8());
    zip.add("docProps/app.xml", app.toUtf8());
    for (const Media& m : builder.media())
        zip.add(("word/" + m.name).toUtf8().constData(), m.bytes, false);
    return zip.finish();
}

void writeDocx(const DisplayList& list, const QString& path, const QString& title)
{
    const QString failure = data::replaceFile(path, renderDocx(list, title));
    if (!failure.isEmpty())
        throw WriteError(failure.toStdString());
}

} // namespace sorelta::render
