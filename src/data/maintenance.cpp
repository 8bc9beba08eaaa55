/*
 * Keeps dated copies of the live SQLite database in the backup folder, each with the photos its
 * people use in a folder beside it, and puts them back. backupDatabase copies into a ".tmp" file,
 * compacts and checks it, copies the photos, renames it into place and then prunes older dated
 * backups; backupIfDue and restoreBackup both go through it. datedBackups reads the file names
 * back to order the backups, and listBackups adds the old single slot and each backup's people
 * count. restoreBackup first backs up the live data, then hands the file to DataModule and
 * reapplies the live page size and journal mode. The last helpers check a data file's header, move
 * a damaged file aside and copy a backup into its place.
 */
#include "data/maintenance.h"

#include "data/database.h"
#include "data/datamodule.h"
#include "data/paths.h"
#include "data/persons.h"
#include "data/schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <filesystem>
#include <sqlite3.h>
#include <stdexcept>

namespace sorelta::data {

namespace {

// Every refusal is a std::runtime_error whose text is the message as UTF-8. It is noreturn, so it
// can end a non-void function, as it does in moveDamagedAside.
[[noreturn]] void refuse(const QString& text)
{
    throw std::runtime_error(text.toStdString());
}

// Must agree with the prefix in datedBackups' pattern and glob. If they differ, new backups are
// neither listed nor pruned.
const QString kStem = QStringLiteral("ydk_datacv-");
const QString kStampFormat = QStringLiteral("yyyyMMdd-HHmmss");

// The dated backups, newest first (of two in one second, the numbered one).
QList<BackupInfo> datedBackups()
{
    // Group 1 is the stamp and group 2 the counter backupDatabase adds, as in
    // "ydk_datacv-<stamp>-2.db". The old "ydk_datacv.db" has no dash, so it never matches.
    static const QRegularExpression name(QStringLiteral("^ydk_datacv-(\\d{8}-\\d{6})(?:-(\\d+))?\\.db$"));
    QList<QPair<BackupInfo, int>> found;
    const QDir dir{QString(QLatin1String(kBackupFolder))};
    for (const QString& f : dir.entryList({QStringLiteral("ydk_datacv-*.db")}, QDir::Files)) {
        const QRegularExpressionMatch m = name.match(f);
        if (!m.hasMatch())
            continue;
        BackupInfo b;
        b.file = QLatin1String(kBackupFolder) + u'/' + f;
        b.made = QDateTime::fromString(m.captured(1), kStampFormat);
        // chopped(3) drops ".db", so a backup's photo folder is its own name without the suffix.
        // photos is only set when that folder exists.
        const QString photos = b.file.chopped(3);
        if (QFileInfo(photos).isDir())
            b.photos = photos;
        // An unnumbered name counts as 1, so within one second "-3" sorts before "-2", which sorts
        // before the plain name: later copies come first.
        found.append({b, m.capturedLength(2) > 0 ? m.captured(2).toInt() : 1});
    }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        return a.first.made != b.first.made ? a.first.made > b.first.made : a.second > b.second;
    });
    QList<BackupInfo> out;
    for (const auto& [b, n] : found)
        out << b;
    return out;
}

// Any backup that cannot be opened read-only, or has no PERSONEL table, gives -1 instead of
// stopping the listing.
int peopleIn(const QString& file)
{
    try {
        Database db(file, Database::OpenMode::ReadOnly);
        Statement st = db.prepare(QStringLiteral("SELECT count(*) FROM PERSONEL"));
        return st.step() ? int(st.column(0).toLongLong()) : -1;
    } catch (const std::exception&) {
        return -1;
    }
}

// Copies the photos the people of `databaseCopy` refer to into
// photoFolder/img/.
void copyPhotos(const QString& databaseCopy, const QString& photoFolder)
{
    // The read-only copy is closed at the end of this block, before any file is copied.
    QStringList stored;
    {
        Database copy(databaseCopy, Database::OpenMode::ReadOnly);
        Statement st = copy.prepare(QStringLiteral("SELECT DISTINCT resim FROM PERSONEL WHERE resim <> ''"));
        while (st.step())
            stored << st.column(0).toString();
    }
    for (const QString& path : std::as_const(stored)) {
        const QString source = localPath(path);
        // Only files inside img/ are copied. A stored path pointing elsewhere is skipped like a
        // missing file.
        if (!isInsidePhotoFolder(path) || !QFileInfo(source).isFile())
            continue; // a photo that is gone is gone from the backup too
        // The relative path is kept, so "img/12-A.JPG" lands at photoFolder/img/12-A.JPG, the
        // layout copyBackupPhotos reads from.
        const QString target = photoFolder + u'/' + source;
        QDir().mkpath(QFileInfo(target).absolutePath());
        // QFile::copy does not overwrite an existing file, hence the remove first.
        QFile::remove(target);
        if (!QFile::copy(source, target))
            refuse(QStringLiteral("Yedek alınmadı: fotoğraf \"%1\" yedeğe kopyalanamadı.").arg(QDir::toNativeSeparators(source)));
    }
}

