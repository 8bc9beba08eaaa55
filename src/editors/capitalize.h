#pragma once

#include <QObject>
#include <QStringView>

class QLineEdit;
class QWidget;

namespace sorelta::editors {

// The Turkish capital of a typed letter: a-z (with i -> İ), ç ö ü ğ ı ş.
// Every other character comes back unchanged.
QChar upCaseTurkish(QChar c);
// The Turkish small letter of a capital (İ -> i, I -> ı); others unchanged.
QChar lowCaseTurkish(QChar c);

// True when a key typed with the caret at `caret` in `text` is turned into
// its capital: at the start of the text, or right after a blank or a full
// stop.
bool capitalisesAt(QStringView text, int caret);

// True for the conjunctions and postpositions that stay in small letters
// inside a text: ve, ile, veya, ama, için, de, da, ki (and the "da" of
// "ya da"). Compared in small letters.
bool isSmallWord(QStringView word);

// Key filter for line edits and editable combo boxes: the first letter of
// the text and every letter typed after a blank or a full stop become
// capitals, except that a conjunction or postposition ("ve", "ile", ...)
// goes back to small letters once the word is finished, unless it starts
// the text or a sentence. A small letter the user types over a capital the
// filter made (after deleting or selecting it) is kept. Only typed keys are
// changed; pasted or program-set text is not.
class CapitalizeFilter : public QObject {
    Q_OBJECT
public:
    // Installs a filter owned by `control` (a QLineEdit or an editable
    // QComboBox).
    static void install(QWidget* control);

    // The "Otomatik büyük harf" setting: off, every filter lets keys pass
    // unchanged. On by default.
    static void setActive(bool on);
    static bool isActive();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;

    // The word that ends at `end` went back to small letters where it is
    // one of the small words and its capital was the filter's.
    void finishWord(QLineEdit* edit, int end);
    bool madeCapitalAt(const QLineEdit* edit, int pos) const;

    // Where this filter put capitals in the text (validated on use: the
    // user may have edited around them since).
    QList<int> m_made;
    // A capital of the filter the user has just removed: a small letter
    // typed there is kept.
    int m_corrected = -1;
};

} // namespace sorelta::editors
