/*
 * Builds the Dosya menu's export and import submenus and does the work behind them. Export first
 * posts the person row, then writes the current person as JSON Resume. Import posts every edit in
 * progress and reads a JSON Resume file or LinkedIn ZIP into the database. It then re-reads all
 * datasets and moves to the new person. The data module is fetched through the callback at each
 * use, so the actions follow whatever module is attached at that moment. Answers to the file-open
 * dialog can be queued ahead, for tests.
 */
#include "app/exchangeactions.h"

#include "app/guard.h"
#include "data/datamodule.h"
#include "editors/messages.h"
#include "exchange/jsonresume.h"
#include "exchange/linkedin.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QMenu>
#include <QQueue>

namespace sorelta::app {

using editors::Messages;

namespace {

// A function-local static, created on first use and shared by every call in the process.
QQueue<QString>& nextOpenNames()
{
    static QQueue<QString> q;
    return q;
}

QString openFile(QWidget* parent, const QString& title, const QString& filter)
{
    // Queued names, an empty one (cancel) included, are handed out first-in first-out before any
    // dialog is shown.
    if (!nextOpenNames().isEmpty())
        return nextOpenNames().dequeue();
    return QFileDialog::getOpenFileName(parent, title, Messages::startFolder(), filter);
}

} // namespace

void setNextOpenFileName(const QString& file)
{
    nextOpenNames().enqueue(file);
}

void exportJsonResume(QWidget* parent, data::DataModule& dm, const QString& file)
{
    data::Dataset* p = dm.xPersonel();
    p->checkBrowseMode(); // what is on the screen is what goes out
    // The current row's SabitID selects the person. The working directory passed along is the
    // folder main.cpp treats as the data folder.
    exchange::exportJsonResume(*dm.database(), p->asInteger(QStringLiteral("SabitID")), QDir::currentPath(), file);
    Messages::inform(parent, QStringLiteral("Sorelta"),
                     QStringLiteral("Özgeçmiş JSON Resume olarak kaydedildi:\n%1").arg(QDir::toNativeSeparators(file)),
                     QMessageBox::NoIcon);
}

void importFile(QWidget* parent, data::DataModule& dm, const QString& file, bool linkedIn)
{
    // Every dataset in edit or insert is brought to browse mode first. An exception from that
    // escapes to the caller before anything is imported.
    for (data::Dataset* ds : dm.datasets())
        if (ds->isEditing())
            ds->checkBrowseMode();
    exchange::ImportResult result;
    try {
        result = linkedIn ? exchange::importLinkedIn(*dm.database(), file, QDir::currentPath())
                          : exchange::importJsonResume(*dm.database(), file, QDir::currentPath());
    } catch (const exchange::ImportError& e) {
        Messages::error(parent, QStringLiteral("Dosya alınamadı, hiçbir şey değiştirilmedi.\n") + e.text());
        return;
    }
    // The datasets are re-read before locate, so the imported person's row is there to be found.
    dm.refreshAll();
    dm.xPersonel()->locate(result.personId);
    // Read after locate, so "ad" is the imported person's name.
    QString text = QStringLiteral("Yeni kişi eklendi: %1").arg(dm.xPersonel()->asString(QStringLiteral("ad")));
    if (!result.notes.isEmpty())
        text += QStringLiteral("\n\n") + result.notes.join(u'\n');
    Messages::inform(parent, QStringLiteral("Sorelta"), text, QMessageBox::NoIcon);
}

ExchangeMenuActions addExchangeMenus(QMenu* file, QWidget* parent, std::function<data::DataModule*()> dataModule)
{
    QMenu* out = file->addMenu(QStringLiteral("Dışa aktar"));
    QMenu* in = file->addMenu(QStringLiteral("İçe aktar"));
    QAction* exportJson = out->addAction(QStringLiteral("JSON Resume…"));
    QAction* importJson = in->addAction(QStringLiteral("JSON Resume…"));
    QAction* importLinkedIn = in->addAction(QStringLiteral("LinkedIn…"));
    // there is nothing to export without a stored person
    QObject::connect(out, &QMenu::aboutToShow, out, [=] {
        data::DataModule* dm = dataModule();
        exportJson->setEnabled(dm && dm->xPersonel()->isOpen() && !dm->xPersonel()->isEmpty());
    });
    QObject::connect(exportJson, &QAction::triggered, parent, [=] {
        guarded(parent, [&] {
            data::DataModule* dm = dataModule();
            // Checked again at trigger time, since the enabled state was set only when the menu
            // last opened.
            if (!dm || dm->xPersonel()->isEmpty())
                return;
            const QString name = dm->xPersonel()->asString(QStringLiteral("ad")).trimmed();
            // The proposed name is the trimmed "ad" plus ".resume.json", e.g. "Ali" gives
            // "Ali.resume.json". A blank or all-space name gives "ozgecmis.resume.json".
            const QString target = Messages::saveFile(parent, QStringLiteral("JSON Resume olarak kaydet"),
                                                      QStringLiteral("JSON Resume (*.resume.json *.json)"),
                                                      QStringLiteral("resume.json"),
                                                      (name.isEmpty() ? QStringLiteral("ozgecmis") : name)
                                                          + QStringLiteral(".resume.json"));
            if (!target.isEmpty())
                exportJsonResume(parent, *dm, target);
        });
    });
    // One body serves both import items, which differ only in the dialog texts and the reader
    // used.
    auto importAction = [=](bool linkedIn) {
        guarded(parent, [&] {
            data::DataModule* dm = dataModule();
            // Without a database there is nothing to import into, so no dialog is shown.
            if (!dm || !dm->database())
                return;
            const QString source = linkedIn
                ? openFile(parent, QStringLiteral("LinkedIn verisi (ZIP)"), QStringLiteral("ZIP dosyaları (*.zip)"))
                : openFile(parent, QStringLiteral("JSON Resume dosyası"), QStringLiteral("JSON dosyaları (*.json)"));
            if (!source.isEmpty())
                importFile(parent, *dm, source, linkedIn);
        });
    };
    QObject::connect(importJson, &QAction::triggered, parent, [=] { importAction(false); });
    QObject::connect(importLinkedIn, &QAction::triggered, parent, [=] { importAction(true); });
    return {exportJson, importJson, importLinkedIn};
}

} // namespace sorelta::app
