#pragma once

#include <QString>
#include <QStringList>

namespace sorelta::data {

// What a CV template reads: named row sets ("Personel", "Egitim", ...) whose
// columns are addressed by name. The data module serves the thirteen report
// datasets through this; tests serve fixtures through it.
class ReportData {
public:
    virtual ~ReportData() = default;

    // True when a row set of that name exists (names compare ignoring case).
    virtual bool hasDataset(const QString& dataset) const = 0;

    // Number of rows the template sees; 0 for an unknown row set.
    virtual int rowCount(const QString& dataset) const = 0;

    // The column's value of row `row` as text, the way a template prints it:
    // NULL and empty text read as "", booleans as "True"/"False". An unknown
    // row set, row or column reads as "". Column names compare ignoring case.
    virtual QString text(const QString& dataset, int row, const QString& column) const = 0;

    // The column names of a row set, in table order; empty when unknown.
    virtual QStringList columns(const QString& dataset) const = 0;
};

} // namespace sorelta::data
