#pragma once

#include <QString>

namespace sorelta::data {

class Database;
class DataModule;

// The backup folder and the one backup copy, relative to the current
// directory.
inline constexpr const char* kBackupFolder = "db";
inline constexpr const char* kBackupFile = "db/ydk_datacv.db";

// Copies the live database into the backup file with SQLite's online
// backup, then compacts the copy. Refuses (throws, with a Turkish message
// naming the file and the fault) when the live database is damaged or
// lacks any of the CV tables or columns, so an empty or broken database
// never replaces a good backup. The copy is made into a temporary file
// beside the backup and checked before it replaces the old one. Creates
// the backup folder when missing.
void backupDatabase(Database& db);

// Compacts (rebuilds) the live database. Damaged indexes are rebuilt
// first; a database whose tables are damaged is refused (throws, with a
// Turkish message that points to the backup). Throws on failure.
void repairDatabase(Database& db);

// Copies the backup file over the live database and reloads every
// dataset. Refuses (throws, with a Turkish message naming the file and the
// fault) when the backup is missing, empty, damaged, locked for more than
// 1000 ms, or lacks any of the CV tables or columns; the live data is then
// untouched. Works when the live file itself is damaged.
void restoreDatabase(DataModule& dm);

} // namespace sorelta::data
