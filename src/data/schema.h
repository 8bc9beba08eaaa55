#pragma once

#include <QString>
#include <span>

namespace sorelta::data {

// How a column reads back, whatever its declared SQL type.
enum class ColumnKind {
    Integer,  // 64-bit signed integer (keys can exceed 2^31)
    Text,     // at most `width` characters; NULL reads as ""
    Boolean,  // true or false
    LongText, // no length limit
};

struct ColumnDef {
    const char* name;
    ColumnKind kind;
    int width = 0; // characters, for Text only
};

struct TableDef {
    const char* name;
    std::span<const ColumnDef> columns;
    bool isSection; // has the owner column ID
};

// The thirteen tables in the order the data module opens them:
// PERSONEL, profil, egitim, deneyim, yetenek, dil, referans, kurs,
// t_yayin, t_ilgi, t_sertifika, t_sosyal, t_ozel.
std::span<const TableDef> tables();
const TableDef* findTable(const QString& name);

class Database;

// What keeps a database from holding a copy of the CV data: empty when it
// reads without damage and holds the thirteen tables with all their
// columns; otherwise one Turkish sentence saying what is wrong ("Dosya
// hasarlı: ...", "\"egitim\" tablosunda \"bitis_yil\" alanı yok.").
QString contentProblem(Database& db);
// The same for a file, opened read-only; a missing or zero-length file is
// a problem too. Waits up to `busyTimeoutMs` for another program's lock.
QString fileProblem(const QString& path, int busyTimeoutMs = 1000);

// The script that makes the delivered datacv.db.
QString schemaSql();

// Makes a new database file at `path` with the thirteen tables and their
// indexes. Refuses (throws) when a file is already there, so nobody's data
// is ever overwritten.
void createDatabaseFile(const QString& path);

} // namespace sorelta::data
