// sorelta-export --format json-resume and sorelta-import, run as processes
// on a database of their own.
#include "people.h"

#include "data/database.h"
#include "data/schema.h"
#include "exchange/jsonresume.h"
#include "testdir.h"

#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <gtest/gtest.h>

using namespace sorelta;

namespace {

// Holds the exit code and both output streams, decoded as UTF-8.
struct Ran {
    int code;
    QString out;
    QString err;
};

Ran run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    // Waits at most 60 seconds and then reads whatever exit code and output QProcess holds.
    p.waitForFinished(60000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

QJsonObject readJson(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened gives an empty object, so the test's contains check fails
    // instead of crashing.
    return f.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(f.readAll()).object() : QJsonObject();
}

struct Data {
    TestDir dir;
    qint64 id = 0;
    // Creates its own database in the test directory and inserts fullRecord with a photo. id keeps
    // the new person's id, because the import test expects the next ids after it.
    Data()
    {
        data::createDatabaseFile(QStringLiteral("datacv.db"));
        data::Database db(QStringLiteral("datacv.db"));
        PersonRecord r = fullRecord();
        writePhoto(dir.filePath(QStringLiteral("p.png")));
        r.photoSource = dir.filePath(QStringLiteral("p.png"));
        id = exchange::insertPerson(db, r, dir.path()).personId;
    }
};

// The format by option or by the .resume.json ending; a plain .json stays
// the layout.
TEST(ExchangeTools, ExportChoosesJsonResumeByOptionOrName)
{
    Data d;
    const QString db = d.dir.filePath(QStringLiteral("datacv.db"));
    const struct {
        QStringList args;
        QString out;
        bool resume;
    } cases[] = {
        {{QStringLiteral("--format"), QStringLiteral("json-resume")}, QStringLiteral("a.json"), true},
        {{}, QStringLiteral("b.resume.json"), true},
        {{}, QStringLiteral("c.json"), false},
    };
    for (const auto& c : cases) {
        // Each run passes --db and the database path, then the case's options, then the output
        // file.
        const Ran r = run(QStringLiteral(SORELTA_EXPORT_EXE),
                          QStringList{QStringLiteral("--db"), db} + c.args + QStringList{d.dir.filePath(c.out)});
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        const QJsonObject json = readJson(d.dir.filePath(c.out));
        // Only JSON Resume output has a top-level basics object, which tells the two formats
        // apart.
        EXPECT_EQ(json.contains(QStringLiteral("basics")), c.resume) << c.out.toStdString();
        if (c.resume) {
            EXPECT_EQ(json[QStringLiteral("basics")][QStringLiteral("name")].toString(), QStringLiteral("ÇAĞLA ÖZGÜR"));
            // the photo beside the file, named by the image field
            EXPECT_TRUE(QFile::exists(d.dir.filePath(json[QStringLiteral("basics")][QStringLiteral("image")].toString())));
        }
    }
}

TEST(ExchangeTools, ImportPrintsTheNewPersonAndRefusesBadFiles)
{
    Data d;
    const QString db = d.dir.filePath(QStringLiteral("datacv.db"));
    const Ran good = run(QStringLiteral(SORELTA_IMPORT_EXE),
                         {QStringLiteral("--db"), db, QStringLiteral(SORELTA_FIXTURES_DIR "/jsonresume/sample.resume.json")});
    ASSERT_EQ(good.code, 0) << good.err.toStdString();
    // Ids follow one another, so the first import gets d.id + 1 and the archive gets d.id + 2.
    EXPECT_EQ(good.out.trimmed().toLongLong(), d.id + 1);
    const Ran zip = run(QStringLiteral(SORELTA_IMPORT_EXE),
                        {QStringLiteral("--db"), db, QStringLiteral(SORELTA_FIXTURES_DIR "/linkedin/export.zip")});
    ASSERT_EQ(zip.code, 0) << zip.err.toStdString();
    EXPECT_EQ(zip.out.trimmed().toLongLong(), d.id + 2);

    QFile bad(d.dir.filePath(QStringLiteral("bad.json")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // startDate is a number, not text, so the import refuses the file. The error names the path
    // work[0].startDate.
    bad.write("{\"work\": [{\"startDate\": 2019}]}");
    bad.close();
    const Ran refused = run(QStringLiteral(SORELTA_IMPORT_EXE), {QStringLiteral("--db"), db, bad.fileName()});
    EXPECT_EQ(refused.code, 1);
    EXPECT_EQ(refused.err.trimmed(), QStringLiteral("sorelta-import: work[0].startDate: metin değil."));
    EXPECT_TRUE(refused.out.isEmpty());
    data::Database check(db);
    data::Statement st = check.prepare(QStringLiteral("SELECT count(*) FROM PERSONEL"));
    st.step();
    // Three persons means the fixture person plus the two imports, with nothing added by the
    // refused file.
    EXPECT_EQ(st.column(0).toInt(), 3);
}

} // namespace
