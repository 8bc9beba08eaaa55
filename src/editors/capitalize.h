#pragma once

#include <QObject>
#include <QStringView>

class QWidget;

namespace sorelta::editors {

// The Turkish capital of a typed letter: a-z (with i -> İ), ç ö ü ğ ı ş.
// Every other character comes back unchanged.
QChar upCaseTurkish(QChar c);

// True when a key typed with the caret at `caret` in `text` is turned into
// its capital: at the start of the text, or right after a blank or a full
// stop.
bool capitalisesAt(QStringView text, int caret);

// Key filter for line edits and editable combo boxes: the first letter of
// the text and every letter typed after a blank or a full stop become
// capitals. Only typed keys are changed; pasted or program-set text is not.
class CapitalizeFilter : public QObject {
    Q_OBJECT
public:
    // Installs a filter owned by `control` (a QLineEdit or an editable
    // QComboBox).
    static void install(QWidget* control);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
};

} // namespace sorelta::editors
