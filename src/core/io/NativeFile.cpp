// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/io/NativeFile.h"

#include "core/io/NativeDigest.h"
#include "core/io/NativeFileWriter.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <memory>

#ifdef Q_OS_UNIX
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <iterator>
#include <memory>
#endif
#ifdef Q_OS_LINUX
#include <sys/fsuid.h>
#endif

namespace NativeFileTesting {
void (*onFolderSynced)(const QByteArray& folder) = nullptr;
bool refuseUnnamedTemporaries = false;
void (*onTemporaryWritten)(const QByteArray& temporary) = nullptr;
void (*beforeSystemCall)(const char* call) = nullptr;
} // namespace NativeFileTesting

#ifdef Q_OS_UNIX

namespace {

// Marks a system call of a write that changes a file or a folder (see beforeSystemCall).
inline void step(const char* call)
{
    if (NativeFileTesting::beforeSystemCall)
        NativeFileTesting::beforeSystemCall(call);
}

NativeFileIdentity identityFrom(const struct stat& st)
{
    NativeFileIdentity identity;
    identity.exists = true;
    identity.device = quint64(st.st_dev);
    identity.inode = quint64(st.st_ino);
    identity.size = qint64(st.st_size);
#if defined(Q_OS_DARWIN)
    identity.modified = qint64(st.st_mtimespec.tv_sec) * 1000000000 + st.st_mtimespec.tv_nsec;
#else
    identity.modified = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
#endif
    return identity;
}

NativeFileIdentity identityOfDescriptor(int fd)
{
    struct stat st = {};
    return ::fstat(fd, &st) == 0 ? identityFrom(st) : NativeFileIdentity{};
}

} // namespace

