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
// main window (its creation runs the update check), the data module (bound
// to the window, then opened), and the hidden dialogs: section titles,
// About and Help. They live until the shell goes.
class Shell {
public:
    explicit Shell(ShellOptions options = {});
    ~Shell();
    Shell(const Shell&) = delete;
    Shell& operator=(const Shell&) = delete;

    MainWindow* mainWindow() const { return m_window.get(); }
    data::DataModule* dataModule() const { return m_dataM.get(); }
    TitlesDialog* titlesDialog() const { return m_titles; }
    AboutDialog* aboutDialog() const { return m_about; }
    HelpDialog* helpDialog() const { return m_help; }

    // The first act of the event loop: shows the main window with its
    // saved size and state.
    void showMainWindow();
    // Runs the event loop until the main window has closed.
    int exec();

private:
    bool settleDamagedDataFile();

    ShellOptions m_options;
    // declared first, so it goes after the window whose controls use it
    std::unique_ptr<data::DataModule> m_dataM;
    std::unique_ptr<MainWindow> m_window;
    TitlesDialog* m_titles = nullptr;   // owned by the main window
    AboutDialog* m_about = nullptr;  // owned by the main window
    HelpDialog* m_help = nullptr;     // owned by the main window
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
