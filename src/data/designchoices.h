#pragma once

#include <QString>
#include <optional>

namespace sorelta::data {

class Database;

// The design page's choices for one person: kept in the table "tasarim",
// one row per person (ID = the person's SabitID). Colours are "#rrggbb";
// the two style lists keep the text they show, since both take typed text.
struct DesignChoices {
    QString templateSource;   // the template's file or resource path
    QString sideColor;
    QString sideTextColor;
    QString topColor;
    QString topTextColor;
    QString graphStyle;       // "Dairesel", "Çizgi", "Metin" or typed text
    QString imageFormat;      // "PNG", "SVG" or typed text
    int outputFormat = 0;     // 0 PDF, 1 DOCX
    QString language = QStringLiteral("tr"); // the CV's language: a word table's code ("tr", "en")

    bool operator==(const DesignChoices&) const = default;
};

inline constexpr const char* kDesignChoicesTable = "tasarim";

// Creates the table in a database made before it existed, and adds the
// language column ("dil", 'tr' for the rows already there) to a table made
// before it had one; nothing else of the file changes. Harmless when both
// are there.
void ensureDesignChoicesTable(Database& db);
// Nothing when the person has no stored choices (or the table is missing).
// Reads a table without the language column too (as Turkish), without
// changing the file.
std::optional<DesignChoices> loadDesignChoices(Database& db, qint64 personId);
// The CV language stored for the person (DesignChoices::language), for
// readers that need nothing else: "tr" when nothing is stored.
QString storedCvLanguage(Database& db, qint64 personId);
void saveDesignChoices(Database& db, qint64 personId, const DesignChoices& choices);
void forgetDesignChoices(Database& db, qint64 personId);

} // namespace sorelta::data
