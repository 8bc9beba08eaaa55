/*
 * Measures and breaks text for printing. measureDevice gives one small image whose resolution is
 * the template's pixels per inch, and every font metric and layout here is taken on it. makeFont
 * builds unhinted outline fonts so that widths scale. layoutText cuts the text into paragraphs at
 * newlines, maps bold stretches into each one, adds invisible break points to over-long words, and
 * lets QTextLayout wrap it. Each line becomes runs of equal boldness with x positions, a visible
 * width and a top, and lines are stacked with the style's line spacing.
 */
#include "render/textlayout.h"

#include "render/expression.h"
#include "render/length.h"

#include <QFontMetricsF>
#include <QImage>
#include <QTextLayout>
#include <QTextOption>

namespace sorelta::render {

QPaintDevice* measureDevice()
{
    static QImage device = [] {
        QImage img(1, 1, QImage::Format_ARGB32_Premultiplied);
        // Dots per metre are px per inch / mm per inch × 1000; for 96 and 25.4 that is 3779.5,
        // rounded to 3780.
        const int dotsPerMeter = qRound(Length::kPxPerInch / Length::kMmPerInch * 1000.0);
        img.setDotsPerMeterX(dotsPerMeter);
        img.setDotsPerMeterY(dotsPerMeter);
        return img;
    }();
    return &device;
}

QFont makeFont(const QString& family, double pointSize, bool bold)
{
    QFont f(family);
    f.setPointSizeF(pointSize);
    f.setBold(bold);
    // Without hinting, glyph advances do not snap to device pixels, so measured and printed widths
    // agree at any scale.
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setStyleStrategy(QFont::PreferOutline);
    return f;
}

namespace {

constexpr QChar kBreak(0x200B); // zero width space: a place a line may break

bool breaksAfter(QChar c)
{
    return c == u'@' || c == u'.' || c == u'/' || c == u'-' || c == u'_';
}

// A word wider than a whole line must break somewhere: let it break after
// '@', '.', '/', '-' and '_' (an address or a path splits where a reader
// expects), and only where no blank offers a place. Words that fit on a
// line of their own get no break points, so they move whole to the next
// line. `spans` (bold stretches in paragraph positions) follow the text.
QString addBreakPoints(const QString& para, QVector<BoldSpan>& spans, const QFont& regular, const QFont& bold,
                       double width)
{
    // Without a positive width there is no line to overflow.
    if (width <= 0)
        return para;
    const QFontMetricsF fm(regular, measureDevice());
    const QFontMetricsF fmBold(bold, measureDevice());
    // The widest glyph of either face gives a cheap bound: a word with length × widest within the
    // width surely fits and is not measured.
    const double widest = qMax(fm.maxWidth(), fmBold.maxWidth());
    QVector<int> inserts; // positions a break point goes after
    int i = 0;
    const int n = int(para.size());
    while (i < n) {
        while (i < n && para[i].isSpace())
            ++i;
        int end = i;
        while (end < n && !para[end].isSpace())
            ++end;
        const int length = end - i;
        // Single characters never get break points.
        if (length > 1 && length * widest > width) {
            bool anyBold = false;
            for (const BoldSpan& b : spans)
                anyBold = anyBold || (b.start < end && i < b.start + b.length);
            const QString word = para.mid(i, length);
            if ((anyBold ? fmBold : fm).horizontalAdvance(word) > width)
                for (int k = i; k < end - 1; ++k)
                    if (breaksAfter(para[k]) && !breaksAfter(para[k + 1]))
                        inserts.append(k + 1);
        }
        i = end;
    }
    if (inserts.isEmpty())
        return para;
    QString out;
    out.reserve(n + inserts.size());
    // moved maps every old position, including the end n, to its new position, so span ends can be
    // mapped too.
    QVector<int> moved(n + 1); // old position -> new position
    int next = 0;
    for (int k = 0; k <= n; ++k) {
        // Inserts rise with position because words are scanned left to right, so one forward walk
        // places each mark before its character.
        while (next < inserts.size() && inserts[next] == k) {
            out += kBreak;
            ++next;
        }
        moved[k] = int(out.size());
        if (k < n)
            out += para[k];
    }
    // Example: span {0,5} with a mark inserted at 3 gets moved[0] = 0 and moved[5] = 6, so it
    // becomes {0,6}.
    for (BoldSpan& b : spans) {
        const int s = moved[b.start];
        b.length = moved[b.start + b.length] - s;
        b.start = s;
    }
    return out;
}

} // namespace

LaidText layoutText(const QString& text, const TextStyle& style, double width)
{
    LaidText out;
    // Empty text gives no lines and zero height.
    if (text.isEmpty())
        return out;

    TaggedText tagged;
    if (style.htmlTags) {
        tagged = parseBoldTags(text, style.font.bold);
    } else {
        tagged.text = text;
        if (style.font.bold)
            tagged.bold.append(BoldSpan{0, int(text.size())});
    }

    const QFont font = makeFont(style.font.family, style.font.pointSize, false);
    const QFont boldFont = makeFont(style.font.family, style.font.pointSize, true);
    QTextOption option;
    option.setUseDesignMetrics(true);
    // Zero width spaces count as break opportunities; if no boundary fits, the line breaks
    // anywhere.
    option.setWrapMode(style.wordWrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    // A non-wrapping line gets a width of 1e6 so it never breaks; a negative width is clamped to
    // 0.
    const double lineWidth = style.wordWrap ? qMax(0.0, width) : 1e6;

    QTextCharFormat boldFormat;
    boldFormat.setFontWeight(QFont::Bold);

    double y = 0.0;
    int paraStart = 0;
    const QString& all = tagged.text;
    // The `<=` makes the text after the last newline a paragraph of its own, even when it is
    // empty.
    while (paraStart <= all.size()) {
        int paraEnd = all.indexOf(u'\n', paraStart);
        if (paraEnd < 0)
            paraEnd = int(all.size());
        QString para = all.mid(paraStart, paraEnd - paraStart);

        // bold stretches of this paragraph, in paragraph positions
        QVector<BoldSpan> spans;
        // Spans are clipped to the paragraph, so a bold stretch that crosses a newline is split
        // between paragraphs.
        for (const BoldSpan& b : tagged.bold) {
            const int s = qMax(b.start, paraStart);
            const int e = qMin(b.start + b.length, paraEnd);
            if (s < e)
                spans.append(BoldSpan{s - paraStart, e - s});
        }
        if (style.wordWrap)
            para = addBreakPoints(para, spans, font, boldFont, lineWidth);
        QList<QTextLayout::FormatRange> formats;
        for (const BoldSpan& b : spans)
            formats.append(QTextLayout::FormatRange{b.start, b.length, boldFormat});
        auto isBold = [&spans](int pos) {
            for (const BoldSpan& b : spans)
                if (pos >= b.start && pos < b.start + b.length)
                    return true;
            return false;
        };

        QTextLayout layout(para, font, measureDevice());
        layout.setTextOption(option);
        layout.setFormats(formats);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(lineWidth);
            LaidLine laid;
            laid.ascent = line.ascent();
            laid.height = line.ascent() + line.descent();
            const int start = line.textStart();
            const int end = start + line.textLength();
            // blanks at the end of a line take no part in its alignment
            int visibleEnd = end;
            while (visibleEnd > start && para[visibleEnd - 1].isSpace())
                --visibleEnd;
            // The width runs only to the last non-blank character.
            laid.width = line.cursorToX(visibleEnd) - line.cursorToX(start);
            int runStart = start;
            // A line is cut into runs wherever boldness changes.
            while (runStart < end) {
                const bool bold = isBold(runStart);
                int runEnd = runStart + 1;
                while (runEnd < end && isBold(runEnd) == bold)
                    ++runEnd;
                LaidRun run;
                run.text = para.mid(runStart, runEnd - runStart);
                // Break marks are removed from the printed text; they have no width, so the x
                // positions taken from the layout still hold.
                run.text.remove(kBreak);
                run.bold = bold;
                run.x = line.cursorToX(runStart);
                laid.runs.append(run);
                runStart = runEnd;
            }
            // blanks where a line was broken are not printed
            if (end < para.size() && !laid.runs.isEmpty()) {
                QString& last = laid.runs.last().text;
                while (!last.isEmpty() && last.back().isSpace())
                    last.chop(1);
            }
            // Spacing goes only between lines, across paragraph ends too, never above the first
            // line.
            if (!out.lines.isEmpty())
                y += style.lineSpacing;
            laid.top = y;
            y += laid.height;
            out.widest = qMax(out.widest, laid.width);
            out.lines.append(laid);
        }
        layout.endLayout();
        // Skips the newline itself.
        paraStart = paraEnd + 1;
    }
    out.height = y;
    return out;
}

} // namespace sorelta::render
