#include "render/sheetpainter.h"

#include "render/textlayout.h"

#include <QAbstractTextDocumentLayout>
#include <QFileInfo>
#include <QImageReader>

namespace sorelta::render {

bool isSvgPath(const QString& path)
{
    return path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive);
}

const QImage* ImageStore::raster(const QString& path, const QSizeF& drawnSizePx)
{
    const QSize most = m_maxDpi > 0 ? (drawnSizePx * m_maxDpi / 96.0).toSize().expandedTo(QSize(1, 1)) : QSize();
    const QString key = path + QStringLiteral("|%1x%2").arg(most.width()).arg(most.height());
    auto it = m_raster.find(key);
    if (it == m_raster.end()) {
        QImageReader reader(path);
        reader.setDecideFormatFromContent(true);
        reader.setAutoTransform(true);
        QImage img;
        const QSize full = reader.size();
        if (full.isValid() && qint64(full.width()) * full.height() <= kMaxPicturePixels) {
            // the scaled size is that of the picture as stored, before a
            // rotation its EXIF data asks for
            QSize stored = most;
            if (reader.transformation() & QImageIOHandler::TransformationRotate90)
                stored.transpose();
            if (stored.isValid() && (full.width() > stored.width() || full.height() > stored.height()))
                reader.setScaledSize(stored);
            if (!reader.read(&img))
                img = QImage();
        }
        it = m_raster.insert(key, img);
    }
    return it->isNull() ? nullptr : &*it;
}

QSvgRenderer* ImageStore::svg(const QString& path)
{
    auto it = m_svg.find(path);
    if (it == m_svg.end()) {
        auto r = std::make_shared<QSvgRenderer>(path);
        if (!r->isValid())
            r.reset();
        it = m_svg.insert(path, r);
    }
    return it->get();
}

namespace {

void paintMemo(QPainter& p, const DisplayItem& it)
{
    if (it.fill.isValid())
        p.fillRect(it.rect, it.fill);
    if (it.frame.lines) {
        QPen pen(it.frame.color, it.frame.width);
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
    const QFont regular = makeFont(it.fontFamily, it.fontPointSize, false);
    const QFont bold = makeFont(it.fontFamily, it.fontPointSize, true);
    for (const TextRun& run : it.runs) {
        p.setFont(run.bold ? bold : regular);
        p.drawText(it.rect.topLeft() + run.baseline, run.text);
    }
}

void paintRich(QPainter& p, const DisplayItem& it)
{
    if (!it.document)
        return;
    const QPointF origin = it.rect.topLeft() + it.documentOrigin;
    p.translate(origin);
    QAbstractTextDocumentLayout::PaintContext ctx;
    ctx.palette.setColor(QPalette::Text, it.textColor.isValid() ? it.textColor : QColor(Qt::black));
    ctx.clip = it.clip.translated(-origin);
    it.document->documentLayout()->draw(&p, ctx);
}

void paintPicture(QPainter& p, const DisplayItem& it, ImageStore& images)
{
    if (isSvgPath(it.imagePath)) {
        if (QSvgRenderer* svg = images.svg(it.imagePath))
            svg->render(&p, it.imageRect);
        return;
    }
    if (const QImage* img = images.raster(it.imagePath, it.imageRect.size())) {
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
        painter.save();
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
