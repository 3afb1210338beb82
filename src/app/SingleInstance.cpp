// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/SingleInstance.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QPointer>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTimer>

#include <optional>
#include <utility>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// A request is one short line; a path is at most a few thousand bytes, even encoded.
constexpr qsizetype kMaxMessage = 64 * 1024;

const QByteArray kRaise = QByteArrayLiteral("raise");
const QByteArray kOpen = QByteArrayLiteral("open-path ");

#ifdef Q_OS_UNIX
// Whether `path` is a folder (itself, not a link to one) that belongs to this user and that no
// one else may enter. Says why not in `problem`.
bool isPrivateFolder(const QString& path, QString* problem)
{
    struct stat info
    {
    };
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0) {
        *problem = QStringLiteral("%1 cannot be read: %2").arg(path, qt_error_string(errno));
        return false;
    }
    if (!S_ISDIR(info.st_mode))
        *problem = QStringLiteral("%1 is not a folder").arg(path);
    else if (info.st_uid != ::geteuid())
        *problem = QStringLiteral("%1 belongs to another user").arg(path);
    else if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        *problem = QStringLiteral("%1 is open to other users").arg(path);
    else
        return true;
    return false;
}

// The folder `name` inside `base`, made for this user alone if it is not there yet; empty when
// it cannot be made or is not private.
QString makePrivateFolder(const QString& base, const QString& name, QString* problem)
{
    const QString folder = QDir(base).filePath(name);
    const QByteArray native = QFile::encodeName(folder);
    if (::mkdir(native.constData(), S_IRWXU) == 0) {
        // The umask may have taken some of the user's own rights away.
        ::chmod(native.constData(), S_IRWXU);
    } else if (errno != EEXIST) {
        *problem = QStringLiteral("%1 cannot be made: %2").arg(folder, qt_error_string(errno));
        return {};
    }
    return isPrivateFolder(folder, problem) ? folder : QString();
}
#endif

// The folder for the lock and the socket: inside the desktop's runtime folder when that is the
// user's own, otherwise in the temporary folder, where the user id in the name keeps the users
// of the machine apart and the checks keep anyone else from preparing the folder for us.
QString privateFolder(const QString& name, QString* problem)
{
#ifdef Q_OS_UNIX
    const QString own = name + QLatin1Char('-') + QString::number(::geteuid());
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    QString unused;
    if (QDir::isAbsolutePath(runtime) && isPrivateFolder(runtime, &unused)) {
        const QString folder = makePrivateFolder(runtime, own, &unused);
        if (!folder.isEmpty())
            return folder;
    }
    return makePrivateFolder(QDir::tempPath(), own, problem);
#else
    // Elsewhere the user's own application data folder is private already.
    const QString folder =
        QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)).filePath(name);
    if (!QDir().mkpath(folder)) {
        *problem = QStringLiteral("%1 cannot be made").arg(QDir::toNativeSeparators(folder));
        return {};
    }
    return folder;
#endif
}

// Whether the program at the other end of a connected local socket runs as this user.
bool peerIsThisUser([[maybe_unused]] qintptr descriptor)
{
#if defined(Q_OS_LINUX)
    struct ucred peer
    {
    };
    socklen_t size = sizeof peer;
    return ::getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 &&
           peer.uid == ::geteuid();
#elif defined(Q_OS_UNIX)
    uid_t uid = 0;
    gid_t gid = 0;
    return ::getpeereid(int(descriptor), &uid, &gid) == 0 && uid == ::geteuid();
#else
    // The pipe is made for the user's own programs only.
    return true;
#endif
}

} // namespace

SingleInstance::SingleInstance(const QString& name, QObject* parent)
    : QObject(parent), m_retry(new QTimer(this))
{
    m_retry->setSingleShot(true);
    m_retry->setInterval(200);
    connect(m_retry, &QTimer::timeout, this, &SingleInstance::deliver);
    m_folder = privateFolder(name, &m_problem);
    if (m_folder.isEmpty())
        return;
    const QDir folder(m_folder);
    m_lockPath = folder.filePath(name + QStringLiteral(".lock"));
    m_socketPath = folder.filePath(name + QStringLiteral(".socket"));
}

SingleInstance::~SingleInstance() = default;

QByteArray SingleInstance::requestMessage(const QString& absolutePath)
{
    if (absolutePath.isEmpty())
        return kRaise + '\n';
    return kOpen + absolutePath.toUtf8().toBase64() + '\n';
}

