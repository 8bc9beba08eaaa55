/*
 * Restores a backup the user picks and makes the daily backup. restoreChosenBackup lists the
 * backups and stops with a message when there are none. It then gets a choice from
 * BackupDialog::choose, asks for confirmation, restores, and reports either the error or the
 * success. choose first takes an index from a static queue that setNextChoice fills, so a queued
 * index skips the dialog entirely. dailyBackup ignores every std::exception from the backup.
 */
#include "app/backupdialog.h"

#include "data/datamodule.h"
#include "editors/messages.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QQueue>
#include <QVBoxLayout>

namespace sorelta::app {

using editors::Messages;

namespace {

// Static queue shared by setNextChoice and choose; each call to choose consumes at most one entry,
// first in first out.
QQueue<int>& nextChoices()
{
    static QQueue<int> q;
    return q;
}

} // namespace

BackupDialog::BackupDialog(const QList<data::BackupInfo>& backups, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Yedeği Geri Yükle"));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("&Geri yüklenecek yedek (en yenisi üstte):"), this);
    m_list = new QListWidget(this);
    label->setBuddy(m_list);
    for (const data::BackupInfo& b : backups)
        m_list->addItem(itemText(b));
    // Row 0 is preselected so Geri Yükle works without a click; with no backups nothing is current
    // and choose gets -1.
    m_list->setCurrentRow(0);
    m_list->setMinimumWidth(m_list->sizeHintForColumn(0) + 40);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Geri Yükle"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("İptal"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // A double click accepts with the clicked row current.
    connect(m_list, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    layout->addWidget(label);
    layout->addWidget(m_list);
    layout->addWidget(buttons);
}

QString BackupDialog::itemText(const data::BackupInfo& b)
{
    // A negative count marks an unreadable backup: 3 gives "3 kişi", -1 gives "okunamıyor".
    const QString people = b.people < 0 ? QStringLiteral("okunamıyor") : QStringLiteral("%1 kişi").arg(b.people);
    return b.made.toString(QStringLiteral("dd.MM.yyyy HH:mm")) + QStringLiteral(" — ") + people;
}

void BackupDialog::setNextChoice(int index)
{
    nextChoices().enqueue(index);
}

std::optional<data::BackupInfo> BackupDialog::choose(QWidget* parent, const QList<data::BackupInfo>& backups)
{
    int index = -1;
    if (!nextChoices().isEmpty()) {
        // A queued index is used up here even when it turns out to be out of range.
        index = nextChoices().dequeue();
    } else {
        BackupDialog dialog(backups, parent);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        index = dialog.list()->currentRow();
    }
    // One check covers cancel (-1), an empty list and stale indexes: index 5 with 3 backups gives
    // nothing.
    if (index < 0 || index >= backups.size())
        return std::nullopt;
    return backups[index];
}

void restoreChosenBackup(QWidget* parent, data::DataModule& dm)
{
    const QList<data::BackupInfo> backups = data::listBackups();
    if (backups.isEmpty()) {
        Messages::inform(parent, QStringLiteral("Sorelta"),
                         QStringLiteral("Yedek bulunamadı! Yedek oluşturmadıysanız önce yedek dosya "
                                        "oluşturmalısınız."),
                         QMessageBox::NoIcon);
        return;
    }
    const std::optional<data::BackupInfo> chosen = BackupDialog::choose(parent, backups);
    if (!chosen)
        return;
    // The question is built from the chosen backup and the number of people now in the data.
    if (!Messages::confirm(parent, data::restoreQuestion(*chosen, dm.xPersonel()->recordCount())))
        return;
    // a refused or failed restore is reported, never as a success
    try {
        data::restoreBackup(dm, *chosen);
    } catch (const std::exception& e) {
        Messages::error(parent, e);
        return;
    }
    Messages::inform(parent, QStringLiteral("Sorelta"), QStringLiteral("Veritabanı yedeği başarıyla geri yüklendi"),
                     QMessageBox::NoIcon);
}

void dailyBackup(data::DataModule& dm)
{
    // Without an open database there is nothing to back up.
    if (!dm.database())
        return;
    try {
        data::backupIfDue(*dm.database());
    } catch (const std::exception&) {
        // without a word: the next start tries again, the menu says why
    }
}

} // namespace sorelta::app
