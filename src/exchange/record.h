#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace sorelta::data {
class Database;
}

namespace sorelta::exchange {

// One section row or the person row: column name -> value (text as
// QString, t_devam as bool). SabitID and ID are never part of it.
using RecordRow = QMap<QString, QVariant>;

// Everything stored about one person, independent of any key: what an
// export reads and an import writes.
struct PersonRecord {
    RecordRow person;                       // PERSONEL columns
    QMap<QString, QList<RecordRow>> rows;   // section table -> rows in stored order
    // On import: a picture file to copy into img\ as the person's photo.
    QString photoSource;

    QList<RecordRow> section(const QString& table) const { return rows.value(table); }
};

// Reads person `id` with its rows of all twelve sections (in SabitID
// order). Throws std::runtime_error when there is no such person.
PersonRecord readPerson(data::Database& db, qint64 id);

// What an import wrote and what it could not take as it was.
struct ImportResult {
    qint64 personId = 0;
    QStringList notes; // one Turkish sentence each, for the user
};

// Stores `record` as a new person, in one transaction: the person row,
// every section row and the photo (copied from photoSource into the img
// folder under `dataDir`). Texts longer than their column are shortened
// (and a note says so); an empty SIRA becomes "Cv N". Never touches an
// existing person. On any failure nothing is stored, no photo copy is
// left, and the error is thrown.
ImportResult insertPerson(data::Database& db, PersonRecord record, const QString& dataDir,
                          QStringList notes = {});

// The twelve section tables in the order the data module opens them.
const QStringList& sectionTables();

// The month names a dated row stores, January first.
const QStringList& monthNames();

// A month and year as a dated row stores them.
struct RowDate {
    QString month; // Ocak..Aralık or empty
    QString year;  // four digits or empty
};

// The dated columns of a row; no end date after a start date means the
// item goes on.
void setRowDates(RecordRow& row, const RowDate& start, const RowDate& end, bool endGiven);

// The trimmed parts that are not empty, joined by `sep`.
QString joinNonEmpty(const QStringList& parts, const QString& sep);

} // namespace sorelta::exchange
