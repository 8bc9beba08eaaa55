#pragma once

#include "editors/sectionpage.h"

#include <array>

namespace sorelta::editors {

// Columns and names of one list page; the edit boxes stand in rows of the
// given sizes (references: two, then three).
struct ListPageSpec {
    data::Section section;
    std::array<EditSpec, 5> edits;
    std::array<int, 2> rows;
    GridSpec grid;
    ButtonBarSpec buttons;
};

// A page of short items (references and the one-line lists): the item's
// edit boxes, the list and the button bar. "Kaydet" is the post action
// alone.
class ListPage : public SectionPage {
    Q_OBJECT
public:
    QLineEdit* firstEdit() const { return m_edits.front(); }
    QLineEdit* lastEdit() const { return m_edits.back(); }
    // The edit boxes in page order.
    QList<QLineEdit*> edits() const { return m_edits; }

public slots:
    void newItem() { newItemAt(firstEdit()); }

protected:
    // `below`: a control of the page under the edit boxes.
    ListPage(QWidget* page, data::DataModule* dm, const ListPageSpec& desc, QWidget* below = nullptr);
    QWidget* belowFields() const { return m_below; }

private:
    QList<QLineEdit*> m_edits;
    QWidget* m_below = nullptr;
};

// "REFERANSLAR", with the option "references on request".
class ReferencesPage : public ListPage {
    Q_OBJECT
public:
    ReferencesPage(QWidget* page, data::DataModule* dm);
    static QString requestCaption();
    // The CV says references are given on request.
    QCheckBox* requestBox() const { return m_request; }

private:
    QCheckBox* m_request = nullptr;
};

// "YAYINLAR".
class PublicationsPage : public ListPage {
    Q_OBJECT
public:
    PublicationsPage(QWidget* page, data::DataModule* dm);
};

// "İLGİ ALANLARI".
class InterestsPage : public ListPage {
    Q_OBJECT
public:
    InterestsPage(QWidget* page, data::DataModule* dm);
};

// "SERTİFİKALAR".
class CertificatesPage : public ListPage {
    Q_OBJECT
public:
    CertificatesPage(QWidget* page, data::DataModule* dm);
};

// "SOSYAL HESAPLAR".
class SocialPage : public ListPage {
    Q_OBJECT
public:
    SocialPage(QWidget* page, data::DataModule* dm);
};

} // namespace sorelta::editors
