#include "editors/documentpage.h"

#include <QLineEdit>
#include <QTextEdit>

namespace sorelta::editors {

namespace {

const RichTextSpec kProfileText{
    "ToolBar1", "RichProfil", "BtnKalin", "BtnItalic", "BtnCizgi", "BtnMadde", false, QRect(24, 124, 617, 0),
    QRect(24, 163, 617, 260),
};

const RichTextSpec kSpecialText{
    "ToolBar9",   "RichOzel", "ToolButton37", "ToolButton38", "ToolButton39", "ToolButton41", false,
    QRect(24, 81, 617, 0), QRect(24, 122, 618, 295),
};

} // namespace

DocumentPage::DocumentPage(QWidget* page, data::DataModule* dm, data::Section section,
                           const RichTextSpec& richText, const ButtonBarSpec& buttons)
    : SectionPage(page, dm, section)
{
    addRichText(richText);
    addButtonBar(buttons);
}

ProfilePage::ProfilePage(QWidget* page, data::DataModule* dm)
    : DocumentPage(page, dm, data::Section::Profil, kProfileText, {"BtnProfil", nullptr, false})
{
    m_occupation = addEdit({"E_Meslek", "meslek", "Meslek", 24, 83, 617, true});
    QWidget::setTabOrder(m_occupation, richText()->edit());
    connectOwnClick(deleteButton(), this, &ProfilePage::BtnProfil_SilClick);
    richText()->connectHandlers(this, &ProfilePage::BtnKalinClick, &ProfilePage::BtnItalicClick,
                                &ProfilePage::BtnCizgiClick, &ProfilePage::BtnMaddeClick,
                                &ProfilePage::RichProfilSelectionChange);
}

SpecialPage::SpecialPage(QWidget* page, data::DataModule* dm)
    : DocumentPage(page, dm, data::Section::Ozel, kSpecialText, {"BtnOzel", "Chk_Ozel", false})
{
    connectOwnClick(deleteButton(), this, &SpecialPage::BtnOzel_SilClick);
    richText()->connectHandlers(this, &SpecialPage::ToolButton37Click, &SpecialPage::ToolButton38Click,
                                &SpecialPage::ToolButton39Click, &SpecialPage::ToolButton41Click,
                                &SpecialPage::RichOzelSelectionChange);
}

} // namespace sorelta::editors
