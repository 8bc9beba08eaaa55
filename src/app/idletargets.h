#pragma once

#include "app/mainwindow.h"

#include <QString>
#include <QStringList>
#include <array>

class QAbstractButton;
class QAction;
class QComboBox;
class QLineEdit;
class QWidget;

namespace sorelta::data {
class Dataset;
}

namespace sorelta::app {

// The controls the rules read and set, taken once from the pages that made
// them when the window is first shown. One a page does not hand over is
// null, its part of a rule does nothing, and it is listed in `missing`
// (which a test keeps empty).
struct MainWindow::IdleTargets {
    QWidget* image1 = nullptr;
    QWidget* photoAdd = nullptr;
    QWidget* photoRemove = nullptr;
    QAction* popAdd = nullptr;
    QAction* popRemove = nullptr;

    QWidget* extraPanel = nullptr;
    QAbstractButton* extraBox = nullptr;

    struct Switch {
        QAbstractButton* box = nullptr;
        QWidget* field = nullptr;
        QWidget* label = nullptr;
    };
    std::array<Switch, 8> switches;

    struct Ongoing {
        QAbstractButton* box = nullptr;
        QWidget* endMonth = nullptr;
        QWidget* endYear = nullptr;
    };
    std::array<Ongoing, 3> ongoing;

    QComboBox* graphStyle = nullptr;
    QWidget* imageFormat = nullptr;
    QAbstractButton* chkRef = nullptr;
    QWidget* chkRefTalep = nullptr;
    QComboBox* gender = nullptr;
    QWidget* military = nullptr;
    QWidget* militarySwitch = nullptr;

    std::array<const data::Dataset*, kSectionCount> sectionData{};
    const data::Dataset* persons = nullptr;

    // the titles dialog: its edits, whose defaults and applied titles are
    // those of the language it edits
    const TitlesDialog* titlesDialog = nullptr;
    std::array<QLineEdit*, kSectionCount> titleEdits{};      // by edit number - 1
    QWidget* titlesReset = nullptr;
    QWidget* titlesSave = nullptr;

    QStringList missing;
};

} // namespace sorelta::app
