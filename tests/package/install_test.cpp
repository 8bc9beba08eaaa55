// cmake --install into a temporary prefix: the files a desktop and the
// program's first start need, where they look for them, and the desktop
// validators' verdict on the entry and the AppStream file.
#include "testdir.h"

#include "data/database.h"
#include "data/datalocation.h"
#include "data/schema.h"
#include "sorelta_version.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QProcess>
#include <QRegularExpression>
#include <QHash>
#include <QStandardPaths>
#include <QSvgRenderer>
#include <gtest/gtest.h>

using namespace sorelta;

namespace {

// Holds stdout and stderr merged, so a validator's warnings land in output whichever stream they
// use.
struct Outcome {
    int code = -1;
    QString output; // stdout and stderr
};

Outcome run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForFinished(120000))
        return {-1, QStringLiteral("%1 did not finish: %2").arg(program, p.errorString())};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAll())};
}

// The installation is made once for every test of this file.
class Installed : public ::testing::Test {
protected:
    // The install result is stored rather than asserted here. SetUp then fails every test with the
    // install log. The temporary folder is allocated on the heap so that it lives for the whole
    // suite.
    static void SetUpTestSuite()
    {
        s_dir = new QTemporaryDir;
        s_prefix = s_dir->filePath(QStringLiteral("usr"));
        s_install = run(QStringLiteral(SORELTA_CMAKE),
                        {QStringLiteral("--install"), QStringLiteral(SORELTA_BUILD_DIR), QStringLiteral("--prefix"), s_prefix});
    }
    static void TearDownTestSuite()
    {
        // Deleting the QTemporaryDir removes the installed tree.
        delete s_dir;
        s_dir = nullptr;
    }
    void SetUp() override { ASSERT_EQ(s_install.code, 0) << qPrintable(s_install.output); }

    static QString path(const QString& relative) { return s_prefix + QLatin1Char('/') + relative; }
    static QString id() { return QStringLiteral(SORELTA_APP_ID); }

    static QTemporaryDir* s_dir;
    static QString s_prefix;
    static Outcome s_install;
};

QTemporaryDir* Installed::s_dir = nullptr;
QString Installed::s_prefix;
Outcome Installed::s_install;

// A validator from the system, or a skip that says which is missing.
#define REQUIRE_TOOL(var, name)                                                                                  \
    const QString var = QStandardPaths::findExecutable(QStringLiteral(name));                                     \
    if (var.isEmpty())                                                                                           \
        GTEST_SKIP() << name " is not installed (scripts/deps installs it); the file was not validated";

} // namespace

TEST_F(Installed, FilesAreWhereDesktopsAndTheProgramLook)
{
    for (const QString& exe : {QStringLiteral("bin/sorelta"), QStringLiteral("bin/sorelta-export")}) {
        const QFileInfo info(path(exe));
        EXPECT_TRUE(info.isFile() && info.isExecutable()) << qPrintable(exe);
    }
    const QStringList files = {
        QStringLiteral("share/sorelta/datacv.db"),
        QStringLiteral("share/sorelta/cv.rtf"),
        QStringLiteral("share/sorelta/templates/template1.json"),
        QStringLiteral("share/sorelta/templates/README.md"),
        QStringLiteral("share/applications/%1.desktop").arg(id()),
        QStringLiteral("share/metainfo/%1.metainfo.xml").arg(id()),
        QStringLiteral("share/icons/hicolor/scalable/apps/%1.svg").arg(id()),
        QStringLiteral("share/icons/hicolor/256x256/apps/%1.png").arg(id()),
    };
    for (const QString& f : files)
        EXPECT_TRUE(QFileInfo(path(f)).isFile()) << qPrintable(f);

    // every template of the source tree, and the thirty level pictures
    const QStringList templates = QDir(QStringLiteral(SORELTA_SOURCE_DIR "/templates"))
                                      .entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
    // The installed *.json templates must equal the source folder's by name, so an extra or a
    // missing template fails.
    EXPECT_EQ(QDir(path(QStringLiteral("share/sorelta/templates"))).entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name),
              templates);
    QStringList pictures;
    // Six levels times five forms give 30 names, such as "3xx.png" or "0x.svg". They are sorted to
    // match the name order that entryList returns.
    for (int level = 0; level <= 5; ++level) {
        for (const char* form : {"%1.png", "%1x.png", "%1xx.png", "%1.svg", "%1x.svg"})
            pictures << QString::fromLatin1(form).arg(level);
    }
    pictures.sort();
    EXPECT_EQ(QDir(path(QStringLiteral("share/sorelta/img"))).entryList(QDir::Files, QDir::Name), pictures);

    // the icons: a drawable SVG, and a PNG of exactly 256 px
    EXPECT_TRUE(QSvgRenderer(path(QStringLiteral("share/icons/hicolor/scalable/apps/%1.svg").arg(id()))).isValid());
    // QImageReader::size() reads the dimensions without decoding the whole image.
    EXPECT_EQ(QImageReader(path(QStringLiteral("share/icons/hicolor/256x256/apps/%1.png").arg(id()))).size(),
              QSize(256, 256));
}

