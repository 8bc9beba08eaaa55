#include "app/singleinstance.h"
#include "testdir.h"

#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

using sorelta::app::SingleInstance;
using Outcome = SingleInstance::Outcome;

// A second start on the same folder asks the first to show its window and
// ends; another folder is another program.
TEST(SingleInstance, SecondStartBringsTheFirstWindowForward)
{
    TestDir dir;
    SingleInstance first(dir.path());
    ASSERT_EQ(first.start(), Outcome::First);
    EXPECT_TRUE(QFile::exists(first.lockPath()));
    QWidget window;
    window.showMinimized();
    first.setWindow(&window);
    QSignalSpy asked(&first, &SingleInstance::activationRequested);

    SingleInstance second(dir.path());
    EXPECT_EQ(second.start(), Outcome::Forwarded);
    EXPECT_TRUE(asked.wait(5000));
    EXPECT_FALSE(window.isMinimized());
    EXPECT_TRUE(window.isVisible());

    TestDir other;
    SingleInstance elsewhere(other.path());
    EXPECT_EQ(elsewhere.start(), Outcome::First);
    EXPECT_NE(SingleInstance::serverName(dir.path()), SingleInstance::serverName(other.path()));
}

// The lock of a program that crashed is taken over; a lock whose holder
// runs but does not answer is not.
TEST(SingleInstance, StaleLockIsTakenOverAndALiveOneIsNot)
{
    TestDir dir;
    // a lock left by a process that has ended
    QProcess gone;
    gone.start(QStringLiteral("true"), {});
    ASSERT_TRUE(gone.waitForStarted());
    const qint64 pid = gone.processId();
    ASSERT_TRUE(gone.waitForFinished());
    {
        QFile lock(dir.filePath(QLatin1String(SingleInstance::kLockName)));
        ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
        lock.write(QByteArray::number(pid) + "\nsorelta\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    }
    SingleInstance after(dir.path());
    EXPECT_EQ(after.start(), Outcome::First);

    // held by a running process (this one) without a window listening
    TestDir busy;
    QLockFile held(busy.filePath(QLatin1String(SingleInstance::kLockName)));
    ASSERT_TRUE(held.tryLock(0));
    SingleInstance blocked(busy.path());
    EXPECT_EQ(blocked.start(), Outcome::Busy);
}
