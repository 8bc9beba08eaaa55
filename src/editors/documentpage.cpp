/*
 * Builds the pages that hold one free text per person: an optional one-line title box stacked
 * above the rich text, then the button bar, with Sil wired to deleting the item. ProfilePage and
 * SpecialPage only pass their section, caption and specs.
 */
#include "editors/documentpage.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QTextEdit>

namespace sorelta::editors {

DocumentPage::DocumentPage(QWidget* page, data::DataModule* dm, data::Section section, const QString& textName,
                           const ButtonBarSpec& buttons, const EditSpec* title)
    : SectionPage(page, dm, section)
{
    auto* fields = new QVBoxLayout;
    if (title) {
        m_title = makeEdit(*title);
        addLabelled(fields, m_title);
    }
    makeRichText(textName);
    makeButtonBar(buttons);
    layOut(fields);
    // Puts the rich text right after the title in the keyboard order; a page without a title keeps
    // the default order.
    if (m_title)
        QWidget::setTabOrder(m_title, richText()->edit());
    connectOwnClick(deleteButton(), this, &DocumentPage::deleteItem);
}

namespace {

const EditSpec kOccupation{"meslek", "Meslek", 1, true};

} // namespace

ProfilePage::ProfilePage(QWidget* page, data::DataModule* dm)
    : DocumentPage(page, dm, data::Section::Profil, QStringLiteral("Profil metni"), {false, false},
                   &kOccupation)
{
}

SpecialPage::SpecialPage(QWidget* page, data::DataModule* dm)
    : DocumentPage(page, dm, data::Section::Ozel, QStringLiteral("Özel bölüm metni"), {true, false})
{
}

} // namespace sorelta::editors
