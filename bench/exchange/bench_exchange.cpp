// JSON Resume figures: importing a file of 200 entries (read, check, map,
// store in one transaction) and exporting the typical person.
#include "people.h"

#include "data/database.h"
#include "data/schema.h"
#include "exchange/jsonresume.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace sorelta;

namespace {

// 200 entries: 80 jobs with summaries and highlights, 40 schools, 40
// skills, 20 languages, 20 certificates.
QByteArray resumeOf200()
{
    QJsonArray work, education, skills, languages, certificates;
    for (int i = 0; i < 80; ++i)
        work.append(QJsonObject{{"name", QStringLiteral("Örnek Şirket %1").arg(i)},
                                {"position", QStringLiteral("Kıdemli Geliştirici %1").arg(i)},
                                {"startDate", "2015-03"},
                                {"endDate", "2018-11"},
                                {"summary", QStringLiteral("Müşteri sistemlerinin arıza kayıtlarını inceleyen ekibe liderlik etti.")},
                                {"highlights", QJsonArray{"Gecikmeyi yarıya indirdi", "Yeni ödeme altyapısını kurdu"}}});
    for (int i = 0; i < 40; ++i)
        education.append(QJsonObject{{"institution", QStringLiteral("Üniversite %1").arg(i)}, {"area", "Bilgisayar"},
                                     {"startDate", "2005"}, {"endDate", "2009"}});
    for (int i = 0; i < 40; ++i)
        skills.append(QJsonObject{{"name", QStringLiteral("Beceri %1").arg(i)}, {"level", "Expert"}});
    for (int i = 0; i < 20; ++i)
        languages.append(QJsonObject{{"language", QStringLiteral("Dil %1").arg(i)}, {"fluency", "B2"}});
    for (int i = 0; i < 20; ++i)
        certificates.append(QJsonObject{{"name", QStringLiteral("Sertifika %1").arg(i)}, {"issuer", "Kurum"}});
    const QJsonObject r{{"basics", QJsonObject{{"name", "Ayşe Kaya"}, {"label", "Mühendis"}}},
                        {"work", work},
                        {"education", education},
                        {"skills", skills},
                        {"languages", languages},
                        {"certificates", certificates}};
    return QJsonDocument(r).toJson();
}

void BM_Import200Entries(benchmark::State& state)
{
    // The temporary folder lives until the function returns, so the database and the JSON file
    // stay in place for every iteration and are removed afterwards.
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("datacv.db"));
    // The database file is created first, and only then opened through data::Database.
    data::createDatabaseFile(db);
    data::Database database(db);
    // The 200-entry JSON is written once, before the timed loop, so the timing covers only
    // reading, checking, mapping and storing it.
    const QString file = dir.filePath(QStringLiteral("r.json"));
    QFile f(file);
    f.open(QIODevice::WriteOnly);
    f.write(resumeOf200());
    f.close();
    // Each iteration imports the same file into the same open database; passing personId to
    // DoNotOptimize keeps the call's result in use.
    for (auto _ : state)
        benchmark::DoNotOptimize(exchange::importJsonResume(database, file, dir.path()).personId);
}
BENCHMARK(BM_Import200Entries)->Unit(benchmark::kMillisecond);

void BM_ExportTypicalPerson(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("datacv.db"));
    data::createDatabaseFile(db);
    data::Database database(db);
    // The typical person is inserted once, outside the timing, and its id is what every iteration
    // exports.
    const qint64 id = exchange::insertPerson(database, typicalRecord(), dir.path()).personId;
    const QString out = dir.filePath(QStringLiteral("cv.resume.json"));
    // Every iteration writes the export to the same output path.
    for (auto _ : state)
        exchange::exportJsonResume(database, id, dir.path(), out);
}
BENCHMARK(BM_ExportTypicalPerson)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The offscreen platform is chosen only when the caller has not set one, so the benchmark runs
    // without a display while QGuiApplication still exists for the Qt GUI classes.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
