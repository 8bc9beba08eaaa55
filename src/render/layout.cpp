#include "render/layout.h"

#include "render/expression.h"
#include "render/links.h"
#include "render/richtext.h"
#include "render/textlayout.h"

#include <QAbstractTextDocumentLayout>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QSvgRenderer>
#include <algorithm>
#include <optional>

#include "data/datamodule.h"

namespace sorelta::render {

namespace {

constexpr double kEpsilon = 0.01; // px; positions closer than this are equal

// A place in a flow: a sheet, and a height from the top of its content area.
struct Pos {
    int sheet = 0;
    double y = 0.0;
};

Pos lower(Pos a, Pos b)
{
    if (a.sheet != b.sheet)
        return a.sheet > b.sheet ? a : b;
    return a.y >= b.y ? a : b;
}

// One object of a band being printed: the copy, its filled content and
// what growth did to it.
struct Filled {
    ReportObject obj;
    QString text;                               // memo
    LaidText laid;                              // memo
    std::shared_ptr<QTextDocument> document;    // rich text
    QString imagePath;                          // picture, when it can be drawn
    QSizeF imageSize;
    double grow = 0.0;
    double shift = 0.0;
};

class Engine {
public:
    Engine(const Template& t, const data::ReportData& d)
        : m_t(t)
        , m_data(d)
        , m_content(t.contentRect())
    {
    }

    DisplayList run();

private:
    struct Placed {
        Pos top;
        Pos end;
    };

    Pos flowPage(const Page& page, double x, Pos at);
    Pos printMaster(const Band& band, double x, Pos at);
    Pos printSection(const Band& band, double x, Pos at);
    Placed printBand(const Band& band, double x, Pos at);

    void fill(Filled& f, double bandHeight);
    void emitObject(const Filled& f, int sheet, QPointF origin, double clipBottom);
    Sheet& sheet(int index);

    QString lookup(const QString& dataset, const QString& field) const;
    std::optional<QSizeF> imageSize(const QString& path);

