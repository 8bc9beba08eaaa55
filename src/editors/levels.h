#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace sorelta::editors {

// The two level lists of the rated sections.
enum class LevelScale {
    Skill,    // empty, Acemi ... Uzman
    Language, // empty, A1 ... C2
};

// The items of a level box, the empty item first.
QStringList levelItems(LevelScale scale);

// The picture digit (0 to 5) of the item at `position`; -1 outside the list.
// Languages fold six levels onto five digits: A1 and A2 both draw digit 1.
int levelDigit(LevelScale scale, int position);

// The picture columns of a row and the relative paths to store in them for
// the item at `position`, e.g. {"yildiz2", "img\\3x.png"}. Skills have five
// columns, languages four (no yildiz3). Empty outside the list.
QList<QPair<QString, QString>> levelPicturePaths(LevelScale scale, int position);

} // namespace sorelta::editors
