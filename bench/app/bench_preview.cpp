// Speed and memory of the live preview, for the typical fixture person:
// a colour change to the new design-page picture, the first picture after
// another person is chosen, one sheet of the "Önizleme" window at
// fit-to-width on a 1920 x 1080 screen, the first sheet of a CV of about
// twenty sheets, and the memory of the program with the window open.
// Runs in a temporary folder holding the level pictures and a photo.
#include "cvdatabase.h"
#include "cvfixture.h"

#include "app/mainwindow.h"
#include "app/previewcontroller.h"
#include "app/previewrender.h"
#include "app/previewwindow.h"
#include "app/shell.h"
#include "data/datamodule.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

using namespace sorelta;

namespace {

constexpr double kDesignDpi = 25.4;
// the window's sheet on a 1920-pixel-wide screen: the screen less the
// scroll bar, the frame and the margins around the sheet
constexpr double kFitWidthPx = 1920 - 17 - 4 - 2 * 12;

QStringList reportNames()
{
    QStringList names;
    for (int s = 0; s < data::kSectionCount; ++s)
        names << data::DataModule::reportName(data::Section(s));
    return names;
}

// Resident memory now, from /proc.
double residentMb()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0.0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * 4096.0 / (1024.0 * 1024.0) : 0.0;
}

FixtureData twentySheets()
{
    FixtureData d = typicalPerson(0);
    d.clear(QStringLiteral("Deneyim"));
    for (int i = 0; i < 200; ++i)
        d.add(QStringLiteral("Deneyim"),
              {{"gorev", QStringLiteral("Geliştirici %1").arg(i + 1)}, {"isveren", QStringLiteral("Örnek A.Ş.")},
               {"basla_ay", QStringLiteral("Ocak")}, {"basla_yil", "2015"}, {"bitis_ay", QStringLiteral("Aralık")},
               {"bitis_yil", "2018"}, {"aciklama", rtfDescription(3)}});
    return d;
}

// Renders through the real off-thread renderer and waits for the picture:
// the time from the change to the picture in the GUI thread's hands.
struct Driven {
    std::function<app::PreviewRequest()> make;
    app::PreviewRenderer renderer{[this] { return std::optional<app::PreviewRequest>(make()); }};
    int sheets = 0;

    Driven() { renderer.setQuietMs(0); }
    void once()
    {
        QEventLoop loop;
        auto c = QObject::connect(&renderer, &app::PreviewRenderer::rendered, &loop,
                                  [&](const app::PreviewResult& r) {
                                      sheets = r.sheetCount;
                                      loop.quit();
                                  });
        renderer.invalidate();
        loop.exec();
        QObject::disconnect(c);
    }
};

// A colour change: the GUI thread copies the data and reads the options,
// the worker prepares, lays out and paints sheet 1 at the design page's size.
void BM_Preview_ColourChange(benchmark::State& state)
{
    const FixtureData person = typicalPerson(4);
    Driven d;
    int flip = 0;
    d.make = [&] {
        app::PreviewRequest r;
        r.templateNumber = int(state.range(0));
        r.options.sideColor = (flip++ % 2) ? QColor(200, 20, 30) : QColor(0, 128, 128);
        r.data = app::ReportSnapshot::copy(person, reportNames());
        r.dpi = kDesignDpi;
        return r;
    };
    d.once(); // templates loaded
    for (auto _ : state)
        d.once();
    state.counters["sheets"] = d.sheets;
}
BENCHMARK(BM_Preview_ColourChange)->DenseRange(1, 4)->Repetitions(5)->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond)->UseRealTime();

// Another person chosen: new data, so layout from scratch.
void BM_Preview_PersonChange(benchmark::State& state)
{
    FixtureData people[2] = {typicalPerson(4), typicalPerson(3)};
    people[1].clear(QStringLiteral("Personel"));
    addPerson(people[1], QStringLiteral("MEHMET ÖZTÜRK"));
    Driven d;
    int which = 0;
    d.make = [&] {
        app::PreviewRequest r;
        r.data = app::ReportSnapshot::copy(people[which++ % 2], reportNames());
        r.dpi = kDesignDpi;
        return r;
    };
    d.once();
    for (auto _ : state)
        d.once();
}
BENCHMARK(BM_Preview_PersonChange)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// One sheet of the window at fit-to-width on a 1920 x 1080 screen, the CV
// laid out already (as after scrolling or zooming).
void BM_Preview_WindowSheetFitWidth(benchmark::State& state)
{
    const FixtureData person = typicalPerson(4);
    app::PreviewEngine engine;
    app::PreviewRequest r;
    r.data = app::ReportSnapshot::copy(person, reportNames());
    r.dpi = 96.0 * kFitWidthPx / 793.7;
    engine.render(r);
    QSize size;
    for (auto _ : state)
        size = engine.render(r).images.value(0).size();
    state.counters["width"] = size.width();
    state.counters["height"] = size.height();
}
BENCHMARK(BM_Preview_WindowSheetFitWidth)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

// The first sheet of a CV of about twenty sheets, from its data.
void BM_Preview_TwentySheetsFirstSheet(benchmark::State& state)
{
    const FixtureData person = twentySheets();
    Driven d;
    int flip = 0;
    d.make = [&] {
        app::PreviewRequest r;
        r.options.sideColor = (flip++ % 2) ? QColor(200, 20, 30) : QColor(0, 128, 128);
        r.data = app::ReportSnapshot::copy(person, reportNames());
        r.dpi = kDesignDpi;
        return r;
    };
    d.once();
    for (auto _ : state)
        d.once();
    state.counters["sheets"] = d.sheets;
}
BENCHMARK(BM_Preview_TwentySheetsFirstSheet)->Repetitions(3)->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond)->UseRealTime();

// The whole program with the typical person, the design page and the
// "Önizleme" window open at 1920 x 1080 (argument 1) or not (0): the peak
// resident memory. Run each alone (--benchmark_filter=Memory/1) so nothing
// else counts.
void BM_Preview_WindowMemory(benchmark::State& state)
{
    for (auto _ : state) {
        app::ShellOptions options;
        options.programDir = QDir::currentPath();
        options.update.connectionTest = [] { return app::Reachability::Offline; };
        app::Shell shell(options);
        shell.showMainWindow();
        app::MainWindow* w = shell.mainWindow();
        w->showDesignPage();
        auto* controller = w->findChild<app::PreviewController*>();
        const bool withWindow = state.range(0) == 1;
        if (withWindow) {
            controller->showPreviewWindow();
            controller->previewWindow()->resize(1920, 1080);
        }
        app::PreviewWindow* win = controller->previewWindow();
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (controller->designRenderer()->isIdle() && controller->designRenderer()->renderCount() > 0
                && (!win || (win->renderer()->isIdle() && !win->sheetView(0)->picture().isNull())))
                loop.quit();
        });
        poll.start(10);
        QTimer::singleShot(30000, &loop, &QEventLoop::quit);
        loop.exec();
        state.counters["resident_MB"] = residentMb();
        if (win) {
            state.counters["sheets"] = win->sheetCount();
            state.counters["sheet_width"] = win->sheetView(0)->picture().width();
        }
    }
    state.SetLabel(state.range(0) == 1 ? "window open" : "design page only");
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    state.counters["peak_MB"] = double(u.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_Preview_WindowMemory)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    copyLevelPictures(dir.path());
    QDir::setCurrent(dir.path());
    writeFixturePhoto(QStringLiteral("img/photo.png"));
    writeFixtureDatabase(typicalPerson(4), QStringLiteral("datacv.db"));

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    QDir::setCurrent(QDir::tempPath());
    return 0;
}
