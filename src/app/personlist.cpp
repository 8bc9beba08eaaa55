/*
 * Shows the person dataset in a table view and keeps the view's selection and the dataset's
 * current row in step, both ways. DatasetTableModel publishes a cached row count that only sync()
 * changes, so the view never asks for rows the model has not announced. PersonList sets up the
 * view once, then calls followDataset on each current-row, data or state change of the dataset. A
 * row chosen in the view goes to rowChosen, which moves the dataset and then follows it again. The
 * m_syncing flag stops the selection changes that followDataset makes from coming back as user
 * choices.
 */
#include "app/personlist.h"

#include "app/guard.h"

#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTableView>

namespace sorelta::app {

namespace {

// Draws a cell and a vertical line at its right edge: column lines only.
class ColumnLineDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The base paint comes first so the line is drawn over the cell's background; save and
        // restore keep the Mid pen from reaching later cells.
        QStyledItemDelegate::paint(painter, option, index);
        painter->save();
        painter->setPen(option.palette.color(QPalette::Mid));
        painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
        painter->restore();
    }
};

} // namespace

DatasetTableModel::DatasetTableModel(data::Dataset* dataset, const QStringList& columns, QObject* parent)
    : QAbstractTableModel(parent)
    , m_dataset(dataset)
{
    // m_fields holds one field index per requested column, in the order given, so view column n
    // reads field m_fields[n].
    for (const QString& c : columns)
        m_fields << dataset->fieldIndex(c);
    m_rows = datasetRows();
}

int DatasetTableModel::datasetRows() const
{
    if (!m_dataset || !m_dataset->isOpen())
        return 0;
    // A row being inserted is counted although it is not stored yet. For example, 5 records in
    // Insert state give 6 rows. A closed dataset, or one the QPointer no longer holds, gives 0.
    return m_dataset->recordCount() + (m_dataset->state() == data::DatasetState::Insert ? 1 : 0);
}

int DatasetTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int DatasetTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_fields.size());
}

QVariant DatasetTableModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !m_dataset || !index.isValid() || index.row() >= m_rows)
        return {};
    // A column without a field index is passed on as -1.
    return m_dataset->textAt(index.row(), m_fields.value(index.column(), -1));
}

void DatasetTableModel::sync()
{
    const int rows = datasetRows();
    // When the count differs, rows cannot be matched one by one, so the model is reset. Otherwise
    // every cell is repainted. With no rows, nothing is emitted.
    if (rows != m_rows) {
        beginResetModel();
        m_rows = rows;
        endResetModel();
    } else if (m_rows > 0) {
        emit dataChanged(index(0, 0), index(m_rows - 1, columnCount() - 1), {Qt::DisplayRole});
    }
}

PersonList::PersonList(QTableView* view, data::Dataset* persons)
    : QObject(view)
    , m_view(view)
    , m_model(new DatasetTableModel(persons, {QStringLiteral("SIRA"), QStringLiteral("ad")}, this))
{
    view->setModel(m_model);
    view->setItemDelegate(new ColumnLineDelegate(view));
    view->horizontalHeader()->hide();
    view->verticalHeader()->hide();
    view->setShowGrid(false);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setWordWrap(false);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The row height follows the font, with 6 pixels of room, and the user cannot drag it.
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->setColumnWidth(0, 50);
    view->setColumnWidth(1, 206);
    // the selected row stays marked when the list has no focus
    QPalette pal = view->palette();
    // The Active colours are copied into the Inactive group.
    for (auto role : {QPalette::Highlight, QPalette::HighlightedText})
        pal.setColor(QPalette::Inactive, role, pal.color(QPalette::Active, role));
    view->setPalette(pal);

    connect(persons, &data::Dataset::currentRowChanged, this, &PersonList::followDataset);
    connect(persons, &data::Dataset::dataChanged, this, &PersonList::followDataset);
    connect(persons, &data::Dataset::stateChanged, this, &PersonList::followDataset);
    connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // Selection changes made by followDataset itself arrive here while m_syncing is
                // set and are ignored.
                if (!m_syncing && current.isValid())
                    rowChosen(current.row());
            });
    followDataset();
}

void PersonList::followDataset()
{
    // sync() and the selection calls below emit signals that can lead back here; the flag breaks
    // that loop.
    if (m_syncing)
        return;
    m_syncing = true;
    m_model->sync();
    const data::Dataset* ds = m_model->dataset();
    const int row = ds ? ds->currentIndex() : -1;
    QItemSelectionModel* sel = m_view->selectionModel();
    // No current row (-1), or one past the rows the model shows, leaves nothing selected.
    if (row < 0 || row >= m_model->rowCount()) {
        sel->clear();
    } else if (sel->currentIndex().row() != row || !sel->isRowSelected(row)) {
        const QModelIndex idx = m_model->index(row, 0);
        sel->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        m_view->scrollTo(idx);
    }
    m_syncing = false;
}

void PersonList::rowChosen(int row)
{
    data::Dataset* ds = m_model->dataset();
    // Choosing the row that is already current does nothing.
    if (!ds || !ds->isOpen() || row == ds->currentIndex())
        return;
    guarded(m_view->window(), [&] { ds->moveTo(row); });
    followDataset(); // the move may have been refused or dropped a new row
}

} // namespace sorelta::app
