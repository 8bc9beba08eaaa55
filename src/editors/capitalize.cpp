#include "editors/capitalize.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>

namespace sorelta::editors {

QChar upCaseTurkish(QChar c)
{
    const char16_t u = c.unicode();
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

bool capitalisesAt(QStringView text, int caret)
{
    if (caret <= 0)
        return true;
    if (caret > text.size())
        return false;
    const QChar before = text[caret - 1];
    return before == QLatin1Char(' ') || before == QLatin1Char('.');
}

void CapitalizeFilter::install(QWidget* control)
{
    auto* filter = new CapitalizeFilter(control); // owned by the control
    control->installEventFilter(filter);
    if (auto* combo = qobject_cast<QComboBox*>(control)) {
        if (QLineEdit* edit = combo->lineEdit())
            edit->installEventFilter(filter);
    }
}

bool CapitalizeFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const QString typed = key->text();
    if (typed.size() != 1 || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    const QChar upper = upCaseTurkish(typed[0]);
    if (upper == typed[0])
        return false;

    QLineEdit* edit = qobject_cast<QLineEdit*>(watched);
    if (!edit) {
        if (auto* combo = qobject_cast<QComboBox*>(watched))
            edit = combo->lineEdit();
    }
    if (!edit)
        return false;
    const int caret = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
    if (!capitalisesAt(edit->text(), caret))
        return false;

    // Deliver the capital in place of the typed key; it passes this filter
    // unchanged the second time.
    QKeyEvent replaced(key->type(), key->key(), key->modifiers(), QString(upper),
                       key->isAutoRepeat(), ushort(key->count()));
    QCoreApplication::sendEvent(watched, &replaced);
    return true;
}

} // namespace sorelta::editors
