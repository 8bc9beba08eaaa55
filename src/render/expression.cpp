/*
 * Handles template text before it is drawn: splitExpressions() breaks text into literal pieces and
 * [Dataset."field"] references, fillExpressions() replaces each reference through a lookup and
 * keeps the result within kMaxTextChars, and parseBoldTags() removes <b> and </b> tags while
 * recording which stretches print bold.
 */
#include "render/expression.h"

#include "render/textlimit.h"

namespace sorelta::render {

namespace {

// ASCII letters, digits and '_' only; a name with any other character is not read as a reference.
bool isNameChar(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_';
}

// Reads [Name."field"] at `pos`; returns the length read, 0 when there is
// no reference there.
int readField(const QString& s, int pos, QString* dataset, QString* field)
{
    // Example: for [P."x"] at position 0, the name ends at the '.' (index 2), the field starts at
    // 4 and ends at the '"' at 5, followed by ']'. The result is 5 + 2 − 0 = 7. The name and field
    // must not be empty, and the field may not contain '"', ']' or a line break.
    int i = pos + 1;
    const int nameStart = i;
    while (i < s.size() && isNameChar(s[i]))
        ++i;
    if (i == nameStart || i + 1 >= s.size() || s[i] != u'.' || s[i + 1] != u'"')
        return 0;
    const int nameEnd = i;
    i += 2;
    const int fieldStart = i;
    while (i < s.size() && s[i] != u'"' && s[i] != u']' && s[i] != u'\n')
        ++i;
    if (i == fieldStart || i + 1 >= s.size() || s[i] != u'"' || s[i + 1] != u']')
        return 0;
    *dataset = s.mid(nameStart, nameEnd - nameStart);
    *field = s.mid(fieldStart, i - fieldStart);
    return i + 2 - pos;
}

} // namespace

QVector<TextSegment> splitExpressions(const QString& text)
{
    QVector<TextSegment> out;
    QString literal;
    int i = 0;
    while (i < text.size()) {
        if (text[i] == u'[') {
            TextSegment f;
            f.isField = true;
            const int n = readField(text, i, &f.dataset, &f.field);
            if (n > 0) {
                if (!literal.isEmpty()) {
                    out.append(TextSegment{false, literal, {}, {}});
                    literal.clear();
                }
                out.append(f);
                i += n;
                continue;
            }
        }
        // A '[' that does not start a valid reference is kept as ordinary text, and scanning
        // resumes at the next character.
        literal += text[i];
        ++i;
    }
    if (!literal.isEmpty())
        out.append(TextSegment{false, literal, {}, {}});
    return out;
}

QString fillExpressions(const QString& text, const FieldLookup& lookup)
{
    if (!text.contains(u'['))
        return limitText(text);
    QString out;
    for (const TextSegment& s : splitExpressions(text)) {
        out += s.isField ? limitText(lookup(s.dataset, s.field)) : s.text;
        // Stops adding pieces once the text is already too long; limitText() then cuts the result
        // and adds its "…".
        if (out.size() > kMaxTextChars)
            break;
    }
    return limitText(out);
}

TaggedText parseBoldTags(const QString& text, bool startBold)
{
    TaggedText out;
    out.text.reserve(text.size());
    bool bold = startBold;
    int spanStart = 0;
    auto close = [&] {
        if (bold && out.text.size() > spanStart)
            out.bold.append(BoldSpan{spanStart, int(out.text.size()) - spanStart});
    };
    int i = 0;
    while (i < text.size()) {
        if (text[i] == u'<') {
            const bool open = text.mid(i, 3).compare(QLatin1String("<b>"), Qt::CaseInsensitive) == 0;
            const bool shut = !open && text.mid(i, 4).compare(QLatin1String("</b>"), Qt::CaseInsensitive) == 0;
            if (open || shut) {
                // Repeated tags of the current weight are ignored. For "<b>a<b>b</b>" with
                // startBold false, this records one span {0, 2}; tags match in either letter case.
                if (bold != open) {
                    close();
                    bold = open;
                    spanStart = int(out.text.size());
                }
                i += open ? 3 : 4;
                continue;
            }
        }
        out.text += text[i];
        ++i;
    }
    close();
    return out;
}

} // namespace sorelta::render
