/*
 * Adds spell checking to line edits and text edits: wavy red underlines under misspelt words, plus
 * suggestions and add-to-dictionary and ignore entries at the top of the context menu. A single
 * process-wide service pointer, set through setService, feeds both kinds of editor; while it is
 * unset or has no speller, nothing is underlined and the menu stays standard. Text edits get a
 * syntax highlighter on their document, while line edits have formats pushed into their text
 * layout by an input method event after each text change. Both helpers are QObject children of
 * their edit, and they redo the underlines when the service signals a change, provided the service
 * was set before attach.
 */
#include "editors/spellcheck.h"

#include "check/spellservice.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTextBlock>
#include <QTextEdit>

namespace sorelta::editors {

namespace {

// QPointer becomes null when the service object is destroyed, so every use checks it first.
QPointer<check::SpellService> g_service;

QTextCharFormat misspeltFormat()
{
    QTextCharFormat f;
    f.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
    f.setUnderlineColor(Qt::red);
    return f;
}

const check::Speller* currentSpeller()
{
    // A null result means no checking: callers then underline nothing and add no menu entries.
    return g_service ? g_service->speller() : nullptr;
}

// A line edit has no highlighter: its text layout takes formats through an
// input method event that carries no text.
void underlineLineEdit(QLineEdit* edit)
{
    if (edit->isReadOnly())
        return;
    QList<QInputMethodEvent::Attribute> formats;
    if (const check::Speller* s = currentSpeller()) {
        // Input method format starts are relative to the caret; for example, with the caret at 10,
        // a word starting at 3 gets start -7.
        const int caret = edit->cursorPosition();
        for (const check::WordRange& w : s->misspelt(edit->text()))
            formats.append({QInputMethodEvent::TextFormat, w.start - caret, w.length, misspeltFormat()});
    }
    // The property records whether an earlier event left underlines. When the last misspelling is
    // fixed, the flag is still true, so one event without formats is sent to clear them; after
    // that, events stop until a word is misspelt again.
    if (formats.isEmpty() && !edit->property("spellUnderlined").toBool())
        return;
    edit->setProperty("spellUnderlined", !formats.isEmpty());
    // The empty string inserts no text, so the event changes only the formats.
    QInputMethodEvent event(QString(), formats);
    QCoreApplication::sendEvent(edit, &event);
}

class LineEditSpelling : public QObject {
public:
    explicit LineEditSpelling(QLineEdit* edit) : QObject(edit), m_edit(edit)
    {
        connect(edit, &QLineEdit::textChanged, this, [this] { underlineLineEdit(m_edit); });
        // Connected only if a service exists at construction time.
        if (g_service)
            connect(g_service, &check::SpellService::changed, this, [this] { underlineLineEdit(m_edit); });
        edit->installEventFilter(this);
        // Underlines any text the edit already holds.
        underlineLineEdit(edit);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::ContextMenu)
            return false;
        auto* e = static_cast<QContextMenuEvent*>(event);
        // unique_ptr deletes the menu once exec returns.
        std::unique_ptr<QMenu> menu(m_edit->createStandardContextMenu());
        // A menu opened from the keyboard uses the caret; one opened by the mouse uses the
        // character under the pointer.
        const int position = e->reason() == QContextMenuEvent::Mouse ? m_edit->cursorPositionAt(e->pos())
                                                                     : m_edit->cursorPosition();
        SpellCheck::addWordActions(menu.get(), m_edit->text(), position, [this](int start, int length, const QString& word) {
            m_edit->setSelection(start, length);
            m_edit->insert(word);
            emit m_edit->textEdited(m_edit->text()); // as if typed: the record takes it
        });
        menu->exec(e->globalPos());
        // Returning true keeps the edit from showing its own context menu as well.
        return true;
    }

private:
    QLineEdit* m_edit;
};

class TextEditSpelling : public QObject {
public:
    explicit TextEditSpelling(QTextEdit* edit) : QObject(edit), m_edit(edit)
    {
        auto* highlighter = new SpellHighlighter(edit->document());
        if (g_service)
            connect(g_service, &check::SpellService::changed, highlighter, &QSyntaxHighlighter::rehighlight);
        // The filter is installed on the viewport, where the editor's context menu events arrive;
        // e->pos() is therefore in viewport coordinates, which cursorForPosition expects.
        edit->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::ContextMenu)
            return false;
        auto* e = static_cast<QContextMenuEvent*>(event);
        const QTextCursor at = e->reason() == QContextMenuEvent::Mouse ? m_edit->cursorForPosition(e->pos())
                                                                       : m_edit->textCursor();
        // Only the block under the position is checked, so word offsets are relative to that
        // block.
        const QTextBlock block = at.block();
        std::unique_ptr<QMenu> menu(m_edit->createStandardContextMenu(e->pos()));
        SpellCheck::addWordActions(menu.get(), block.text(), at.positionInBlock(),
                                   [this, block](int start, int length, const QString& word) {
                                       QTextCursor c(block);
                                       c.setPosition(block.position() + start);
                                       c.setPosition(block.position() + start + length, QTextCursor::KeepAnchor);
                                       c.insertText(word); // keeps the word's character format
                                   });
        menu->exec(e->globalPos());
        return true;
    }

private:
    QTextEdit* m_edit;
};

} // namespace

