/*
 * Reads, writes and deletes one person's design-page choices in the SQLite table tasarim, one row
 * per person keyed by ID. Saving names the dil column, so it relies on ensureDesignChoicesTable
 * having run. Loading checks the schema first and copes with a missing table or column. Every text
 * read back is capped at kMaxText characters, and the language is reduced to a short lower-case
 * code or the default.
 */
#include "data/designchoices.h"

#include "data/database.h"

#include <algorithm>

namespace sorelta::data {

namespace {

// Bounds what a hand-edited file can put into the page's controls.
constexpr qsizetype kMaxText = 1000;

// Converts any stored value to text and keeps its first kMaxText characters, so a 1500-character
// sablon reads back as its first 1000.
QString bounded(const QVariant& v)
{
    return v.toString().left(kMaxText);
}

constexpr const char* kDefaultLanguage = "tr";

bool hasTable(Database& db)
{
    // The query yields a row only when the table exists, and step() reports whether it produced
    // one.
    Statement st = db.prepare(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'tasarim'"));
    return st.step();
}

bool hasLanguageColumn(Database& db)
{
    Statement st = db.prepare(QStringLiteral("SELECT 1 FROM pragma_table_info('tasarim') WHERE name = 'dil'"));
    return st.step();
}

// A language code as stored: short letters; anything else reads as Turkish.
QString languageCode(const QVariant& v)
{
    const QString code = v.toString().trimmed().toLower();
    // Examples: " EN " becomes "en" and "en-GB" becomes "en-gb", while "en_US" (underscore) or a
    // nine-letter string becomes "tr".
    const bool plain = !code.isEmpty() && code.size() <= 8
        && std::all_of(code.begin(), code.end(), [](QChar c) { return (c >= u'a' && c <= u'z') || c == u'-'; });
    return plain ? code : QString::fromLatin1(kDefaultLanguage);
}

} // namespace

// The CREATE comes first so the column probe below always sees a table; a freshly created table
// already has dil and skips the ALTER.
void ensureDesignChoicesTable(Database& db)
{
    // the same statement as in schema.sql
    db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS tasarim (\n"
                           "  ID          INTEGER PRIMARY KEY,\n"
                           "  sablon      TEXT,\n"
                           "  sol_renk    VARCHAR(9),\n"
                           "  sol_yazi    VARCHAR(9),\n"
                           "  ust_renk    VARCHAR(9),\n"
                           "  ust_yazi    VARCHAR(9),\n"
                           "  grafik      VARCHAR(20),\n"
                           "  resim_tipi  VARCHAR(10),\n"
                           "  cikti       INTEGER,\n"
                           "  dil         VARCHAR(8) DEFAULT 'tr'\n"
                           ")"));
    // a table from before the CV language: its people keep Turkish CVs
    if (!hasLanguageColumn(db))
        db.exec(QStringLiteral("ALTER TABLE tasarim ADD COLUMN dil VARCHAR(8) DEFAULT 'tr'"));
}

std::optional<DesignChoices> loadDesignChoices(Database& db, qint64 personId)
{
    if (!hasTable(db))
        return std::nullopt;
    // The statement and the column indexes depend on this: with dil present it is column 8,
    // otherwise the statement has eight columns and column 8 is never read.
    const bool withLanguage = hasLanguageColumn(db);
    Statement st = db.prepare(QStringLiteral("SELECT sablon, sol_renk, sol_yazi, ust_renk, ust_yazi, grafik, "
                                             "resim_tipi, cikti%1 FROM tasarim WHERE ID = ?")
                                  .arg(withLanguage ? QStringLiteral(", dil") : QString()));
    st.bind(1, personId);
    // No row for this person means no stored choices.
    if (!st.step())
        return std::nullopt;
    DesignChoices c;
    c.templateSource = bounded(st.column(0));
    c.sideColor = bounded(st.column(1));
    c.sideTextColor = bounded(st.column(2));
    c.topColor = bounded(st.column(3));
    c.topTextColor = bounded(st.column(4));
    c.graphStyle = bounded(st.column(5));
    c.imageFormat = bounded(st.column(6));
    // Any stored value other than 1, including null or 2, reads as 0.
    c.outputFormat = st.column(7).toInt() == 1 ? 1 : 0;
    c.language = withLanguage ? languageCode(st.column(8)) : QString::fromLatin1(kDefaultLanguage);
    return c;
}

void saveDesignChoices(Database& db, qint64 personId, const DesignChoices& c)
{
    // INSERT OR REPLACE on the primary key ID keeps one row per person; saving replaces every
    // column of an existing row.
    Statement st = db.prepare(QStringLiteral("INSERT OR REPLACE INTO tasarim (ID, sablon, sol_renk, sol_yazi, "
                                             "ust_renk, ust_yazi, grafik, resim_tipi, cikti, dil) "
                                             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    st.bind(1, personId);
    st.bind(2, c.templateSource);
    st.bind(3, c.sideColor);
    st.bind(4, c.sideTextColor);
    st.bind(5, c.topColor);
    st.bind(6, c.topTextColor);
    st.bind(7, c.graphStyle.left(kMaxText));
    st.bind(8, c.imageFormat.left(kMaxText));
    st.bind(9, c.outputFormat);
    // The language is normalised on the way in as well, so an unusable code is stored as "tr".
    st.bind(10, languageCode(c.language));
    st.step();
}

QString storedCvLanguage(Database& db, qint64 personId)
{
    const std::optional<DesignChoices> c = loadDesignChoices(db, personId);
    // Falls back to the default when the table is missing or the person has no row.
    return c ? c->language : QString::fromLatin1(kDefaultLanguage);
}

void forgetDesignChoices(Database& db, qint64 personId)
{
    // Deleting for a person with no row changes nothing.
    Statement st = db.prepare(QStringLiteral("DELETE FROM tasarim WHERE ID = ?"));
    st.bind(1, personId);
    st.step();
}

} // namespace sorelta::data
