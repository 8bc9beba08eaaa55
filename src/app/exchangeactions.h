#pragma once

#include <QString>
#include <functional>

class QAction;
class QMenu;
class QWidget;

namespace sorelta::data {
class DataModule;
}

namespace sorelta::app {

// The Dosya menu's "Dışa aktar → JSON Resume…" (the current person) and
// "İçe aktar → JSON Resume… / LinkedIn…" (a new person, made current).
// `dataModule` gives the data module of the moment.
struct ExchangeMenuActions {
    QAction* exportJson = nullptr;
    QAction* importJson = nullptr;
    QAction* importLinkedIn = nullptr;
};
ExchangeMenuActions addExchangeMenus(QMenu* file, QWidget* parent, std::function<data::DataModule*()> dataModule);

// Export and import as the menu items run them, the file already chosen.
void exportJsonResume(QWidget* parent, data::DataModule& dm, const QString& file);
void importFile(QWidget* parent, data::DataModule& dm, const QString& file, bool linkedIn);

// The next file-open dialog's answer ("" = cancel), for tests.
void setNextOpenFileName(const QString& file);

} // namespace sorelta::app
