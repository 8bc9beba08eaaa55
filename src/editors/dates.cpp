#include "editors/dates.h"

namespace sorelta::editors {

namespace {
constexpr int kFirstYear = 2000;
constexpr int kLastYear = 2030;
} // namespace

QStringList monthItems()
{
    return {QString(),
            QStringLiteral("Ocak"),
            QStringLiteral("Şubat"),
            QStringLiteral("Mart"),
            QStringLiteral("Nisan"),
            QStringLiteral("Mayıs"),
            QStringLiteral("Haziran"),
            QStringLiteral("Temmuz"),
            QStringLiteral("Ağustos"),
            QStringLiteral("Eylül"),
            QStringLiteral("Ekim"),
            QStringLiteral("Kasım"),
            QStringLiteral("Aralık")};
}

QStringList yearItems()
{
    QStringList items{QString()};
    for (int y = kFirstYear; y <= kLastYear; ++y)
        items << QString::number(y);
    return items;
}

int yearPosition(const QString& text)
{
    if (text.isEmpty())
        return 0;
    // exactly four digits of a listed year; " 2015" or "+2015" are not items
    if (text.size() != 4)
        return -1;
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
    }
    const int year = text.toInt();
    if (year < kFirstYear || year > kLastYear)
        return -1;
    return year - kFirstYear + 1;
}

bool endYearBeforeStart(const QString& startYear, const QString& endYear, bool ongoing)
{
    return !ongoing && yearPosition(endYear) < yearPosition(startYear);
}

} // namespace sorelta::editors
