#pragma once

#include "data/cvchoices.h"
#include "data/reportdata.h"
#include "data/sectiontable.h"
#include "render/model.h"

#include <QColor>
#include <QHash>
#include <QString>
#include <array>
#include <stdexcept>

namespace sorelta::render {

using data::Section;
constexpr int SecCount = data::kSectionCount;

using data::GraphStyle;
using data::ImageFormat;
using data::OutputFormat;
// The optional personal fields, in the order of their switches on the
// personal page.
enum class PersonalField { BirthDate, BirthPlace, MaritalStatus, DrivingLicence, Gender, Military, LinkedIn, WebSite };

// The user's choices a CV is prepared with: what the main window's
// controls hold when "HAZIRLA" is pressed. Defaults are the controls'
// design state.
struct CvOptions {
    // The CV's language: the code of a word table ("tr", "en").
    QString language = QStringLiteral("tr");
    // Section titles, by Section (the captions of the section buttons):
    // the titles of a CV in the program's own language.
    std::array<QString, SecCount> titles = defaultTitles();
    // Titles the user gave a CV in another language, by its code; a
    // language without them prints its table's titles.
    QHash<QString, std::array<QString, SecCount>> languageTitles;
    // The titles a CV in `language` prints.
    std::array<QString, SecCount> printedTitles() const;
    // "Göster" of each section from education on (by Section; the
    // personal and profile entries are not used).
    std::array<bool, SecCount> shown = allShown();
    QString& title(Section s) { return titles[size_t(s)]; }
    const QString& title(Section s) const { return titles[size_t(s)]; }
    bool& isShown(Section s) { return shown[size_t(s)]; }
    bool isShown(Section s) const { return shown[size_t(s)]; }
    bool referencesOnRequest = false;   // the references page's "on request" box
    // The personal page's eight switches, by PersonalField.
    std::array<bool, 8> personalFields{};
    bool shows(PersonalField f) const { return personalFields[size_t(f)]; }
    bool militaryFieldShown = true;     // the military-service switch is visible
    QColor sideColor = QColor(0, 128, 128);
    QColor sideTextColor = QColor(255, 255, 255);
    QColor topColor = QColor(0x33, 0x99, 0xFF);   // the menu highlight
    QColor topTextColor = QColor(255, 255, 255);
    GraphStyle graphStyle = GraphStyle::Circles;
    ImageFormat imageFormat = ImageFormat::Png;
    OutputFormat outputFormat = OutputFormat::Pdf;

    static std::array<QString, SecCount> defaultTitles();
    static std::array<bool, SecCount> allShown();
};

// A template lacks an object the preparation changes.
class PreparationError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Adjusts a template to the options and the current person (row 0 of
// "Personel" in `data`) before it is laid out, as the template's own
// preparation settings say: backgrounds and their colours, section titles,
// shown sections, side-column colours, level pictures, and the personal
// block. Changes stay in the template until the next preparation sets them
// again. Throws PreparationError when the template has no preparation
// settings or lacks an object they name.
void prepareTemplate(Template& tmpl, const CvOptions& options, const data::ReportData& data);
// The same; `number` is the template's place in the program's list and
// changes nothing.
void prepareTemplate(Template& tmpl, int number, const CvOptions& options, const data::ReportData& data);

// The personal block in two parts: the contact lines (address, phone,
// e-mail, LinkedIn, web site; the name first in `nameFirst`), read right
// after the name and without bold labels, and the other details.
struct PersonalBlock {
    QStringList contact;
    QStringList details;
};
PersonalBlock personalBlock(PersonalLayout layout, const CvOptions& options, const data::ReportData& data);

// The personal block's lines in a layout, "<b>" tags included: the contact
// lines, then the other details.
QStringList personalBlockLines(PersonalLayout layout, const CvOptions& options, const data::ReportData& data);
// The same for built-in template `number`.
QStringList personalBlockLines(int number, const CvOptions& options, const data::ReportData& data);

} // namespace sorelta::render
