#pragma once

#include "data/datamodule.h"

#include <QObject>
#include <QRect>
#include <QToolButton>
#include <array>

class QFrame;
class QLayout;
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

// A description editor (QTextEdit bound to a section's aciklama column)
// that owns its toolbar: bold, italic, underline, bullets and the four
// paragraph alignments. With a selection a button formats the selection;
// without one it sets what the next typed text gets (bullets and alignment:
// the caret's paragraph). The buttons follow the format at the caret or of
// the selection; Ctrl+B, Ctrl+I and Ctrl+U work in the editor. The page
// puts toolbar() and edit() into its layout.
class RichTextEditor : public QObject {
    Q_OBJECT
public:
    // `name` is what the editor is called to the user and to a screen
    // reader ("Profil metni").
    RichTextEditor(QWidget* parent, data::DataSource* source, const QString& column, const QString& name);

    QTextEdit* edit() const { return m_edit; }
    QFrame* toolbar() const { return m_toolbar; }
    QToolButton* boldButton() const { return m_bold; }
    QToolButton* italicButton() const { return m_italic; }
    QToolButton* underlineButton() const { return m_underline; }
    QToolButton* bulletsButton() const { return m_bullets; }
    // Left, centre, right, justified.
    const std::array<QToolButton*, 4>& alignButtons() const { return m_align; }
    static const std::array<Qt::Alignment, 4>& alignments();
    RichTextBinding* binding() const { return m_binding; }

public slots:
    void boldClicked(bool on);
    void italicClicked(bool on);
    void underlineClicked(bool on);
    void bulletsClicked(bool on);
    void alignmentChosen(Qt::Alignment alignment);
    // Sets the buttons from the text at the caret or the selection.
    void showCursorFormat();

private:
    void applyStyle(bool CharStyles::*style, bool on);
    QToolButton* addButton(QLayout* row, const QString& name, const QIcon& icon);

    QFrame* m_toolbar;
    QTextEdit* m_edit;
    QToolButton* m_bold;
    QToolButton* m_italic;
    QToolButton* m_underline;
    QToolButton* m_bullets;
    std::array<QToolButton*, 4> m_align{};
    RichTextBinding* m_binding;
};

} // namespace sorelta::editors
