/*
 * Builds the WordprocessingML pieces of the body: unit conversions (px to twips and to EMU), run
 * properties, text runs, and DrawingML anchors for rectangles, lines, framed boxes and pictures.
 * Drawings gives every anchor the next id and a rising z-order from counters it keeps across
 * calls. It also keeps a media list in which each source picture is stored once per key and
 * referred to by its relationship id. picture() reads m_nextId before calling anchor(), which then
 * takes that same id, so nothing may create another anchor between the two.
 */
#include "render/output/docx/docxparts.h"

#include "render/length.h"
#include "render/sheetpainter.h"
#include "render/xmltext.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cmath>

namespace sorelta::render::docx {

namespace {

constexpr double kEmuPerPx = Length::px(1).toEmu();
constexpr double kSvgScale = 4.0; // level pictures at ~384 dpi

QByteArray pngBytes(const QImage& image)
{
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    image.save(&buf, "PNG", 70); // a light compression: fast, and still small
    return bytes;
}

// Width goes out in EMU. An invalid colour falls back to black, so the line is never written
// without a colour.
QString solidLine(double width, const QColor& color)
{
    return QStringLiteral("<a:ln w=\"%1\"><a:solidFill><a:srgbClr val=\"%2\"/></a:solidFill></a:ln>")
        .arg(emu(width))
        .arg(hex(color.isValid() ? color : QColor(Qt::black)));
}

// Offset is always zero because the anchor places the shape. xfrmAttrs carries the flip attributes
// that line() needs inside <a:xfrm>.
QString shapeGraphic(const QSizeF& size, const QString& prst, const QString& fill, const QString& ln,
                     const QString& xfrmAttrs = {})
{
    return QStringLiteral("<a:graphic><a:graphicData uri=\"http://schemas.microsoft.com/office/word/2010/"
                          "wordprocessingShape\"><wps:wsp><wps:cNvSpPr/><wps:spPr><a:xfrm%1><a:off x=\"0\" y=\"0\"/>"
                          "<a:ext cx=\"%2\" cy=\"%3\"/></a:xfrm><a:prstGeom prst=\"%4\"><a:avLst/></a:prstGeom>%5%6"
                          "</wps:spPr><wps:bodyPr/></wps:wsp></a:graphicData></a:graphic>")
        .arg(xfrmAttrs)
        .arg(emu(size.width()))
        .arg(emu(size.height()))
        .arg(prst, fill, ln);
}

} // namespace

QString esc(const QString& s)
{
    return xmlText(s);
}

QString hex(const QColor& c)
{
    // Drops the first character of colorName's result, giving the bare value that w:val and
    // srgbClr attributes take.
    return colorName(c).mid(1);
}

// 15 twips per px (1440 per inch over 96 px per inch), rounded to the nearest: 10 px gives 150,
// and 0.03 px gives 0.
int twips(double px)
{
    return int(std::lround(px * 15.0));
}

qint64 emu(double px)
{
    return qint64(std::llround(px * kEmuPerPx));
}

static QString fonts(const QString& family)
{
    return QStringLiteral("<w:rFonts w:ascii=\"%1\" w:hAnsi=\"%1\" w:cs=\"%1\" w:eastAsia=\"%1\"/>").arg(esc(family));
}

// Word sizes are in half-points. For example, 10.5 pt becomes 21, and 0.4 pt rounds to 1 and is
// raised to the floor of 2, so a run never gets size zero.
static QString size(double pt)
{
    const int half = qMax(2, int(std::lround(pt * 2)));
    return QStringLiteral("<w:sz w:val=\"%1\"/><w:szCs w:val=\"%1\"/>").arg(half);
}

QString styleRunProperties(const RunLook& s)
{
    // bold and italic said either way, so a character style overrides
    // the paragraph's
    QString x = fonts(s.family);
    x += s.bold ? QStringLiteral("<w:b/><w:bCs/>") : QStringLiteral("<w:b w:val=\"0\"/><w:bCs w:val=\"0\"/>");
    x += s.italic ? QStringLiteral("<w:i/><w:iCs/>") : QStringLiteral("<w:i w:val=\"0\"/><w:iCs w:val=\"0\"/>");
    if (s.color.isValid())
        x += QStringLiteral("<w:color w:val=\"%1\"/>").arg(hex(s.color));
    x += size(s.pointSize);
    return QStringLiteral("<w:rPr>") + x + QStringLiteral("</w:rPr>");
}

// Writes only what differs from base, the paragraph style's look, so runs inherit the rest. Colour
// is compared by rgb(), which ignores alpha. Strike and underline are written whenever set, since
// base is not checked for them. If nothing differs the result is empty and the run carries no rPr
// element.
QString runProperties(const RunLook& s, const RunLook& base, const QString& charStyle)
{
    // in the order the schema wants them
    QString x;
    if (!charStyle.isEmpty())
        x += QStringLiteral("<w:rStyle w:val=\"%1\"/>").arg(charStyle);
    if (s.family != base.family)
        x += fonts(s.family);
    if (s.bold != base.bold)
        x += s.bold ? QStringLiteral("<w:b/><w:bCs/>") : QStringLiteral("<w:b w:val=\"0\"/><w:bCs w:val=\"0\"/>");
    if (s.italic != base.italic)
        x += s.italic ? QStringLiteral("<w:i/><w:iCs/>") : QStringLiteral("<w:i w:val=\"0\"/><w:iCs w:val=\"0\"/>");
    if (s.strike)
        x += QStringLiteral("<w:strike/>");
    if (s.color.rgb() != base.color.rgb())
        x += QStringLiteral("<w:color w:val=\"%1\"/>").arg(hex(s.color));
    if (std::abs(s.pointSize - base.pointSize) > 0.01)
        x += size(s.pointSize);
    if (s.underline)
        x += QStringLiteral("<w:u w:val=\"single\"/>");
    return x.isEmpty() ? QString() : QStringLiteral("<w:rPr>") + x + QStringLiteral("</w:rPr>");
}

// Tabs become <w:tab/>, and line separators and newlines become <w:br/>. The text between them
// goes into escaped <w:t> elements with preserved spaces. For example, "a\tb" gives t(a), tab,
// t(b). Empty text yields a run holding only rPr.
QString textRun(const QString& text, const QString& rPr)
{
    QString x = QStringLiteral("<w:r>") + rPr;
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
    return x + QStringLiteral("</w:r>");
}

// Each call takes a fresh docPr id and a higher relativeHeight, so later drawings stack over
// earlier ones. A page place is measured from the page on both axes; otherwise x is measured from
// the column and y from the anchoring paragraph. A missing name gets a numbered default, and descr
// is written only when given.
QString Drawings::anchor(const QRectF& box, Place at, bool behind, const QString& graphic, const QString& name,
                         const QString& descr, bool shape)
{
    const int id = m_nextId++;
    const QString h = at.page ? QStringLiteral("page") : QStringLiteral("column");
    const QString v = at.page ? QStringLiteral("page") : QStringLiteral("paragraph");
    QString x = QStringLiteral(
                    "<w:drawing><wp:anchor distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\" simplePos=\"0\" "
                    "relativeHeight=\"%1\" behindDoc=\"%2\" locked=\"0\" layoutInCell=\"1\" allowOverlap=\"1\">"
                    "<wp:simplePos x=\"0\" y=\"0\"/>"
                    "<wp:positionH relativeFrom=\"%3\"><wp:posOffset>%4</wp:posOffset></wp:positionH>"
                    "<wp:positionV relativeFrom=\"%5\"><wp:posOffset>%6</wp:posOffset></wp:positionV>"
                    "<wp:extent cx=\"%7\" cy=\"%8\"/><wp:effectExtent l=\"0\" t=\"0\" r=\"0\" b=\"0\"/><wp:wrapNone/>")
                    .arg(m_z++)
                    .arg(behind ? 1 : 0)
                    .arg(h)
                    .arg(emu(at.x))
                    .arg(v)
                    .arg(emu(at.y))
                    .arg(emu(box.width()))
                    .arg(emu(box.height()));
    x += QStringLiteral("<wp:docPr id=\"%1\" name=\"%2\"%3/><wp:cNvGraphicFramePr/>")
             .arg(id)
             .arg(esc(name.isEmpty() ? QStringLiteral("Nesne %1").arg(id) : name),
                  descr.isEmpty() ? QString() : QStringLiteral(" descr=\"%1\"").arg(esc(descr)));
    x += graphic + QStringLiteral("</wp:anchor></w:drawing>");
    // shapes are Word 2010's: readers without them skip the drawing
    if (shape)
        return QStringLiteral("<w:r><mc:AlternateContent><mc:Choice Requires=\"wps\">") + x +
               QStringLiteral("</mc:Choice></mc:AlternateContent></w:r>");
    return QStringLiteral("<w:r>") + x + QStringLiteral("</w:r>");
}

// Fill only when the colour is valid and not fully transparent. The outline is drawn only when all
// four sides are framed; partial frames are left to boxOf's separate lines. The shape always sits
// behind the text.
QString Drawings::rectangle(const QRectF& r, const QColor& fill, const Frame& frame, Place at, const QString& name)
{
    const bool filled = fill.isValid() && fill.alpha() > 0;
    const bool outlined = frame.lines == (FrameLeft | FrameTop | FrameRight | FrameBottom);
    const QString f = filled ? QStringLiteral("<a:solidFill><a:srgbClr val=\"%1\"/></a:solidFill>").arg(hex(fill))
                             : QStringLiteral("<a:noFill/>");
    const QString ln = outlined ? solidLine(frame.width, frame.color) : QStringLiteral("<a:ln><a:noFill/></a:ln>");
    return anchor(r, at, true, shapeGraphic(r.size(), QStringLiteral("rect"), f, ln), name, {}, true);
}

// The box is the normalized rectangle between the ends, and flips restore the direction. For
// example, (10,0) to (0,5) gives a 10×5 box at (0,0) with flipH.
QString Drawings::line(const QLineF& l, const QColor& color, double width, Place at, const QString& name)
{
    const QRectF box = QRectF(l.p1(), l.p2()).normalized();
    QString flip;
    if (l.x2() < l.x1())
        flip += QStringLiteral(" flipH=\"1\"");
    if (l.y2() < l.y1())
        flip += QStringLiteral(" flipV=\"1\"");
    return anchor(box, at, true,
                  shapeGraphic(box.size(), QStringLiteral("line"), QStringLiteral("<a:noFill/>"),
                               solidLine(width, color), flip),
                  name, {}, true);
}

// A box that is filled or framed on all sides becomes one rectangle. Any partial frame becomes one
// line per side, each shifted from the box's corner by its own offset. For example, the bottom
// side of a box at (20,30) sized 100×40 starts at (20,70), so its place moves 40 px down.
QString Drawings::boxOf(const DisplayItem& it, Place at)
{
    const Frame& fr = it.frame;
    const bool allSides = fr.lines == (FrameLeft | FrameTop | FrameRight | FrameBottom);
    const bool filled = it.fill.isValid() && it.fill.alpha() > 0;
    QString out;
    if (filled || allSides)
        out += rectangle(it.rect, it.fill, fr, at, it.name);
    if (!allSides && fr.lines != FrameNone) {
        const QRectF r = it.rect;
        // each side from the place of the box's corner
        auto side = [&](QPointF a, QPointF b) {
            Place p = at;
            p.x += std::min(a.x(), b.x()) - r.left();
            p.y += std::min(a.y(), b.y()) - r.top();
            out += line(QLineF(a, b), fr.color, fr.width, p, it.name);
        };
        if (fr.lines & FrameLeft)
            side(r.topLeft(), r.bottomLeft());
        if (fr.lines & FrameTop)
            side(r.topLeft(), r.topRight());
        if (fr.lines & FrameRight)
            side(r.topRight(), r.bottomRight());
        if (fr.lines & FrameBottom)
            side(r.bottomLeft(), r.bottomRight());
    }
    return out;
}

// Returns nothing for a missing path or image rect, for a picture wholly clipped away, or for
// media that cannot be loaded. The clip defaults to the item's rect, and only the visible part,
// shown, is placed and sized.
QString Drawings::picture(const DisplayItem& it, Place at)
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
    // the part of the picture outside its box is cropped, in 1/1000 %
    const QRectF ir = it.imageRect;
    // srcRect wants thousandths of a percent, so 100000 is the whole. For example, 50 px cut off
    // the left of a 200 px image gives 25000.
    auto crop = [](double part, double whole) { return int(std::lround(part / whole * 100000.0)); };
    // The anchor moves from the box's corner to where the visible part begins.
    at.x += shown.left() - it.rect.left();
    at.y += shown.top() - it.rect.top();
    const QString g = QStringLiteral(
                          "<a:graphic><a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\">"
                          "<pic:pic><pic:nvPicPr><pic:cNvPr id=\"%1\" name=\"%2\"/><pic:cNvPicPr/></pic:nvPicPr>"
                          "<pic:blipFill><a:blip r:embed=\"%3\"/><a:srcRect l=\"%4\" t=\"%5\" r=\"%6\" b=\"%7\"/>"
                          "<a:stretch><a:fillRect/></a:stretch></pic:blipFill>"
                          "<pic:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"%8\" cy=\"%9\"/></a:xfrm>"
                          "<a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></pic:spPr></pic:pic>"
                          "</a:graphicData></a:graphic>")
                          .arg(m_nextId) // anchor() gives the drawing this id
                          .arg(esc(it.name), m->relId)
                          .arg(crop(shown.left() - ir.left(), ir.width()))
                          .arg(crop(shown.top() - ir.top(), ir.height()))
                          .arg(crop(ir.right() - shown.right(), ir.width()))
                          .arg(crop(ir.bottom() - shown.bottom(), ir.height()))
                          .arg(emu(shown.width()))
                          .arg(emu(shown.height()));
    return anchor(shown, at, false, g, it.name, it.altText, false);
}

