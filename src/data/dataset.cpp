/*
 * Holds the rows of one SELECT in memory, with a current row, a state (Inactive, Browse, Edit,
 * Insert) and bof/eof flags, and writes each change back with an INSERT, UPDATE or DELETE keyed by
 * SabitID. A detail binds its master's current key as :SabitID and re-queries through
 * masterRowChanged whenever the master's notifyRowChanged runs. Navigation, refresh and insert
 * first call checkBrowseMode, which stores a pending row that has real changes and drops an
 * untouched one. Values are converted to their column kinds both when read and in setValue, so
 * comparisons and key lookups work on qlonglong, bool and QString.
 */
#include "data/dataset.h"

namespace sorelta::data {

namespace {

// Decides whether setValue changes anything. For Integer and Boolean, two nulls are equal and a
// null never equals a value: setting 0 on a NULL integer counts as a change (an true, bn false).
bool sameValue(ColumnKind kind, const QVariant& a, const QVariant& b)
{
    const bool an = !a.isValid() || a.isNull();
    const bool bn = !b.isValid() || b.isNull();
    switch (kind) {
    case ColumnKind::Text:
    case ColumnKind::LongText:
        // empty text and NULL read alike
        return a.toString() == b.toString();
    case ColumnKind::Integer:
        return an == bn && (an || a.toLongLong() == b.toLongLong());
    case ColumnKind::Boolean:
        return an == bn && (an || a.toBool() == b.toBool());
    }
    return false;
}

bool textToBool(const QString& s)
{
    const QString t = s.trimmed().toLower();
    if (t == QLatin1String("true") || t == QLatin1String("t") || t == QLatin1String("y")
        || t == QLatin1String("yes"))
        return true;
    bool ok = false;
    const double d = t.toDouble(&ok);
    return ok && d != 0;
}

} // namespace

Dataset::Dataset(Database* db, const TableDef& table, const QString& sql, QObject* parent)
    : QObject(parent)
    , m_db(db)
    , m_table(table)
    , m_sql(sql)
{
    // Names are stored lowercased so fieldIndex ignores case; the ID owner column is recognised
    // only for section tables.
    for (int i = 0; i < int(table.columns.size()); ++i) {
        const QString name = QString::fromLatin1(table.columns[i].name);
        m_fieldIndex.insert(name.toLower(), i);
        if (name == QLatin1String("SabitID"))
            m_keyColumn = i;
        else if (table.isSection && name == QLatin1String("ID"))
            m_ownerColumn = i;
    }
}

Dataset::~Dataset() = default;

// The prepared statement and result map belong to the old connection and are dropped; db may be
// null while a file is swapped.
void Dataset::setDatabase(Database* db)
{
    close();
    m_select.reset();
    m_resultMap.clear();
    m_db = db;
}

// Removing from the old master's list keeps notifications to one master; nullptr detaches.
void Dataset::setMaster(Dataset* master)
{
    if (m_master)
        m_master->m_details.removeAll(this);
    m_master = master;
    if (m_master)
        m_master->m_details.append(this);
}

bool Dataset::canModify() const
{
    if (!isOpen())
        return false;
    // A detail may change only when its master has a stored current row; currentKey is invalid
    // while the master inserts.
    return !m_master || m_master->currentKey().isValid();
}

void Dataset::requireOpen() const
{
    if (!isOpen())
        throw DatabaseError(QStringLiteral("%1: veri kümesi kapalı").arg(objectName()));
}

void Dataset::requireEditing() const
{
    if (!isEditing())
        throw DatabaseError(QStringLiteral("%1: kayıt düzenleme kipinde değil").arg(objectName()));
}

void Dataset::setState(DatasetState s)
{
    // Emits only on a real change; insert and cancel set m_state directly and emit themselves.
    if (m_state == s)
        return;
    m_state = s;
    emit stateChanged();
}

void Dataset::notifyRowChanged()
{
    emit currentRowChanged();
    emit dataChanged(-1);
    // Details re-query on every row change here, including forced ones to the same index.
    for (Dataset* d : std::as_const(m_details))
        d->masterRowChanged();
}

void Dataset::setCurrent(int index, bool force)
{
    // force re-announces an index whose row was replaced by a re-read.
    if (index == m_current && !force)
        return;
    m_current = index;
    notifyRowChanged();
}

QVariant Dataset::normalise(int column, const QVariant& v) const
{
    if (!v.isValid() || v.isNull())
        return {};
    const ColumnDef& def = m_table.columns[column];
    switch (def.kind) {
    case ColumnKind::Integer: {
        bool ok = false;
        const qlonglong n = v.toLongLong(&ok);
        // Throws for text that is not an integer, such as "12a"; "42" becomes qlonglong 42.
        if (!ok)
            throw DatabaseError(QStringLiteral("'%1' alanına geçersiz tamsayı: %2")
                                    .arg(QLatin1String(def.name), v.toString()));
        return QVariant(n);
    }
    case ColumnKind::Boolean:
        if (v.typeId() == QMetaType::QString)
            return QVariant(textToBool(v.toString()));
        return QVariant(v.toBool());
    case ColumnKind::Text:
    case ColumnKind::LongText:
        return QVariant(v.toString());
    }
    return v;
}

void Dataset::runQuery()
{
    if (!m_db)
        throw DatabaseError(QStringLiteral("%1: veritabanı bağlantısı yok").arg(objectName()));
    // Prepared once and reused on each run until setDatabase drops it.
    if (!m_select)
        m_select = std::make_unique<Statement>(m_db->prepare(m_sql));
    Statement& st = *m_select;
    st.reset();
    // currentKey is invalid when the master has no stored current row.
    if (m_master)
        st.bind(":SabitID", m_master->currentKey());

    const int n = st.columnCount();
    // Maps each result column to a field by name, rebuilt when the column count differs: unknown
    // or repeated names map to -1 and are skipped, while any table column missing from the result
    // throws.
    if (m_resultMap.size() != n) {
        QVector<int> map(n, -1);
        QVector<bool> seen(int(m_table.columns.size()), false);
        for (int i = 0; i < n; ++i) {
            const int f = fieldIndex(st.columnName(i));
            if (f >= 0 && !seen[f]) {
                map[i] = f;
                seen[f] = true;
            }
        }
        for (int f = 0; f < seen.size(); ++f) {
            if (!seen[f])
                throw DatabaseError(QStringLiteral("%1: '%2' alanı bulunamadı")
                                        .arg(objectName(), QLatin1String(m_table.columns[f].name)));
        }
        m_resultMap = map;
    }

    QVector<Row> rows;
    const int width = int(m_table.columns.size());
    try {
        while (st.step()) {
            Row row;
            row.values.resize(width);
            for (int i = 0; i < n; ++i) {
                const int f = m_resultMap[i];
                if (f < 0)
                    continue;
                QVariant v = st.column(i);
                if (!v.isNull()) {
                    // Same kinds as normalise but never throws: non-numeric integer text becomes
                    // 0, Boolean text goes through textToBool and numbers are true when nonzero.
                    switch (m_table.columns[f].kind) {
                    case ColumnKind::Integer:
                        v = QVariant(qlonglong(v.toLongLong()));
                        break;
                    case ColumnKind::Boolean:
                        v = v.typeId() == QMetaType::QString ? QVariant(textToBool(v.toString()))
                                                             : QVariant(v.toLongLong() != 0);
                        break;
                    default:
                        if (v.typeId() != QMetaType::QString)
                            v = QVariant(v.toString());
                        break;
                    }
                }
                row.values[f] = std::move(v);
            }
            rows.append(std::move(row));
        }
    } catch (...) {
        // Resets so the statement can run again; m_rows stays as it was, since rows are collected
        // locally.
        st.reset();
        throw;
    }
    st.reset(); // no read transaction stays open between runs
    m_rows = std::move(rows);
}

void Dataset::open()
{
    if (isOpen())
        return;
    runQuery();
    // Forced setCurrent lets details re-query even when the index does not change; -1 on an empty
    // result.
    m_current = -1;
    m_modified = false;
    m_original.reset();
    setState(DatasetState::Browse);
    m_bof = true;
    m_eof = m_rows.isEmpty();
    setCurrent(m_rows.isEmpty() ? -1 : 0, true);
}

void Dataset::close()
{
    if (!isOpen())
        return;
    // A pending edit is dropped unstored; the forced -1 makes details re-read with no master key.
    m_rows.clear();
    m_original.reset();
    m_modified = false;
    m_bof = m_eof = true;
    setState(DatasetState::Inactive);
    setCurrent(-1, true);
}

void Dataset::masterRowChanged()
{
    if (!isOpen())
        return;
    // A pending detail row is stored with the owner value it got at insert, before the new master
    // key is bound.
    checkBrowseMode();
    runQuery();
    m_bof = true;
    m_eof = m_rows.isEmpty();
    setCurrent(m_rows.isEmpty() ? -1 : 0, true);
}

void Dataset::refresh()
{
    requireOpen();
    checkBrowseMode();
    const QVariant key = currentKey();
    int keep = m_current;
    runQuery();
    // The row with the same key stays current; if it is gone the index is clamped, e.g. current 4
    // with three rows left becomes 2; without a key the first row is taken.
    if (key.isValid()) {
        keep = -1;
        for (int i = 0; i < m_rows.size(); ++i) {
            if (m_rows[i].values[m_keyColumn] == key) {
                keep = i;
                break;
            }
        }
        if (keep < 0)
            keep = qMin(m_current, int(m_rows.size()) - 1);
    } else {
        keep = m_rows.isEmpty() ? -1 : 0;
    }
    m_bof = keep <= 0;
    m_eof = m_rows.isEmpty();
    setCurrent(keep, true);
}

void Dataset::first()
{
    requireOpen();
    checkBrowseMode();
    // On an empty dataset the current row becomes -1 with both bof and eof set.
    setCurrent(m_rows.isEmpty() ? -1 : 0);
    m_bof = true;
    m_eof = m_rows.isEmpty();
}

void Dataset::last()
{
    requireOpen();
    checkBrowseMode();
    // Empty rows give size - 1 = -1.
    setCurrent(int(m_rows.size()) - 1);
    m_eof = true;
    m_bof = m_rows.isEmpty();
}

void Dataset::next()
{
    requireOpen();
    checkBrowseMode();
    if (m_current + 1 < m_rows.size()) {
        setCurrent(m_current + 1);
        m_bof = m_eof = false;
    } else {
        // At the last row nothing moves; only eof is raised.
        m_eof = true;
    }
}

void Dataset::prior()
{
    requireOpen();
    checkBrowseMode();
    if (m_current > 0) {
        setCurrent(m_current - 1);
        m_bof = m_eof = false;
    } else {
        // At the first row nothing moves; only bof is raised.
        m_bof = true;
    }
}

void Dataset::moveTo(int index)
{
    requireOpen();
    // Out-of-range indexes are ignored, and moving to the current row stores nothing.
    if (index < 0 || index >= m_rows.size())
        return;
    if (index == m_current)
        return;
    // a new row stands last and is current, so dropping it here leaves
    // `index` where it was
    checkBrowseMode();
    setCurrent(index);
    m_bof = m_eof = false;
}

bool Dataset::locate(qint64 sabitId)
{
    requireOpen();
    for (int i = 0; i < m_rows.size(); ++i) {
        // The row being inserted has no key and is skipped.
        if (i == m_current && m_state == DatasetState::Insert)
            continue;
        const QVariant& k = m_rows[i].values[m_keyColumn];
        if (k.isValid() && k.toLongLong() == sabitId) {
            moveTo(i);
            // Re-checked because moveTo may post or drop the pending row before moving.
            return m_current >= 0 && m_rows[m_current].values[m_keyColumn].toLongLong() == sabitId;
        }
    }
    return false;
}

int Dataset::recordCount() const
{
    if (!isOpen())
        return 0;
    // The appended row of an insert is not counted.
    return int(m_rows.size()) - (m_state == DatasetState::Insert ? 1 : 0);
}

void Dataset::insert()
{
    requireOpen();
    checkBrowseMode();
    if (!canModify())
        throw DatabaseError(QStringLiteral("%1: önce kişi kaydedilmeli").arg(objectName()));
    Row row;
    row.values.resize(int(m_table.columns.size()));
    if (m_ownerColumn >= 0)
        row.values[m_ownerColumn] = m_master ? normalise(m_ownerColumn, m_master->currentKey()) : QVariant();
    // Remembered so cancel can go back to where the insert began.
    m_insertReturn = m_current;
    m_rows.append(std::move(row));
    m_changed = QVector<bool>(int(m_table.columns.size()), false);
    m_modified = false;
    m_original.reset();
    m_state = DatasetState::Insert;
    m_current = int(m_rows.size()) - 1;
    m_bof = m_eof = false;
    emit stateChanged();
    // Details re-query while currentKey is invalid, since the dataset is inserting.
    notifyRowChanged();
}

void Dataset::edit()
{
    requireOpen();
    if (isEditing())
        return;
    // Editing an empty dataset starts an insert instead.
    if (m_rows.isEmpty()) {
        insert();
        return;
    }
    if (!canModify())
        throw DatabaseError(QStringLiteral("%1: önce kişi kaydedilmeli").arg(objectName()));
    // Snapshot that cancel restores.
    m_original = m_rows[m_current];
    m_changed = QVector<bool>(int(m_table.columns.size()), false);
    m_modified = false;
    setState(DatasetState::Edit);
}

void Dataset::setValue(const QString& column, const QVariant& value)
{
    requireOpen();
    requireEditing();
    const int f = fieldIndex(column);
    if (f < 0)
        throw DatabaseError(QStringLiteral("%1: '%2' alanı bulunamadı").arg(objectName(), column));
    if (f == m_keyColumn)
        throw DatabaseError(QStringLiteral("%1: SabitID veritabanınca verilir").arg(objectName()));
    const ColumnDef& def = m_table.columns[f];
    QVariant v = normalise(f, value);
    // Only Text has a width limit, LongText has none: with width 30, a 31-character value throws.
    if (def.kind == ColumnKind::Text && v.toString().size() > def.width)
        throw DatabaseError(QStringLiteral("'%1' alanı en çok %2 karakter alır")
                                .arg(QLatin1String(def.name))
                                .arg(def.width));
    QVariant& slot = m_rows[m_current].values[f];
    // An equal value leaves m_modified false, so checkBrowseMode would drop an edit with no real
    // change.
    if (sameValue(def.kind, slot, v))
        return;
    slot = std::move(v);
    m_changed[f] = true;
    m_modified = true;
    emit dataChanged(f);
}

void Dataset::insertRow(Row& row)
{
    QStringList names;
    QStringList marks;
    for (int i = 0; i < int(m_table.columns.size()); ++i) {
        if (i == m_keyColumn)
            continue;
        names << QLatin1String(m_table.columns[i].name);
        marks << QStringLiteral("?");
    }
    // Every non-key column is bound, untouched ones as their null values; positional parameters
    // start at 1.
    Statement st = m_db->prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                     .arg(QLatin1String(m_table.name), names.join(QLatin1Char(',')),
                                          marks.join(QLatin1Char(','))));
    int p = 1;
    for (int i = 0; i < int(m_table.columns.size()); ++i) {
        if (i != m_keyColumn)
            st.bind(p++, row.values[i]);
    }
    st.step();
    // The new key is read back from the connection after the step.
    row.values[m_keyColumn] = QVariant(qlonglong(m_db->lastInsertRowId()));
}

