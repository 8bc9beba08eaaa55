#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace sorelta::exchange {

// Reads CSV text as RFC 4180 has it: fields separated by commas, records
// by CRLF or LF; a quoted field may hold commas, line breaks and doubled
// quotes. A UTF-8 byte order mark is skipped. Never fails: an unclosed
// quote runs to the end of the text.
QList<QStringList> parseCsv(const QByteArray& utf8);

// A CSV file with a header row: values by column name, in any column
// order; names compare ignoring case and surrounding blanks.
class CsvTable {
public:
    explicit CsvTable(const QByteArray& utf8);
    qsizetype rowCount() const { return m_rows.size(); }
    // The value in `column` of row `row`; empty when the column is missing.
    QString value(qsizetype row, const QString& column) const;
    bool hasColumn(const QString& column) const { return m_header.contains(column.trimmed().toLower()); }

private:
    QStringList m_header; // lower case
    QList<QStringList> m_rows;
};

} // namespace sorelta::exchange
