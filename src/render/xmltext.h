#pragma once

#include <QString>

namespace sorelta::render {

// `s` without the characters XML 1.0 cannot hold at all: control characters
// other than tab, line feed and carriage return, unpaired surrogates,
// U+FFFE and U+FFFF.
QString xmlChars(const QString& s);

// Text as XML character data or attribute value: what xmlChars keeps, with
// '&', '<', '>' and '"' escaped, so a stray control character in a name
// never makes a file no XML parser can read.
QString xmlText(const QString& s);

} // namespace sorelta::render
