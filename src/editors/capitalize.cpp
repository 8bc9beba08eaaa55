#include "editors/capitalize.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>

namespace sorelta::editors {

namespace {

// Shared by all filter instances and read on each key press, so toggling the setting takes effect
// immediately.
bool g_active = true;

bool isWordChar(QChar c)
{
    // Letters and digits belong to a word; any other typed character ends the word and triggers
    // finishWord.
    return c.isLetterOrNumber();
}

// True when the word starting at `start` opens the text or a sentence:
// only blanks before it, or a full stop, "!" or "?" before its blanks.
bool startsSentence(QStringView text, int start)
{
    int i = start - 1;
    // Walks back over whitespace; reaching -1 means only blanks come before the word, as for start
    // 2 in "  ve".
    while (i >= 0 && text[i].isSpace())
        --i;
    if (i < 0)
        return true;
    const QChar c = text[i];
    return c == QLatin1Char('.') || c == QLatin1Char('!') || c == QLatin1Char('?');
}

int wordStart(QStringView text, int end)
{
    int s = end;
    // Stops at the first character that is not a word character; for example, "iş ve" with end 5
    // gives start 3.
    while (s > 0 && isWordChar(text[s - 1]))
        --s;
    return s;
}

QString turkishLower(QStringView word)
{
    QString out;
    out.reserve(word.size());
    // Lowers letter by letter through lowCaseTurkish, so "İLE" becomes "ile" and "I" becomes "ı".
    for (QChar c : word)
        out += lowCaseTurkish(c);
    return out;
}

} // namespace

QChar upCaseTurkish(QChar c)
{
    const char16_t u = c.unicode();
    // Checked before the ASCII range, which would otherwise map i to the dotless I.
    if (u == u'i')
        return QChar(u'İ');
    if (u >= u'a' && u <= u'z')
        return QChar(char16_t(u - u'a' + u'A'));
    switch (u) {
    case u'ç': return QChar(u'Ç');
    case u'ö': return QChar(u'Ö');
    case u'ü': return QChar(u'Ü');
    case u'ğ': return QChar(u'Ğ');
    case u'ı': return QChar(u'I');
    case u'ş': return QChar(u'Ş');
    default: return c;
    }
}

QChar lowCaseTurkish(QChar c)
{
    const char16_t u = c.unicode();
    if (u == u'I')
        return QChar(u'ı');
    if (u >= u'A' && u <= u'Z')
        return QChar(char16_t(u - u'A' + u'a'));
    switch (u) {
    case u'İ': return QChar(u'i');
    case u'Ç': return QChar(u'ç');
    case u'Ö': return QChar(u'ö');
    case u'Ü': return QChar(u'ü');
    case u'Ğ': return QChar(u'ğ');
    case u'Ş': return QChar(u'ş');
    default: return c;
    }
}

bool capitalisesAt(QStringView text, int caret)
{
    // A caret at or before 0 counts as the start of the text; a caret past the end never
    // capitalises.
    if (caret <= 0)
        return true;
    if (caret > text.size())
        return false;
    const QChar before = text[caret - 1];
    // Only a space or a full stop counts here, so a tab, "!" or "?" right before the caret does
    // not capitalise.
    return before == QLatin1Char(' ') || before == QLatin1Char('.');
}

bool isSmallWord(QStringView word)
{
    static const QStringList kWords = {
        QStringLiteral("ve"),  QStringLiteral("ile"), QStringLiteral("veya"), QStringLiteral("ama"),
        QStringLiteral("için"), QStringLiteral("de"), QStringLiteral("da"),   QStringLiteral("ki"),
    };
    const QString lower = turkishLower(word);
    // The word is lowered first, so a "Ve" the filter capitalised still matches.
    return kWords.contains(lower);
}

void CapitalizeFilter::setActive(bool on)
{
    g_active = on;
}

bool CapitalizeFilter::isActive()
{
    return g_active;
}

void CapitalizeFilter::install(QWidget* control)
{
    // Parented to the control, so the filter, and with it the textChanged connection, is destroyed
    // along with the control.
    auto* filter = new CapitalizeFilter(control); // owned by the control
    control->installEventFilter(filter);
    QLineEdit* edit = qobject_cast<QLineEdit*>(control);
    // For an editable combo box, the filter also goes on its embedded line edit; eventFilter maps
    // either watched object to that edit.
    if (auto* combo = qobject_cast<QComboBox*>(control)) {
        edit = combo->lineEdit();
        if (edit)
            edit->installEventFilter(filter);
    }
    if (edit) {
        // a text the program sets (another person, a new row) has no
        // capitals of ours
        connect(edit, &QLineEdit::textChanged, filter, [filter, edit] {
            // textChanged also fires for the filter's own delivered keys, which the property
            // marks. Only text set from elsewhere clears the recorded positions, which would
            // otherwise point into a different text.
            if (!edit->property("sorelta_typing").toBool()) {
                filter->m_made.clear();
                filter->m_corrected = -1;
            }
        });
    }
}

bool CapitalizeFilter::madeCapitalAt(const QLineEdit* edit, int pos) const
{
    const QString text = edit->text();
    // A position counts only while it is in range and still upper case, so entries made stale by
    // untracked edits are ignored.
    return pos >= 0 && pos < text.size() && m_made.contains(pos) && text[pos].isUpper();
}

void CapitalizeFilter::finishWord(QLineEdit* edit, int end)
{
    const QString text = edit->text();
    const int start = wordStart(text, end);
    if (start == end || !isSmallWord(QStringView(text).mid(start, end - start)))
        return;
    QList<int> lower;
    // For example, with "iş Ve" and end 5, start 3 follows a blank after a letter, not a sentence
    // end, so a V the filter made goes back to v.
    if (!startsSentence(text, start) && madeCapitalAt(edit, start))
        lower << start;
    // "ya da": the "ya" goes with it
    if (turkishLower(QStringView(text).mid(start, end - start)) == QLatin1String("da") && start >= 4
        && text[start - 1] == QLatin1Char(' ')) {
        const int prev = wordStart(text, start - 1);
        if (start - 1 - prev == 2 && turkishLower(QStringView(text).mid(prev, 2)) == QLatin1String("ya")
            && !startsSentence(text, prev) && madeCapitalAt(edit, prev))
            lower << prev;
    }
    if (lower.isEmpty())
        return;
    const int caret = edit->cursorPosition();
    for (int pos : std::as_const(lower)) {
        // as a typed key, so the bound column and the undo history follow
        edit->setSelection(pos, 1);
        // The one selected character is replaced by its small letter. finishWord runs with
        // sorelta_typing set, so this key passes the filter unchanged and textChanged leaves
        // m_made alone.
        QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(lowCaseTurkish(text[pos])));
        QCoreApplication::sendEvent(edit, &key);
        m_made.removeAll(pos);
    }
    // Selecting the character moved the caret; this puts it back where the user was typing.
    edit->setCursorPosition(caret);
}

