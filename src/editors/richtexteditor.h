#pragma once

#include "data/datamodule.h"

#include <QObject>
#include <QRect>
#include <QToolButton>

class QFrame;
class QTextCursor;
class QTextEdit;


namespace sorelta::editors {

class RichTextBinding;

// The character styles the toolbar reads and writes. Strike-out is never
// set by a button but is carried along when the others are written.
struct CharStyles {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    bool operator==(const CharStyles&) const = default;
};

// The styles every character of the cursor's selection has; without a
// selection, the styles at the caret (what the next typed character gets).
CharStyles selectionStyles(const QTextCursor& cursor);
// Gives every character of the selection exactly these four styles.
void setSelectionStyles(const QTextCursor& cursor, const CharStyles& styles);
// True when the paragraph where the selection starts is a bulleted one.
bool isBulleted(const QTextCursor& cursor);
// Makes every paragraph the selection touches bulleted, or plain.
void setBullets(const QTextCursor& cursor, bool on);

// Object names and places of one description editor and its toolbar.
struct RichTextSpec {
    const char* toolbar;   // ToolBar3
    const char* editor;    // RichEgitim
    const char* bold;      // ToolButton7
    const char* italic;    // ToolButton8
    const char* underline; // ToolButton9
    const char* bullets;   // ToolButton11
    bool separatorAfterBullets; // else between underline and bullets
    QRect toolbarRect;     // width and top-left; the height is the toolbar's own
    QRect editorRect;
};

// A description editor (QTextEdit bound to a section's aciklama column) with
// its toolbar of four two-state buttons: bold, italic, underline, bullets.
// A button applies its format to the whole selection and does nothing
// without one; moving the caret or the selection sets the buttons from the
// text there. The page wires the buttons and the editor to its handlers,
// which call the slots below.
class RichTextEditor : public QObject {
    Q_OBJECT
public:
    RichTextEditor(QWidget* parent, data::DataSource* source, const QString& column, const RichTextSpec& desc);

    QTextEdit* edit() const { return m_edit; }
    QFrame* toolbar() const { return m_toolbar; }
    QToolButton* boldButton() const { return m_bold; }
    QToolButton* italicButton() const { return m_italic; }
    QToolButton* underlineButton() const { return m_underline; }
    QToolButton* bulletsButton() const { return m_bullets; }
    RichTextBinding* binding() const { return m_binding; }

    // Connects the four buttons' clicks and the editor's caret and selection
    // changes to the page's handlers.
    template <class Page>
    void connectHandlers(Page* page, void (Page::*bold)(), void (Page::*italic)(), void (Page::*underline)(),
                         void (Page::*bullets)(), void (Page::*selectionChange)());

public slots:
    void boldClick();
    void italicClick();
    void underlineClick();
    void bulletsClick();
    void selectionChange();

signals:
    // The caret moved, the selection changed or another value was loaded.
    void selectionChanged();

private:
    void applyStyle(bool CharStyles::*style, bool on);
    QToolButton* addButton(const char* name, int imageIndex, const QString& glyph, int& x);

    QFrame* m_toolbar;
    QTextEdit* m_edit;
    QToolButton* m_bold;
    QToolButton* m_italic;
    QToolButton* m_underline;
    QToolButton* m_bullets;
    RichTextBinding* m_binding;
};

template <class Page>
void RichTextEditor::connectHandlers(Page* page, void (Page::*bold)(), void (Page::*italic)(),
                                     void (Page::*underline)(), void (Page::*bullets)(),
                                     void (Page::*selectionChange)())
{
    connect(m_bold, &QToolButton::clicked, page, bold);
    connect(m_italic, &QToolButton::clicked, page, italic);
    connect(m_underline, &QToolButton::clicked, page, underline);
    connect(m_bullets, &QToolButton::clicked, page, bullets);
    connect(this, &RichTextEditor::selectionChanged, page, selectionChange);
}

} // namespace sorelta::editors
