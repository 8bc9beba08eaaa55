/*
 * Wraps the SQLite C API. Database owns one connection, Statement owns one prepared statement, and
 * Transaction nests work inside named savepoints. Every failure becomes a DatabaseError that
 * carries SQLite's message and its primary result code, which userText() turns into a sentence for
 * the user. Extended result codes are switched off on every connection, and each code is also
 * masked with 0xff. backupTo() and restoreFrom() open a second Connection and copy pages with the
 * online backup API in copyDatabase().
 */
#include "data/database.h"

#include <sqlite3.h>

#include <QThread>
#include <QElapsedTimer>
#include <atomic>

namespace sorelta::data {

namespace {

[[noreturn]] void fail(sqlite3* db, int rc)
{
    // The connection's message is used when there is a handle; otherwise the generic text for the
    // code is used.
    const char* msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    // Masking with 0xff keeps the primary code, the value userText() switches on.
    throw DatabaseError(QString::fromUtf8(msg ? msg : sqlite3_errstr(rc)), rc & 0xff);
}

void check(sqlite3* db, int rc)
{
    if (rc != SQLITE_OK)
        fail(db, rc);
}

// Opens a second connection for a backup or restore; closed with the object.
struct Connection {
    sqlite3* db = nullptr;
    Connection(const QString& file, int flags)
    {
        const int rc = sqlite3_open_v2(file.toUtf8().constData(), &db, flags, nullptr);
        if (rc != SQLITE_OK) {
            const QString msg = QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
            // sqlite3_open_v2 can return a handle even when it fails, so the handle is closed
            // before throwing.
            sqlite3_close_v2(db);
            throw DatabaseError(msg, rc & 0xff);
        }
        // Extended codes are off so every code read later from this connection is a primary one.
        sqlite3_extended_result_codes(db, 0);
    }
    ~Connection() { sqlite3_close_v2(db); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
};

// Copies all of `src` into `dst` page by page, waiting up to the timeout
// while either side is busy or locked.
void copyDatabase(sqlite3* dst, sqlite3* src, int busyTimeoutMs)
{
    sqlite3_backup* backup = sqlite3_backup_init(dst, "main", src, "main");
    // sqlite3_backup_init reports its failure on the destination connection, so the error is read
    // from dst.
    if (!backup)
        fail(dst, sqlite3_errcode(dst));
    QElapsedTimer clock;
    clock.start();
    int rc;
    for (;;) {
        // A page count of -1 asks for every remaining page in a single step.
        rc = sqlite3_backup_step(backup, -1);
        if (rc == SQLITE_DONE || rc == SQLITE_OK)
            break;
        if ((rc == SQLITE_BUSY || rc == SQLITE_LOCKED) && clock.elapsed() < busyTimeoutMs) {
            // While either side is busy or locked, the step is retried every 20 ms until
            // busyTimeoutMs has passed since the copy began.
            QThread::msleep(20);
            continue;
        }
        break;
    }
    // The backup is always finished, on failure as well, so its handle is freed before any throw.
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE && rc != SQLITE_OK)
        throw DatabaseError(QString::fromUtf8(sqlite3_errstr(rc)), rc & 0xff);
    // backup_finish leaves the destination's own error code in place
    rc = sqlite3_errcode(dst);
    if (rc != SQLITE_OK && rc != SQLITE_DONE)
        fail(dst, rc);
}

} // namespace

DatabaseError::DatabaseError(const QString& message, int code)
    : std::runtime_error(message.toUtf8().toStdString())
    , m_code(code)
{
}

QString DatabaseError::userText() const
{
    QString sentence;
    switch (m_code) {
    case 0:
        // Code 0 marks a message of our own, which is shown without a sentence.
        return message();
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        sentence = QStringLiteral("Veritabanı dosyası hasarlı ya da bir veritabanı dosyası değil. "
                                  "Son yedeği \"Yedeği Geri Yükle\" ile geri yükleyebilirsiniz.");
        break;
    case SQLITE_CANTOPEN:
        sentence = QStringLiteral("Veritabanı dosyası açılamadı. Dosyanın ve klasörünün yerinde olduğunu ve "
                                  "erişim izni olduğunu denetleyin.");
        break;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
        sentence = QStringLiteral("Veritabanı dosyasına yazılamıyor: dosya salt okunur ya da yazma izni yok. "
                                  "Dosyanın izinlerini denetleyin.");
        break;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        sentence = QStringLiteral("Veritabanı başka bir program tarafından kullanılıyor. "
                                  "O programı kapatıp yeniden deneyin.");
        break;
    case SQLITE_FULL:
        sentence = QStringLiteral("Diskte yer kalmadığı için veriler yazılamadı. Yer açıp yeniden deneyin.");
        break;
    case SQLITE_IOERR:
        sentence = QStringLiteral("Veritabanı dosyası okunurken ya da yazılırken bir disk hatası oluştu. "
                                  "Diski denetleyip yeniden deneyin.");
        break;
    case SQLITE_CONSTRAINT:
        sentence = QStringLiteral("Kayıt, veritabanının kurallarına uymadığı için saklanamadı.");
        break;
    default:
        sentence = QStringLiteral("Veritabanı işlemi yapılamadı.");
        break;
    }
    // The result is the sentence, a line break, and SQLite's message in parentheses, e.g. "...salt
    // okunur... denetleyin.\n(attempt to write a readonly database)".
    return sentence + QStringLiteral("\n(") + message() + QLatin1Char(')');
}

// --- Statement ---------------------------------------------------------------

Statement::Statement(sqlite3* db, const QString& sql)
    : m_db(db)
{
    const QByteArray text = sql.toUtf8();
    // The byte length is passed, so the text is read up to that length and no terminating zero is
    // needed.
    const int rc = sqlite3_prepare_v2(db, text.constData(), int(text.size()), &m_stmt, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        fail(db, rc);
    }
    // SQL that holds only blanks or comments prepares with no error and no statement, so this case
    // is caught here.
    if (!m_stmt)
        throw DatabaseError(QStringLiteral("empty SQL statement"));
}

Statement::~Statement()
{
    sqlite3_finalize(m_stmt);
}

Statement::Statement(Statement&& other) noexcept
    : m_db(other.m_db)
    , m_stmt(other.m_stmt)
{
    // The moved-from object keeps a null statement, which its destructor then finalizes as a
    // no-op.
    other.m_stmt = nullptr;
}

Statement& Statement::operator=(Statement&& other) noexcept
{
    if (this != &other) {
        // The statement held now is finalized before this object takes over the other one's.
        sqlite3_finalize(m_stmt);
        m_db = other.m_db;
        m_stmt = other.m_stmt;
        other.m_stmt = nullptr;
    }
    return *this;
}

void Statement::bind(int index, const QVariant& value)
{
    int rc;
    // Both an invalid QVariant and a typed null bind SQL NULL.
    if (!value.isValid() || value.isNull()) {
        rc = sqlite3_bind_null(m_stmt, index);
    } else {
        switch (value.typeId()) {
        case QMetaType::Bool:
            rc = sqlite3_bind_int(m_stmt, index, value.toBool() ? 1 : 0);
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Long:
        case QMetaType::Short:
            // Every integer type is bound as a 64-bit integer; a ULongLong above the signed range
            // does not keep its value.
            rc = sqlite3_bind_int64(m_stmt, index, value.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(m_stmt, index, value.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray b = value.toByteArray();
            // SQLITE_TRANSIENT makes SQLite copy the bytes, because the local QByteArray is gone
            // once this block ends.
            rc = sqlite3_bind_blob(m_stmt, index, b.constData(), int(b.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            // Any other type, such as QString or QDate, is bound as the UTF-8 form of its
            // toString() text.
            const QByteArray s = value.toString().toUtf8();
            rc = sqlite3_bind_text(m_stmt, index, s.constData(), int(s.size()), SQLITE_TRANSIENT);
            break;
        }
        }
    }
    check(m_db, rc);
}

void Statement::bind(const char* name, const QVariant& value)
{
    // The name must include its prefix, e.g. ":SabitID"; an unknown name gives index 0.
    const int index = sqlite3_bind_parameter_index(m_stmt, name);
    if (index == 0)
        throw DatabaseError(QStringLiteral("unknown SQL parameter %1").arg(QLatin1String(name)));
    bind(index, value);
}

void Statement::clearBindings()
{
    // Every parameter goes back to NULL, which reset() by itself does not do.
    sqlite3_clear_bindings(m_stmt);
}

bool Statement::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // sqlite3_reset hands back the error of the failed step
    sqlite3_reset(m_stmt);
    fail(m_db, rc);
}

void Statement::reset()
{
    // Errors from a previous step are not reported here; step() already threw them.
    sqlite3_reset(m_stmt);
}

int Statement::columnCount() const
{
    return sqlite3_column_count(m_stmt);
}

QString Statement::columnName(int i) const
{
    return QString::fromUtf8(sqlite3_column_name(m_stmt, i));
}

QVariant Statement::column(int i) const
{
    // Reads the current row, so it is valid only after step() returned true; i counts from 0.
    switch (sqlite3_column_type(m_stmt, i)) {
    case SQLITE_NULL:
        return {};
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(m_stmt, i)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_stmt, i));
    case SQLITE_BLOB: {
        const void* p = sqlite3_column_blob(m_stmt, i);
        return QVariant(QByteArray(static_cast<const char*>(p), sqlite3_column_bytes(m_stmt, i)));
    }
    default: {
        // The byte count is read after the text pointer, so it is the length of the UTF-8 text
        // returned.
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, i));
        return QVariant(QString::fromUtf8(p, sqlite3_column_bytes(m_stmt, i)));
    }
    }
}

