#pragma once

#include "data/datamodule.h"
#include "data/schema.h"
#include "editors/messages.h"
#include "testdir.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

// A fresh database (with the rows of `sql`), data module and page widget in
// a temporary folder; boxes are logged instead of shown.
struct PageFixture {
    TestDir dir;
    std::unique_ptr<sorelta::data::DataModule> dm;
    QWidget window;
    QWidget* tab = nullptr;

    explicit PageFixture(const char* sql = "")
    {
        using sorelta::editors::Messages;
        Messages::clearLog();
        Messages::setSilent(true);
        sorelta::data::createDatabaseFile(QStringLiteral("datacv.db"));
        if (*sql) {
            sorelta::data::Database db(QStringLiteral("datacv.db"));
            db.exec(QString::fromUtf8(sql));
        }
        dm = std::make_unique<sorelta::data::DataModule>();
        dm->open();
        tab = new QWidget(&window);
        tab->resize(664, 490);
        window.resize(664, 490);
    }
    ~PageFixture() { sorelta::editors::Messages::setSilent(false); }

    sorelta::data::Dataset* ds(sorelta::data::Section s) const { return dm->dataset(s); }
    // Shows the window and makes it active, for focus and painting.
    void show()
    {
        window.show();
        QApplication::setActiveWindow(&window);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
};

// Types text key by key, Turkish letters included.
inline void typeInto(QWidget* w, const QString& text)
{
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Picks item `index` of a combo box the way the user does: from its list.
inline void choose(QComboBox* combo, int index)
{
    combo->showPopup();
    QAbstractItemView* view = combo->view();
    const QModelIndex item = view->model()->index(index, combo->modelColumn());
    view->scrollTo(item);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(item).center());
}

// Clicks row `row` of a list grid.
inline void clickRow(QAbstractItemView* grid, int row)
{
    const QModelIndex item = grid->model()->index(row, 0);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(item).center());
}
