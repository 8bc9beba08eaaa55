#include "data/persons.h"
#include "data/inputfile.h"

#include "data/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace sorelta::data {

namespace {

constexpr int kResimWidth = 100;
const QString kPhotoFolder = QStringLiteral("img");

QString cleanPart(const QString& s)
{
    QString out;
    out.reserve(s.size());
    for (QChar c : s) {
        if (c.unicode() < 32 || QStringLiteral("\\/:*?\"<>|").contains(c))
            out += QLatin1Char('_');
        else
            out += c;
    }
    return out;
}

void removeTrailing(QString& s)
{
    while (!s.isEmpty() && (s.endsWith(QLatin1Char('.')) || s.endsWith(QLatin1Char(' '))))
        s.chop(1);
}

// Whether a stored person other than the one with `exceptKey` (any, when
// it is null) refers to the photo. Letter case is ignored: on some file
// systems the two names are one file.
bool referencedByOthers(DataModule& dm, const QString& storedPath, const QVariant& exceptKey)
{
    Statement st = dm.database()->prepare(
        QStringLiteral("SELECT count(*) FROM PERSONEL WHERE lower(resim) = lower(?1) AND (?2 IS NULL OR SabitID <> ?2)"));
    st.bind(1, storedPath);
    st.bind(2, exceptKey);
    return st.step() && st.column(0).toLongLong() > 0;
}

// Deletes a photo file unless a stored person still refers to it; called
// once the row that let go of it is stored.
void deletePhotoFile(DataModule& dm, const QString& storedPath)
{
    if (storedPath.isEmpty() || !isInsidePhotoFolder(storedPath))
        return;
    if (referencedByOthers(dm, storedPath, QVariant()))
        return;
    QFile::remove(localPath(storedPath)); // a missing file is fine
}

} // namespace

QString newPersonName(int storedPeople)
{
    return QStringLiteral("Cv %1").arg(storedPeople + 1);
}

void installPersonDeleteHook(DataModule& dm)
{
    // the sections in the order their rows are deleted
    const Section order[] = {
        Section::Profil, Section::Egitim, Section::Deneyim, Section::Yetenek,
        Section::Dil,    Section::Ref,    Section::Kurs,    Section::Yayin,
        Section::Ilgi,   Section::Sertifika, Section::Sosyal, Section::Ozel,
    };
    QVector<Dataset*> sections;
    for (Section s : order)
        sections << dm.dataset(s);
    dm.xPersonel()->setBeforeDelete([sections](Dataset&) {
        for (Dataset* ds : sections) {
            ds->first();
            while (!ds->eof() && !ds->isEmpty())
                ds->remove();
        }
    });
}

void deletePerson(DataModule& dm)
{
    Dataset* person = dm.xPersonel();
    if (person->state() == DatasetState::Insert) {
        person->cancel();
        return;
    }
    const QString photo = person->asString(QStringLiteral("resim"));
    try {
        person->remove();
    } catch (...) {
        // the transaction was rolled back: show the rows the database holds
        for (Dataset* ds : dm.datasets().mid(1)) {
            if (ds->isOpen()) {
                try {
                    ds->refresh();
                } catch (...) {
                }
            }
        }
        throw;
    }
    deletePhotoFile(dm, photo);
}

QString photoStoredPath(const QString& keyText, const QString& name, const QString& dotExtension, int number)
{
    QString ext = cleanPart(dotExtension);
    if (ext.size() > 10)
        ext = ext.left(10);
    QString base = cleanPart(name);
    const QString tag = number > 1 ? QStringLiteral(" (%1)").arg(number) : QString();
    const QString prefix = QStringLiteral("img\\") + keyText + QLatin1Char('-');
    const int room = kResimWidth - int(prefix.size()) - int(tag.size()) - int(ext.size());
    if (base.size() > room)
        base = base.left(qMax(0, room));
    removeTrailing(base);
    QString file = keyText + QLatin1Char('-') + base + tag + ext;
    removeTrailing(file);
    return QStringLiteral("img\\") + file;
}

bool isInsidePhotoFolder(const QString& storedPath)
{
    const QString folder = QDir::cleanPath(QDir::current().absoluteFilePath(kPhotoFolder));
    const QString file = QDir::cleanPath(QDir::current().absoluteFilePath(localPath(storedPath)));
    return file.startsWith(folder + QLatin1Char('/')) && !file.contains(QLatin1String("/../"));
}

