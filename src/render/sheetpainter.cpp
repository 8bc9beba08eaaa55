/*
 * Paints a sheet's display list onto a QPainter and caches the pictures it draws. paintSheet walks
 * the items in order, clips each one inside its own save/restore pair, and hands it to the painter
 * for its kind. Pictures go through an ImageStore, which decodes a raster file or parses an SVG
 * once per cache key and returns the cached result on later calls. A tint recolours the decoded
 * pixels (tintedImage) or rewrites the SVG's fill and stroke colours (tintedSvg) before the result
 * is cached, so each tint of a picture is a separate entry.
 */
#include "render/sheetpainter.h"

#include "render/length.h"
#include "render/textlayout.h"

#include <QAbstractTextDocumentLayout>
#include <QFileInfo>
#include <QFile>
#include <QImageReader>
#include <QRegularExpression>
#include <QTextLayout>
#include <cmath>

namespace sorelta::render {

bool isSvgPath(const QString& path)
{
    return path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive);
}

QImage tintedImage(const QImage& image, const QColor& tint)
{
    // Converting to ARGB32 lets every scanline be read and written as QRgb values.
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    const QRgb ink = tint.rgb();
    // First pass: one pixel that is not fully opaque is enough to put the whole picture in alpha
    // mode, and the scan stops there.
    bool transparent = false;
    for (int y = 0; y < out.height() && !transparent; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(out.constScanLine(y));
        for (int x = 0; x < out.width(); ++x)
            if (qAlpha(line[x]) < 255) {
                transparent = true;
                break;
            }
    }
    constexpr int kInk = 0x99; // the bars' grey: full ink from here down
    for (int y = 0; y < out.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const QRgb p = line[x];
            if (transparent) {
                // Alpha mode keeps each pixel's alpha and replaces only its colour.
                line[x] = qRgba(qRed(ink), qGreen(ink), qBlue(ink), qAlpha(p));
                continue;
            }
            const int light = qGray(p);
            // Example: a lightness of 153 (0x99) or darker gives t = 0, full ink; 204 gives t =
            // 51/102 = 0.5, so an ink red of 0 becomes lround(127.5) = 128; 255 gives t = 1,
            // white.
            const double t = light <= kInk ? 0.0 : double(light - kInk) / (255 - kInk); // 0 ink, 1 white
            auto mix = [t](int c) { return int(std::lround(c + (255 - c) * t)); };
            line[x] = qRgb(mix(qRed(ink)), mix(qGreen(ink)), mix(qBlue(ink)));
        }
    }
    return out;
}

QByteArray tintedSvg(const QByteArray& svg, const QColor& tint)
{
    // Attribute form such as fill="red": the backreference \3 makes the closing quote match the
    // opening one.
    static const QRegularExpression attribute(QStringLiteral("\\b(fill|stroke)(\\s*=\\s*)([\"'])([^\"']*)\\3"));
    // Property form inside style text or CSS, such as fill: red; the value runs up to a ';', a
    // quote or a '}'.
    static const QRegularExpression property(QStringLiteral("\\b(fill|stroke)(\\s*:\\s*)([^;\"'}]*)"));
    // #rrggbb, so any alpha of the tint is not carried into the SVG.
    const QString colour = tint.name(QColor::HexRgb);
    QString s = QString::fromUtf8(svg);
    QString out;
    qsizetype last = 0;
    for (auto it = attribute.globalMatch(s); it.hasNext();) {
        const auto m = it.next();
        // Text between matches is copied unchanged.
        out += QStringView(s).mid(last, m.capturedStart() - last);
        const bool none = m.captured(4).trimmed() == QLatin1String("none");
        // The original quote character is kept around the new colour.
        out += none ? m.captured(0) : m.captured(1) + m.captured(2) + m.captured(3) + colour + m.captured(3);
        last = m.capturedEnd();
    }
    out += QStringView(s).mid(last);
    // The second pass works on the output of the first. Attribute matches have no colon, so the
    // property pattern leaves them alone.
    s = out;
    out.clear();
    last = 0;
    for (auto it = property.globalMatch(s); it.hasNext();) {
        const auto m = it.next();
        out += QStringView(s).mid(last, m.capturedStart() - last);
        const bool none = m.captured(3).trimmed() == QLatin1String("none");
        // The whole captured value is replaced, including any blanks before the terminator: "fill:
        // red ;" becomes "fill: #rrggbb;".
        out += none ? m.captured(0) : m.captured(1) + m.captured(2) + colour;
        last = m.capturedEnd();
    }
    out += QStringView(s).mid(last);
    return out.toUtf8();
}

