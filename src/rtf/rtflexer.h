#pragma once

#include <cstddef>
#include <string_view>

namespace sorelta::rtf {

// One token of RTF source.
struct Token {
    enum Kind : unsigned char {
        End,        // the input is used up
        GroupOpen,  // {
        GroupClose, // }
        Word,       // \name, \nameN, \name-N: `name`, `hasParam`, `param`
        Symbol,     // \ and a character that is not a letter: `ch` ('*', '~', '{', a line end...)
        Hex,        // \'xx: `param` is the byte, or -1 when no two hex digits follow
        Binary,     // \binN: N characters of binary data, skipped
        Char,       // any other character (line ends in the source are no tokens)
    };
    Kind kind = End;
    bool hasParam = false;
    // The name is longer than any control word (kMaxWordLength letters);
    // `name` then holds its first kMaxWordLength letters.
    bool overlong = false;
    char16_t ch = 0;
    int param = 0;
    std::u16string_view name;
};

// Splits RTF source into tokens. Knows nothing of what the words mean
// except \bin, whose binary data it skips. Never fails: every input is
// some sequence of tokens, read in time linear in its length. RichEdit's
// "{urtf" opening of a document counts as a "{".
class Lexer {
public:
    static constexpr std::size_t kMaxWordLength = 32;
    // Parameters saturate near here, so arithmetic on them cannot overflow.
    static constexpr int kParamLimit = 100000000;

    Lexer(const char16_t* begin, const char16_t* end);
    Token next();

private:
    Token controlSequence();

    const char16_t* const m_begin;
    const char16_t* m_p;
    const char16_t* const m_end;
};

} // namespace sorelta::rtf
