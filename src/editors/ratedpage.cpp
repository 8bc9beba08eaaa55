#include "editors/ratedpage.h"

#include "editors/capitalize.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace sorelta::editors {

namespace {

using data::Section;

const RatedPageSpec kSkills{
    Section::Yetenek,
    LevelScale::Skill,
    {"E_Yetenek", "beceri", "Beceri", 24, 83, 477, true},
    "Cb_Beceri",
    {"Beceriler", "DBGrid4", "beceri"},
    {"BtnBeceri", "Chk_Beceri", true},
};

const RatedPageSpec kLanguages{
    Section::Dil,
    LevelScale::Language,
    {"DBLabeledEdit11", "dil", "Dil", 24, 83, 477, true},
    "Cb_Dil",
    {"Diller", "DBGrid5", "dil"},
    {"BtnDil", "Chk_Dil", true},
};

constexpr int kLevelX = 508;
constexpr int kLevelWidth = 133;

} // namespace

RatedPage::RatedPage(QWidget* page, data::DataModule* dm, const RatedPageSpec& desc)
    : SectionPage(page, dm, desc.section)
    , m_scale(desc.scale)
{
    m_name = addEdit(desc.name);
    m_level = addCombo(desc.levelBox, "seviye", kLevelX, desc.name.y, kLevelWidth, levelItems(desc.scale));
    CapitalizeFilter::install(m_level);
    QLabel* label = addLabel(QStringLiteral("Seviye"), kLevelX, 0);
    label->move(kLevelX, desc.name.y - label->height() - 2);
    label->setBuddy(m_level);

    addGrid(desc.grid);
    addButtonBar(desc.buttons);
}

template <class Page>
void RatedPage::connectLevelChange(Page* page, void (Page::*handler)())
{
    // connected after the binding's own connections, so the row is in
    // editing and holds the new text when the handler runs
    connect(m_level, &QComboBox::activated, page, handler);
    connect(m_level->lineEdit(), &QLineEdit::textEdited, page, handler);
}

void RatedPage::levelChange()
{
    data::Dataset* ds = dataset();
    if (!ds->isEditing())
        return;
    const int position = m_level->findText(m_level->currentText(), Qt::MatchExactly);
    if (position < 0)
        return;
    guarded([&] {
        for (const auto& [column, path] : levelPicturePaths(m_scale, position))
            ds->setValue(column, path);
    });
}

SkillsPage::SkillsPage(QWidget* page, data::DataModule* dm)
    : RatedPage(page, dm, kSkills)
{
    connectLevelChange(this, &SkillsPage::Cb_BeceriChange);
    connectOwnClick(newButton(), this, &SkillsPage::BtnBeceri_YeniClick);
    connectOwnClick(deleteButton(), this, &SkillsPage::BtnBeceri_SilClick);
}

LanguagesPage::LanguagesPage(QWidget* page, data::DataModule* dm)
    : RatedPage(page, dm, kLanguages)
{
    connectLevelChange(this, &LanguagesPage::Cb_DilChange);
    connectOwnClick(newButton(), this, &LanguagesPage::BtnDil_YeniClick);
    connectOwnClick(deleteButton(), this, &LanguagesPage::BtnDil_SilClick);
}

} // namespace sorelta::editors
