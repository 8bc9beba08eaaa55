// The program started the way a menu entry starts an installed program:
// from the home folder, with nothing beside it, its data in the user's XDG
// folders.
#include "app/mainwindow.h"
#include "app/shell.h"
#include "data/datalocation.h"
#include "data/datamodule.h"
#include "data/schema.h"
#include "editors/messages.h"
#include "testdir.h"

#include <QDir>
#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <gtest/gtest.h>

using namespace sorelta;
using editors::Messages;

// gtest uses this to print QString values in failure messages as quoted UTF-8.
void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

// A temporary root: home (the current folder), bin (the program's folder,
// empty), share (the installation: empty database, a level picture, help
// document) and the XDG homes.
struct Installation {
    // Removed when the Installation goes out of scope.
    TestDir root;
    data::DataPlaces places;

    // Builds the folder tree, an empty database, and copies of the level picture and help document
    // in share, then points DataPlaces at it. The current folder is changed to home, as a menu
    // start does. Messages are silenced, but the log is still kept for the checks.
    Installation()
    {
        for (const char* d : {"home", "bin", "share/img"})
            QDir().mkpath(root.filePath(QLatin1String(d)));
        data::createDatabaseFile(root.filePath(QStringLiteral("share/datacv.db")));
        QFile::copy(QStringLiteral(SORELTA_SOURCE_DIR "/resources/img/3x.png"), root.filePath(QStringLiteral("share/img/3x.png")));
        QFile::copy(QStringLiteral(SORELTA_SOURCE_DIR "/resources/cv.rtf"), root.filePath(QStringLiteral("share/cv.rtf")));
        places.currentDir = root.filePath(QStringLiteral("home"));
        places.programDir = root.filePath(QStringLiteral("bin"));
        places.installedDir = root.filePath(QStringLiteral("share"));
        places.dataHome = root.filePath(QStringLiteral("home/.local/share"));
        places.configHome = root.filePath(QStringLiteral("home/.config"));
        QDir::setCurrent(places.currentDir);
        Messages::clearLog();
        Messages::setSilent(true);
    }
    // Resets the static Messages state so the next test starts clean; the current folder is not
    // restored.
    ~Installation()
    {
        Messages::setSilent(false);
        Messages::clearLog();
        Messages::setStartFolder(QString());
    }
};

} // namespace

TEST(ProgramData, InstalledFirstStartOpensTheCopiedDataAndKeepsSettingsInTheConfigFolder)
{
    Installation inst;
    const std::optional<app::ShellOptions> options = app::locateProgramData(inst.places);
    // On failure, prints the first logged message, which says why no data was found.
    ASSERT_TRUE(options.has_value()) << (Messages::log().isEmpty() ? "" : qPrintable(Messages::log().first().text));
    const QString data = inst.root.filePath(QStringLiteral("home/.local/share/sorelta"));
    // The data folder becomes the current one so relative img and db paths resolve in it.
    EXPECT_EQ(QDir::currentPath(), data) << "img\\ and db\\ would not resolve in the data folder";
    EXPECT_EQ(Messages::startFolder(), inst.places.currentDir) << "file dialogs would open in a hidden folder";
    EXPECT_TRUE(QFile::exists(data + QStringLiteral("/img/3x.png")));

    app::ShellOptions o = *options;
    // No network check and no pause, so the shell starts at once in the test.
    o.update.connectionTest = [] { return app::Reachability::Offline; };
    o.maintenancePauseMs = 0;
    {
        app::Shell shell(o);
        shell.showMainWindow();
        EXPECT_TRUE(shell.dataModule()->isOpen());
        EXPECT_EQ(shell.dataModule()->databasePath(), data + QStringLiteral("/datacv.db"));
        EXPECT_EQ(shell.mainWindow()->helpPath(), inst.root.filePath(QStringLiteral("share/cv.rtf")));
        shell.mainWindow()->close();
    }
    EXPECT_TRUE(Messages::log().isEmpty()) << qPrintable(Messages::log().first().text);
    // Settings land only in the config folder; neither home nor the program folder gets a database
    // or set.cv.
    EXPECT_TRUE(QFile::exists(inst.root.filePath(QStringLiteral("home/.config/sorelta/set.cv"))));
    for (const char* nowhere : {"home/datacv.db", "home/set.cv", "bin/datacv.db", "bin/set.cv"})
        EXPECT_FALSE(QFile::exists(inst.root.filePath(QLatin1String(nowhere)))) << nowhere;
}

TEST(ProgramData, MissingDatabaseIsReportedInTurkishNamingTheFolder)
{
    Installation inst;
    // Without the installed database there is nothing to copy into the data folder.
    QFile::remove(inst.root.filePath(QStringLiteral("share/datacv.db")));
    const QString before = QDir::currentPath();
    EXPECT_FALSE(app::locateProgramData(inst.places).has_value());
    ASSERT_EQ(Messages::log().size(), 1);
    const QString text = Messages::log().first().text;
    EXPECT_TRUE(text.startsWith(QStringLiteral("Veritabanı bulunamadı"))) << qPrintable(text);
    // The message names the data folder with native separators.
    EXPECT_TRUE(text.contains(QDir::toNativeSeparators(inst.root.filePath(QStringLiteral("home/.local/share/sorelta")))))
        << qPrintable(text);
    // On failure the current folder is left as it was and no database file is created.
    EXPECT_EQ(QDir::currentPath(), before);
    EXPECT_FALSE(QFile::exists(inst.root.filePath(QStringLiteral("home/.local/share/sorelta/datacv.db"))));
}

TEST(ProgramData, WindowsCarryTheProgramsIconAndDesktopId)
{
    // Sets the desktop id and window icon on the running application.
    app::prepareApplication(*qApp);
    EXPECT_EQ(QGuiApplication::desktopFileName(), QStringLiteral("tr.com.sorelta.Sorelta"));
    const QIcon icon = QApplication::windowIcon();
    ASSERT_FALSE(icon.isNull());
    // drawn from the SVG: the side column's colour at its left edge
    const QImage image = icon.pixmap(64, 64).toImage();
    EXPECT_EQ(image.pixelColor(16, 48).name(), QStringLiteral("#1f5f7a"));
}
