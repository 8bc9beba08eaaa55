/*
 * Turns display-list items into WordprocessingML body XML: one memo, or several memos side by side
 * joined by tab stops, becomes one paragraph; a rich-text document becomes one paragraph per
 * laid-out block; and side-by-side items of differing line counts become a one-row table. Each
 * builder takes a running `cursor`, the template-px bottom of what has already been emitted. It
 * sets the paragraph's space-before to the gap between that cursor and the item's first line, then
 * advances the cursor. memoParagraph also reads and updates m_previousText and m_previousStyle to
 * pick a style from the paragraph before. framedParagraph saves and restores that state, so a
 * framed paragraph does not sway the next paragraph's style.
 */
#include "render/output/docx/docxbuilder.h"

#include "render/textlayout.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextDocument>
#include <cmath>

// Paragraphs of the body: a memo's laid lines, a rich text's blocks, items
// side by side, and the drawings anchored to them.

namespace sorelta::render::docx {

// A memo counts as text once it has a run, and a rich text once its document is present and
// non-empty; every other kind never does.
bool isText(const DisplayItem& it)
{
    if (it.kind == ItemKind::Memo)
        return !it.runs.isEmpty();
    return it.kind == ItemKind::RichText && it.document && !it.document->isEmpty();
}

// Only memos get a box here: a fill that is valid and not fully transparent, or any frame line. A
// rich text's fill or frame yields nothing.
bool hasBox(const DisplayItem& it)
{
    return it.kind == ItemKind::Memo && ((it.fill.isValid() && it.fill.alpha() > 0) || it.frame.lines != FrameNone);
}

MemoShape memoShape(const DisplayItem& it)
{
    MemoShape m;
    const QString family = it.fontFamily.isEmpty() ? QStringLiteral("Arial") : it.fontFamily;
    const double size = it.fontPointSize > 0 ? it.fontPointSize : 10.0;
    // The Arial / 10 pt fallbacks match memoLook, so measurement and emitted runs agree. Bold
    // metrics are kept apart because a run can be bold while the item is not.
    const QFontMetricsF regular(makeFont(family, size, it.fontBold), measureDevice());
    const QFontMetricsF bold(makeFont(family, size, true), measureDevice());
    for (const TextRun& r : it.runs) {
        // Runs join the last line when their baseline is within 0.5 px of it, otherwise they open
        // a new line. With baselines 12.0, 12.3 and 26, this gives two lines.
        if (m.lines.isEmpty() || std::abs(m.lines.last().baseline - r.baseline.y()) > 0.5)
            m.lines.append(MemoShape::Line{r.baseline.y(), {}});
        m.lines.last().runs.append(&r);
    }
    // Sentinels let the first line set both extremes.
    m.left = 1e9;
    m.end = -1e9;
    for (const MemoShape::Line& l : m.lines) {
        // A line ends after its last run that has non-blank text, with trailing spaces left out so
        // they do not push the end right. A line of only spaces ends at its first run's x.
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
        // Converted to absolute x for the paragraph's indents and tab stops.
        m.left = qMin(m.left, it.rect.left() + left);
        m.end = qMax(m.end, it.rect.left() + end);
    }
    const QFontMetricsF& fm = it.fontBold ? bold : regular;
    m.descent = fm.descent();
    // One line uses the font height. With several lines the pitch is the smallest baseline gap, so
    // memoParagraph can read wider gaps as multiples (baselines 0, 14, 42 give a pitch of 14).
    m.pitch = fm.ascent() + fm.descent();
    if (m.lines.size() > 1) {
        m.pitch = 1e9;
        for (int i = 1; i < m.lines.size(); ++i)
            m.pitch = qMin(m.pitch, m.lines[i].baseline - m.lines[i - 1].baseline);
    }
    // Keeps the pitch positive, since memoParagraph divides by it.
    m.pitch = qMax(m.pitch, 1.0);
    return m;
}

// The run is bold when either the run or the item is. An invalid colour falls back to black.
RunLook memoLook(const DisplayItem& it, bool bold)
{
    RunLook l;
    l.family = it.fontFamily.isEmpty() ? QStringLiteral("Arial") : it.fontFamily;
    l.pointSize = it.fontPointSize > 0 ? it.fontPointSize : 10.0;
    l.bold = bold || it.fontBold;
    l.color = it.textColor.isValid() ? it.textColor : QColor(Qt::black);
    return l;
}

// With no href the runs come back unchanged. Otherwise they become the shown result of a HYPERLINK
// field: begin, instruction, separate, runs, end.
QString linked(const QString& href, const QString& runs)
{
    if (href.isEmpty())
        return runs;
    QString target = href;
    // The target sits inside a quoted field argument, where a backslash or quote would escape or
    // end it. Those are percent-encoded first, and then the whole target is XML-escaped.
    target.replace(u'\\', QLatin1String("%5C")).replace(u'"', QLatin1String("%22"));
    return QStringLiteral("<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText xml:space=\"preserve\">"
                          " HYPERLINK \"%1\" </w:instrText></w:r><w:r><w:fldChar w:fldCharType=\"separate\"/></w:r>")
               .arg(esc(target)) +
           runs + QStringLiteral("<w:r><w:fldChar w:fldCharType=\"end\"/></w:r>");
}

// The lowest bottom edge among the group's items; with no items it stays at -1e9.
double groupBottom(const QVector<DisplayItem>& items, const Group& g)
{
    double bottom = -1e9;
    for (int i : g.items)
        bottom = qMax(bottom, items[i].rect.bottom());
    return bottom;
}

// An empty paragraph with an exact 1 pt line and a 1 pt mark (w:sz is in half-points). It carries
// a page break or follows a table while adding almost no height.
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
        // A line's drawing is placed from its own bounding box. The anchor is shifted by that
        // box's offset within the item's rect: with rect left 100 and a line from x 110, at.x
        // grows by 10.
        const QRectF box = QRectF(it.line.p1(), it.line.p2()).normalized();
        at.x += box.left() - it.rect.left();
        at.y += box.top() - it.rect.top();
        return m_drawings.line(it.line, it.lineColor, it.lineWidth, at, it.name);
    }
    case ItemKind::Memo:
    case ItemKind::RichText:
        // A text item contributes only its box, since its text goes into runs.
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
        // Horizontal offset from the cell's left, vertical from the paragraph's top; never
        // page-anchored here.
        out += decoration(it, Drawings::Place{it.rect.left() - cell.left, it.rect.top() - paraTop, false});
    }
    return out;
}

