#pragma once

#include <QString>
#include <span>

namespace sorelta::data {

// How a column reads back, whatever its declared SQL type.
enum class ColumnKind {
    Integer,  // 32-bit signed integer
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

// The script that makes the delivered datacv.db.
QString schemaSql();

// Makes a new database file at `path` with the thirteen tables and their
// indexes. Refuses (throws) when a file is already there, so nobody's data
// is ever overwritten.
void createDatabaseFile(const QString& path);

} // namespace sorelta::data