// The results of both removals are ignored, so pruning goes on past a file it cannot delete.
void removeBackup(const BackupInfo& b)
{
    QFile::remove(b.file);
    if (!b.photos.isEmpty())
        QDir(b.photos).removeRecursively();
}

QString pragmaText(Database& db, const char* pragma)
{
    Statement st = db.prepare(QStringLiteral("PRAGMA ") + QLatin1String(pragma));
    return st.step() ? st.column(0).toString() : QString();
}

} // namespace

QString datedBackupName(const QDateTime& when)
{
    return QLatin1String(kBackupFolder) + u'/' + kStem + when.toString(kStampFormat) + QStringLiteral(".db");
}

// The old slot gets its file's modification time. stable_sort keeps the numbered order of dated
// backups that share a second.
QList<BackupInfo> listBackups()
{
    QList<BackupInfo> out = datedBackups();
    if (QFileInfo(QLatin1String(kBackupFile)).isFile()) {
        BackupInfo old;
        old.file = QLatin1String(kBackupFile);
        old.made = QFileInfo(old.file).lastModified();
        out.append(old);
        std::stable_sort(out.begin(), out.end(), [](const BackupInfo& a, const BackupInfo& b) { return a.made > b.made; });
    }
    for (BackupInfo& b : out)
        b.people = peopleIn(b.file);
    return out;
}

QString backupDatabase(Database& db, const QDateTime& when, const QString& keep)
{
    const QString live = QDir::toNativeSeparators(db.path());
    // Refuses before anything is written, so the existing backups stay as they are.
    if (const QString problem = contentProblem(db); !problem.isEmpty())
        refuse(QStringLiteral("Yedek alınmadı: \"%1\" veritabanı yedeklenecek durumda değil.\n%2\n"
                              "Önceki yedekler olduğu gibi duruyor.")
                   .arg(live, problem));
    if (!QDir().mkpath(QLatin1String(kBackupFolder)))
        refuse(QStringLiteral("\"%1\" klasörü oluşturulamadı.").arg(QLatin1String(kBackupFolder)));

    // two backups in one second get a number
    QString target = datedBackupName(when);
    // The first backup of a second has no number, so the second one is "-2", then "-3" and so on.
    for (int n = 2; QFile::exists(target); ++n)
        target = datedBackupName(when).chopped(3) + QStringLiteral("-%1.db").arg(n);
    // The photo folder is named after the final target, not the ".tmp" file, so datedBackups finds
    // it after the rename.
    const QString photoFolder = target.chopped(3);
    const QString partial = target + QStringLiteral(".tmp");
    // Clears what an earlier failed attempt may have left, including SQLite's rollback journal
    // beside it.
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
        // The check runs after the vacuum, so the file checked is the file that gets renamed.
        if (const QString problem = fileProblem(partial); !problem.isEmpty())
            refuse(QStringLiteral("Yedek alınmadı: \"%1\" dosyasına yazılan kopya denetlenemedi.\n%2\n"
                                  "Önceki yedekler olduğu gibi duruyor.")
                       .arg(QDir::toNativeSeparators(partial), problem));
        QDir(photoFolder).removeRecursively();
        copyPhotos(partial, photoFolder);
    } catch (...) {
        QFile::remove(partial);
        QDir(photoFolder).removeRecursively();
        throw;
    }
    std::error_code ec;
    std::filesystem::rename(std::filesystem::path(partial.toStdU16String()),
                            std::filesystem::path(target.toStdU16String()), ec);
    if (ec) {
        QFile::remove(partial);
        QDir(photoFolder).removeRecursively();
        refuse(QStringLiteral("%1: %2").arg(target, QString::fromLocal8Bit(ec.message().c_str())));
    }

    // The new backup is already in this list, newest first. With 10 kept and 12 found, entries 10
    // and 11 are removed unless one of them is `keep`, which restoreBackup passes so the backup
    // being restored survives.
    const QList<BackupInfo> dated = datedBackups();
    for (qsizetype i = kKeptBackups; i < dated.size(); ++i)
        if (QFileInfo(dated[i].file) != QFileInfo(keep))
            removeBackup(dated[i]);
    return target;
}