static bool isLink(const QByteArray& path)
{
    struct stat st = {};
    return ::lstat(path.constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

NativeFileIdentity identityOfFile(const NativePath& path)
{
    struct stat st = {};
    if (path.isEmpty() || ::stat(path.bytes().constData(), &st) != 0)
        return {};
    NativeFileIdentity identity = identityFrom(st);
    identity.link = isLink(path.bytes());
    return identity;
}

bool fileRefusesWriting(const NativePath& path)
{
    struct stat st = {};
    if (path.isEmpty() || ::stat(path.bytes().constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    return (st.st_mode & 0222) == 0 || ::access(path.bytes().constData(), W_OK) != 0;
}

namespace {

QString kindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return QStringLiteral("a folder");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("a device");
    if (S_ISFIFO(mode))
        return QStringLiteral("a pipe");
    if (S_ISSOCK(mode))
        return QStringLiteral("a socket");
    return QStringLiteral("not a regular file");
}

// A descriptor closed when it goes out of scope.
class Descriptor
{
public:
    explicit Descriptor(int fd = -1) : m_fd(fd) {}
    ~Descriptor() { close(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int handle() const { return m_fd; }
    void reset(int fd)
    {
        close();
        m_fd = fd;
    }
    // Closes now; false (with errno set) when closing reported an error.
    bool close()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int m_fd;
};

QByteArray folderOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    if (slash == 0)
        return QByteArrayLiteral("/");
    return path.left(slash);
}

QByteArray nameOf(const QByteArray& path)
{
    return path.mid(path.lastIndexOf('/') + 1);
}

// The user whose rights a write uses.
uid_t saver()
{
#ifdef Q_OS_LINUX
    // An invalid id changes nothing and returns the current one.
    return uid_t(::setfsuid(uid_t(-1)));
#else
    return ::geteuid();
#endif
}

// Whether a link (whose own status is `link`) in the folder `folder` may be followed: one of the
// saver's own or root's, or one in a folder only its owner may write to. In a folder others may
// write to, another user could have put it in the place of the saver's file, to have the save
// replace a file of their choosing that the saver may write (in /tmp, or in a folder a group
// shares without the sticky bit).
bool mayFollow(const struct stat& link, const QByteArray& folder)
{
    if (link.st_uid == saver() || link.st_uid == 0)
        return true;
    struct stat dir = {};
    if (::stat(folder.constData(), &dir) != 0)
        return false;
    return (dir.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// The file a write replaces: `path`, or the file a symbolic link at `path` leads to (which need
// not exist yet). False, with `refused` set to the link, where a link may not be followed.
bool finalTarget(const QByteArray& path, QByteArray* target, QByteArray* refused)
{
    *target = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st = {};
        if (::lstat(target->constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            return true;
        if (!mayFollow(st, folderOf(*target))) {
            *refused = *target;
            return false;
        }
        QByteArray link(PATH_MAX, Qt::Uninitialized);
        const ssize_t length = ::readlink(target->constData(), link.data(), size_t(link.size()));
        if (length <= 0)
            return true;
        link.truncate(length);
        *target = link.startsWith('/') ? link : folderOf(*target) + '/' + link;
    }
    return true; // a loop: the open below reports it
}

// Temporary files are named `.<start of the name>.<hash of the name>.<process id>.tmp`: short
// whatever the file's name (a name may already be as long as a folder allows), telling which
// file they belong to, and which process wrote them.
QByteArray temporaryStem(const QByteArray& name)
{
    quint32 hash = 2166136261u;
    for (const char c : name)
        hash = (hash ^ quint8(c)) * 16777619u;
    QByteArray start = name.left(24);
    // Not a part of a multi-byte character.
    if (start.size() < name.size()) {
        while (!start.isEmpty() && (quint8(start.back()) & 0xC0) == 0x80)
            start.chop(1);
        if (!start.isEmpty() && (quint8(start.back()) & 0xC0) == 0xC0)
            start.chop(1);
    }
    if (start.startsWith('.'))
        start.remove(0, 1);
    return '.' + start + '.' + QByteArray::number(hash, 16).rightJustified(8, '0') + '.';
}

QByteArray temporaryName(const QByteArray& stem, int attempt)
{
    QByteArray name = stem + QByteArray::number(qint64(::getpid()));
    if (attempt > 0)
        name += '-' + QByteArray::number(attempt);
    return name + ".tmp";
}

// Removes the temporaries of the file `fileName` and of its `~` copy that writes which were
// killed left: those whose process is gone and that no one holds locked (a write holds its
// temporary locked, which also covers a process of another machine sharing the folder).
void removeStaleTemporaries(const QByteArray& folder, const QByteArray& fileName)
{
    DIR* dir = ::opendir(folder.constData());
    if (!dir)
        return;
    const QByteArray stems[] = {temporaryStem(fileName), temporaryStem(fileName + '~')};
    const int dirFd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (!name.endsWith(".tmp"))
            continue;
        const auto stem = std::find_if(std::begin(stems), std::end(stems),
                                       [&](const QByteArray& s) { return name.startsWith(s); });
        if (stem == std::end(stems))
            continue;
        QByteArray pidText = name.mid(stem->size(), name.size() - stem->size() - 4);
        const qsizetype dash = pidText.indexOf('-');
        if (dash >= 0)
            pidText.truncate(dash);
        bool ok = false;
        const qint64 pid = pidText.toLongLong(&ok);
        if (!ok || pid <= 0 || pidText.startsWith('+') || pid == qint64(::getpid()))
            continue;
        if (::kill(pid_t(pid), 0) == 0 || errno != ESRCH)
            continue;
        const Descriptor file(
            ::openat(dirFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat st = {};
        if (file.handle() < 0 || ::fstat(file.handle(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        if (::flock(file.handle(), LOCK_EX | LOCK_NB) == 0) {
            step("unlinkat");
            ::unlinkat(dirFd, entry->d_name, 0);
        }
    }
    ::closedir(dir);
}

// A temporary file in a folder: without a name until Name() where the system allows that.
struct Temporary
{
    Descriptor fd;
    QByteArray folder;
    QByteArray stem;
    QByteArray name; // empty while it has none

    ~Temporary() { discard(); }
    void discard()
    {
        if (!name.isEmpty()) {
            step("unlink");
            ::unlink(name.constData());
        }
        name.clear();
        fd.close();
    }
};

// Creates a temporary in `folder` for the file `fileName`; 0 or the system's reason.
int createTemporary(Temporary& temporary, const QByteArray& folder, const QByteArray& fileName,
                    mode_t mode)
{
    temporary.folder = folder;
    temporary.stem = temporaryStem(fileName);
    removeStaleTemporaries(folder, fileName);
#ifdef O_TMPFILE
    if (!NativeFileTesting::refuseUnnamedTemporaries) {
        step("open");
        const int fd = ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
        if (fd >= 0) {
            temporary.fd.reset(fd);
            return 0;
        }
        // File systems without unnamed files say so in one of these ways.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            return errno;
    }
#endif
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray name = folder + '/' + temporaryName(temporary.stem, attempt);
        step("open");
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0)
            return errno;
        temporary.fd.reset(fd);
        temporary.name = name;
        ::flock(fd, LOCK_EX);
        return 0;
    }
    return EEXIST;
}

// Gives an unnamed temporary its name; 0 or the system's reason.
int nameTemporary(Temporary& temporary)
{
    if (!temporary.name.isEmpty())
        return 0;
    // Locked before it can be seen, so that no other write takes it for a killed one's.
    ::flock(temporary.fd.handle(), LOCK_EX);
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(temporary.fd.handle());
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray name = temporary.folder + '/' + temporaryName(temporary.stem, attempt);
        step("linkat");
        int done =
            ::linkat(AT_FDCWD, self.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW);
#ifdef AT_EMPTY_PATH
        if (done != 0 && errno == ENOENT) // no /proc
            done = ::linkat(temporary.fd.handle(), "", AT_FDCWD, name.constData(), AT_EMPTY_PATH);
#endif
        if (done == 0) {
            temporary.name = name;
            return 0;
        }
        if (errno != EEXIST)
            return errno;
    }
    return EEXIST;
}

void syncFolder(const QByteArray& folder)
{
    const Descriptor dir(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.handle() < 0)
        return;
    // Some file systems cannot flush a folder; the rename stands all the same.
    step("fsync");
    ::fsync(dir.handle());
    if (NativeFileTesting::onFolderSynced)
        NativeFileTesting::onFolderSynced(folder);
}

NativeFileResult result(NativeFileResult::Kind kind, int error = 0, const QString& what = {})
{
    NativeFileResult result;
    result.kind = kind;
    result.error = error;
    result.what = what;
    return result;
}

// Writes straight into the open descriptor `fd`; a regular file is flushed to the disk.
NativeFileResult writeDirectly(Descriptor& fd, const std::function<bool(QIODevice&)>& write)
{
    NativeFileWriter device(fd.handle());
    if (!write(device))
        return result(NativeFileResult::CallbackFailed, device.writeError());
    struct stat st = {};
    step("fdatasync");
    if (::fstat(fd.handle(), &st) == 0 && S_ISREG(st.st_mode) && ::fdatasync(fd.handle()) != 0)
        return result(NativeFileResult::SystemError, errno);
    if (!fd.close())
        return result(NativeFileResult::SystemError, errno);
    return {};
}

// Copies everything `source` holds into a new file `backup` (replacing what had that name),
// flushed to the disk, with the owner, group and permissions of `old` as far as the saver may set
// them. Always a copy, never a link: the file itself is about to be overwritten. 0 or the
// system's reason.
int writeBackup(int source, const struct stat& old, const QByteArray& folder,
                const QByteArray& backup)
{
    Temporary copy;
    if (const int error = createTemporary(copy, folder, nameOf(backup), 0600))
        return error;
    step("fchown");
    if (::fchown(copy.fd.handle(), old.st_uid, old.st_gid) != 0)
        (void)::fchown(copy.fd.handle(), uid_t(-1), old.st_gid);
    step("fchmod");
    ::fchmod(copy.fd.handle(), old.st_mode & 0777);
    constexpr qsizetype kBlock = 1 << 20;
    const std::unique_ptr<char[]> block(new char[kBlock]);
    for (off_t offset = 0;;) {
        const ssize_t got = ::pread(source, block.get(), size_t(kBlock), offset);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return errno;
        if (got == 0)
            break;
        for (ssize_t done = 0; done < got;) {
            step("write");
            const ssize_t wrote = ::write(copy.fd.handle(), block.get() + done, size_t(got - done));
            if (wrote < 0 && errno == EINTR)
                continue;
            if (wrote <= 0)
                return wrote < 0 ? errno : EIO;
            done += wrote;
        }
        offset += got;
    }
    step("fdatasync");
    if (::fdatasync(copy.fd.handle()) != 0)
        return errno;
    if (const int error = nameTemporary(copy))
        return error;
    step("rename");
    if (!copy.fd.close() || ::rename(copy.name.constData(), backup.constData()) != 0)
        return errno;
    copy.name.clear();
    syncFolder(folder);
    return 0;
}

QByteArray absolutePath(const QByteArray& path)
{
    // The folder as the system resolves it, so that two spellings of one file share backups.
    char resolved[PATH_MAX];
    QByteArray folder = folderOf(path);
    if (::realpath(folder.constData(), resolved)) {
        folder = resolved;
    } else if (!folder.startsWith('/')) {
        char here[PATH_MAX];
        if (::getcwd(here, sizeof here))
            folder = QByteArray(here) + '/' + folder;
    }
    if (folder.endsWith('/'))
        folder.chop(1);
    return folder + '/' + nameOf(path);
}

// The renames that made the newest backup's name free, so that a save that fails can put the
// backups back where they were.
struct Rotation
{
    QList<std::pair<QByteArray, QByteArray>> moves; // from, to; in the order made
    QByteArray held; // the oldest backup, set aside until the save stands
};

bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool exists(const QByteArray& name)
{
    struct stat st = {};
    return ::lstat(name.constData(), &st) == 0;
}

// Makes the name of the newest backup of `path` free. Only the backups before the first missing
// one move one place older, so a gap (left by a save killed half-way, or by a backup deleted)
// closes and costs nothing more. Where none is missing, the oldest kept is set aside under a
// temporary name, removed once the save stands: a kill loses it as the save would have, a
// failure puts it back.
Rotation rotateBackups(const QByteArray& path, const NativeBackups& backups)
{
    Rotation rotation;
    // Left from a time when more were kept: the oldest go, as they would have with this count.
    for (int number = backups.count + 1; number <= NativeBackups::kMost; ++number) {
        const QByteArray name = backupName(path, backups, number);
        if (exists(name)) {
            step("unlink");
            ::unlink(name.constData());
        }
    }
    int free = 1;
    while (free <= backups.count && exists(backupName(path, backups, free)))
        ++free;
    if (free > backups.count) {
        free = backups.count;
        const QByteArray oldest = backupName(path, backups, free);
        const QByteArray newest = backupName(path, backups, 1);
        for (int attempt = 50; attempt < 100; ++attempt) {
            const QByteArray held =
                folderOf(newest) + '/' + temporaryName(temporaryStem(nameOf(newest)), attempt);
            if (exists(held))
                continue;
            step("rename");
            if (::rename(oldest.constData(), held.constData()) == 0) {
                rotation.moves.append({oldest, held});
                rotation.held = held;
            }
            break;
        }
    }
    for (int number = free - 1; number >= 1; --number) {
        const QByteArray from = backupName(path, backups, number);
        const QByteArray to = backupName(path, backups, number + 1);
        step("rename");
        if (::rename(from.constData(), to.constData()) == 0)
            rotation.moves.append({from, to});
    }
    return rotation;
}

// Puts the backups back as they were before `rotation`, removing first the newest backup the
// failed save made (`made`, or empty).
void undoRotation(Rotation& rotation, const QByteArray& made)
{
    if (!made.isEmpty()) {
        step("unlink");
        ::unlink(made.constData());
    }
    for (qsizetype i = rotation.moves.size() - 1; i >= 0; --i) {
        step("rename");
        ::rename(rotation.moves[i].second.constData(), rotation.moves[i].first.constData());
    }
    rotation = {};
}

// The save stands: the oldest backup set aside goes.
void finishRotation(Rotation& rotation)
{
    if (!rotation.held.isEmpty()) {
        step("unlink");
        ::unlink(rotation.held.constData());
    }
    rotation = {};
}

// Removes what killed writes left in the backups folder (where that is not the file's own).
void removeStaleBackupTemporaries(const QByteArray& path, const NativeBackups& backups)
{
    if (backups.count <= 0 || backups.folder.isEmpty())
        return;
    const QByteArray newest = backupName(path, backups, 1);
    removeStaleTemporaries(folderOf(newest), nameOf(newest).chopped(1));
}

// The backup names of `path` that are the file `st` itself, as a save killed after it linked its
// backup and before the rename leaves them: numbers 1 to kMost.
QList<int> backupsThatAreTheFile(const QByteArray& path, const NativeBackups& backups,
                                 const struct stat& st)
{
    QList<int> numbers;
    if (backups.count <= 0)
        return numbers;
    for (int number = 1; number <= NativeBackups::kMost; ++number) {
        struct stat backup = {};
        if (::lstat(backupName(path, backups, number).constData(), &backup) == 0 &&
            sameFile(backup, st))
            numbers.append(number);
    }
    return numbers;
}

// Keeps the file `target` (whose status is `old`), which a rename is about to replace, as its
// newest backup, whose name rotateBackups made free. A second name for it costs nothing; where
// the system cannot give one (another device, a file system without links) it is copied. 0 or
// the system's reason.
int keepBackup(const QByteArray& target, const struct stat& old, const NativeBackups& backups)
{
    const QByteArray newest = backupName(target, backups, 1);
    const QByteArray folder = folderOf(newest);
    int error = 0;
    step("link");
    if (::link(target.constData(), newest.constData()) == 0)
        return 0;
    error = errno;
    if (error == EEXIST) {
        // The oldest could not be set aside: linked under a passing name and renamed over, so
        // that name always holds a backup.
        const QByteArray passing = folder + '/' + temporaryName(temporaryStem(nameOf(newest)), 0);
        step("unlink");
        ::unlink(passing.constData());
        step("link");
        if (::link(target.constData(), passing.constData()) == 0) {
            step("rename");
            if (::rename(passing.constData(), newest.constData()) == 0)
                return 0;
            error = errno;
            step("unlink");
            ::unlink(passing.constData());
            return error;
        }
        error = errno;
    }
    if (error != EXDEV && error != EPERM && error != EMLINK && error != EOPNOTSUPP &&
        error != ENOTSUP)
        return error;
    const Descriptor source(::open(target.constData(), O_RDONLY | O_CLOEXEC));
    if (source.handle() < 0)
        return errno;
    return writeBackup(source.handle(), old, folder, newest);
}

// Whether the file `name` is a regular file holding the same bytes as `fd` (whose status is
// `st`).
bool sameContents(int fd, const struct stat& st, const QByteArray& name)
{
    const Descriptor other(
        ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat os = {};
    if (other.handle() < 0 || ::fstat(other.handle(), &os) != 0 || !S_ISREG(os.st_mode) ||
        os.st_size != st.st_size || sameFile(os, st))
        return false;
    constexpr qsizetype kBlock = 1 << 20;
    const std::unique_ptr<char[]> mine(new char[kBlock]);
    const std::unique_ptr<char[]> theirs(new char[kBlock]);
    for (off_t offset = 0; offset < st.st_size;) {
        const ssize_t got = ::pread(fd, mine.get(), size_t(kBlock), offset);
        if (got <= 0 || ::pread(other.handle(), theirs.get(), size_t(got), offset) != got ||
            std::memcmp(mine.get(), theirs.get(), size_t(got)) != 0)
            return false;
        offset += got;
    }
    return true;
}

// Writes the contents of the file `copy` back into `fd` (of `size` bytes before), flushed: the
// file written in place as it was. True when that worked.
bool restoreFrom(const QByteArray& copy, int fd, off_t size)
{
    const Descriptor source(::open(copy.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (source.handle() < 0)
        return false;
    constexpr qsizetype kBlock = 1 << 20;
    const std::unique_ptr<char[]> block(new char[kBlock]);
    off_t offset = 0;
    while (offset < size) {
        const ssize_t got = ::pread(source.handle(), block.get(),
                                    size_t(std::min<off_t>(kBlock, size - offset)), offset);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        for (ssize_t done = 0; done < got;) {
            step("pwrite");
            const ssize_t wrote =
                ::pwrite(fd, block.get() + done, size_t(got - done), offset + done);
            if (wrote < 0 && errno == EINTR)
                continue;
            if (wrote <= 0)
                return false;
            done += wrote;
        }
        offset += got;
    }
    step("ftruncate");
    if (::ftruncate(fd, size) != 0)
        return false;
    step("fdatasync");
    return ::fdatasync(fd) == 0;
}

// Writes the existing file `target` over in place, once a copy of its contents is safe beside it
// (or, with a backups folder, there): that copy is the newest backup. Where the write fails, the
// file gets its old contents back from that copy and the backups go back where they were.
NativeFileResult writeInPlace(const QByteArray& target, const QByteArray& folder,
                              const NativeBackups& backups,
                              const std::function<bool(QIODevice&)>& write)
{
    Descriptor fd(::open(target.constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC));
    if (fd.handle() < 0)
        return result(NativeFileResult::SystemError, errno);
    struct stat st = {};
    if (::fstat(fd.handle(), &st) != 0)
        return result(NativeFileResult::SystemError, errno);
    if (!S_ISREG(st.st_mode))
        return result(NativeFileResult::NotAFile, 0, kindOf(st.st_mode));
    QByteArray copy = target + '~';
    QByteArray skipped;
    int skippedError = 0;
    bool copied = false;
    Rotation rotation;
    // The newest backup is a whole copy of the file already where a save was killed after
    // making it and before writing: a second copy would only push an older backup out.
    const bool keptAlready =
        backups.count > 0 && sameContents(fd.handle(), st, backupName(target, backups, 1));
    if (keptAlready) {
        copy = backupName(target, backups, 1);
        copied = true;
    } else if (backups.count > 0) {
        removeStaleBackupTemporaries(target, backups);
        rotation = rotateBackups(target, backups);
        if (!backups.folder.isEmpty()) {
            const QByteArray newest = backupName(target, backups, 1);
            if (const int error = writeBackup(fd.handle(), st, folderOf(newest), newest)) {
                // The copy the write needs goes beside the file, as without backups.
                undoRotation(rotation, {});
                skipped = newest;
                skippedError = error;
            } else {
                copy = newest;
                copied = true;
            }
        }
    }
    // Whether `copy` is the newest backup, made by this save in the place rotateBackups freed or
    // there already.
    const bool copyIsNewest = backups.count > 0 && copy == backupName(target, backups, 1);
    const auto withBackup = [&](NativeFileResult result) {
        result.backup = copy;
        if (result.kind == NativeFileResult::Ok) {
            result.backupSkipped = skipped;
            result.backupError = skippedError;
        }
        return result;
    };
    if (!copied) {
        if (const int error = writeBackup(fd.handle(), st, folder, copy)) {
            if (copyIsNewest)
                undoRotation(rotation, {});
            return withBackup(result(NativeFileResult::BackupFailed, error));
        }
    }
    const auto failed = [&](NativeFileResult result) {
        // The old contents back in the file; where the copy is a new backup, the save then
        // changed nothing at all.
        if (restoreFrom(copy, fd.handle(), st.st_size) && copyIsNewest) {
            undoRotation(rotation, keptAlready ? QByteArray() : copy);
            return result;
        }
        return withBackup(result);
    };
    NativeFileWriter device(fd.handle());
    if (!write(device))
        return failed(result(NativeFileResult::CallbackFailed, device.writeError()));
    // The new contents may be shorter than the old.
    step("ftruncate");
    if (::ftruncate(fd.handle(), off_t(device.written())) != 0)
        return failed(result(NativeFileResult::SystemError, errno));
    step("fdatasync");
    if (::fdatasync(fd.handle()) != 0)
        return failed(result(NativeFileResult::SystemError, errno));
    const NativeFileIdentity written = identityOfDescriptor(fd.handle());
    if (!fd.close())
        return withBackup(result(NativeFileResult::SystemError, errno));
    finishRotation(rotation);
    NativeFileResult done = withBackup({});
    done.identity = written;
    done.digest = device.digest();
    return done;
}

// Reads a descriptor with one system call per request. QFile would wait on a pipe until the whole
// request is filled, and so read on past what the reader wants until the writer closes.
class DescriptorReader : public QIODevice
{
public:
    explicit DescriptorReader(int fd) : m_fd(fd)
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        for (;;) {
            const ssize_t got = ::read(m_fd, data, size_t(maxSize));
            if (got >= 0) {
                m_digest.add(data, got);
                return got;
            }
            if (errno != EINTR)
                return -1;
        }
    }
    qint64 writeData(const char*, qint64) override { return -1; }

public:
    // The digest of every byte read.
    QByteArray digest() const { return m_digest.result(); }

private:
    int m_fd;
    NativeDigest m_digest;
};

} // namespace

NativeFileResult readNativeFile(const NativePath& path,
                                const std::function<bool(QIODevice&, qint64 size)>& read,
                                const NativeReadOptions& options)
{
    if (path.isEmpty())
        return result(NativeFileResult::SystemError, ENOENT);
    const bool nameIsLink = isLink(path.bytes());
    // Opening a pipe waits for its writer: open without waiting, and see what it is first.
    Descriptor fd(::open(path.bytes().constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.handle() < 0)
        return result(NativeFileResult::SystemError, errno);
    struct stat st = {};
    if (::fstat(fd.handle(), &st) != 0)
        return result(NativeFileResult::SystemError, errno);
    if (S_ISFIFO(st.st_mode) && !options.refusePipes) {
        // Opened without waiting, a pipe whose writer has not come yet reads as ended: wait for
        // that writer's first bytes (or its leaving) here, as a waiting open would have.
        pollfd ready = {fd.handle(), POLLIN, 0};
        while (::poll(&ready, 1, -1) < 0)
            if (errno != EINTR)
                return result(NativeFileResult::SystemError, errno);
    }
    qint64 size = -1;
    if (S_ISREG(st.st_mode)) {
        // Files that make up their contents as they are read (those of /proc) say they are
        // empty: read them to their end.
        size = st.st_size > 0 ? st.st_size : -1;
    } else if (!(S_ISFIFO(st.st_mode) && !options.refusePipes) && !S_ISSOCK(st.st_mode)) {
        return result(NativeFileResult::NotAFile, 0, kindOf(st.st_mode));
    }
    const int flags = ::fcntl(fd.handle(), F_GETFL);
    if (flags >= 0 && (flags & O_NONBLOCK))
        ::fcntl(fd.handle(), F_SETFL, flags & ~O_NONBLOCK);
    DescriptorReader device(fd.handle());
    if (!read(device, size))
        return result(NativeFileResult::CallbackFailed);
    NativeFileResult done;
    if (S_ISREG(st.st_mode)) {
        // The reader may stop before the end; the digest stands for the whole file, so that a
        // change anywhere in it (after the records too) is seen as one.
        std::unique_ptr<char[]> rest(new char[1 << 16]);
        for (;;) {
            const qint64 got = device.read(rest.get(), 1 << 16);
            if (got <= 0)
                break;
        }
        done.identity = identityFrom(st);
        done.identity.link = nameIsLink;
        done.digest = device.digest();
    }
    return done;
}

NativeFileResult writeNativeFile(const NativePath& path, const NativeWriteOptions& options,
                                 const std::function<bool(QIODevice&)>& write)
{
    if (path.isEmpty())
        return result(NativeFileResult::SystemError, ENOENT);
    const bool nameIsLink = isLink(path.bytes());
    if (nameIsLink && options.expected.exists && !options.expected.link) {
        // Put in the file's place since it was read or written: followed only to that file.
        const NativeFileIdentity now = identityOfFile(path);
        if (!now.exists || now.device != options.expected.device ||
            now.inode != options.expected.inode) {
            QByteArray leads(PATH_MAX, Qt::Uninitialized);
            const ssize_t length =
                ::readlink(path.bytes().constData(), leads.data(), size_t(leads.size()));
            leads.truncate(qMax<ssize_t>(length, 0));
            return result(NativeFileResult::LinkAppeared, EACCES, QFile::decodeName(leads));
        }
    }
    const auto named = [nameIsLink](NativeFileResult result) {
        if (result.identity.exists)
            result.identity.link = nameIsLink;
        return result;
    };
    QByteArray target;
    QByteArray refused;
    if (!finalTarget(path.bytes(), &target, &refused))
        return result(NativeFileResult::UnsafeLink, EACCES, QFile::decodeName(refused));
    // What the name leads to decides first: a link such as /dev/stdout may lead to a pipe whose
    // link text is no path at all.
    struct stat led = {};
    if (::stat(path.bytes().constData(), &led) == 0 && !S_ISREG(led.st_mode)) {
        if (!options.writeNonFilesDirectly)
            return result(NativeFileResult::NotAFile, 0, kindOf(led.st_mode));
        if (S_ISDIR(led.st_mode))
            return result(NativeFileResult::SystemError, EISDIR);
        Descriptor fd(::open(path.bytes().constData(), O_WRONLY | O_CLOEXEC));
        if (fd.handle() < 0)
            return result(NativeFileResult::SystemError, errno);
        return writeDirectly(fd, write);
    }
    const QByteArray folder = folderOf(target);

    // The new copy gets the old file's permissions, or those a new file would get.
    mode_t mode = 0;
    struct stat st = {};
    const bool exists = ::stat(target.constData(), &st) == 0;
    if (exists) {
        // A file made read-only for everyone is not replaced, not even by root: Save As is the
        // way to keep such a document under another name.
        if ((st.st_mode & 0222) == 0)
            return result(NativeFileResult::ReadOnlyFile, EACCES);
        if (::access(target.constData(), W_OK) != 0)
            return result(NativeFileResult::SystemError, errno);
        mode = st.st_mode & 07777;
    } else if (errno != ENOENT) {
        return result(NativeFileResult::SystemError, errno);
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }

    Temporary temporary;
    if (const int error =
            createTemporary(temporary, folder, nameOf(target), exists ? 0600 : mode)) {
        // A folder that exists but takes no new files may say "no such file" (/proc does).
        struct stat dir = {};
        const bool folderTakesNoFiles =
            error == ENOENT && ::stat(folder.constData(), &dir) == 0 && S_ISDIR(dir.st_mode);
        if (error != EACCES && error != EPERM && !folderTakesNoFiles)
            return result(NativeFileResult::SystemError, error);
        if (options.writeDirectlyWhenFolderRefuses) {
            Descriptor direct(
                ::open(target.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode));
            if (direct.handle() < 0)
                return result(NativeFileResult::SystemError, errno);
            return writeDirectly(direct, write);
        }
        // Refused by a folder while the file itself can be written (or does not exist yet): say
        // so, rather than blame the file.
        const Descriptor existing(
            exists ? ::open(target.constData(), O_WRONLY | O_APPEND | O_CLOEXEC) : -1);
        if (!exists || existing.handle() >= 0)
            return result(NativeFileResult::FolderRefusesNewFiles, error);
        return result(NativeFileResult::SystemError, error);
    }

    // Names of the file that are its own backups come from a save killed after it linked the
    // newest backup and before its rename: they are no other names to keep the file joined to.
    QList<int> ownBackups;
    if (exists && options.backups.count > 0) {
        removeStaleBackupTemporaries(target, options.backups);
        if (st.st_nlink > 1) {
            if (::stat(target.constData(), &st) != 0)
                return result(NativeFileResult::SystemError, errno);
            ownBackups = backupsThatAreTheFile(target, options.backups, st);
        }
    }
    if (exists) {
        // Replacing a file that has other names would part it from them; one whose owner or group
        // the saver cannot give the new copy would change hands. Such a file is written in place.
        bool inPlace = st.st_nlink > nlink_t(1 + ownBackups.size());
        struct stat made = {};
        if (!inPlace && ::fstat(temporary.fd.handle(), &made) == 0 &&
            (made.st_uid != st.st_uid || made.st_gid != st.st_gid)) {
            step("fchown");
            inPlace = ::fchown(temporary.fd.handle(), st.st_uid, st.st_gid) != 0;
        }
        if (inPlace) {
            temporary.discard();
            return named(writeInPlace(target, folder, options.backups, write));
        }
    }
    step("fchmod");
    ::fchmod(temporary.fd.handle(), mode);

    QByteArray digest;
    {
        NativeFileWriter device(temporary.fd.handle());
        if (!write(device))
            return result(NativeFileResult::CallbackFailed, device.writeError());
        digest = device.digest();
    }
    step("fdatasync");
    if (::fdatasync(temporary.fd.handle()) != 0)
        return result(NativeFileResult::SystemError, errno);
    if (NativeFileTesting::onTemporaryWritten)
        NativeFileTesting::onTemporaryWritten(temporary.name);
    if (const int error = nameTemporary(temporary))
        return result(NativeFileResult::SystemError, error);
    // The new contents are safe on the disk: only now may the backups move along.
    NativeFileResult done;
    Rotation rotation;
    QByteArray newest;
    // An empty file (a name claimed before its first save) has nothing worth keeping.
    if (exists && st.st_size > 0 && options.backups.count > 0) {
        const QByteArray newestName = backupName(target, options.backups, 1);
        // A backup that is the file itself besides the newest holds none of its old versions.
        for (const int number : std::as_const(ownBackups)) {
            if (number != 1) {
                step("unlink");
                ::unlink(backupName(target, options.backups, number).constData());
            }
        }
        if (ownBackups.contains(1)) {
            // The newest backup is the file already: the killed save got that far.
        } else {
            rotation = rotateBackups(target, options.backups);
            if (const int error = keepBackup(target, st, options.backups)) {
                undoRotation(rotation, {});
                done.backupSkipped = newestName;
                done.backupError = error;
            } else {
                newest = newestName;
                if (folderOf(newest) != folder)
                    syncFolder(folderOf(newest));
            }
        }
    }
    // Taken before the rename, which changes neither: a change seen after it is someone else's.
    done.identity = identityOfDescriptor(temporary.fd.handle());
    done.identity.link = nameIsLink;
    done.digest = digest;
    step("rename");
    if (!temporary.fd.close() || ::rename(temporary.name.constData(), target.constData()) != 0) {
        const int error = errno;
        undoRotation(rotation, newest);
        return result(NativeFileResult::SystemError, error);
    }
    temporary.name.clear();
    finishRotation(rotation);
    syncFolder(folder);
    return done;
}

QByteArray backupName(const QByteArray& path, const NativeBackups& backups, int number)
{
    QByteArray name;
    if (backups.folder.isEmpty()) {
        name = path;
    } else {
        name = backups.folder;
        if (!name.endsWith('/'))
            name += '/';
        for (const char c : absolutePath(path)) {
            if (c == '%')
                name += "%25";
            else if (c == '/')
                name += "%2F";
            else
                name += c;
        }
    }
    return number <= 1 ? name + '~' : name + '~' + QByteArray::number(number) + '~';
}

void removeLeftoverTemporaries(const NativePath& path)
{
    removeStaleTemporaries(folderOf(path.bytes()), nameOf(path.bytes()));
}

#else

QByteArray backupName(const QByteArray& path, const NativeBackups& backups, int number)
{
    QByteArray name = path;
    if (!backups.folder.isEmpty()) {
        name = backups.folder + '/' +
               QFile::encodeName(QFileInfo(QFile::decodeName(path)).absoluteFilePath())
                   .replace("%", "%25")
                   .replace("/", "%2F");
    }
    return number <= 1 ? name + '~' : name + '~' + QByteArray::number(number) + '~';
}

NativeFileIdentity identityOfFile(const NativePath& path)
{
    const QFileInfo info(path.display());
    NativeFileIdentity identity;
    if (path.isEmpty() || !info.exists())
        return identity;
    identity.exists = true;
    identity.size = info.size();
    identity.modified = info.lastModified().toMSecsSinceEpoch() * 1000000;
    return identity;
}

bool fileRefusesWriting(const NativePath& path)
{
    const QFileInfo info(path.display());
    return !path.isEmpty() && info.isFile() && !info.isWritable();
}
void removeLeftoverTemporaries(const NativePath&) {}

// Elsewhere Qt's own files do the same, by the name as text.
NativeFileResult readNativeFile(const NativePath& path,
                                const std::function<bool(QIODevice&, qint64 size)>& read,
                                const NativeReadOptions&)
{
    NativeFileResult result;
    if (QFileInfo(path.display()).isDir()) {
        result.kind = NativeFileResult::NotAFile;
        result.what = QStringLiteral("a folder");
        return result;
    }
    QFile file(path.display());
    errno = 0;
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        result.kind = NativeFileResult::SystemError;
        result.error = errno ? errno : ENOENT;
    } else if (!read(file, file.isSequential() ? -1 : file.size())) {
        result.kind = NativeFileResult::CallbackFailed;
    } else {
        result.identity = identityOfFile(path);
    }
    return result;
}

NativeFileResult writeNativeFile(const NativePath& path, const NativeWriteOptions& options,
                                 const std::function<bool(QIODevice&)>& write)
{
    const QFileInfo info(path.display());
    if (info.exists() && !info.isFile()) {
        if (!options.writeNonFilesDirectly || info.isDir()) {
            NativeFileResult result;
            result.kind = NativeFileResult::NotAFile;
            result.what =
                info.isDir() ? QStringLiteral("a folder") : QStringLiteral("not a regular file");
            return result;
        }
        QFile file(path.display());
        NativeFileResult result;
        if (!file.open(QIODevice::WriteOnly)) {
            result.kind = NativeFileResult::SystemError;
            result.error = errno;
        } else if (!write(file) || !file.flush()) {
            result.kind = NativeFileResult::CallbackFailed;
            result.error = errno;
        }
        return result;
    }
    QSaveFile file(path.display());
    file.setDirectWriteFallback(options.writeDirectlyWhenFolderRefuses);
    NativeFileResult result;
    errno = 0;
    if (!file.open(QIODevice::WriteOnly)) {
        result.kind = NativeFileResult::SystemError;
        result.error = errno ? errno : EACCES;
    } else if (!write(file)) {
        result.kind = NativeFileResult::CallbackFailed;
        result.error = errno;
        file.cancelWriting();
    } else if (!file.commit()) {
        result.kind = NativeFileResult::SystemError;
        result.error = errno ? errno : EIO;
    } else {
        result.identity = identityOfFile(path);
    }
    return result;
}

#endif
