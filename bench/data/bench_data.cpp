// Data store figures over a generated database of 10,000 people with ten
// rows in every section: opening the thirteen datasets, changing the current
// person (twelve detail re-reads) and storing one edited row.
#include "data/database.h"
#include "data/datamodule.h"
#include "data/schema.h"
#include "generate.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <fstream>
#include <memory>
#include <string>

using namespace sorelta::data;

namespace {

constexpr int kPeople = 10000;
constexpr int kRowsPerSection = 10;

// Generates the database once in a temporary folder. The folder and its file go away when the
// static Fixture is destroyed at exit.
struct Fixture {
    QTemporaryDir dir;
    QString path;
    Fixture()
        : path(dir.filePath(QStringLiteral("datacv.db")))
    {
        generateDatabase(path, kPeople, kRowsPerSection);
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

// Takes the VmRSS line of /proc/self/status, in kB. stol skips the spaces and stops at " kB".
// Returns 0 if the line is absent.
long residentKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    }
    return 0;
}

void BM_OpenDataModule(benchmark::State& state)
{
    const QString path = fixture().path;
    // A fresh DataModule is built and opened in each iteration, so the time covers opening every
    // dataset.
    for (auto _ : state) {
        DataModule dm(path);
        dm.open();
        benchmark::DoNotOptimize(dm.xPersonel()->recordCount());
    }
    // The module is opened again outside the timed loop, only to report its counters.
    DataModule dm(path);
    dm.open();
    state.counters["people"] = dm.xPersonel()->recordCount();
    state.counters["rss_MiB"] = double(residentKiB()) / 1024.0;
}
BENCHMARK(BM_OpenDataModule)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_ChangePerson(benchmark::State& state)
{
    DataModule dm(fixture().path);
    dm.open();
    Dataset* person = dm.xPersonel();
    int index = 0;
    for (auto _ : state) {
        // 7919 shares no factor with 10,000, so the index visits every person before repeating: 0,
        // 7919, 5838, …
        index = (index + 7919) % kPeople; // jump around the file
        person->moveTo(index);
        benchmark::DoNotOptimize(dm.dataset(Section::Egitim)->recordCount());
    }
    // After the last move, Ozel must hold the current person's ten rows; otherwise the details did
    // not follow the move.
    if (dm.dataset(Section::Ozel)->recordCount() != kRowsPerSection)
        state.SkipWithError("details did not follow the person");
    state.counters["rss_MiB"] = double(residentKiB()) / 1024.0;
}
BENCHMARK(BM_ChangePerson)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_PostEditedRow(benchmark::State& state)
{
    DataModule dm(fixture().path);
    dm.open();
    // The same current education row is edited each time, with a new value each time, so every
    // post stores a real change.
    dm.xPersonel()->moveTo(kPeople / 2);
    Dataset* egitim = dm.dataset(Section::Egitim);
    int n = 0;
    for (auto _ : state) {
        egitim->edit();
        egitim->setValue(QStringLiteral("sehir"), QStringLiteral("İzmir %1").arg(++n));
        egitim->post();
    }
}
BENCHMARK(BM_PostEditedRow)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    fixture(); // generate before timing anything
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
