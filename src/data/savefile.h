#pragma once

#include <QByteArray>
#include <QSaveFile>
#include <QString>

namespace sorelta::data {

// Writes all of `bytes`, going on after a short write until every byte is
// written or a write fails, so that a failure leaves the system's reason
// ("No space left on device") in errorString(). False when not all bytes
// were written.
bool writeAll(QFileDevice& file, const QByteArray& bytes);

// Writes out what `file` still buffers and tells whether every byte written
// to it so far has reached the file. Call it before QSaveFile::commit():
// commit() alone loses a write error of data still in the buffer (a full
// disk, a quota) and then puts the short file in place of the good one.
// On false, errorString() says why and the file must not be committed.
bool flushAll(QSaveFile& file);

// Replaces the file at `path` by `bytes`, whole or not at all. Returns an
// empty string on success, otherwise "path: reason" with the old file
// untouched.
QString replaceFile(const QString& path, const QByteArray& bytes);

// "path: reason" for a file that could not be written.
QString writeFailure(const QString& path, const QFileDevice& file);

} // namespace sorelta::data