void Dataset::updateRow(const Row& row)
{
    QStringList sets;
    QVector<int> cols;
    // Only changed columns are written: with two changed the SQL is "UPDATE t SET a = ?, b = ?
    // WHERE SabitID = ?", the key bound third; none changed sends nothing.
    for (int i = 0; i < m_changed.size(); ++i) {
        if (m_changed[i]) {
            sets << QStringLiteral("%1 = ?").arg(QLatin1String(m_table.columns[i].name));
            cols << i;
        }
    }
    if (cols.isEmpty())
        return;
    Statement st = m_db->prepare(QStringLiteral("UPDATE %1 SET %2 WHERE SabitID = ?")
                                     .arg(QLatin1String(m_table.name), sets.join(QStringLiteral(", "))));
    int p = 1;
    for (int c : std::as_const(cols))
        st.bind(p++, row.values[c]);
    st.bind(p, row.values[m_keyColumn]);
    st.step(); // a row that is gone is not an error
}

void Dataset::post()
{
    requireOpen();
    if (m_state == DatasetState::Insert) {
        // A detail row needs its master's key; if the master had none at insert, the row cannot be
        // stored.
        if (m_ownerColumn >= 0 && m_master && !m_rows[m_current].values[m_ownerColumn].isValid())
            throw DatabaseError(QStringLiteral("%1: önce kişi kaydedilmeli").arg(objectName()));
        // If the INSERT throws, the state stays Insert and the row stays pending.
        insertRow(m_rows[m_current]);
        m_modified = false;
        m_changed.clear();
        setState(DatasetState::Browse);
        notifyRowChanged(); // the row has its key now
    } else if (m_state == DatasetState::Edit) {
        updateRow(m_rows[m_current]);
        m_modified = false;
        m_changed.clear();
        m_original.reset();
        setState(DatasetState::Browse);
        emit dataChanged(-1);
    }
}

