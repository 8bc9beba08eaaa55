/*
 * Cuts over-long text to kMaxTextChars characters, leaving room for the cut mark and never
 * splitting a surrogate pair.
 */
#include "render/textlimit.h"

namespace sorelta::render {

QString limitText(QString text)
{
    if (text.size() <= kMaxTextChars)
        return text;
    qsizetype keep = kMaxTextChars - 1;
    if (text.at(keep - 1).isHighSurrogate())
        --keep;
    text.truncate(keep);
    text.append(QChar(kCutMark));
    text.squeeze();
    return text;
}

} // namespace sorelta::render
