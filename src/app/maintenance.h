#pragma once

#include <QString>

namespace sorelta::data {
class Database;
}

namespace sorelta::app {

// The backup folder and the one backup copy, relative to the current
// directory.
inline constexpr const char* kBackupFolder = "db";
inline constexpr const char* kBackupFile = "db/ydk_datacv.db";

// Compacts the live database and copies it into the backup file. The copy
// is made into a temporary file beside the backup that replaces it only
// once complete, so a failed backup leaves the previous one intact.
// Creates the backup folder when missing. Throws on failure.
void backupDatabase(data::Database& db);

// Compacts (rebuilds) the live database. Throws on failure.
void repairDatabase(data::Database& db);

// Copies the backup file over the live database, waiting at most 1000 ms
// for a busy backup file. Throws on failure, leaving the live data as it
// was.
void restoreDatabase(data::Database& db);

} // namespace sorelta::app