void Dataset::cancel()
{
    requireOpen();
    // In Browse nothing happens.
    if (m_state == DatasetState::Edit) {
        if (m_original)
            m_rows[m_current] = *m_original;
        m_original.reset();
        m_modified = false;
        m_changed.clear();
        setState(DatasetState::Browse);
        emit dataChanged(-1);
    } else if (m_state == DatasetState::Insert) {
        m_rows.removeAt(m_current);
        m_modified = false;
        m_changed.clear();
        m_state = DatasetState::Browse;
        // Returns to the row the insert began from, clamped: insert from index 2 of 5 and cancel,
        // back to 2; started on an empty set, -1.
        const int back = m_rows.isEmpty() ? -1 : qBound(0, m_insertReturn, int(m_rows.size()) - 1);
        m_bof = back <= 0;
        m_eof = m_rows.isEmpty();
        emit stateChanged();
        setCurrent(back, true);
    }
}

// Any call that moves or re-reads passes through here, so a pending row never survives them.
void Dataset::checkBrowseMode()
{
    if (m_state == DatasetState::Edit) {
        if (m_modified)
            post();
        else
            cancel();
    } else if (m_state == DatasetState::Insert) {
        if (m_modified)
            post();
        else
            cancel();
    }
}

void Dataset::remove()
{
    requireOpen();
    if (m_state == DatasetState::Insert) {
        cancel();
        return;
    }
    if (m_rows.isEmpty() || m_current < 0)
        throw DatabaseError(QStringLiteral("%1: boş veri kümesinde silinecek kayıt yok").arg(objectName()));
    // A pending edit is dropped; the stored values are the ones deleted.
    if (m_state == DatasetState::Edit)
        cancel(); // deleted without storing the edit

    const QVariant key = m_rows[m_current].values[m_keyColumn];
    {
        // The hook and the DELETE share one transaction, so the hook's own statements are
        // committed together with it.
        Transaction tx(*m_db);
        if (m_beforeDelete)
            m_beforeDelete(*this);
        Statement st = m_db->prepare(
            QStringLiteral("DELETE FROM %1 WHERE SabitID = ?").arg(QLatin1String(m_table.name)));
        st.bind(1, key);
        st.step(); // a row that is gone is not an error
        tx.commit();
    }
    // the hook may have moved us; find the deleted row again by its key
    int at = m_current;
    // Traced: deleting the last of five rows removes index 4, then next is min(4, 3) = 3; if the
    // key is no longer found, next is 0.
    if (at < 0 || at >= m_rows.size() || m_rows[at].values[m_keyColumn] != key) {
        at = -1;
        for (int i = 0; i < m_rows.size(); ++i) {
            if (m_rows[i].values[m_keyColumn] == key) {
                at = i;
                break;
            }
        }
    }
    if (at >= 0)
        m_rows.removeAt(at);
    const int next = m_rows.isEmpty() ? -1 : qMin(qMax(at, 0), int(m_rows.size()) - 1);
    m_bof = next <= 0;
    m_eof = m_rows.isEmpty();
    setCurrent(next, true);
}