void repairDatabase(Database& db)
{
    try {
        db.quickCheck();
    } catch (const DatabaseError& damage) {
        // damaged indexes are rebuilt from their tables; damaged tables
        // cannot be rebuilt from anything but a backup
        bool rebuilt = false;
        // SQLITE_NOTADB means the file is not a database at all, so REINDEX cannot help.
        if (damage.code() != SQLITE_NOTADB) {
            try {
                db.exec(QStringLiteral("REINDEX"));
                db.quickCheck();
                rebuilt = true;
            } catch (const DatabaseError&) {
            }
        }
        // The message carries the first damage report, not the error from the retry.
        if (!rebuilt)
            refuse(QStringLiteral("Veritabanı onarılamadı: \"%1\" dosyası hasarlı.\n%2\n"
                                  "Bir yedeği \"Yedeği Geri Yükle\" ile geri yükleyebilirsiniz.")
                       .arg(QDir::toNativeSeparators(db.path()), damage.message()));
    }
    // Runs for sound databases too; this vacuum is the compaction itself.
    db.vacuum();
}

QString restoreQuestion(const BackupInfo& backup, int livePeople)
{
    const QString made = backup.made.toString(QStringLiteral("dd.MM.yyyy HH:mm"));
    const QString people = backup.people < 0 ? QStringLiteral("kişi sayısı okunamadı")
                                             : QStringLiteral("%1 kişi").arg(backup.people);
    QString text = QStringLiteral("%1 tarihli yedek (%2) geri yüklenecek.\n"
                                  "Şu anki verilerin tamamı (%3 kişi) bu yedektekilerle değiştirilecek; "
                                  "önce şu anki verilerin yedeği alınır.")
                       .arg(made, people)
                       .arg(livePeople);
    // For example, 4 people in the backup against 10 live gives 8 < 10, so the half warning is
    // added. A count of -1 never warns.
    if (backup.people == 0)
        text += QStringLiteral("\n\nDİKKAT: Bu yedekte hiç kişi yok.");
    else if (backup.people >= 0 && backup.people * 2 < livePeople)
        text += QStringLiteral("\n\nDİKKAT: Bu yedekte şu ankinin yarısından az kişi var.");
    return text + QStringLiteral("\n\nOnaylıyor musun?");
}

namespace {

// Only plain files directly in the backup's img/ are copied, and each replaces a live file of the
// same name. Copy failures are ignored.
void copyBackupPhotos(const BackupInfo& backup)
{
    if (backup.photos.isEmpty())
        return;
    const QDir from(backup.photos + QStringLiteral("/img"));
    QDir().mkpath(QStringLiteral("img"));
    for (const QString& f : from.entryList(QDir::Files)) {
        QFile::remove(QStringLiteral("img/") + f);
        QFile::copy(from.filePath(f), QStringLiteral("img/") + f);
    }
}

} // namespace

void restoreBackup(DataModule& dm, const BackupInfo& backup)
{
    if (const QString problem = fileProblem(backup.file, 1000); !problem.isEmpty())
        refuse(QStringLiteral("Yedek geri yüklenemedi: \"%1\"\n%2\nVerileriniz değiştirilmedi.")
                   .arg(QDir::toNativeSeparators(backup.file), problem));

    // the live data is kept first, unless it is too damaged to copy (then
    // the backup is what the user needs)
    QString journal, pageSize;
    // With no open database, no live backup is made and no settings are carried over.
    if (Database* db = dm.database()) {
        bool sound = false;
        try {
            // If any of these throws, sound stays false and the settings not yet read stay empty,
            // which skips their reapplication below.
            sound = contentProblem(*db).isEmpty();
            journal = pragmaText(*db, "journal_mode");
            pageSize = pragmaText(*db, "page_size");
        } catch (const std::exception&) {
        }
        // A failed live backup throws here, before the live data is replaced.
        if (sound)
            backupDatabase(*db, QDateTime::currentDateTime(), backup.file);
    }

    dm.restoreFrom(backup.file, 1000);

    // the live file keeps its own settings: the copy brings the backup's
    try {
        Database& db = *dm.database();
        if (!pageSize.isEmpty() && pragmaText(db, "page_size") != pageSize) {
            db.exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
            db.exec(QStringLiteral("PRAGMA page_size=") + pageSize);
            db.vacuum();
        }
        if (!journal.isEmpty() && pragmaText(db, "journal_mode") != journal)
            pragmaText(db, ("journal_mode=" + journal.toLatin1()).constData());
    } catch (const std::exception&) {
        // the data is restored; its settings are only a matter of speed
    }

    copyBackupPhotos(backup);
    dm.refreshAll();
}

