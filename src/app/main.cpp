// Sorelta: prepares a job seeker's CV from the data kept in datacv.db.
#include "app/mainwindow.h"
#include "app/shell.h"
#include "app/singleinstance.h"
#include "data/datalocation.h"
#include "editors/messages.h"

#include <QApplication>
#include <QDir>

// Starts Qt, finds the program data, makes sure there is only one process per data folder, then
// runs the shell's event loop.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    sorelta::app::prepareApplication(app);
    const auto options = sorelta::app::locateProgramData(sorelta::data::DataPlaces::fromProcess());
    // An empty result ends the process with code 1 before any window exists.
    if (!options)
        return 1;
    // one window per data folder (the current folder now)
    sorelta::app::SingleInstance instance(QDir::currentPath());
    // Forwarded: a running instance for this folder took over, so this one exits with 0. Busy: an
    // instance holds the folder but does not answer, so an error is shown and the exit code is 1.
    switch (instance.start()) {
    case sorelta::app::SingleInstance::Outcome::Forwarded:
        return 0;
    case sorelta::app::SingleInstance::Outcome::Busy:
        sorelta::editors::Messages::error(
            nullptr, QStringLiteral("Sorelta bu veri klasörüyle zaten çalışıyor, ancak penceresi yanıt vermiyor:\n%1")
                         .arg(QDir::toNativeSeparators(QDir::currentPath())));
        return 1;
    case sorelta::app::SingleInstance::Outcome::First:
        break;
    }
    sorelta::app::Shell shell(*options);
    // The guard gets the window that later starts in this folder are forwarded to.
    instance.setWindow(shell.mainWindow());
    return shell.exec();
}