QImage loadPhoto(const QString& storedPath, const QSize& box)
{
    if (storedPath.isEmpty())
        return {};
    // a FIFO or device there would hold the window: only regular files
    if (!checkInputFile(localPath(storedPath), InputKind::Picture).isEmpty())
        return {};
    QImageReader reader(localPath(storedPath));
    reader.setAutoTransform(true);
    const QSize full = reader.size();
    // a picture beyond any camera's size would hold the window for seconds
    if (full.isValid() && qint64(full.width()) * full.height() > kMaxPhotoPixels)
        return {};
    // decode big pictures at about the box's size (JPEG does this cheaply);
    // keep twice the box for sharpness on dense screens
    if (full.isValid() && box.isValid()) {
        QSize wanted = box * 2;
        if (reader.transformation() & QImageIOHandler::TransformationRotate90)
            wanted.transpose(); // the scaled size is that of the picture as stored
        if (full.width() > wanted.width() || full.height() > wanted.height())
            reader.setScaledSize(wanted);
    }
    QImage image = reader.read();
    return image;
}

AddedPhoto addPhoto(DataModule& dm, const QString& sourceFile, const QSize& box)
{
    Dataset* person = dm.xPersonel();
    if (!person->isOpen())
        throw DatabaseError(QStringLiteral("xPersonel: veri kümesi kapalı"));
    if (!QDir().mkpath(kPhotoFolder))
        throw DatabaseError(QStringLiteral("img klasörü oluşturulamadı"));

    if (const QString problem = checkInputFile(sourceFile, InputKind::Picture); !problem.isEmpty())
        throw DatabaseError(problem);
    const QFileInfo chosen(sourceFile);
    const QString suffix = chosen.suffix().isEmpty() ? QString() : QLatin1Char('.') + chosen.suffix();
    const QVariant key = person->currentKey();
    // Two people may share a name, and a new person has no key yet: a
    // name another person's row refers to gets a number, so no one's
    // picture is ever overwritten.
    QString stored;
    for (int number = 1;; ++number) {
        stored = photoStoredPath(key.isValid() ? key.toString() : QString(), person->asString(QStringLiteral("ad")),
                                 suffix, number);
        if (!referencedByOthers(dm, stored, key))
            break;
        if (number >= 1000)
            throw DatabaseError(QStringLiteral("%1: bu adla kaydedilmiş çok fazla resim var").arg(stored));
    }
    const QString target = localPath(stored);

    // copy into a temporary file beside the target first, so a failed copy
    // or a file that is not a picture leaves nothing behind
    QFile in(sourceFile);
    if (!in.open(QIODevice::ReadOnly))
        throw DatabaseError(QStringLiteral("%1: %2").arg(sourceFile, in.errorString()));
    const QString temp = target + QStringLiteral(".part");
    QFile out(temp);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw DatabaseError(QStringLiteral("%1: %2").arg(target, out.errorString()));
    QByteArray buffer;
    buffer.resize(1 << 20);
    for (;;) {
        const qint64 n = in.read(buffer.data(), buffer.size());
        if (n < 0 || (n > 0 && out.write(buffer.constData(), n) != n)) {
            const QString why = n < 0 ? in.errorString() : out.errorString();
            out.close();
            QFile::remove(temp);
            throw DatabaseError(QStringLiteral("%1: %2").arg(sourceFile, why));
        }
        if (n == 0)
            break;
    }
    if (!out.flush()) {
        out.close();
        QFile::remove(temp);
        throw DatabaseError(QStringLiteral("%1: %2").arg(target, out.errorString()));
    }
    out.close();

    AddedPhoto result;
    {
        QImageReader reader(temp);
        reader.setDecideFormatFromContent(true);
        reader.setAutoTransform(true);
        const QSize full = reader.size();
        if (full.isValid() && box.isValid()
            && (full.width() > box.width() * 2 || full.height() > box.height() * 2))
            reader.setScaledSize(box * 2);
        result.image = reader.read();
        if (result.image.isNull()) {
            const QString why = reader.errorString();
            QFile::remove(temp);
            throw DatabaseError(QStringLiteral("%1: resim okunamadı (%2)").arg(sourceFile, why));
        }
    }
    QFile::remove(target); // an earlier copy of the same name is replaced
    if (!QFile::rename(temp, target)) {
        QFile::remove(temp);
        throw DatabaseError(QStringLiteral("%1: dosya yazılamadı").arg(target));
    }

    if (!person->isEditing())
        person->edit();
    person->setValue(QStringLiteral("resim"), stored);
    person->post();
    result.storedPath = stored;
    return result;
}

void removePhoto(DataModule& dm)
{
    Dataset* person = dm.xPersonel();
    const QString photo = person->asString(QStringLiteral("resim"));
    if (!person->isEditing())
        person->edit();
    person->setValue(QStringLiteral("resim"), QString());
    person->post();
    deletePhotoFile(dm, photo);
}

} // namespace sorelta::data
