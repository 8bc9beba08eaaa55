#pragma once

#include "editors/levels.h"
#include "editors/sectionpage.h"

namespace sorelta::editors {

// Object names and columns of one rated page.
struct RatedPageSpec {
    data::Section section;
    LevelScale scale;
    EditSpec name;
    const char* levelBox; // Cb_Beceri
    GridSpec grid;
    ButtonBarSpec buttons;
};

// A page of named items with a level (skills, languages): the name box,
// the level box, the list and the button bar. Choosing a level writes the
// paths of its level pictures into the row.
class RatedPage : public SectionPage {
    Q_OBJECT
public:
    QLineEdit* nameEdit() const { return m_name; }
    QComboBox* levelBox() const { return m_level; }
    LevelScale scale() const { return m_scale; }

protected:
    RatedPage(QWidget* page, data::DataModule* dm, const RatedPageSpec& desc);

    void newItem() { SectionPage::newItem(m_name); }
    // The level box's text or choice changed: a text that is an item of the
    // list writes that level's picture paths into the row being edited;
    // any other text leaves them as they are.
    void levelChange();
    // Connects the level box's user changes, after its binding has written
    // the text, to the page's handler.
    template <class Page>
    void connectLevelChange(Page* page, void (Page::*handler)());

private:
    LevelScale m_scale;
    QLineEdit* m_name = nullptr;
    QComboBox* m_level = nullptr;
};

// TabSheet5, "BECERİLER".
class SkillsPage : public RatedPage {
    Q_OBJECT
public:
    SkillsPage(QWidget* page, data::DataModule* dm);
public slots:
    void Cb_BeceriChange() { levelChange(); }
    void BtnBeceri_YeniClick() { newItem(); }
    void BtnBeceri_SilClick() { deleteItem(); }
};

// TabSheet6, "DİLLER".
class LanguagesPage : public RatedPage {
    Q_OBJECT
public:
    LanguagesPage(QWidget* page, data::DataModule* dm);
public slots:
    void Cb_DilChange() { levelChange(); }
    void BtnDil_YeniClick() { newItem(); }
    void BtnDil_SilClick() { deleteItem(); }
};

} // namespace sorelta::editors
