#pragma once

#include "data/reportdata.h"
#include "data/sectiontable.h"

#include <QDate>
#include <QList>
#include <QString>
#include <array>

namespace sorelta::check {

class Speller;

// What a recruiter would mind in a CV, one finding at a time: the rule
// (a row of the rules table), the section and field it is about, the row
// of that section (-1 for the section or CV as a whole) and the rule's
// sentence filled in.
struct Finding {
    QString rule;
    data::Section section = data::Section::Kisisel;
    QString field;   // the column ("aciklama"); empty for a section or the CV
    int row = -1;
    qint64 key = 0;  // the row's SabitID, 0 without a row
    QString text;
    bool note = false; // a note rather than a warning
};

struct CvCheckInput {
    // The person's rows: "Personel" row 0 and the section row sets, as the
    // templates read them.
    const data::ReportData* data = nullptr;
    // Sections switched on in the CV (by Section; the personal and profile
    // sections are always in it).
    std::array<bool, data::kSectionCount> shown = allShown();
    bool referencesOnRequest = false;
    // Section titles the sentences name; empty: the default ones.
    std::array<QString, data::kSectionCount> titles{};
    // Spelling in the CV's language; null: no spelling findings.
    const Speller* speller = nullptr;
    // The language of the sentences ("tr", "en").
    QString messages = QStringLiteral("tr");
    // The folder stored photo paths are relative to.
    QString dataFolder;
    QDate today = QDate::currentDate();
    // Sheets of the prepared CV; 0 when not known.
    int sheets = 0;

    static std::array<bool, data::kSectionCount> allShown()
    {
        std::array<bool, data::kSectionCount> a{};
        a.fill(true);
        return a;
    }
};

// The findings, in page order of the sections.
QList<Finding> checkCv(const CvCheckInput& input);

// The fields whose words are spell-checked, by the editors and the CV
// check alike: titles, descriptions, skills, list entries. Names of
// employers, schools, places and people are left alone.
bool isSpellChecked(data::Section section, const QString& column);

// How the exporter prints a finding: "section: field: sentence"; and the
// JSON array of objects with rule, section, field, row and text.
QString findingLine(const Finding& f);
QByteArray findingsJson(const QList<Finding>& findings);

} // namespace sorelta::check
