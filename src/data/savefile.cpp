/*
 * Writes a byte buffer through a QSaveFile so the target is either replaced whole or kept as it
 * was. replaceFile opens the file unbuffered, then calls writeAll, then flushAll, and calls
 * commit() only after both succeed. Any failure in that chain skips the commit and becomes a
 * "path: reason" message from writeFailure.
 */
#include "data/savefile.h"

namespace sorelta::data {

bool writeAll(QFileDevice& file, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        // A short write returns fewer bytes than asked, so the next call resumes at `done` with
        // the rest; for example, 10 of 30 bytes leaves 20.
        const qint64 n = file.write(bytes.constData() + done, bytes.size() - done);
        // A result of zero or -1 ends the loop, because retrying a write that moves nothing would
        // never finish.
        if (n <= 0)
            return false;
        done += n;
    }
    return file.error() == QFileDevice::NoError;
}

bool flushAll(QSaveFile& file)
{
    return file.isOpen() && file.error() == QFileDevice::NoError && file.flush()
        && file.error() == QFileDevice::NoError;
}

QString replaceFile(const QString& path, const QByteArray& bytes)
{
    // unbuffered: every write reaches the system at once and reports its
    // own failure; nothing is left for commit() to write
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && writeAll(file, bytes) && flushAll(file)
        && file.commit())
        return {};
    return writeFailure(path, file);
}

QString writeFailure(const QString& path, const QFileDevice& file)
{
    const QString why = file.error() == QFileDevice::NoError ? QString() : file.errorString();
    return QStringLiteral("%1: %2").arg(path, why.isEmpty() ? QStringLiteral("dosya yazılamadı") : why);
}

} // namespace sorelta::data
