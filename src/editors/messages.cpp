/*
 * Routes every dialog of the editors through static functions that each first log what would be
 * shown, then use a queued test answer if one waits, then return a fixed answer while silent, and
 * only then open the real Qt dialog. The queues, the log and the silent flag live in
 * function-local statics, so all callers share them and they are built on first use. clearLog
 * empties the log, the answer queues and the opened-file list, but leaves the silent flag, the
 * start folder and the picker start as they are.
 */
#include "editors/messages.h"

#include "data/database.h"

#include <QApplication>
#include <QColorDialog>
#include <QDesktopServices>
#include <QUrl>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QPushButton>
#include <QQueue>

namespace sorelta::editors {

namespace {

QQueue<bool>& answers()
{
    static QQueue<bool> q;
    return q;
}

QQueue<int>& choiceAnswers()
{
    static QQueue<int> q;
    return q;
}

QQueue<QString>& fileNames()
{
    static QQueue<QString> q;
    return q;
}

QList<Messages::Shown>& shown()
{
    static QList<Messages::Shown> l;
    return l;
}

QQueue<std::optional<QColor>>& colors()
{
    static QQueue<std::optional<QColor>> q;
    return q;
}

QStringList& opened()
{
    static QStringList l;
    return l;
}

QColor& pickerStart()
{
    static QColor c;
    return c;
}

bool& silent()
{
    static bool s = false;
    return s;
}

} // namespace

QString Messages::applicationTitle()
{
    const QString file = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    const int dot = file.indexOf(QLatin1Char('.'));
    return dot < 0 ? file : file.left(dot);
}

bool Messages::confirm(QWidget* parent, const QString& text, QMessageBox::Icon icon)
{
    const QString title = QStringLiteral("Dikkat");
    // Logged before the queue is read, so a test sees the question whether or not it queued an
    // answer for it.
    shown().append({title, text});
    if (!answers().isEmpty())
        return answers().dequeue();
    if (silent())
        return false;
    // Only Yes gives true; the box's default and escape buttons are No, so Enter or Escape also
    // give false.
    return confirmBox(parent, text, icon)->exec() == QMessageBox::Yes;
}

std::unique_ptr<QMessageBox> Messages::confirmBox(QWidget* parent, const QString& text, QMessageBox::Icon icon)
{
    auto box = std::make_unique<QMessageBox>(icon, QStringLiteral("Dikkat"), text,
                                             QMessageBox::Yes | QMessageBox::No, parent);
    box->setDefaultButton(QMessageBox::No);
    box->setEscapeButton(QMessageBox::No);
    return box;
}

int Messages::choose(QWidget* parent, const QString& text, const QStringList& choices, int safeChoice)
{
    const QString title = QStringLiteral("Dikkat");
    shown().append({title, text});
    if (!choiceAnswers().isEmpty())
        return choiceAnswers().dequeue();
    if (silent())
        return safeChoice;
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::NoButton, parent);
    QList<QAbstractButton*> buttons;
    for (const QString& caption : choices)
        buttons << box.addButton(caption, QMessageBox::ActionRole);
    // QList::value gives nullptr for an index outside the choices, leaving the box without a
    // default or escape button.
    box.setDefaultButton(qobject_cast<QPushButton*>(buttons.value(safeChoice)));
    box.setEscapeButton(buttons.value(safeChoice));
    box.exec();
    // A box closed without one of the added buttons gives -1 here, and so the safe choice is
    // returned.
    const int chosen = int(buttons.indexOf(box.clickedButton()));
    return chosen < 0 ? safeChoice : chosen;
}

void Messages::inform(QWidget* parent, const QString& title, const QString& text, QMessageBox::Icon icon)
{
    shown().append({title, text});
    if (silent())
        return;
    QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
    box.exec();
}

void Messages::error(QWidget* parent, const QString& text)
{
    inform(parent, applicationTitle(), text, QMessageBox::Critical);
}

QString Messages::errorText(const std::exception& e)
{
    // Database errors carry a text meant for the user; every other error falls back to what().
    if (const auto* db = dynamic_cast<const data::DatabaseError*>(&e))
        return db->userText();
    return QString::fromUtf8(e.what());
}

void Messages::error(QWidget* parent, const std::exception& e)
{
    error(parent, errorText(e));
}

