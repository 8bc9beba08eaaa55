/*
 * Turns a written length such as "10.47 mm" into template pixels: a leading number, then an
 * optional unit, trimmed and compared in lower case.
 */
#include "render/length.h"

namespace sorelta::render {

std::optional<Length> Length::parse(const QString& text)
{
    const QString t = text.trimmed();
    int end = 0;
    // Only digits, '.', '-' and '+' count as the number, so "1e3mm" leaves "e3mm" as the unit and
    // is refused.
    while (end < t.size() && (t[end].isDigit() || t[end] == u'.' || t[end] == u'-' || t[end] == u'+'))
        ++end;
    bool ok = false;
    const double v = t.left(end).toDouble(&ok);
    if (!ok)
        return std::nullopt;
    const QString unit = t.mid(end).trimmed().toLower();
    if (unit.isEmpty() || unit == u"px")
        return px(v);
    if (unit == u"mm")
        return mm(v);
    if (unit == u"cm")
        return cm(v);
    if (unit == u"pt")
        return pt(v);
    if (unit == u"in")
        return inches(v);
    if (unit == u"twips")
        return twips(v);
    if (unit == u"emu")
        return emu(v);
    return std::nullopt;
}

} // namespace sorelta::render
