/*
 * Converts text between small and capital letters, and tests words for capitals. For Turkish it
 * maps I/ı and İ/i by hand, and for every other language it uses Qt's Unicode mappings. titleCase
 * is built on upperCase and lowerCase, so it gets the Turkish pairs too.
 */
#include "check/casing.h"

namespace sorelta::check {

namespace {

bool isTurkish(const QString& language)
{
    return language == u"tr";
}

} // namespace

QString lowerCase(QStringView text, const QString& language)
{
    if (!isTurkish(language))
        return text.toString().toLower();
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        // Qt's default lower-casing would turn "IŞIK" into "işik". These branches give "ışık"
        // instead.
        if (c == u'I')
            out += QChar(0x0131); // ı
        else if (c == QChar(0x0130)) // İ
            out += u'i';
        else
            out += c.toLower();
    }
    return out;
}

QString upperCase(QStringView text, const QString& language)
{
    if (!isTurkish(language))
        return text.toString().toUpper();
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c == u'i')
            out += QChar(0x0130);
        else if (c == QChar(0x0131))
            out += u'I';
        else
            out += c.toUpper();
    }
    return out;
}

QString titleCase(QStringView text, const QString& language)
{
    if (text.isEmpty())
        return {};
    // Only the first UTF-16 unit is raised and the rest is lowered: "iSTANBUL" in "tr" gives
    // "İstanbul".
    return upperCase(text.left(1), language) + lowerCase(text.mid(1), language);
}

bool isAllCapitals(QStringView word)
{
    bool letter = false;
    for (QChar c : word) {
        if (c.isLetter()) {
            if (c.isLower())
                return false;
            letter = true;
        }
    }
    // A word with no letters at all, such as "123" or an empty one, is not all capitals.
    return letter;
}

bool startsWithCapital(QStringView word)
{
    return !word.isEmpty() && word.front().isUpper();
}

} // namespace sorelta::check
