// sorelta-export without --db finds the data as the program does: in the
// current folder, beside itself, or in the user's XDG data folder. The
// tool is copied into a folder of its own, so the build's run folder
// (which holds a datacv.db) is not beside it.
#include "testdir.h"

#include "data/database.h"
#include "data/schema.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <functional>
#include <gtest/gtest.h>

using namespace sorelta;

namespace {

void makeDatabase(const QString& path, const QString& name)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    data::createDatabaseFile(path);
    data::Database db(path);
    db.exec(QStringLiteral("INSERT INTO PERSONEL (SabitID, ad) VALUES (1, '%1');"
                           "INSERT INTO dil (ID, dil, seviye, yildiz) VALUES (1, 'Türkçe', 'Ana dil', 'img\\5.png');")
                .arg(name));
}

// The text of Personelad and the picture of the language level, from a
// layout file.
struct Laid {
    QString name;
    QString levelPicture;
};

Laid readLayout(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    Laid laid;
    const QJsonArray items = QJsonDocument::fromJson(f.readAll()).object().value(QLatin1String("sheets")).toArray()
                                 .at(0).toObject().value(QLatin1String("items")).toArray();
    for (const QJsonValue& v : items) {
        const QJsonObject o = v.toObject();
        if (o.value(QLatin1String("name")).toString() == u"Personelad")
            laid.name = o.value(QLatin1String("text")).toString();
        if (o.value(QLatin1String("name")).toString() == u"Picture2")
            laid.levelPicture = o.value(QLatin1String("image")).toString();
    }
    return laid;
}

} // namespace

TEST(ExportLocation, FindsTheDataAsTheProgramDoes)
{
    TestDir root;
    const QString tool = root.filePath(QStringLiteral("bin/sorelta-export"));
    QDir().mkpath(root.filePath(QStringLiteral("bin")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(SORELTA_EXPORT_EXE), tool));
    const QString work = root.filePath(QStringLiteral("work"));
    const QString dataHome = root.filePath(QStringLiteral("xdg-data"));
    const QString userData = dataHome + QStringLiteral("/sorelta");
    QDir().mkpath(work);

    struct Case {
        const char* name;
        std::function<void()> before;
        QStringList args;
        int code;
        QString person;         // in the layout when the export succeeds
        const char* reason;     // in the message when it fails
    };
    const auto picture = [](const QString& folder) {
        QDir().mkpath(folder + QStringLiteral("/img"));
        QFile::copy(QStringLiteral(SORELTA_SOURCE_DIR "/resources/img/5.png"), folder + QStringLiteral("/img/5.png"));
    };
    const Case cases[] = {
        {"nothing anywhere: the message names the data folder",
         [] {}, {}, 1, {}, "xdg-data/sorelta"},
        {"the user's data folder, with its pictures",
         [&] {
             makeDatabase(userData + QStringLiteral("/datacv.db"), QStringLiteral("KURULU KİŞİ"));
             picture(userData);
         },
         {}, 0, QStringLiteral("KURULU KİŞİ"), nullptr},
        {"the current folder wins over the data folder",
         [&] {
             makeDatabase(work + QStringLiteral("/datacv.db"), QStringLiteral("TAŞINABİLİR KİŞİ"));
             picture(work);
         },
         {}, 0, QStringLiteral("TAŞINABİLİR KİŞİ"), nullptr},
        {"--db wins over both",
         [&] { makeDatabase(root.filePath(QStringLiteral("other.db")), QStringLiteral("BAŞKA KİŞİ")); },
         {QStringLiteral("--db"), root.filePath(QStringLiteral("other.db"))}, 0, QStringLiteral("BAŞKA KİŞİ"), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.before();
        QFile::remove(work + QStringLiteral("/cv.json"));
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), root.filePath(QStringLiteral("xdg-config")));
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(work);
        p.start(tool, c.args + QStringList{QStringLiteral("cv.json")});
        ASSERT_TRUE(p.waitForFinished(60000));
        const QString err = QString::fromUtf8(p.readAllStandardError());
        EXPECT_EQ(p.exitCode(), c.code) << qPrintable(err);
        if (c.code != 0) {
            EXPECT_TRUE(err.contains(QLatin1String(c.reason))) << qPrintable(err);
            EXPECT_FALSE(QFileInfo::exists(userData)) << "looking made the data folder";
            continue;
        }
        // a relative OUTPUT is written where the tool was started
        const Laid laid = readLayout(work + QStringLiteral("/cv.json"));
        EXPECT_EQ(laid.name, c.person);
        if (c.args.isEmpty()) {
            // pictures are found in the data's own folder
            EXPECT_EQ(laid.levelPicture, QStringLiteral("img/5.png"));
        }
    }
    EXPECT_FALSE(QFileInfo::exists(root.filePath(QStringLiteral("xdg-config")))) << "the tool made a settings folder";
}
