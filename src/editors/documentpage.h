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
    // `title`: a one-line box above the text, when the page has one.
    DocumentPage(QWidget* page, data::DataModule* dm, data::Section section, const QString& textName,
                 const ButtonBarSpec& buttons, const EditSpec* title = nullptr);
    QLineEdit* titleEdit() const { return m_title; }

private:
    QLineEdit* m_title = nullptr;
};

// "PROFİL": the occupation and the profile text.
class ProfilePage : public DocumentPage {
    Q_OBJECT
public:
    ProfilePage(QWidget* page, data::DataModule* dm);
    QLineEdit* occupationEdit() const { return titleEdit(); }
};

// "ÖZEL...": one free text.
class SpecialPage : public DocumentPage {
    Q_OBJECT
public:
    SpecialPage(QWidget* page, data::DataModule* dm);
};

} // namespace sorelta::editors