QString Messages::openPicture(QWidget* parent)
{
    // The picture dialog is not logged, unlike saveFile; a queued name is returned as given, with
    // no suffix added.
    if (!fileNames().isEmpty())
        return fileNames().dequeue();
    if (silent())
        return {};
    QStringList patterns;
    // One pattern per readable format, e.g. png and jpg give Resimler (*.png *.jpg);;Tüm dosyalar
    // (*).
    for (const QByteArray& f : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(f);
    const QString filter = QStringLiteral("Resimler (%1);;Tüm dosyalar (*)").arg(patterns.join(QLatin1Char(' ')));
    return QFileDialog::getOpenFileName(parent, QString(), startFolder(), filter);
}

namespace {

QString& startFolderStore()
{
    static QString folder;
    return folder;
}

} // namespace

void Messages::setStartFolder(const QString& folder)
{
    startFolderStore() = folder;
}

QString Messages::startFolder()
{
    return startFolderStore();
}

std::optional<QColor> Messages::pickColor(QWidget* parent, const QColor& initial)
{
    // Stored before the queue is read, so lastPickerStart reports the colour even when a test
    // answers in place of the dialog.
    pickerStart() = initial;
    if (!colors().isEmpty())
        return colors().dequeue();
    if (silent())
        return std::nullopt;
    const QColor c = QColorDialog::getColor(initial, parent);
    // The colour dialog returns an invalid colour when cancelled.
    if (!c.isValid())
        return std::nullopt;
    return c;
}

QString Messages::saveFile(QWidget* parent, const QString& title, const QString& filter, const QString& suffix,
                           const QString& initial)
{
    // Logged under the title saveFile with the proposed name as text, which is how tests read the
    // name offered.
    shown().append({QStringLiteral("saveFile"), initial});
    if (!fileNames().isEmpty()) {
        QString name = fileNames().dequeue();
        // A queued name gets the suffix as the real dialog's default suffix would add it: cv with
        // suffix pdf becomes cv.pdf, while an empty name stays empty and means cancel.
        if (!name.isEmpty() && QFileInfo(name).suffix().isEmpty())
            name += QLatin1Char('.') + suffix;
        return name;
    }
    if (silent())
        return {};
    QFileDialog dialog(parent, title, startFolder(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(suffix);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.selectFile(initial);
    // A cancelled dialog and an accepted one with no selection both give the empty name.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

namespace {

QQueue<bool>& openResults()
{
    static QQueue<bool> q;
    return q;
}

// Whether the desktop names an application for the file's type. On X11
// and Wayland desktops the opener is started in the background and
// reports success even when nothing can show the file, so ask first.
bool hasDefaultApplication(const QString& path)
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (xdgMime.isEmpty())
        return true; // cannot tell: the opener itself decides
    QProcess query;
    query.start(xdgMime, {QStringLiteral("query"), QStringLiteral("default"),
                          QMimeDatabase().mimeTypeForFile(path).name()});
    // Waits at most three seconds; a query that hangs is killed and treated as an unknown answer,
    // leaving the decision to the opener.
    if (!query.waitForFinished(3000)) {
        query.kill();
        query.waitForFinished();
        return true;
    }
    // xdg-mime prints the desktop file of the default application; an error exit or empty output
    // means none is set.
    return query.exitCode() == 0 && !query.readAllStandardOutput().trimmed().isEmpty();
#else
    Q_UNUSED(path);
    return true;
#endif
}

} // namespace

bool Messages::openDocument(const QString& path)
{
    opened().append(path);
    if (!openResults().isEmpty())
        return openResults().dequeue();
    // Silent runs report success without opening anything.
    if (silent())
        return true;
    // The desktop check runs first, so openUrl is not reached when no application is named for the
    // file's type.
    return hasDefaultApplication(path) && QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void Messages::setNextOpenResult(bool result)
{
    openResults().enqueue(result);
}

const QStringList& Messages::openedDocuments()
{
    return opened();
}

void Messages::setNextColor(std::optional<QColor> color)
{
    colors().enqueue(color);
}

QColor Messages::lastPickerStart()
{
    return pickerStart();
}

void Messages::setNextAnswer(bool yes)
{
    answers().enqueue(yes);
}

void Messages::setNextChoice(int index)
{
    choiceAnswers().enqueue(index);
}

void Messages::setNextFileName(const QString& fileName)
{
    fileNames().enqueue(fileName);
}

const QList<Messages::Shown>& Messages::log()
{
    return shown();
}

void Messages::clearLog()
{
    shown().clear();
    answers().clear();
    choiceAnswers().clear();
    fileNames().clear();
    colors().clear();
    opened().clear();
    openResults().clear();
}

bool Messages::isSilent()
{
    return silent();
}

void Messages::setSilent(bool s)
{
    silent() = s;
}

} // namespace sorelta::editors
