#pragma once

#include "data/database.h"
#include "data/schema.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>
#include <optional>

namespace sorelta::data {

enum class DatasetState {
    Inactive, // closed
    Browse,   // showing stored rows
    Edit,     // the current row is being edited
    Insert,   // the current row is new and not yet stored
};

// The rows of one SELECT held in memory with one current row, edited in
// place and written back one row at a time (insert, update by SabitID,
// delete by SabitID). A detail dataset follows the current row of its
// master: it re-reads its rows for the master's SabitID whenever the
// master's current row changes, and new rows get that key in ID.
class Dataset : public QObject {
    Q_OBJECT
public:
    // `sql` is the SELECT; a detail's takes the parameter :SabitID.
    Dataset(Database* db, const TableDef& table, const QString& sql, QObject* parent = nullptr);
    ~Dataset() override;

    const TableDef& table() const { return m_table; }
    const QString& sql() const { return m_sql; }
    Database* database() const { return m_db; }
    // The connection the dataset runs on; set while it is closed.
    void setDatabase(Database* db);

    // Makes this a detail of `master` (master column SabitID -> detail
    // column ID). Set before opening.
    void setMaster(Dataset* master);
    Dataset* master() const { return m_master; }

    // Runs before a stored row is deleted, inside the transaction of the
    // delete: when it throws, nothing is deleted and the error goes on.
    void setBeforeDelete(std::function<void(Dataset&)> hook) { m_beforeDelete = std::move(hook); }

    // --- state ---
    DatasetState state() const { return m_state; }
    bool isOpen() const { return m_state != DatasetState::Inactive; }
    bool isEditing() const { return m_state == DatasetState::Edit || m_state == DatasetState::Insert; }
    // Open and able to take changes; a detail is not while its master has
    // no stored current row (its rows would belong to nobody).
    bool canModify() const;
    // The row being edited or inserted has changes not yet stored.
    bool isModified() const { return m_modified; }

    // --- opening and moving ---
    void open();
    void close();
    // Re-runs the query and keeps the current row where it still exists.
    void refresh();
    void first();
    void last();
    void next();
    void prior();
    // Makes the row at `index` (0-based, in row order) current.
    void moveTo(int index);
    // Makes the row with that SabitID current; false when there is none.
    bool locate(qint64 sabitId);
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    bool isEmpty() const { return m_rows.isEmpty(); }
    // Stored rows; a new row not yet stored is not counted.
    int recordCount() const;
    // Index of the current row in row order, -1 when there is none.
    int currentIndex() const { return m_current; }

    // --- editing ---
    void insert();
    // Starts editing the current row; on an empty dataset starts a new row.
    void edit();
    void post();
    void cancel();
    // Deletes the current row (a new row is only dropped). A row being
    // edited is deleted without storing the edit.
    void remove();
    // Stores a changed row or drops an unchanged new one: what happens
    // before the current row moves.
    void checkBrowseMode();

    // --- values of the current row (column names ignore case) ---
    int fieldIndex(const QString& column) const; // -1 when unknown
    bool hasField(const QString& column) const { return fieldIndex(column) >= 0; }
    QVariant value(const QString& column) const;
    QString asString(const QString& column) const;
    qint64 asInteger(const QString& column) const;
    bool asBoolean(const QString& column) const;
    // Writes into the row being edited or inserted. Refuses text longer than
    // the column's width and values of the wrong kind; never truncates.
    void setValue(const QString& column, const QVariant& value);

    // Values of any stored row, for lists and reports.
    QVariant valueAt(int row, int column) const;
    QString textAt(int row, int column) const;

    // The current person key as the details see it: null while there is no
    // current row or the current row is not stored.
    QVariant currentKey() const;

signals:
    // A value of the current row changed (`column` >= 0), or the current
    // row, the rows or their contents changed as a whole (`column` == -1).
    void dataChanged(int column);
    void stateChanged();
    // The current row is another row now (open, move, insert, delete,
    // cancel of a new row, refresh, close), or the new row got its key.
    // Details re-read on it.
    void currentRowChanged();

private:
    struct Row {
        QVector<QVariant> values;
    };

    void requireOpen() const;
    void requireEditing() const;
    void runQuery();
    void setCurrent(int index, bool force = false);
    void setState(DatasetState s);
    void masterRowChanged();
    void notifyRowChanged();
    QVariant normalise(int column, const QVariant& v) const;
    void insertRow(Row& row);
    void updateRow(const Row& row);
    QString textOf(int column, const QVariant& v) const;

    Database* m_db;
    const TableDef& m_table;
    QString m_sql;
    Dataset* m_master = nullptr;
    QVector<Dataset*> m_details; // told directly, so their errors reach the caller
    std::function<void(Dataset&)> m_beforeDelete;

    QHash<QString, int> m_fieldIndex; // lower-case column name -> index
    int m_keyColumn = -1;             // SabitID
    int m_ownerColumn = -1;           // ID, in a detail
    QVector<int> m_resultMap;         // query column -> table column, per run

    QVector<Row> m_rows;
    int m_current = -1;
    bool m_eof = true;
    bool m_bof = true;
    DatasetState m_state = DatasetState::Inactive;
    bool m_modified = false;
    std::optional<Row> m_original; // the current row before editing began
    QVector<bool> m_changed;        // columns changed since editing began
    int m_insertReturn = -1;        // row to return to when a new row is dropped

    std::unique_ptr<Statement> m_select;
};

} // namespace sorelta::data
