#pragma once

#include <QLockFile>
#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>

class QLocalServer;
class QWidget;

namespace sorelta::app {

// One running window per data folder. The first start holds a lock file in
// the data folder and listens on a local socket named after the folder; a
// second start finds the lock held, asks the first to bring its window to
// the front and ends. A lock left by a program that is no longer running
// (a crash) is taken over.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Outcome {
        First,       // the lock is ours: go on starting
        Forwarded,   // another start runs on this folder and was told to show itself
        Busy,        // the lock is held but its holder did not answer
    };

    static constexpr const char* kLockName = ".sorelta.lock";

    explicit SingleInstance(const QString& dataDir, QObject* parent = nullptr);
    ~SingleInstance() override;

    Outcome start();
    // From now on a second start brings `window` to the front.
    void setWindow(QWidget* window) { m_window = window; }
    // The socket name for a data folder.
    static QString serverName(const QString& dataDir);
    QString lockPath() const;

signals:
    // A second start asked for the window.
    void activationRequested();

private:
    void listen();
    void bringToFront();

    QString m_dir;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer* m_server = nullptr;
    QPointer<QWidget> m_window;
};

} // namespace sorelta::app
