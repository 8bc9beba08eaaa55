#include "render/layout.h"

#include "data/paths.h"
#include "render/cvlanguage.h"
#include "render/expression.h"
#include "render/length.h"
#include "render/links.h"
#include "render/richtext.h"
#include "render/textlayout.h"

#include <QAbstractTextDocumentLayout>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QRegularExpression>
#include <QHash>
#include <QImageReader>
#include <QSvgRenderer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextList>
#include <algorithm>
#include <map>
#include <optional>
#include <utility>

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

// A text line of a box, from the top of the band (of the document, in the
// lines a rich text keeps of its document).
struct BoxLine {
    double top = 0.0;
    double bottom = 0.0;
    int position = 0;   // rich text: where the line starts in the document
};

// When a layout reaches kMaxSheets it stops: thrown from where a sheet
// beyond the last would be used, caught where the layout began.
struct SheetLimitReached {};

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
    QString altText;                            // picture: what it says
    // Rich text: the lines of the whole document, laid out once. A box broken
    // at a sheet's foot prints lines [lineFrom, lineTo) of that one
    // document (lineTo -1: to its end), with the document's height `lift`
    // at the top of the box, so breaking never copies the rest of the text.
    std::shared_ptr<const std::vector<BoxLine>> richLines;
    int lineFrom = 0;
    int lineTo = -1;
    double lift = 0.0;
};

// A band filled for one row: its objects, grown and pushed, and its height.
struct Measured {
    std::vector<Filled> objs;
    double height = 0.0;
};

// Bands up to this high move whole to the next sheet when they do not fit;
// taller ones break between lines, so a long entry does not leave most of
// a sheet empty.
constexpr double kKeepTogether = Length::mm(90).toPx();
// A band that breaks leaves at least this much of itself on a sheet, and a
// section title needs this much of its first row under it.
constexpr double kLeastPiece = Length::mm(12).toPx();

// Where each drawn item belongs in reading order.
struct ItemKey {
    int flow = 0;       // the column it was laid out in
    int band = 0;       // the band printing, in the order bands print
    double column = 0.0; // where the page flow printing it starts across (columns of one flow differ)
    double y = 0.0;
    double x = 0.0;
};

// The text lines of a laid-out document, from its top.
std::shared_ptr<const std::vector<BoxLine>> documentLines(const QTextDocument& doc)
{
    auto lines = std::make_shared<std::vector<BoxLine>>();
    QAbstractTextDocumentLayout* layout = doc.documentLayout();
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const QTextLayout* tl = b.layout();
        if (!tl || !b.isVisible())
            continue;
        const double blockTop = layout->blockBoundingRect(b).top();
        for (int i = 0; i < tl->lineCount(); ++i) {
            const QTextLine line = tl->lineAt(i);
            const double top = blockTop + line.y();
            lines->push_back(BoxLine{top, top + line.height(), b.position() + line.textStart()});
        }
    }
    return lines;
}

// The text of `src` from position `from` up to `to` as a document of its
// own, laid out like `src`. Costs what the piece holds, not what `src` does.
// A piece that begins inside a paragraph goes on where the paragraph was,
// without the bullet or first-line indent of its start.
std::shared_ptr<QTextDocument> documentPiece(QTextDocument& src, int from, int to)
{
    auto piece = std::make_shared<QTextDocument>();
    piece->setUndoRedoEnabled(false);
    piece->setDocumentMargin(src.documentMargin());
    piece->setDefaultFont(src.defaultFont());
    piece->setDefaultTextOption(src.defaultTextOption());
    piece->setUseDesignMetrics(src.useDesignMetrics());

    const QTextBlock firstBlock = src.findBlock(from);
    QTextBlock lastBlock = src.findBlock(to);
    if (to > from && (!lastBlock.isValid() || to == lastBlock.position())) {
        --to; // not the paragraph break before the next piece
        lastBlock = src.findBlock(to);
    }
    QTextCursor selection(&src);
    selection.setPosition(from);
    selection.setPosition(to, QTextCursor::KeepAnchor);
    QTextCursor(piece.get()).insertFragment(QTextDocumentFragment(selection));
    // a piece from a paragraph's start brings the break before it, which
    // carries the paragraph's format; the empty paragraph it opens goes
    const int blocks = lastBlock.blockNumber() - firstBlock.blockNumber() + 1;
    if (piece->blockCount() > blocks)
        QTextCursor(piece.get()).deleteChar();
    if (from > firstBlock.position()) {
        QTextBlock b = piece->begin();
        QTextBlockFormat bf = firstBlock.blockFormat();
        bf.clearProperty(QTextFormat::ObjectIndex);
        if (const QTextList* list = firstBlock.textList())
            bf.setIndent(bf.indent() + list->format().indent());
        if (QTextList* list = b.textList())
            list->remove(b);
        bf.setTextIndent(0);
        QTextCursor(b).setBlockFormat(bf);
    }
    // laid out once, now that it is complete
    piece->documentLayout()->setPaintDevice(measureDevice());
    piece->setTextWidth(src.textWidth());
    return piece;
}

