// sorelta-import: stores a JSON Resume file, or the ZIP of LinkedIn's data
// export, as a new person without the window, and prints the new person's
// SabitID.
//
//   sorelta-import [--db PATH] FILE
//
// Without --db the data is where the program finds it. The photo is
// copied into img/ beside the database. Notes on what could not be taken
// as it was go to stderr, one line each. Exit 0 on success; otherwise one
// line on stderr, exit 1, and nothing stored.
#include "data/database.h"
#include "data/datalocation.h"
#include "data/schema.h"
#include "exchange/jsonresume.h"
#include "exchange/linkedin.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <cstdio>

using namespace sorelta;

namespace {

const char kUsage[] = "usage: sorelta-import [--db PATH] FILE\n"
                      "       FILE: a JSON Resume (.json) or LinkedIn's data export (.zip)\n";

class Failure : public std::runtime_error {
public:
    explicit Failure(const QString& what) : std::runtime_error(what.toStdString()) {}
};

int run(const QStringList& args)
{
    QString db, file;
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == u"--help" || args[i] == u"-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (args[i] == u"--db") {
            if (++i >= args.size())
                throw Failure(QStringLiteral("--db needs a value"));
            db = args[i];
        } else if (args[i].startsWith(QLatin1String("--"))) {
            throw Failure(QStringLiteral("unknown option %1").arg(args[i]));
        } else if (!file.isEmpty()) {
            throw Failure(QStringLiteral("more than one FILE given (\"%1\")").arg(args[i]));
        } else {
            file = args[i];
        }
    }
    if (file.isEmpty())
        throw Failure(QStringLiteral("no FILE given; %1").arg(QString::fromLatin1(kUsage).trimmed()));
    if (db.isEmpty()) {
        const data::DataLocation where =
            data::locateData(data::DataPlaces::fromProcess(), data::FirstStart::LeaveAlone);
        if (!where.ok())
            throw Failure(where.message());
        db = where.databasePath;
    }
    if (!QFileInfo(db).isFile())
        throw Failure(QStringLiteral("the database %1 does not exist").arg(db));
    if (const QString problem = data::fileProblem(db); !problem.isEmpty())
        throw Failure(problem);

    data::Database database(db, data::Database::OpenMode::ReadWrite);
    database.setBusyTimeout(5000);
    const QString dataDir = QFileInfo(db).absolutePath();
    const exchange::ImportResult result = file.endsWith(QLatin1String(".zip"), Qt::CaseInsensitive)
        ? exchange::importLinkedIn(database, file, dataDir)
        : exchange::importJsonResume(database, file, dataDir);
    for (const QString& note : result.notes)
        std::fprintf(stderr, "sorelta-import: %s\n", qPrintable(note));
    std::printf("%lld\n", static_cast<long long>(result.personId));
    return 0;
}

void quietMessages(QtMsgType type, const QMessageLogContext&, const QString& msg)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "sorelta-import: %s\n", qPrintable(msg));
}

} // namespace

int main(int argc, char** argv)
{
    qInstallMessageHandler(quietMessages);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    try {
        return run(app.arguments());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "sorelta-import: %s\n", e.what());
        return 1;
    }
}
