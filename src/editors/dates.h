#pragma once

#include <QString>
#include <QStringList>

namespace sorelta::editors {

// The caption of the ongoing box, also what a saved ongoing row holds as
// its end month.
inline QString ongoingText() { return QStringLiteral("Devam ediyor"); }

// Items of the month boxes: empty, Ocak ... Aralık (13).
QStringList monthItems();
// Items of the year boxes: empty, 2000 ... 2030 (32).
QStringList yearItems();

// Position of a year box's text in the year list: 0 for the empty text,
// 1 for 2000 ... 31 for 2030, -1 for any other text.
int yearPosition(const QString& text);

// True when an item may not be saved with these dates: its end year stands
// before its start year in the year list and it is not ongoing. Only years
// count; an empty end year stands before every year.
bool endYearBeforeStart(const QString& startYear, const QString& endYear, bool ongoing);

} // namespace sorelta::editors
