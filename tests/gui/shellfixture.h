#pragma once

#include "app/mainwindow.h"
#include "app/shell.h"
#include "data/datamodule.h"
#include "testdir.h"

#include <QAbstractButton>
#include <QString>
#include <QTabWidget>
#include <memory>

class QCheckBox;

// A fresh application in its own temporary folder: its own datacv.db,
// set.cv and cv.rtf, the update check offline (no address is reached) and
// no pause after the maintenance commands. Message boxes are logged, not
// shown; queue answers with Messages::setNextAnswer.
class ShellFixture {
public:
    // `sql` runs on the new database before the program opens it.
    explicit ShellFixture(const QString& sql = {}, bool createDatabase = true);
    ~ShellFixture();

    TestDir dir;
    sorelta::app::ShellOptions options;
    std::unique_ptr<sorelta::app::Shell> shell;

    // Creates the five objects (the main window first).
    void start();
    // start() when needed, then shows the main window.
    void show();
    // Closes the main window (settings written) and drops the shell.
    void close();

    sorelta::app::MainWindow* window() const { return shell->mainWindow(); }
    sorelta::data::DataModule* dataM() const { return shell->dataModule(); }
    QTabWidget* pages() const { return window()->pageControl(); }

    // Controls of the pages, reached through the pages' accessors.
    // The button a data-set action ("Egitim_Sil") is bound to.
    QAbstractButton* actionButton(const char* action) const;
    // A section's "Göster" box.
    QCheckBox* showBox(sorelta::data::Section section) const;
    // The personal page's switch `index` (0..7) and its "EK BİLGİLER..." box.
    QCheckBox* personalSwitch(int index) const;
    QAbstractButton* extraInfoBox() const;
    // The references page's "on request" box.
    QCheckBox* requestBox() const;

    // Stores a person through the person dataset; returns its key.
    qint64 addPerson(const QString& name);
    // Stores a row of a section for the current person.
    void addSectionRow(sorelta::data::Section section, const QString& column, const QString& value);

    // Counts the visible tabs of the page area.
    int visibleTabs() const;
};

// Runs the event loop until it is about to wait for events, which is when
// the idle refresh runs.
void runIdle();
