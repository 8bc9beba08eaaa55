/*
 * Builds one complete application per test inside a fresh temporary folder and tears it down
 * again. The constructor only prepares the folder, the database and the options, so a test can
 * still change `options` before `start` or `show` creates the shell. `show` and `close` can be
 * repeated: `close` drops the shell and the next `show` builds a new one from the same folder. The
 * accessors reach controls through the window's own page accessors, and `runIdle` lets the idle
 * refresh finish before a test inspects anything.
 */
#include "shellfixture.h"

#include "data/schema.h"
#include "app/datasetactions.h"
#include "editors/listpage.h"
#include "editors/messages.h"
#include "editors/personalpage.h"
#include "editors/sectionpage.h"

#include <QAbstractEventDispatcher>
#include <QCheckBox>
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>

using namespace sorelta;

ShellFixture::ShellFixture(const QString& sql, bool createDatabase)
{
    // Clearing the log and going silent means message boxes are logged instead of shown. The
    // destructor undoes both.
    editors::Messages::clearLog();
    editors::Messages::setSilent(true);
    // With createDatabase false, no datacv.db exists in the folder.
    if (createDatabase) {
        data::createDatabaseFile(dir.filePath(QStringLiteral("datacv.db")));
        if (!sql.isEmpty()) {
            // `db` lives only inside this block, before the program opens the file.
            data::Database db(dir.filePath(QStringLiteral("datacv.db")));
            db.exec(sql);
        }
    }
    options.programDir = dir.path();
    // The connection test always reports Offline and the host points at local port 9, so the
    // update check never reaches the network.
    options.update.connectionTest = [] { return app::Reachability::Offline; };
    options.update.host = QStringLiteral("http://127.0.0.1:9");
    options.maintenancePauseMs = 0;
}

ShellFixture::~ShellFixture()
{
    // The shell is destroyed while silent mode is still on, so messages raised during teardown are
    // still logged.
    shell.reset();
    editors::Messages::setSilent(false);
    editors::Messages::clearLog();
}

void ShellFixture::start()
{
    shell = std::make_unique<app::Shell>(options);
}

void ShellFixture::show()
{
    // A show after close builds a new shell from the same folder, which rereads set.cv.
    if (!shell)
        start();
    shell->showMainWindow();
    // Waiting for idle means the idle refresh has run before the test inspects controls.
    runIdle();
}

void ShellFixture::close()
{
    // The window is closed first, while the shell is still alive, so the settings are written
    // before the shell is dropped.
    window()->close();
    shell.reset();
}

qint64 ShellFixture::addPerson(const QString& name)
{
    data::Dataset* p = dataM()->xPersonel();
    p->insert();
    p->setValue(QStringLiteral("ad"), name);
    p->post();
    // The key is read after `post()`, from the stored row.
    return p->value(QStringLiteral("SabitID")).toLongLong();
}

void ShellFixture::addSectionRow(data::Section section, const QString& column, const QString& value)
{
    data::Dataset* ds = dataM()->dataset(section);
    ds->insert();
    ds->setValue(column, value);
    ds->post();
}

QAbstractButton* ShellFixture::actionButton(const char* action) const
{
    const sorelta::app::DataSetAction* a = window()->action(QLatin1String(action));
    EXPECT_NE(a, nullptr) << action;
    // An unknown action name records a failure and yields null.
    return a ? window()->actionButton(a->info()) : nullptr;
}

QCheckBox* ShellFixture::showBox(data::Section section) const
{
    const editors::SectionPage* p = window()->sectionPage(section);
    return p ? p->showBox() : nullptr;
}

QCheckBox* ShellFixture::personalSwitch(int index) const
{
    // The index is used as given, without a range check.
    return window()->personalPage()->switches()[size_t(index)];
}

QAbstractButton* ShellFixture::extraInfoBox() const
{
    return window()->personalPage()->ruleControls().extraBox;
}

QCheckBox* ShellFixture::requestBox() const
{
    auto* p = qobject_cast<editors::ReferencesPage*>(window()->sectionPage(data::Section::Ref));
    return p ? p->requestBox() : nullptr;
}

int ShellFixture::visibleTabs() const
{
    int n = 0;
    for (int i = 0; i < pages()->count(); ++i)
        n += pages()->isTabVisible(i) ? 1 : 0;
    return n;
}

void runIdle()
{
    // Events that are already posted are handled before waiting for the idle point.
    QCoreApplication::processEvents();
    QEventLoop loop;
    // connected after the window's own handler, so it runs second
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &loop,
                     &QEventLoop::quit);
    // If the loop never reaches its idle point within 2 s, a failure is recorded and the loop
    // quits so the test cannot hang.
    QTimer::singleShot(2000, &loop, [&loop] {
        ADD_FAILURE() << "the event loop never got idle";
        loop.quit();
    });
    loop.exec();
}