// SVGs are keyed by drawn size as well as path, because each is rendered at that size. A tint is
// appended to the key, so one file tinted two ways gives two media entries. Failures return null
// and are not cached.
const Media* Drawings::mediaFor(const QString& path, const QSizeF& drawnSize, const QColor& tint)
{
    const bool svg = path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive);
    QString key = svg ? path + QStringLiteral("@%1x%2").arg(drawnSize.width()).arg(drawnSize.height()) : path;
    if (tint.isValid())
        key += u'|' + tint.name(QColor::HexArgb);
    if (auto it = m_mediaIndex.constFind(key); it != m_mediaIndex.constEnd())
        return &m_media[*it];

    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return nullptr;
    QByteArray bytes = f.readAll();
    QString ext = QStringLiteral("png");
    if (svg) {
        // drawn sharp, four times its printed size
        QSvgRenderer renderer(tint.isValid() ? tintedSvg(bytes, tint) : bytes);
        if (!renderer.isValid())
            return nullptr;
        // Rendered at four times the drawn size and at least 1×1. For example, a 48×48 px drawing
        // becomes a 192×192 image.
        const QSize px = (drawnSize * kSvgScale).toSize().expandedTo(QSize(1, 1));
        QImage image(px, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        renderer.render(&p, QRectF(QPointF(0, 0), QSizeF(px)));
        p.end();
        bytes = pngBytes(image);
    } else if (tint.isValid() || !(bytes.startsWith("\x89PNG") || bytes.startsWith("\xFF\xD8"))) {
        // tinted pictures and other formats travel as PNG
        QImage image;
        // Pictures that are tinted, or not already PNG or JPEG, are decoded and stored as PNG.
        // Data that does not decode gives null.
        if (!image.loadFromData(bytes))
            return nullptr;
        bytes = pngBytes(tint.isValid() ? tintedImage(image, tint) : image);
    } else if (bytes.startsWith("\xFF\xD8")) {
        // An untinted JPEG keeps its own bytes and only needs its extension. Untinted PNG bytes
        // likewise pass through unchanged.
        ext = QStringLiteral("jpeg");
    }
    Media m;
    // Numbering follows the list size, so names and relationship ids run image1, image2 and
    // onward, one per distinct key.
    const int n = int(m_media.size()) + 1;
    m.name = QStringLiteral("media/image%1.%2").arg(n).arg(ext);
    m.relId = QStringLiteral("rIdImg%1").arg(n);
    m.bytes = bytes;
    m_media.append(m);
    m_mediaIndex.insert(key, int(m_media.size()) - 1);
    return &m_media.last();
}

} // namespace sorelta::render::docx
