/*
 * Lets one running copy per user take requests from later ones. Claim() decides by a lock file:
 * the copy that gets it listens on a local socket, and one that does not sends a single line there
 * and gives up. The listener turns that line into a signal, so it needs a running event loop.
 */
#include "shell/SingleInstance.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>

SingleInstance::SingleInstance(const QString& name, QObject* parent) : QObject(parent)
{
    const QDir folder(RuntimeFolder());
    m_lockPath = folder.filePath(name + QStringLiteral(".lock"));
    m_socketPath = folder.filePath(name + QStringLiteral(".socket"));
}

// Defined here, where QLockFile is a complete type, as the unique_ptr needs; destroying the lock
// releases it.
SingleInstance::~SingleInstance() = default;

QString SingleInstance::RuntimeFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    QDir().mkpath(folder);
    return folder;
}

bool SingleInstance::Claim(const QString& file)
{
    m_lock = std::make_unique<QLockFile>(m_lockPath);
    // A copy that crashed leaves its lock behind; Qt takes over a lock whose process is gone.
    m_lock->setStaleLockTime(0);
    if (!m_lock->tryLock(0)) {
        QLocalSocket socket;
        socket.connectToServer(m_socketPath);
        if (socket.waitForConnected(1000)) {
            // One line: "raise", or "open" and the document's absolute path in UTF-8.
            socket.write(file.isEmpty()
                             ? QByteArray("raise\n")
                             : "open " + QFileInfo(file).absoluteFilePath().toUtf8() + '\n');
            // No event loop has to be running yet, so the write is pushed out here before
            // disconnecting.
            socket.waitForBytesWritten(1000);
            socket.disconnectFromServer();
        }
        return false;
    }

    // A crashed copy can leave its socket file, which would make listening fail. Removing it is
    // right only while holding the lock.
    QLocalServer::removeServer(m_socketPath);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* peer = m_server->nextPendingConnection()) {
            connect(peer, &QLocalSocket::readyRead, this, [this, peer] {
                // The line may arrive in pieces; act once it is whole.
                if (!peer->canReadLine())
                    return;
                // Drops the newline; "open /a b.txt" then yields "/a b.txt" from position 5.
                const QByteArray line = peer->readLine().chopped(1);
                if (line == "raise")
                    Q_EMIT raiseRequested();
                else if (line.startsWith("open "))
                    Q_EMIT openRequested(QString::fromUtf8(line.mid(5)));
                peer->disconnectFromServer();
            });
            connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
        }
    });
    m_server->listen(m_socketPath);
    return true;
}
