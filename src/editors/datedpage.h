#pragma once

#include "editors/sectionpage.h"

#include <array>

class QToolButton;

namespace sorelta::editors {

// Columns and names of one dated page.
struct DatedPageSpec {
    data::Section section;
    std::array<EditSpec, 3> edits;
    int editCount;
    const char* description; // what the description editor is called
    GridSpec grid;
    ButtonBarSpec buttons;
};

// A page of dated items (education, experience, courses): the item's text
// boxes, start and end month and year boxes, the "Devam ediyor" box, the
// description editor, the list and the button bar. Saving checks the years
// and writes "Devam ediyor" as the end of an ongoing item.
class DatedPage : public SectionPage {
    Q_OBJECT
public:
    QLineEdit* firstEdit() const { return m_edits[0]; }
    // The item's text boxes in page order (two or three).
    QList<QLineEdit*> edits() const { return m_edits; }
    QComboBox* startMonthBox() const { return m_startMonth; }
    QComboBox* startYearBox() const { return m_startYear; }
    QComboBox* endMonthBox() const { return m_endMonth; }
    QComboBox* endYearBox() const { return m_endYear; }
    QCheckBox* ongoingBox() const { return m_ongoing; }
    QToolButton* helpButton() const { return m_help; }

    static QString helpHint();

public slots:
    void newItem() { newItemAt(firstEdit()); }
    // Stores the row being edited unless its years are refused (see
    // datesProblem); an ongoing row ends with "Devam ediyor" and no year.
    void saveItem();

protected:
    DatedPage(QWidget* page, data::DataModule* dm, const DatedPageSpec& desc);

private:
    // Shows what is wrong with a year box's text that is no listed year.
    void checkYearBox(QComboBox* box, const QString& which);

    QList<QLineEdit*> m_edits;
    QComboBox* m_startMonth = nullptr;
    QComboBox* m_startYear = nullptr;
    QComboBox* m_endMonth = nullptr;
    QComboBox* m_endYear = nullptr;
    QCheckBox* m_ongoing = nullptr;
    QToolButton* m_help = nullptr;
};

// "EĞİTİMLER".
class EducationPage : public DatedPage {
    Q_OBJECT
public:
    EducationPage(QWidget* page, data::DataModule* dm);
};

// "İŞ DENEYİMİ".
class ExperiencePage : public DatedPage {
    Q_OBJECT
public:
    ExperiencePage(QWidget* page, data::DataModule* dm);
};

// "KURSLAR".
class CoursesPage : public DatedPage {
    Q_OBJECT
public:
    CoursesPage(QWidget* page, data::DataModule* dm);
};

} // namespace sorelta::editors