// A square bullet a memo line starts with ("■ 0532 …") is drawn, not
// written: it becomes a square of the glyph's size and colour, and the line's
// text starts after it, so what a reader takes from the line is the phone
// number or address alone.
QVector<DisplayItem> takeBullets(DisplayItem& item, QPointF topLeft)
{
    static const QString bullet = QStringLiteral("\u25A0 ");
    QVector<DisplayItem> out;
    double lastY = -1e9;
    for (TextRun& run : item.runs) {
        const bool lineStart = run.baseline.y() != lastY;
        lastY = run.baseline.y();
        if (!lineStart || !run.text.startsWith(bullet))
            continue;
        const QFontMetricsF fm(makeFont(item.fontFamily, item.fontPointSize, run.bold), measureDevice());
        const QRectF glyph = fm.boundingRect(bullet.at(0)).translated(topLeft + run.baseline);
        const double advance = fm.horizontalAdvance(bullet);
        DisplayItem square;
        square.name = item.name + QStringLiteral("_Madde");
        square.kind = ItemKind::Line;
        square.role = ItemRole::Decoration;
        square.flow = item.flow; // drawn with its line, in its column
        square.rect = glyph;
        square.clip = item.clip;
        // a line as thick as it is long, with butt ends, is the square
        square.line = QLineF(glyph.left(), glyph.center().y(), glyph.right(), glyph.center().y());
        square.lineColor = item.textColor.isValid() ? item.textColor : QColor(Qt::black);
        square.lineWidth = glyph.height();
        square.bullet = true;
        out.append(square);
        run.text.remove(0, bullet.size());
        run.baseline.rx() += advance;
    }
    if (!out.isEmpty()) {
        QStringList lines = item.text.split(u'\n');
        for (QString& l : lines)
            if (l.startsWith(bullet))
                l.remove(0, bullet.size());
        item.text = lines.join(u'\n');
    }
    return out;
}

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

    Measured measure(const Band& band, double x);
    Placed place(const Band& band, Measured& m, double x, Pos at);
    void fill(Filled& f, double bandHeight, double x);
    double cutFor(const Filled& f, double limit) const;
    std::pair<std::optional<Filled>, std::optional<Filled>> split(const Filled& f, double cut) const;
    void emitObject(const Filled& f, int sheet, QPointF origin, double clipBottom);
    Sheet& sheet(int index);
    void orderForReading();

    QString lookup(const QString& dataset, const QString& field) const;
    std::optional<QSizeF> imageSize(const QString& path);

    const Template& m_t;
    const data::ReportData& m_data;
    const QRectF m_content;
    DisplayList m_out;
    QVector<QVector<ItemKey>> m_keys;           // per sheet, beside its items
    int m_flow = 0;
    int m_band = 0;
    double m_column = 0.0;
    QVector<QPair<QString, int>> m_rows;        // dataset -> row being printed
    QVector<const Page*> m_pagesInProgress;     // guards against a page printing itself
    QHash<QString, std::optional<QSizeF>> m_imageSizes;
    QHash<QString, double> m_bandGrowth; // how much a band grew where it was first printed
    double m_textRight = 1e9;            // text ends here (content x): the rule of the section printing
    FieldLookup m_lookup = [this](const QString& ds, const QString& f) { return lookup(ds, f); };
};

