#pragma once

// Single-byte code pages used to decode the 8-bit text of RTF documents
// (\'xx escapes and raw bytes).
namespace sorelta::rtf {

// The code page Windows documents mean by a font's \fcharsetN; 0 when the
// charset names no particular code page (default charset: use the
// document's own code page).
int codePageForCharset(int charset);

// The decoding table of a code page (upper half, bytes 0x80..0xFF), or
// nullptr when the code page is not supported.
const char16_t* codePageTable(int codePage);

// The character a byte stands for in a code page given by its table; the
// table may be nullptr (Latin-1). Returns 0 for a byte the code page leaves
// undefined.
inline char16_t decodeByte(const char16_t* table, unsigned char byte)
{
    if (byte < 0x80 || !table)
        return byte;
    return table[byte - 0x80];
}

} // namespace sorelta::rtf
