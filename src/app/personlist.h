#pragma once

#include "data/dataset.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <QStringList>

class QTableView;

namespace sorelta::app {

// The rows of a dataset as a read-only table of chosen columns. A new row
// that is not yet stored is shown too, where the dataset holds it.
class DatasetTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    DatasetTableModel(data::Dataset* dataset, const QStringList& columns, QObject* parent);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    data::Dataset* dataset() const { return m_dataset; }

    // Follows the dataset: a changed number of rows resets the model, any
    // other change repaints the rows.
    void sync();

private:
    int datasetRows() const;

    QPointer<data::Dataset> m_dataset;
    QVector<int> m_fields;
    int m_rows = 0;
};

// The person list: SIRA and ad of every person, the current person
// selected. Choosing a row (mouse or keyboard) makes that person current.
class PersonList : public QObject {
    Q_OBJECT
public:
    // Sets up `view` (already named and placed) for the person dataset.
    PersonList(QTableView* view, data::Dataset* persons);

    DatasetTableModel* model() const { return m_model; }

private:
    void followDataset();
    void rowChosen(int row);

    QTableView* m_view;
    DatasetTableModel* m_model;
    bool m_syncing = false;
};

} // namespace sorelta::app
