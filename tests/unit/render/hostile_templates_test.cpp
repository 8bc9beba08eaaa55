// Template files that are not what they claim: FIFOs, devices, folders,
// huge or foreign-encoded files, absurd geometry and extends chains that
// circle or go too deep. Each is named in one line by the catalogue and
// refused by `sorelta-export --check-template`, and none of them stops
// either from finishing (this program runs under a CTest time limit: a
// read that blocks or never ends fails it).
#include "testdir.h"

#include "data/inifile.h"
#include "render/loader.h"
#include "render/templatecatalog.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace sorelta;
using namespace sorelta::render;

namespace {

void write(const QString& path, const QByteArray& text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << qPrintable(path);
    f.write(text);
}

QByteArray extending(const QByteArray& base, const QByteArray& name, const QByteArray& rest = {})
{
    return R"({"format":"sorelta-template 1","extends":")" + base + R"(","name":")" + name + "\"" +
           (rest.isEmpty() ? QByteArray() : "," + rest) + "}";
}

// file -> base, file_1 -> ..., the last extending template1: `links` bases.
void chain(const QString& folder, const QString& stem, int links)
{
    for (int i = 0; i < links; ++i) {
        const QByteArray base = i + 1 < links ? (stem + QStringLiteral("_%1").arg(i + 1)).toUtf8() : "template1";
        write(QStringLiteral("%1/%2_%3.json").arg(folder, stem).arg(i), extending(base, stem.toUtf8()));
    }
}

struct Check {
    int code = -1;
    QString err;
};

Check checkTemplate(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral(SORELTA_EXPORT_EXE), {QStringLiteral("--check-template"), path});
    p.waitForFinished(-1);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardError()).trimmed()};
}

} // namespace

