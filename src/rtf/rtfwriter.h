#pragma once

#include <QByteArray>

class QTextDocument;

namespace sorelta::rtf {

// A complete RTF document (7-bit ASCII) with the text and formatting of
// doc: fonts, sizes, colours, bold, italic, underline, strike-out,
// paragraphs, line breaks, tabs, alignment and lists. Every non-ASCII
// character is written as \uN with a '?' fallback.
QByteArray writeRtf(const QTextDocument& doc);

} // namespace sorelta::rtf
