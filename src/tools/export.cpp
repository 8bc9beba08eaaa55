// sorelta-export: writes one person's CV without the window, with the same
// preparation, layout and writers the program uses.
//
//   sorelta-export [--db PATH] [--person SABITID] [--template N|FILE]
//                  [--settings SET_CV] [--side-color #RRGGBB] [--side-text-color #RRGGBB]
//                  [--top-color #RRGGBB] [--top-text-color #RRGGBB]
//                  [--graph-style 0-2] [--image-format 0-1] [--language tr|en]
//                  [--format pdf|docx|png|layout|json-resume] OUTPUT
//
//   sorelta-export --check-template FILE
//
//   sorelta-export --check-cv [--db PATH] [--person SABITID] [--settings SET_CV] [--json]
//
// --check-cv prints what the CV check finds for the person, one finding a
// line ("section: field: sentence"), or with --json as a JSON array of
// objects with rule, section, field, row and text; exit 0 with or without
// findings, 2 for bad usage.
//
// json-resume (also chosen by a name ending in .resume.json) writes the
// person as JSON Resume with the photo beside it; a plain .json is the
// layout.
// --language: the language of the words the CV writes itself (months,
// labels, titles); without it, the person's stored choice, else Turkish.
// --template N counts the templates as the design page lists them: the
// built-in ones, then the template files beside the program and in the
// user's folder; each file it leaves out is named on stderr in one line.
// Exit 0 on success; otherwise one line on stderr and exit 1, with no
// partial output left behind.
#include "data/datalocation.h"
#include "data/datamodule.h"
#include "data/designchoices.h"
#include "data/inifile.h"
#include "data/inputfile.h"
#include "data/savefile.h"
#include "check/cvcheck.h"
#include "check/spellservice.h"
#include "data/designchoices.h"
#include "exchange/jsonresume.h"
#include "render/cvlanguage.h"
#include "render/cvsettings.h"
#include "render/displaylist.h"
#include "render/docxwriter.h"
#include "render/layout.h"
#include "render/loader.h"
#include "render/preparation.h"
#include "render/templatecatalog.h"
#include "render/writers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>
#include <cstdio>
#include <memory>
#include <cstdlib>
#include <stdexcept>

using namespace sorelta;

