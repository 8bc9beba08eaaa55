// Sorelta: prepares a job seeker's CV from the data kept in datacv.db.
#include "app/shell.h"
#include "data/datalocation.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    sorelta::app::prepareApplication(app);
    const auto options = sorelta::app::locateProgramData(sorelta::data::DataPlaces::fromProcess());
    if (!options)
        return 1;
    sorelta::app::Shell shell(*options);
    return shell.exec();
}
