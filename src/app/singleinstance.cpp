/*
 * Lets one run own a data folder. start() takes a lock file in the folder, and the run that gets
 * it listens on a local socket named after the folder. A later run that finds the lock held sends
 * "show" to that socket and reports Forwarded. The first run then brings its window to the front.
 */
#include "app/singleinstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QWidget>

namespace sorelta::app {

namespace {

// Time allowed both for connecting to the first run and for writing the message.
constexpr int kAnswerMs = 2000;
const QByteArray kShow = QByteArrayLiteral("show\n");

} // namespace

SingleInstance::SingleInstance(const QString& dataDir, QObject* parent)
    : QObject(parent)
    , m_dir(QFileInfo(dataDir).absoluteFilePath())
{
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::serverName(const QString& dataDir)
{
    // With the canonical path, two spellings of the same folder share one name. The canonical path
    // is empty for a folder that does not exist, and the absolute path is used then.
    const QString canonical = QFileInfo(dataDir).canonicalFilePath();
    const QByteArray key = (canonical.isEmpty() ? QFileInfo(dataDir).absoluteFilePath() : canonical).toUtf8();
    // The name is "sorelta-" followed by the first 20 hex digits of the path's SHA-1.
    return QStringLiteral("sorelta-") +
           QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex().left(20));
}

QString SingleInstance::lockPath() const
{
    return QDir(m_dir).filePath(QLatin1String(kLockName));
}

SingleInstance::Outcome SingleInstance::start()
{
    m_lock = std::make_unique<QLockFile>(lockPath());
    // held for the whole run: never stale by age, only when its holder is
    // gone (QLockFile checks whether that process still runs)
    m_lock->setStaleLockTime(0);
    // tryLock(0) does not wait for the holder.
    if (m_lock->tryLock(0)) {
        listen();
        return Outcome::First;
    }
    if (m_lock->error() == QLockFile::LockFailedError) {
        QLocalSocket socket;
        socket.connectToServer(serverName(m_dir));
        if (socket.waitForConnected(kAnswerMs)) {
            socket.write(kShow);
            socket.waitForBytesWritten(kAnswerMs);
            socket.disconnectFromServer();
            return Outcome::Forwarded;
        }
        // The lock is held, but no answer came within kAnswerMs.
        return Outcome::Busy;
    }
    // the folder cannot hold a lock file (read-only): run without one
    return Outcome::First;
}

void SingleInstance::listen()
{
    const QString name = serverName(m_dir);
    // a socket left by a crashed run would refuse the name
    QLocalServer::removeServer(name);
    m_server = new QLocalServer(this);
    // Only the same user may connect.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(name))
        return;
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                // Each chunk read is searched for "show"; a chunk without it does nothing.
                if (socket->readAll().contains(kShow.trimmed()))
                    bringToFront();
            });
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

void SingleInstance::bringToFront()
{
    // The signal is sent even when no window is set.
    emit activationRequested();
    if (!m_window)
        return;
    // Only the minimised bit is cleared, so a maximised window comes back maximised.
    if (m_window->isMinimized())
        m_window->setWindowState(m_window->windowState() & ~Qt::WindowMinimized);
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

} // namespace sorelta::app