namespace {

class Failure : public std::runtime_error {
public:
    explicit Failure(const QString& what) : std::runtime_error(what.toStdString()) {}
};

struct Arguments {
    QString db;                 // empty: found as the program finds it
    std::optional<qint64> person;
    QString templateNumber = QStringLiteral("1"); // the Nth template of the design page
    QString templateFile;       // a template file instead
    QString settings;
    QString format;
    QString output;
    QString language;           // empty: the person's stored choice
    render::CvOptions options;
};

QColor parseColor(const QString& option, const QString& v)
{
    static const QRegularExpression rgb(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
    if (!rgb.match(v).hasMatch())
        throw Failure(QStringLiteral("%1 wants a colour as #RRGGBB, not \"%2\"").arg(option, v));
    return QColor::fromString(v);
}

int parseInt(const QString& option, const QString& v, int low, int high)
{
    bool ok = false;
    const int n = v.toInt(&ok);
    if (!ok || n < low || n > high)
        throw Failure(QStringLiteral("%1 wants a number from %2 to %3, not \"%4\"").arg(option).arg(low).arg(high).arg(v));
    return n;
}

// "tr, en"
QString languageCodes()
{
    QStringList codes;
    for (const auto& [code, name] : render::cvLanguages())
        codes << code;
    return codes.join(QLatin1String(", "));
}

const char kUsage[] =
    "usage: sorelta-export [--db PATH] [--person SABITID] [--template N|FILE]\n"
    "                      [--settings SET_CV] [--side-color #RRGGBB] [--side-text-color #RRGGBB]\n"
    "                      [--top-color #RRGGBB] [--top-text-color #RRGGBB]\n"
    "                      [--graph-style 0-2] [--image-format 0-1] [--language tr|en]\n"
    "                      [--format pdf|docx|png|layout|json-resume] OUTPUT\n"
    "       sorelta-export --check-template FILE\n"
    "       sorelta-export --check-cv [--db PATH] [--person SABITID] [--settings SET_CV] [--json]\n";

Arguments parseArguments(const QStringList& args)
{
    Arguments a;
    for (int i = 1; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (arg == u"--help" || arg == u"-h") {
            std::fputs(kUsage, stdout);
            std::exit(0);
        }
        if (!arg.startsWith(QLatin1String("--"))) {
            if (!a.output.isEmpty())
                throw Failure(QStringLiteral("more than one OUTPUT given (\"%1\")").arg(arg));
            a.output = arg;
            continue;
        }
        if (i + 1 >= args.size())
            throw Failure(QStringLiteral("%1 needs a value").arg(arg));
        const QString v = args[++i];
        if (arg == u"--db")
            a.db = v;
        else if (arg == u"--person") {
            bool ok = false;
            a.person = v.toLongLong(&ok);
            if (!ok)
                throw Failure(QStringLiteral("--person wants a SabitID, not \"%1\"").arg(v));
        } else if (arg == u"--template") {
            // a number picks a template as the design page lists them;
            // anything else is a file
            bool number = false;
            v.toInt(&number);
            if (number)
                a.templateNumber = v;
            else
                a.templateFile = v;
        }
        else if (arg == u"--settings")
            a.settings = v;
        else if (arg == u"--side-color")
            a.options.sideColor = parseColor(arg, v);
        else if (arg == u"--side-text-color")
            a.options.sideTextColor = parseColor(arg, v);
        else if (arg == u"--top-color")
            a.options.topColor = parseColor(arg, v);
        else if (arg == u"--top-text-color")
            a.options.topTextColor = parseColor(arg, v);
        else if (arg == u"--graph-style")
            a.options.graphStyle = render::GraphStyle(parseInt(arg, v, 0, 2));
        else if (arg == u"--image-format")
            a.options.imageFormat = parseInt(arg, v, 0, 1) == 0 ? render::ImageFormat::Png : render::ImageFormat::Svg;
        else if (arg == u"--language") {
            if (!render::hasCvLanguage(v))
                throw Failure(QStringLiteral("--language wants one of %1, not \"%2\"").arg(languageCodes(), v));
            a.language = v;
        }
        else if (arg == u"--format") {
            if (v != u"pdf" && v != u"docx" && v != u"png" && v != u"layout" && v != u"json-resume")
                throw Failure(QStringLiteral("--format wants pdf, docx, png, layout or json-resume, not \"%1\"").arg(v));
            a.format = v;
        } else
            throw Failure(QStringLiteral("unknown option %1").arg(arg));
    }
    if (a.output.isEmpty())
        throw Failure(QStringLiteral("no OUTPUT given; usage: sorelta-export [options] OUTPUT"));
    if (a.format.isEmpty()) {
        const QString ext = QFileInfo(a.output).suffix().toLower();
        if (ext == u"pdf")
            a.format = QStringLiteral("pdf");
        else if (ext == u"docx")
            a.format = QStringLiteral("docx");
        else if (ext == u"png")
            a.format = QStringLiteral("png");
        else if (a.output.endsWith(QLatin1String(".resume.json"), Qt::CaseInsensitive))
            a.format = QStringLiteral("json-resume");
        else if (ext == u"json")
            a.format = QStringLiteral("layout");
        else
            throw Failure(QStringLiteral("cannot tell the format from \"%1\"; use --format").arg(a.output));
    }
    a.options.outputFormat = a.format == u"docx" ? render::OutputFormat::Docx : render::OutputFormat::Pdf;
    return a;
}

// The CV options a settings file (set.cv) keeps, read as the program reads
// them.
void applySettings(const QString& path, render::CvOptions& o)
{
    const data::InputFile in = data::readInputFile(path, data::InputKind::Settings);
    if (!in.ok())
        throw Failure(in.problem);
    const QByteArray& bytes = in.bytes;
    render::applyCvSettings(data::IniDocument::fromText(data::decodeSettingsText(bytes)), o);
}

void writeFileAtomically(const QString& path, const QByteArray& bytes)
{
    const QString failure = data::replaceFile(path, bytes);
    if (!failure.isEmpty())
        throw Failure(QStringLiteral("cannot write %1").arg(failure));
}

// Loads a template file as the program would and says what is wrong with
// it: the file, the place in it and the reason, on one line.
std::unique_ptr<render::Template> loadTemplateFile(const QString& path)
{
    try {
        return render::loadCheckedTemplate(path);
    } catch (const render::TemplateError& e) {
        throw Failure(QString::fromStdString(e.what()));
    }
}

// Without --db the data is where the program finds it: datacv.db in the
// current folder, beside the program, or in the user's data folder. The
// stored picture paths (img\...) are relative to that folder, so it becomes
// the current one; the file names given on the command line are taken
// from where the tool was started. Nothing is created.
void useProgramData(Arguments& a)
{
    const data::DataLocation where = data::locateData(data::DataPlaces::fromProcess(), data::FirstStart::LeaveAlone);
    if (where.problem == data::DataProblem::Missing)
        throw Failure(QStringLiteral("no datacv.db in the current folder, beside the program or in %1; use --db")
                          .arg(where.problemFolder));
    if (!where.ok())
        throw Failure(QStringLiteral("cannot read %1: %2").arg(QDir::toNativeSeparators(where.databasePath),
                                                                where.problemDetail));
    a.db = where.databasePath;
    a.output = QFileInfo(a.output).absoluteFilePath();
    if (!a.settings.isEmpty())
        a.settings = QFileInfo(a.settings).absoluteFilePath();
    if (!QDir::setCurrent(where.dataDir))
        throw Failure(QStringLiteral("cannot enter the data folder %1").arg(QDir::toNativeSeparators(where.dataDir)));
}

// The data file asked for (else the program's own), open, with the person
// asked for as its current one.
std::unique_ptr<data::DataModule> openData(Arguments& a)
{
    if (a.db.isEmpty())
        useProgramData(a);
    if (!QFileInfo(a.db).isFile())
        throw Failure(QStringLiteral("the database %1 does not exist").arg(a.db));
    auto dm = std::make_unique<data::DataModule>(a.db);
    dm->open();
    if (a.person && !dm->xPersonel()->locate(*a.person))
        throw Failure(QStringLiteral("no person with SabitID %1 in %2").arg(*a.person).arg(a.db));
    return dm;
}

// The Nth template as the design page lists them: the built-in ones, then
// the files of the template folders. When N is past the built-in ones,
// files that cannot be used are named on stderr, one line each, and the
// others still count.
std::unique_ptr<render::Template> numberedTemplate(const QString& number)
{
    // the built-in ones always come first, so a number among them needs no
    // look into the template folders (which costs milliseconds a file)
    bool ok = false;
    if (const int n = number.toInt(&ok); ok && n >= 1 && render::hasBuiltinTemplate(n))
        return loadTemplateFile(render::builtinTemplatePath(n));
    const render::TemplateCatalog catalog =
        render::findTemplates(render::templateFolders(QCoreApplication::applicationDirPath()));
    for (const QString& problem : catalog.problems)
        std::fprintf(stderr, "sorelta-export: template file left out: %s\n", qPrintable(problem));
    const int n = parseInt(QStringLiteral("--template"), number, 1, int(catalog.templates.size()));
    return loadTemplateFile(catalog.templates[n - 1].source);
}

// --- the CV check (--check-cv) ---------------------------------------------------------

class Usage : public std::runtime_error {
public:
    explicit Usage(const QString& what) : std::runtime_error(what.toStdString()) {}
};

// The CV language, which picks the dictionary and the language of the
// sentences: the one asked for, else the person's stored choice.
QString cvLanguage(data::DataModule& dm, qint64 person, const QString& asked)
{
    return !asked.isEmpty() ? asked : data::storedCvLanguage(*dm.database(), person);
}

// Sheets the person's CV takes with the chosen template (the first built-in
// one when none is stored or the stored one cannot be read).
int sheetCount(data::DataModule& dm, qint64 person, const render::CvOptions& options)
{
    std::unique_ptr<render::Template> tmpl;
    if (const auto choices = data::loadDesignChoices(*dm.database(), person); choices && !choices->templateSource.isEmpty()) {
        try {
            tmpl = render::loadCheckedTemplate(choices->templateSource);
        } catch (const render::TemplateError&) {
        }
    }
    if (!tmpl)
        tmpl = loadTemplateFile(render::builtinTemplatePath(1));
    render::prepareTemplate(*tmpl, options, dm);
    return int(render::layoutTemplate(*tmpl, dm).sheets.size());
}

int checkCv(const QStringList& args)
{
    Arguments a;
    bool json = false;
    for (int i = 1; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (arg == u"--check-cv")
            continue;
        if (arg == u"--json") {
            json = true;
            continue;
        }
        if (arg != u"--db" && arg != u"--person" && arg != u"--settings")
            throw Usage(QStringLiteral("--check-cv takes --db, --person, --settings and --json, not %1").arg(arg));
        if (i + 1 >= args.size())
            throw Usage(QStringLiteral("%1 needs a value").arg(arg));
        const QString v = args[++i];
        if (arg == u"--db") {
            a.db = v;
        } else if (arg == u"--settings") {
            a.settings = v;
        } else {
            bool ok = false;
            a.person = v.toLongLong(&ok);
            if (!ok)
                throw Usage(QStringLiteral("--person wants a SabitID, not \"%1\"").arg(v));
        }
    }
    const std::unique_ptr<data::DataModule> opened = openData(a);
    data::DataModule& dm = *opened;
    if (dm.xPersonel()->isEmpty())
        throw Failure(QStringLiteral("no person in %1").arg(a.db));
    const qint64 person = dm.xPersonel()->asInteger(QStringLiteral("SabitID"));
    if (!a.settings.isEmpty())
        applySettings(a.settings, a.options);
    a.options.militaryFieldShown =
        dm.text(QStringLiteral("Personel"), 0, QStringLiteral("cinsiyet")) != QStringLiteral("Kadın");

    const QString language = cvLanguage(dm, person, a.language);
    check::SpellService spelling;
    spelling.setLanguage(language);
    spelling.setNames(dm.text(QStringLiteral("Personel"), 0, QStringLiteral("ad")));
    const QString dataFolder = QFileInfo(a.db).absolutePath();
    spelling.setPersonalWordsFile(QDir(dataFolder).filePath(check::PersonalWords::fileName()));
    // the dictionary loads on its own thread while the CV is laid out
    spelling.speller();
    const int sheets = sheetCount(dm, person, a.options);
    if (!spelling.loadNow())
        std::fprintf(stderr, "sorelta-export: no %s dictionary in %s: spelling is not checked\n",
                     qPrintable(check::Dictionary::fileStem(language)), qPrintable(check::Dictionary::systemFolder()));

    check::CvCheckInput in;
    in.data = &dm;
    in.shown = a.options.shown;
    in.titles = a.options.titles;
    in.referencesOnRequest = a.options.referencesOnRequest;
    in.speller = spelling.speller();
    in.messages = language;
    in.dataFolder = dataFolder;
    in.sheets = sheets;
    const QList<check::Finding> findings = check::checkCv(in);
    if (json) {
        const QByteArray out = check::findingsJson(findings);
        std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
    } else {
        for (const check::Finding& f : findings)
            std::fputs((check::findingLine(f) + u'\n').toUtf8().constData(), stdout);
    }
    // the dictionary's many small allocations take longer to free than the
    // check takes to run; nothing is left to write, so the process ends here
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(0);
}

int run(const QStringList& args)
{
    if (args.contains(QStringLiteral("--check-cv"))) {
        try {
            return checkCv(args);
        } catch (const Usage& e) {
            std::fprintf(stderr, "sorelta-export: %s\n%s", e.what(), kUsage);
            return 2;
        }
    }
    if (args.size() >= 2 && args[1] == u"--check-template") {
        if (args.size() != 3)
            throw Failure(QStringLiteral("usage: sorelta-export --check-template FILE"));
        loadTemplateFile(args[2]);
        return 0;
    }
    Arguments a = parseArguments(args);

    const QFileInfo out(a.output);
    if (!out.absoluteDir().exists())
        throw Failure(QStringLiteral("cannot write %1: the folder %2 does not exist").arg(a.output, out.absolutePath()));
    std::unique_ptr<render::Template> tmpl;
    if (a.format != u"json-resume") // a JSON Resume has no layout
        tmpl = a.templateFile.isEmpty() ? numberedTemplate(a.templateNumber) : loadTemplateFile(a.templateFile);
    const std::unique_ptr<data::DataModule> opened = openData(a);
    data::DataModule& dm = *opened;

    if (a.format == u"json-resume") {
        if (dm.xPersonel()->isEmpty())
            throw Failure(QStringLiteral("no person in %1").arg(a.db));
        // stored photo paths are relative to the database's folder
        exchange::exportJsonResume(*dm.database(), dm.xPersonel()->asInteger(QStringLiteral("SabitID")),
                                   QFileInfo(a.db).absolutePath(), a.output);
        return 0;
    }

    if (!a.settings.isEmpty())
        applySettings(a.settings, a.options);
    a.options.language = !a.language.isEmpty() ? a.language
        : dm.xPersonel()->isEmpty()             ? QString::fromLatin1(render::kDataLanguage)
                                                : data::storedCvLanguage(*dm.database(),
                                                                         dm.xPersonel()->asInteger(QStringLiteral("SabitID")));
    a.options.militaryFieldShown =
        dm.text(QStringLiteral("Personel"), 0, QStringLiteral("cinsiyet")) != QStringLiteral("Kadın");

    render::prepareTemplate(*tmpl, a.options, dm);
    const render::DisplayList list = render::layoutTemplate(*tmpl, dm);
    if (!list.stopped.isEmpty())
        throw Failure(QStringLiteral("nothing written: the CV is longer than %1 sheets (%2)")
                          .arg(render::kMaxSheets)
                          .arg(list.stopped));

    if (a.format == u"layout")
        writeFileAtomically(a.output, render::displayListToJson(list));
    else if (a.format == u"pdf")
        render::writePdf(list, a.output, out.completeBaseName());
    else if (a.format == u"png")
        render::writePng(list, a.output);
    else if (a.format == u"docx")
        render::writeDocx(list, a.output, out.completeBaseName());
    return 0;
}

// Qt's own notes (such as a missing runtime folder) are not the tool's
// output: stderr carries only the one-line error of a failure.
void quietMessages(QtMsgType type, const QMessageLogContext&, const QString& msg)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "sorelta-export: %s\n", qPrintable(msg));
}

} // namespace

int main(int argc, char** argv)
{
    qInstallMessageHandler(quietMessages);
    // no window is ever shown: work without a display, whatever the
    // environment names, with the fonts the layout tests see
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    try {
        return run(app.arguments());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "sorelta-export: %s\n", e.what());
        return 1;
    }
}