// --- Database ----------------------------------------------------------------

Database::Database(const QString& path, OpenMode mode)
    : m_path(path)
{
    int flags = SQLITE_OPEN_READWRITE;
    // ReadWrite keeps the plain read-write flag, ReadOnly replaces it, and only ReadWriteCreate
    // adds creation.
    if (mode == OpenMode::ReadWriteCreate)
        flags |= SQLITE_OPEN_CREATE;
    else if (mode == OpenMode::ReadOnly)
        flags = SQLITE_OPEN_READONLY;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &m_db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const QString msg = QString::fromUtf8(m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc));
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        throw DatabaseError(msg, rc & 0xff);
    }
    sqlite3_extended_result_codes(m_db, 0);
    // A locked database is waited on for up to 2 seconds before a call fails with SQLITE_BUSY.
    sqlite3_busy_timeout(m_db, 2000);
}

Database::~Database()
{
    sqlite3_close_v2(m_db);
}

Statement Database::prepare(const QString& sql)
{
    return Statement(m_db, sql);
}

void Database::exec(const QString& sql)
{
    char* err = nullptr;
    const int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        // SQLite allocates the error text, so it is freed after being copied; the connection's
        // message is the fallback when there is none.
        const QString msg = QString::fromUtf8(err ? err : sqlite3_errmsg(m_db));
        sqlite3_free(err);
        throw DatabaseError(msg, rc & 0xff);
    }
}

