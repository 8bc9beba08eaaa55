#pragma once

#include <QByteArray>
#include <QString>

namespace sorelta::app {

// The text of an RTF document without its formatting: paragraphs,
// \'xx escapes (code page 1254) and \uN characters kept; font and colour
// tables, pictures and other skipped destinations left out. Used for the
// help document when the RTF reader library is not built.
QString rtfPlainText(const QByteArray& rtf);

} // namespace sorelta::app
