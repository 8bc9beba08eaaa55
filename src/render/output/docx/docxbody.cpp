#include "render/output/docx/docxparts.h"

#include "render/length.h"
#include "render/textlayout.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
#include <algorithm>
#include <cmath>

// The body follows the display list's reading order, item by item, so it
// reads as the PDF's structure does. Each sheet is one stretch of the
// document starting on a new page; where a sheet holds columns side by side
// (items of different flows that do not overlap across), they are the cells
// of a one-row table, written in reading order (a right-to-left table when
// the column read first stands on the right). Paragraphs are spaced so that
// their lines fall where the sheet has them, but they flow: a longer text
// pushes what follows down and on to the next page. Colours that belong to
// the page (a column's background, the top area) are shapes in the page
// header, so they are on every page as in the PDF; rules and pictures are
// anchored to the paragraph they stand beside and move with it.

namespace sorelta::render::docx {

namespace {

constexpr double kSameLine = 3.0;  // px: items whose tops are this close share a line
constexpr double kSpacer = 4.0 / 3; // px: the height of an empty paragraph between tables (1 pt)

bool isText(const DisplayItem& it)
{
    if (it.kind == ItemKind::Memo)
        return !it.runs.isEmpty();
    return it.kind == ItemKind::RichText && it.document && !it.document->isEmpty();
}

bool hasBox(const DisplayItem& it)
{
    return it.kind == ItemKind::Memo && ((it.fill.isValid() && it.fill.alpha() > 0) || it.frame.lines != FrameNone);
}

// A memo's laid lines and how its text sits in its box.
struct MemoShape {
    struct Line {
        double baseline = 0.0;
        QVector<const TextRun*> runs;
    };
    QVector<Line> lines;
    double pitch = 0.0;     // px from one baseline to the next
    double descent = 0.0;
    bool right = false;     // right-aligned
    double left = 0.0;      // sheet x where its text starts
    double end = 0.0;       // sheet x where its widest line ends
};

MemoShape memoShape(const DisplayItem& it)
{
    MemoShape m;
    const QString family = it.fontFamily.isEmpty() ? QStringLiteral("Arial") : it.fontFamily;
    const double size = it.fontPointSize > 0 ? it.fontPointSize : 10.0;
    const QFontMetricsF regular(makeFont(family, size, it.fontBold), measureDevice());
    const QFontMetricsF bold(makeFont(family, size, true), measureDevice());
    for (const TextRun& r : it.runs) {
        if (m.lines.isEmpty() || std::abs(m.lines.last().baseline - r.baseline.y()) > 0.5)
            m.lines.append(MemoShape::Line{r.baseline.y(), {}});
        m.lines.last().runs.append(&r);
    }
    m.left = 1e9;
    m.end = -1e9;
    for (const MemoShape::Line& l : m.lines) {
        double end = l.runs.first()->baseline.x();
        for (const TextRun* r : l.runs) {
            QString text = r->text;
            while (!text.isEmpty() && text.back().isSpace())
                text.chop(1);
            if (!text.isEmpty())
                end = r->baseline.x() + (r->bold || it.fontBold ? bold : regular).horizontalAdvance(text);
        }
        const double left = l.runs.first()->baseline.x();
        // a line nearer the right edge than the left was right-aligned
        if (left > it.rect.width() - end + 1.0)
            m.right = true;
        m.left = qMin(m.left, it.rect.left() + left);
        m.end = qMax(m.end, it.rect.left() + end);
    }
    const QFontMetricsF& fm = it.fontBold ? bold : regular;
    m.descent = fm.descent();
    m.pitch = fm.ascent() + fm.descent();
    if (m.lines.size() > 1) {
        m.pitch = 1e9;
        for (int i = 1; i < m.lines.size(); ++i)
            m.pitch = qMin(m.pitch, m.lines[i].baseline - m.lines[i - 1].baseline);
    }
    m.pitch = qMax(m.pitch, 1.0);
    return m;
}

RunLook memoLook(const DisplayItem& it, bool bold)
{
    RunLook l;
    l.family = it.fontFamily.isEmpty() ? QStringLiteral("Arial") : it.fontFamily;
    l.pointSize = it.fontPointSize > 0 ? it.fontPointSize : 10.0;
    l.bold = bold || it.fontBold;
    l.color = it.textColor.isValid() ? it.textColor : QColor(Qt::black);
    return l;
}

// A link in the form every reader keeps: a HYPERLINK field around the
// runs, which stay plain runs of the paragraph.
QString linked(const QString& href, const QString& runs)
{
    if (href.isEmpty())
        return runs;
    QString target = href;
    target.replace(u'\\', QLatin1String("%5C")).replace(u'"', QLatin1String("%22"));
    return QStringLiteral("<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText xml:space=\"preserve\">"
                          " HYPERLINK \"%1\" </w:instrText></w:r><w:r><w:fldChar w:fldCharType=\"separate\"/></w:r>")
               .arg(esc(target)) +
           runs + QStringLiteral("<w:r><w:fldChar w:fldCharType=\"end\"/></w:r>");
}

struct Range {
    double left = 1e9;
    double right = -1e9;
    bool overlaps(const Range& o) const { return left < o.right - 1.0 && o.left < right - 1.0; }
};

// Text items that share one paragraph: one item, or one line of one-line
// memos side by side (an entry's title and its date), joined by tabs.
struct Group {
    int flow = 0;
    QVector<int> items;
    QVector<int> drawings;  // decorations anchored to its first paragraph
};

// Columns of one sheet read one after the other: a flow and its groups.
struct Segment {
    int flow = 0;
    QVector<int> groups;
    Range range;
    double top = 0.0;
    double bottom = 0.0;
};

double groupBottom(const QVector<DisplayItem>& items, const Group& g)
{
    double bottom = -1e9;
    for (int i : g.items)
        bottom = qMax(bottom, items[i].rect.bottom());
    return bottom;
}

struct Cell {
    double left = 0.0;
    double right = 0.0;
};

class Builder {
public:
    explicit Builder(const DisplayList& list);
    Body build();

private:
    void sheet(int s);
    QString segmentXml(const Segment& seg, const Cell& cell, double& cursor, bool& pageBreak);
    QString memoParagraph(const Group& g, const Cell& cell, double& cursor, bool pageBreak,
                          const QString& forcedStyle = {});
    QString lineTable(const Group& g, const Cell& cell, double& cursor, bool& pageBreak);
    QString richParagraphs(const Group& g, const Cell& cell, double& cursor, bool& pageBreak);
    QString drawingsOf(const Group& g, const Cell& cell, double paraTop);
    QString decoration(const DisplayItem& it, Drawings::Place at);
    QString spacer(bool pageBreak) const;
    const RunLook& style(const QString& id, const RunLook& look);
    int listId(const QTextList* list);

