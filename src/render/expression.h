#pragma once

#include <QString>
#include <QVector>
#include <functional>

namespace sorelta::render {

// A piece of template text: literal text, or a field reference written
// [Dataset."field"].
struct TextSegment {
    bool isField = false;
    QString text;       // literal text
    QString dataset;    // field reference
    QString field;
};

// Splits text into literal pieces and field references. Anything that is
// not exactly of the form [Name."field"] stays literal.
QVector<TextSegment> splitExpressions(const QString& text);

// The text with each field reference replaced by lookup(dataset, field),
// bounded as limitText() bounds it: a longer result ends in "…".
using FieldLookup = std::function<QString(const QString& dataset, const QString& field)>;
QString fillExpressions(const QString& text, const FieldLookup& lookup);

// A run of text in one weight.
struct BoldSpan {
    int start = 0;
    int length = 0;
};

// Text with "<b>" and "</b>" taken out; `bold` lists the stretches that
// print bold. `startBold` is the weight before the first tag.
struct TaggedText {
    QString text;
    QVector<BoldSpan> bold;
};
TaggedText parseBoldTags(const QString& text, bool startBold);

} // namespace sorelta::render
