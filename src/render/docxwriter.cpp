#include "render/docxwriter.h"

#include "data/savefile.h"
#include "render/writers.h"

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
constexpr double kEmuPerPx = 9525.0;  // English Metric Units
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

private:
    QString anchor(const QRectF& box, bool behind, const QString& graphic, const QString& name);
    QString shape(const QRectF& box, bool behind, const QString& name, const QString& spPr,
                  const QString& text = QString(), const QString& bodyPr = QString());
    QString memo(const DisplayItem& it);
    QString richText(const DisplayItem& it);
    QString picture(const DisplayItem& it);
    QString line(const QLineF& l, const QColor& color, double width, const QString& name);
    const Media* mediaFor(const QString& path, const QSizeF& drawnSize);

    const DisplayList& m_list;
    QVector<Media> m_media;
    QHash<QString, int> m_mediaIndex;
    int m_nextId = 1;
    int m_z = 1;
};

QString DocxBuilder::anchor(const QRectF& box, bool behind, const QString& graphic, const QString& name)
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
               "<wp:docPr id=\"%7\" name=\"%8\"/><wp:cNvGraphicFramePr/>%9"
               "</wp:anchor></w:drawing></mc:Choice></mc:AlternateContent></w:r>")
        .arg(m_z++)
        .arg(behind ? 1 : 0)
        .arg(emu(box.x()))
        .arg(emu(box.y()))
        .arg(emu(box.width()))
        .arg(emu(box.height()))
        .arg(id)
        .arg(esc(name.isEmpty() ? QStringLiteral("Nesne %1").arg(id) : name), graphic);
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

