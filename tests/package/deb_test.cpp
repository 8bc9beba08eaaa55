// The Debian package made by cpack: its computed dependencies, and the
// exporter from it, unpacked into a temporary root with dpkg -x and run
// against a small database in the user's data folder.
#include "testdir.h"

#include "data/database.h"
#include "data/schema.h"
#include "sorelta_version.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace sorelta;

namespace {

// Result of one child process. The code is -1 both when the process did not finish in time and
// when it did not exit normally, so any ASSERT_EQ(code, 0) fails in either case.
struct Outcome {
    int code = -1;
    QString out;
    QString err;
};

// Starts the program with the given environment and waits at most 120000 ms, which is two minutes.
// A timeout returns -1 and puts the reason in err, leaving out empty.
Outcome run(const QString& program, const QStringList& args, const QString& workDir = {},
        const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    p.setProcessEnvironment(env);
    if (!workDir.isEmpty())
        p.setWorkingDirectory(workDir);
    p.start(program, args);
    if (!p.waitForFinished(120000))
        return {-1, {}, QStringLiteral("%1 did not finish: %2").arg(program, p.errorString())};
    // exitCode() only counts on a normal exit. A crash gives -1, so it cannot pass as success.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// The package only counts when it is the sole .deb in the folder. None or several give an empty
// string, which each test asserts against, so a leftover package is never tested by mistake.
QString thePackage()
{
    const QFileInfoList debs = QDir(QStringLiteral(SORELTA_DEB_DIR)).entryInfoList({QStringLiteral("*.deb")}, QDir::Files);
    return debs.size() == 1 ? debs.first().absoluteFilePath() : QString();
}

QString field(const QString& deb, const char* name)
{
    // Reads one control field with dpkg-deb -f and trims the trailing newline. A missing field
    // gives an empty string.
    return run(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), deb, QLatin1String(name)}).out.trimmed();
}

} // namespace

TEST(DebPackage, DependsOnWhatTheProgramLoadsAndOnItsFontsAndTranslations)
{
    const QString deb = thePackage();
    ASSERT_FALSE(deb.isEmpty()) << "no single .deb in " SORELTA_DEB_DIR;
    EXPECT_EQ(field(deb, "Package"), QStringLiteral("sorelta"));
    EXPECT_EQ(field(deb, "Version"), QStringLiteral(SORELTA_VERSION));

    const QString depends = field(deb, "Depends");
    // libraries found in the binaries by dpkg-shlibdeps, with their versions
    for (const char* library : {"libqt6core6", "libqt6gui6", "libqt6widgets6", "libqt6network6", "libqt6svg6",
                                "libzip\\d+", "libsqlite3-0", "libc6", "libstdc\\+\\+6"}) {
        // Each name is a regex fragment: libzip\d+ accepts any soname number, and libstdc\+\+6
        // escapes its pluses. The entry must open the list or follow ", " and carry a version,
        // e.g. "libc6 (>= 2.34)". A bare "libc6" fails, as does a name that only ends another
        // name.
        const QRegularExpression entry(QStringLiteral("(^|, )%1 \\(>= [^)]+\\)").arg(QLatin1String(library)));
        EXPECT_TRUE(depends.contains(entry)) << library << " in: " << qPrintable(depends);
    }
    // and what no binary links to
    for (const char* package : {"fonts-liberation", "qt6-translations-l10n"}) {
        // The name must end at a comma, the end of the list or a space. The space lets a version
        // constraint follow, and it rejects a longer package name that merely starts the same way.
        const QRegularExpression entry(QStringLiteral("(^|, )%1(,|$| )").arg(QLatin1String(package)));
        EXPECT_TRUE(depends.contains(entry)) << package << " in: " << qPrintable(depends);
    }
}