Sheet& Engine::sheet(int index)
{
    if (index >= kMaxSheets)
        throw SheetLimitReached{};
    while (m_out.sheets.size() <= index) {
        m_out.sheets.append(Sheet{});
        m_keys.append(QVector<ItemKey>{});
    }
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
    const QString name = m_data.rowCount(QStringLiteral("Personel")) > 0
        ? m_data.text(QStringLiteral("Personel"), 0, QStringLiteral("ad")).simplified()
        : QString();
    m_out.author = name;
    m_out.title = name.isEmpty() ? QStringLiteral("CV") : name + QStringLiteral(" - CV");

    // page-level objects of the main page, on the first sheet
    QVector<QPair<qsizetype, QString>> growing; // item index, band it follows
    QVector<DisplayItem> everySheet;
    m_flow = 0;
    for (const ReportObject& o : main->objects) {
        if (!o.visible || o.kind == ObjectKind::Subreport)
            continue;
        Filled f{o, {}, {}, {}, {}, {}, 0, 0, {}};
        fill(f, m_content.height(), 0.0);
        const qsizetype before = sheet(0).items.size();
        emitObject(f, 0, m_content.topLeft(), 1e9);
        if (sheet(0).items.size() == before)
            continue;
        if (!o.growsWith.isEmpty())
            growing.append({before, o.growsWith});
        if (o.everySheet)
            everySheet.append(sheet(0).items.last());
    }
    try {
        // their subreports run once those are drawn, each from its own place
        // and each a column of its own
        for (const ReportObject& o : main->objects)
            if (o.visible && o.kind == ObjectKind::Subreport)
                if (const Page* p = m_t.page(o.page)) {
                    ++m_flow;
                    flowPage(*p, o.rect.x(), Pos{0, o.rect.y()});
                }
        // then the main page's own bands, from the top of the content area
        ++m_flow;
        flowPage(*main, 0.0, Pos{0, 0.0});
    } catch (const SheetLimitReached&) {
        // what is laid out so far stays
        m_out.stopped = QStringLiteral("Cv %1 sayfadan uzun olduğu için yalnızca ilk %1 sayfası dizildi; "
                                       "en uzun metinleri kısaltın.")
                            .arg(kMaxSheets);
    }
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
    // a column's background goes on with its column onto every sheet
    for (int s = 1; s < m_out.sheets.size(); ++s)
        for (qsizetype i = everySheet.size() - 1; i >= 0; --i) {
            m_out.sheets[s].items.prepend(everySheet[i]);
            m_keys[s].prepend(ItemKey{0, -1, 0.0, everySheet[i].rect.top(), everySheet[i].rect.left()});
        }
    orderForReading();
    return m_out;
}

// Sheets draw what has no text first (backgrounds, rules, pictures), in the
// order it was laid out, so nothing changes on the page; then the text in
// reading order: the band with the person's name (name, profession), the
// contact lines wherever they sit, then the column holding the name, then
// the other columns whole, one after the other; in a column band by band,
// and inside a band line by line, left to right.
void Engine::orderForReading()
{
    QHash<int, int> rank;
    int nameSheet = -1;
    ItemKey nameKey;
    for (int s = 0; s < m_out.sheets.size() && nameSheet < 0; ++s)
        for (int i = 0; i < m_out.sheets[s].items.size(); ++i)
            if (m_out.sheets[s].items[i].role == ItemRole::Name) {
                rank.insert(m_keys[s][i].flow, -1);
                nameSheet = s;
                nameKey = m_keys[s][i];
                break;
            }
    // a column: its flow and where its page flow starts across (two page
    // flows of one flow can stand side by side)
    QHash<QPair<int, int>, int> currentSection; // column -> section
    auto column = [](const ItemKey& k) { return qMakePair(k.flow, int(std::lround(k.column))); };
    int sections = 0;
    for (int s = 0; s < m_out.sheets.size(); ++s) {
        QVector<DisplayItem>& items = m_out.sheets[s].items;
        const QVector<ItemKey>& keys = m_keys[s];
        auto isText = [&](int i) {
            const DisplayItem& it = items[i];
            if (it.kind == ItemKind::RichText)
                return true;
            return it.kind == ItemKind::Memo && !it.runs.isEmpty();
        };
        // 0: the name's band, 1: contact lines, 2: the rest
        auto head = [&](int i) {
            if (items[i].role == ItemRole::Contact)
                return 1;
            if (s == nameSheet && keys[i].flow == nameKey.flow && keys[i].band == nameKey.band)
                return 0;
            return 2;
        };
        auto row = [](double y) { return qRound(y / 4.0); }; // 1 mm
        QVector<int> order(items.size());
        for (int i = 0; i < order.size(); ++i)
            order[i] = i;
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            const bool ta = isText(a);
            const bool tb = isText(b);
            if (ta != tb)
                return !ta;
            if (!ta)
                return false;
            const int ha = head(a);
            const int hb = head(b);
            if (ha != hb)
                return ha < hb;
            const ItemKey& ka = keys[a];
            const ItemKey& kb = keys[b];
            const int ra = rank.value(ka.flow, ka.flow);
            const int rb = rank.value(kb.flow, kb.flow);
            if (ra != rb)
                return ra < rb;
            if (ka.band != kb.band)
                return ka.band < kb.band;
            if (row(ka.y) != row(kb.y))
                return ka.y < kb.y;
            return ka.x < kb.x;
        });
        // each item belongs to the section whose title last printed in its
        // column, on this sheet or an earlier one
        for (int i : order) {
            DisplayItem& it = items[i];
            if (it.role == ItemRole::Decoration && it.kind != ItemKind::Picture)
                continue;
            if (it.role == ItemRole::Title)
                currentSection.insert(column(keys[i]), sections++);
            if (isText(i) && head(i) < 2)
                continue;
            it.section = currentSection.value(column(keys[i]), -1);
        }
        QVector<DisplayItem> sorted;
        sorted.reserve(items.size());
        for (int i : order)
            sorted.append(std::move(items[i]));
        items = std::move(sorted);
    }
    m_keys.clear();
}

