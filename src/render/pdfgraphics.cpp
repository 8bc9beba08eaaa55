/*
 * Turns Qt painting, here an SVG drawn through QSvgRenderer, into PDF content-stream operators.
 * svgOps points a QPainter at an OpsDevice, whose OpsEngine tracks pen, brush, transform and
 * opacity. Each polygon, rect, ellipse or line set becomes a path, written as one q…Q block
 * holding the transform, opacity, colours, line settings, path and paint operator. Brushes and
 * pens are reduced to a single colour.
 */
#include "render/pdfgraphics.h"

#include "render/pdfdocument.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QSvgRenderer>

namespace sorelta::render::pdf {

// Each element becomes an m, l or c operator with its coordinates as given; a CurveTo element is
// followed by two data elements (second control point, end point), which are read here and skipped
// by i += 2. Example: moveTo(0,0), lineTo(10,0) gives "0 0 m\n10 0 l\n".
QByteArray pathOps(const QPainterPath& path)
{
    QByteArray out;
    out.reserve(path.elementCount() * 16);
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            out += num(e.x) + ' ' + num(e.y) + " m\n";
            break;
        case QPainterPath::LineToElement:
            out += num(e.x) + ' ' + num(e.y) + " l\n";
            break;
        case QPainterPath::CurveToElement: {
            const QPainterPath::Element c2 = path.elementAt(i + 1);
            const QPainterPath::Element end = path.elementAt(i + 2);
            out += num(e.x) + ' ' + num(e.y) + ' ' + num(c2.x) + ' ' + num(c2.y) + ' ' + num(end.x) + ' ' +
                   num(end.y) + " c\n";
            i += 2;
            break;
        }
        case QPainterPath::CurveToDataElement:
            break;
        }
    }
    return out;
}

static QByteArray rgb(const QColor& c)
{
    // Components are fractions from 0 to 1, so num keeps at most three decimals: pure red gives "1
    // 0 0".
    const QColor r = c.toRgb();
    return num(r.redF()) + ' ' + num(r.greenF()) + ' ' + num(r.blueF());
}

QByteArray fillColor(const QColor& c)
{
    return rgb(c) + " rg\n";
}

QByteArray strokeColor(const QColor& c)
{
    return rgb(c) + " RG\n";
}

// m11 m12 m21 m22 dx dy is the a b c d e f order that cm takes.
QByteArray matrix(const QTransform& t)
{
    return num(t.m11()) + ' ' + num(t.m12()) + ' ' + num(t.m21()) + ' ' + num(t.m22()) + ' ' + num(t.dx()) + ' ' +
           num(t.dy()) + " cm\n";
}

namespace {

QColor brushColor(const QBrush& b)
{
    // A gradient is reduced to its first stop's colour; a gradient without stops falls back to the
    // brush's colour.
    if (const QGradient* g = b.gradient(); g && !g->stops().isEmpty())
        return g->stops().first().second;
    return b.color();
}

class OpsEngine : public QPaintEngine {
public:
    OpsEngine(QByteArray& out, const OpacityState& opacity)
        : QPaintEngine(QPaintEngine::AllFeatures), m_out(out), m_opacity(opacity)
    {
    }

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }

    // Keeps only the state paint() reads, updated as the painter marks it dirty.
    void updateState(const QPaintEngineState& s) override
    {
        const DirtyFlags f = s.state();
        if (f & DirtyPen)
            m_pen = s.pen();
        if (f & DirtyBrush)
            m_brush = s.brush();
        if (f & DirtyTransform)
            m_transform = s.transform();
        if (f & DirtyOpacity)
            m_alpha = s.opacity();
        if (f & DirtyBrushOrigin)
            m_brushOrigin = s.brushOrigin();
    }

    void drawPath(const QPainterPath& path) override { paint(path, true); }

    // PolylineMode is an open line, stroked only and never closed; the other modes close the
    // polygon and carry their fill rule.
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override
    {
        if (count < 2)
            return;
        QPainterPath path;
        path.moveTo(points[0]);
        for (int i = 1; i < count; ++i)
            path.lineTo(points[i]);
        if (mode != PolylineMode)
            path.closeSubpath();
        path.setFillRule(mode == OddEvenMode ? Qt::OddEvenFill : Qt::WindingFill);
        paint(path, mode != PolylineMode);
    }

    void drawRects(const QRectF* rects, int count) override
    {
        QPainterPath path;
        for (int i = 0; i < count; ++i)
            path.addRect(rects[i]);
        paint(path, true);
    }