const QImage* ImageStore::raster(const QString& path, const QSizeF& drawnSizePx, const QColor& tint)
{
    // The largest size worth decoding is the drawn size at the store's dpi limit, at least 1x1.
    // With no limit the size is an invalid QSize, which means the picture's own size.
    const QSize most = m_maxDpi > 0 ? (drawnSizePx * Length::dotsPerPx(m_maxDpi)).toSize().expandedTo(QSize(1, 1)) : QSize();
    // The key holds the limiting size, so one picture drawn at two sizes is decoded and cached
    // twice.
    QString key = path + QStringLiteral("|%1x%2").arg(most.width()).arg(most.height());
    if (tint.isValid())
        key += u'|' + tint.name(QColor::HexArgb);
    auto it = m_raster.find(key);
    if (it == m_raster.end()) {
        QImageReader reader(path);
        // Choosing the format from the content lets a file with a misleading extension still
        // decode.
        reader.setDecideFormatFromContent(true);
        reader.setAutoTransform(true);
        QImage img;
        // The size comes from the header, so the pixel cap is checked before any decoding. A
        // picture whose size the reader cannot tell stays undecoded.
        const QSize full = reader.size();
        if (full.isValid() && qint64(full.width()) * full.height() <= kMaxPicturePixels) {
            // the scaled size is that of the picture as stored, before a
            // rotation its EXIF data asks for
            QSize stored = most;
            // Rotate90 is set for 90° and 270° turns, which swap width and height.
            if (reader.transformation() & QImageIOHandler::TransformationRotate90)
                stored.transpose();
            // Scaling only ever shrinks a picture, never enlarges it.
            if (stored.isValid() && (full.width() > stored.width() || full.height() > stored.height()))
                reader.setScaledSize(stored);
            if (!reader.read(&img))
                img = QImage();
        }
        if (!img.isNull() && tint.isValid())
            img = tintedImage(img, tint);
        // Failures are cached too, as null images, so a bad file is tried only once per key.
        it = m_raster.insert(key, img);
    }
    // The pointer refers into the cache and stays valid as long as that entry does.
    return it->isNull() ? nullptr : &*it;
}

QSvgRenderer* ImageStore::svg(const QString& path, const QColor& tint)
{
    // An untinted SVG is cached under its bare path.
    const QString key = tint.isValid() ? path + u'|' + tint.name(QColor::HexArgb) : path;
    auto it = m_svg.find(key);
    if (it == m_svg.end()) {
        std::shared_ptr<QSvgRenderer> r;
        // A tinted SVG is read as bytes and rewritten before parsing; a file that cannot be opened
        // gives no renderer.
        if (tint.isValid()) {
            QFile f(path);
            if (f.open(QIODevice::ReadOnly))
                r = std::make_shared<QSvgRenderer>(tintedSvg(f.readAll(), tint));
        } else {
            r = std::make_shared<QSvgRenderer>(path);
        }
        // A renderer that failed to parse is stored as null, so later calls return nullptr without
        // parsing the file again.
        if (r && !r->isValid())
            r.reset();
        it = m_svg.insert(key, r);
    }
    // The renderer lives in the store's shared pointer, so this raw pointer needs the store to
    // stay alive.
    return it->get();
}