TEST(HostileTemplates, EachIsNamedInOneLineAndNothingWaits)
{
    TestDir dir;
    const QString folder = dir.filePath(QStringLiteral("templates"));
    ASSERT_TRUE(QDir().mkpath(folder));
    auto at = [&](const char* name) { return folder + u'/' + QLatin1String(name); };

    ASSERT_EQ(::mkfifo(QFile::encodeName(at("pipe.json")).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), at("zero.json")));
    ASSERT_TRUE(QDir().mkpath(at("folder.json")));
    {
        QFile big(at("big.json")); // 50 MB, sparse
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        ASSERT_TRUE(big.resize(50 * 1024 * 1024));
    }
    write(at("value3mb.json"), extending("template1", "v", R"("changes":{"M_Egitim":{"text":")" + QByteArray(3 << 20, 'x') + "\"}}"));
    // a long value in a file under the size limit: the line is cut
    write(at("longvalue.json"), extending("template1", "l", R"("changes":{"M_Egitim":{"fill":")" + QByteArray(600 << 10, 'x') + "\"}}"));
    {
        const QString text = QString::fromUtf8(extending("template1", "u"));
        QByteArray utf16("\xFF\xFE");
        utf16.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
        write(at("utf16.json"), utf16);
    }
    write(at("far.json"), extending("template1", "f", R"("changes":{"M_Egitim":{"rect":["0mm","1000000000mm","10mm","10mm"]}})"));
    write(at("farnumber.json"), extending("template1", "g", R"("changes":{"M_Egitim":{"rect":[0,1e300,10,10]}})"));
    write(at("poster.json"), extending("template1", "p", R"("paper":{"width":"1000mm","height":"1400mm","margin":"10mm"})"));
    write(at("pipebase.json"), extending("pipe", "pb"));
    write(at("zerobase.json"), extending("zero", "zb"));
    write(at("bigbase.json"), extending("big", "bb"));
    write(at("ring_a.json"), extending("ring_b", "ra"));
    write(at("ring_b.json"), extending("ring_a", "rb"));
    write(at("self.json"), extending("self", "s"));
    chain(folder, QStringLiteral("deep16"), 16);
    chain(folder, QStringLiteral("deep17"), 17);

    struct Case {
        const char* file;
        const char* reason; // empty: a good template
    };
    const Case cases[] = {
        {"pipe.json", "adlandırılmış kanal (FIFO)"},
        {"zero.json", "bu bir aygıt"},
        {"folder.json", "bu bir klasör"},
        {"big.json", "çok büyük (50 MB; en çok 1.0 MB olabilir)"},
        {"value3mb.json", "çok büyük"},
        {"longvalue.json", "M_Egitim.fill: unknown colour \"xxx"},
        {"utf16.json", "utf16.json: template: şablon UTF-8 değil"},
        {"far.json", "M_Egitim.rect: beyond 10 m"},
        {"farnumber.json", "M_Egitim.rect: beyond 10 m"},
        {"poster.json", "template.paper: larger than A0"},
        {"pipebase.json", "adlandırılmış kanal (FIFO)"},
        {"zerobase.json", "bu bir aygıt"},
        {"bigbase.json", "çok büyük"},
        {"ring_a.json", "circle: ring_a.json → ring_b.json → ring_a.json"},
        {"ring_b.json", "circle: ring_b.json → ring_a.json → ring_b.json"},
        {"self.json", "circle: self.json → self.json"},
        {"deep17_0.json", "more than 16 templates extend one another"},
        {"deep16_0.json", ""},
    };

    const TemplateCatalog catalog = findTemplates({folder});
    const QString all = catalog.problems.join(u'\n');
    for (const Case& c : cases) {
        const QString file = QLatin1String(c.file);
        const QString reason = QString::fromUtf8(c.reason);
        // named at start when even its name cannot be read, else when chosen
        const auto problem = std::find_if(catalog.problems.begin(), catalog.problems.end(), [&](const QString& p) {
            return p.startsWith(file + QStringLiteral(": ")) || p.contains(u'/' + file + QStringLiteral(" okunmadı"));
        });
        const auto listed = std::find_if(catalog.templates.begin(), catalog.templates.end(),
                                         [&](const TemplateEntry& e) { return e.source.endsWith(u'/' + file); });
        EXPECT_NE(problem != catalog.problems.end(), listed != catalog.templates.end()) << c.file;
        QString line = problem != catalog.problems.end() ? *problem : QString();
        if (listed != catalog.templates.end()) {
            TemplateEntry e = *listed;
            try {
                describeTemplate(e);
            } catch (const TemplateError& error) {
                line = QString::fromStdString(error.what());
            }
        }
        if (reason.isEmpty()) {
            EXPECT_TRUE(line.isEmpty()) << c.file << ": " << qPrintable(line);
        } else {
            EXPECT_TRUE(line.contains(reason)) << c.file << ": " << qPrintable(line);
            EXPECT_LE(line.size(), 300) << c.file;
            EXPECT_FALSE(line.contains(u'\n')) << c.file;
        }

        const Check check = checkTemplate(at(c.file));
        EXPECT_EQ(check.code, reason.isEmpty() ? 0 : 1) << c.file << ": " << qPrintable(check.err);
        EXPECT_TRUE(check.err.contains(reason)) << c.file << ": " << qPrintable(check.err);
        EXPECT_LE(check.err.size(), 300 + 20) << c.file; // the tool's own "sorelta-export: "
    }
    // what cannot even be named: the FIFO, the device, the folder, the big
    // files and the one in UTF-16
    EXPECT_EQ(catalog.problems.size(), 6) << qPrintable(all);
}

// The fuzzers' corpora (fuzz/template, fuzz/settings: the seeds and every
// input that once made a reader fail) read as the program reads them: a
// template or a TemplateError, never a crash (the sanitizer pass of the
// suite checks the memory as well).
TEST(HostileTemplates, TheFuzzCorporaReadWithoutFault)
{
    const QDir templates(QStringLiteral(SORELTA_SOURCE_DIR "/fuzz/template"));
    const QStringList templateFiles = templates.entryList(QDir::Files);
    ASSERT_FALSE(templateFiles.isEmpty());
    for (const QString& name : templateFiles) {
        QFile f(templates.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << qPrintable(name);
        try {
            const auto t = loadTemplate(f.readAll());
            EXPECT_NE(t->mainPage(), nullptr) << qPrintable(name);
        } catch (const TemplateError& e) {
            EXPECT_LE(qstrlen(e.what()), 600u) << qPrintable(name); // one cut line, in UTF-8 bytes
        }
    }
    const QDir settings(QStringLiteral(SORELTA_SOURCE_DIR "/fuzz/settings"));
    for (const QString& name : settings.entryList(QDir::Files)) {
        QFile f(settings.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << qPrintable(name);
        // read, written and read again: what failed here was a crash
        const data::IniDocument ini = data::IniDocument::fromText(data::decodeSettingsText(f.readAll()));
        data::IniDocument::fromText(ini.toText());
    }
}
