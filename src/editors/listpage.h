#pragma once

#include "editors/sectionpage.h"

#include <array>

namespace sorelta::editors {

// Object names and columns of one list page.
struct ListPageSpec {
    data::Section section;
    std::array<EditSpec, 5> edits;
    int editCount;
    GridSpec grid;
    ButtonBarSpec buttons;
};

// A page of short items (references and the one-line lists): the item's
// edit boxes, the list and the button bar. "Kaydet" is the post action
// alone.
class ListPage : public SectionPage {
    Q_OBJECT
public:
    QLineEdit* firstEdit() const { return m_first; }
    QLineEdit* lastEdit() const { return m_last; }

protected:
    ListPage(QWidget* page, data::DataModule* dm, const ListPageSpec& desc);

    void newItem() { SectionPage::newItem(m_first); }
    // Wires "Yeni" and "Sil" to the page's handlers.
    template <class Page>
    void connectButtons(Page* page, void (Page::*newClick)(), void (Page::*deleteClick)())
    {
        connectOwnClick(newButton(), page, newClick);
        connectOwnClick(deleteButton(), page, deleteClick);
    }

private:
    QLineEdit* m_first = nullptr;
    QLineEdit* m_last = nullptr;
};

// TabSheet8, "REFERANSLAR", with the option Chk_RefTalep.
class ReferencesPage : public ListPage {
    Q_OBJECT
public:
    ReferencesPage(QWidget* page, data::DataModule* dm);
    static QString requestCaption();
    // Chk_RefTalep: the CV says references are given on request.
    QCheckBox* requestBox() const { return m_request; }
public slots:
    void BtnRef_YeniClick() { newItem(); }
    void BtnRef_SilClick() { deleteItem(); }

private:
    QCheckBox* m_request = nullptr;
};

// TabSheet9, "YAYINLAR".
class PublicationsPage : public ListPage {
    Q_OBJECT
public:
    PublicationsPage(QWidget* page, data::DataModule* dm);
public slots:
    void BtnYayin_YeniClick() { newItem(); }
    void BtnYayin_SilClick() { deleteItem(); }
};

// TabSheet10, "İLGİ ALANLARI".
class InterestsPage : public ListPage {
    Q_OBJECT
public:
    InterestsPage(QWidget* page, data::DataModule* dm);
public slots:
    void BtnIlgi_YeniClick() { newItem(); }
    void BtnIlgi_SilClick() { deleteItem(); }
};

// TabSheet11, "SERTİFİKALAR".
class CertificatesPage : public ListPage {
    Q_OBJECT
public:
    CertificatesPage(QWidget* page, data::DataModule* dm);
public slots:
    void BtnSertifika_YeniClick() { newItem(); }
    void BtnSertifika_SilClick() { deleteItem(); }
};

// TabSheet12, "SOSYAL HESAPLAR".
class SocialPage : public ListPage {
    Q_OBJECT
public:
    SocialPage(QWidget* page, data::DataModule* dm);
public slots:
    void BtnSosyal_YeniClick() { newItem(); }
    void BtnSosyal_SilClick() { deleteItem(); }
};

} // namespace sorelta::editors