namespace {

// A run that is a link is drawn as text carrying its target, so a PDF gets
// a link annotation over exactly the run's glyphs; it looks the same.
void drawLinkedRun(QPainter& p, const QFont& font, QPointF baseline, const TextRun& run)
{
    // The layout is built on the painter's device with design metrics, as layoutText measures, so
    // glyph positions match the measured run.
    QTextLayout layout(run.text, font, p.device());
    QTextOption option;
    option.setUseDesignMetrics(true);
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    QTextCharFormat link;
    link.setAnchor(true);
    link.setAnchorHref(run.href);
    // One anchor format covers the whole run.
    layout.setFormats({QTextLayout::FormatRange{0, int(run.text.size()), link}});
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    if (!line.isValid())
        return;
    line.setPosition(QPointF(0, 0));
    // QTextLayout draws from the line's top, while run.baseline is a baseline, so the ascent is
    // subtracted.
    layout.draw(&p, baseline - QPointF(0, line.ascent()));
}

void paintMemo(QPainter& p, const DisplayItem& it)
{
    // The fill goes first, so the frame and the text are drawn over it.
    if (it.fill.isValid())
        p.fillRect(it.rect, it.fill);
    if (it.frame.lines) {
        QPen pen(it.frame.color, it.frame.width);
        // Flat caps end each rule exactly at the rectangle's corners instead of half a pen width
        // beyond them.
        pen.setCapStyle(Qt::FlatCap);
        p.setPen(pen);
        const QRectF& r = it.rect;
        if (it.frame.lines & FrameTop)
            p.drawLine(r.topLeft(), r.topRight());
        if (it.frame.lines & FrameBottom)
            p.drawLine(r.bottomLeft(), r.bottomRight());
        if (it.frame.lines & FrameLeft)
            p.drawLine(r.topLeft(), r.bottomLeft());
        if (it.frame.lines & FrameRight)
            p.drawLine(r.topRight(), r.bottomRight());
    }
    if (it.runs.isEmpty())
        return;
    p.setPen(it.textColor);
    // Both faces are built once per item rather than once per run.
    const QFont regular = makeFont(it.fontFamily, it.fontPointSize, false);
    const QFont bold = makeFont(it.fontFamily, it.fontPointSize, true);
    for (const TextRun& run : it.runs) {
        const QFont& font = run.bold ? bold : regular;
        if (run.href.isEmpty()) {
            p.setFont(font);
            // Run baselines are relative to the item's top-left corner.
            p.drawText(it.rect.topLeft() + run.baseline, run.text);
        } else {
            drawLinkedRun(p, font, it.rect.topLeft() + run.baseline, run);
        }
    }
}

void paintRich(QPainter& p, const DisplayItem& it)
{
    if (!it.document)
        return;
    const QPointF origin = it.rect.topLeft() + it.documentOrigin;
    // The translation is undone by the restore() in paintSheet.
    p.translate(origin);
    QAbstractTextDocumentLayout::PaintContext ctx;
    // The document's text falls back to black when the item has no valid text colour.
    ctx.palette.setColor(QPalette::Text, it.textColor.isValid() ? it.textColor : QColor(Qt::black));
    // The clip is moved into the document's coordinates, matching the translated painter.
    ctx.clip = it.clip.translated(-origin);
    it.document->documentLayout()->draw(&p, ctx);
}

void paintPicture(QPainter& p, const DisplayItem& it, ImageStore& images)
{
    // SVG is recognised by file extension only and drawn as vectors scaled into imageRect.
    if (isSvgPath(it.imagePath)) {
        if (QSvgRenderer* svg = images.svg(it.imagePath, it.tint))
            svg->render(&p, it.imageRect);
        return;
    }
    // The drawn size is passed on so the store can decode the picture no larger than needed.
    if (const QImage* img = images.raster(it.imagePath, it.imageRect.size(), it.tint)) {
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(it.imageRect, *img);
    }
}

void paintLine(QPainter& p, const DisplayItem& it)
{
    QPen pen(it.lineColor, it.lineWidth);
    pen.setCapStyle(Qt::FlatCap);
    p.setPen(pen);
    p.drawLine(it.line);
}

} // namespace

void paintSheet(QPainter& painter, const Sheet& sheet, ImageStore& images)
{
    for (const DisplayItem& it : sheet.items) {
        // save/restore keeps one item's clip, pen, font and translation from leaking into the
        // next.
        painter.save();
        // A null clip means the item is not clipped. IntersectClip keeps any clip the caller had
        // already set.
        if (!it.clip.isNull())
            painter.setClipRect(it.clip, Qt::IntersectClip);
        switch (it.kind) {
        case ItemKind::Memo:
            paintMemo(painter, it);
            break;
        case ItemKind::RichText:
            paintRich(painter, it);
            break;
        case ItemKind::Picture:
            paintPicture(painter, it, images);
            break;
        case ItemKind::Line:
            paintLine(painter, it);
            break;
        }
        painter.restore();
    }
}

} // namespace sorelta::render
