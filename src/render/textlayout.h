#pragma once

#include "render/model.h"

#include <QFont>
#include <QPaintDevice>
#include <QString>
#include <QVector>

namespace sorelta::render {

// The device text is measured on: 96 dots per inch, so one device pixel is
// one template pixel whatever screen the program runs on. It lives as long
// as the program; documents laid out on it may be painted at any time.
QPaintDevice* measureDevice();

// The font of a template font description, set up for measuring and
// drawing alike (no hinting, so widths do not depend on the device).
QFont makeFont(const QString& family, double pointSize, bool bold);
inline QFont makeFont(const FontSpec& f) { return makeFont(f.family, f.pointSize, f.bold); }

// A piece of one text line in one weight; x from the line's left edge.
struct LaidRun {
    QString text;
    bool bold = false;
    double x = 0.0;
};

struct LaidLine {
    double top = 0.0;       // from the top of the text
    double ascent = 0.0;
    double height = 0.0;    // ascent + descent
    double width = 0.0;     // width of the text up to its last non-blank
    QVector<LaidRun> runs;
};

struct LaidText {
    QVector<LaidLine> lines;
    double height = 0.0;    // lines plus the spacing between them
    double widest = 0.0;    // the widest line
};

struct TextStyle {
    FontSpec font;
    bool htmlTags = false;
    bool wordWrap = true;
    double lineSpacing = 2.0;
};

// Breaks text into lines the way a memo prints it: '\n' starts a new line;
// with word wrap on, lines also break at word boundaries to fit `width`
// (a word wider than that breaks where it must); with tags on, "<b>" and
// "</b>" switch bold and are not printed. Empty text has no lines.
LaidText layoutText(const QString& text, const TextStyle& style, double width);

} // namespace sorelta::render