int Dataset::fieldIndex(const QString& column) const
{
    // Case-insensitive; -1 for an unknown column.
    return m_fieldIndex.value(column.toLower(), -1);
}

QVariant Dataset::value(const QString& column) const
{
    const int f = fieldIndex(column);
    if (f < 0 || m_current < 0 || m_current >= m_rows.size())
        return {};
    return m_rows[m_current].values[f];
}

QString Dataset::textOf(int column, const QVariant& v) const
{
    // Null gives an empty, non-null string; Boolean columns read "True" or "False".
    if (!v.isValid() || v.isNull())
        return QString(QLatin1String(""));
    if (m_table.columns[column].kind == ColumnKind::Boolean)
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    return v.toString();
}

QString Dataset::asString(const QString& column) const
{
    const int f = fieldIndex(column);
    if (f < 0 || m_current < 0)
        return QString(QLatin1String(""));
    return textOf(f, m_rows[m_current].values[f]);
}

qint64 Dataset::asInteger(const QString& column) const
{
    // Unknown columns and no current row give an invalid QVariant, read as 0.
    return value(column).toLongLong();
}

bool Dataset::asBoolean(const QString& column) const
{
    return value(column).toBool();
}

QVariant Dataset::valueAt(int row, int column) const
{
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= int(m_table.columns.size()))
        return {};
    return m_rows[row].values[column];
}

QString Dataset::textAt(int row, int column) const
{
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= int(m_table.columns.size()))
        return QString(QLatin1String(""));
    return textOf(column, m_rows[row].values[column]);
}

QVariant Dataset::currentKey() const
{
    // Invalid while inserting, so details and canModify treat an unstored master as having no key.
    if (!isOpen() || m_current < 0 || m_current >= m_rows.size() || m_state == DatasetState::Insert)
        return {};
    return m_rows[m_current].values[m_keyColumn];
}

} // namespace sorelta::data
