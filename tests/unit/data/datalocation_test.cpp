// Where the program finds datacv.db, img/, db/ and set.cv: portable beside
// the data, or installed in the XDG folders, made on the first start from
// the installation's files.
#include "data/datalocation.h"
#include "data/database.h"
#include "data/schema.h"
#include "scopedenv.h"
#include "testdir.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>

using namespace sorelta::data;

// Paths read as paths in failure messages.
void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

// Writes bytes to a file, making its parent folders first; a failed open returns from this helper
// only, through the ASSERT.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    // An unopenable file reads as "<unreadable>", so a comparison failure shows it and callers can
    // tell it apart from real content.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// A database holding one person, so it differs from the installed empty one.
void makeDatabaseWithPerson(const QString& path, const QString& name)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    createDatabaseFile(path);
    Database db(path);
    db.exec(QStringLiteral("INSERT INTO PERSONEL (ad) VALUES ('%1')").arg(name));
}

// A temporary root with the folders of one run: cwd (the current folder),
// prog (the executable's), share (the installation's share/sorelta, with
// its empty database, three level pictures and the help document), and
// the XDG data and config homes. The environment names the XDG homes.
struct Places {
    TestDir root; // also the current folder's parent
    // Members are initialized in declaration order, so root exists before these paths are built
    // from it and before the environment variables are set.
    QString cwd = root.filePath(QStringLiteral("cwd"));
    QString prog = root.filePath(QStringLiteral("prog"));
    QString share = root.filePath(QStringLiteral("share/sorelta"));
    QString dataHome = root.filePath(QStringLiteral("xdg-data"));
    QString configHome = root.filePath(QStringLiteral("xdg-config"));
    // The XDG homes point inside the root, so locating the data never touches the user's own
    // folders.
    ScopedEnv xdgData{"XDG_DATA_HOME", dataHome.toUtf8()};
    ScopedEnv xdgConfig{"XDG_CONFIG_HOME", configHome.toUtf8()};

    Places()
    {
        for (const QString& d : {cwd, prog, share})
            QDir().mkpath(d);
        // Gives share the files a first start copies from: the empty database, three pictures with
        // known bytes, and cv.rtf.
        createDatabaseFile(share + QStringLiteral("/datacv.db"));
        for (const char* name : {"0.png", "3x.png", "5.svg"})
            writeFile(share + QStringLiteral("/img/") + QLatin1String(name), QByteArray("picture ") + name);
        writeFile(share + QStringLiteral("/cv.rtf"), "{\\rtf1 help}");
        // The current folder becomes cwd, so fromProcess reports it as currentDir.
        QDir::setCurrent(cwd);
    }

    // What the program reads from the process, with the two folders that
    // come from where the test program lies put here instead.
    DataPlaces places() const
    {
        // fromProcess reads the environment and the current folder; programDir and installedDir
        // are then replaced with the test's prog and share.
        DataPlaces p = DataPlaces::fromProcess();
        p.programDir = prog;
        p.installedDir = share;
        return p;
    }

    // The installed data folder: sorelta under the XDG data home.
    QString sorelta() const { return dataHome + QStringLiteral("/sorelta"); }

    // Every datacv.db under the root, relative to it.
    QStringList databases() const
    {
        QStringList found;
        // Folders are matched as well as files, hidden ones included, since some cases make a
        // folder named datacv.db. Sorting the relative paths makes the list comparable.
        QDirIterator it(root.path(), {QStringLiteral("datacv.db")}, QDir::Files | QDir::Dirs | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            found << QDir(root.path()).relativeFilePath(it.next());
        found.sort();
        return found;
    }
};

} // namespace

