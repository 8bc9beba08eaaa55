#pragma once

#include <QByteArray>
#include <QColor>
#include <QPainterPath>
#include <QTransform>
#include <functional>

class QSvgRenderer;

namespace sorelta::render::pdf {

// Content-stream operators for vector shapes, in the coordinates the stream
// is in at that point.
QByteArray pathOps(const QPainterPath& path);
QByteArray fillColor(const QColor& c);   // "r g b rg"
QByteArray strokeColor(const QColor& c); // "r g b RG"
QByteArray matrix(const QTransform& t);  // "a b c d e f cm"

// Names the graphics state that paints with the given opacities
// ("/GS1 gs"); called for anything not fully opaque.
using OpacityState = std::function<QByteArray(double fill, double stroke)>;

// Paints an SVG drawing as PDF path operators: Qt's SVG renderer paints
// onto a paint device whose engine writes each filled or stroked shape as
// operators, so the drawing stays vectors. The drawing is painted into
// `size` (its own units); gradients are painted in their first colour, and
// embedded bitmaps are left out.
QByteArray svgOps(QSvgRenderer& svg, const QSizeF& size, const OpacityState& opacity);

} // namespace sorelta::render::pdf
