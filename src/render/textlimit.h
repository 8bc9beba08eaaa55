#pragma once

#include <QString>

namespace sorelta::render {

// The most characters of text one field or one text box brings to a CV.
// A sheet holds a few thousand characters and a box never spans sheets,
// so nothing a CV can show is lost; what lies beyond would only cost
// layout time and memory (an unbroken word costs time in the square of
// its length).
inline constexpr qsizetype kMaxTextChars = 20000;

// The mark that ends a text cut at the limit.
inline constexpr char16_t kCutMark = u'\u2026'; // …

// `text` cut to kMaxTextChars characters, its end then marked with "…".
// A cut never splits a surrogate pair.
QString limitText(QString text);

} // namespace sorelta::render