QString backupIfDue(Database& db, const QDateTime& now)
{
    {
        // nobody stored yet: nothing to keep
        Statement st = db.prepare(QStringLiteral("SELECT count(*) FROM PERSONEL"));
        if (!st.step() || st.column(0).toLongLong() == 0)
            return QString();
    }
    const QList<BackupInfo> dated = datedBackups();
    if (!dated.isEmpty()) {
        const BackupInfo& newest = dated.first();
        // At most one daily backup per calendar day of `now`.
        if (newest.made.date() >= now.date())
            return QString();
        QDateTime changed = QFileInfo(db.path()).lastModified();
        // In WAL mode, writes can reach only the -wal file until a checkpoint, so its time counts
        // as a change too.
        const QFileInfo wal(db.path() + QStringLiteral("-wal"));
        if (wal.exists() && wal.lastModified() > changed)
            changed = wal.lastModified();
        if (changed <= newest.made)
            return QString();
    }
    return backupDatabase(db, now);
}

QString damagedDataFile(const QString& path)
{
    QFile f(path);
    const QFileInfo info(path);
    if (!info.isFile() || !f.open(QIODevice::ReadOnly))
        return {}; // reported where the data is located
    if (info.size() == 0)
        return QStringLiteral("Veri dosyası %1 boş (0 bayt).").arg(QDir::toNativeSeparators(info.absoluteFilePath()));
    // The header is 16 bytes including its final NUL, which the length argument keeps.
    static const QByteArray header("SQLite format 3\0", 16);
    // A file shorter than 16 bytes reads fewer bytes, so it also fails the comparison.
    if (f.read(header.size()) != header)
        return QStringLiteral("Veri dosyası %1 hasarlı: bir veritabanı dosyası değil.")
            .arg(QDir::toNativeSeparators(info.absoluteFilePath()));
    return {};
}

QString moveDamagedAside(const QString& path, const QDateTime& when)
{
    const QFileInfo info(path);
    // completeBaseName keeps inner dots, so "datacv.db" becomes "datacv.hasarli-<stamp>.db", and
    // later tries put "-2" up to "-99" before the suffix.
    const QString stem = info.dir().filePath(info.completeBaseName() + QStringLiteral(".hasarli-")
                                             + when.toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss")));
    const QString suffix = info.suffix().isEmpty() ? QString() : u'.' + info.suffix();
    for (int n = 1; n < 100; ++n) {
        const QString target = stem + (n == 1 ? QString() : QStringLiteral("-%1").arg(n)) + suffix;
        if (QFileInfo::exists(target))
            continue;
        // A failed rename stops the search at once, and so does running out of names; both end in
        // the refusal below.
        if (QFile::rename(path, target))
            return target;
        break;
    }
    refuse(QStringLiteral("Hasarlı veri dosyası %1 kenara alınamadı; hiçbir şey değiştirilmedi.")
               .arg(QDir::toNativeSeparators(info.absoluteFilePath())));
}

void restoreBackupInto(const BackupInfo& backup, const QString& path)
{
    if (const QString problem = fileProblem(backup.file, 1000); !problem.isEmpty())
        refuse(QStringLiteral("Yedek geri yüklenemedi: \"%1\"\n%2")
                   .arg(QDir::toNativeSeparators(backup.file), problem));
    // QFile::copy will not overwrite, so `path` must already be gone, as after moveDamagedAside.
    if (!QFile::copy(backup.file, path))
        refuse(QStringLiteral("Yedek geri yüklenemedi: \"%1\" %2 olarak kopyalanamadı.")
                   .arg(QDir::toNativeSeparators(backup.file), QDir::toNativeSeparators(path)));
    // Owner read and write are added so the copy can be opened for writing even if the backup file
    // was read-only.
    QFile::setPermissions(path, QFile::permissions(path) | QFile::ReadOwner | QFile::WriteOwner);
    copyBackupPhotos(backup);
}

} // namespace sorelta::data
