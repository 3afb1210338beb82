// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/document/SafeLockFile.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSysInfo>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <limits>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A lock file holds a process id, a program's name, a host's name and two ids: far less than this.
// Reading stops here, whatever the file is.
constexpr qsizetype kMaxLockBytes = 4096;

QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}

int openWithoutWaiting(const QByteArray& path, int flags)
{
    int fd = -1;
    do {
        fd = ::open(path.constData(), flags | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The file name of the program a process runs, as lock files record it; empty when it cannot
// be seen (a process of another user), `gone` set when there is no such process.
QString programOf(qint64 pid, bool* gone = nullptr)
{
    const QByteArray link = "/proc/" + QByteArray::number(pid) + "/exe";
    QByteArray target(4096, Qt::Uninitialized);
    const ssize_t length = ::readlink(link.constData(), target.data(), target.size());
    if (length <= 0) {
        if (gone)
            *gone = errno == ENOENT;
        return QString();
    }
    target.truncate(length);
    // A program replaced on the disk while it runs (an upgrade) is still that program.
    static const QByteArray deleted(" (deleted)");
    if (target.endsWith(deleted))
        target.chop(deleted.size());
    return QFileInfo(QFile::decodeName(target)).fileName();
}

bool isRunning(qint64 pid, const QString& program)
{
    if (pid <= 0 || pid > std::numeric_limits<pid_t>::max())
        return false;
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
        return false;
    bool gone = false;
    const QString running = programOf(pid, &gone);
    if (running.isEmpty())
        return !gone; // another user's process: taken to be the holder
    // The id may have been given to another program since.
    return running == QFileInfo(program).fileName();
}

QByteArray contents()
{
    QString program = programOf(QCoreApplication::applicationPid());
    if (program.isEmpty())
        program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    return QByteArray::number(QCoreApplication::applicationPid()) + '\n' + program.toUtf8() + '\n' +
           QSysInfo::machineHostName().toUtf8() + '\n' + QSysInfo::machineUniqueId() + '\n' +
           QSysInfo::bootUniqueId() + '\n';
}

bool writeAll(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

} // namespace

SafeLockFile::SafeLockFile(const QString& path) : m_path(path) {}

QString SafeLockFile::describeKind(unsigned mode)
{
    if (S_ISFIFO(mode))
        return QStringLiteral("a pipe");
    if (S_ISLNK(mode))
        return QStringLiteral("a link");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("a device");
    if (S_ISDIR(mode))
        return QStringLiteral("a folder");
    if (S_ISSOCK(mode))
        return QStringLiteral("a socket");
    return QStringLiteral("a special file");
}

SafeLockFile::~SafeLockFile()
{
    unlock();
}

SafeLockFile::Holder SafeLockFile::readHolder() const
{
    return readHolder(m_path);
}

SafeLockFile::Holder SafeLockFile::readHolder(const QString& path)
{
    Holder holder;
    const QByteArray native = ::native(path);
    struct stat named = {};
    if (::lstat(native.constData(), &named) != 0) {
        if (errno != ENOENT) {
            holder.state = Holder::Unknown;
            holder.what = QStringLiteral("a file that cannot be read");
        }
        return holder;
    }
    holder.state = Holder::Unknown;
    // Whatever is not a regular file is not opened at all: a pipe would wait for its writer,
    // a device could go on for ever.
    if (!S_ISREG(named.st_mode)) {
        holder.what = SafeLockFile::describeKind(named.st_mode);
        return holder;
    }
    const int fd = openWithoutWaiting(native, O_RDONLY);
    if (fd < 0) {
        if (errno == ENOENT)
            holder.state = Holder::None;
        holder.what = errno == ELOOP ? QStringLiteral("a link")
                                     : QStringLiteral("a file that cannot be read");
        return holder;
    }
    QByteArray bytes(kMaxLockBytes, Qt::Uninitialized);
    qsizetype got = 0;
    struct stat opened = {};
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        holder.what = SafeLockFile::describeKind(opened.st_mode);
        ::close(fd);
        return holder;
    }
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, size_t(bytes.size() - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += n;
    }
    ::close(fd);
    bytes.truncate(got);
    bytes.replace("\r\n", "\n");

    const QList<QByteArray> lines = bytes.split('\n');
    bool ok = false;
    const qint64 pid = lines.value(0).toLongLong(&ok);
    if (!ok || pid <= 0) {
        holder.what = QStringLiteral("a file that names no holder");
        return holder;
    }
    holder.state = Holder::Known;
    holder.pid = pid;
    holder.app = QString::fromUtf8(lines.value(1));
    holder.host = QString::fromUtf8(lines.value(2));
    holder.hostId = lines.value(3);
    holder.bootId = lines.value(4);
    holder.modified = QDateTime::fromSecsSinceEpoch(opened.st_mtim.tv_sec);
    return holder;
}

bool SafeLockFile::isStale(const Holder& holder, qint64 staleAfterMs) const
{
    if (holder.state != Holder::Known)
        return false;
    bool sameHost = holder.host.isEmpty() || holder.host == QSysInfo::machineHostName();
    if (!holder.hostId.isEmpty()) {
        const QByteArray ours = QSysInfo::machineUniqueId();
        if (!ours.isEmpty())
            sameHost = holder.hostId == ours;
    }
    if (sameHost) {
        // Made before this computer last started: nothing of that time still runs.
        if (!holder.bootId.isEmpty() && holder.bootId != QSysInfo::bootUniqueId())
            return true;
        if (!isRunning(holder.pid, holder.app))
            return true;
    }
    return staleAfterMs > 0 &&
           qAbs(holder.modified.msecsTo(QDateTime::currentDateTimeUtc())) > staleAfterMs;
}

bool SafeLockFile::tryLock(qint64 staleAfterMs)
{
    if (m_fd >= 0)
        return true;
    const QByteArray native = ::native(m_path);
    for (int attempt = 0; attempt < 2; ++attempt) {
        int fd = -1;
        do {
            fd = ::open(native.constData(),
                        O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666);
        } while (fd < 0 && errno == EINTR);
        if (fd >= 0) {
            // Held for as long as the file is open: a stale check elsewhere finds it taken.
            ::flock(fd, LOCK_EX | LOCK_NB);
            if (!writeAll(fd, contents())) {
                ::unlink(native.constData());
                ::close(fd);
                m_error = Error::Other;
                return false;
            }
            ::fdatasync(fd);
            m_fd = fd;
            m_error = Error::None;
            return true;
        }
        if (errno != EEXIST) {
            m_error = (errno == EACCES || errno == EROFS) ? Error::Permission : Error::Other;
            return false;
        }
        m_error = Error::Held;
        if (attempt > 0)
            break;
        const Holder holder = readHolder();
        if (holder.state == Holder::None)
            continue; // released in between
        if (!isStale(holder, staleAfterMs))
            break;
        // As QLockFile does: a lock beside it keeps two programs from removing it at once, the
        // second one then removing the first one's new lock.
        SafeLockFile removing(m_path + QLatin1String(".rmlock"));
        if (!removing.tryLock(30 * 1000))
            break;
        if (!isStale(readHolder(), staleAfterMs) || !removeStale())
            break;
    }
    return false;
}

bool SafeLockFile::removeStale()
{
    if (m_fd >= 0)
        return false;
    const QByteArray native = ::native(m_path);
    const int fd = openWithoutWaiting(native, O_RDONLY);
    if (fd < 0)
        return false;
    struct stat opened = {};
    struct stat named = {};
    // A holder that still runs keeps its flock(): its lock stays.
    const bool removable = ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) &&
                           ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
                           ::lstat(native.constData(), &named) == 0 && sameFile(opened, named) &&
                           ::unlink(native.constData()) == 0;
    ::close(fd);
    return removable;
}

void SafeLockFile::unlock()
{
    if (m_fd < 0)
        return;
    // Removed while still held, and only when it is still ours: a lock another program put in
    // its place stays.
    const QByteArray native = ::native(m_path);
    struct stat mine = {};
    struct stat named = {};
    if (::fstat(m_fd, &mine) == 0 && ::lstat(native.constData(), &named) == 0 &&
        sameFile(mine, named))
        ::unlink(native.constData());
    ::close(m_fd);
    m_fd = -1;
    m_error = Error::None;
}
