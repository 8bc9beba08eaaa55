#pragma once

#include <QString>
#include <QVariant>
#include <stdexcept>

struct sqlite3;
struct sqlite3_stmt;

namespace sorelta::data {

// A database failure. what() is SQLite's own message (or ours, for failures
// SQLite does not see), in UTF-8.
class DatabaseError : public std::runtime_error {
public:
    explicit DatabaseError(const QString& message, int code = 0);
    QString message() const { return QString::fromUtf8(what()); }
    int code() const { return m_code; } // SQLite's primary result code, 0 when ours
    // What the user reads: for SQLite's failures a Turkish sentence saying
    // what happened and what to do, with SQLite's text after it; our own
    // messages as they are.
    QString userText() const;
private:
    int m_code;
};

// One prepared statement; finalized with the object.
class Statement {
public:
    Statement(sqlite3* db, const QString& sql);
    ~Statement();
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Binds by 1-based index. A null QVariant binds NULL, bool binds 0/1.
    void bind(int index, const QVariant& value);
    // Binds a named parameter (":SabitID"); throws when the name is unknown.
    void bind(const char* name, const QVariant& value);
    void clearBindings();

    // Runs one step: true while a row is available.
    bool step();
    // Makes the statement ready to run again (bindings are kept).
    void reset();

    int columnCount() const;
    QString columnName(int i) const;
    // The column's value in its stored type: NULL -> null QVariant,
    // INTEGER -> qlonglong, REAL -> double, TEXT -> QString, BLOB -> QByteArray.
    QVariant column(int i) const;

private:
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_stmt = nullptr;
};

// The connection to one database file. Every failure throws DatabaseError
// carrying SQLite's message.
class Database {
public:
    enum class OpenMode {
        ReadWriteCreate, // the file is created when it is missing
        ReadWrite,       // a missing file is an error
        ReadOnly,
    };

    explicit Database(const QString& path, OpenMode mode = OpenMode::ReadWriteCreate);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const QString& path() const { return m_path; }
    sqlite3* handle() const { return m_db; }

    Statement prepare(const QString& sql);
    // Runs one or more statements that return no rows.
    void exec(const QString& sql);

    qint64 lastInsertRowId() const;
    int changes() const;
    bool inTransaction() const;
    void setBusyTimeout(int milliseconds);

    // Online backup of the whole database into `file` (made or overwritten).
    void backupTo(const QString& file, int busyTimeoutMs = 5000);
    // Online restore: the database is replaced by the contents of `file`,
    // which must exist and be a database.
    void restoreFrom(const QString& file, int busyTimeoutMs = 5000);
    void vacuum();
    // SQLite's quick integrity check; throws a DatabaseError with code
    // SQLITE_CORRUPT naming the first fault when the file is damaged.
    void quickCheck();

private:
    QString m_path;
    sqlite3* m_db = nullptr;
};

// A nestable transaction (a SAVEPOINT): rolled back unless committed.
class Transaction {
public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    Database& m_db;
    QString m_name;
    bool m_done = false;
};

} // namespace sorelta::data
