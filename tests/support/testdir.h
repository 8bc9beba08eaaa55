#pragma once

#include <QString>
#include <QTemporaryDir>

// A fresh temporary folder that is the current directory while the object
// lives: the program resolves datacv.db, img\ and db\ against it.
class TestDir {
public:
    TestDir();
    ~TestDir();
    TestDir(const TestDir&) = delete;
    TestDir& operator=(const TestDir&) = delete;

    QString path() const { return m_dir.path(); }
    QString filePath(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    QString m_previous;
};
