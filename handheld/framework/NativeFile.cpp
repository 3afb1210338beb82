/*
 * Reads and writes files through callbacks that see only a QIODevice, and returns the outcome as a
 * kind plus an errno value. On Unix a normal write resolves symbolic links, fills a temporary file
 * beside the target, flushes and closes it, renames it over the target and then flushes the
 * folder, so a failure before the rename leaves the old content in place. Options let pipes and
 * devices, or files in a folder that refuses new ones, be written directly, without that
 * protection. Elsewhere QFile and QSaveFile do the work.
 */
#include "framework/NativeFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#endif

namespace NativeFileTesting {
// Null unless set; SyncFolder calls it after its flush attempt, whether or not the flush
// succeeded.
void (*onFolderSynced)(const QByteArray& folder) = nullptr;
} // namespace NativeFileTesting

NativePath NativePath::FromString(const QString& path)
{
    NativePath result;
    result.m_bytes = QFile::encodeName(path);
    result.m_display = path;
    return result;
}

NativePath NativePath::FromBytes(const QByteArray& bytes)
{
    // The given bytes stay exact for the system calls; the decoded text may lose bytes the
    // system's encoding cannot represent, so it cannot stand in for them.
    NativePath result;
    result.m_bytes = bytes;
    result.m_display = QFile::decodeName(bytes);
    return result;
}

#ifdef Q_OS_UNIX