TEST_F(Installed, DatabaseIsEmptyAndWhole)
{
    const QString db = path(QStringLiteral("share/sorelta/datacv.db"));
    // An empty string from fileProblem means no problem was found.
    EXPECT_EQ(data::fileProblem(db), QString());
    // The installed file is opened read-only so the test cannot change it.
    data::Database database(db, data::Database::OpenMode::ReadOnly);
    // Every schema table must have zero rows.
    for (const data::TableDef& t : data::tables()) {
        data::Statement st = database.prepare(QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(t.name)));
        ASSERT_TRUE(st.step());
        EXPECT_EQ(st.column(0).toInt(), 0) << t.name << " holds rows: the installation ships someone's data";
    }
}

TEST_F(Installed, DesktopEntryStartsTheInstalledProgramWithItsIcon)
{
    QFile file(path(QStringLiteral("share/applications/%1.desktop").arg(id())));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    ASSERT_EQ(lines.value(0), QStringLiteral("[Desktop Entry]"));
    QHash<QString, QString> entry;
    // Splits key=value at the first '='. eq > 0 skips lines without '=' or beginning with it.
    // Localized keys such as "Comment[tr]" stay separate keys, and a repeated key keeps its last
    // value.
    for (const QString& line : lines) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq > 0)
            entry.insert(line.left(eq), line.mid(eq + 1));
    }
    EXPECT_EQ(entry.value(QStringLiteral("Type")), QStringLiteral("Application"));
    // Exec is joined to bin/ as a file name, e.g. Exec=sorelta gives prefix/bin/sorelta. A value
    // with arguments names no file, so the check fails on it.
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("bin/") + entry.value(QStringLiteral("Exec")))).isExecutable())
        << qPrintable(entry.value(QStringLiteral("Exec")));
    EXPECT_EQ(entry.value(QStringLiteral("Icon")), id());
    EXPECT_EQ(entry.value(QStringLiteral("Categories")), QStringLiteral("Office;"));
    EXPECT_FALSE(entry.value(QStringLiteral("Comment")).isEmpty());
    EXPECT_FALSE(entry.value(QStringLiteral("Comment[tr]")).isEmpty());

    QFile metainfo(path(QStringLiteral("share/metainfo/%1.metainfo.xml").arg(id())));
    ASSERT_TRUE(metainfo.open(QIODevice::ReadOnly));
    const QString xml = QString::fromUtf8(metainfo.readAll());
    EXPECT_TRUE(xml.contains(QStringLiteral("<id>%1</id>").arg(id())));
    EXPECT_TRUE(xml.contains(QStringLiteral("<launchable type=\"desktop-id\">%1.desktop</launchable>").arg(id())));
    EXPECT_TRUE(xml.contains(QStringLiteral("<release version=\"" SORELTA_VERSION "\"")));
    // \s* allows line breaks and indentation between the two tags.
    EXPECT_TRUE(xml.contains(QRegularExpression(QStringLiteral("<screenshot type=\"default\">\\s*<caption>"))));
}

TEST_F(Installed, DesktopEntryPassesDesktopFileValidate)
{
    REQUIRE_TOOL(validate, "desktop-file-validate");
    const Outcome r = run(validate, {path(QStringLiteral("share/applications/%1.desktop").arg(id()))});
    EXPECT_EQ(r.code, 0) << qPrintable(r.output);
    // An exit code of 0 is not enough: desktop-file-validate can still print hints, and any output
    // fails the test.
    EXPECT_TRUE(r.output.trimmed().isEmpty()) << qPrintable(r.output);
}

TEST_F(Installed, MetainfoPassesAppstreamValidate)
{
    REQUIRE_TOOL(appstreamcli, "appstreamcli");
    // --no-net keeps the validation offline, without checking URLs.
    const Outcome r = run(appstreamcli, {QStringLiteral("validate"), QStringLiteral("--no-net"),
                                     path(QStringLiteral("share/metainfo/%1.metainfo.xml").arg(id()))});
    EXPECT_EQ(r.code, 0) << qPrintable(r.output);
}

TEST_F(Installed, FirstStartFromTheInstallationMakesAWholeDataFolder)
{
    TestDir home;
    // The places are filled by hand rather than from the environment. The program folder is the
    // installed bin, and home and config are under the temporary home.
    data::DataPlaces places;
    places.currentDir = home.path();
    places.programDir = path(QStringLiteral("bin"));
    places.installedDir = data::DataPlaces::installedDirFor(places.programDir);
    places.dataHome = home.filePath(QStringLiteral(".local/share"));
    places.configHome = home.filePath(QStringLiteral(".config"));
    // Prepare sets up the first start. The checks expect a valid database, the 30 level pictures
    // copied into the data folder, and help read from the installed share folder, not copied.
    const data::DataLocation where = data::locateData(places, data::FirstStart::Prepare);
    ASSERT_TRUE(where.ok()) << qPrintable(where.message());
    EXPECT_EQ(where.mode, data::DataMode::Installed);
    EXPECT_EQ(data::fileProblem(where.databasePath), QString());
    EXPECT_EQ(QDir(where.dataDir + QStringLiteral("/img")).entryList(QDir::Files).size(), 30);
    EXPECT_EQ(where.helpPath, path(QStringLiteral("share/sorelta/cv.rtf")));
}
