#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

namespace sorelta::data {

class Database;
class DataModule;

// The backup folder, relative to the current directory. Each backup is a
// dated copy of the database, db/ydk_datacv-YYYYMMDD-HHMMSS.db, with the
// photos its people refer to in the folder of the same name beside it
// (db/ydk_datacv-YYYYMMDD-HHMMSS/img/...). The newest kKeptBackups are
// kept. The one backup slot of earlier versions, db/ydk_datacv.db, is
// still listed and restored, never written or deleted.
inline constexpr const char* kBackupFolder = "db";
inline constexpr const char* kBackupFile = "db/ydk_datacv.db";
inline constexpr int kKeptBackups = 10;

struct BackupInfo {
    QString file;       // the database copy, relative to the current directory
    QString photos;     // its photo folder; empty when it has none
    QDateTime made;     // from the name (the file's time for the old slot)
    int people = -1;    // people in it; -1 when it cannot be read
};

// The backups in the backup folder, newest first.
QList<BackupInfo> listBackups();

// The name a backup made at `when` gets.
QString datedBackupName(const QDateTime& when);

// Copies the live database into a new dated backup with SQLite's online
// backup, compacts the copy, copies the photos its people refer to, then
// deletes all but the newest kKeptBackups dated backups (never `keep`).
// Refuses (throws, with a Turkish message naming the file and the fault)
// when the live database is damaged or lacks any of the CV tables or
// columns. The copy is made into a temporary file and checked before it
// takes its name. Creates the backup folder when missing. Returns the new
// backup's file.
QString backupDatabase(Database& db, const QDateTime& when = QDateTime::currentDateTime(),
                       const QString& keep = QString());

// Compacts (rebuilds) the live database. Damaged indexes are rebuilt
// first; a database whose tables are damaged is refused (throws, with a
// Turkish message that points to the backup). Throws on failure.
void repairDatabase(Database& db);

// The question asked before restoring `backup` over live data holding
// `livePeople` people: the backup's date and people, what is replaced,
// and a warning when the backup holds nobody or fewer than half the
// people of the live data.
QString restoreQuestion(const BackupInfo& backup, int livePeople);

// Restores `backup`: first a dated backup of the live data (unless the
// live file is too damaged to copy), then the backup's data over the live
// database, keeping the live file's journal mode and page size, then its
// photos into img/, and every dataset re-reads. Refuses (throws, with a
// Turkish message naming the file and the fault) when the backup is
// missing, empty, damaged, locked for more than 1000 ms, or lacks any of
// the CV tables or columns; the live data is then untouched.
void restoreBackup(DataModule& dm, const BackupInfo& backup);

// The daily backup: when the newest dated backup was made before `now`'s
// day (or there is none) and the live file changed after it, makes one;
// never for a database without people.
// Returns the new backup's file, or empty when none was due.
QString backupIfDue(Database& db, const QDateTime& now = QDateTime::currentDateTime());

// Whether the live data file is plainly not a database: empty (0 bytes) or
// without SQLite's header. One Turkish sentence naming the file, or empty
// when it looks like a database. Reads the first bytes only, writes nothing.
QString damagedDataFile(const QString& path);

// Moves a damaged data file aside under a dated name beside it
// ("datacv.hasarli-2026-03-14_09-30-00.db"), never over another file.
// Returns the new name; throws (with a Turkish message) when it cannot.
QString moveDamagedAside(const QString& path, const QDateTime& when = QDateTime::currentDateTime());

// Puts `backup` in place of a data file that is not there any more (moved
// aside): the backup's file copied to `path`, then its photos into img/.
// Refuses (throws) a missing, empty or damaged backup.
void restoreBackupInto(const BackupInfo& backup, const QString& path);

} // namespace sorelta::data
