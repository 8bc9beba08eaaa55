#pragma once

#include "editors/sectionpage.h"

namespace sorelta::editors {

// A page that holds one row per person (profile, special): no list and no
// "Yeni". While the person has no row, the first change in one of its
// boxes starts one; "Kaydet" (the post action alone) stores it and "Sil"
// empties the page again.
class DocumentPage : public SectionPage {
    Q_OBJECT
protected:
    DocumentPage(QWidget* page, data::DataModule* dm, data::Section section, const RichTextSpec& richText,
                 const ButtonBarSpec& buttons);
};

// TabSheet2, "PROFİL": the occupation and the profile text.
class ProfilePage : public DocumentPage {
    Q_OBJECT
public:
    ProfilePage(QWidget* page, data::DataModule* dm);
    QLineEdit* occupationEdit() const { return m_occupation; }
public slots:
    void BtnProfil_SilClick() { deleteItem(); }
    void BtnKalinClick() { richText()->boldClick(); }
    void BtnItalicClick() { richText()->italicClick(); }
    void BtnCizgiClick() { richText()->underlineClick(); }
    void BtnMaddeClick() { richText()->bulletsClick(); }
    void RichProfilSelectionChange() { richText()->selectionChange(); }

private:
    QLineEdit* m_occupation = nullptr;
};

// TabSheet13, "ÖZEL...": one free text.
class SpecialPage : public DocumentPage {
    Q_OBJECT
public:
    SpecialPage(QWidget* page, data::DataModule* dm);
public slots:
    void BtnOzel_SilClick() { deleteItem(); }
    void ToolButton37Click() { richText()->boldClick(); }
    void ToolButton38Click() { richText()->italicClick(); }
    void ToolButton39Click() { richText()->underlineClick(); }
    void ToolButton41Click() { richText()->bulletsClick(); }
    void RichOzelSelectionChange() { richText()->selectionChange(); }
};

} // namespace sorelta::editors