TEST(DebPackage, UnpackedExporterWritesTheUsersCv)
{
    const QString deb = thePackage();
    ASSERT_FALSE(deb.isEmpty()) << "no single .deb in " SORELTA_DEB_DIR;
    TestDir dir;
    const QString root = dir.filePath(QStringLiteral("root"));
    // dpkg -x only extracts the files into root. It neither installs anything nor needs root
    // rights.
    const Outcome unpack = run(QStringLiteral("dpkg"), {QStringLiteral("-x"), deb, root});
    ASSERT_EQ(unpack.code, 0) << qPrintable(unpack.err);
    const QString exporter = root + QStringLiteral("/usr/bin/sorelta-export");
    ASSERT_TRUE(QFileInfo(exporter).isExecutable());
    // SORELTA_APP_ID is a string literal, so it joins the neighbouring literals into a single
    // path.
    for (const char* f : {"usr/bin/sorelta", "usr/share/sorelta/datacv.db", "usr/share/sorelta/img/5.png",
                          "usr/share/applications/" SORELTA_APP_ID ".desktop"})
        EXPECT_TRUE(QFileInfo::exists(root + QLatin1Char('/') + QLatin1String(f))) << f;

    // both programs find every library in the system, not in the build
    for (const char* program : {"usr/bin/sorelta", "usr/bin/sorelta-export"}) {
        // ldd lists how each library resolves. "not found" means a dependency is missing, and a
        // path under the source tree means a build-tree library path was kept in the binary.
        const Outcome ldd = run(QStringLiteral("ldd"), {root + QLatin1Char('/') + QLatin1String(program)});
        EXPECT_EQ(ldd.code, 0) << program << ": " << qPrintable(ldd.err);
        EXPECT_FALSE(ldd.out.contains(QStringLiteral("not found"))) << program << ":\n" << qPrintable(ldd.out);
        EXPECT_FALSE(ldd.out.contains(QStringLiteral(SORELTA_SOURCE_DIR))) << program << ":\n" << qPrintable(ldd.out);
    }

    // a user whose data lives in the XDG data folder, with a level picture
    const QString data = dir.filePath(QStringLiteral("home/.local/share/sorelta"));
    // The img folder has to exist first, since QFile::copy creates no folders.
    QDir().mkpath(data + QStringLiteral("/img"));
    data::createDatabaseFile(data + QStringLiteral("/datacv.db"));
    {
        data::Database db(data + QStringLiteral("/datacv.db"));
        // The C++ "\\" stores a single backslash, so the row holds img\5.png. The JSON check below
        // expects the exporter to give it back as "img/5.png".
        db.exec(QStringLiteral("INSERT INTO PERSONEL (SabitID, ad) VALUES (1, 'PAKET KİŞİ');"
                               "INSERT INTO dil (ID, dil, seviye, yildiz) VALUES (1, 'Türkçe', 'Ana dil', 'img\\5.png');"));
    }
    // The picture is taken from the unpacked package so that the relative path in the row resolves
    // inside the data folder.
    ASSERT_TRUE(QFile::copy(root + QStringLiteral("/usr/share/sorelta/img/5.png"), data + QStringLiteral("/img/5.png")));
    const QString work = dir.filePath(QStringLiteral("work"));
    QDir().mkpath(work);

    // HOME points at the temporary home, and the XDG variables are removed, so the exporter falls
    // back to HOME/.local/share and HOME/.config. Dropping LD_LIBRARY_PATH keeps it on system
    // libraries only.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), dir.filePath(QStringLiteral("home")));
    env.remove(QStringLiteral("XDG_DATA_HOME"));
    env.remove(QStringLiteral("XDG_CONFIG_HOME"));
    env.remove(QStringLiteral("LD_LIBRARY_PATH"));

    // The output name is relative, so cv.json is written in the work folder.
    const Outcome json = run(exporter, {QStringLiteral("cv.json")}, work, env);
    ASSERT_EQ(json.code, 0) << qPrintable(json.err);
    QFile layout(work + QStringLiteral("/cv.json"));
    ASSERT_TRUE(layout.open(QIODevice::ReadOnly));
    QString name;
    QString picture;
    // A missing key anywhere along the path yields empty values rather than a crash. Name and
    // picture then stay empty, and the expectations below fail.
    const QJsonArray items = QJsonDocument::fromJson(layout.readAll()).object().value(QLatin1String("sheets")).toArray()
                                 .at(0).toObject().value(QLatin1String("items")).toArray();
    for (const QJsonValue& v : items) {
        const QJsonObject o = v.toObject();
        if (o.value(QLatin1String("name")).toString() == u"Personelad")
            name = o.value(QLatin1String("text")).toString();
        if (o.value(QLatin1String("name")).toString() == u"Picture2")
            picture = o.value(QLatin1String("image")).toString();
    }
    EXPECT_EQ(name, QStringLiteral("PAKET KİŞİ"));
    EXPECT_EQ(picture, QStringLiteral("img/5.png"));

    const Outcome pdf = run(exporter, {QStringLiteral("cv.pdf")}, work, env);
    ASSERT_EQ(pdf.code, 0) << qPrintable(pdf.err);
    QFile file(work + QStringLiteral("/cv.pdf"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // A PDF starts with the five bytes "%PDF-".
    EXPECT_TRUE(file.read(5) == "%PDF-");
    // With "-" as its output file, pdftotext writes to stdout, which checks that the dotted İ and
    // Ş survive into the PDF text.
    const Outcome text = run(QStringLiteral("pdftotext"), {work + QStringLiteral("/cv.pdf"), QStringLiteral("-")});
    EXPECT_TRUE(text.out.contains(QStringLiteral("PAKET KİŞİ"))) << qPrintable(text.out + text.err);
    // the exporter only reads: no settings folder, nothing beside the data
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("home/.config/sorelta"))));
    // Only files are listed, so the img folder does not count. Any file the exporter left beside
    // the database would break the equality.
    EXPECT_EQ(QDir(data).entryList(QDir::Files), QStringList{QStringLiteral("datacv.db")});
}
