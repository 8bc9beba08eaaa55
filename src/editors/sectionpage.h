#pragma once

#include "data/datamodule.h"
#include "editors/richtexteditor.h"

#include <QHash>
#include <QObject>
#include <QLineEdit>
#include <QPushButton>

class QCheckBox;
class QComboBox;
class QLabel;
class QBoxLayout;
class QLayout;
class QVBoxLayout;

namespace sorelta::editors {

class SectionGrid;

// A bound edit box of a page with its label above it.
struct EditSpec {
    const char* column; // egitim
    const char* label;  // "Eğitim Dalı"
    int stretch;        // share of the row's extra width
    bool capitalise;    // typed text goes through the capitalising key filter
    int maxWidth = 0;   // 0: as wide as the row allows
};

// The list at the bottom left of a page.
struct GridSpec {
    const char* caption; // greyed caption over it
    const char* column;  // the column listed
};

// The button bar at the bottom right of a page: "Göster" box, a gap,
// "Yeni", "Sil", "Kaydet".
struct ButtonBarSpec {
    bool withShowBox; // false on the profile page, always in the CV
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

public slots:
    // "Sil": the current row, after the user confirms.
    void deleteItem();

protected:
    SectionPage(QWidget* page, data::DataModule* dm, data::Section section);

    // A bound edit box and its label; place them with labelled().
    QLineEdit* makeEdit(const EditSpec& desc);
    // An editable drop-down box bound to `column`, called `name` to a
    // screen reader.
    QComboBox* makeCombo(const char* column, const QStringList& items, const QString& name);
    // `control` under a label that names it.
    QVBoxLayout* labelled(const QString& text, QWidget* control);
    // Adds an edit box made by makeEdit under its label to `row`.
    void addLabelled(QBoxLayout* row, QLineEdit* edit);
    void makeGrid(const GridSpec& desc);
    void makeButtonBar(const ButtonBarSpec& desc);
    void makeRichText(const QString& name);
    // Lays the page out: `fields` on top, then the rich text (when there is
    // one), then the list at the left and the button bar at the right of
    // the bottom row. Extra room goes to the rich text and the list.
    void layOut(QLayout* fields);

    // The page's own click handlers run instead of the bound action's
    // default; the main window reads this mark.
    template <class Page, class Base>
    void connectOwnClick(QPushButton* button, Page* page, void (Base::*handler)());

    // "Yeni": a new row of the current person, the focus in `first`.
    void newItemAt(QWidget* first);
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
    QLabel* m_gridCaption = nullptr;
    QHash<QLineEdit*, QLabel*> m_editLabels;
};

void showPageError(QWidget* page, const std::exception& e);

template <class Page, class Base>
void SectionPage::connectOwnClick(QPushButton* button, Page* page, void (Base::*handler)())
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
