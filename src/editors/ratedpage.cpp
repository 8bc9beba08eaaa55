/*
 * Builds the skills and languages pages from one spec each: the section page base makes the name
 * edit, the list and its button bar, while this class adds the level box and, when a listed level
 * is picked or typed during an edit, copies that level's picture paths into the row.
 */
#include "editors/ratedpage.h"

#include "editors/capitalize.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace sorelta::editors {

namespace {

using data::Section;

const RatedPageSpec kSkills{
    Section::Yetenek,
    LevelScale::Skill,
    {"beceri", "Beceri", 1, true},
    {"Beceriler", "beceri"},
    {true, true},
};

const RatedPageSpec kLanguages{
    Section::Dil,
    LevelScale::Language,
    {"dil", "Dil", 1, true},
    {"Diller", "dil"},
    {true, true},
};

// The level box is at least this wide and grows to at most twice it, 266.
constexpr int kLevelWidth = 133;

} // namespace

RatedPage::RatedPage(QWidget* page, data::DataModule* dm, const RatedPageSpec& desc)
    : SectionPage(page, dm, desc.section)
    , m_scale(desc.scale)
{
    m_name = makeEdit(desc.name);
    m_level = makeCombo("seviye", levelItems(desc.scale), QStringLiteral("Seviye"));
    m_level->setMinimumWidth(kLevelWidth);
    m_level->setMaximumWidth(kLevelWidth * 2);
    CapitalizeFilter::install(m_level);

    auto* fields = new QHBoxLayout;
    fields->setSpacing(8);
    addLabelled(fields, m_name);
    fields->addLayout(labelled(QStringLiteral("Seviye"), m_level));

    makeGrid(desc.grid);
    makeButtonBar(desc.buttons);
    layOut(fields);

    // connected after the binding's own connections, so the row is in
    // editing and holds the new text when the handler runs
    connect(m_level, &QComboBox::activated, this, &RatedPage::levelChanged);
    // textEdited fires only for typing, not when the binding sets the text, so showing a row
    // writes no picture paths.
    connect(m_level->lineEdit(), &QLineEdit::textEdited, this, &RatedPage::levelChanged);
    connectOwnClick(newButton(), this, &RatedPage::newItem);
    connectOwnClick(deleteButton(), this, &RatedPage::deleteItem);
}

void RatedPage::levelChanged()
{
    data::Dataset* ds = dataset();
    // If the binding has not put the row into editing, the picture paths are left alone.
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
}

LanguagesPage::LanguagesPage(QWidget* page, data::DataModule* dm)
    : RatedPage(page, dm, kLanguages)
{
}

} // namespace sorelta::editors