// The children follow the order the WordprocessingML schema requires inside pPr: pStyle,
// pageBreakBefore, framePr, numPr, tabs, spacing, ind, jc. Normal is left implicit.
QString paragraphProperties(const QString& styleId, bool pageBreak, const QString& tabs, double before,
                            double lineHeight, double left, double right, double firstLine, const QString& jc,
                            int numId, const QString& framePr)
{
    QString x = QStringLiteral("<w:pPr>");
    if (styleId != QLatin1String("Normal"))
        x += QStringLiteral("<w:pStyle w:val=\"%1\"/>").arg(styleId);
    if (pageBreak)
        x += QStringLiteral("<w:pageBreakBefore/>");
    x += framePr;
    if (numId > 0)
        x += QStringLiteral("<w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"%1\"/></w:numPr>").arg(numId);
    x += tabs;
    // Space after is always 0 and the line height is exact, so vertical placement rests on
    // `before` and the line height alone. `before` is kept at 0 or more, and the line at 20 twips
    // (1 pt) or more.
    x += QStringLiteral("<w:spacing w:before=\"%1\" w:after=\"0\" w:line=\"%2\" w:lineRule=\"exact\"/>")
             .arg(qMax(0, twips(before)))
             .arg(qMax(20, twips(lineHeight)));
    x += QStringLiteral("<w:ind w:left=\"%1\" w:right=\"%2\"").arg(twips(left)).arg(twips(right));
    // A negative first-line offset becomes a hanging indent, a positive one a first-line indent,
    // and zero writes neither.
    if (firstLine < 0)
        x += QStringLiteral(" w:hanging=\"%1\"").arg(twips(-firstLine));
    else if (firstLine > 0)
        x += QStringLiteral(" w:firstLine=\"%1\"").arg(twips(firstLine));
    x += QStringLiteral("/><w:jc w:val=\"%1\"/></w:pPr>").arg(jc);
    return x;
}

