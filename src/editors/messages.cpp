#include "editors/messages.h"

#include <QApplication>
#include <QColorDialog>
#include <QDesktopServices>
#include <QUrl>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QQueue>

namespace sorelta::editors {

namespace {

QQueue<bool>& answers()
{
    static QQueue<bool> q;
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
    shown().append({title, text});
    if (!answers().isEmpty())
        return answers().dequeue();
    if (silent())
        return false;
    QMessageBox box(icon, title, text, QMessageBox::Yes | QMessageBox::No, parent);
    return box.exec() == QMessageBox::Yes;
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

QString Messages::openPicture(QWidget* parent)
{
    if (!fileNames().isEmpty())
        return fileNames().dequeue();
    if (silent())
        return {};
    QStringList patterns;
    for (const QByteArray& f : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(f);
    const QString filter = QStringLiteral("Resimler (%1);;Tüm dosyalar (*)").arg(patterns.join(QLatin1Char(' ')));
    return QFileDialog::getOpenFileName(parent, QString(), QString(), filter);
}

std::optional<QColor> Messages::pickColor(QWidget* parent, const QColor& initial)
{
    pickerStart() = initial;
    if (!colors().isEmpty())
        return colors().dequeue();
    if (silent())
        return std::nullopt;
    const QColor c = QColorDialog::getColor(initial, parent);
    if (!c.isValid())
        return std::nullopt;
    return c;
}

QString Messages::saveFile(QWidget* parent, const QString& title, const QString& filter, const QString& suffix,
                           const QString& initial)
{
    shown().append({QStringLiteral("saveFile"), initial});
    if (!fileNames().isEmpty()) {
        QString name = fileNames().dequeue();
        if (!name.isEmpty() && QFileInfo(name).suffix().isEmpty())
            name += QLatin1Char('.') + suffix;
        return name;
    }
    if (silent())
        return {};
    QFileDialog dialog(parent, title, QString(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(suffix);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.selectFile(initial);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

void Messages::openDocument(const QString& path)
{
    opened().append(path);
    if (silent())
        return;
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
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
    fileNames().clear();
    colors().clear();
    opened().clear();
}

void Messages::setSilent(bool s)
{
    silent() = s;
}

} // namespace sorelta::editors
