#pragma once

#include "data/reportdata.h"
#include "data/sectiontable.h"

#include <QHash>
#include <QPair>
#include <QString>
#include <QVector>
#include <array>

namespace sorelta::render {

// The language the program itself works in: the values it stores (month
// names, "Devam ediyor", level words) and the section buttons' captions
// are in it, and a CV is printed in it unless the person chose another.
inline constexpr const char* kDataLanguage = "tr";

// The words a CV is printed with in one language, read from that
// language's table (templates/lang/<code>.json, built in). A new language
// is a new table; the code names none of them.
class CvWords {
public:
    QString code;             // "en"
    QString name;             // "English", as the design page offers it
    QString documentLanguage; // what the PDF and DOCX declare, "en-US"

    // The default section titles, by Section.
    const std::array<QString, data::kSectionCount>& titles() const { return m_titles; }
    // A personal-block label ("phone", "birthDate", ...), a fixed phrase
    // ("referencesOnRequest", "photo", "photoOf"); empty when unknown.
    QString label(const QString& key) const { return m_labels.value(key); }
    QString phrase(const QString& key) const { return m_phrases.value(key); }
    // A stored value of one of the fixed lists (a month, "Devam ediyor",
    // a level word, a gender, ...) as this language prints it; any other
    // text (the user's own) comes back unchanged.
    QString shownValue(const QString& column, const QString& stored) const;

    // The phrase key whose text in any language is `text`; empty for none.
    static QString phraseKeyOf(const QString& text);

private:
    friend struct CvWordsLoader;
    std::array<QString, data::kSectionCount> m_titles;
    QHash<QString, QString> m_labels;
    QHash<QString, QString> m_phrases;
    // column (lower case) -> stored value (as stored, and in Turkish lower
    // case) -> printed
    QHash<QString, QHash<QString, QString>> m_shown;
};

// The languages a CV can be printed in, code and name, the data's
// language first, then by code.
QVector<QPair<QString, QString>> cvLanguages();
bool hasCvLanguage(const QString& code);
// The table of `code`; the data language's for an unknown code.
const CvWords& cvWords(const QString& code);

// The rows as a CV in `words`' language shows them: the values of the
// fixed lists translated, everything else as stored.
class ShownReportData : public data::ReportData {
public:
    ShownReportData(const data::ReportData& stored, const CvWords& words)
        : m_stored(stored)
        , m_words(words)
    {
    }
    bool hasDataset(const QString& dataset) const override { return m_stored.hasDataset(dataset); }
    int rowCount(const QString& dataset) const override { return m_stored.rowCount(dataset); }
    QString text(const QString& dataset, int row, const QString& column) const override;
    QStringList columns(const QString& dataset) const override { return m_stored.columns(dataset); }

private:
    const data::ReportData& m_stored;
    const CvWords& m_words;
};

} // namespace sorelta::render