    void drawEllipse(const QRectF& r) override
    {
        QPainterPath path;
        path.addEllipse(r);
        paint(path, true);
    }

    void drawLines(const QLineF* lines, int count) override
    {
        QPainterPath path;
        for (int i = 0; i < count; ++i) {
            path.moveTo(lines[i].p1());
            path.lineTo(lines[i].p2());
        }
        paint(path, false);
    }

    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}

private:
    void paint(const QPainterPath& path, bool fillable)
    {
        const bool fill = fillable && m_brush.style() != Qt::NoBrush;
        // A zero-width pen is Qt's cosmetic pen and is written as width 1 below.
        const bool stroke = m_pen.style() != Qt::NoPen && m_pen.widthF() >= 0;
        if ((!fill && !stroke) || path.isEmpty())
            return;
        const QColor fc = brushColor(m_brush);
        const QColor sc = brushColor(m_pen.brush());
        // Each alpha combines the colour's alpha with the painter's opacity; a side not painted
        // counts as 1 so it never asks for transparency.
        const double fa = fill ? fc.alphaF() * m_alpha : 1.0;
        const double sa = stroke ? sc.alphaF() * m_alpha : 1.0;
        if ((fill && fa <= 0) && (!stroke || sa <= 0))
            return;
        // q…Q keeps this shape's transform, colours and line settings from carrying over to the
        // next shape.
        m_out += "q\n";
        if (!m_transform.isIdentity())
            m_out += matrix(m_transform);
        // m_opacity is given the fill and stroke alphas, and the bytes it returns go in before the
        // colours.
        if (fa < 1.0 || sa < 1.0)
            m_out += m_opacity(fa, sa);
        if (fill)
            m_out += fillColor(fc);
        if (stroke) {
            m_out += strokeColor(sc);
            m_out += num(m_pen.widthF() > 0 ? m_pen.widthF() : 1.0) + " w\n";
            // Qt caps map to PDF caps 0 butt, 1 round, 2 square; joins to 0 miter, 1 round, 2
            // bevel.
            m_out += m_pen.capStyle() == Qt::RoundCap ? "1 J\n" : m_pen.capStyle() == Qt::SquareCap ? "2 J\n" : "0 J\n";
            m_out += m_pen.joinStyle() == Qt::RoundJoin ? "1 j\n" : m_pen.joinStyle() == Qt::BevelJoin ? "2 j\n" : "0 j\n";
        }
        m_out += pathOps(path);
        const bool evenOdd = path.fillRule() == Qt::OddEvenFill;
        // B fills and strokes, f fills, S strokes; the starred forms use the even-odd rule.
        if (fill && stroke)
            m_out += evenOdd ? "B*\n" : "B\n";
        else if (fill)
            m_out += evenOdd ? "f*\n" : "f\n";
        else
            m_out += "S\n";
        m_out += "Q\n";
    }

    QByteArray& m_out;
    const OpacityState& m_opacity;
    QPen m_pen;
    QBrush m_brush;
    QTransform m_transform;
    QPointF m_brushOrigin;
    double m_alpha = 1.0;
};

class OpsDevice : public QPaintDevice {
public:
    OpsDevice(QByteArray& out, const OpacityState& opacity, QSize size) : m_engine(out, opacity), m_size(size) {}
    QPaintEngine* paintEngine() const override { return &m_engine; }

protected:
    // A device with no pixels: it reports the given size at 96 dpi so QPainter can begin on it.
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return INT_MAX;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(QPaintDevice::devicePixelRatioFScale());
        default:
            return 0;
        }
    }

private:
    // Mutable because paintEngine() is const yet must hand out a non-const engine.
    mutable OpsEngine m_engine;
    QSize m_size;
};

} // namespace

QByteArray svgOps(QSvgRenderer& svg, const QSizeF& size, const OpacityState& opacity)
{
    QByteArray out;
    // The size is rounded to whole units and kept at least 1×1.
    OpsDevice device(out, opacity, size.toSize().expandedTo(QSize(1, 1)));
    QPainter p;
    // An empty result means the painter could not begin.
    if (!p.begin(&device))
        return {};
    // The SVG is scaled into a rectangle of the given size at the origin, so the operators'
    // coordinates are in that size's units.
    svg.render(&p, QRectF(QPointF(0, 0), size));
    p.end();
    return out;
}

} // namespace sorelta::render::pdf
