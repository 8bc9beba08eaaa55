#pragma once

namespace sorelta::rtf {

// Whether a character may stand in a document's text. Control characters
// (other than the tab) and QTextDocument's own structure and object markers
// are neither read into a document nor written out of one; the reader and
// the writer share this rule so that a document survives writing and
// reading unchanged.
inline bool isTextChar(char16_t c)
{
    if (c < 0x20)
        return c == '\t';
    return c != 0x7F && c != 0x2029 && c != 0xFFFC && c != 0xFDD0 && c != 0xFDD1 && c != 0xFFFF;
}

} // namespace sorelta::rtf
