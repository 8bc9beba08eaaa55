#pragma once

#include <QColor>
#include <QMessageBox>
#include <QString>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace sorelta::editors {

// The one place that shows message boxes and file dialogs. Tests queue the
// next answers instead of clicking real dialogs: a queued answer is used
// (and consumed) in place of showing the dialog.
class Messages {
public:
    // "Dikkat" confirmation with Yes and No; true only on Yes.
    // `icon` is the warning icon unless NoIcon is asked for. Every question
    // asked here deletes or resets something, so Enter and Escape answer No.
    static bool confirm(QWidget* parent, const QString& text,
                        QMessageBox::Icon icon = QMessageBox::Warning);
    // The box confirm() shows.
    static std::unique_ptr<QMessageBox> confirmBox(QWidget* parent, const QString& text,
                                                   QMessageBox::Icon icon = QMessageBox::Warning);
    // A "Dikkat" question whose answers are the captions in `choices`;
    // returns the index of the one chosen. Enter and Escape choose
    // `safeChoice`.
    static int choose(QWidget* parent, const QString& text, const QStringList& choices, int safeChoice);
    // A box with only OK, titled `title`.
    static void inform(QWidget* parent, const QString& title, const QString& text,
                       QMessageBox::Icon icon = QMessageBox::Information);
    // The standard error box with the error's own text.
    static void error(QWidget* parent, const QString& text);
    // The same for a caught error: a database failure as a Turkish sentence
    // with SQLite's text after it, any other error with its own text.
    static void error(QWidget* parent, const std::exception& e);
    static QString errorText(const std::exception& e);
    // The application's title: the executable's file name up to its first
    // full stop.
    static QString applicationTitle();

    // Picture-open dialog; empty when cancelled.
    static QString openPicture(QWidget* parent);
    // Save-file dialog: `filter` in Qt's form ("PDF Dosyaları (*.pdf)"),
    // `suffix` added when the name has none, `initial` proposed; no
    // question before replacing a file. Empty when cancelled.
    static QString saveFile(QWidget* parent, const QString& title, const QString& filter, const QString& suffix,
                            const QString& initial);
    // Opens a written file in the desktop's default application for it;
    // false when no application is there to open it.
    static bool openDocument(const QString& path);
    // The colour picker opened on `initial`; nothing when cancelled.
    static std::optional<QColor> pickColor(QWidget* parent, const QColor& initial);
    // The folder the file dialogs open in; empty (the default): the
    // current folder.
    static void setStartFolder(const QString& folder);
    static QString startFolder();

    // --- test seams ---
    static void setNextAnswer(bool yes);
    // The next choose()'s answer, an index into its choices.
    static void setNextChoice(int index);
    // The next picture or save dialog's answer ("" = cancel); a save
    // dialog's proposed name is logged as a box titled "saveFile".
    static void setNextFileName(const QString& fileName);
    // Files handed to openDocument(), newest last (never opened in tests).
    static const QStringList& openedDocuments();
    // What the next openDocument() reports, in place of opening the file.
    static void setNextOpenResult(bool opened);
    static void setNextColor(std::optional<QColor> color); // nothing = cancel
    // The colour the picker was last opened on.
    static QColor lastPickerStart();
    // Every box shown (title, text), newest last; cleared by clearLog().
    struct Shown {
        QString title;
        QString text;
    };
    static const QList<Shown>& log();
    static void clearLog();
    // While set, boxes are logged but not shown (no modal loop in tests).
    static void setSilent(bool silent);
    static bool isSilent();
};

} // namespace sorelta::editors
