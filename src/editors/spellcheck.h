#pragma once

#include <QObject>
#include <QSyntaxHighlighter>

class QLineEdit;
class QMenu;
class QTextEdit;

namespace sorelta::check {
class SpellService;
}

namespace sorelta::editors {

// Spelling as the user types: misspelt words get a red wavy underline, and
// their context menu offers up to five corrections, "Sözlüğe ekle" and
// "Yoksay" above the usual entries. Only the paragraph that changed is
// checked again; everything is checked again when the spelling service
// says its answers changed (a dictionary came, a word was added).
class SpellCheck {
public:
    // The program's spelling service; set before the pages are made.
    // Without one nothing is underlined.
    static void setService(check::SpellService* service);
    static check::SpellService* service();

    static void attach(QTextEdit* edit);
    static void attach(QLineEdit* edit);

    // The context menu entries for the misspelt word at `position` of
    // `text` (a paragraph or a line edit's text), put at the top of `menu`;
    // `replace(start, length, word)` puts a correction in. False when no
    // misspelt word is there.
    static bool addWordActions(QMenu* menu, const QString& text, int position,
                               const std::function<void(int, int, const QString&)>& replace);
};

// The per-paragraph checker of a rich-text editor.
class SpellHighlighter : public QSyntaxHighlighter {
    Q_OBJECT
public:
    explicit SpellHighlighter(QTextDocument* document);

protected:
    void highlightBlock(const QString& text) override;
};

} // namespace sorelta::editors