    const Template& m_t;
    const data::ReportData& m_data;
    const QRectF m_content;
    DisplayList m_out;
    QVector<QPair<QString, int>> m_rows;        // dataset -> row being printed
    QVector<const Page*> m_pagesInProgress;     // guards against a page printing itself
    QHash<QString, std::optional<QSizeF>> m_imageSizes;
    QHash<QString, double> m_bandGrowth; // how much a band grew where it was first printed
    FieldLookup m_lookup = [this](const QString& ds, const QString& f) { return lookup(ds, f); };
};

Sheet& Engine::sheet(int index)
{
    while (m_out.sheets.size() <= index)
        m_out.sheets.append(Sheet{});
    return m_out.sheets[index];
}

QString Engine::lookup(const QString& dataset, const QString& field) const
{
    for (int i = int(m_rows.size()) - 1; i >= 0; --i)
        if (m_rows[i].first.compare(dataset, Qt::CaseInsensitive) == 0)
            return m_data.text(dataset, m_rows[i].second, field);
    // outside its rows band a dataset shows its first row
    return m_data.rowCount(dataset) > 0 ? m_data.text(dataset, 0, field) : QString();
}

std::optional<QSizeF> Engine::imageSize(const QString& path)
{
    auto it = m_imageSizes.constFind(path);
    if (it != m_imageSizes.constEnd())
        return *it;
    std::optional<QSizeF> size;
    const QFileInfo info(path);
    if (info.isFile() && info.size() > 0) {
        if (info.suffix().compare(QLatin1String("svg"), Qt::CaseInsensitive) == 0) {
            QSvgRenderer svg(path);
            if (svg.isValid() && !svg.defaultSize().isEmpty())
                size = QSizeF(svg.defaultSize());
        } else {
            QImageReader reader(path);
            reader.setDecideFormatFromContent(true);
            const QSize s = reader.size();
            if (reader.canRead() && s.isValid() && !s.isEmpty())
                size = QSizeF(s);
        }
    }
    m_imageSizes.insert(path, size);
    return size;
}

DisplayList Engine::run()
{
    m_out.paperSize = m_t.paperSize;
    sheet(0);
    const Page* main = m_t.mainPage();
    if (!main)
        return m_out;

    // page-level objects of the main page, on the first sheet only
    QVector<QPair<qsizetype, QString>> growing; // item index, band it follows
    for (const ReportObject& o : main->objects) {
        if (!o.visible || o.kind == ObjectKind::Subreport)
            continue;
        Filled f{o, {}, {}, {}, {}, {}, 0, 0};
        fill(f, m_content.height());
        const qsizetype before = sheet(0).items.size();
        emitObject(f, 0, m_content.topLeft(), 1e9);
        if (!o.growsWith.isEmpty() && sheet(0).items.size() > before)
            growing.append({before, o.growsWith});
    }
    // their subreports run once those are drawn, each from its own place
    for (const ReportObject& o : main->objects)
        if (o.visible && o.kind == ObjectKind::Subreport)
            if (const Page* p = m_t.page(o.page))
                flowPage(*p, o.rect.x(), Pos{0, o.rect.y()});
    // then the main page's own bands, from the top of the content area
    flowPage(*main, 0.0, Pos{0, 0.0});
    // a background that belongs to a band stays under all of it when the
    // band grew, so the band's text never stands beside its colour
    for (const auto& [index, band] : growing) {
        const double growth = m_bandGrowth.value(band, 0.0);
        if (growth <= 0)
            continue;
        DisplayItem& item = sheet(0).items[index];
        item.rect.setHeight(item.rect.height() + growth);
        item.clip.setBottom(item.clip.bottom() + growth);
    }
    return m_out;
}

Pos Engine::flowPage(const Page& page, double x, Pos at)
{
    if (page.isDataPage || m_pagesInProgress.contains(&page))
        return at;
    m_pagesInProgress.append(&page);
    Pos pos = at;
    for (const Band* b : page.flow) {
        if (b->kind == BandKind::Master)
            pos = printMaster(*b, x, pos);
        else
            pos = printSection(*b, x, pos);
    }
    m_pagesInProgress.removeLast();
    return pos;
}

Pos Engine::printMaster(const Band& band, double x, Pos at)
{
    Pos pos = at;
    const int rows = m_data.rowCount(band.dataset);
    for (int r = 0; r < rows; ++r) {
        m_rows.append({band.dataset, r});
        if (band.visible)
            pos = printBand(band, x, pos).end;
        for (const Band* s : band.sections)
            pos = printSection(*s, x, pos);
        m_rows.removeLast();
    }
    if (rows > 0 && band.footer && band.footer->visible)
        pos = printBand(*band.footer, x, pos).end;
    return pos;
}

Pos Engine::printSection(const Band& band, double x, Pos at)
{
    const int rows = m_data.rowCount(band.dataset);
    if (rows == 0)
        return at;
    Pos pos = at;
    if (band.header && band.header->visible)
        pos = printBand(*band.header, x, pos).end;

    if (band.visible) {
        const int columns = qMax(1, band.columns);
        const double step = band.columnWidth + band.columnGap;
        Pos lineTop = pos;
        Pos lineEnd = pos;
        for (int r = 0; r < rows; ++r) {
            const int col = r % columns;
            if (col == 0 && r > 0)
                lineTop = lineEnd;
            m_rows.append({band.dataset, r});
            const Placed placed = printBand(band, x + col * step, lineTop);
            m_rows.removeLast();
            if (col == 0)
                lineTop = placed.top; // the row moved to a new sheet: its line goes with it
            lineEnd = lower(lineEnd, placed.end);
        }
        pos = lineEnd;
    }

    if (band.footer && band.footer->visible)
        pos = printBand(*band.footer, x, pos).end;
    return pos;
}

void Engine::fill(Filled& f, double bandHeight)
{
    ReportObject& o = f.obj;
    if (o.alignClient)
        o.rect = QRectF(0, 0, m_content.width(), bandHeight);
    if (!o.visible)
        return;
    switch (o.kind) {
    case ObjectKind::Memo: {
        f.text = fillExpressions(o.joinedText(), m_lookup);
        f.text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        f.text.replace(u'\r', u'\n');
        TextStyle style{o.font, o.htmlTags, o.wordWrap && !o.autoWidth, o.lineSpacing};
        f.laid = layoutText(f.text, style, o.rect.width() - 2 * o.gapX);
        if (o.autoWidth)
            o.rect.setWidth(f.laid.widest + 2 * o.gapX);
        if (o.stretch) {
            const double need = f.laid.height + 2 * o.gapY;
            if (need > o.rect.height()) {
                f.grow = need - o.rect.height();
                o.rect.setHeight(need);
            }
        }
        break;
    }
    case ObjectKind::RichText: {
        const QString source = o.text.value(0);
        f.document = std::shared_ptr<QTextDocument>(
            buildRichDocument(source, m_lookup, makeFont(o.font)).release());
        f.document->setTextWidth(qMax(1.0, o.rect.width() - 2 * o.gapX));
        if (o.stretch) {
            const double need = f.document->documentLayout()->documentSize().height() + 2 * o.gapY;
            if (need > o.rect.height()) {
                f.grow = need - o.rect.height();
                o.rect.setHeight(need);
            }
        }
        break;
    }
    case ObjectKind::Picture: {
        const QString stored = fillExpressions(o.fileLink, m_lookup).trimmed();
        if (stored.isEmpty())
            break;
        const QString path = data::localPath(stored);
        if (const auto size = imageSize(path)) {
            f.imagePath = path;
            f.imageSize = *size;
        }
        break;
    }
    case ObjectKind::Line:
    case ObjectKind::Subreport:
        break;
    }
}

Engine::Placed Engine::printBand(const Band& band, double x, Pos at)
{
    std::vector<Filled> objs;
    objs.reserve(band.objects.size());
    for (const ReportObject& o : band.objects) {
        objs.push_back(Filled{o, {}, {}, {}, {}, {}, 0, 0});
        fill(objs.back(), band.height());
    }

    // Growth pushes down what lies wholly below the grown box and overlaps
    // it sideways; a pushed object pushes on in the same way.
    std::vector<int> order(objs.size());
    for (int i = 0; i < int(objs.size()); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return objs[a].obj.rect.y() < objs[b].obj.rect.y();
    });
    bool anyGrowth = false;
    for (const Filled& f : objs)
        anyGrowth = anyGrowth || f.grow > 0;
    if (anyGrowth) {
        for (int k = 0; k < int(order.size()); ++k) {
            Filled& o = objs[order[k]];
            const double top = o.obj.rect.y();
            const double left = o.obj.rect.x();
            const double right = left + o.obj.rect.width();
            for (int j = 0; j < k; ++j) {
                const Filled& p = objs[order[j]];
                const double push = p.shift + p.grow;
                if (push <= 0)
                    continue;
                const double pTop = p.obj.rect.y();
                const double pBottom = pTop + p.obj.rect.height() - p.grow; // its design bottom
                const double pLeft = p.obj.rect.x();
                const double pRight = pLeft + p.obj.rect.width();
                if (pBottom <= top + kEpsilon && left < pRight && pLeft < right)
                    o.shift = qMax(o.shift, push);
            }
        }
    }

