#include "app/rtfplain.h"

#include <QVector>

namespace sorelta::app {

namespace {

// Bytes 0x80 to 0x9F come from the table, and six bytes become Turkish letters. Every other byte
// is taken as the code point of the same number.
char16_t cp1254(unsigned char b)
{
    static constexpr char16_t high[32] = {
        0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0xFFFD, 0x0178,
    };
    switch (b) {
    case 0xD0: return u'Ğ';
    case 0xDD: return u'İ';
    case 0xDE: return u'Ş';
    case 0xF0: return u'ğ';
    case 0xFD: return u'ı';
    case 0xFE: return u'ş';
    default: return (b >= 0x80 && b < 0xA0) ? high[b - 0x80] : char16_t(b);
    }
}

// Gives the value 0 to 15 of one hex digit in either case, or -1 for any other character.
int hexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool isSkippedDestination(const QByteArray& word)
{
    static const char* const words[] = {"fonttbl", "colortbl", "stylesheet", "info", "pict", "header",
                                        "footer", "listtable", "listoverridetable", "pntext", "pntxta",
                                        "pntxtb", "themedata", "colorschememapping", "latentstyles",
                                        "datastore", "xmlnstbl", "rsidtbl", "generator", "object"};
    for (const char* w : words) {
        if (word == w)
            return true;
    }
    return false;
}

} // namespace

QString rtfPlainText(const QByteArray& rtf)
{
    struct Group {
        bool skip = false;
        int uc = 1;
    };
    QVector<Group> stack{Group{}};
    QString out;
    int pendingSkip = 0; // fallback characters still to drop after \uN
    const qsizetype n = rtf.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = rtf[i];
        Group& g = stack.last();
        if (c == '{') {
            // A new group starts with its parent's state.
            stack.append(g);
            // A pending fallback count never crosses a brace.
            pendingSkip = 0;
        } else if (c == '}') {
            // The outermost group is never popped, so a stray '}' leaves parsing going.
            if (stack.size() > 1)
                stack.removeLast();
            pendingSkip = 0;
        } else if (c == '\\' && i + 1 < n) {
            const char d = rtf[i + 1];
            if (d == '\'' && i + 3 < n) {
                const int hi = hexDigit(rtf[i + 2]), lo = hexDigit(rtf[i + 3]);
                // The escape uses up four characters even when they are not hex digits; nothing is
                // output then.
                i += 3;
                if (hi < 0 || lo < 0)
                    continue;
                if (pendingSkip > 0) {
                    --pendingSkip;
                } else if (!g.skip) {
                    out.append(QChar(cp1254(static_cast<unsigned char>(hi * 16 + lo))));
                }
            } else if (d == '*') {
                g.skip = true;
                ++i;
            } else if ((d >= 'a' && d <= 'z') || (d >= 'A' && d <= 'Z')) {
                qsizetype j = i + 1;
                while (j < n && ((rtf[j] >= 'a' && rtf[j] <= 'z') || (rtf[j] >= 'A' && rtf[j] <= 'Z')))
                    ++j;
                const QByteArray word = rtf.mid(i + 1, j - i - 1);
                qsizetype k = j;
                if (k < n && (rtf[k] == '-' || (rtf[k] >= '0' && rtf[k] <= '9')))
                    ++k;
                // The parameter text is at most 12 characters, sign included.
                while (k < n && rtf[k] >= '0' && rtf[k] <= '9' && k - j < 12)
                    ++k;
                const bool hasParam = k > j;
                const long long param = hasParam ? rtf.mid(j, k - j).toLongLong() : 0;
                // One space after a control word is its delimiter, not text.
                if (k < n && rtf[k] == ' ')
                    ++k;
                // The loop's ++i then lands on the first character after the word.
                i = k - 1;
                if (isSkippedDestination(word)) {
                    g.skip = true;
                } else if (word == "par" || word == "line") {
                    if (!g.skip)
                        out.append(QLatin1Char('\n'));
                } else if (word == "tab") {
                    if (!g.skip)
                        out.append(QLatin1Char('\t'));
                } else if (word == "uc" && hasParam) {
                    g.uc = int(qBound(0LL, param, 10LL));
                } else if (word == "u" && hasParam) {
                    if (!g.skip)
                        out.append(QChar(char16_t(param < 0 ? param + 65536 : param)));
                    pendingSkip = g.uc;
                } else if (word == "bin" && hasParam) {
                    // \binN skips N raw bytes, never past the end of the input.
                    i += qBound(0LL, param, static_cast<long long>(n - i - 1));
                }
            } else {
                ++i; // an escaped symbol: \\ \{ \} or a control symbol
                // Any other control symbol adds nothing.
                if (!g.skip && (d == '\\' || d == '{' || d == '}'))
                    out.append(QLatin1Char(d));
            }
        } else if (c == '\r' || c == '\n') {
            // line breaks of the file are not text
        } else if (pendingSkip > 0) {
            --pendingSkip;
        } else if (!g.skip) {
            out.append(QChar(cp1254(static_cast<unsigned char>(c))));
        }
    }
    return out;
}

} // namespace sorelta::app
