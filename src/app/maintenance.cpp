/*
 * The three database maintenance steps. Backup compacts the live database, copies it into a
 * temporary file, and renames that file over the single backup copy. Repair only compacts. Restore
 * copies the backup back over the live data. Failures throw, either with a Turkish message or with
 * the data layer's own error.
 */
#include "app/maintenance.h"

#include "data/database.h"

#include <QDir>
#include <QFile>
#include <filesystem>
#include <stdexcept>

namespace sorelta::app {

void backupDatabase(data::Database& db)
{
    // The folder path is relative to the working directory; mkpath also succeeds when the folder
    // already exists.
    if (!QDir().mkpath(QLatin1String(kBackupFolder)))
        throw std::runtime_error(QStringLiteral("\"%1\" klasörü oluşturulamadı.").arg(QLatin1String(kBackupFolder)).toStdString());
    // Compacted before the copy, so the backup holds no free pages.
    db.vacuum();

    const QString target = QLatin1String(kBackupFile);
    const QString partial = target + QStringLiteral(".tmp");
    // a half-written copy of an earlier, interrupted backup
    QFile::remove(partial);
    // A journal file left beside the partial copy is removed as well, so the new copy starts from
    // nothing.
    QFile::remove(partial + QStringLiteral("-journal"));
    try {
        db.backupTo(partial);
    } catch (...) {
        QFile::remove(partial);
        throw;
    }
    std::error_code ec;
    // The error_code overload reports failure without throwing. On success the finished copy
    // replaces the earlier backup in one step.
    std::filesystem::rename(std::filesystem::path(partial.toStdU16String()),
                            std::filesystem::path(target.toStdU16String()), ec);
    if (ec) {
        // A failed rename removes the temporary copy; the earlier backup is not touched.
        QFile::remove(partial);
        throw std::runtime_error(QStringLiteral("%1: %2").arg(target, QString::fromLocal8Bit(ec.message().c_str())).toStdString());
    }
}

void repairDatabase(data::Database& db)
{
    db.vacuum();
}

void restoreDatabase(data::Database& db)
{
    db.restoreFrom(QLatin1String(kBackupFile), 1000);
}

} // namespace sorelta::app
