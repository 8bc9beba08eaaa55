// sorelta-export --check-cv, run as a process on a database of its own: the
// same findings for the person asked for, as lines and as JSON.
#include "data/database.h"
#include "data/schema.h"
#include "testdir.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>

using namespace sorelta;

namespace {

// Result of one run of the export tool: its exit code, and what it wrote to standard output and
// standard error, each decoded as UTF-8.
struct Ran {
    int code;
    QString out;
    QString err;
};

// Starts the executable named by SORELTA_EXPORT_EXE with the given arguments, waits up to 60000 ms
// for it to end, and only then reads the exit code and both outputs.
Ran exportTool(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral(SORELTA_EXPORT_EXE), args);
    p.waitForFinished(60000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

// Two people: the first has no fault, the second a misspelt job
// description and no phone number.
QString twoPeople(const TestDir& dir)
{
    // The database lives in the test's own folder, so each call starts from the schema that
    // createDatabaseFile writes.
    const QString path = dir.filePath(QStringLiteral("datacv.db"));
    data::createDatabaseFile(path);
    data::Database db(path);
    // The two deneyim rows differ only in the misspelt word of the second row's aciklama, and
    // their ID values match the SabitID of each person; the tests below expect that row's finding
    // only for person 2.
    db.exec(QStringLiteral(
        "INSERT INTO PERSONEL (SabitID, SIRA, ad, telefon, eposta) VALUES (1, 'Cv 1', 'Ayşe Kaya', '0532 111 22 33', 'ayse@example.com');"
        "INSERT INTO PERSONEL (SabitID, SIRA, ad, telefon, eposta) VALUES (2, 'Cv 2', 'Can Demir', '', 'can@example.com');"
        "INSERT INTO deneyim (ID, gorev, basla_yil, bitis_yil, aciklama) VALUES (1, 'Proje Yöneticisi', '2019', '2023', 'Müşteri ilişkileri ve raporlama');"
        "INSERT INTO deneyim (ID, gorev, basla_yil, bitis_yil, aciklama) VALUES (2, 'Proje Yöneticisi', '2019', '2023', 'Müşteri ilişkilreri ve raporlama');"));
    return path;
}

TEST(ExportCheckCv, LinesAndJsonForThePersonAskedFor)
{
    TestDir dir;
    const QString db = twoPeople(dir);
    // only the experience section in the CV: the others would be empty
    QFile settings(dir.filePath(QStringLiteral("set.cv")));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write("[Chk]\nTabS3=0\nTabS5=0\nTabS6=0\nTabS7=0\nTabS8=0\nTabS9=0\nTabS10=0\nTabS11=0\nTabS12=0\nTabS13=0\n");
    settings.close();
    // Every run gets the same database and settings file; only --person and --json vary.
    const QStringList common = {QStringLiteral("--check-cv"), QStringLiteral("--db"), db, QStringLiteral("--settings"),
                                settings.fileName()};

    // Person 1 has a phone number and a correctly spelt description, so the tool must exit 0 and
    // print nothing at all.
    const Ran clean = exportTool(common + QStringList{QStringLiteral("--person"), QStringLiteral("1")});
    EXPECT_EQ(clean.code, 0) << clean.err.toStdString();
    EXPECT_EQ(clean.out, QString());

    // Findings do not change the exit code, which stays 0. Each finding is one line giving the
    // section, the field and the text, and the phone finding comes before the experience one.
    const Ran lines = exportTool(common + QStringList{QStringLiteral("--person"), QStringLiteral("2")});
    EXPECT_EQ(lines.code, 0) << lines.err.toStdString();
    EXPECT_EQ(lines.out, QStringLiteral("kisisel: telefon: Telefon numarası yok.\n"
                                        "deneyim: aciklama: \"ilişkilreri\" yanlış yazılmış olabilir.\n"));

    const Ran json = exportTool(common + QStringList{QStringLiteral("--person"), QStringLiteral("2"), QStringLiteral("--json")});
    EXPECT_EQ(json.code, 0) << json.err.toStdString();
    // With --json, the same two findings come as an array of objects in the same order. The second
    // one carries the rule, the section, the field, the row index within its section (0 for the
    // only deneyim row) and the same text as the line output.
    const QJsonArray found = QJsonDocument::fromJson(json.out.toUtf8()).array();
    ASSERT_EQ(found.size(), 2) << json.out.toStdString();
    const QJsonObject second = found[1].toObject();
    EXPECT_EQ(second.value("rule").toString(), QStringLiteral("spelling"));
    EXPECT_EQ(second.value("section").toString(), QStringLiteral("deneyim"));
    EXPECT_EQ(second.value("field").toString(), QStringLiteral("aciklama"));
    // The default of -1 makes a missing or non-numeric row fail the check, rather than read as 0.
    EXPECT_EQ(second.value("row").toInt(-1), 0);
    EXPECT_EQ(second.value("text").toString(), QStringLiteral("\"ilişkilreri\" yanlış yazılmış olabilir."));
}

TEST(ExportCheckCv, BadUsageExitsTwo)
{
    TestDir dir;
    const QString db = twoPeople(dir);
    // Three malformed calls: a --format of pdf, a non-numeric --person, and --db with no path
    // after it. Each must exit 2 and write nothing to standard output.
    for (const QStringList& args : {QStringList{QStringLiteral("--check-cv"), QStringLiteral("--format"), QStringLiteral("pdf")},
                                    QStringList{QStringLiteral("--check-cv"), QStringLiteral("--person"), QStringLiteral("x")},
                                    QStringList{QStringLiteral("--check-cv"), QStringLiteral("--db")}}) {
        const Ran r = exportTool(args);
        EXPECT_EQ(r.code, 2) << args.join(u' ').toStdString();
        EXPECT_TRUE(r.out.isEmpty());
    }
    // a person that is not there is a failure, not bad usage
    EXPECT_EQ(exportTool({QStringLiteral("--check-cv"), QStringLiteral("--db"), db, QStringLiteral("--person"), QStringLiteral("9")}).code, 1);
}

} // namespace