QString DocxBuilder::memo(const DisplayItem& it)
{
    QString out;
    const bool hasText = !it.runs.isEmpty();
    // the frame: all four sides on the box itself, single sides as lines
    QString ln = QStringLiteral("<a:ln><a:noFill/></a:ln>");
    const Frame& fr = it.frame;
    const bool allSides = fr.lines == (FrameLeft | FrameTop | FrameRight | FrameBottom);
    if (allSides)
        ln = QStringLiteral("<a:ln w=\"%1\"><a:solidFill><a:srgbClr val=\"%2\"/></a:solidFill></a:ln>")
                 .arg(emu(fr.width))
                 .arg(hex(fr.color));

    QString body;
    QString bodyPr = QStringLiteral("<wps:bodyPr rot=\"0\" vert=\"horz\" wrap=\"none\" lIns=\"0\" tIns=\"0\" "
                                    "rIns=\"0\" bIns=\"0\" anchor=\"t\" anchorCtr=\"0\"><a:noAutofit/></wps:bodyPr>");
    if (hasText) {
        QFont font(it.fontFamily.isEmpty() ? QStringLiteral("Arial") : it.fontFamily);
        font.setPointSizeF(it.fontPointSize > 0 ? it.fontPointSize : 10.0);
        font.setBold(it.fontBold);
        const QFontMetricsF fm(font);
        // group the runs into lines by their baselines
        struct Line {
            double baseline;
            double x;
            QVector<const TextRun*> runs;
        };
        QVector<Line> lines;
        for (const TextRun& r : it.runs) {
            if (lines.isEmpty() || std::abs(lines.last().baseline - r.baseline.y()) > 0.5)
                lines.append({r.baseline.y(), r.baseline.x(), {}});
            lines.last().runs.append(&r);
        }
        // the tightest distance between baselines is one line; wider ones
        // hold blank lines, which become space before the next paragraph
        double pitch = fm.height() + 2.0;
        for (int i = 1; i < lines.size(); ++i)
            pitch = qMin(pitch, lines[i].baseline - lines[i - 1].baseline);
        const double lineHeight = qMax(pitch, 1.0);
        // an exactly spaced line puts its baseline one descent above its foot
        const double top = lines.first().baseline - (lineHeight - fm.descent());
        bodyPr = QStringLiteral("<wps:bodyPr rot=\"0\" vert=\"horz\" wrap=\"none\" lIns=\"0\" tIns=\"%1\" rIns=\"0\" "
                                "bIns=\"0\" anchor=\"t\" anchorCtr=\"0\"><a:noAutofit/></wps:bodyPr>")
                     .arg(emu(qMax(0.0, top)));
        RunStyle style;
        style.family = font.family();
        style.pointSize = font.pointSizeF();
        style.color = it.textColor.isValid() ? it.textColor : QColor(Qt::black);
        QFont boldFont = font;
        boldFont.setBold(true);
        const QFontMetricsF boldFm(boldFont);
        for (int i = 0; i < lines.size(); ++i) {
            const Line& l = lines[i];
            const TextRun* lastRun = l.runs.last();
            const double right = lastRun->baseline.x()
                + (lastRun->bold || it.fontBold ? boldFm : fm).horizontalAdvance(lastRun->text);
            // a line that ends at the box's right edge is right-aligned: the
            // other word processor then keeps it inside the box whatever its
            // own measure of the text
            const double rightGap = it.rect.width() - right;
            const bool alignRight = l.x > 1.0 && rightGap >= 0 && rightGap < 4.0;
            const double before = i == 0 ? 0.0 : qMax(0.0, l.baseline - lines[i - 1].baseline - lineHeight);
            body += QStringLiteral("<w:p><w:pPr><w:spacing w:before=\"%1\" w:after=\"0\" w:line=\"%2\" "
                                   "w:lineRule=\"exact\"/>")
                        .arg(int(std::lround(before * kTwipsPerPx)))
                        .arg(qMax(20, int(std::lround(lineHeight * kTwipsPerPx))));
            if (alignRight)
                body += QStringLiteral("<w:ind w:left=\"0\" w:right=\"%1\"/><w:jc w:val=\"right\"/>")
                            .arg(int(std::lround(rightGap * kTwipsPerPx)));
            else
                body += QStringLiteral("<w:ind w:left=\"%1\" w:right=\"0\"/>")
                            .arg(qMax(0, int(std::lround(l.x * kTwipsPerPx))));
            body += QStringLiteral("</w:pPr>");
            for (const TextRun* r : l.runs) {
                style.bold = r->bold || it.fontBold;
                body += run(style, r->text);
            }
            body += QStringLiteral("</w:p>");
        }
    }
    const bool filled = it.fill.isValid() && it.fill.alpha() > 0;
    if (hasText || filled || allSides)
        out += shape(it.rect, !hasText, it.name, spPrFor(it.rect.size(), it.fill, QStringLiteral("rect"), ln),
                     body, bodyPr);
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

QString DocxBuilder::richText(const DisplayItem& it)
{
    if (!it.document)
        return {};
    const QTextDocument& doc = *it.document;
    QString body;
    const QFont base = doc.defaultFont();
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        const QTextBlockFormat bf = block.blockFormat();
        QString pPr = QStringLiteral("<w:pPr>");
        if (block.textList())
            pPr += QStringLiteral("<w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"1\"/></w:numPr>");
        pPr += QStringLiteral("<w:spacing w:before=\"0\" w:after=\"0\"/>");
        const Qt::Alignment a = bf.alignment();
        if (a & Qt::AlignHCenter)
            pPr += QStringLiteral("<w:jc w:val=\"center\"/>");
        else if (a & Qt::AlignRight)
            pPr += QStringLiteral("<w:jc w:val=\"right\"/>");
        else if (a & Qt::AlignJustify)
            pPr += QStringLiteral("<w:jc w:val=\"both\"/>");
        pPr += QStringLiteral("</w:pPr>");
        body += QStringLiteral("<w:p>") + pPr;
        for (auto f = block.begin(); !f.atEnd(); ++f) {
            const QTextFragment frag = f.fragment();
            if (!frag.isValid())
                continue;
            const QTextCharFormat cf = frag.charFormat();
            RunStyle s;
            const QStringList families = cf.fontFamilies().toStringList();
            s.family = !families.isEmpty() ? families.first() : base.family();
            s.pointSize = cf.fontPointSize() > 0 ? cf.fontPointSize() : (base.pointSizeF() > 0 ? base.pointSizeF() : 10.0);
            s.bold = cf.fontWeight() >= QFont::DemiBold;
            s.italic = cf.fontItalic();
            s.underline = cf.fontUnderline();
            s.strike = cf.fontStrikeOut();
            s.color = cf.foreground().style() != Qt::NoBrush ? cf.foreground().color() : QColor(Qt::black);
            body += run(s, frag.text());
        }
        body += QStringLiteral("</w:p>");
    }
    if (body.isEmpty())
        return {};
    const QPointF gap = it.documentOrigin;
    const QString bodyPr = QStringLiteral("<wps:bodyPr rot=\"0\" vert=\"horz\" wrap=\"square\" lIns=\"%1\" tIns=\"%2\" "
                                          "rIns=\"%1\" bIns=\"0\" anchor=\"t\" anchorCtr=\"0\"><a:spAutoFit/></wps:bodyPr>")
                               .arg(emu(gap.x()))
                               .arg(emu(gap.y()));
    // Other word processors measure text a little wider than we do; a box
    // a little wider keeps our line breaks (the text stays left-aligned in
    // it, and the box is not filled then, so nothing shows the difference).
    QRectF box = it.rect;
    if (!it.fill.isValid() || it.fill.alpha() == 0)
        box.setWidth(box.width() * 1.02);
    return shape(box, false, it.name, spPrFor(box.size(), it.fill), body, bodyPr);
}

