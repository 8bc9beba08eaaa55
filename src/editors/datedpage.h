#pragma once

#include "editors/sectionpage.h"

#include <array>

class QToolButton;

namespace sorelta::editors {

// Object names and columns of one dated page.
struct DatedPageSpec {
    data::Section section;
    const char* helpButton; // Btn_Yardim
    std::array<EditSpec, 3> edits;
    int editCount;
    const char* startMonth;
    const char* startYear;
    const char* endMonth;
    const char* endYear;
    const char* ongoing; // DBCheckBox1
    RichTextSpec richText;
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
    QLineEdit* firstEdit() const { return m_first; }
    QComboBox* startYearBox() const { return m_startYear; }
    QComboBox* endMonthBox() const { return m_endMonth; }
    QComboBox* endYearBox() const { return m_endYear; }
    QCheckBox* ongoingBox() const { return m_ongoing; }
    QToolButton* helpButton() const { return m_help; }

    static QString helpHint();

protected:
    DatedPage(QWidget* page, data::DataModule* dm, const DatedPageSpec& desc);

    void newItem() { SectionPage::newItem(m_first); }
    // Stores the row being edited unless its years are refused (see
    // datesProblem); an ongoing row ends with "Devam ediyor" and no year.
    void saveItem();

private:
    // Shows what is wrong with a year box's text that is no listed year.
    void checkYearBox(QComboBox* box, const QString& which);

    QLineEdit* m_first = nullptr;
    QComboBox* m_startYear = nullptr;
    QComboBox* m_endMonth = nullptr;
    QComboBox* m_endYear = nullptr;
    QCheckBox* m_ongoing = nullptr;
    QToolButton* m_help = nullptr;
};

// TabSheet3, "EĞİTİMLER".
class EducationPage : public DatedPage {
    Q_OBJECT
public:
    EducationPage(QWidget* page, data::DataModule* dm);
public slots:
    void BtnEgitim_YeniClick() { newItem(); }
    void BtnEgitim_SilClick() { deleteItem(); }
    void BtnEgitim_KaydetClick() { saveItem(); }
    void ToolButton7Click() { richText()->boldClick(); }
    void ToolButton8Click() { richText()->italicClick(); }
    void ToolButton9Click() { richText()->underlineClick(); }
    void ToolButton11Click() { richText()->bulletsClick(); }
    void RichEgitimSelectionChange() { richText()->selectionChange(); }
};

// TabSheet4, "İŞ DENEYİMİ".
class ExperiencePage : public DatedPage {
    Q_OBJECT
public:
    ExperiencePage(QWidget* page, data::DataModule* dm);
public slots:
    void BtnDeneyim_YeniClick() { newItem(); }
    void BtnDeneyim_SilClick() { deleteItem(); }
    void BtnDeneyim_KaydetClick() { saveItem(); }
    void ToolButton1Click() { richText()->boldClick(); }
    void ToolButton2Click() { richText()->italicClick(); }
    void ToolButton3Click() { richText()->underlineClick(); }
    void ToolButton6Click() { richText()->bulletsClick(); }
    void RichDeneyimSelectionChange() { richText()->selectionChange(); }
};

// TabSheet7, "KURSLAR".
class CoursesPage : public DatedPage {
    Q_OBJECT
public:
    CoursesPage(QWidget* page, data::DataModule* dm);
public slots:
    void BtnKurs_YeniClick() { newItem(); }
    void BtnKurs_SilClick() { deleteItem(); }
    void BtnKurs_KaydetClick() { saveItem(); }
    void ToolButton12Click() { richText()->boldClick(); }
    void ToolButton13Click() { richText()->italicClick(); }
    void ToolButton14Click() { richText()->underlineClick(); }
    void ToolButton16Click() { richText()->bulletsClick(); }
    void RichKursSelectionChange() { richText()->selectionChange(); }
};

} // namespace sorelta::editors
