/*
 * Reduces strings to the characters XML 1.0 permits and, in xmlText, escapes the markup characters
 * as well. Both functions share one scan, which passes each kept UTF-16 unit to a callback.
 */
#include "render/xmltext.h"

namespace sorelta::render {

namespace {

// Calls `keep` for each character (or surrogate pair, as two) XML allows.
template<typename Keep>
void allowed(const QString& s, Keep keep)
{
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        const char16_t u = c.unicode();
        // A valid pair is kept as two units; a high surrogate without its low half falls through
        // to the next test and is dropped.
        if (c.isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate()) {
            keep(c);
            keep(s[++i]);
            continue;
        }
        if (c.isSurrogate() || (u < 0x20 && u != '\t' && u != '\n' && u != '\r') || u == 0xFFFE || u == 0xFFFF)
            continue;
        keep(c);
    }
}

} // namespace

QString xmlChars(const QString& s)
{
    QString out;
    out.reserve(s.size());
    allowed(s, [&out](QChar c) { out += c; });
    return out;
}

QString xmlText(const QString& s)
{
    QString out;
    // The extra 8 units leave room for a few escapes before the string has to grow.
    out.reserve(s.size() + 8);
    allowed(s, [&out](QChar c) {
        switch (c.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '"': out += QLatin1String("&quot;"); break;
        default: out += c; break;
        }
    });
    return out;
}

} // namespace sorelta::render
