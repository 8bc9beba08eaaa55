#include "editors/sectiongrid.h"

#include "editors/messages.h"

#include <QApplication>
#include <QHeaderView>

namespace sorelta::editors {

DatasetColumnModel::DatasetColumnModel(data::DataSource* source, const QString& column, QObject* parent)
    : QAbstractTableModel(parent)
    , m_source(source)
    , m_field(source->dataset()->fieldIndex(column))
{
    Q_ASSERT(m_field >= 0);
    m_rows = datasetRows();
    connect(source, &data::DataSource::dataChanged, this, &DatasetColumnModel::onDataChanged);
}

int DatasetColumnModel::datasetRows() const
{
    const data::Dataset* ds = dataset();
    return ds->recordCount() + (ds->state() == data::DatasetState::Insert ? 1 : 0);
}

void DatasetColumnModel::onDataChanged(int column)
{
    if (column >= 0) {
        // a value of the current row: only its cell changes
        if (column == m_field) {
            const int row = dataset()->currentIndex();
            if (row >= 0 && row < m_rows)
                emit dataChanged(index(row, 0), index(row, 0));
        }
        return;
    }
    const int rows = datasetRows();
    if (rows != m_rows) {
        beginResetModel();
        m_rows = rows;
        endResetModel();
    } else if (m_rows > 0) {
        // another current row or new contents: repaint all, keep the view
        emit dataChanged(index(0, 0), index(m_rows - 1, 0));
    }
    emit synced();
}

int DatasetColumnModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int DatasetColumnModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 1;
}

QVariant DatasetColumnModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows)
        return {};
    const bool current = index.row() == dataset()->currentIndex();
    switch (role) {
    case Qt::DisplayRole:
        return dataset()->textAt(index.row(), m_field);
    case Qt::BackgroundRole:
        return current ? QVariant(currentBackground()) : QVariant();
    case Qt::ForegroundRole:
        return current ? QVariant(currentForeground()) : QVariant();
    case IsCurrentRole:
        return current;
    default:
        return {};
    }
}

void CurrentRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const
{
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index); // takes the colours of the current row from the model
    // no selection, hover or focus tint over them
    opt.state &= ~(QStyle::State_Selected | QStyle::State_MouseOver | QStyle::State_HasFocus);
    const QWidget* widget = opt.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
}

SectionGrid::SectionGrid(data::DataSource* source, const QString& column, QWidget* parent)
    : QTableView(parent)
    , m_model(new DatasetColumnModel(source, column, this))
{
    setModel(m_model);
    setItemDelegate(new CurrentRowDelegate(this));
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setShowGrid(false);
    setEditTriggers(NoEditTriggers);
    setTabKeyNavigation(false);
    // the model draws the current row; the view's own selection colours
    // would hide it while the grid has no focus
    setSelectionMode(NoSelection);
    setWordWrap(false);
    horizontalHeader()->setStretchLastSection(true); // the column takes the width of the list
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);

    connect(m_model, &DatasetColumnModel::synced, this, &SectionGrid::followDataset);
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, &SectionGrid::rowChosen);
    followDataset();
}

void SectionGrid::followDataset()
{
    const int row = m_model->dataset()->currentIndex();
    m_following = true;
    if (row >= 0 && row < m_model->rowCount()) {
        const QModelIndex at = m_model->index(row, 0);
        selectionModel()->setCurrentIndex(at, QItemSelectionModel::NoUpdate);
        scrollTo(at);
    } else {
        selectionModel()->clearCurrentIndex();
    }
    m_following = false;
}

void SectionGrid::rowChosen(const QModelIndex& current)
{
    if (m_following || !current.isValid())
        return;
    try {
        // leaving an edited row stores it first (or drops an unchanged new one)
        m_model->dataset()->moveTo(current.row());
    } catch (const std::exception& e) {
        Messages::error(window(), e);
    }
    followDataset();
}

} // namespace sorelta::editors