bool CapitalizeFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !g_active)
        return false;
    QLineEdit* edit = qobject_cast<QLineEdit*>(watched);
    if (!edit) {
        if (auto* combo = qobject_cast<QComboBox*>(watched))
            edit = combo->lineEdit();
    }
    if (!edit || edit->property("sorelta_typing").toBool())
        return false; // our own key, delivered below
    auto* key = static_cast<QKeyEvent*>(event);

    // With a selection, the typed key replaces it from selectionStart, which is where the new
    // character lands.
    const int caret = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
    auto deliver = [&](const QString& text) {
        // The copy carries the possibly changed text. Setting the property around sendEvent makes
        // the re-entrant call to this filter return false at once.
        QKeyEvent copy(key->type(), key->key(), key->modifiers(), text, key->isAutoRepeat(), ushort(key->count()));
        edit->setProperty("sorelta_typing", true);
        QCoreApplication::sendEvent(watched, &copy);
        edit->setProperty("sorelta_typing", false);
        // Returning true swallows the original key, and its acceptance mirrors what the widget did
        // with the copy.
        event->setAccepted(copy.isAccepted());
        return true;
    };
    // a capital of ours that this key removes: the user corrects it
    if ((key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete) && key->modifiers() == Qt::NoModifier) {
        // Backspace removes the character before the caret and Delete the one at it, so caret 5
        // gives 4 and 5 respectively.
        const int removed = key->key() == Qt::Key_Backspace ? caret - 1 : caret;
        const bool ours = !edit->hasSelectedText() && madeCapitalAt(edit, removed);
        // Positions after the removed text shift left by one, or by the selection's length, before
        // the key is delivered.
        for (int& pos : m_made) {
            if (pos > removed)
                pos -= edit->hasSelectedText() ? edit->selectedText().size() : 1;
        }
        deliver(key->text());
        // Set after delivery, so the next key typed at this position counts as the user's
        // correction and is not capitalised.
        m_corrected = ours ? removed : -1;
        return true;
    }

    const QString typed = key->text();
    // Only single printable characters without Ctrl or Alt are changed; shortcuts and control keys
    // pass straight through.
    if (typed.size() != 1 || !typed[0].isPrint() || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    const QChar c = typed[0];
    const bool overCapital = edit->hasSelectedText() && edit->selectedText().size() == 1 && madeCapitalAt(edit, caret);
    // Typing over a selected capital the filter made, or where one was just deleted, keeps the
    // letter as typed; m_corrected applies to one key only.
    const bool corrected = overCapital || caret == m_corrected;
    m_corrected = -1;

    QChar out = c;
    bool made = false;
    // A key that is not a word character, typed with no selection, ends the word before the caret.
    if (!isWordChar(c) && !edit->hasSelectedText()) {
        // a word ends here
        edit->setProperty("sorelta_typing", true);
        finishWord(edit, caret);
        edit->setProperty("sorelta_typing", false);
    } else if (!corrected && capitalisesAt(edit->text(), caret) && upCaseTurkish(c) != c) {
        out = upCaseTurkish(c);
        made = true;
    }

    // Deliver the key (the capital in place of the typed letter) past this
    // filter, so the positions of our capitals are known.
    if (made)
        m_made.removeAll(caret);
    // Entries at or after the caret shift by one for the inserted character, minus any selected
    // text it replaces; replacing 3 selected characters moves them back by 2.
    for (int& pos : m_made) {
        if (pos >= caret)
            pos += 1 - (edit->hasSelectedText() ? edit->selectedText().size() : 0);
    }
    deliver(QString(out));
    // The position is recorded only if the widget really put the capital at the caret, which a
    // maximum length can prevent.
    if (made && caret < edit->text().size() && edit->text().at(caret) == out)
        m_made << caret;
    return true;
}

} // namespace sorelta::editors
