#pragma once

// What the RTF fuzz targets check on every input, shared with the CTest
// replay of the seed corpus (tests/fixtures/rtf). Each returns an empty
// string when the input passes, or what went wrong.

#include <QByteArrayView>
#include <string>

namespace rtffuzz {

// The lexer alone, over the bytes taken one per character and over the
// bytes taken as UTF-16: it ends, every token takes input, and the tokens
// are well formed.
std::string checkLexer(QByteArrayView bytes);

// The reader: the document read from the bytes (and from them as UTF-8
// text) is written, and what the writer makes reads back as the same text
// and writes again identically; read with a character limit it is cut
// where it should be.
std::string checkReader(QByteArrayView bytes);

} // namespace rtffuzz
