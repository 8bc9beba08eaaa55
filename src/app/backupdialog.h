#pragma once

#include "data/maintenance.h"

#include <QDialog>
#include <optional>

class QListWidget;

namespace sorelta::data {
class DataModule;
}

namespace sorelta::app {

// The backups to restore from, newest first, each with its date and the
// number of people in it.
class BackupDialog : public QDialog {
    Q_OBJECT
public:
    BackupDialog(const QList<data::BackupInfo>& backups, QWidget* parent);
    QListWidget* list() const { return m_list; }

    // The backup the user picks; nothing when cancelled. A queued choice
    // (an index, -1 = cancel) is used instead of showing the dialog.
    static std::optional<data::BackupInfo> choose(QWidget* parent, const QList<data::BackupInfo>& backups);
    static void setNextChoice(int index);

    // How a backup is listed: "14.03.2026 09:30 — 3 kişi".
    static QString itemText(const data::BackupInfo& b);

private:
    QListWidget* m_list;
};

// "Yedeği Geri Yükle": the list, the question naming what is replaced,
// then the restore and its message. Errors go to the standard error box.
void restoreChosenBackup(QWidget* parent, data::DataModule& dm);

// The day's first backup, made without a word after the window shows when
// the data changed since the newest backup; a failure is left for the
// next start.
void dailyBackup(data::DataModule& dm);

} // namespace sorelta::app
