#include "editors/listpage.h"

#include <QCheckBox>
#include <QLineEdit>

namespace sorelta::editors {

namespace {

using data::Section;

const ListPageSpec kReferences{
    Section::Ref,
    {{{"DBLabeledEdit10", "sirket", "Şirket", 24, 83, 297, true},
      {"DBLabeledEdit17", "iletisim_kisi", "İletişim Kişisi", 344, 83, 297, true},
      {"DBLabeledEdit18", "telefon", "Telefon", 24, 155, 127, true},
      {"DBLabeledEdit20", "il_ilce", "İl/İlçe", 159, 155, 162, true},
      {"DBLabeledEdit19", "eposta", "E-Posta", 344, 155, 297, false}}},
    5,
    {"Referanslar", "DBGrid9", "sirket"},
    {"BtnRef", "Chk_Ref", true},
};

ListPageSpec oneLine(Section section, const char* edit, const char* label, bool capitalise, const char* caption,
                     const char* grid, const char* prefix, const char* showBox)
{
    return {section,
            {{{edit, "aciklama", label, 24, 83, 617, capitalise}}},
            1,
            {caption, grid, "aciklama"},
            {prefix, showBox, true}};
}

const ListPageSpec kPublications = oneLine(Section::Yayin, "DBLabeledEdit23", "Yayın", true, "Yayınlar",
                                           "DBGrid12", "BtnYayin", "Chk_Yayin");
const ListPageSpec kInterests = oneLine(Section::Ilgi, "DBLabeledEdit22", "İlgi Alanı", true, "İlgi Alanları",
                                        "DBGrid11", "BtnIlgi", "Chk_Ilgi");
const ListPageSpec kCertificates = oneLine(Section::Sertifika, "DBLabeledEdit21", "Sertifika", true,
                                           "Sertifikalar", "DBGrid10", "BtnSertifika", "Chk_Sertifika");
// account addresses keep every key as typed
const ListPageSpec kSocial = oneLine(Section::Sosyal, "DBLabeledEdit24", "Sosyal Hesap", false,
                                     "Sosyal Hesaplar", "DBGrid13", "BtnSosyal", "Chk_Sosyal");

} // namespace

ListPage::ListPage(QWidget* page, data::DataModule* dm, const ListPageSpec& desc)
    : SectionPage(page, dm, desc.section)
{
    for (int i = 0; i < desc.editCount; ++i) {
        QLineEdit* e = addEdit(desc.edits[size_t(i)]);
        if (i == 0)
            m_first = e;
        m_last = e;
    }
    addGrid(desc.grid);
    addButtonBar(desc.buttons);
}

QString ReferencesPage::requestCaption()
{
    return QStringLiteral("\"Talep edildiğinde verilecektir.\" ifadesini göster");
}

ReferencesPage::ReferencesPage(QWidget* page, data::DataModule* dm)
    : ListPage(page, dm, kReferences)
{
    // an option of the program, not of the row: not bound, unticked at start
    m_request = new QCheckBox(requestCaption(), page);
    m_request->setObjectName(QStringLiteral("Chk_RefTalep"));
    // the caption is never cut, whatever font the system gives
    m_request->setGeometry(30, 220, qMax(361, m_request->sizeHint().width()), m_request->sizeHint().height());
    QWidget::setTabOrder(lastEdit(), m_request); // after the edit boxes
    connectButtons(this, &ReferencesPage::BtnRef_YeniClick, &ReferencesPage::BtnRef_SilClick);
}

PublicationsPage::PublicationsPage(QWidget* page, data::DataModule* dm)
    : ListPage(page, dm, kPublications)
{
    connectButtons(this, &PublicationsPage::BtnYayin_YeniClick, &PublicationsPage::BtnYayin_SilClick);
}

InterestsPage::InterestsPage(QWidget* page, data::DataModule* dm)
    : ListPage(page, dm, kInterests)
{
    connectButtons(this, &InterestsPage::BtnIlgi_YeniClick, &InterestsPage::BtnIlgi_SilClick);
}

CertificatesPage::CertificatesPage(QWidget* page, data::DataModule* dm)
    : ListPage(page, dm, kCertificates)
{
    connectButtons(this, &CertificatesPage::BtnSertifika_YeniClick, &CertificatesPage::BtnSertifika_SilClick);
}

SocialPage::SocialPage(QWidget* page, data::DataModule* dm)
    : ListPage(page, dm, kSocial)
{
    connectButtons(this, &SocialPage::BtnSosyal_YeniClick, &SocialPage::BtnSosyal_SilClick);
}

} // namespace sorelta::editors
