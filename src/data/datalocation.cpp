#include "data/datalocation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifndef SORELTA_SHARE_FROM_BIN
#define SORELTA_SHARE_FROM_BIN "../share/sorelta"
#endif

namespace sorelta::data {

namespace {

const QString kDatabase = QStringLiteral("datacv.db");
const QString kSettings = QStringLiteral("set.cv");
const QString kHelp = QStringLiteral("cv.rtf");
const QString kPictures = QStringLiteral("img");
const QString kFolder = QStringLiteral("sorelta");

// An XDG base folder: the variable when it names an absolute path, else
// the fallback under the home folder.
QString xdgFolder(const char* variable, const QString& home, const QString& fallback)
{
    const QString value = qEnvironmentVariable(variable);
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return QDir::cleanPath(value);
    return QDir::cleanPath(QDir(home).filePath(fallback));
}

// A problem always names the data folder: that is where the user looks.
DataLocation failed(DataLocation where, DataProblem problem, const QString& detail)
{
    where.problem = problem;
    where.problemFolder = QDir::toNativeSeparators(where.dataDir);
    where.problemDetail = detail;
    return where;
}

// datacv.db must be a file this user can open for reading.
DataLocation checked(DataLocation where)
{
    const QFileInfo info(where.databasePath);
    if (!info.exists())
        return failed(std::move(where), DataProblem::Missing, {});
    QFile file(where.databasePath);
    if (!info.isFile())
        return failed(std::move(where), DataProblem::Unreadable,
                      QStringLiteral("bir dosya değil"));
    if (!file.open(QIODevice::ReadOnly))
        return failed(std::move(where), DataProblem::Unreadable, file.errorString());
    return where;
}

// Copies `from` to `to` unless `to` exists; the copy is the user's own,
// so it is writable whatever the installed file's mode. QFile::copy
// writes a temporary file and renames it, and never replaces a file.
QString copyIfMissing(const QString& from, const QString& to)
{
    if (QFileInfo::exists(to))
        return {};
    QFile source(from);
    if (!source.copy(to))
        return source.errorString();
    QFile::setPermissions(to, QFile::permissions(to) | QFile::ReadOwner | QFile::WriteOwner);
    return {};
}

// The first start in installed mode: the data folder, datacv.db and the
// level pictures from the installation; set.cv's folder.
DataLocation prepareInstalled(DataLocation where, const DataPlaces& places)
{
    if (!QDir().mkpath(where.dataDir) || !QFileInfo(where.dataDir).isDir())
        return failed(std::move(where), DataProblem::CannotPrepare,
                      QStringLiteral("klasör oluşturulamadı"));
    const QString installedDatabase = QDir(places.installedDir).filePath(kDatabase);
    if (!QFileInfo::exists(where.databasePath)) {
        if (!QFileInfo(installedDatabase).isFile())
            return failed(std::move(where), DataProblem::Missing,
                          QStringLiteral("kurulumdaki boş veritabanı da yok: %1")
                              .arg(QDir::toNativeSeparators(installedDatabase)));
        const QString problem = copyIfMissing(installedDatabase, where.databasePath);
        if (!problem.isEmpty())
            return failed(std::move(where), DataProblem::CannotPrepare, problem);
    }

    // Level pictures the folder lacks; a picture that cannot be copied
    // only leaves its level undrawn, so it stops nothing.
    const QDir installedPictures(QDir(places.installedDir).filePath(kPictures));
    const QDir pictures(QDir(where.dataDir).filePath(kPictures));
    const QStringList names = installedPictures.entryList(QDir::Files);
    if (!names.isEmpty() && QDir().mkpath(pictures.path())) {
        for (const QString& name : names)
            copyIfMissing(installedPictures.filePath(name), pictures.filePath(name));
    }

    // set.cv is written at close; a folder that cannot be made only means
    // the options are not kept.
    QDir().mkpath(QFileInfo(where.settingsPath).absolutePath());
    return where;
}

} // namespace

DataPlaces DataPlaces::fromProcess()
{
    DataPlaces p;
    p.currentDir = QDir::currentPath();
    p.programDir = QCoreApplication::applicationDirPath();
    p.installedDir = installedDirFor(p.programDir);
    QString home = qEnvironmentVariable("HOME");
    if (home.isEmpty())
        home = QDir::homePath();
    p.dataHome = xdgFolder("XDG_DATA_HOME", home, QStringLiteral(".local/share"));
    p.configHome = xdgFolder("XDG_CONFIG_HOME", home, QStringLiteral(".config"));
    return p;
}

QString DataPlaces::installedDirFor(const QString& programDir)
{
    return QDir::cleanPath(QDir(programDir).filePath(QStringLiteral(SORELTA_SHARE_FROM_BIN)));
}

QString DataLocation::message() const
{
    switch (problem) {
    case DataProblem::None:
        return {};
    case DataProblem::Missing:
        return problemDetail.isEmpty()
            ? QStringLiteral("Veritabanı bulunamadı: %1 klasöründe datacv.db yok.").arg(problemFolder)
            : QStringLiteral("Veritabanı bulunamadı: %1 klasöründe datacv.db yok; %2.").arg(problemFolder, problemDetail);
    case DataProblem::Unreadable:
        return QStringLiteral("Veritabanı okunamıyor: %1 klasöründeki datacv.db açılamadı (%2).")
            .arg(problemFolder, problemDetail);
    case DataProblem::CannotPrepare:
        return QStringLiteral("Veri klasörü hazırlanamadı: %1 (%2).").arg(problemFolder, problemDetail);
    }
    return {};
}

DataLocation locateData(const DataPlaces& places, FirstStart firstStart)
{
    DataLocation where;
    const QString besideProgram = QDir(places.programDir).filePath(kHelp);
    where.helpPath = QFileInfo::exists(besideProgram) ? besideProgram : QDir(places.installedDir).filePath(kHelp);

    for (const QString& folder : {places.currentDir, places.programDir}) {
        if (folder.isEmpty() || !QFileInfo::exists(QDir(folder).filePath(kDatabase)))
            continue;
        where.mode = DataMode::Portable;
        where.dataDir = QDir::cleanPath(QDir(folder).absolutePath());
        where.databasePath = QDir(where.dataDir).filePath(kDatabase);
        where.settingsPath = QDir(where.dataDir).filePath(kSettings);
        return checked(std::move(where));
    }

    where.mode = DataMode::Installed;
    where.dataDir = QDir::cleanPath(QDir(places.dataHome).filePath(kFolder));
    where.databasePath = QDir(where.dataDir).filePath(kDatabase);
    where.settingsPath = QDir(QDir(places.configHome).filePath(kFolder)).filePath(kSettings);
    if (firstStart == FirstStart::Prepare) {
        where = prepareInstalled(std::move(where), places);
        if (!where.ok())
            return where;
    }
    return checked(std::move(where));
}

} // namespace sorelta::data