qint64 Database::lastInsertRowId() const
{
    return sqlite3_last_insert_rowid(m_db);
}

int Database::changes() const
{
    return sqlite3_changes(m_db);
}

bool Database::inTransaction() const
{
    // Autocommit is off while any transaction or savepoint is open.
    return sqlite3_get_autocommit(m_db) == 0;
}

void Database::setBusyTimeout(int milliseconds)
{
    sqlite3_busy_timeout(m_db, milliseconds);
}

void Database::backupTo(const QString& file, int busyTimeoutMs)
{
    Connection dst(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    // The timeout lets the copy wait on the destination file as well as on this connection.
    sqlite3_busy_timeout(dst.db, busyTimeoutMs);
    copyDatabase(dst.db, m_db, busyTimeoutMs);
}

void Database::restoreFrom(const QString& file, int busyTimeoutMs)
{
    // The source is opened read-only, so a missing file fails here instead of being created.
    Connection src(file, SQLITE_OPEN_READONLY);
    sqlite3_busy_timeout(src.db, busyTimeoutMs);
    // Reading the schema first turns "not a database" into an error before
    // a single page of ours is overwritten.
    {
        Statement probe(src.db, QStringLiteral("SELECT count(*) FROM sqlite_master"));
        probe.step();
    }
    // The copy replaces every page of this connection's database with the source's.
    copyDatabase(m_db, src.db, busyTimeoutMs);
}

void Database::vacuum()
{
    exec(QStringLiteral("VACUUM"));
}

void Database::quickCheck()
{
    // The argument 1 limits the check to one result row: "ok", or the first fault found.
    Statement st = prepare(QStringLiteral("PRAGMA quick_check(1)"));
    if (st.step()) {
        const QString verdict = st.column(0).toString();
        if (verdict != QLatin1String("ok"))
            throw DatabaseError(verdict, SQLITE_CORRUPT);
    }
}

// --- Transaction -------------------------------------------------------------

Transaction::Transaction(Database& db)
    : m_db(db)
{
    // A process-wide atomic counter gives every savepoint its own name, so nested or parallel
    // transactions never release each other's.
    static std::atomic<int> counter{0};
    m_name = QStringLiteral("sorelta_%1").arg(++counter);
    // With no transaction open, a SAVEPOINT starts one, and releasing it commits.
    m_db.exec(QStringLiteral("SAVEPOINT ") + m_name);
}

Transaction::~Transaction()
{
    if (!m_done) {
        try {
            // ROLLBACK TO undoes the work but leaves the savepoint open, so RELEASE is needed to
            // close it.
            m_db.exec(QStringLiteral("ROLLBACK TO ") + m_name);
            m_db.exec(QStringLiteral("RELEASE ") + m_name);
        } catch (...) {
            // the connection already rolled back on its own
        }
    }
}

void Transaction::commit()
{
    m_db.exec(QStringLiteral("RELEASE ") + m_name);
    // m_done is set only after RELEASE succeeds; if RELEASE throws, the destructor still rolls
    // back.
    m_done = true;
}

} // namespace sorelta::data