// Fixed layout, zero indent and zero cell margins make column widths match the computed bounds
// exactly. bidiVisual shows the columns right to left.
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
    // The largest pitch among the items becomes the shared line height, so every item's lines fit.
    for (int i : g.items) {
        shapes.append(memoShape((*m_items)[i]));
        pitch = qMax(pitch, shapes.last().pitch);
    }
    const MemoShape& lead = shapes.first();
    // Top of the first line's box: its baseline less the part of the pitch above it. For rect top
    // 100, baseline 12, pitch 14 and descent 3, this is 100 + 12 - 11 = 101. An overlap with the
    // cursor gives a `before` of 0 rather than a pull upward.
    const double lineTop = first.rect.top() + lead.lines.first().baseline - (pitch - lead.descent);
    const double before = qMax(0.0, lineTop - cursor);
    const double paraTop = cursor + before;

    // its role's style
    bool datesBeside = false;
    // Any right-aligned item after the first counts as dates beside the text.
    for (int k = 1; k < shapes.size(); ++k)
        datesBeside = datesBeside || shapes[k].right;
    // The first matching rule wins: forced style, Name or Title role, the line after an entry
    // title in the same flow, the line after the name in the same flow, dates beside, then a
    // narrow column.
    QString styleId = QStringLiteral("Normal");
    if (!forcedStyle.isEmpty())
        styleId = forcedStyle;
    else if (first.role == ItemRole::Name)
        styleId = QStringLiteral("Heading1");
    else if (first.role == ItemRole::Title)
        styleId = QStringLiteral("Heading2");
    else if (m_previousStyle == QLatin1String("GirisBasligi") && m_previousText && first.flow == m_previousText->flow)
        styleId = QStringLiteral("Yer"); // the line under an entry's title: where
    else if (m_previousText && m_previousText == m_name && first.flow == m_name->flow)
        styleId = QStringLiteral("Meslek");
    else if (datesBeside)
        styleId = QStringLiteral("GirisBasligi");
    else if (m_columnWidth < 0.45 * m_content.width()) // a narrow column beside the main one
        styleId = QStringLiteral("YanMetin");
    // The run look for the chosen style, seeded with the first item's look. runProperties writes
    // only what differs from it.
    const RunLook& base = style(styleId, memoLook(first, false));

    // where each item's text goes: the first from the indent, the others
    // from tab stops; right-aligned text ends at its own right edge
    QString tabs;
    double left = 0.0;
    double right = 0.0;
    QString jc = QStringLiteral("left");
    // A lone right-aligned item gets a right indent reaching its text end; otherwise a left indent
    // to its text start. The right indent is never positive. With cell right 500, rect right 495
    // and width 200, it is 500 - 495 - 14 = -9 px, which lets text run past the cell.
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
        // With several items, a left-aligned first item sets the indent. Each other item gets a
        // tab stop, at its end if right-aligned or at its start otherwise.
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

    // paraTop - before equals the incoming cursor.
    QString runs = drawingsOf(g, cell, paraTop - before);
    int lines = 0;
    for (int k = 0; k < g.items.size(); ++k) {
        const DisplayItem& it = (*m_items)[g.items[k]];
        const MemoShape& m = shapes[k];
        // A tab run moves to each item's stop. A right-aligned first item needs one too, since its
        // stop is not the indent.
        if (k > 0 || (m.right && g.items.size() > 1))
            runs += QStringLiteral("<w:r><w:tab/></w:r>");
        // Right-aligned text takes the Tarih character style, except inside a heading.
        const bool date = m.right && styleId != QLatin1String("Heading1") && styleId != QLatin1String("Heading2");
        const RunLook& runBase = date ? style(QStringLiteral("Tarih"), memoLook(it, false)) : base;
        for (int li = 0; li < m.lines.size(); ++li) {
            const MemoShape::Line& l = m.lines[li];
            if (li > 0) {
                // a wider gap held empty lines
                const int breaks = qMax(1, int(std::lround((l.baseline - m.lines[li - 1].baseline) / m.pitch)));
                for (int b = 0; b < breaks; ++b)
                    runs += QStringLiteral("<w:r><w:br/></w:r>");
                // Counted so the cursor advance covers these lines.
                lines += breaks;
            }
            for (int r = 0; r < l.runs.size(); ++r) {
                QString text = l.runs[r]->text;
                // Trailing spaces would keep right-aligned text from ending at its stop.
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
    // The paragraph's height is its first line plus every counted break, each at the shared pitch.
    cursor = paraTop + (lines + 1) * pitch;
    // Read by the next call's style choice.
    m_previousText = &first;
    m_previousStyle = styleId;
    return QStringLiteral("<w:p>") +
           paragraphProperties(styleId, pageBreak, tabs, before, pitch, left, right, 0.0, jc, 0, m_framePr) + runs +
           QStringLiteral("</w:p>");
}

// Contact lines read with the name but standing in another column (under
// that column's title) keep both: the paragraph follows the name in the
// text, and stands where the sheet has it, as a framed paragraph. A frame
// is an ordinary paragraph to parsers, unlike a text box.
QString Builder::framedParagraph(int item)
{
    const DisplayItem& it = (*m_items)[item];
    const Cell cell{it.rect.left(), it.rect.right()};
    // The frame is anchored to the page at the item's rect. Its height is a minimum, so the text
    // can grow it.
    m_framePr = QStringLiteral("<w:framePr w:w=\"%1\" w:h=\"%2\" w:hRule=\"atLeast\" w:wrap=\"around\" "
                               "w:vAnchor=\"page\" w:hAnchor=\"page\" w:x=\"%3\" w:y=\"%4\"/>")
                    .arg(twips(it.rect.width()))
                    .arg(twips(it.rect.height()))
                    .arg(twips(it.rect.left()))
                    .arg(twips(it.rect.top()));
    // memoParagraph changes these; they are restored afterwards, so the paragraph after keeps the
    // style choice it would have had.
    const DisplayItem* previousText = m_previousText;
    const QString previousStyle = m_previousStyle;
    const double columnWidth = m_columnWidth;
    m_columnWidth = it.rect.width();
    // Starting the cursor at the rect's top makes `before` the first line's offset inside the
    // frame.
    double cursor = it.rect.top();
    const QString xml = memoParagraph(Group{it.flow, {item}, {}}, cell, cursor, false,
                                      it.rect.width() < 0.45 * m_content.width() ? QStringLiteral("YanMetin")
                                                                                : QStringLiteral("Normal"));
    // Cleared so later paragraphs are not framed.
    m_framePr.clear();
    m_previousText = previousText;
    m_previousStyle = previousStyle;
    m_columnWidth = columnWidth;
    return xml;
}

QString Builder::richParagraphs(const Group& g, const Cell& cell, double& cursor, bool& pageBreak)
{
    const DisplayItem& it = (*m_items)[g.items.first()];
    // The next memo's style choice sees this item, under its Aciklama style.
    m_previousText = &it;
    m_previousStyle = QStringLiteral("Aciklama");
    const QTextDocument& doc = *it.document;
    doc.documentLayout()->documentSize(); // lays out what is not laid out yet
    const QFont font = doc.defaultFont();
    RunLook look;
    look.family = it.fontFamily.isEmpty() ? font.family() : it.fontFamily;
    // Size fallbacks: the item, then the document's default font, then 10 pt.
    look.pointSize = it.fontPointSize > 0 ? it.fontPointSize : (font.pointSizeF() > 0 ? font.pointSizeF() : 10.0);
    look.color = it.textColor.isValid() ? it.textColor : QColor(Qt::black);
    const RunLook& base = style(QStringLiteral("Aciklama"), look);
    const QPointF origin = it.rect.topLeft() + it.documentOrigin;

    QString out;
    bool firstParagraph = true;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const QTextLayout* layout = b.layout();
        // Hidden, unlaid or empty blocks produce no paragraph.
        if (!b.isVisible() || !layout || layout->lineCount() == 0)
            continue;
        const QTextLine l0 = layout->lineAt(0);
        // a block the item's clip leaves out entirely is not shown
        const double blockTop = origin.y() + layout->position().y();
        const QTextLine last = layout->lineAt(layout->lineCount() - 1);
        // A block is skipped when it ends above the clip's top or starts at or below its bottom.
        if (it.clip.isValid() && (blockTop + last.y() + last.height() < it.clip.top() ||
                                  blockTop + l0.y() >= it.clip.bottom()))
            continue;
        // The line height is the distance between the first two lines, or the first line's height
        // when there is only one.
        const double pitch = layout->lineCount() > 1 ? layout->lineAt(1).y() - l0.y() : l0.height();
        const QPointF at = origin + layout->position();
        const double top = at.y() + l0.y();
        const double before = qMax(0.0, top - cursor);
        const double paraTop = cursor + before;
        // x0 starts the first line and `rest` the later lines. x0 30 with rest 20 gives a left
        // indent of 20 and a first-line indent of 10.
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
        // A list item hangs its marker: the indent is at x0 and the hang is at most 12 px, never
        // more than the indent. A left of 8 hangs 8.
        if (const QTextList* list = b.textList()) {
            numId = listId(list);
            // the marker hangs before the text, as the layout draws it
            left = x0 - cell.left;
            firstLine = -qMin(left, 12.0);
        }
        const double right = cell.right - it.rect.right();
        // Anchored drawings go only into the block's first paragraph.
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
            // Weights of DemiBold or heavier count as bold.
            r.bold = cf.fontWeight() >= QFont::DemiBold;
            r.italic = cf.fontItalic();
            r.underline = cf.fontUnderline();
            r.strike = cf.fontStrikeOut();
            // A colour applies only when the format sets a brush that draws.
            if (cf.hasProperty(QTextFormat::ForegroundBrush) && cf.foreground().style() != Qt::NoBrush)
                r.color = cf.foreground().color();
            runs += linked(cf.isAnchor() ? cf.anchorHref() : QString(),
                           textRun(frag.text(), runProperties(r, base)));
        }
        out += QStringLiteral("<w:p>") +
               paragraphProperties(QStringLiteral("Aciklama"), pageBreak, {}, before, pitch, left, right, firstLine,
                                   jc, numId) +
               runs + QStringLiteral("</w:p>");
        // The caller's page break goes on the first emitted paragraph only, and the flag is
        // cleared for the caller.
        pageBreak = false;
        firstParagraph = false;
        // Advances by the block's line count at its pitch.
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
    // The page break goes on a spacer paragraph ahead of the table, and the cursor grows by that
    // spacer.
    if (pageBreak) {
        out += spacer(true);
        cursor += kSpacer;
        pageBreak = false;
    }
    const int n = int(g.items.size());
    QVector<double> bounds(n + 1);
    bounds[0] = cell.left;
    bounds[n] = cell.right;
    // Each later item's column starts at its left edge, clamped between the previous bound and the
    // cell's right, so widths are never negative. With a cell of 0..500 and items at 0 and 320,
    // the bounds are 0, 320 and 500.
    for (int k = 1; k < n; ++k)
        bounds[k] = qBound(bounds[k - 1], (*m_items)[g.items[k]].rect.left(), cell.right);
    bool datesBeside = false;
    // When any later memo is right-aligned, every memo cell is forced to GirisBasligi.
    for (int k = 1; k < n; ++k)
        datesBeside = datesBeside || ((*m_items)[g.items[k]].kind == ItemKind::Memo &&
                                      memoShape((*m_items)[g.items[k]]).right);
    QString grid, cells;
    double bottom = cursor;
    for (int k = 0; k < n; ++k) {
        const Cell sub{bounds[k], bounds[k + 1]};
        // The group's drawings go into the first cell only.
        Group single{g.flow, {g.items[k]}, k == 0 ? g.drawings : QVector<int>{}};
        // Every cell starts from the same cursor, and page breaks inside cells are dropped.
        double c = cursor;
        bool noBreak = false;
        QString body;
        if ((*m_items)[g.items[k]].kind == ItemKind::RichText)
            body = richParagraphs(single, sub, c, noBreak);
        else
            body = memoParagraph(single, sub, c, false,
                                 datesBeside ? QStringLiteral("GirisBasligi") : QString());
        // The row ends at its tallest cell.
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
    // The spacer's height follows the table's bottom.
    cursor = bottom + kSpacer;
    return out;
}


} // namespace sorelta::render::docx
