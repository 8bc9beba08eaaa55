// Application shell figures: one run of the idle refresh, and the time from
// process start to the main window painted, offscreen and offline, over a
// generated database of 10,000 people with ten rows in every section.
#include "generate.h"

#include "app/mainwindow.h"
#include "app/previewrender.h"
#include "app/previewwindow.h"
#include "data/datamodule.h"
#include "app/shell.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int kPeople = 10000;
constexpr int kRowsPerSection = 10;

// One generated database for all benchmarks of the run.
const QString& databaseFolder()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        generateDatabase(dir.filePath(QStringLiteral("datacv.db")), kPeople, kRowsPerSection);
        return dir.path();
    }();
    return path;
}

void settle()
{
    QEventLoop loop;
    QTimer::singleShot(20, &loop, &QEventLoop::quit);
    loop.exec();
}

struct RunningShell {
    std::unique_ptr<sorelta::app::Shell> shell;
    RunningShell()
    {
        QDir::setCurrent(databaseFolder());
        sorelta::app::ShellOptions options;
        options.programDir = databaseFolder();
        options.update.connectionTest = [] { return sorelta::app::Reachability::Offline; };
        shell = std::make_unique<sorelta::app::Shell>(options);
        shell->showMainWindow();
        settle();
    }
};

void BM_AppIdle(benchmark::State& state)
{
    RunningShell running;
    sorelta::app::MainWindow* w = running.shell->mainWindow();
    if (state.range(0) == 1) { // a page shown
        w->navigationButton(2)->click();
        settle();
    }
    for (auto _ : state)
        w->applyIdleRules();
    state.SetLabel(state.range(0) == 1 ? "page shown" : "start screen");
}
BENCHMARK(BM_AppIdle)->Arg(0)->Arg(1)->Repetitions(9)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

// The idle refresh with the 38 data-set actions brought up to date.
void BM_IdleWithActions(benchmark::State& state)
{
    RunningShell running;
    sorelta::app::MainWindow* w = running.shell->mainWindow();
    for (auto _ : state)
        w->idleRefresh();
}
BENCHMARK(BM_IdleWithActions)->Repetitions(9)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

// A resize of the window with a page and the preview beside it: the time
// until the layouts have placed everything at the new size.
void BM_WindowResize(benchmark::State& state)
{
    RunningShell running;
    sorelta::app::MainWindow* w = running.shell->mainWindow();
    w->resize(1920, 1050);
    w->showSection(3);
    settle();
    const QSize sizes[] = {QSize(1280, 800), QSize(1920, 1050)};
    int flip = 0;
    for (auto _ : state) {
        w->resize(sizes[flip++ % 2]);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
    }
    state.counters["preview shown"] = w->previewPane()->isVisible();
}
BENCHMARK(BM_WindowResize)->Repetitions(9)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

// A stored edit with the preview beside the page: the time from the row
// stored to the pane's new picture (copy, layout and painting off the GUI
// thread included). Between edits the renderer's quiet spell passes, as it
// does between a user's edits.
void BM_PreviewPaneFollowsSavedEdit(benchmark::State& state)
{
    RunningShell running;
    sorelta::app::MainWindow* w = running.shell->mainWindow();
    w->resize(1920, 1050);
    w->showSection(3);
    settle();
    sorelta::app::PreviewWindow* pane = w->previewPane();
    sorelta::data::Dataset* jobs = running.shell->dataModule()->dataset(sorelta::data::Section::Deneyim);
    int n = 0;
    bool ok = pane->isVisible() && !jobs->isEmpty();
    for (auto _ : state) {
        if (!ok)
            break;
        state.PauseTiming();
        QEventLoop quiet;
        QTimer::singleShot(sorelta::app::PreviewRenderer::kMaxWaitMs + 50, &quiet, &QEventLoop::quit);
        quiet.exec();
        state.ResumeTiming();
        QEventLoop loop;
        auto c = QObject::connect(pane, &sorelta::app::PreviewWindow::updated, &loop, &QEventLoop::quit);
        QTimer::singleShot(10000, &loop, [&] { ok = false; loop.quit(); });
        jobs->edit();
        jobs->setValue(QStringLiteral("gorev"), QStringLiteral("Görev %1").arg(++n));
        jobs->post();
        loop.exec();
        QObject::disconnect(c);
    }
    if (!ok)
        state.SkipWithError("the pane did not follow the edit");
}
BENCHMARK(BM_PreviewPaneFollowsSavedEdit)->Iterations(20)->Repetitions(3)->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StartToWindowShown(benchmark::State& state)
{
    const QString folder = databaseFolder();
    for (auto _ : state) {
        QProcess probe;
        probe.setWorkingDirectory(folder);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        probe.setProcessEnvironment(env);
        QElapsedTimer clock;
        clock.start();
        probe.start(QStringLiteral(SORELTA_STARTPROBE), {});
        bool shown = false;
        while (!shown && probe.waitForReadyRead(10000))
            shown = probe.readAll().contains("shown");
        const double seconds = double(clock.nsecsElapsed()) / 1e9;
        probe.waitForFinished(10000);
        if (!shown) {
            state.SkipWithError("the probe did not show its window");
            break;
        }
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(BM_StartToWindowShown)
    ->Iterations(1)
    ->Repetitions(15)
    ->UseManualTime()
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

// The offscreen platform reports every fixed window size; that is noise here.
void quietOffscreen(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.startsWith(QLatin1String("This plugin does not support")))
        return;
    qt_message_output(type, context, message);
}

} // namespace

int main(int argc, char** argv)
{
    qInstallMessageHandler(quietOffscreen);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
