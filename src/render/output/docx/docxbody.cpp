#include "render/output/docx/docxbuilder.h"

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
    add("Yer", QStringLiteral("Yer"), false, -1);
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

QString Builder::segmentXml(const Segment& seg, const Cell& cell, double& cursor, bool& pageBreak)
{
    m_columnWidth = cell.right - cell.left;
    QString out;
    if (m_framesAfter < 0 && !m_framed.isEmpty()) {
        for (int i : m_framed)
            out += framedParagraph(i);
        m_framed.clear();
    }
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
        if (gi == m_framesAfter) {
            for (int i : m_framed)
                out += framedParagraph(i);
            m_framed.clear();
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
    QVector<int>& framed = m_framed;
    framed.clear();
    m_framesAfter = -1;
    for (int i = 0; i < items.size(); ++i) {
        const DisplayItem& it = items[i];
        if (!isText(it))
            continue;
        if (it.role == ItemRole::Contact && it.kind == ItemKind::Memo && m_name && it.flow != m_name->flow) {
            framed.append(i);
            continue;
        }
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

    // framed contact lines follow the text read before them
    if (!framed.isEmpty())
        for (int gi = 0; gi < m_groups.size() && m_groups[gi].items.last() < framed.first(); ++gi)
            m_framesAfter = gi;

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
        // a drawing wholly above the first text of its column (the photo
        // over the side column's first title, when the name's lines are not
        // in the table) stands on the sheet's first paragraph
        const bool above = best >= 0 && !m_framed.isEmpty() &&
                           it.rect.bottom() <= items[m_groups[best].items.first()].rect.top() + 1.0;
        if (best < 0 || above)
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
        // the framed contact lines stand between the name's lines and the
        // columns: the name's lines are a stretch of their own, outside any table
        const bool afterFrames = !m_framed.isEmpty() && gi == m_framesAfter + 1;
        if (!segments.isEmpty() && segments.last().flow == g.flow && !backUp && !afterFrames &&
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
            QString body = segmentXml(row[k], cell, cursor, noBreak);
            // a title kept with what follows it, first in a cell, makes
            // LibreOffice move the whole row to the next page rather than
            // split it: the cell's first title is not kept
            static const QString heading = QStringLiteral("<w:p><w:pPr><w:pStyle w:val=\"Heading2\"/>");
            if (body.startsWith(heading))
                body.insert(heading.size(), QStringLiteral("<w:keepNext w:val=\"0\"/>"));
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

Body buildBody(const DisplayList& list)
{
    return Builder(list).build();
}

} // namespace sorelta::render::docx