    double height = band.height();
    if (band.stretched) {
        height = 0.0;
        for (const Filled& f : objs)
            height = qMax(height, f.obj.rect.bottom() + f.shift);
    }
    if (!m_bandGrowth.contains(band.name))
        m_bandGrowth.insert(band.name, height - band.height());

    // a band that does not fit below moves whole to the top of the next
    // sheet; one taller than a sheet is cut at the bottom of the content
    const double room = m_content.height();
    Pos top = at;
    if (top.y + height > room + kEpsilon && top.y > kEpsilon)
        top = Pos{at.sheet + 1, 0.0};
    sheet(top.sheet);

    const QPointF origin(m_content.left() + x, m_content.top() + top.y);
    const double clipBottom = top.y + height > room + kEpsilon ? m_content.bottom() : 1e9;
    for (const Filled& f : objs)
        if (f.obj.visible && f.obj.kind != ObjectKind::Subreport)
            emitObject(f, top.sheet, origin + QPointF(0, f.shift), clipBottom);

    Placed placed{top, Pos{top.sheet, top.y + height}};
    for (const Filled& f : objs) {
        if (f.obj.kind != ObjectKind::Subreport || !f.obj.visible)
            continue;
        if (const Page* p = m_t.page(f.obj.page)) {
            const Pos start{top.sheet, top.y + f.obj.rect.y() + f.shift};
            placed.end = lower(placed.end, flowPage(*p, x + f.obj.rect.x(), start));
        }
    }
    return placed;
}

void Engine::emitObject(const Filled& f, int sheetIndex, QPointF origin, double clipBottom)
{
    const ReportObject& o = f.obj;
    DisplayItem item;
    item.name = o.name;
    item.rect = o.rect.translated(origin);
    auto limit = [clipBottom](QRectF r) {
        if (r.bottom() > clipBottom)
            r.setBottom(clipBottom);
        return r;
    };

    switch (o.kind) {
    case ObjectKind::Memo: {
        item.kind = ItemKind::Memo;
        item.fill = o.fill;
        item.frame = o.frame;
        item.fontFamily = o.font.family;
        item.fontPointSize = o.font.pointSize;
        item.fontBold = o.font.bold;
        item.textColor = o.font.color;
        const double half = o.frame.lines ? o.frame.width / 2 : 0.0;
        item.clip = limit(item.rect.adjusted(-half, -half, half, half));
        const double inner = o.rect.width() - 2 * o.gapX;
        QStringList printed;
        for (const LaidLine& line : f.laid.lines) {
            const double dx = o.hAlign == HAlign::Right ? inner - line.width : 0.0;
            QString lineText;
            for (const LaidRun& run : line.runs) {
                item.runs.append(TextRun{run.text, run.bold,
                                         QPointF(o.gapX + dx + run.x, o.gapY + line.top + line.ascent)});
                lineText += run.text;
            }
            printed << lineText;
        }
        item.text = printed.join(u'\n');
        linkRuns(item.runs, o.htmlTags ? parseBoldTags(f.text, false).text : f.text, o.font.family, o.font.pointSize);
        break;
    }
    case ObjectKind::RichText:
        item.kind = ItemKind::RichText;
        item.clip = limit(item.rect);
        item.document = f.document;
        item.documentOrigin = QPointF(o.gapX, o.gapY);
        item.fontFamily = o.font.family;
        item.fontPointSize = o.font.pointSize;
        item.textColor = o.font.color;
        break;
    case ObjectKind::Picture: {
        if (f.imagePath.isEmpty())
            return; // nothing to draw
        item.kind = ItemKind::Picture;
        item.clip = limit(item.rect);
        item.imagePath = f.imagePath;
        item.tint = o.tint;
        QSizeF size = f.imageSize;
        if (o.pictureStretched) {
            size = o.keepAspectRatio ? f.imageSize.scaled(item.rect.size(), Qt::KeepAspectRatio) : item.rect.size();
        }
        item.imageRect = QRectF(item.rect.topLeft(), size);
        break;
    }
    case ObjectKind::Line:
        item.kind = ItemKind::Line;
        item.line = QLineF(item.rect.topLeft(), item.rect.topLeft() + QPointF(o.rect.width(), 0));
        item.lineColor = o.lineColor;
        item.lineWidth = o.lineWidth;
        item.clip = limit(item.rect.adjusted(-o.lineWidth, -o.lineWidth, o.lineWidth, o.lineWidth));
        break;
    case ObjectKind::Subreport:
        return;
    }
    sheet(sheetIndex).items.append(std::move(item));
}

} // namespace

DisplayList layoutTemplate(const Template& tmpl, const data::ReportData& data)
{
    return Engine(tmpl, data).run();
}

} // namespace sorelta::render
