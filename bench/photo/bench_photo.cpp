// Choosing a 40-megapixel JPEG as a person's photo: copying it into img/,
// checking it and decoding it at the photo box's size, and showing it again
// when the person becomes current.
#include "data/datamodule.h"
#include "data/persons.h"
#include "data/schema.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace sorelta;

namespace {

// All benchmarks share one instance, built through fixture(): it holds the temporary folder, the
// generated JPEG's path and the open DataModule.
struct Fixture {
    QTemporaryDir dir;
    QString jpeg;
    std::unique_ptr<data::DataModule> dm;

    Fixture()
    {
        // The temporary folder becomes the working directory first, so the relative "datacv.db"
        // used below lands inside it.
        QDir::setCurrent(dir.path());
        jpeg = dir.filePath(QStringLiteral("buyuk.jpg"));
        // 7300 x 5480 = 40 megapixels with detail everywhere, like a photo
        QImage image(7300, 5480, QImage::Format_RGB32);
        QPainter p(&image);
        // The fixed seed of 7 makes the image, and so the JPEG's size, the same on every run.
        QRandomGenerator rng(7);
        // The image is covered in 40-pixel squares of random colour; the mask 0xffffff keeps only
        // the 24 RGB bits.
        for (int y = 0; y < image.height(); y += 40) {
            for (int x = 0; x < image.width(); x += 40)
                p.fillRect(x, y, 40, 40, QColor::fromRgb(rng.generate() & 0xffffff));
        }
        p.end();
        // sensor noise on every pixel, so the file is as large as a camera's
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                // n lies in -12..11; red and blue move by n and green by -n, each clamped to
                // 0..255, so a red of 250 with n = 10 becomes 255.
                const int n = int(rng.bounded(24)) - 12;
                const QRgb c = line[x];
                line[x] = qRgb(qBound(0, qRed(c) + n, 255), qBound(0, qGreen(c) - n, 255), qBound(0, qBlue(c) + n, 255));
            }
        }
        image.save(jpeg, "JPG", 90);
        data::createDatabaseFile(QStringLiteral("datacv.db"));
        {
            data::Database db(QStringLiteral("datacv.db"));
            db.exec(QStringLiteral("INSERT INTO PERSONEL (SIRA, ad) VALUES ('Cv 1', 'AYŞE KAYA')"));
        }
        dm = std::make_unique<data::DataModule>();
        dm->open();
    }
};

Fixture& fixture()
{
    // The function-local static is built on its first call; main makes that call before the
    // benchmarks run, so the costly image generation is never timed.
    static Fixture f;
    return f;
}

void BM_AddPhoto40MP(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        // Each iteration runs the whole add with the same source file and a 160 x 160 target.
        const data::AddedPhoto added = data::addPhoto(*f.dm, f.jpeg, {160, 160});
        benchmark::DoNotOptimize(added.image.width());
    }
    state.counters["file_MiB"] = double(QFileInfo(f.jpeg).size()) / (1024.0 * 1024.0);
}
// Iterations and repetitions are fixed at 3 because each add of a 40-megapixel file takes long;
// only the aggregates are reported.
BENCHMARK(BM_AddPhoto40MP)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3)->ReportAggregatesOnly(true);

void BM_ShowPhoto40MP(benchmark::State& state)
{
    Fixture& f = fixture();
    // The photo is added once, outside the timing, so the loop times only loadPhoto on the stored
    // copy.
    const QString stored = data::addPhoto(*f.dm, f.jpeg, {160, 160}).storedPath;
    for (auto _ : state) {
        const QImage image = data::loadPhoto(stored, {160, 160});
        benchmark::DoNotOptimize(image.width());
    }
}
BENCHMARK(BM_ShowPhoto40MP)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    fixture();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
