/*
 * Moves whole persons between the database and a PersonRecord of column-name to value maps.
 * readPerson walks every table definition: the person table fills record.person and each section
 * table fills record.rows, with both key columns left out. insertPerson writes a record back
 * inside one transaction. It first inserts the person row, then the section rows tied to its new
 * key, then copies the photo and stores its path. bindRow and insertSql share one column order so
 * placeholders and values line up.
 */
#include "exchange/record.h"

#include "data/database.h"
#include "data/persons.h"
#include "data/schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <stdexcept>

namespace sorelta::exchange {

namespace {

// A photo larger than this is not taken (no camera picture comes near it).
constexpr qint64 kMaxPhotoBytes = 30 * 1024 * 1024;

// The two key columns, matched without case. They are never read into a record or bound from one.
bool isKey(const char* name)
{
    return qstricmp(name, "SabitID") == 0 || qstricmp(name, "ID") == 0;
}

QVariant readValue(const data::ColumnDef& c, const QVariant& v)
{
    // A boolean is true for a non-zero number or the text "true". A null in any other column reads
    // as an empty string.
    if (c.kind == data::ColumnKind::Boolean)
        return v.toLongLong() != 0 || v.toString() == u"true";
    return v.isNull() ? QString(QLatin1String("")) : v.toString();
}

// Copies the photo into img\ under the new key; returns the stored path
// and the copy's file name, or a note why there is no photo.
struct PhotoCopy {
    QString stored;
    QString file;
    QString note;
};

// A missing, oversized or unreadable photo only adds a note, and the person is stored without it.
// Only a failed copy throws.
PhotoCopy copyPhoto(const QString& source, qint64 id, const QString& name, const QString& dataDir)
{
    PhotoCopy out;
    const QFileInfo info(source);
    if (!info.isFile()) {
        out.note = QStringLiteral("Fotoğraf dosyası bulunamadı (%1); kişi fotoğrafsız alındı.").arg(QDir::toNativeSeparators(source));
        return out;
    }
    if (info.size() > kMaxPhotoBytes) {
        out.note = QStringLiteral("Fotoğraf dosyası 30 MB'tan büyük (%1); kişi fotoğrafsız alındı.").arg(QDir::toNativeSeparators(source));
        return out;
    }
    QImageReader reader(source);
    if (!reader.canRead()) {
        out.note = QStringLiteral("Fotoğraf dosyası bir resim değil (%1); kişi fotoğrafsız alındı.").arg(QDir::toNativeSeparators(source));
        return out;
    }
    // Without a file suffix the image format is used instead, e.g. "png".
    const QString suffix = info.suffix().isEmpty() ? QString::fromLatin1(reader.format()) : info.suffix();
    const QString stored = data::photoStoredPath(QString::number(id), name, QLatin1Char('.') + suffix);
    const QDir dir(dataDir);
    dir.mkpath(QStringLiteral("img"));
    // The stored path uses backslashes; they are turned into '/' to build the real file path under
    // dataDir.
    const QString target = dir.filePath(QString(stored).replace(QLatin1Char('\\'), QLatin1Char('/')));
    // QFile::copy does not overwrite an existing file, so any leftover at the target is removed
    // first.
    QFile::remove(target); // a key is never reused: nobody refers to a file with it
    if (!QFile::copy(source, target))
        throw std::runtime_error(QStringLiteral("Fotoğraf \"%1\" klasörüne kopyalanamadı.")
                                     .arg(QDir::toNativeSeparators(dir.filePath(QStringLiteral("img"))))
                                     .toStdString());
    out.stored = stored;
    // The absolute target lets insertPerson delete the copy if the transaction fails later.
    out.file = target;
    return out;
}

// The row's values bound in the table's column order; long texts cut.
void bindRow(data::Statement& st, const data::TableDef& t, const RecordRow& row, QStringList& notes,
             const QString& place)
{
    // Placeholders count from 1 over the non-key columns in table order, the same order insertSql
    // lists them in.
    int index = 1;
    for (const data::ColumnDef& c : t.columns) {
        if (isKey(c.name))
            continue;
        const QString col = QLatin1String(c.name);
        // A column missing from the row gives an empty QVariant: false for a boolean, an empty
        // string otherwise.
        QVariant v = row.value(col);
        if (c.kind == data::ColumnKind::Boolean) {
            st.bind(index++, v.toBool());
            continue;
        }
        QString text = v.toString();
        // Only Text columns are cut to their width. Each cut adds a note naming the place and
        // column, e.g. "deneyim[2] gorev: 100 karakterden uzun, kısaltıldı."
        if (c.kind == data::ColumnKind::Text && text.size() > c.width) {
            notes << QStringLiteral("%1 %2: %3 karakterden uzun, kısaltıldı.").arg(place, col).arg(c.width);
            text.truncate(c.width);
        }
        st.bind(index++, text);
    }
}

QString insertSql(const data::TableDef& t, bool section)
{
    QStringList names, marks;
    for (const data::ColumnDef& c : t.columns) {
        if (isKey(c.name))
            continue;
        names << QLatin1String(c.name);
        marks << QStringLiteral("?");
    }
    // Section rows add ID last, giving e.g. "INSERT INTO T (a,b,ID) VALUES (?,?,?)".
    if (section) {
        names << QStringLiteral("ID");
        marks << QStringLiteral("?");
    }
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(QLatin1String(t.name), names.join(u','), marks.join(u','));
}

} // namespace

const QStringList& sectionTables()
{
    // Built once from the table definitions, keeping their order and only the section tables.
    static const QStringList tables = [] {
        QStringList out;
        for (const data::TableDef& t : data::tables())
            if (t.isSection)
                out << QLatin1String(t.name);
        return out;
    }();
    return tables;
}

PersonRecord readPerson(data::Database& db, qint64 id)
{
    PersonRecord r;
    for (const data::TableDef& t : data::tables()) {
        // Section rows are read in SabitID order, and the person row is read by its own SabitID.
        const QString sql = t.isSection
            ? QStringLiteral("SELECT * FROM %1 WHERE ID = ?1 ORDER BY SabitID").arg(QLatin1String(t.name))
            : QStringLiteral("SELECT * FROM %1 WHERE SabitID = ?1").arg(QLatin1String(t.name));
        data::Statement st = db.prepare(sql);
        st.bind(1, id);
        QList<RecordRow> rows;
        while (st.step()) {
            RecordRow row;
            // Result columns are matched to definitions without case. Columns with no definition
            // and both keys are dropped, so the record carries no keys.
            for (int i = 0; i < st.columnCount(); ++i) {
                const QString name = st.columnName(i);
                for (const data::ColumnDef& c : t.columns)
                    if (!isKey(c.name) && name.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0)
                        row.insert(QLatin1String(c.name), readValue(c, st.column(i)));
            }
            rows << row;
        }
        if (!t.isSection) {
            // A missing person throws. A section table with no rows just gets an empty list.
            if (rows.isEmpty())
                throw std::runtime_error(QStringLiteral("%1 numaralı kişi yok.").arg(id).toStdString());
            r.person = rows.first();
        } else {
            r.rows.insert(QLatin1String(t.name), rows);
        }
    }
    return r;
}

ImportResult insertPerson(data::Database& db, PersonRecord record, const QString& dataDir, QStringList notes)
{
    ImportResult result;
    QString photoFile;
    try {
        data::Transaction tx(db);
        // A blank SIRA is filled from the current PERSONEL row count before the insert, so with 12
        // persons stored the name comes from newPersonName(12).
        if (record.person.value(QStringLiteral("SIRA")).toString().trimmed().isEmpty()) {
            data::Statement count = db.prepare(QStringLiteral("SELECT count(*) FROM PERSONEL"));
            count.step();
            record.person.insert(QStringLiteral("SIRA"), data::newPersonName(int(count.column(0).toLongLong())));
        }
        // The photo path is cleared here and set only after the copy under the new key succeeds.
        record.person.insert(QStringLiteral("resim"), QString());
        const data::TableDef* personel = data::findTable(QStringLiteral("PERSONEL"));
        {
            data::Statement st = db.prepare(insertSql(*personel, false));
            bindRow(st, *personel, record.person, notes, QStringLiteral("Kişisel bilgiler"));
            st.step();
        }
        // The new person's row id becomes the ID of every section row and the photo's key.
        const qint64 id = db.lastInsertRowId();
        for (const QString& table : sectionTables()) {
            const data::TableDef* t = data::findTable(table);
            const QList<RecordRow> rows = record.rows.value(table);
            if (rows.isEmpty())
                continue;
            data::Statement st = db.prepare(insertSql(*t, true));
            // With both keys among the table's columns, the non-key values take 1..size-2 and ID
            // takes size-1: a seven-column table binds five values, then ID at 6.
            const int idIndex = int(t->columns.size()) - 1; // every column but the two keys, then ID
            for (int i = 0; i < rows.size(); ++i) {
                // One prepared statement serves all rows of a table. Reset and cleared bindings
                // keep one row's values out of the next.
                st.reset();
                st.clearBindings();
                bindRow(st, *t, rows[i], notes, QStringLiteral("%1[%2]").arg(table).arg(i));
                st.bind(idIndex, id);
                st.step();
            }
        }
        // The photo is copied last because its stored path depends on the new key.
        if (!record.photoSource.isEmpty()) {
            const PhotoCopy photo =
                copyPhoto(record.photoSource, id, record.person.value(QStringLiteral("ad")).toString(), dataDir);
            if (!photo.note.isEmpty())
                notes << photo.note;
            if (!photo.stored.isEmpty()) {
                photoFile = photo.file;
                data::Statement st = db.prepare(QStringLiteral("UPDATE PERSONEL SET resim = ?1 WHERE SabitID = ?2"));
                st.bind(1, photo.stored);
                st.bind(2, id);
                st.step();
            }
        }
        tx.commit();
        result.personId = id;
    } catch (...) {
        if (!photoFile.isEmpty())
            QFile::remove(photoFile);
        throw;
    }
    // The notes handed in (e.g. from the import) are returned together with truncation and photo
    // notes.
    result.notes = notes;
    return result;
}

const QStringList& monthNames()
{
    // Turkish month names, index 0 being January. Dates are stored by these words.
    static const QStringList m{QStringLiteral("Ocak"),   QStringLiteral("Şubat"),   QStringLiteral("Mart"),
                               QStringLiteral("Nisan"),  QStringLiteral("Mayıs"),   QStringLiteral("Haziran"),
                               QStringLiteral("Temmuz"), QStringLiteral("Ağustos"), QStringLiteral("Eylül"),
                               QStringLiteral("Ekim"),   QStringLiteral("Kasım"),   QStringLiteral("Aralık")};
    return m;
}

void setRowDates(RecordRow& row, const RowDate& start, const RowDate& end, bool endGiven)
{
    row.insert(QStringLiteral("basla_ay"), start.month);
    row.insert(QStringLiteral("basla_yil"), start.year);
    // Ongoing only when no end was given and a start year exists. Start {Mart, 2019} with no end
    // stores t_devam true, bitis_ay "Devam ediyor" and an empty bitis_yil.
    const bool ongoing = !endGiven && !start.year.isEmpty();
    row.insert(QStringLiteral("t_devam"), ongoing);
    row.insert(QStringLiteral("bitis_ay"), ongoing ? QStringLiteral("Devam ediyor") : end.month);
    row.insert(QStringLiteral("bitis_yil"), ongoing ? QString() : end.year);
}

QString joinNonEmpty(const QStringList& parts, const QString& sep)
{
    QStringList kept;
    // Parts are trimmed and blank ones dropped: {" Ada ", "", "Lovelace"} joined by " " gives "Ada
    // Lovelace".
    for (const QString& p : parts)
        if (!p.trimmed().isEmpty())
            kept << p.trimmed();
    return kept.join(sep);
}

} // namespace sorelta::exchange
