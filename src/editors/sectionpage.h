#pragma once

#include "data/datamodule.h"
#include "editors/richtexteditor.h"

#include <QObject>
#include <QLineEdit>
#include <QPushButton>

class QCheckBox;
class QComboBox;
class QLabel;

namespace sorelta::editors {

class SectionGrid;

// A bound edit box of a page with its label above it.
struct EditSpec {
    const char* name;   // DBLabeledEdit3
    const char* column; // egitim
    const char* label;  // "Eğitim Dalı"
    int x, y, width;
    bool capitalise; // typed text goes through the capitalising key filter
};

// The list at the bottom left of a page.
struct GridSpec {
    const char* caption; // greyed caption over it
    const char* name;    // DBGrid3
    const char* column;  // the column listed
};

// The button bar at the bottom right of a page: "Göster" box, a gap,
// "Yeni", "Sil", "Kaydet" in columns of width 2 : 1 : 2 : 2 : 2.
struct ButtonBarSpec {
    const char* prefix;  // BtnEgitim -> BtnEgitim_Yeni, BtnEgitim_Sil, BtnEgitim_Kaydet
    const char* showBox; // Chk_Egitim; null when the page has none
    bool withNew;
};

// What the section pages share: a page widget filled with controls bound to
// one section's dataset, the list grid, the button bar and the commands
// behind its buttons. Enabled and visible states of the controls are the
// main window's idle refresh; the pages set none of them.
class SectionPage : public QObject {
    Q_OBJECT
public:
    QWidget* page() const { return m_page; }
    data::DataModule* dataModule() const { return m_dm; }
    data::Section section() const { return m_section; }
    data::DataSource* source() const { return m_dm->source(m_section); }
    data::Dataset* dataset() const { return m_dm->dataset(m_section); }

    // Null where the page has no such control.
    QPushButton* newButton() const { return m_new; }
    QPushButton* deleteButton() const { return m_delete; }
    QPushButton* saveButton() const { return m_save; }
    QCheckBox* showBox() const { return m_show; }
    SectionGrid* grid() const { return m_grid; }
    RichTextEditor* richText() const { return m_rich; }

    // Texts the pages show.
    static QString deleteQuestion() { return QStringLiteral("Seçili kayıt silinecek. Onaylıyor musun?"); }

protected:
    SectionPage(QWidget* page, data::DataModule* dm, data::Section section);

    QLineEdit* addEdit(const EditSpec& desc);
    QLabel* addLabel(const QString& text, int x, int y);
    // An editable drop-down box bound to `column`.
    QComboBox* addCombo(const char* name, const char* column, int x, int y, int width, const QStringList& items);
    void addGrid(const GridSpec& desc);
    void addButtonBar(const ButtonBarSpec& desc);
    void addRichText(const RichTextSpec& desc);

    // The page's own click handlers run instead of the bound action's
    // default; the main window reads this mark.
    template <class Page>
    void connectOwnClick(QPushButton* button, Page* page, void (Page::*handler)());

    // "Yeni": a new row of the current person, the focus in `first`.
    void newItem(QWidget* first);
    // "Sil": the current row, after the user confirms.
    void deleteItem();
    // Runs `step`, showing a failure in the standard error box.
    template <class F>
    void guarded(F&& step);

private:
    QWidget* m_page;
    data::DataModule* m_dm;
    data::Section m_section;
    QPushButton* m_new = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_save = nullptr;
    QCheckBox* m_show = nullptr;
    SectionGrid* m_grid = nullptr;
    RichTextEditor* m_rich = nullptr;
};

void showPageError(QWidget* page, const std::exception& e);

template <class Page>
void SectionPage::connectOwnClick(QPushButton* button, Page* page, void (Page::*handler)())
{
    button->setProperty("ownClickHandler", true);
    connect(button, &QPushButton::clicked, page, handler);
}

template <class F>
void SectionPage::guarded(F&& step)
{
    try {
        step();
    } catch (const std::exception& e) {
        showPageError(m_page, e);
    }
}

} // namespace sorelta::editors