Pos Engine::flowPage(const Page& page, double x, Pos at)
{
    if (page.isDataPage || m_pagesInProgress.contains(&page))
        return at;
    m_pagesInProgress.append(&page);
    const double outerColumn = m_column;
    m_column = x;
    Pos pos = at;
    for (const Band* b : page.flow) {
        if (b->kind == BandKind::Master)
            pos = printMaster(*b, x, pos);
        else
            pos = printSection(*b, x, pos);
    }
    m_pagesInProgress.removeLast();
    m_column = outerColumn;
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
    // a section's text ends where the rule under its title does
    const double outerRight = m_textRight;
    if (band.header) {
        for (const ReportObject& o : band.header->objects)
            if (o.kind == ObjectKind::Line && o.rect.width() > kLeastPiece)
                m_textRight = qMin(outerRight, x + o.rect.right());
    }
    struct Restore {
        double& value;
        double saved;
        ~Restore() { value = saved; }
    } restore{m_textRight, outerRight};
    const int columns = qMax(1, band.columns);
    const double step = band.columnWidth + band.columnGap;
    const int lines = (rows + columns - 1) / columns;
    const double room = m_content.height();
    // rows measured before their turn, printed as they were measured
    std::map<int, Measured> ahead;
    auto measureRow = [&](int r) -> Measured& {
        auto it = ahead.find(r);
        if (it == ahead.end()) {
            m_rows.append({band.dataset, r});
            it = ahead.emplace(r, measure(band, x + (r % columns) * step)).first;
            m_rows.removeLast();
        }
        return it->second;
    };
    // the height of a line of rows; 0 when one of them breaks between its
    // lines rather than moving whole
    auto lineHeight = [&](int line) {
        double h = 0.0;
        for (int r = line * columns; r < qMin(rows, (line + 1) * columns); ++r) {
            const double rh = measureRow(r).height;
            if (rh > kKeepTogether)
                return 0.0;
            h = qMax(h, rh);
        }
        return h;
    };
    // Widows: the last line of rows of a section never stands alone at the
    // top of a sheet while the section began on the one before; the line
    // before it goes on with it (with a section of two lines, the title and
    // both lines do).
    auto widowed = [&](Pos at, double before, int line) {
        const double h1 = lineHeight(line);
        const double h2 = lineHeight(line + 1);
        return h1 > 0 && h2 > 0 && at.y > kEpsilon && at.y + before + h1 <= room + kEpsilon
            && at.y + before + h1 + h2 > room + kEpsilon && before + h1 + h2 <= room;
    };
    if (band.header && band.header->visible) {
        Measured header = measure(*band.header, x);
        // a title never stays alone at the foot of a sheet: it goes to the
        // next one with the start of its first row
        double need = header.height;
        if (band.visible) {
            const double first = measureRow(0).height;
            need += first <= kKeepTogether ? first : kLeastPiece;
        }
        if (pos.y > kEpsilon && pos.y + need > room + kEpsilon && need <= room)
            pos = Pos{pos.sheet + 1, 0.0};
        else if (band.visible && lines == 2 && widowed(pos, header.height, 0))
            pos = Pos{pos.sheet + 1, 0.0};
        pos = place(*band.header, header, x, pos).end;
    }

    if (band.visible) {
        Pos lineTop = pos;
        Pos lineEnd = pos;
        for (int r = 0; r < rows; ++r) {
            const int col = r % columns;
            const int line = r / columns;
            if (col == 0 && r > 0) {
                lineTop = lineEnd;
                if (line == lines - 2 && widowed(lineTop, 0.0, line))
                    lineTop = Pos{lineTop.sheet + 1, 0.0};
            }
            Measured& m = measureRow(r);
            m_rows.append({band.dataset, r});
            const Placed placed = place(band, m, x + col * step, lineTop);
            m_rows.removeLast();
            ahead.erase(r);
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

void Engine::fill(Filled& f, double bandHeight, double x)
{
    ReportObject& o = f.obj;
    if (o.alignClient)
        o.rect = QRectF(0, 0, m_content.width(), bandHeight);
    if (!o.visible)
        return;
    // Text stays in its column: on the sheet's printed area and, in a
    // section, left of the end of the rule under its title. A box designed
    // to reach further wraps its text there (the box itself keeps its size,
    // which the DOCX takes its columns from); right-aligned text without a
    // fill of its own ends there too.
    double textWidth = o.rect.width();
    const double designedWidth = o.rect.width();
    const double room = qMin(m_content.width(), m_textRight) - x - o.rect.x();
    if ((o.kind == ObjectKind::Memo || o.kind == ObjectKind::RichText) && !o.autoWidth && room < textWidth - kEpsilon
        && room > 2 * o.gapX + 1) {
        textWidth = room;
        if (!o.fill.isValid() && o.kind == ObjectKind::Memo && o.hAlign == HAlign::Right)
            o.rect.setWidth(room);
    }
    switch (o.kind) {
    case ObjectKind::Memo: {
        f.text = fillExpressions(o.joinedText(), m_lookup);
        f.text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        f.text.replace(u'\r', u'\n');
        // a word that fits the box but not the narrowed column keeps the box
        // (a level word is not broken in two for a millimetre)
        if (textWidth < designedWidth - kEpsilon) {
            const QFontMetricsF fm(makeFont(o.font), measureDevice());
            static const QRegularExpression space(QStringLiteral("\\s+"));
            for (const QString& word : f.text.split(space, Qt::SkipEmptyParts))
                if (fm.horizontalAdvance(word) > textWidth - 2 * o.gapX) {
                    textWidth = designedWidth;
                    o.rect.setWidth(designedWidth);
                    break;
                }
        }
        // every box wraps and grows to what it holds: a text is never cut,
        // whatever the design said about stretching and wrapping
        TextStyle style{o.font, o.htmlTags, !o.autoWidth, o.lineSpacing};
        f.laid = layoutText(f.text, style, textWidth - 2 * o.gapX);
        if (o.autoWidth)
            o.rect.setWidth(f.laid.widest + 2 * o.gapX);
        const double need = f.laid.height + 2 * o.gapY;
        if (need > o.rect.height() + kEpsilon) {
            f.grow = need - o.rect.height();
            o.rect.setHeight(need);
        }
        break;
    }
    case ObjectKind::RichText: {
        const QString source = o.text.value(0);
        f.document = std::shared_ptr<QTextDocument>(
            buildRichDocument(source, m_lookup, makeFont(o.font)).release());
        f.document->setTextWidth(qMax(1.0, textWidth - 2 * o.gapX));
        const double need = f.document->documentLayout()->documentSize().height() + 2 * o.gapY;
        f.richLines = documentLines(*f.document);
        if (need > o.rect.height() + kEpsilon) {
            f.grow = need - o.rect.height();
            o.rect.setHeight(need);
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
        if (!o.altText.isEmpty())
            f.altText = fillExpressions(o.altText, m_lookup).trimmed();
        break;
    }
    case ObjectKind::Line:
    case ObjectKind::Subreport:
        break;
    }
}

Measured Engine::measure(const Band& band, double x)
{
    Measured m;
    std::vector<Filled>& objs = m.objs;
    objs.reserve(band.objects.size());
    for (const ReportObject& o : band.objects) {
        objs.push_back(Filled{o, {}, {}, {}, {}, {}, 0, 0, {}});
        fill(objs.back(), band.height(), x);
    }

    // A memo that had to wrap takes the room free to its right, up to the
    // right edge of the band's other visible objects, so a title or an
    // address stays on one line where the design leaves space for it.
    for (std::size_t i = 0; i < objs.size(); ++i) {
        Filled& t = objs[i];
        if (t.obj.kind != ObjectKind::Memo || !t.obj.visible || t.obj.autoWidth
            || t.laid.lines.size() <= t.text.count(u'\n') + 1)
            continue;
        const QRectF& r = band.objects[i].rect;
        double right = 0.0;
        for (std::size_t j = 0; j < objs.size(); ++j)
            if (j != i && objs[j].obj.visible && objs[j].obj.kind != ObjectKind::Subreport)
                right = qMax(right, objs[j].obj.rect.right());
        for (std::size_t j = 0; j < objs.size(); ++j) {
            const QRectF& other = objs[j].obj.rect;
            if (j != i && objs[j].obj.visible && other.left() >= r.right() - kEpsilon
                && other.top() < r.bottom() && r.top() < other.bottom())
                right = qMin(right, other.left());
        }
        if (right > r.right() + kEpsilon) {
            Filled wider{band.objects[i], {}, {}, {}, {}, {}, 0, 0, {}};
            wider.obj.rect.setRight(right);
            fill(wider, band.height(), x);
            t = std::move(wider);
        }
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

    // A stretched band follows its objects; any band is at least as tall as
    // what grew in it, so grown text never runs into the next band.
    m.height = band.height();
    if (band.stretched) {
        m.height = 0.0;
        for (const Filled& f : objs)
            m.height = qMax(m.height, f.obj.rect.bottom() + f.shift);
    } else if (anyGrowth) {
        for (const Filled& f : objs)
            if (f.obj.visible)
                m.height = qMax(m.height, f.obj.rect.bottom() + f.shift);
    }
    for (Filled& f : objs) {
        f.obj.rect.translate(0, f.shift);
        f.shift = 0;
    }
    return m;
}

Engine::Placed Engine::printBand(const Band& band, double x, Pos at)
{
    Measured m = measure(band, x);
    return place(band, m, x, at);
}

// The text lines of a memo or of the piece of a rich text a box prints,
// from the top of its band: [first, end) of `all`, moved by `shift`.
struct LineSpan {
    const std::vector<BoxLine>* shared = nullptr; // a rich text's; null: `own`
    std::vector<BoxLine> own;                     // a memo's
    int first = 0;
    int end = 0;
    double shift = 0.0;
    const BoxLine& at(int i) const { return (shared ? *shared : own)[std::size_t(i)]; }
    double top(int i) const { return at(i).top + shift; }
    double bottom(int i) const { return at(i).bottom + shift; }
    // the first line from `first` on that does not end above `cut`
    int firstBelow(double cut) const
    {
        int i = first;
        while (i < end && bottom(i) <= cut + kEpsilon)
            ++i;
        return i;
    }
};

LineSpan boxLines(const Filled& f)
{
    LineSpan span;
    const double top = f.obj.rect.top() + f.obj.gapY;
    if (f.obj.kind == ObjectKind::Memo) {
        for (const LaidLine& l : f.laid.lines)
            span.own.push_back(BoxLine{l.top, l.top + l.height, 0});
        span.end = int(span.own.size());
        span.shift = top;
    } else if (f.obj.kind == ObjectKind::RichText && f.richLines) {
        span.shared = f.richLines.get();
        span.first = f.lineFrom;
        span.end = f.lineTo < 0 ? int(f.richLines->size()) : f.lineTo;
        span.shift = top - f.lift;
    }
    return span;
}

// Where a box crossing `limit` lets its band break: above its first line
// that does not end above the limit; above the whole box when that is its
// first line or when it is a picture. Fills without text break anywhere.
double Engine::cutFor(const Filled& f, double limit) const
{
    const QRectF& r = f.obj.rect;
    if (r.top() >= limit - kEpsilon || r.bottom() <= limit + kEpsilon)
        return limit;
    switch (f.obj.kind) {
    case ObjectKind::Memo:
        if (f.laid.lines.isEmpty())
            return limit;
        [[fallthrough]];
    case ObjectKind::RichText: {
        const LineSpan lines = boxLines(f);
        const int i = lines.firstBelow(limit);
        if (i == lines.end)
            return limit;
        return i == lines.first ? r.top() : lines.top(i);
    }
    case ObjectKind::Line:
    case ObjectKind::Picture:
    case ObjectKind::Subreport:
        return r.top();
    }
    return limit;
}

// A box cut in two at `cut` (band coordinates): the lines that end above it,
// and the rest, which starts at its first line.
std::pair<std::optional<Filled>, std::optional<Filled>> Engine::split(const Filled& f, double cut) const
{
    const QRectF r = f.obj.rect;
    Filled above = f;
    Filled below = f;
    above.obj.rect.setBottom(cut);
    above.obj.frame.lines &= ~FrameBottom;
    below.obj.frame.lines &= ~FrameTop;
    switch (f.obj.kind) {
    case ObjectKind::Memo: {
        if (f.laid.lines.isEmpty()) { // a fill: both halves are drawn
            below.obj.rect.setTop(cut);
            return {above, below};
        }
        const LineSpan lines = boxLines(f);
        const int first = lines.firstBelow(cut);
        if (first == 0)
            return {std::nullopt, f};
        if (first == lines.end)
            return {f, std::nullopt};
        above.laid.lines = f.laid.lines.mid(0, first);
        below.laid.lines = f.laid.lines.mid(first);
        const double lift = f.laid.lines[first].top;
        for (LaidLine& l : below.laid.lines)
            l.top -= lift;
        below.obj.rect.setTop(lines.top(first) - f.obj.gapY);
        below.obj.rect.setBottom(qMax(r.bottom(), below.obj.rect.top() + 1));
        return {above, below};
    }
    case ObjectKind::RichText: {
        // both halves keep the one document; each prints its own lines
        const LineSpan lines = boxLines(f);
        const int first = lines.firstBelow(cut);
        if (first == lines.first)
            return {std::nullopt, f};
        if (first == lines.end)
            return {f, std::nullopt};
        above.lineTo = first;
        below.lineFrom = first;
        below.lift = lines.at(first).top;
        below.obj.rect.setTop(lines.top(first) - f.obj.gapY);
        below.obj.rect.setBottom(qMax(r.bottom(), below.obj.rect.top() + 1));
        return {above, below};
    }
    case ObjectKind::Picture:
    case ObjectKind::Line:
    case ObjectKind::Subreport:
        break;
    }
    return {std::nullopt, f};
}

Engine::Placed Engine::place(const Band& band, Measured& m, double x, Pos at)
{
    const double height = m.height;
    if (!m_bandGrowth.contains(band.name))
        m_bandGrowth.insert(band.name, height - band.height());
    ++m_band;

    // A band that does not fit below moves whole to the top of the next
    // sheet; a tall one breaks between its lines and goes on there.
    const double room = m_content.height();
    Pos top = at;
    if (top.y + height > room + kEpsilon && top.y > kEpsilon && height <= kKeepTogether)
        top = Pos{at.sheet + 1, 0.0};

    std::vector<Filled> rest;
    for (Filled& f : m.objs)
        if (f.obj.visible && f.obj.kind != ObjectKind::Subreport)
            rest.push_back(std::move(f));

    // pieces: where each piece of the band starts (band y) and where it is
    struct Piece {
        double from;
        Pos at;
    };
    std::vector<Piece> pieces{{0.0, top}};
    int s = top.sheet;
    double sheetY = top.y;
    double offset = 0.0;
    for (;;) {
        if (s >= kMaxSheets)
            throw SheetLimitReached{};
        const double limit = offset + room - sheetY;
        const QPointF origin(m_content.left() + x, m_content.top() + sheetY - offset);
        bool allFit = true;
        for (const Filled& f : rest)
            allFit = allFit && f.obj.rect.bottom() <= limit + kEpsilon;
        if (allFit) {
            for (const Filled& f : rest)
                emitObject(f, s, origin, 1e9);
            break;
        }
        // the highest place every box crossing the sheet's foot can break
        double cut = limit;
        for (bool moved = true; moved;) {
            moved = false;
            for (const Filled& f : rest) {
                const double c = cutFor(f, cut);
                if (c < cut - kEpsilon) {
                    cut = c;
                    moved = true;
                }
            }
        }
        if (sheetY > kEpsilon && cut - offset < kLeastPiece) {
            // too little of it would stay here: all of it goes on
            ++s;
            sheetY = 0.0;
            pieces.back() = Piece{offset, Pos{s, 0.0}};
            continue;
        }
        double clip = 1e9;
        if (cut <= offset + kEpsilon) {
            // not even a fresh sheet holds its first line or picture: that
            // one is cut at the foot of the sheet
            cut = limit;
            clip = m_content.bottom();
        }
        std::vector<Filled> next;
        for (const Filled& f : rest) {
            const QRectF& r = f.obj.rect;
            if (r.bottom() <= cut + kEpsilon) {
                emitObject(f, s, origin, clip);
            } else if (r.top() >= cut - kEpsilon) {
                next.push_back(f);
            } else {
                auto [above, below] = split(f, cut);
                if (above)
                    emitObject(*above, s, origin, clip);
                if (below) {
                    if (clip < 1e9 && !above)
                        emitObject(*below, s, origin, clip); // it cannot go anywhere else
                    else
                        next.push_back(std::move(*below));
                }
            }
        }
        rest = std::move(next);
        if (rest.empty()) {
            // what is left of the band holds nothing: it ends with the sheet
            pieces.push_back(Piece{height, Pos{s, room}});
            break;
        }
        offset = cut;
        ++s;
        sheetY = 0.0;
        pieces.push_back(Piece{offset, Pos{s, 0.0}});
    }
    const Piece& last = pieces.back();
    Placed placed{pieces.front().at, Pos{last.at.sheet, last.at.y + qMax(0.0, height - last.from)}};

    for (const Filled& f : m.objs) {
        if (f.obj.kind != ObjectKind::Subreport || !f.obj.visible)
            continue;
        if (const Page* p = m_t.page(f.obj.page)) {
            const double y = f.obj.rect.y();
            const Piece* in = &pieces.front();
            for (const Piece& piece : pieces)
                if (piece.from <= y + kEpsilon)
                    in = &piece;
            const Pos start{in->at.sheet, in->at.y + y - in->from};
            // a column of its own: the rule of the section around it is not its edge
            const double outerRight = std::exchange(m_textRight, 1e9);
            placed.end = lower(placed.end, flowPage(*p, x + f.obj.rect.x(), start));
            m_textRight = outerRight;
        }
    }
    return placed;
}

void Engine::emitObject(const Filled& f, int sheetIndex, QPointF origin, double clipBottom)
{
    const ReportObject& o = f.obj;
    DisplayItem item;
    QVector<DisplayItem> bullets;
    item.name = o.name;
    item.role = o.role;
    item.flow = m_flow;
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
                                         QPointF(o.gapX + dx + run.x, o.gapY + line.top + line.ascent), {}});
                lineText += run.text;
            }
            printed << lineText;
        }
        item.text = printed.join(u'\n');
        linkRuns(item.runs, o.htmlTags ? parseBoldTags(f.text, false).text : f.text, o.font.family, o.font.pointSize);
        bullets = takeBullets(item, item.rect.topLeft());
        break;
    }
    case ObjectKind::RichText:
        item.kind = ItemKind::RichText;
        item.clip = limit(item.rect);
        item.document = f.document;
        item.documentOrigin = QPointF(o.gapX, o.gapY);
        if (f.document && f.richLines && (f.lineFrom > 0 || f.lineTo >= 0)) {
            // a piece of a box broken at a sheet's foot: its lines alone, the
            // first where it lay in the whole document
            const std::vector<BoxLine>& lines = *f.richLines;
            const int end = f.lineTo < 0 ? int(lines.size()) : f.lineTo;
            const int to = end < int(lines.size()) ? lines[std::size_t(end)].position
                                                   : f.document->characterCount() - 1;
            auto piece = documentPiece(*f.document, lines[std::size_t(f.lineFrom)].position, to);
            double firstTop = 0.0;
            for (QTextBlock b = piece->begin(); b.isValid(); b = b.next())
                if (b.layout() && b.layout()->lineCount() > 0) {
                    firstTop = piece->documentLayout()->blockBoundingRect(b).top() + b.layout()->lineAt(0).y();
                    break;
                }
            item.documentOrigin.ry() += lines[std::size_t(f.lineFrom)].top - f.lift - firstTop;
            item.document = std::move(piece);
        }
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
        item.altText = f.altText;
        QSizeF size = f.imageSize;
        if (o.pictureStretched && o.cropToFill && !f.imageSize.isEmpty()) {
            // covers the box, centred; the clip cuts off what reaches beyond
            size = f.imageSize.scaled(item.rect.size(), Qt::KeepAspectRatioByExpanding);
            item.imageRect = QRectF(QPointF(0, 0), size);
            item.imageRect.moveCenter(item.rect.center());
            break;
        }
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
    const ItemKey key{m_flow, m_band, m_column, o.rect.top() + origin.y(), o.rect.left() + origin.x()};
    for (DisplayItem& b : bullets) {
        sheet(sheetIndex).items.append(std::move(b));
        m_keys[sheetIndex].append(key);
    }
    sheet(sheetIndex).items.append(std::move(item));
    m_keys[sheetIndex].append(key);
}

} // namespace

DisplayList layoutTemplate(const Template& tmpl, const data::ReportData& data)
{
    // months, "Devam ediyor", level words, ... in the CV's language
    const CvWords& words = cvWords(tmpl.language);
    const ShownReportData shown(data, words);
    DisplayList list = Engine(tmpl, shown).run();
    list.language = words.documentLanguage;
    const QString photo = list.author.isEmpty() ? words.phrase(QStringLiteral("photo"))
                                                : words.phrase(QStringLiteral("photoOf")).arg(list.author);
    for (Sheet& sheet : list.sheets)
        for (DisplayItem& item : sheet.items)
            if (item.role == ItemRole::Photo)
                item.altText = photo;
    return list;
}

} // namespace sorelta::render
