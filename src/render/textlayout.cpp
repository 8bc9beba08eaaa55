#include "render/textlayout.h"

#include "render/expression.h"
#include "render/length.h"

#include <QImage>
#include <QTextLayout>
#include <QTextOption>

namespace sorelta::render {

QPaintDevice* measureDevice()
{
    static QImage device = [] {
        QImage img(1, 1, QImage::Format_ARGB32_Premultiplied);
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
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setStyleStrategy(QFont::PreferOutline);
    return f;
}

LaidText layoutText(const QString& text, const TextStyle& style, double width)
{
    LaidText out;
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
    QTextOption option;
    option.setUseDesignMetrics(true);
    option.setWrapMode(style.wordWrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    const double lineWidth = style.wordWrap ? qMax(0.0, width) : 1e6;

    QTextCharFormat boldFormat;
    boldFormat.setFontWeight(QFont::Bold);

    double y = 0.0;
    int paraStart = 0;
    const QString& all = tagged.text;
    while (paraStart <= all.size()) {
        int paraEnd = all.indexOf(u'\n', paraStart);
        if (paraEnd < 0)
            paraEnd = int(all.size());
        const QString para = all.mid(paraStart, paraEnd - paraStart);

        // bold stretches of this paragraph, in paragraph positions
        QList<QTextLayout::FormatRange> formats;
        QVector<BoldSpan> spans;
        for (const BoldSpan& b : tagged.bold) {
            const int s = qMax(b.start, paraStart);
            const int e = qMin(b.start + b.length, paraEnd);
            if (s < e) {
                spans.append(BoldSpan{s - paraStart, e - s});
                formats.append(QTextLayout::FormatRange{s - paraStart, e - s, boldFormat});
            }
        }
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
            laid.width = line.cursorToX(visibleEnd) - line.cursorToX(start);
            int runStart = start;
            while (runStart < end) {
                const bool bold = isBold(runStart);
                int runEnd = runStart + 1;
                while (runEnd < end && isBold(runEnd) == bold)
                    ++runEnd;
                LaidRun run;
                run.text = para.mid(runStart, runEnd - runStart);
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
            if (!out.lines.isEmpty())
                y += style.lineSpacing;
            laid.top = y;
            y += laid.height;
            out.widest = qMax(out.widest, laid.width);
            out.lines.append(laid);
        }
        layout.endLayout();
        paraStart = paraEnd + 1;
    }
    out.height = y;
    return out;
}

} // namespace sorelta::render
