#pragma once

#include "exchange/record.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <stdexcept>

namespace sorelta::data {
class Database;
}

namespace sorelta::exchange {

// A file that cannot be taken: what() is one Turkish sentence naming the
// place ("work[2].startDate: tarih değil.").
class ImportError : public std::runtime_error {
public:
    explicit ImportError(const QString& text) : std::runtime_error(text.toStdString()) {}
    QString text() const { return QString::fromStdString(what()); }
};

// Limits on a file to import.
inline constexpr qint64 kMaxImportBytes = 5 * 1024 * 1024;
inline constexpr int kMaxJsonDepth = 64;

// --- export ---

// The person as a JSON Resume (schema 1.0.0) object. `imageName` is the
// photo's file name relative to the JSON file (empty: no image). Fields
// the schema has no place for go into meta.sorelta (see the README).
QJsonObject toJsonResume(const PersonRecord& person, const QString& imageName);

// Writes person `id` as JSON Resume to `outFile` (whole or not at all) and
// copies the photo, found under `dataDir`, beside it. Throws with the
// reason on failure.
void exportJsonResume(data::Database& db, qint64 id, const QString& dataDir, const QString& outFile);

// --- import ---

// The person a JSON Resume object describes. `baseDir` is where relative
// image names are looked up. Notes say what was left out (an image on the
// web). Throws ImportError on a value of the wrong type or form.
PersonRecord fromJsonResume(const QJsonObject& resume, const QString& baseDir, QStringList& notes);

// Reads and checks a file as JSON Resume: a regular file of at most 5 MB,
// JSON nested at most 64 deep, an object at the top. Throws ImportError.
QJsonObject readJsonFile(const QString& file);

// Reads `file` and stores it as a new person (photo into img\ under
// `dataDir`). Nothing is stored when it throws.
ImportResult importJsonResume(data::Database& db, const QString& file, const QString& dataDir);

} // namespace sorelta::exchange
