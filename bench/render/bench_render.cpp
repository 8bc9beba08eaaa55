// Speed of the CV renderer: preparation and layout, PDF writing, layout
// against the number of rows, a 20-sheet CV, and the whole exporter process.
// Runs in a temporary folder holding the level pictures.
#include "cvdatabase.h"
#include "cvfixture.h"

#include "data/database.h"
#include "data/schema.h"
#include "render/docxwriter.h"
#include "render/layout.h"
#include "render/loader.h"
#include "render/preparation.h"
#include "render/writers.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <unistd.h>
#include <sys/resource.h>
#include <sys/wait.h>

using namespace sorelta;

namespace {

double peakMb(int who)
{
    rusage u{};
    getrusage(who, &u);
    return double(u.ru_maxrss) / 1024.0; // kB on Linux
}

// Experience rows with descriptions of `sentences` sentences.
FixtureData withExperience(int rows, int sentences)
{
    FixtureData d = typicalPerson(0);
    d.clear(QStringLiteral("Deneyim"));
    for (int i = 0; i < rows; ++i)
        d.add(QStringLiteral("Deneyim"),
              {{"gorev", QStringLiteral("Geliştirici %1").arg(i + 1)}, {"isveren", QStringLiteral("Örnek A.Ş.")},
               {"basla_ay", QStringLiteral("Ocak")}, {"basla_yil", "2015"}, {"bitis_ay", QStringLiteral("Aralık")},
               {"bitis_yil", "2018"}, {"aciklama", rtfDescription(sentences)}});
    return d;
}

render::DisplayList prepareAndLayout(render::Template& t, const FixtureData& d)
{
    render::prepareTemplate(t, 1, render::CvOptions{}, d);
    return render::layoutTemplate(t, d);
}

void BM_LoadTemplate(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(render::loadBuiltinTemplate(1));
}
BENCHMARK(BM_LoadTemplate)->Unit(benchmark::kMillisecond);

// A typical person: every section filled, four half-page descriptions.
void BM_PrepareAndLayout_Typical(benchmark::State& state)
{
    const FixtureData d = typicalPerson(4);
    auto t = render::loadBuiltinTemplate(1);
    int sheets = 0;
    for (auto _ : state)
        sheets = int(prepareAndLayout(*t, d).sheets.size());
    state.counters["sheets"] = sheets;
}
BENCHMARK(BM_PrepareAndLayout_Typical)->Unit(benchmark::kMillisecond);

// The same CV in English: fixed-list values and phrases looked up.
void BM_PrepareAndLayout_TypicalEnglish(benchmark::State& state)
{
    const FixtureData d = typicalPerson(4);
    auto t = render::loadBuiltinTemplate(1);
    render::CvOptions english;
    english.language = QStringLiteral("en");
    int sheets = 0;
    for (auto _ : state) {
        render::prepareTemplate(*t, english, d);
        sheets = int(render::layoutTemplate(*t, d).sheets.size());
    }
    state.counters["sheets"] = sheets;
}
BENCHMARK(BM_PrepareAndLayout_TypicalEnglish)->Unit(benchmark::kMillisecond);

// The long fixture person (70-line profile, 40 jobs, 32 skills, long
// fields) in template N: the worst case a real user brings.
void BM_PrepareAndLayout_Long(benchmark::State& state)
{
    const FixtureData d = longPerson();
    const int number = int(state.range(0));
    auto t = render::loadBuiltinTemplate(number);
    int sheets = 0;
    for (auto _ : state) {
        render::prepareTemplate(*t, number, render::CvOptions{}, d);
        sheets = int(render::layoutTemplate(*t, d).sheets.size());
    }
    state.counters["sheets"] = sheets;
}
BENCHMARK(BM_PrepareAndLayout_Long)->DenseRange(1, 4)->Unit(benchmark::kMillisecond);

void BM_WritePdf_Typical(benchmark::State& state)
{
    const FixtureData d = typicalPerson(4);
    auto t = render::loadBuiltinTemplate(1);
    const render::DisplayList list = prepareAndLayout(*t, d);
    qsizetype bytes = 0;
    for (auto _ : state)
        bytes = render::renderPdf(list, QStringLiteral("Cv")).size();
    state.counters["bytes"] = double(bytes);
    state.counters["sheets"] = double(list.sheets.size());
}
BENCHMARK(BM_WritePdf_Typical)->Unit(benchmark::kMillisecond);

// The long fixture person in template N, written as PDF (layout not timed).
void BM_WritePdf_Long(benchmark::State& state)
{
    const FixtureData d = longPerson();
    const int number = int(state.range(0));
    auto t = render::loadBuiltinTemplate(number);
    render::prepareTemplate(*t, number, render::CvOptions{}, d);
    const render::DisplayList list = render::layoutTemplate(*t, d);
    qsizetype bytes = 0;
    for (auto _ : state)
        bytes = render::renderPdf(list, QStringLiteral("Cv")).size();
    state.counters["bytes"] = double(bytes);
    state.counters["sheets"] = double(list.sheets.size());
}
BENCHMARK(BM_WritePdf_Long)->DenseRange(1, 5)->Unit(benchmark::kMillisecond);

void BM_WriteDocx_Typical(benchmark::State& state)
{
    const FixtureData d = typicalPerson(4);
    auto t = render::loadBuiltinTemplate(1);
    const render::DisplayList list = prepareAndLayout(*t, d);
    qsizetype bytes = 0;
    for (auto _ : state)
        bytes = render::renderDocx(list, QStringLiteral("Cv")).size();
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_WriteDocx_Typical)->Unit(benchmark::kMillisecond);

// The long fixture person in template N, written as DOCX (layout not timed).
void BM_WriteDocx_Long(benchmark::State& state)
{
    const FixtureData d = longPerson();
    const int number = int(state.range(0));
    auto t = render::loadBuiltinTemplate(number);
    render::prepareTemplate(*t, number, render::CvOptions{}, d);
    const render::DisplayList list = render::layoutTemplate(*t, d);
    qsizetype bytes = 0;
    for (auto _ : state)
        bytes = render::renderDocx(list, QStringLiteral("Cv")).size();
    state.counters["bytes"] = double(bytes);
    state.counters["sheets"] = double(list.sheets.size());
}
BENCHMARK(BM_WriteDocx_Long)->DenseRange(1, 5)->Unit(benchmark::kMillisecond);

// Layout time against the number of experience rows (half-page descriptions).
void BM_Layout_Rows(benchmark::State& state)
{
    const FixtureData d = withExperience(int(state.range(0)), 8);
    auto t = render::loadBuiltinTemplate(1);
    int sheets = 0;
    for (auto _ : state)
        sheets = int(prepareAndLayout(*t, d).sheets.size());
    state.counters["sheets"] = sheets;
    state.counters["us_per_row"] = benchmark::Counter(double(state.range(0)),
                                                      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Layout_Rows)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// About 20 sheets: 200 experience rows with short descriptions, laid out and
// written as PDF, all in this process.
void BM_TwentySheets_LayoutAndPdf(benchmark::State& state)
{
    const FixtureData d = withExperience(200, 3);
    auto t = render::loadBuiltinTemplate(1);
    int sheets = 0;
    for (auto _ : state) {
        const render::DisplayList list = prepareAndLayout(*t, d);
        sheets = int(list.sheets.size());
        benchmark::DoNotOptimize(render::renderPdf(list, QStringLiteral("Cv")));
    }
    state.counters["sheets"] = sheets;
    state.counters["peak_MB"] = peakMb(RUSAGE_SELF);
}
BENCHMARK(BM_TwentySheets_LayoutAndPdf)->Unit(benchmark::kMillisecond);

// The same 20 sheets, only the PDF writing.
void BM_TwentySheets_Pdf(benchmark::State& state)
{
    const FixtureData d = withExperience(200, 3);
    auto t = render::loadBuiltinTemplate(1);
    const render::DisplayList list = prepareAndLayout(*t, d);
    qsizetype bytes = 0;
    for (auto _ : state)
        bytes = render::renderPdf(list, QStringLiteral("Cv")).size();
    state.counters["sheets"] = double(list.sheets.size());
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_TwentySheets_Pdf)->Unit(benchmark::kMillisecond);

// One rich text of `lines` short lines on paper of `paper` ("A4" or "A0"):
// the cost of breaking one long description at sheet feet. A field brings
// at most 20,000 characters, so the lines come from as many fields as they
// need, one after the other in the one box.
struct OneDescription {
    std::unique_ptr<render::Template> tmpl;
    FixtureData data;
};

OneDescription oneDescription(int lines, const char* paper)
{
    constexpr int kPerField = 3000;
    OneDescription out;
    FixtureData::Row row{{"ad", QStringLiteral("Ayşe")}};
    QStringList fields;
    for (int first = 0, n = 0; first < lines; first += kPerField, ++n) {
        const QString name = QStringLiteral("a%1").arg(n);
        row.insert(name, QStringList(qMin(kPerField, lines - first), QStringLiteral("Yayın")).join(u'\n'));
        fields << QStringLiteral("[Personel.\"%1\"]").arg(name);
    }
    out.data.add(QStringLiteral("Personel"), row);
    const bool a0 = qstrcmp(paper, "A0") == 0;
    const QByteArray json = QByteArray(R"({"format":"sorelta-template 1","name":"t","paper":{"width":")")
        + (a0 ? "841mm" : "210mm") + R"(","height":")" + (a0 ? "1189mm" : "297mm")
        + R"(","margin":"10mm"},"datasets":["Personel"],"pages":[{"name":"P1","bands":[
          {"band":"master","name":"M","dataset":"Personel","height":"10mm","objects":[
            {"kind":"rich","name":"D","rect":["0mm","0mm","150mm","10mm"],"text":)"
        + QJsonDocument(QJsonArray{fields.join(u'\n')}).toJson(QJsonDocument::Compact).mid(1).chopped(1)
        + "}]}]}]}";
    out.tmpl = render::loadTemplate(json);
    return out;
}

// Laying out one description of N short lines, broken at every sheet's foot
// (A0 sheets, so 50,000 lines stay under the sheet limit): the time per
// line should not grow with N.
void BM_Layout_DescriptionLines(benchmark::State& state)
{
    const int lines = int(state.range(0));
    const OneDescription d = oneDescription(lines, "A0");
    int sheets = 0;
    for (auto _ : state)
        sheets = int(render::layoutTemplate(*d.tmpl, d.data).sheets.size());
    state.counters["sheets"] = sheets;
    state.counters["us_per_line"] = benchmark::Counter(double(lines),
                                                       benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Layout_DescriptionLines)->Arg(100)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

// 20,000 short lines on A4 sheets, the case a pasted publication list makes.
void BM_Layout_TwentyThousandLinesA4(benchmark::State& state)
{
    const OneDescription d = oneDescription(20000, "A4");
    int sheets = 0;
    for (auto _ : state)
        sheets = int(render::layoutTemplate(*d.tmpl, d.data).sheets.size());
    state.counters["sheets"] = sheets;
    state.counters["peak_MB"] = peakMb(RUSAGE_SELF);
}
BENCHMARK(BM_Layout_TwentyThousandLinesA4)->Unit(benchmark::kMillisecond);

#ifdef SORELTA_EXPORT_EXE
void BM_ExportProcess_TypicalPdf(benchmark::State& state)
{
    if (!QFile::exists(QStringLiteral("datacv.db")))
        writeFixtureDatabase(typicalPerson(4), QStringLiteral("datacv.db"));
    // 0: the Turkish CV; 1: the English one
    const QStringList args = state.range(0) == 1 ? QStringList{QStringLiteral("--language"), QStringLiteral("en"), QStringLiteral("cv.pdf")}
                                                 : QStringList{QStringLiteral("cv.pdf")};
    for (auto _ : state) {
        QProcess p;
        p.start(QStringLiteral(SORELTA_EXPORT_EXE), args);
        p.waitForFinished(60000);
        if (p.exitCode() != 0) {
            state.SkipWithError(p.readAllStandardError().constData());
            break;
        }
    }
    state.counters["child_peak_MB"] = peakMb(RUSAGE_CHILDREN);
}
BENCHMARK(BM_ExportProcess_TypicalPdf)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ExportProcess_TypicalDocx(benchmark::State& state)
{
    if (!QFile::exists(QStringLiteral("datacv.db")))
        writeFixtureDatabase(typicalPerson(4), QStringLiteral("datacv.db"));
    for (auto _ : state) {
        QProcess p;
        p.start(QStringLiteral(SORELTA_EXPORT_EXE), {QStringLiteral("cv.docx")});
        p.waitForFinished(60000);
        if (p.exitCode() != 0) {
            state.SkipWithError(p.readAllStandardError().constData());
            break;
        }
    }
    state.counters["child_peak_MB"] = peakMb(RUSAGE_CHILDREN);
}
BENCHMARK(BM_ExportProcess_TypicalDocx)->Unit(benchmark::kMillisecond)->UseRealTime();

// One field of about 10 MB, exported by the exporter process: the time of
// the whole run and the process's own peak memory. The shapes: a profile
// description of plain words, the same as one unbroken word, an RTF
// description, and a name (a memo, not rich text) of one unbroken word.
void BM_ExportProcess_HugeField(benchmark::State& state)
{
    constexpr qsizetype kSize = 10 * 1024 * 1024;
    const int shape = int(state.range(0));
    FixtureData d = typicalPerson(0);
    QString value;
    if (shape == 0) {
        value = QStringLiteral("kelime ").repeated(kSize / 7);
    } else if (shape == 1 || shape == 3) {
        value = QString(kSize, u'x');
    } else {
        const QString one = rtfDescription(1);
        const qsizetype from = one.indexOf(QLatin1String("\\b "));
        const qsizetype to = one.lastIndexOf(QLatin1String("\\par"));
        const QString sentence = one.mid(from, to - from);
        value = one.left(from) + sentence.repeated(kSize / sentence.size()) + one.mid(to);
    }
    if (shape == 3) {
        FixtureData named;
        addPerson(named, value);
        d = named;
    } else {
        d.clear(QStringLiteral("Profil"));
        d.add(QStringLiteral("Profil"), {{"meslek", QStringLiteral("Yazılım Mühendisi")}, {"aciklama", value}});
    }
    const QString db = QStringLiteral("huge%1.db").arg(shape);
    QFile::remove(db);
    writeFixtureDatabase(d, db);
    const std::string exe = SORELTA_EXPORT_EXE;
    const std::string dbArg = db.toStdString();
    double peak = 0;
    for (auto _ : state) {
        const char* argv[] = {exe.c_str(), "--db", dbArg.c_str(), "huge.pdf", nullptr};
        pid_t pid = 0;
        if (posix_spawn(&pid, exe.c_str(), nullptr, nullptr, const_cast<char**>(argv), environ) != 0) {
            state.SkipWithError("cannot start the exporter");
            break;
        }
        int status = 0;
        rusage usage{};
        wait4(pid, &status, 0, &usage);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the export failed");
            break;
        }
        peak = qMax(peak, double(usage.ru_maxrss) / 1024.0);
    }
    state.counters["child_peak_MB"] = peak;
    state.counters["field_MB"] = double(value.size()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_ExportProcess_HugeField)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// Thirty experience descriptions of 10,000 short lines each: the layout
// stops at its sheet limit and the exporter writes nothing; the time until
// it says so and the process's peak memory (an upper bound: Linux counts a
// spawned child's peak from this process's own).
void BM_ExportProcess_SheetLimit(benchmark::State& state)
{
    FixtureData d = typicalPerson(0);
    for (int i = 0; i < 30; ++i)
        d.add(QStringLiteral("Deneyim"),
              {{"gorev", QStringLiteral("Görev %1").arg(i)}, {"aciklama", QStringLiteral("x\n").repeated(10000)}});
    const QString db = QStringLiteral("limit.db");
    QFile::remove(db);
    writeFixtureDatabase(d, db);
    const std::string exe = SORELTA_EXPORT_EXE;
    const std::string dbArg = db.toStdString();
    double peak = 0;
    for (auto _ : state) {
        const char* argv[] = {exe.c_str(), "--db", dbArg.c_str(), "limit.pdf", nullptr};
        pid_t pid = 0;
        if (posix_spawn(&pid, exe.c_str(), nullptr, nullptr, const_cast<char**>(argv), environ) != 0) {
            state.SkipWithError("cannot start the exporter");
            break;
        }
        int status = 0;
        rusage usage{};
        wait4(pid, &status, 0, &usage);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 1 || QFile::exists(QStringLiteral("limit.pdf"))) {
            state.SkipWithError("the exporter did not refuse the CV");
            break;
        }
        peak = qMax(peak, double(usage.ru_maxrss) / 1024.0);
    }
    state.counters["child_peak_MB"] = peak;
}
BENCHMARK(BM_ExportProcess_SheetLimit)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
#endif

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    copyLevelPictures(dir.path());
    QDir::setCurrent(dir.path());

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    QDir::setCurrent(QDir::tempPath());
    return 0;
}