NativeFileWriter::NativeFileWriter(int fd) : m_fd(fd)
{
    // Unbuffered, so no bytes wait inside QIODevice when the caller flushes and closes the
    // descriptor.
    open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

qint64 NativeFileWriter::writeData(const char* data, qint64 size)
{
    qint64 done = 0;
    // One write call may take only part of the data, so the loop continues from the first byte not
    // yet taken.
    while (done < size) {
        const ssize_t wrote = ::write(m_fd, data + done, size_t(size - done));
        if (wrote < 0 && errno == EINTR)
            continue;
        // A return of 0 sets no errno and would keep the loop spinning, so it is reported as EIO.
        if (wrote <= 0) {
            m_error = wrote < 0 ? errno : EIO;
            setErrorString(qt_error_string(m_error));
            // Set again because building the error string may have changed errno.
            errno = m_error;
            return -1;
        }
        done += wrote;
    }
    m_written += done;
#ifdef Q_OS_LINUX
    // 8 MiB. With writes of 3 MiB, the third brings the total to 9 MiB and hands over bytes 0 to 9
    // MiB; the next hand-over comes at 18 MiB. The call only starts the disk writes, and its
    // result is ignored because it promises no durability; the fdatasync before the rename does
    // that.
    constexpr qint64 kWriteBehind = 8 << 20;
    if (m_written - m_handedOver >= kWriteBehind) {
        ::sync_file_range(m_fd, m_handedOver, m_written - m_handedOver, SYNC_FILE_RANGE_WRITE);
        m_handedOver = m_written;
    }
#endif
    return done;
}

namespace {

QString KindOf(mode_t mode)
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
    ~Descriptor() { Close(); }
    // A copy would close the same number twice, and by then it could belong to another open file.
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return m_fd; }
    // Closes now; false (with errno set) when closing reported an error.
    bool Close()
    {
        // Cleared before closing, so the destructor never closes the number again, even after a
        // failed close. An empty descriptor counts as closed successfully.
        const int fd = m_fd;
        m_fd = -1;
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int m_fd;
};

QByteArray FolderOf(const QByteArray& path)
{
    // "notes.txt" gives ".", "/notes.txt" gives "/", and "/home/notes.txt" gives "/home".
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    if (slash == 0)
        return QByteArrayLiteral("/");
    return path.left(slash);
}

// The file a write replaces: `path`, or the file a symbolic link at `path` leads to (which need
// not exist yet).
QByteArray FinalTarget(const QByteArray& path)
{
    QByteArray target = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st = {};
        // A name that does not exist ends the walk too, so a dangling link yields the file it
        // would create.
        if (::lstat(target.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            return target;
        QByteArray link(PATH_MAX, Qt::Uninitialized);
        const ssize_t length = ::readlink(target.constData(), link.data(), size_t(link.size()));
        if (length <= 0)
            return target;
        // readlink returns a length and writes no terminating zero; truncating sets both.
        link.truncate(length);
        // A relative link counts from the folder that holds the link: "/docs/a" linking to "old/b"
        // becomes "/docs/old/b".
        target = link.startsWith('/') ? link : FolderOf(target) + '/' + link;
    }
    return target; // a loop: the open below reports it
}

void SyncFolder(const QByteArray& folder)
{
    // A rename changes the folder's entries, so the folder needs its own flush for the new name to
    // survive a crash. Failure here is not reported, since the file is already replaced.
    const Descriptor dir(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Get() < 0)
        return;
    // Some file systems cannot flush a folder; the rename stands all the same.
    ::fsync(dir.Get());
    if (NativeFileTesting::onFolderSynced)
        NativeFileTesting::onFolderSynced(folder);
}

NativeFileResult Result(NativeFileResult::Kind kind, int error = 0, const QString& what = {})
{
    NativeFileResult result;
    result.kind = kind;
    result.error = error;
    result.what = what;
    return result;
}

// Writes straight into the open descriptor `fd`.
NativeFileResult WriteDirectly(Descriptor& fd, const std::function<bool(QIODevice&)>& write)
{
    NativeFileWriter device(fd.Get());
    if (!write(device))
        return Result(NativeFileResult::CallbackFailed, device.WriteError());
    // Closed explicitly because the destructor would drop an error that only shows up on closing.
    if (!fd.Close())
        return Result(NativeFileResult::SystemError, errno);
    return {};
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
    // Sequential even for a regular file: the callback reads front to back and learns the length
    // from its size argument.
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        for (;;) {
            const ssize_t got = ::read(m_fd, data, size_t(maxSize));
            if (got >= 0)
                return got;
            if (errno != EINTR)
                return -1;
        }
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    int m_fd;
};

} // namespace

NativeFileResult ReadNativeFile(const NativePath& path,
                                const std::function<bool(QIODevice&, qint64 size)>& read)
{
    if (path.IsEmpty())
        return Result(NativeFileResult::SystemError, ENOENT);
    const Descriptor fd(::open(path.Bytes().constData(), O_RDONLY | O_CLOEXEC));
    if (fd.Get() < 0)
        return Result(NativeFileResult::SystemError, errno);
    struct stat st = {};
    // Asks the open descriptor rather than the path, so the check and the reading concern the same
    // file even if the name is replaced meanwhile.
    if (::fstat(fd.Get(), &st) != 0)
        return Result(NativeFileResult::SystemError, errno);
    // -1 tells the callback that the length is unknown, as for a pipe. Folders and devices are
    // refused below; /dev/zero, for one, would never end.
    qint64 size = -1;
    if (S_ISREG(st.st_mode))
        size = st.st_size;
    else if (!S_ISFIFO(st.st_mode) && !S_ISSOCK(st.st_mode))
        return Result(NativeFileResult::NotAFile, 0, KindOf(st.st_mode));
    DescriptorReader device(fd.Get());
    if (!read(device, size))
        return Result(NativeFileResult::CallbackFailed);
    return {};
}

NativeFileResult WriteNativeFile(const NativePath& path, const NativeWriteOptions& options,
                                 const std::function<bool(QIODevice&)>& write)
{
    if (path.IsEmpty())
        return Result(NativeFileResult::SystemError, ENOENT);
    // What the name leads to decides first: a link such as /dev/stdout may lead to a pipe whose
    // link text is no path at all.
    struct stat led = {};
    // stat follows links. When it fails, as for a new file, the normal path below sorts out the
    // reason.
    if (::stat(path.Bytes().constData(), &led) == 0 && !S_ISREG(led.st_mode)) {
        if (!options.writeNonFilesDirectly)
            return Result(NativeFileResult::NotAFile, 0, KindOf(led.st_mode));
        if (S_ISDIR(led.st_mode))
            return Result(NativeFileResult::SystemError, EISDIR);
        Descriptor fd(::open(path.Bytes().constData(), O_WRONLY | O_CLOEXEC));
        if (fd.Get() < 0)
            return Result(NativeFileResult::SystemError, errno);
        return WriteDirectly(fd, write);
    }
    // Renaming onto the link itself would replace the link and leave the file it leads to
    // unchanged.
    const QByteArray target = FinalTarget(path.Bytes());

    // The new copy gets the old file's permissions, or those a new file would get.
    mode_t mode = 0;
    struct stat st = {};
    const bool exists = ::stat(target.constData(), &st) == 0;
    // Rename needs write permission on the folder, not on the file, so only this explicit check
    // protects a read-only file.
    if (exists) {
        // A file its owner made read-only is not replaced behind their back.
        if (::access(target.constData(), W_OK) != 0)
            return Result(NativeFileResult::SystemError, errno);
        // Drops the file type and keeps the permission, setuid, setgid and sticky bits: 0100644
        // becomes 0644.
        mode = st.st_mode & 07777;
    } else if (errno != ENOENT) {
        return Result(NativeFileResult::SystemError, errno);
    } else {
        // The mask can only be read by setting it, so the second call puts it back. A mask of 022
        // gives 0666 & ~022 = 0644.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }

    // Beside the target, because rename cannot cross file systems. mkostemp replaces the X's in
    // place, so this variable then holds the real name for the unlink and rename below.
    QByteArray temporary = target + ".XXXXXX";
    Descriptor fd(::mkostemp(temporary.data(), O_CLOEXEC));
    if (fd.Get() < 0) {
        // Saved because the open calls below may overwrite errno.
        const int error = errno;
        if (error != EACCES && error != EPERM)
            return Result(NativeFileResult::SystemError, error);
        if (options.writeDirectlyWhenFolderRefuses) {
            // O_TRUNC empties the old file before the callback runs, so a failure here does not
            // bring its content back.
            Descriptor direct(
                ::open(target.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode));
            if (direct.Get() < 0)
                return Result(NativeFileResult::SystemError, errno);
            return WriteDirectly(direct, write);
        }
        // Refused by a folder while the file itself can be written (or does not exist yet): say
        // so, rather than blame the file.
        const Descriptor existing(
            exists ? ::open(target.constData(), O_WRONLY | O_APPEND | O_CLOEXEC) : -1);
        // The probe opens without O_TRUNC and writes nothing, so the file keeps its content.
        if (!exists || existing.Get() >= 0)
            return Result(NativeFileResult::FolderRefusesNewFiles, error);
        return Result(NativeFileResult::SystemError, error);
    }
    ::fchmod(fd.Get(), mode);

    // Callers build the result, errno included, before unlink runs and can change it.
    const auto fail = [&](const NativeFileResult& result) {
        ::unlink(temporary.constData());
        return result;
    };
    {
        NativeFileWriter device(fd.Get());
        if (!write(device))
            return fail(Result(NativeFileResult::CallbackFailed, device.WriteError()));
    }
    // The data must reach the disk before the rename, or a crash could leave the new name on
    // incomplete content. If the flush fails, the destructor closes the descriptor.
    if (::fdatasync(fd.Get()) != 0 || !fd.Close())
        return fail(Result(NativeFileResult::SystemError, errno));
    // The swap is atomic: whoever opens the name gets the whole old file or the whole new one.
    if (::rename(temporary.constData(), target.constData()) != 0)
        return fail(Result(NativeFileResult::SystemError, errno));
    SyncFolder(FolderOf(target));
    return {};
}

#else

// Elsewhere Qt's own files do the same, by the name as text.
NativeFileResult ReadNativeFile(const NativePath& path,
                                const std::function<bool(QIODevice&, qint64 size)>& read)
{
    NativeFileResult result;
    if (QFileInfo(path.Display()).isDir()) {
        result.kind = NativeFileResult::NotAFile;
        result.what = QStringLiteral("a folder");
        return result;
    }
    QFile file(path.Display());
    // Cleared first so that an old error is not reported; if Qt fails without setting errno,
    // ENOENT stands in.
    errno = 0;
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        result.kind = NativeFileResult::SystemError;
        result.error = errno ? errno : ENOENT;
    } else if (!read(file, file.isSequential() ? -1 : file.size())) {
        result.kind = NativeFileResult::CallbackFailed;
    }
    return result;
}

NativeFileResult WriteNativeFile(const NativePath& path, const NativeWriteOptions& options,
                                 const std::function<bool(QIODevice&)>& write)
{
    const QFileInfo info(path.Display());
    if (info.exists() && !info.isFile()) {
        // A folder is refused even when the option allows writing to non-files.
        if (!options.writeNonFilesDirectly || info.isDir()) {
            NativeFileResult result;
            result.kind = NativeFileResult::NotAFile;
            result.what =
                info.isDir() ? QStringLiteral("a folder") : QStringLiteral("not a regular file");
            return result;
        }
        QFile file(path.Display());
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
    QSaveFile file(path.Display());
    // With the option on, QSaveFile writes the target itself when it cannot create its temporary
    // file in the folder.
    file.setDirectWriteFallback(options.writeDirectlyWhenFolderRefuses);
    NativeFileResult result;
    errno = 0;
    if (!file.open(QIODevice::WriteOnly)) {
        result.kind = NativeFileResult::SystemError;
        result.error = errno ? errno : EACCES;
    } else if (!write(file)) {
        result.kind = NativeFileResult::CallbackFailed;
        // Read before cancelWriting, which may change errno. Without a commit the temporary file
        // never replaces the target.
        result.error = errno;
        file.cancelWriting();
    } else if (!file.commit()) {
        result.kind = NativeFileResult::SystemError;
        result.error = errno ? errno : EIO;
    }
    return result;
}

NativeFileWriter::NativeFileWriter(int fd) : m_fd(fd)
{
    open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

qint64 NativeFileWriter::writeData(const char*, qint64)
{
    // Here the functions above hand out QFile and QSaveFile instead, so this device takes no bytes
    // and fails each write.
    m_error = ENOSYS;
    return -1;
}

#endif