TEST(DataLocation, RulesForEachKindOfStart)
{
    struct Case {
        const char* name;
        std::function<void(Places&)> before;
        DataMode mode;
        DataProblem problem;
        QString dataDir;      // relative to the root
        QString settings;     // relative to the root; checked when ok
        QStringList databases; // every datacv.db under the root afterwards
    };
    // Portable mode is chosen when cwd, or failing that prog, holds datacv.db; otherwise the XDG
    // data folder is used, filled from share on a first start. A file in place of that folder
    // gives CannotPrepare. A folder named datacv.db gives Unreadable. A share without its database
    // gives Missing, with no datacv.db made anywhere.
    const Case cases[] = {
        {"portable: the current folder holds datacv.db (and wins over the program's)",
         [](Places& p) {
             // Both folders hold a database, and cwd must be chosen over prog.
             makeDatabaseWithPerson(p.cwd + QStringLiteral("/datacv.db"), QStringLiteral("A"));
             makeDatabaseWithPerson(p.prog + QStringLiteral("/datacv.db"), QStringLiteral("B"));
         },
         DataMode::Portable, DataProblem::None, QStringLiteral("cwd"), QStringLiteral("cwd/set.cv"),
         {QStringLiteral("cwd/datacv.db"), QStringLiteral("prog/datacv.db"), QStringLiteral("share/sorelta/datacv.db")}},
        {"portable: only the program's folder holds datacv.db",
         [](Places& p) { makeDatabaseWithPerson(p.prog + QStringLiteral("/datacv.db"), QStringLiteral("B")); },
         DataMode::Portable, DataProblem::None, QStringLiteral("prog"), QStringLiteral("prog/set.cv"),
         {QStringLiteral("prog/datacv.db"), QStringLiteral("share/sorelta/datacv.db")}},
        {"installed, first start: the data folder is made from the installation",
         [](Places&) {},
         DataMode::Installed, DataProblem::None, QStringLiteral("xdg-data/sorelta"),
         QStringLiteral("xdg-config/sorelta/set.cv"),
         {QStringLiteral("share/sorelta/datacv.db"), QStringLiteral("xdg-data/sorelta/datacv.db")}},
        {"installed, later start: the user's database is used as it is",
         [](Places& p) { makeDatabaseWithPerson(p.sorelta() + QStringLiteral("/datacv.db"), QStringLiteral("C")); },
         DataMode::Installed, DataProblem::None, QStringLiteral("xdg-data/sorelta"),
         QStringLiteral("xdg-config/sorelta/set.cv"),
         {QStringLiteral("share/sorelta/datacv.db"), QStringLiteral("xdg-data/sorelta/datacv.db")}},
        {"installed: the data folder's name is taken by a file",
         [](Places& p) { writeFile(p.sorelta(), "not a folder"); },
         DataMode::Installed, DataProblem::CannotPrepare, QStringLiteral("xdg-data/sorelta"), {},
         {QStringLiteral("share/sorelta/datacv.db")}},
        {"installed: datacv.db in the data folder cannot be read (it is a folder)",
         [](Places& p) { QDir().mkpath(p.sorelta() + QStringLiteral("/datacv.db")); },
         DataMode::Installed, DataProblem::Unreadable, QStringLiteral("xdg-data/sorelta"), {},
         {QStringLiteral("share/sorelta/datacv.db"), QStringLiteral("xdg-data/sorelta/datacv.db")}},
        {"portable: datacv.db in the current folder cannot be read",
         [](Places& p) { QDir().mkpath(p.cwd + QStringLiteral("/datacv.db")); },
         DataMode::Portable, DataProblem::Unreadable, QStringLiteral("cwd"), {},
         {QStringLiteral("cwd/datacv.db"), QStringLiteral("share/sorelta/datacv.db")}},
        {"installed, first start, but the installation has no empty database",
         [](Places& p) { QFile::remove(p.share + QStringLiteral("/datacv.db")); },
         DataMode::Installed, DataProblem::Missing, QStringLiteral("xdg-data/sorelta"), {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Places p;
        c.before(p);
        // The installed database's bytes before locating, or "<unreadable>" when it does not exist
        // yet, so the check below can tell a kept database from a fresh copy.
        const QByteArray before = readFile(p.sorelta() + QStringLiteral("/datacv.db"));
        // Prepare lets locateData create the data folder and copy the installation's files on a
        // first start.
        const DataLocation where = locateData(p.places(), FirstStart::Prepare);

        EXPECT_EQ(where.mode, c.mode);
        EXPECT_EQ(where.problem, c.problem) << where.message().toStdString();
        EXPECT_EQ(where.dataDir, p.root.filePath(c.dataDir));
        EXPECT_EQ(where.databasePath, p.root.filePath(c.dataDir + QStringLiteral("/datacv.db")));
        // Listing every datacv.db catches a copy made in the wrong place, such as one in cwd on an
        // installed start.
        EXPECT_EQ(p.databases(), c.databases) << "a datacv.db was made where it does not belong";
        if (where.ok()) {
            EXPECT_TRUE(where.message().isEmpty());
            EXPECT_EQ(where.settingsPath, p.root.filePath(c.settings));
            // The settings file's folder must already exist, since set.cv is written there when
            // the program closes.
            EXPECT_TRUE(QFileInfo(QFileInfo(where.settingsPath).absolutePath()).isDir())
                << "set.cv could not be written at close";
            // the database the program will open is a whole CV database
            EXPECT_EQ(fileProblem(where.databasePath), QString());
        } else {
            // the message is Turkish and names the folder looked in
            EXPECT_TRUE(where.message().contains(QDir::toNativeSeparators(where.dataDir)))
                << where.message().toStdString();
            EXPECT_TRUE(where.message().startsWith(QStringLiteral("Veri"))) << where.message().toStdString();
        }
        if (c.mode == DataMode::Installed && c.problem == DataProblem::None) {
            // On a later start, before holds C's database, and it must be kept byte for byte. On a
            // first start, before is "<unreadable>", and the file must equal share's empty
            // database. In both cases the three pictures must be present with share's bytes.
            const QByteArray expected = before != "<unreadable>" ? before : readFile(p.share + QStringLiteral("/datacv.db"));
            EXPECT_EQ(readFile(where.databasePath), expected) << "not the user's database, nor the installed one";
            for (const char* name : {"0.png", "3x.png", "5.svg"}) {
                EXPECT_EQ(readFile(where.dataDir + QStringLiteral("/img/") + QLatin1String(name)),
                          QByteArray("picture ") + name);
            }
        }
        if (c.mode == DataMode::Portable) {
            // Neither portable case may create the XDG data folder.
            EXPECT_FALSE(QFileInfo::exists(p.sorelta())) << "portable mode made the installed data folder";
        }
    }
}

TEST(DataLocation, FirstStartNeverOverwritesAndFillsOnlyWhatIsMissing)
{
    Places p;
    // The user's folder already holds a database, their own 3x.png and a photo. locateData must
    // keep these as they are and add only the missing 0.png and 5.svg.
    makeDatabaseWithPerson(p.sorelta() + QStringLiteral("/datacv.db"), QStringLiteral("AYŞE"));
    writeFile(p.sorelta() + QStringLiteral("/img/3x.png"), "the user's own picture");
    writeFile(p.sorelta() + QStringLiteral("/img/12-AYŞE.JPG"), "a photo");
    const QByteArray database = readFile(p.sorelta() + QStringLiteral("/datacv.db"));

    // Running twice shows that a second start changes nothing either.
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        const DataLocation where = locateData(p.places(), FirstStart::Prepare);
        ASSERT_TRUE(where.ok()) << where.message().toStdString();
        EXPECT_EQ(readFile(where.databasePath), database);
        EXPECT_EQ(readFile(where.dataDir + QStringLiteral("/img/3x.png")), "the user's own picture");
        EXPECT_EQ(readFile(where.dataDir + QStringLiteral("/img/12-AYŞE.JPG")), "a photo");
        EXPECT_EQ(readFile(where.dataDir + QStringLiteral("/img/0.png")), "picture 0.png");
        EXPECT_EQ(readFile(where.dataDir + QStringLiteral("/img/5.svg")), "picture 5.svg");
    }
}

TEST(DataLocation, LookingOnlyMakesNothing)
{
    Places p;
    // LeaveAlone only looks. With no user database, it reports Missing for the XDG folder and
    // creates neither that folder nor the config home.
    const DataLocation where = locateData(p.places(), FirstStart::LeaveAlone);
    EXPECT_EQ(where.mode, DataMode::Installed);
    EXPECT_EQ(where.problem, DataProblem::Missing);
    EXPECT_TRUE(where.message().contains(QDir::toNativeSeparators(p.sorelta()))) << where.message().toStdString();
    EXPECT_FALSE(QFileInfo::exists(p.sorelta()));
    EXPECT_FALSE(QFileInfo::exists(p.configHome));
}

TEST(DataLocation, XdgFoldersComeFromTheEnvironmentOrTheHomeFolder)
{
    TestDir home;
    // HOME points at a temporary folder, so the fallbacks are .local/share and .config beneath it.
    ScopedEnv homeVar("HOME", home.path().toUtf8());
    // Unset and empty variables fall back to the home folder. An absolute value is used with any
    // trailing slash dropped. A relative value is ignored.
    struct Case {
        const char* name;
        QByteArray dataValue;
        QByteArray configValue;
        QString dataHome;
        QString configHome;
    } cases[] = {
        {"unset", QByteArray(), QByteArray(), home.filePath(QStringLiteral(".local/share")), home.filePath(QStringLiteral(".config"))},
        {"empty", "", "", home.filePath(QStringLiteral(".local/share")), home.filePath(QStringLiteral(".config"))},
        {"absolute", "/srv/d/", "/srv/c", QStringLiteral("/srv/d"), QStringLiteral("/srv/c")},
        {"relative paths are ignored", "data", "./conf", home.filePath(QStringLiteral(".local/share")),
         home.filePath(QStringLiteral(".config"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedEnv data("XDG_DATA_HOME", c.dataValue);
        ScopedEnv config("XDG_CONFIG_HOME", c.configValue);
        const DataPlaces places = DataPlaces::fromProcess();
        EXPECT_EQ(places.dataHome, c.dataHome);
        EXPECT_EQ(places.configHome, c.configHome);
        EXPECT_EQ(places.currentDir, home.path());
    }
}

TEST(DataLocation, HelpDocumentBesideTheProgramElseFromTheInstallation)
{
    Places p;
    // Without cv.rtf in prog, the help path is share's; once prog has one, that one is used.
    EXPECT_EQ(locateData(p.places(), FirstStart::LeaveAlone).helpPath, p.share + QStringLiteral("/cv.rtf"));
    writeFile(p.prog + QStringLiteral("/cv.rtf"), "{\\rtf1 beside}");
    EXPECT_EQ(locateData(p.places(), FirstStart::LeaveAlone).helpPath, p.prog + QStringLiteral("/cv.rtf"));
}
