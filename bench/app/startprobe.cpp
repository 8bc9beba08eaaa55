// Starts Sorelta as the program does, in the current folder and offline,
// and prints "shown" once the main window has been painted for the first
// time; then quits. The startup benchmark times it from process start.
#include "app/mainwindow.h"
#include "app/shell.h"

#include <QApplication>
#include <QDir>
#include <QTimer>
#include <cstdio>

namespace {

class FirstPaint : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            QTimer::singleShot(0, qApp, [] {
                std::puts("shown");
                std::fflush(stdout);
                QCoreApplication::exit(0);
            });
        }
        return false;
    }

private:
    bool m_seen = false;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    sorelta::app::prepareApplication(app);
    sorelta::app::ShellOptions options;
    options.programDir = QDir::currentPath();
    options.update.connectionTest = [] { return sorelta::app::Reachability::Offline; };
    sorelta::app::Shell shell(options);
    FirstPaint probe;
    shell.mainWindow()->installEventFilter(&probe);
    return shell.exec();
}
