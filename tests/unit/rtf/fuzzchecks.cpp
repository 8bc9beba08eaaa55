/*
 * Runs the RTF lexer and reader over arbitrary bytes and returns the first broken rule as a short
 * message, or an empty string when all rules hold. checkLexer passes the same bytes twice through
 * lexAll: once widened byte by byte, and once paired low byte first into UTF-16 units. lexAll
 * pulls tokens until End, checking each token's shape and bounding how many tokens there can be.
 * checkReader reads the bytes both as UTF-8 text and as raw bytes. It round-trips the raw read
 * through writeRtf and readRtf, then reads the text again under a 40-character limit and compares
 * that with the unlimited read.
 */
#include "fuzzchecks.h"

#include "rtf/rtflexer.h"
#include "rtf/rtfreader.h"
#include "rtf/rtfwriter.h"

#include <QString>
#include <QTextDocument>

#include <string_view>
#include <vector>

namespace rtffuzz {

namespace {

using sorelta::rtf::Lexer;
using sorelta::rtf::Token;

// Only ASCII letters count, because control word names and control symbols are judged against this
// set alone.
bool isLetter(char16_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

std::string lexAll(const std::u16string& text)
{
    const char16_t* begin = text.data();
    const char16_t* end = begin + text.size();
    Lexer lexer(begin, end);
    // every token but End takes at least one character
    const std::size_t most = text.size() + 1;
    // Allows one digit more than kParamLimit. For example, a limit of 100 accepts parameters up to
    // 1009 and down to -1009.
    constexpr long long kParamMost = (long long)Lexer::kParamLimit * 10 + 9;
    for (std::size_t n = 0;; ++n) {
        if (n > most)
            return "more tokens than characters";
        const Token t = lexer.next();
        switch (t.kind) {
        case Token::End:
            // End must stay at End: a second call after the end must not produce another token.
            if (lexer.next().kind != Token::End)
                return "a token after the end";
            return {};
        case Token::Word:
            if (t.name.empty() || t.name.size() > Lexer::kMaxWordLength)
                return "a word name of bad length";
            // The name is a view into the caller's buffer, so its whole span must lie inside
            // [begin, end).
            if (t.name.data() < begin || t.name.data() + t.name.size() > end)
                return "a word name outside the input";
            for (char16_t c : t.name)
                if (!isLetter(c))
                    return "a word name with a non-letter";
            // Besides the range check, a word that carries no parameter must report 0.
            if (t.param > kParamMost || t.param < -kParamMost || (!t.hasParam && t.param != 0))
                return "a parameter out of range";
            break;
        case Token::Hex:
            // Accepts -1 as well as the byte values 0 to 255.
            if (t.param < -1 || t.param > 255)
                return "a hex byte out of range";
            break;
        case Token::Char:
            // Braces, backslash and line ends must always reach the caller as group tokens or
            // control symbols, or be dropped; they must never reach it as text.
            if (t.ch == '{' || t.ch == '}' || t.ch == '\\' || t.ch == '\r' || t.ch == '\n')
                return "a structural character as text";
            break;
        case Token::Symbol:
            if (isLetter(t.ch))
                return "a letter as a control symbol";
            break;
        case Token::GroupOpen:
        case Token::GroupClose:
        case Token::Binary:
            break;
        }
    }
}

} // namespace

std::string checkLexer(QByteArrayView bytes)
{
    // Each byte is zero-extended into one unit, so every unit lies in 0 to 255.
    std::u16string wide(bytes.size(), u'\0');
    for (qsizetype i = 0; i < bytes.size(); ++i)
        wide[i] = static_cast<unsigned char>(bytes[i]);
    if (std::string e = lexAll(wide); !e.empty())
        return "as bytes: " + e;
    // An odd trailing byte is dropped. Each unit is built low byte first: the bytes 0x41 0x00
    // become u'A'.
    std::u16string units(bytes.size() / 2, u'\0');
    for (std::size_t i = 0; i < units.size(); ++i)
        units[i] = char16_t(static_cast<unsigned char>(bytes[2 * i]) | static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
    if (std::string e = lexAll(units); !e.empty())
        return "as UTF-16: " + e;
    return {};
}

std::string checkReader(QByteArrayView bytes)
{
    // QString::fromUtf8 replaces invalid sequences, so any input yields some text for the
    // string-based reader.
    const QString text = QString::fromUtf8(bytes);
    QTextDocument asText;
    // This read is used only at the end, as the reference for the limited read of the same text.
    sorelta::rtf::readRtf(asText, QStringView(text));

    QTextDocument doc;
    sorelta::rtf::readRtf(doc, bytes);
    const QByteArray written = sorelta::rtf::writeRtf(doc);
    QTextDocument again;
    // What the writer produced must read back to the same plain text, and writing that result
    // again must reproduce the same bytes.
    sorelta::rtf::readRtf(again, QByteArrayView(written));
    if (again.toPlainText() != doc.toPlainText())
        return "text changed by write and read";
    if (sorelta::rtf::writeRtf(again) != written)
        return "second write differs from the first";

    constexpr qsizetype kLimit = 40;
    QTextDocument limited;
    // The return value reports whether the reader stopped at the limit.
    const bool cut = sorelta::rtf::readRtf(limited, QStringView(text), kLimit);
    const QString shown = limited.toPlainText();
    // The extra character leaves room for the ellipsis that marks a cut.
    if (shown.size() > kLimit + 1)
        return "more text than the limit";
    if (cut && !shown.endsWith(QChar(0x2026)))
        return "a cut without its mark";
    // An uncut read must match the unlimited read exactly.
    if (!cut && shown != asText.toPlainText())
        return "a document within the limit read differently";
    return {};
}

} // namespace rtffuzz
