/*
 * Turns a position in a level box into the digit of its picture, and into the picture paths stored
 * in a row's picture columns.
 */
#include "editors/levels.h"

namespace sorelta::editors {

QStringList levelItems(LevelScale scale)
{
    if (scale == LevelScale::Skill)
        return {QString(), QStringLiteral("Acemi"), QStringLiteral("Başlangıç"), QStringLiteral("Yetenekli"),
                QStringLiteral("Deneyimli"), QStringLiteral("Uzman")};
    return {QString(),          QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("B1"),
            QStringLiteral("B2"), QStringLiteral("C1"), QStringLiteral("C2")};
}

int levelDigit(LevelScale scale, int position)
{
    const int count = scale == LevelScale::Skill ? 6 : 7;
    if (position < 0 || position >= count)
        return -1;
    // Skill positions map one to one; from language position 2 (A2) onward the digit drops by one,
    // so A1 and A2 both give 1 and C2 (position 6) gives 5.
    if (scale == LevelScale::Skill || position <= 1)
        return position;
    return position - 1;
}

QList<QPair<QString, QString>> levelPicturePaths(LevelScale scale, int position)
{
    const int digit = levelDigit(scale, position);
    if (digit < 0)
        return {};
    const QString base = QStringLiteral("img\\") + QString::number(digit);
    QList<QPair<QString, QString>> paths{
        {QStringLiteral("yildiz"), base + QStringLiteral(".png")},
        {QStringLiteral("yildiz2"), base + QStringLiteral("x.png")},
    };
    // Only skills get the third PNG column; for Skill position 3 the list is img\3.png,
    // img\3x.png, img\3xx.png, img\3.svg, img\3x.svg.
    if (scale == LevelScale::Skill)
        paths.append({QStringLiteral("yildiz3"), base + QStringLiteral("xx.png")});
    paths.append({QStringLiteral("yildiz_svg"), base + QStringLiteral(".svg")});
    paths.append({QStringLiteral("yildiz_svg2"), base + QStringLiteral("x.svg")});
    return paths;
}

} // namespace sorelta::editors
