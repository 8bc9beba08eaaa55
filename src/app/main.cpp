// Sorelta: prepares a job seeker's CV from the data kept in datacv.db.
#include "app/shell.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    sorelta::app::prepareApplication(app);
    sorelta::app::Shell shell;
    return shell.exec();
}
