#pragma once

#include "data/datamodule.h"

#include <QAbstractTableModel>
#include <QStyledItemDelegate>
#include <QTableView>

namespace sorelta::editors {

// One column of a dataset's rows, read-only, for a section's list grid. The
// current row of the dataset has a silver background and white foreground
// role; a new row not yet stored is listed last, as it is
// held. Follows the dataset's change notifications.
class DatasetColumnModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Role { IsCurrentRole = Qt::UserRole + 1 };

    DatasetColumnModel(data::DataSource* source, const QString& column, QObject* parent = nullptr);

    data::Dataset* dataset() const { return m_source->dataset(); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    static QColor currentBackground() { return QColor(0xC0, 0xC0, 0xC0); }
    static QColor currentForeground() { return QColor(0xFF, 0xFF, 0xFF); }

signals:
    // The rows were brought up to date with the dataset.
    void synced();

private:
    int datasetRows() const;
    void onDataChanged(int column);

    data::DataSource* m_source;
    int m_field;
    int m_rows = 0;
};

// Draws a list cell the default way, except that the current row has a
// silver background and white text, with or without focus or the mouse.
class CurrentRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// A section list grid: one column as wide as the list, no
// headers and no lines, not editable. Clicking a row or moving with the
// keys makes that row the dataset's current row.
class SectionGrid : public QTableView {
    Q_OBJECT
public:
    SectionGrid(data::DataSource* source, const QString& column, QWidget* parent);

    DatasetColumnModel* columnModel() const { return m_model; }

private:
    void followDataset();
    void rowChosen(const QModelIndex& current);

    DatasetColumnModel* m_model;
    bool m_following = false;
};

} // namespace sorelta::editors
