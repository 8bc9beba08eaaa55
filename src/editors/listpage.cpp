/*
 * Describes each list page by a ListPageSpec and builds it from that spec: the edit boxes laid out
 * row by row, an optional extra control beneath them, the grid and the button bar, with Yeni and
 * Sil wired to the page's slots. The references page passes an unbound check box as that extra
 * control.
 */
#include "editors/listpage.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QLineEdit>

namespace sorelta::editors {

namespace {

using data::Section;

// Five edits in rows of two and three: company and contact person first, then phone, district and
// e-mail.
const ListPageSpec kReferences{
    Section::Ref,
    {{{"sirket", "Şirket", 1, true},
      {"iletisim_kisi", "İletişim Kişisi", 1, true},
      {"telefon", "Telefon", 127, true, 220},
      {"il_ilce", "İl/İlçe", 162, true},
      {"eposta", "E-Posta", 297, false}}},
    {2, 3},
    {"Referanslar", "sirket"},
    {true, true},
};

ListPageSpec oneLine(Section section, const char* label, bool capitalise, const char* caption)
{
    // One edit in a single row; the other four EditSpec entries stay default and are never read,
    // because the second row has size 0.
    return {section, {{{"aciklama", label, 1, capitalise}}}, {1, 0}, {caption, "aciklama"}, {true, true}};
}

const ListPageSpec kPublications =
    oneLine(Section::Yayin, "Yayın", true, "Yayınlar");
const ListPageSpec kInterests =
    oneLine(Section::Ilgi, "İlgi Alanı", true, "İlgi Alanları");
const ListPageSpec kCertificates =
    oneLine(Section::Sertifika, "Sertifika", true, "Sertifikalar");
// account addresses keep every key as typed
const ListPageSpec kSocial =
    oneLine(Section::Sosyal, "Sosyal Hesap", false, "Sosyal Hesaplar");

} // namespace

ListPage::ListPage(QWidget* page, data::DataModule* dm, const ListPageSpec& desc, QWidget* below)
    : SectionPage(page, dm, desc.section)
{
    auto* fields = new QVBoxLayout;
    fields->setSpacing(10);
    size_t next = 0;
    // Edits are taken from desc.edits in order across the rows, so the row sizes must add up to at
    // most five.
    for (int count : desc.rows) {
        if (count == 0)
            continue;
        auto* row = new QHBoxLayout;
        row->setSpacing(12);
        for (int i = 0; i < count; ++i) {
            m_edits << makeEdit(desc.edits[next++]);
            addLabelled(row, m_edits.back());
        }
        fields->addLayout(row);
    }
    // Kept so a derived page can reach the control it passed in.
    m_below = below;
    if (below)
        fields->addWidget(below);
    makeGrid(desc.grid);
    makeButtonBar(desc.buttons);
    layOut(fields);
    connectOwnClick(newButton(), this, &ListPage::newItem);
    connectOwnClick(deleteButton(), this, &ListPage::deleteItem);
}

QString ReferencesPage::requestCaption()
{
    return QStringLiteral("\"Talep edildiğinde verilecektir.\" ifadesini göster");
}

namespace {

QCheckBox* requestBoxFor(QWidget* page)
{
    // an option of the program, not of the row: not bound, unticked at start
    return new QCheckBox(ReferencesPage::requestCaption(), page);
}

} // namespace

ReferencesPage::ReferencesPage(QWidget* page, data::DataModule* dm)
    : ListPage(page, dm, kReferences, requestBoxFor(page))
{
    // The cast holds because requestBoxFor handed the base constructor a QCheckBox, and
    // belowFields returns that same widget.
    m_request = static_cast<QCheckBox*>(belowFields());
    QWidget::setTabOrder(lastEdit(), m_request); // after the edit boxes
}

PublicationsPage::PublicationsPage(QWidget* page, data::DataModule* dm)
    : ListPage(page, dm, kPublications)
{
}

InterestsPage::InterestsPage(QWidget* page, data::DataModule* dm)
    : ListPage(page, dm, kInterests)
{
}

CertificatesPage::CertificatesPage(QWidget* page, data::DataModule* dm)
    : ListPage(page, dm, kCertificates)
{
}

SocialPage::SocialPage(QWidget* page, data::DataModule* dm)
    : ListPage(page, dm, kSocial)
{
}

} // namespace sorelta::editors
