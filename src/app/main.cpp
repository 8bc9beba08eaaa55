// Placeholder window until the main window lands: opens the data module in
// the run folder and shows how many CVs the database holds.
#include "data/datamodule.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QLabel window;
    window.setWindowTitle(QStringLiteral("Sorelta 1.0"));
    window.setAlignment(Qt::AlignCenter);
    window.resize(480, 200);
    sorelta::data::DataModule dataM;
    try {
        dataM.open();
        window.setText(QStringLiteral("Veritabanında %1 CV var.").arg(dataM.xPersonel()->recordCount()));
    } catch (const std::exception& e) {
        window.setText(QString::fromUtf8(e.what()));
    }
    window.show();
    return app.exec();
}
