#pragma once

#include <QString>

namespace sorelta::data {

// The folders the data is looked for in. fromProcess() reads them from the
// running program and its environment; tests fill them by hand.
struct DataPlaces {
    QString currentDir;   // the current folder at start
    QString programDir;   // the executable's folder
    QString installedDir; // share/sorelta of an installation: the empty datacv.db, img/, cv.rtf
    QString dataHome;     // $XDG_DATA_HOME, or ~/.local/share
    QString configHome;   // $XDG_CONFIG_HOME, or ~/.config

    // Needs a QCoreApplication (for the executable's folder). An XDG
    // variable counts only when it holds an absolute path.
    static DataPlaces fromProcess();
    // share/sorelta of the installation a program in `programDir` is part of.
    static QString installedDirFor(const QString& programDir);
};

enum class DataMode {
    Portable,  // datacv.db lies in the current folder or beside the program
    Installed, // the user's XDG data and config folders
};

enum class DataProblem {
    None,
    Missing,       // no datacv.db where it was looked for
    Unreadable,    // datacv.db is there but cannot be read
    CannotPrepare, // the data folder could not be made or filled
};

// Where the program's files are for this run.
struct DataLocation {
    DataMode mode = DataMode::Portable;
    QString dataDir;      // holds datacv.db, img/ and db/
    QString databasePath; // dataDir/datacv.db
    QString settingsPath; // set.cv
    QString helpPath;     // cv.rtf
    DataProblem problem = DataProblem::None;
    QString problemFolder; // the folder looked in when there is a problem
    QString problemDetail; // the system's reason, or what else was missing

    bool ok() const { return problem == DataProblem::None; }
    // One Turkish message naming the folder looked in; empty when ok().
    QString message() const;
};

enum class FirstStart {
    Prepare,    // installed mode: make the data folder from the installed files
    LeaveAlone, // only look; nothing is created or copied
};

// Portable mode when the current folder holds datacv.db (else when the
// program's folder does): that folder holds datacv.db, img/, db/ and set.cv.
// Otherwise installed mode: dataHome/sorelta holds datacv.db, img/ and db/,
// configHome/sorelta holds set.cv. With FirstStart::Prepare a missing
// datacv.db there is copied from installedDir, and so is every level
// picture missing from img/; nothing that exists is ever overwritten and no
// empty database is made. cv.rtf is taken beside the program, else from
// installedDir.
DataLocation locateData(const DataPlaces& places, FirstStart firstStart);

} // namespace sorelta::data
