#pragma once

#include "exchange/jsonresume.h"
#include "exchange/record.h"

#include <QByteArray>
#include <QMap>
#include <QString>

namespace sorelta::data {
class Database;
}

namespace sorelta::exchange {

// The CSV files of LinkedIn's data export by file name (Profile.csv,
// Positions.csv, ...). Any of them may be missing.
using LinkedInFiles = QMap<QString, QByteArray>;

// Reads the CSV files we use out of the export's ZIP (at most 5 MB each,
// found in any folder of the archive). Throws ImportError when the file
// is no ZIP or holds none of them.
LinkedInFiles readLinkedInZip(const QString& zipFile);

// The person the export describes: Profile (name, headline, summary,
// address, birth date, web site), Positions, Education, Skills,
// Languages, Certifications, Email Addresses, PhoneNumbers.
PersonRecord fromLinkedIn(const LinkedInFiles& files, QStringList& notes);

// Reads the ZIP and stores it as a new person; nothing is stored when it
// throws.
ImportResult importLinkedIn(data::Database& db, const QString& zipFile, const QString& dataDir);

} // namespace sorelta::exchange
