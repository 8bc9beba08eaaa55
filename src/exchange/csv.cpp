/*
 * Splits UTF-8 CSV bytes into records of fields in one pass, then wraps the result in a table
 * whose first record names the columns. parseCsv tracks two flags: whether it is inside quotes,
 * and whether the current record has begun. The second flag is why blank lines give no record.
 * CsvTable trims and lowers the header names once in its constructor, and value treats the
 * requested column name the same way, so lookups ignore case and surrounding blanks.
 */
#include "exchange/csv.h"

namespace sorelta::exchange {

QList<QStringList> parseCsv(const QByteArray& utf8)
{
    const QString text = QString::fromUtf8(utf8.startsWith("\xEF\xBB\xBF") ? utf8.mid(3) : utf8);
    QList<QStringList> records;
    QStringList record;
    QString field;
    bool quoted = false;     // inside a quoted field
    bool anything = false;   // the record has begun
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u'"') {
                // A doubled quote inside quotes is one literal quote, so "a""b" gives a"b. A
                // single quote only ends quoting, and any characters after it still join the same
                // field.
                if (i + 1 < n && text[i + 1] == u'"') {
                    field += u'"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
            continue;
        }
        if (c == u'"') {
            quoted = true;
            // Opening a quote marks the record as begun, so a line holding only "" still yields
            // one empty field instead of being skipped.
            anything = true;
        } else if (c == u',') {
            record << field;
            field.clear();
            anything = true;
        } else if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
                ++i;
            // An empty line gives no record. A line holding only a comma does give one, because
            // the comma set anything: ",\n" yields two empty fields.
            if (anything || !field.isEmpty()) {
                record << field;
                records << record;
            }
            record.clear();
            field.clear();
            anything = false;
        } else {
            field += c;
            anything = true;
        }
    }
    if (anything || !field.isEmpty()) {
        record << field;
        records << record;
    }
    return records;
}

CsvTable::CsvTable(const QByteArray& utf8)
{
    m_rows = parseCsv(utf8);
    if (m_rows.isEmpty())
        return;
    // The header row is taken out of m_rows, so row 0 in value is the first data record.
    for (const QString& name : m_rows.takeFirst())
        m_header << name.trimmed().toLower();
}

QString CsvTable::value(qsizetype row, const QString& column) const
{
    // A missing column, a row out of range and a record shorter than the header all give an empty
    // string.
    const qsizetype col = m_header.indexOf(column.trimmed().toLower());
    if (col < 0 || row < 0 || row >= m_rows.size() || col >= m_rows[row].size())
        return QString();
    return m_rows[row][col].trimmed();
}

} // namespace sorelta::exchange
