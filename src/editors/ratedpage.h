#pragma once

#include "editors/levels.h"
#include "editors/sectionpage.h"

namespace sorelta::editors {

// Columns and names of one rated page.
struct RatedPageSpec {
    data::Section section;
    LevelScale scale;
    EditSpec name;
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

public slots:
    void newItem() { newItemAt(m_name); }
    // The level box's text or choice changed: a text that is an item of the
    // list writes that level's picture paths into the row being edited;
    // any other text leaves them as they are.
    void levelChanged();

protected:
    RatedPage(QWidget* page, data::DataModule* dm, const RatedPageSpec& desc);

private:
    LevelScale m_scale;
    QLineEdit* m_name = nullptr;
    QComboBox* m_level = nullptr;
};

// "BECERİLER".
class SkillsPage : public RatedPage {
    Q_OBJECT
public:
    SkillsPage(QWidget* page, data::DataModule* dm);
};

// "DİLLER".
class LanguagesPage : public RatedPage {
    Q_OBJECT
public:
    LanguagesPage(QWidget* page, data::DataModule* dm);
};

} // namespace sorelta::editors
