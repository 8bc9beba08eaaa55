/*
 * Describes the thirteen CV tables and checks files and databases against them. The constexpr
 * column arrays feed kTables, which tables() and findTable() expose. contentProblem walks that
 * list, asks SQLite for each table's columns and reports the first one that is absent. fileProblem
 * first screens the file on disk, then opens it read-only and hands it to contentProblem.
 * problemOf turns SQLite errors from either function into short Turkish sentences, and
 * createDatabaseFile builds a new file from a schema script bundled as a Qt resource.
 */
#include "data/schema.h"
#include "data/inputfile.h"

#include "data/database.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <sqlite3.h>

// Resources of a static library are registered by hand.
static void initDataResources()
{
    // Q_INIT_RESOURCE cannot be used inside a namespace, so it sits in this global wrapper, which
    // schemaSql calls before every read of the resource.
    Q_INIT_RESOURCE(data);
}

namespace sorelta::data {

namespace {

using K = ColumnKind;

// Text widths are character limits, which columnWidth in the editors turns into maximum lengths;
// Integer, Boolean and LongText entries keep the default width of 0.
constexpr ColumnDef kPersonel[] = {
    {"SabitID", K::Integer},      {"SIRA", K::Text, 20},       {"ad", K::Text, 50},
    {"telefon", K::Text, 25},     {"adres", K::Text, 255},     {"il_ilce", K::Text, 50},
    {"posta_kodu", K::Text, 5},   {"eposta", K::Text, 50},     {"d_tarihi", K::Text, 20},
    {"d_yeri", K::Text, 20},      {"cinsiyet", K::Text, 5},    {"resim", K::Text, 100},
    {"ehliyet", K::Text, 5},      {"askerlik", K::Text, 10},   {"m_durum", K::Text, 5},
    {"site", K::Text, 50},        {"linkedIn", K::Text, 50},
};
constexpr ColumnDef kProfil[] = {
    {"ID", K::Integer}, {"aciklama", K::LongText}, {"meslek", K::Text, 50}, {"SabitID", K::Integer},
};
constexpr ColumnDef kEgitim[] = {
    {"ID", K::Integer},         {"egitim", K::Text, 50},    {"sehir", K::Text, 50},
    {"egitim_kurum", K::Text, 100}, {"basla_ay", K::Text, 7}, {"basla_yil", K::Text, 4},
    {"bitis_ay", K::Text, 12},  {"bitis_yil", K::Text, 4},  {"t_devam", K::Boolean},
    {"aciklama", K::LongText},  {"SabitID", K::Integer},
};
constexpr ColumnDef kDeneyim[] = {
    {"ID", K::Integer},         {"gorev", K::Text, 50},     {"sehir", K::Text, 50},
    {"isveren", K::Text, 50},   {"basla_ay", K::Text, 7},   {"basla_yil", K::Text, 4},
    {"bitis_ay", K::Text, 12},  {"bitis_yil", K::Text, 4},  {"t_devam", K::Boolean},
    {"aciklama", K::LongText},  {"SabitID", K::Integer},
};
constexpr ColumnDef kKurs[] = {
    {"ID", K::Integer},         {"kurs", K::Text, 50},      {"kurum", K::Text, 50},
    {"basla_ay", K::Text, 7},   {"basla_yil", K::Text, 4},  {"bitis_ay", K::Text, 12},
    {"bitis_yil", K::Text, 4},  {"t_devam", K::Boolean},    {"aciklama", K::LongText},
    {"SabitID", K::Integer},
};
constexpr ColumnDef kYetenek[] = {
    {"ID", K::Integer},          {"beceri", K::Text, 30},     {"seviye", K::Text, 20},
    {"yildiz", K::Text, 20},     {"yildiz2", K::Text, 20},    {"yildiz3", K::Text, 20},
    {"yildiz_svg", K::Text, 20}, {"yildiz_svg2", K::Text, 20}, {"SabitID", K::Integer},
};
constexpr ColumnDef kDil[] = {
    {"ID", K::Integer},          {"dil", K::Text, 30},        {"seviye", K::Text, 20},
    {"yildiz", K::Text, 20},     {"yildiz2", K::Text, 20},    {"yildiz_svg", K::Text, 20},
    {"yildiz_svg2", K::Text, 20}, {"SabitID", K::Integer},
};
constexpr ColumnDef kReferans[] = {
    {"ID", K::Integer},          {"sirket", K::Text, 100},    {"iletisim_kisi", K::Text, 50},
    {"il_ilce", K::Text, 50},    {"telefon", K::Text, 25},    {"eposta", K::Text, 50},
    {"SabitID", K::Integer},
};
constexpr ColumnDef kListe[] = {
    {"ID", K::Integer}, {"aciklama", K::Text, 100}, {"SabitID", K::Integer},
};
constexpr ColumnDef kOzel[] = {
    {"ID", K::Integer}, {"aciklama", K::LongText}, {"SabitID", K::Integer},
};

constexpr TableDef kTables[] = {
    {"PERSONEL", kPersonel, false},  {"profil", kProfil, true},
    {"egitim", kEgitim, true},       {"deneyim", kDeneyim, true},
    {"yetenek", kYetenek, true},     {"dil", kDil, true},
    {"referans", kReferans, true},   {"kurs", kKurs, true},
    {"t_yayin", kListe, true},       {"t_ilgi", kListe, true},
    {"t_sertifika", kListe, true},   {"t_sosyal", kListe, true},
    {"t_ozel", kOzel, true},
};

} // namespace

std::span<const TableDef> tables()
{
    return kTables;
}

const TableDef* findTable(const QString& name)
{
    // A linear search over the thirteen entries that returns a pointer into the static array,
    // which lives as long as the program, or nullptr when no name matches.
    for (const TableDef& t : kTables) {
        if (name.compare(QLatin1String(t.name), Qt::CaseInsensitive) == 0)
            return &t;
    }
    return nullptr;
}

namespace {

QString problemOf(const DatabaseError& e)
{
    // The four listed codes get their own sentences; any other code falls through to the general
    // sentence with SQLite's message attached.
    switch (e.code()) {
    case SQLITE_NOTADB:
        return QStringLiteral("Dosya bir veritabanı dosyası değil.");
    case SQLITE_CORRUPT:
        return QStringLiteral("Dosya hasarlı: %1").arg(e.message());
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("Dosya başka bir program tarafından kullanılıyor.");
    default:
        return QStringLiteral("Dosya okunamadı: %1").arg(e.message());
    }
}

} // namespace

QString contentProblem(Database& db)
{
    try {
        // Runs before the table checks, so a DatabaseError it throws is caught below and reported
        // ahead of any missing table or column.
        db.quickCheck();
        {
            // A file with no tables at all gets its own sentence, instead of being reported as
            // missing PERSONEL, the first table checked.
            Statement any = db.prepare(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table'"));
            if (!any.step() || any.column(0).toLongLong() == 0)
                return QStringLiteral("Dosyada hiç tablo yok: boş bir veritabanı.");
        }
        // The statement is prepared once and re-bound for each table; reset() rewinds it after the
        // previous table's rows have been read.
        Statement info = db.prepare(QStringLiteral("SELECT name FROM pragma_table_info(?)"));
        for (const TableDef& t : tables()) {
            info.reset();
            info.bind(1, QString::fromLatin1(t.name));
            QSet<QString> have;
            // Both sides are lower-cased, so a column declared as "sabitid" still satisfies the
            // expected "SabitID".
            while (info.step())
                have.insert(info.column(0).toString().toLower());
            if (have.isEmpty())
                return QStringLiteral("Dosyada \"%1\" tablosu yok.").arg(QLatin1String(t.name));
            // Extra columns in the file are allowed. Only an expected column that is absent is
            // reported, and checking stops at the first one.
            for (const ColumnDef& c : t.columns) {
                if (!have.contains(QString::fromLatin1(c.name).toLower()))
                    return QStringLiteral("\"%1\" tablosunda \"%2\" alanı yok.")
                        .arg(QLatin1String(t.name), QLatin1String(c.name));
            }
        }
    } catch (const DatabaseError& e) {
        return problemOf(e);
    }
    return {};
}

QString fileProblem(const QString& path, int busyTimeoutMs)
{
    // Cheap filesystem checks run before SQLite opens anything, so a directory, an empty file or
    // an oversized file never reaches the driver.
    const QFileInfo fi(path);
    if (!fi.exists())
        return QStringLiteral("Dosya bulunamadı.");
    if (!fi.isFile())
        return QStringLiteral("Bu bir dosya değil.");
    if (fi.size() == 0)
        return QStringLiteral("Dosya boş (0 bayt).");
    if (fi.size() > inputLimit(InputKind::Backup))
        return QStringLiteral("Dosya çok büyük (%1 MB); bir veri dosyası bu kadar büyük olmaz.")
            .arg(fi.size() / (1024 * 1024));
    try {
        // A DatabaseError thrown while opening or setting the timeout goes through problemOf, like
        // an error raised inside contentProblem.
        Database db(path, Database::OpenMode::ReadOnly);
        // With this timeout, SQLITE_BUSY from another program's lock waits up to busyTimeoutMs
        // before it becomes the "in use" sentence.
        db.setBusyTimeout(busyTimeoutMs);
        return contentProblem(db);
    } catch (const DatabaseError& e) {
        return problemOf(e);
    }
}

QString schemaSql()
{
    initDataResources();
    QFile f(QStringLiteral(":/sorelta/data/schema.sql"));
    if (!f.open(QIODevice::ReadOnly))
        throw DatabaseError(QStringLiteral("schema.sql is missing from the program's resources"));
    return QString::fromUtf8(f.readAll());
}

void createDatabaseFile(const QString& path)
{
    // The existence check happens before anything is opened, so the remove in the catch below
    // deletes a file that this call created.
    if (QFileInfo::exists(path))
        throw DatabaseError(QStringLiteral("%1 already exists; it is left as it is").arg(path));
    // The script is read before the file is created, so a missing resource throws without leaving
    // an empty file behind.
    const QString sql = schemaSql();
    try {
        Database db(path);
        // The whole script runs inside one transaction; if exec throws, the catch below removes
        // the file.
        Transaction tx(db);
        db.exec(sql);
        tx.commit();
    } catch (...) {
        QFile::remove(path); // never leave a half-made database behind
        // The original exception is rethrown after the cleanup, so the caller sees the real cause.
        throw;
    }
}

} // namespace sorelta::data
