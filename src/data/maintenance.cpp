#include "data/maintenance.h"

#include "data/database.h"
#include "data/datamodule.h"
#include "data/schema.h"

#include <QDir>
#include <QFile>
#include <filesystem>
#include <sqlite3.h>
#include <stdexcept>

namespace sorelta::data {

namespace {

[[noreturn]] void refuse(const QString& text)
{
    throw std::runtime_error(text.toStdString());
}

} // namespace

void backupDatabase(Database& db)
{
    const QString live = QDir::toNativeSeparators(db.path());
    if (const QString problem = contentProblem(db); !problem.isEmpty())
        refuse(QStringLiteral("Yedek alınmadı: \"%1\" veritabanı yedeklenecek durumda değil.\n%2\n"
                              "Önceki yedek olduğu gibi duruyor.")
                   .arg(live, problem));
    if (!QDir().mkpath(QLatin1String(kBackupFolder)))
        refuse(QStringLiteral("\"%1\" klasörü oluşturulamadı.").arg(QLatin1String(kBackupFolder)));

    const QString target = QLatin1String(kBackupFile);
    const QString partial = target + QStringLiteral(".tmp");
    // a half-written copy of an earlier, interrupted backup
    QFile::remove(partial);
    QFile::remove(partial + QStringLiteral("-journal"));
    try {
        db.backupTo(partial);
        // compacting the copy leaves the live file alone, which may be
        // read-only or in use
        try {
            Database copy(partial, Database::OpenMode::ReadWrite);
            copy.vacuum();
        } catch (const DatabaseError&) {
            // the uncompacted copy is complete all the same
        }
        if (const QString problem = fileProblem(partial); !problem.isEmpty())
            refuse(QStringLiteral("Yedek alınmadı: \"%1\" dosyasına yazılan kopya denetlenemedi.\n%2\n"
                                  "Önceki yedek olduğu gibi duruyor.")
                       .arg(QDir::toNativeSeparators(partial), problem));
    } catch (...) {
        QFile::remove(partial);
        throw;
    }
    std::error_code ec;
    std::filesystem::rename(std::filesystem::path(partial.toStdU16String()),
                            std::filesystem::path(target.toStdU16String()), ec);
    if (ec) {
        QFile::remove(partial);
        refuse(QStringLiteral("%1: %2").arg(target, QString::fromLocal8Bit(ec.message().c_str())));
    }
}

void repairDatabase(Database& db)
{
    try {
        db.quickCheck();
    } catch (const DatabaseError& damage) {
        // damaged indexes are rebuilt from their tables; damaged tables
        // cannot be rebuilt from anything but a backup
        bool rebuilt = false;
        if (damage.code() != SQLITE_NOTADB) {
            try {
                db.exec(QStringLiteral("REINDEX"));
                db.quickCheck();
                rebuilt = true;
            } catch (const DatabaseError&) {
            }
        }
        if (!rebuilt)
            refuse(QStringLiteral("Veritabanı onarılamadı: \"%1\" dosyası hasarlı.\n%2\n"
                                  "Son yedeği \"Yedeği Geri Yükle\" ile geri yükleyebilirsiniz.")
                       .arg(QDir::toNativeSeparators(db.path()), damage.message()));
    }
    db.vacuum();
}

void restoreDatabase(DataModule& dm)
{
    const QString backup = QLatin1String(kBackupFile);
    if (const QString problem = fileProblem(backup, 1000); !problem.isEmpty())
        refuse(QStringLiteral("Yedek geri yüklenemedi: \"%1\"\n%2\nVerileriniz değiştirilmedi.")
                   .arg(QDir::toNativeSeparators(backup), problem));
    dm.restoreFrom(backup, 1000);
}

} // namespace sorelta::data
