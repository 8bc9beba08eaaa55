#pragma once

#include "data/datamodule.h"

#include <QImage>
#include <QSize>
#include <QString>

namespace sorelta::data {

// "Cv " + (stored people + 1): the short name of a new person.
QString newPersonName(int storedPeople);

// Makes xPersonel delete every row of the twelve sections of the person it
// is about to delete, inside the same transaction as the person's row.
void installPersonDeleteHook(DataModule& dm);

// Deletes the current person with all of its section rows, then its photo
// file (only once the database has committed, only a file inside img/, and
// only when no other person refers to it).
// An unsaved new person is simply dropped. On a database error nothing is
// deleted and the error is thrown.
void deletePerson(DataModule& dm);

// The stored photo path for a person: img\ + key + "-" + name + extension;
// a `number` above 1 goes after the name as " (2)". Characters that no
// file system takes (\ / : * ? " < > | and control characters) become
// "_", trailing dots and blanks go, Turkish letters stay, and the name is
// shortened so the path fits in `resim` (100).
QString photoStoredPath(const QString& keyText, const QString& name, const QString& dotExtension, int number = 1);

// True when a stored path names a file inside the img folder of the
// current directory; nothing outside it is ever deleted.
bool isInsidePhotoFolder(const QString& storedPath);

// A photo with more pixels than this is not shown: decoding it would hold
// the window for seconds (a 100-megapixel camera still fits).
inline constexpr qint64 kMaxPhotoPixels = 120'000'000;

// Decodes a picture at (about) `box` size for showing; a null image when
// the file is missing, empty, not a picture or over kMaxPhotoPixels.
// Never shows a message.
QImage loadPhoto(const QString& storedPath, const QSize& box);

struct AddedPhoto {
    QString storedPath;
    QImage image; // decoded at the box's size
};

// Copies `sourceFile` into img\ as the current person's photo, checks that
// it is a readable picture, writes the path into resim and stores the row.
// A file name another person refers to is never used: the name then gets
// a number.
// Throws with the reason when the copy fails or the file is not a picture;
// then resim is unchanged and no copy is left behind.
AddedPhoto addPhoto(DataModule& dm, const QString& sourceFile, const QSize& box);

// Empties resim, stores the row, then deletes the photo file unless
// another person refers to it (a missing file is fine).
void removePhoto(DataModule& dm);

} // namespace sorelta::data
