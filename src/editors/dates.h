#pragma once

#include <QString>
#include <QStringList>

class QComboBox;

namespace sorelta::data {
class Dataset;
}

namespace sorelta::editors {

// The caption of the ongoing box, also what a saved ongoing row holds as
// its end month.
inline QString ongoingText() { return QStringLiteral("Devam ediyor"); }

// The year list runs from 1950 to ten years after the current year.
constexpr int kFirstYear = 1950;
int lastYear();

// Items of the month boxes: empty, Ocak ... Aralık (13).
QStringList monthItems();
// Items of the year boxes: empty, then kFirstYear ... lastYear().
QStringList yearItems();

// Position of a year box's text in the year list: 0 for the empty text,
// 1 for kFirstYear and so on, -1 for any other text.
int yearPosition(const QString& text);

// True when an item may not be saved with these dates: its end year stands
// before its start year in the year list and it is not ongoing. Only years
// count; an empty end year stands before every year.
bool endYearBeforeStart(const QString& startYear, const QString& endYear, bool ongoing);

// Why an item may not be saved with these years, as the message to show;
// empty when it may. A year is four digits within the year list, or empty;
// a finished item (not ongoing) with a start year needs an end year that
// does not stand before it. The end year of an ongoing item is not looked
// at: saving empties it.
QString datesProblem(const QString& startYear, const QString& endYear, bool ongoing);
// Why one year box's text is no year ("Başlangıç yılı \"19\" ..."), or
// empty when it is a listed year or empty. `which` names the box.
QString yearProblem(const QString& which, const QString& text);
// The same for the row being edited in a dataset of dated items; empty for
// any other dataset.
QString datesProblem(const data::Dataset& ds);

// Lets a year box take only digits, at most four, and keeps typed texts
// out of its list.
void restrictToYear(QComboBox* box);

} // namespace sorelta::editors