bool SingleInstance::claim(const QString& file)
{
    const auto runAlone = [this](const QString& why) {
        qWarning("%s: %s. This copy runs on its own: starting the program again opens another "
                 "copy instead of bringing this one forward.",
                 qPrintable(QCoreApplication::applicationName()), qPrintable(why));
        return true;
    };
    if (m_folder.isEmpty())
        return runAlone(
            QStringLiteral("no private folder for the single-copy lock (%1)").arg(m_problem));

    m_lock = std::make_unique<QLockFile>(m_lockPath);
    // A copy that crashed leaves its lock behind; Qt takes over a lock whose process is gone.
    m_lock->setStaleLockTime(0);
    if (!m_lock->tryLock(0)) {
        if (m_lock->error() != QLockFile::LockFailedError)
            return runAlone(QStringLiteral("the lock %1 cannot be written").arg(m_lockPath));
        QLocalSocket socket;
        socket.connectToServer(m_socketPath);
        if (socket.waitForConnected(1000)) {
            // Only a copy of our own user hears which document we were asked to open.
            if (peerIsThisUser(socket.socketDescriptor())) {
                socket.write(requestMessage(file.isEmpty() ? QString()
                                                           : QFileInfo(file).absoluteFilePath()));
                socket.waitForBytesWritten(1000);
                socket.disconnectFromServer();
            } else {
                socket.abort();
            }
        }
        return false;
    }
    listen();
    return true;
}

void SingleInstance::listen()
{
    QLocalServer::removeServer(m_socketPath);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* peer = m_server->nextPendingConnection()) {
            connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
            if (!peerIsThisUser(peer->socketDescriptor())) {
                peer->abort();
                peer->deleteLater();
                continue;
            }
            connect(peer, &QLocalSocket::readyRead, this, [this, peer] { read(peer); });
        }
    });
    if (!m_server->listen(m_socketPath))
        qWarning("%s: a later start cannot reach this copy: %s",
                 qPrintable(QCoreApplication::applicationName()),
                 qPrintable(m_server->errorString()));
}

namespace {

std::optional<QString> openPath(const QByteArray& line)
{
    const auto bytes = QByteArray::fromBase64Encoding(line.mid(kOpen.size()),
                                                      QByteArray::AbortOnBase64DecodingErrors);
    if (!bytes)
        return std::nullopt;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString path = utf8.decode(*bytes);
    if (utf8.hasError() || path.contains(QChar(0)) || !QDir::isAbsolutePath(path))
        return std::nullopt;
    return path;
}

} // namespace

void SingleInstance::read(QLocalSocket* peer)
{
    // The line may arrive in pieces; act once it is whole.
    if (!peer->canReadLine()) {
        if (peer->bytesAvailable() > kMaxMessage)
            peer->abort();
        return;
    }
    QByteArray line = peer->readLine(kMaxMessage);
    peer->disconnectFromServer();
    if (!line.endsWith('\n'))
        return;
    line.chop(1);

    // Anything else is not from a copy of this version, and is left alone.
    Request request;
    if (line.startsWith(kOpen)) {
        const std::optional<QString> path = openPath(line);
        if (!path)
            return;
        request = {true, *path, false};
    } else if (line != kRaise) {
        return;
    }
    // Handled from the event loop, once this connection is done with: handling may show a box
    // whose own event loop sees the connection end and deletes its socket.
    m_pending << request;
    QMetaObject::invokeMethod(this, &SingleInstance::deliver, Qt::QueuedConnection);
}

void SingleInstance::deliver()
{
    // One request at a time: one that comes while a box of an earlier one is open waits for it.
    if (m_delivering)
        return;
    m_delivering = true;
    const QPointer<SingleInstance> alive(this);
    while (!m_pending.isEmpty()) {
        // A document opened underneath an open dialog, box or menu would change what that one
        // works on when it closes: the request waits for it, and the window comes forward now.
        Request& next = m_pending.first();
        if (next.open && (QApplication::activeModalWidget() || QApplication::activePopupWidget())) {
            const bool announce = !std::exchange(next.waiting, true);
            m_retry->start();
            if (announce)
                Q_EMIT raiseRequested();
            break;
        }
        const Request request = m_pending.takeFirst();
        if (request.open)
            Q_EMIT openRequested(request.path);
        else
            Q_EMIT raiseRequested();
        if (!alive)
            return;
    }
    if (alive)
        m_delivering = false;
}