const Media* DocxBuilder::mediaFor(const QString& path, const QSizeF& drawnSize)
{
    const bool svg = path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive);
    const QString key = svg ? path + QStringLiteral("@%1x%2").arg(drawnSize.width()).arg(drawnSize.height()) : path;
    if (auto it = m_mediaIndex.constFind(key); it != m_mediaIndex.constEnd())
        return &m_media[*it];

    QByteArray bytes;
    QString ext;
    if (svg) {
        QSvgRenderer renderer(path);
        if (!renderer.isValid())
            return nullptr;
        const QSize px = (drawnSize * kSvgScale).toSize().expandedTo(QSize(1, 1));
        QImage image(px, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        renderer.render(&p, QRectF(QPointF(0, 0), QSizeF(px)));
        p.end();
        QBuffer buf(&bytes);
        buf.open(QIODevice::WriteOnly);
        image.save(&buf, "PNG");
        ext = QStringLiteral("png");
    } else {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return nullptr;
        bytes = f.readAll();
        const QByteArray head = bytes.left(8);
        if (head.startsWith("\x89PNG")) {
            ext = QStringLiteral("png");
        } else if (head.startsWith("\xFF\xD8")) {
            ext = QStringLiteral("jpeg");
        } else {
            // other formats travel as PNG
            QImage image;
            if (!image.loadFromData(bytes))
                return nullptr;
            bytes.clear();
            QBuffer buf(&bytes);
            buf.open(QIODevice::WriteOnly);
            image.save(&buf, "PNG");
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
    const Media* m = mediaFor(it.imagePath, it.imageRect.size());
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
    return anchor(shown, false, g, it.name);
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
    rels += QStringLiteral("</Relationships>");

    const QString now = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
    const QString core = QStringLiteral(
                             "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                             "<cp:coreProperties xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/"
                             "core-properties\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
                             "xmlns:dcterms=\"http://purl.org/dc/terms/\" xmlns:dcmitype=\"http://purl.org/dc/dcmitype/\" "
                             "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"
                             "<dc:title>%1</dc:title><dc:creator>Sorelta</dc:creator>"
                             "<cp:lastModifiedBy>Sorelta</cp:lastModifiedBy>"
                             "<dcterms:created xsi:type=\"dcterms:W3CDTF\">%2</dcterms:created>"
                             "<dcterms:modified xsi:type=\"dcterms:W3CDTF\">%2</dcterms:modified>"
                             "</cp:coreProperties>")
                             .arg(esc(title), now);
    const QString app = QStringLiteral(
                            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                            "<Properties xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/extended-properties\" "
                            "xmlns:vt=\"http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes\">"
                            "<Application>Sorelta</Application><Pages>%1</Pages></Properties>")
                            .arg(qMax(1, int(list.sheets.size())));

    ZipWriter zip;
    zip.add("[Content_Types].xml", QByteArray(kContentTypesHead));
    zip.add("_rels/.rels", QByteArray(kPackageRels));
    zip.add("word/document.xml", document);
    zip.add("word/_rels/document.xml.rels", rels.toUtf8());
    zip.add("word/styles.xml", QByteArray(kStyles));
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
