/*
 * Turns UTF-16 RTF source into tokens, one per call. next() reads single characters and hands each
 * backslash sequence to controlSequence(), which reads a control word with its optional signed
 * parameter and delimiting space, a \'xx byte, or a control symbol. The read position m_p only
 * moves forward, and once the input is used up every call returns End.
 */
#include "rtf/rtflexer.h"

#include <algorithm>

namespace sorelta::rtf {

namespace {

bool isLetter(char16_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char16_t c) { return c >= '0' && c <= '9'; }
int hexValue(char16_t c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

Lexer::Lexer(const char16_t* begin, const char16_t* end)
    : m_begin(begin), m_p(begin), m_end(end)
{
}

Token Lexer::next()
{
    Token t;
    while (m_p < m_end) {
        const char16_t c = *m_p++;
        switch (c) {
        case '{':
            // RichEdit also takes "{urtf" (with an optional number and
            // blank) as the start of a document
            if (m_p - 1 == m_begin && m_end - m_p >= 4 && std::equal(m_p, m_p + 4, u"urtf")) {
                m_p += 4;
                while (m_p < m_end && isDigit(*m_p))
                    ++m_p;
                if (m_p < m_end && *m_p == ' ')
                    ++m_p;
            }
            t.kind = Token::GroupOpen;
            return t;
        case '}':
            t.kind = Token::GroupClose;
            return t;
        case '\\':
            return controlSequence();
        case '\r':
        case '\n':
            break; // line ends in RTF source carry no meaning
        default:
            t.kind = Token::Char;
            t.ch = c;
            return t;
        }
    }
    // Reached when only line ends remained; the default Token is End.
    return t;
}

Token Lexer::controlSequence()
{
    Token t;
    if (m_p >= m_end)
        return t; // a lone backslash at the end
    const char16_t c = *m_p;
    if (!isLetter(c)) {
        ++m_p;
        if (c == '\'') {
            t.kind = Token::Hex;
            t.param = -1;
            // With fewer than two hex digits nothing more is consumed, so the digits become
            // ordinary characters: "\'4z" gives a Hex token with param -1, then the characters '4'
            // and 'z'.
            if (m_end - m_p >= 2) {
                const int hi = hexValue(m_p[0]);
                const int lo = hexValue(m_p[1]);
                if (hi >= 0 && lo >= 0) {
                    t.param = hi * 16 + lo;
                    m_p += 2;
                }
            }
            return t;
        }
        t.kind = Token::Symbol;
        t.ch = c;
        return t;
    }
    const char16_t* name = m_p;
    while (m_p < m_end && isLetter(*m_p))
        ++m_p;
    const std::size_t length = m_p - name;
    bool negative = false;
    // A '-' is a sign only when a digit follows it; in "\fs-x" the '-' is left as the next
    // character.
    if (m_p + 1 < m_end && *m_p == '-' && isDigit(m_p[1])) {
        negative = true;
        ++m_p;
    }
    while (m_p < m_end && isDigit(*m_p)) {
        t.hasParam = true;
        // Once param reaches kParamLimit, further digits are consumed but ignored, so the largest
        // value is 999999999 and int cannot overflow.
        if (t.param < kParamLimit)
            t.param = t.param * 10 + (*m_p - '0');
        ++m_p;
    }
    if (negative)
        t.param = -t.param;
    if (m_p < m_end && *m_p == ' ')
        ++m_p; // the delimiting space belongs to the control word

    // The name is cut to kMaxWordLength, so it always fits a buffer of that size; overlong tells
    // the caller that it was cut.
    t.overlong = length > kMaxWordLength;
    t.name = std::u16string_view(name, std::min(length, kMaxWordLength));
    if (!t.overlong && t.name == u"bin") {
        t.kind = Token::Binary;
        if (t.hasParam && t.param > 0)
            m_p += std::min<std::ptrdiff_t>(t.param, m_end - m_p);
        return t;
    }
    t.kind = Token::Word;
    return t;
}

} // namespace sorelta::rtf