void SpellCheck::setService(check::SpellService* service)
{
    g_service = service;
}

check::SpellService* SpellCheck::service()
{
    return g_service;
}

void SpellCheck::attach(QTextEdit* edit)
{
    new TextEditSpelling(edit);
}

void SpellCheck::attach(QLineEdit* edit)
{
    new LineEditSpelling(edit);
}

bool SpellCheck::addWordActions(QMenu* menu, const QString& text, int position,
                                const std::function<void(int, int, const QString&)>& replace)
{
    const check::Speller* s = currentSpeller();
    if (!s)
        return false;
    for (const check::WordRange& w : s->misspelt(text)) {
        // The word's end counts as inside it: a word at 4 of length 5 matches positions 4 through
        // 9, so a caret just after its last letter still finds it.
        if (position < w.start || position > w.start + w.length)
            continue;
        const QString word = text.mid(w.start, w.length);
        // For an empty menu this is null, and insertActions then appends.
        QAction* first = menu->actions().value(0);
        QList<QAction*> added;
        // At most five suggestions are offered.
        const QStringList suggestions = g_service->suggestions(word, 5);
        for (const QString& suggestion : suggestions) {
            auto* a = new QAction(suggestion, menu);
            // w and suggestion are captured by value because the action fires after this function
            // has returned.
            QObject::connect(a, &QAction::triggered, menu, [replace, w, suggestion] { replace(w.start, w.length, suggestion); });
            added << a;
        }
        if (suggestions.isEmpty()) {
            auto* none = new QAction(QStringLiteral("(Öneri yok)"), menu);
            none->setEnabled(false);
            added << none;
        }
        auto* between = new QAction(menu);
        between->setSeparator(true);
        added << between;
        auto* add = new QAction(QStringLiteral("Sözlüğe ekle"), menu);
        // g_service is checked again because the service may be gone by the time the entry is
        // chosen.
        QObject::connect(add, &QAction::triggered, menu, [word] {
            if (g_service)
                g_service->addToPersonalWords(word);
        });
        auto* ignore = new QAction(QStringLiteral("Yoksay"), menu);
        QObject::connect(ignore, &QAction::triggered, menu, [word] {
            if (g_service)
                g_service->ignore(word);
        });
        added << add << ignore;
        menu->insertActions(first, added);
        // Separates the spelling entries from the standard ones; only the first misspelt word that
        // covers the position is handled.
        menu->insertSeparator(first);
        return true;
    }
    // No misspelt word covers the position, so the menu is left unchanged.
    return false;
}

SpellHighlighter::SpellHighlighter(QTextDocument* document) : QSyntaxHighlighter(document) {}

void SpellHighlighter::highlightBlock(const QString& text)
{
    const check::Speller* s = currentSpeller();
    if (!s)
        return;
    const QTextCharFormat f = misspeltFormat();
    // Called once for each block, so word offsets are within that block's text.
    for (const check::WordRange& w : s->misspelt(text))
        setFormat(w.start, w.length, f);
}

} // namespace sorelta::editors
