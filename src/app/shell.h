#pragma once

#include "app/updatecheck.h"

#include <QString>
#include <memory>
#include <optional>

class QApplication;

namespace sorelta::data {
class DataModule;
struct DataPlaces;
}

namespace sorelta::app {

class AboutDialog;
class HelpDialog;
class MainWindow;
class TitlesDialog;

struct ShellOptions {
    QString programDir;                             // set.cv and cv.rtf; empty: the executable's folder
    QString settingsPath;                           // set.cv elsewhere; empty: in programDir
    QString helpPath;                               // cv.rtf elsewhere; empty: in programDir
    QString databasePath = QStringLiteral("datacv.db"); // relative to the current directory
    UpdateCheckOptions update;
    int maintenancePauseMs = 1000;
};

// The application's five long-lived objects, created in this order: the
// main window Form1 (its creation runs the update check), the data module
// DataM (bound to the window, then opened), and the hidden windows
// FrmButton, FrmHakkinda and FrmYardim. They live until the shell goes.
class Shell {
public:
    explicit Shell(ShellOptions options = {});
    ~Shell();
    Shell(const Shell&) = delete;
    Shell& operator=(const Shell&) = delete;

    MainWindow* form1() const { return m_form1.get(); }
    data::DataModule* dataM() const { return m_dataM.get(); }
    TitlesDialog* frmButton() const { return m_frmButton; }
    AboutDialog* frmHakkinda() const { return m_frmHakkinda; }
    HelpDialog* frmYardim() const { return m_frmYardim; }

    // The first act of the event loop: shows the main window (FormShow).
    void showMainWindow();
    // Runs the event loop until the main window has closed.
    int exec();

private:
    ShellOptions m_options;
    // declared first, so it goes after the window whose controls use it
    std::unique_ptr<data::DataModule> m_dataM;
    std::unique_ptr<MainWindow> m_form1;
    TitlesDialog* m_frmButton = nullptr;   // owned by Form1
    AboutDialog* m_frmHakkinda = nullptr;  // owned by Form1
    HelpDialog* m_frmYardim = nullptr;     // owned by Form1
};

// Qt's own Turkish texts ("Evet", "Hayır", "İptal"), the window font, the
// program's icon and its desktop entry's name.
void prepareApplication(QApplication& app);

// Finds the data as data::locateData does (portable beside datacv.db, or
// installed in the user's XDG folders, made on the first start), makes
// its folder the current one, so that datacv.db, img\ and db\ resolve
// there, and returns the shell's options. File dialogs still open where
// the program was started. When the database cannot be had, shows why
// (naming the folder looked in) and returns nothing.
std::optional<ShellOptions> locateProgramData(const data::DataPlaces& places);

} // namespace sorelta::app
