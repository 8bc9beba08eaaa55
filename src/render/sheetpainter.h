#pragma once

#include "render/displaylist.h"

#include <QHash>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <memory>

namespace sorelta::render {

// A picture with more pixels than this is not decoded and draws nothing:
// decoding it would take seconds and hundreds of megabytes, to show it a
// few centimetres wide (a 100-megapixel camera still fits).
inline constexpr qint64 kMaxPicturePixels = 120'000'000;

// Decoded pictures of one writing, by path and drawn size. A file that
// cannot be decoded (missing, empty, truncated, not an image, too many
// pixels) gives nothing.
class ImageStore {
public:
    // Pictures are decoded at no more than `maxDpi` dots per inch of the
    // place they are drawn at (formats that can, JPEG among them, decode
    // at that size directly); 0 keeps them at their own size.
    explicit ImageStore(double maxDpi = 0.0) : m_maxDpi(maxDpi) {}

    // With a valid `tint`, the picture recoloured by tintedImage() or
    // tintedSvg().
    const QImage* raster(const QString& path, const QSizeF& drawnSizePx, const QColor& tint = QColor());
    QSvgRenderer* svg(const QString& path, const QColor& tint = QColor());

private:
    double m_maxDpi;
    QHash<QString, QImage> m_raster;         // path + size -> picture; null: cannot be read
    QHash<QString, std::shared_ptr<QSvgRenderer>> m_svg; // null: cannot be read
};

bool isSvgPath(const QString& path);

// A picture drawn in one colour. A picture with transparency (the circle
// and line level sets: white shapes) keeps its alpha and takes `tint` as
// its colour. An opaque one (the level bars: mid grey on light grey) takes
// `tint` as its ink: mid grey (#999999) and darker become `tint`, white
// stays white, and the shades between become blends of the two.
QImage tintedImage(const QImage& image, const QColor& tint);

// An SVG drawing whose fills and strokes are all `tint` ("none" stays).
QByteArray tintedSvg(const QByteArray& svg, const QColor& tint);

// Draws one sheet's items in order. The painter's coordinates are template
// pixels from the paper's top-left corner, on a device of 96 dots per inch
// (the one text was measured for), scaled as the caller likes.
void paintSheet(QPainter& painter, const Sheet& sheet, ImageStore& images);

} // namespace sorelta::render
