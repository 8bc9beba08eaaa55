#pragma once

#include "data/database.h"
#include "data/dataset.h"
#include "data/reportdata.h"
#include "data/sectiontable.h"

#include <QObject>
#include <QString>
#include <QVector>
#include <memory>

namespace sorelta::data {

// What editing controls and command buttons bind to: one dataset, with its
// change notifications passed on under the data source's own name.
class DataSource : public QObject {
    Q_OBJECT
public:
    DataSource(Dataset* dataset, QObject* parent);
    Dataset* dataset() const { return m_dataset; }

signals:
    void dataChanged(int column);
    void stateChanged();

private:
    Dataset* m_dataset;
};


// The one data module: the connection to datacv.db, the person dataset
// xPersonel and the twelve section datasets bound to its current row, a
// data source per dataset, and the thirteen report datasets the templates
// read (Personel, Profil, Egitim, ...). Datasets and data sources are
// children named as in the program (xEgitim, DS_Egitim, Ds_Ref...).
class DataModule : public QObject, public ReportData {
    Q_OBJECT
public:
    explicit DataModule(const QString& databasePath = QStringLiteral("datacv.db"),
                        QObject* parent = nullptr);
    ~DataModule() override;

    // Opens the connection and the thirteen datasets in their order. On a
    // failure the datasets after the failing one stay closed and the error
    // (SQLite's own text) is thrown.
    void open();
    bool isOpen() const;
    // Re-reads every open dataset in opening order, keeping current rows.
    void refreshAll();
    // Replaces the live data with the database in `file`, which the caller
    // has checked (fileProblem), then every dataset re-reads or, if closed,
    // opens. A row being edited is stored first, or dropped when it cannot
    // be stored. When the live file is too damaged to be written over
    // through its connection, the connection is closed, the damaged file is
    // kept beside it as "<name>.hasarli" and a copy of `file` takes its
    // place. Throws on failure.
    void restoreFrom(const QString& file, int busyTimeoutMs);

    Database* database() const { return m_db.get(); }
    const QString& databasePath() const { return m_path; }

    // In opening order: xPersonel, xProfil, xEgitim, xDeneyim, xYetenek,
    // xDil, xRef, xKurs, xYayin, xIlgi, xSertifika, xSosyal, xOzel.
    const QVector<Dataset*>& datasets() const { return m_datasets; }
    Dataset* dataset(Section s) const;
    Dataset* xPersonel() const { return m_datasets.first(); }
    DataSource* source(Section s) const;
    // Report dataset name of a section ("Personel", "Egitim", ...).
    static QString reportName(Section s);
    // The column names a report dataset has (names compare ignoring case),
    // in table order; empty for a name that is no report dataset. What a
    // template's field references may name.
    static QStringList reportColumns(const QString& reportName);
    Dataset* datasetForReport(const QString& reportName) const;

    // ReportData: Personel yields the current person only; every other row
    // set all the current person's rows of its section.
    bool hasDataset(const QString& dataset) const override;
    int rowCount(const QString& dataset) const override;
    QString text(const QString& dataset, int row, const QString& column) const override;
    QStringList columns(const QString& dataset) const override;

signals:
    // The photo path (resim) of the current person, as stored, on every
    // data change of the person dataset; empty when there is none.
    void photoChanged(const QString& storedPath);

private:
    void personDataChanged();

    QString m_path;
    std::unique_ptr<Database> m_db;
    QVector<Dataset*> m_datasets;     // opening order
    QVector<DataSource*> m_sources;   // opening order
    QVector<int> m_pageToOpening;     // Section -> index into m_datasets
};

} // namespace sorelta::data