    const DisplayList& m_list;
    const QVector<DisplayItem>* m_items = nullptr;
    QVector<Group> m_groups;
    QRectF m_content;
    Drawings m_drawings;
    QVector<Style> m_styles;
    QHash<const QTextList*, int> m_listIds;
    QVector<ListKind> m_lists;
    Body m_body;
    bool m_lastWasTable = false;
    const DisplayItem* m_name = nullptr;
    const DisplayItem* m_previousText = nullptr;
};

Builder::Builder(const DisplayList& list)
    : m_list(list)
{
    // A4 with 10 mm margins, as the templates
    const QSizeF paper = list.paperSize.isEmpty() ? QSizeF(793.7, 1122.5) : list.paperSize;
    const double margin = Length::mm(10).toPx();
    m_content = QRectF(margin, margin, paper.width() - 2 * margin, paper.height() - 2 * margin);
    auto add = [this](const char* id, const QString& name, bool character, int outline) {
        Style s;
        s.id = QString::fromLatin1(id);
        s.name = name;
        s.character = character;
        s.outlineLevel = outline;
        m_styles.append(s);
    };
    // every role's style, defined once; the first text of a role gives it
    // the template's font, size and colour
    add("Normal", QStringLiteral("Normal"), false, -1);
    add("Heading1", QStringLiteral("heading 1"), false, 0);
    add("Heading2", QStringLiteral("heading 2"), false, 1);
    add("Meslek", QStringLiteral("Meslek"), false, -1);
    add("GirisBasligi", QStringLiteral("Giriş Başlığı"), false, -1);
    add("Aciklama", QStringLiteral("Açıklama"), false, -1);
    add("YanMetin", QStringLiteral("Yan Metin"), false, -1);
    add("Tarih", QStringLiteral("Tarih"), true, -1);
    for (const Sheet& sh : list.sheets)
        for (const DisplayItem& it : sh.items)
            if (!m_name && it.role == ItemRole::Name && isText(it))
                m_name = &it;
}

const RunLook& Builder::style(const QString& id, const RunLook& look)
{
    for (Style& s : m_styles)
        if (s.id == id) {
            if (!s.used) {
                s.used = true;
                s.look = look;
            }
            return s.look;
        }
    return m_styles.first().look;
}

int Builder::listId(const QTextList* list)
{
    if (auto it = m_listIds.constFind(list); it != m_listIds.constEnd())
        return *it;
    switch (list->format().style()) {
    case QTextListFormat::ListDecimal:
    case QTextListFormat::ListLowerAlpha:
    case QTextListFormat::ListUpperAlpha:
    case QTextListFormat::ListLowerRoman:
    case QTextListFormat::ListUpperRoman:
        m_lists.append(ListKind::Decimal);
        break;
    default:
        m_lists.append(ListKind::Bullet);
        break;
    }
    m_listIds.insert(list, int(m_lists.size()));
    return int(m_lists.size());
}

QString Builder::spacer(bool pageBreak) const
{
    return QStringLiteral("<w:p><w:pPr>%1<w:spacing w:before=\"0\" w:after=\"0\" w:line=\"20\" w:lineRule=\"exact\"/>"
                          "<w:rPr><w:sz w:val=\"2\"/></w:rPr></w:pPr></w:p>")
        .arg(pageBreak ? QStringLiteral("<w:pageBreakBefore/>") : QString());
}

QString Builder::decoration(const DisplayItem& it, Drawings::Place at)
{
    switch (it.kind) {
    case ItemKind::Picture:
        return m_drawings.picture(it, at);
    case ItemKind::Line: {
        const QRectF box = QRectF(it.line.p1(), it.line.p2()).normalized();
        at.x += box.left() - it.rect.left();
        at.y += box.top() - it.rect.top();
        return m_drawings.line(it.line, it.lineColor, it.lineWidth, at, it.name);
    }
    case ItemKind::Memo:
    case ItemKind::RichText:
        return hasBox(it) ? m_drawings.boxOf(it, at) : QString();
    }
    return {};
}

// `paraTop`: where the paragraph begins, its space before included (what
// a drawing anchored to it is placed from)
QString Builder::drawingsOf(const Group& g, const Cell& cell, double paraTop)
{
    QString out;
    for (int i : g.drawings) {
        const DisplayItem& it = (*m_items)[i];
        out += decoration(it, Drawings::Place{it.rect.left() - cell.left, it.rect.top() - paraTop, false});
    }
    return out;
}

QString paragraphProperties(const QString& styleId, bool pageBreak, const QString& tabs, double before,
                            double lineHeight, double left, double right, double firstLine, const QString& jc,
                            int numId = 0)
{
    QString x = QStringLiteral("<w:pPr>");
    if (styleId != QLatin1String("Normal"))
        x += QStringLiteral("<w:pStyle w:val=\"%1\"/>").arg(styleId);
    if (pageBreak)
        x += QStringLiteral("<w:pageBreakBefore/>");
    if (numId > 0)
        x += QStringLiteral("<w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"%1\"/></w:numPr>").arg(numId);
    x += tabs;
    x += QStringLiteral("<w:spacing w:before=\"%1\" w:after=\"0\" w:line=\"%2\" w:lineRule=\"exact\"/>")
             .arg(qMax(0, twips(before)))
             .arg(qMax(20, twips(lineHeight)));
    x += QStringLiteral("<w:ind w:left=\"%1\" w:right=\"%2\"").arg(twips(left)).arg(twips(right));
    if (firstLine < 0)
        x += QStringLiteral(" w:hanging=\"%1\"").arg(twips(-firstLine));
    else if (firstLine > 0)
        x += QStringLiteral(" w:firstLine=\"%1\"").arg(twips(firstLine));
    x += QStringLiteral("/><w:jc w:val=\"%1\"/></w:pPr>").arg(jc);
    return x;
}

QString tableXml(bool rightToLeft, double width, const QString& grid, const QString& cells)
{
    return QStringLiteral("<w:tbl><w:tblPr>%1<w:tblW w:w=\"%2\" w:type=\"dxa\"/><w:tblInd w:w=\"0\" w:type=\"dxa\"/>"
                          "<w:tblLayout w:type=\"fixed\"/><w:tblCellMar><w:top w:w=\"0\" w:type=\"dxa\"/>"
                          "<w:left w:w=\"0\" w:type=\"dxa\"/><w:bottom w:w=\"0\" w:type=\"dxa\"/>"
                          "<w:right w:w=\"0\" w:type=\"dxa\"/></w:tblCellMar><w:tblLook w:val=\"0000\"/></w:tblPr>"
                          "<w:tblGrid>%3</w:tblGrid><w:tr>%4</w:tr></w:tbl>")
        .arg(rightToLeft ? QStringLiteral("<w:bidiVisual/>") : QString())
        .arg(twips(width))
        .arg(grid, cells);
}

QString Builder::memoParagraph(const Group& g, const Cell& cell, double& cursor, bool pageBreak,
                               const QString& forcedStyle)
{
    const DisplayItem& first = (*m_items)[g.items.first()];
    QVector<MemoShape> shapes;
    double pitch = 0.0;
    for (int i : g.items) {
        shapes.append(memoShape((*m_items)[i]));
        pitch = qMax(pitch, shapes.last().pitch);
    }
    const MemoShape& lead = shapes.first();
    const double lineTop = first.rect.top() + lead.lines.first().baseline - (pitch - lead.descent);
    const double before = qMax(0.0, lineTop - cursor);
    const double paraTop = cursor + before;

    // its role's style
    bool datesBeside = false;
    for (int k = 1; k < shapes.size(); ++k)
        datesBeside = datesBeside || shapes[k].right;
    const double flowWidth = cell.right - cell.left;
    QString styleId = QStringLiteral("Normal");
    if (!forcedStyle.isEmpty())
        styleId = forcedStyle;
    else if (first.role == ItemRole::Name)
        styleId = QStringLiteral("Heading1");
    else if (first.role == ItemRole::Title)
        styleId = QStringLiteral("Heading2");
    else if (m_previousText && m_previousText == m_name && first.flow == m_name->flow)
        styleId = QStringLiteral("Meslek");
    else if (datesBeside)
        styleId = QStringLiteral("GirisBasligi");
    else if (flowWidth < 0.45 * m_content.width())
        styleId = QStringLiteral("YanMetin");
    const RunLook& base = style(styleId, memoLook(first, false));

    // where each item's text goes: the first from the indent, the others
    // from tab stops; right-aligned text ends at its own right edge
    QString tabs;
    double left = 0.0;
    double right = 0.0;
    QString jc = QStringLiteral("left");
    if (g.items.size() == 1) {
        if (lead.right) {
            jc = QStringLiteral("right");
            right = cell.right - lead.end;
        } else {
            left = lead.left - cell.left;
            // other word processors measure text a little wider than we
            // do: room beyond the box keeps each laid line one line
            right = qMin(0.0, cell.right - first.rect.right() - (6.0 + 0.04 * first.rect.width()));
        }
    } else {
        for (int k = 0; k < shapes.size(); ++k) {
            if (k == 0 && !shapes[k].right) {
                left = shapes[k].left - cell.left;
                continue;
            }
            tabs += shapes[k].right
                ? QStringLiteral("<w:tab w:val=\"right\" w:pos=\"%1\"/>").arg(twips(shapes[k].end - cell.left))
                : QStringLiteral("<w:tab w:val=\"left\" w:pos=\"%1\"/>").arg(twips(shapes[k].left - cell.left));
        }
        tabs = QStringLiteral("<w:tabs>") + tabs + QStringLiteral("</w:tabs>");
    }

    QString runs = drawingsOf(g, cell, paraTop - before);
    int lines = 0;
    for (int k = 0; k < g.items.size(); ++k) {
        const DisplayItem& it = (*m_items)[g.items[k]];
        const MemoShape& m = shapes[k];
        if (k > 0 || (m.right && g.items.size() > 1))
            runs += QStringLiteral("<w:r><w:tab/></w:r>");
        const bool date = m.right && styleId != QLatin1String("Heading1") && styleId != QLatin1String("Heading2");
        const RunLook& runBase = date ? style(QStringLiteral("Tarih"), memoLook(it, false)) : base;
        for (int li = 0; li < m.lines.size(); ++li) {
            const MemoShape::Line& l = m.lines[li];
            if (li > 0) {
                // a wider gap held empty lines
                const int breaks = qMax(1, int(std::lround((l.baseline - m.lines[li - 1].baseline) / m.pitch)));
                for (int b = 0; b < breaks; ++b)
                    runs += QStringLiteral("<w:r><w:br/></w:r>");
                lines += breaks;
            }
            for (int r = 0; r < l.runs.size(); ++r) {
                QString text = l.runs[r]->text;
                if (m.right && r == l.runs.size() - 1)
                    while (!text.isEmpty() && text.back().isSpace())
                        text.chop(1);
                if (text.isEmpty())
                    continue;
                const QString rPr = runProperties(memoLook(it, l.runs[r]->bold), runBase,
                                                  date ? QStringLiteral("Tarih") : QString());
                runs += linked(l.runs[r]->href, textRun(text, rPr));
            }
        }
    }
    cursor = paraTop + (lines + 1) * pitch;
    m_previousText = &first;
    return QStringLiteral("<w:p>") +
           paragraphProperties(styleId, pageBreak, tabs, before, pitch, left, right, 0.0, jc) + runs +
           QStringLiteral("</w:p>");
}

QString Builder::richParagraphs(const Group& g, const Cell& cell, double& cursor, bool& pageBreak)
{
    const DisplayItem& it = (*m_items)[g.items.first()];
    m_previousText = &it;
    const QTextDocument& doc = *it.document;
    doc.documentLayout()->documentSize(); // lays out what is not laid out yet
    const QFont font = doc.defaultFont();
    RunLook look;
    look.family = it.fontFamily.isEmpty() ? font.family() : it.fontFamily;
    look.pointSize = it.fontPointSize > 0 ? it.fontPointSize : (font.pointSizeF() > 0 ? font.pointSizeF() : 10.0);
    look.color = it.textColor.isValid() ? it.textColor : QColor(Qt::black);
    const RunLook& base = style(QStringLiteral("Aciklama"), look);
    const QPointF origin = it.rect.topLeft() + it.documentOrigin;

    QString out;
    bool firstParagraph = true;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const QTextLayout* layout = b.layout();
        if (!b.isVisible() || !layout || layout->lineCount() == 0)
            continue;
        const QTextLine l0 = layout->lineAt(0);
        // a block the item's clip leaves out entirely is not shown
        const double blockTop = origin.y() + layout->position().y();
        const QTextLine last = layout->lineAt(layout->lineCount() - 1);
        if (it.clip.isValid() && (blockTop + last.y() + last.height() < it.clip.top() ||
                                  blockTop + l0.y() >= it.clip.bottom()))
            continue;
        const double pitch = layout->lineCount() > 1 ? layout->lineAt(1).y() - l0.y() : l0.height();
        const QPointF at = origin + layout->position();
        const double top = at.y() + l0.y();
        const double before = qMax(0.0, top - cursor);
        const double paraTop = cursor + before;
        const double x0 = at.x() + l0.x();
        const double rest = layout->lineCount() > 1 ? at.x() + layout->lineAt(1).x() : x0;
        const QTextBlockFormat bf = b.blockFormat();
        QString jc = QStringLiteral("left");
        if (bf.alignment() & Qt::AlignRight)
            jc = QStringLiteral("right");
        else if (bf.alignment() & Qt::AlignHCenter)
            jc = QStringLiteral("center");
        else if (bf.alignment() & Qt::AlignJustify)
            jc = QStringLiteral("both");
        int numId = 0;
        double left = rest - cell.left;
        double firstLine = x0 - rest;
        if (const QTextList* list = b.textList()) {
            numId = listId(list);
            // the marker hangs before the text, as the layout draws it
            left = x0 - cell.left;
            firstLine = -qMin(left, 12.0);
        }
        const double right = cell.right - it.rect.right();
        QString runs = firstParagraph ? drawingsOf(g, cell, paraTop - before) : QString();
        for (auto f = b.begin(); !f.atEnd(); ++f) {
            const QTextFragment frag = f.fragment();
            if (!frag.isValid())
                continue;
            const QTextCharFormat cf = frag.charFormat();
            RunLook r = base;
            const QStringList families = cf.fontFamilies().toStringList();
            if (!families.isEmpty())
                r.family = families.first();
            if (cf.fontPointSize() > 0)
                r.pointSize = cf.fontPointSize();
            r.bold = cf.fontWeight() >= QFont::DemiBold;
            r.italic = cf.fontItalic();
            r.underline = cf.fontUnderline();
            r.strike = cf.fontStrikeOut();
            if (cf.hasProperty(QTextFormat::ForegroundBrush) && cf.foreground().style() != Qt::NoBrush)
                r.color = cf.foreground().color();
            runs += linked(cf.isAnchor() ? cf.anchorHref() : QString(),
                           textRun(frag.text(), runProperties(r, base)));
        }
        out += QStringLiteral("<w:p>") +
               paragraphProperties(QStringLiteral("Aciklama"), pageBreak, {}, before, pitch, left, right, firstLine,
                                   jc, numId) +
               runs + QStringLiteral("</w:p>");
        pageBreak = false;
        firstParagraph = false;
        cursor = paraTop + layout->lineCount() * pitch;
    }
    if (firstParagraph && !g.drawings.isEmpty()) // no text after all: its drawings still go in
        out += QStringLiteral("<w:p>") + drawingsOf(g, cell, cursor) + QStringLiteral("</w:p>");
    return out;
}

// Items side by side of which one has more lines (a long job title beside
// its dates, two references): a one-row table, a cell for each, inside the
// column, so each keeps its lines and the reading order stays.
QString Builder::lineTable(const Group& g, const Cell& cell, double& cursor, bool& pageBreak)
{
    QString out;
    if (pageBreak) {
        out += spacer(true);
        cursor += kSpacer;
        pageBreak = false;
    }
    const int n = int(g.items.size());
    QVector<double> bounds(n + 1);
    bounds[0] = cell.left;
    bounds[n] = cell.right;
    for (int k = 1; k < n; ++k)
        bounds[k] = qBound(bounds[k - 1], (*m_items)[g.items[k]].rect.left(), cell.right);
    bool datesBeside = false;
    for (int k = 1; k < n; ++k)
        datesBeside = datesBeside || ((*m_items)[g.items[k]].kind == ItemKind::Memo &&
                                      memoShape((*m_items)[g.items[k]]).right);
    QString grid, cells;
    double bottom = cursor;
    for (int k = 0; k < n; ++k) {
        const Cell sub{bounds[k], bounds[k + 1]};
        Group single{g.flow, {g.items[k]}, k == 0 ? g.drawings : QVector<int>{}};
        double c = cursor;
        bool noBreak = false;
        QString body;
        if ((*m_items)[g.items[k]].kind == ItemKind::RichText)
            body = richParagraphs(single, sub, c, noBreak);
        else
            body = memoParagraph(single, sub, c, false,
                                 k == 0 && datesBeside ? QStringLiteral("GirisBasligi") : QString());
        bottom = qMax(bottom, c);
        const int w = twips(sub.right - sub.left);
        grid += QStringLiteral("<w:gridCol w:w=\"%1\"/>").arg(w);
        cells += QStringLiteral("<w:tc><w:tcPr><w:tcW w:w=\"%1\" w:type=\"dxa\"/></w:tcPr>%2</w:tc>")
                     .arg(w)
                     .arg(body.isEmpty() ? QStringLiteral("<w:p/>") : body);
    }
    out += tableXml(false, cell.right - cell.left, grid, cells);
    // a table is followed by a paragraph (a cell ends in one)
    out += spacer(false);
    cursor = bottom + kSpacer;
    return out;
}

QString Builder::segmentXml(const Segment& seg, const Cell& cell, double& cursor, bool& pageBreak)
{
    QString out;
    for (int gi : seg.groups) {
        const Group& g = m_groups[gi];
        bool oneLine = true;
        for (int i : g.items)
            oneLine = oneLine && (*m_items)[i].kind == ItemKind::Memo && !(*m_items)[i].text.contains(u'\n');
        if (g.items.size() > 1 && !oneLine) {
            out += lineTable(g, cell, cursor, pageBreak);
        } else if ((*m_items)[g.items.first()].kind == ItemKind::RichText) {
            out += richParagraphs(g, cell, cursor, pageBreak);
        } else {
            out += memoParagraph(g, cell, cursor, pageBreak);
            pageBreak = false;
        }
    }
    return out;
}

void Builder::sheet(int s)
{
    const QVector<DisplayItem>& items = m_list.sheets[s].items;
    m_items = &items;
    m_groups.clear();

    // paragraphs, in reading order
    for (int i = 0; i < items.size(); ++i) {
        const DisplayItem& it = items[i];
        if (!isText(it))
            continue;
        // items side by side on one line of the sheet share a group
        if (!m_groups.isEmpty()) {
            Group& last = m_groups.last();
            const DisplayItem& prev = items[last.items.last()];
            if (last.flow == it.flow && std::abs(prev.rect.top() - it.rect.top()) < kSameLine &&
                it.rect.left() >= prev.rect.right() - 1.0) {
                last.items.append(i);
                continue;
            }
        }
        m_groups.append(Group{it.flow, {i}, {}});
    }

    // what is drawn beside the text goes with the paragraph it stands
    // beside; the page's own colours go in the page header
    QString furniture;
    QVector<int> loose;
    for (int i = 0; i < items.size(); ++i) {
        const DisplayItem& it = items[i];
        if (isText(it) ? !hasBox(it) : false)
            continue;
        if (!isText(it) && it.flow == 0 && it.kind != ItemKind::Picture) {
            furniture += decoration(it, Drawings::Place{it.rect.left(), it.rect.top(), true});
            // a column's colour reaching the foot of the only sheet goes on
            // with the column when an edit makes more pages
            if (m_list.sheets.size() == 1 && it.rect.bottom() >= m_content.bottom() - 1.0)
                m_body.otherHeader += decoration(it, Drawings::Place{it.rect.left(), it.rect.top(), true});
            continue;
        }
        int best = -1;
        for (int gi = 0; gi < m_groups.size(); ++gi) {
            const Group& g = m_groups[gi];
            if (g.flow != it.flow)
                continue;
            if (g.items.contains(i)) {
                best = gi;
                break;
            }
            const double top = items[g.items.first()].rect.top();
            if (best < 0 || top <= it.rect.top() + kSameLine)
                best = gi;
        }
        if (best < 0)
            loose.append(i);
        else
            m_groups[best].drawings.append(i);
    }
    if (s == 0)
        m_body.firstHeader = furniture;
    else if (s == 1)
        m_body.otherHeader = furniture;

    // columns: runs of paragraphs of one flow standing over each other
    QVector<Segment> segments;
    for (int gi = 0; gi < m_groups.size(); ++gi) {
        const Group& g = m_groups[gi];
        Segment next{g.flow, {gi}, {}, 1e9, -1e9};
        for (int i : g.items) {
            next.range.left = qMin(next.range.left, items[i].rect.left());
            next.range.right = qMax(next.range.right, items[i].rect.right());
            next.top = qMin(next.top, items[i].rect.top());
            next.bottom = qMax(next.bottom, items[i].rect.bottom());
        }
        // a group going back up beside the one before starts a column of
        // its own (the second of two references side by side)
        const bool backUp = !segments.isEmpty() &&
                            next.top < items[m_groups[segments.last().groups.last()].items.first()].rect.top() - kSameLine;
        if (!segments.isEmpty() && segments.last().flow == g.flow && !backUp &&
            segments.last().range.overlaps(next.range)) {
            Segment& seg = segments.last();
            seg.groups.append(gi);
            seg.range.left = qMin(seg.range.left, next.range.left);
            seg.range.right = qMax(seg.range.right, next.range.right);
            seg.top = qMin(seg.top, next.top);
            seg.bottom = qMax(seg.bottom, next.bottom);
            continue;
        }
        segments.append(next);
    }
    // a column beside the end of the one before takes that end with it
    for (int j = 1; j < segments.size(); ++j) {
        Segment& prev = segments[j - 1];
        const Segment& seg = segments[j];
        if (prev.flow != seg.flow || seg.top >= prev.bottom - kSameLine)
            continue;
        int from = 0;
        while (from < prev.groups.size() && groupBottom(items, m_groups[prev.groups[from]]) <= seg.top + 1.0)
            ++from;
        if (from == 0 || from == prev.groups.size())
            continue;
        Segment tail{prev.flow, prev.groups.mid(from), {}, 1e9, -1e9};
        Segment head{prev.flow, prev.groups.mid(0, from), {}, 1e9, -1e9};
        for (Segment* part : {&head, &tail})
            for (int gi : part->groups)
                for (int i : m_groups[gi].items) {
                    part->range.left = qMin(part->range.left, items[i].rect.left());
                    part->range.right = qMax(part->range.right, items[i].rect.right());
                    part->top = qMin(part->top, items[i].rect.top());
                    part->bottom = qMax(part->bottom, items[i].rect.bottom());
                }
        if (tail.range.overlaps(seg.range))
            continue;
        prev = head;
        segments.insert(j, tail);
        ++j;
    }
    // columns side by side (apart across, beside each other down the
    // sheet) share a row
    QVector<QVector<Segment>> rows;
    for (const Segment& seg : segments) {
        bool apart = !rows.isEmpty();
        bool beside = false;
        if (apart)
            for (const Segment& other : rows.last()) {
                apart = apart && !other.range.overlaps(seg.range);
                beside = beside || (seg.top < other.bottom && other.top < seg.bottom);
            }
        if (!apart || !beside)
            rows.append(QVector<Segment>{});
        rows.last().append(seg);
    }
    // a column that grew across another's place joins the row below
    // (checked once the ranges are whole)
    for (int ri = 0; ri < rows.size(); ++ri)
        for (int a = 1; a < rows[ri].size(); ++a)
            for (int b = 0; b < a; ++b)
                if (rows[ri][a].range.overlaps(rows[ri][b].range)) {
                    QVector<Segment> rest(rows[ri].begin() + a, rows[ri].end());
                    rows[ri].resize(a);
                    rows.insert(ri + 1, rest);
                    a = int(rows[ri].size());
                    break;
                }

    bool pageBreak = s > 0;
    double y = m_content.top();
    QString& out = m_body.content;
    const Cell page{m_content.left(), m_content.right()};
    if (m_groups.isEmpty()) {
        // a sheet without text: its drawings stand on the page
        out += QStringLiteral("<w:p>") + (pageBreak ? QStringLiteral("<w:pPr><w:pageBreakBefore/></w:pPr>") : QString());
        for (int i : loose)
            out += decoration(items[i], Drawings::Place{items[i].rect.left(), items[i].rect.top(), true});
        out += QStringLiteral("</w:p>");
        m_lastWasTable = false;
        return;
    }
    // drawings of a column without text here stand on the sheet's first paragraph
    for (int i : loose)
        m_groups.first().drawings.append(i);

    for (const QVector<Segment>& row : rows) {
        if (row.size() == 1) {
            if (m_lastWasTable && !pageBreak) { // two tables in a row would become one
                out += spacer(false);
                y += kSpacer;
            }
            out += segmentXml(row.first(), page, y, pageBreak);
            m_lastWasTable = false;
            continue;
        }
        if (pageBreak || m_lastWasTable) {
            out += spacer(pageBreak);
            y += kSpacer;
            pageBreak = false;
        }
        // cells from left to right, each reaching half way to the next
        QVector<int> visual(row.size());
        for (int k = 0; k < visual.size(); ++k)
            visual[k] = k;
        std::sort(visual.begin(), visual.end(),
                  [&](int a, int b) { return row[a].range.left < row[b].range.left; });
        QVector<double> bounds(row.size() + 1);
        bounds[0] = m_content.left();
        bounds[row.size()] = m_content.right();
        for (int k = 1; k < row.size(); ++k) {
            const Range& a = row[visual[k - 1]].range;
            const Range& b = row[visual[k]].range;
            bounds[k] = qBound(bounds[k - 1], b.left > a.right ? (a.right + b.left) / 2 : b.left, m_content.right());
        }
        QVector<int> order = visual; // the cells in the order they are written
        bool reversed = true;
        for (int k = 0; k < row.size(); ++k)
            reversed = reversed && visual[row.size() - 1 - k] == k;
        if (reversed)
            std::reverse(order.begin(), order.end());
        QString grid, cells;
        double bottom = y;
        for (int k : order) {
            const int v = int(visual.indexOf(k));
            const Cell cell{bounds[v], bounds[v + 1]};
            const int w = twips(cell.right - cell.left);
            grid += QStringLiteral("<w:gridCol w:w=\"%1\"/>").arg(w);
            double cursor = y;
            bool noBreak = false;
            const QString body = segmentXml(row[k], cell, cursor, noBreak);
            bottom = qMax(bottom, cursor);
            cells += QStringLiteral("<w:tc><w:tcPr><w:tcW w:w=\"%1\" w:type=\"dxa\"/></w:tcPr>%2</w:tc>")
                         .arg(w)
                         .arg(body.isEmpty() ? QStringLiteral("<w:p/>") : body);
        }
        out += tableXml(reversed, m_content.width(), grid, cells);
        y = bottom;
        m_lastWasTable = true;
    }
}

Body Builder::build()
{
    for (int s = 0; s < m_list.sheets.size(); ++s)
        sheet(s);
    if (m_list.sheets.isEmpty() || m_lastWasTable)
        m_body.content += spacer(false); // a document ends in a paragraph
    m_body.styles = m_styles;
    m_body.lists = m_lists;
    m_body.media = m_drawings.media();
    return m_body;
}

} // namespace

Body buildBody(const DisplayList& list)
{
    return Builder(list).build();
}

} // namespace sorelta::render::docx
