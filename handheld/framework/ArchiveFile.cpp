#include "framework/ArchiveFile.h"

#include "framework/Archive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <new>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#endif

namespace ArchiveFileTesting {
void (*onFolderSynced)(const QByteArray& folder) = nullptr;
} // namespace ArchiveFileTesting

namespace {

FileOutcome Failure(FileOutcome::Kind kind, CFileException::Cause cause = CFileException::none)
{
    FileOutcome outcome;
    outcome.kind = kind;
    outcome.cause = cause;
    return outcome;
}

// Keeps a failure from carrying the cause `none`: an error number that has no cause of its own
// becomes genericException.
FileOutcome ErrnoFailure(int error)
{
    CFileException::Cause cause = CFileException::CauseFromErrno(error);
    if (cause == CFileException::none)
        cause = CFileException::genericException;
    return Failure(FileOutcome::FileError, cause);
}

FileOutcome NotAFile(const QString& what)
{
    FileOutcome outcome = Failure(FileOutcome::NotAFile);
    outcome.what = what;
    return outcome;
}

// Runs `serialize` on a loading archive over `device`; the outcome of what it threw.
FileOutcome LoadFrom(QIODevice& device, qint64 size,
                     const std::function<void(CArchive&)>& serialize)
{
    try {
        // Cleared first because the CFileException handler reads errno: a value left by some
        // earlier call would otherwise be reported as the reason for this failure.
        errno = 0;
        CArchive ar(CArchive::LoadFrom{&device, size});
        serialize(ar);
    } catch (const CArchiveException&) {
        return Failure(FileOutcome::FormatError);
    } catch (const CFileException& e) {
        // The archive throws the same hardIO for every failed read, so a system error number, when
        // there is one, tells more and wins. The exception's own cause is used only when errno is
        // still 0.
        return errno != 0 ? ErrnoFailure(errno) : Failure(FileOutcome::FileError, e.GetCause());
    } catch (const std::bad_alloc&) {
        return Failure(FileOutcome::OutOfMemory);
    }
    return {};
}

// Runs `serialize` on a storing archive over `device`, flushed; the outcome of what it threw.
FileOutcome StoreTo(QIODevice& device, const std::function<void(CArchive&)>& serialize)
{
    try {
        errno = 0;
        CArchive ar(&device);
        serialize(ar);
        ar.Flush();
    } catch (const CFileException& e) {
        return errno != 0 ? ErrnoFailure(errno) : Failure(FileOutcome::FileError, e.GetCause());
    } catch (const CArchiveLimitException&) {
        return Failure(FileOutcome::TooLarge);
    } catch (const std::bad_alloc&) {
        return Failure(FileOutcome::OutOfMemory);
    }
    return {};
}

#ifdef Q_OS_UNIX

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
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return m_fd; }
    // Closes now; false (with errno set) when closing reported an error.
    bool Close()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int m_fd;
};

QByteArray FolderOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    if (slash == 0)
        return QByteArrayLiteral("/");
    return path.left(slash);
}

// The file a save writes: `path`, or the file a symbolic link at `path` leads to (which need not
// exist yet).
QByteArray SaveTarget(const QByteArray& path)
{
    QByteArray target = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st = {};
        if (::lstat(target.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            return target;
        QByteArray link(PATH_MAX, Qt::Uninitialized);
        const ssize_t length = ::readlink(target.constData(), link.data(), size_t(link.size()));
        if (length <= 0)
            return target;
        link.truncate(length);
        target = link.startsWith('/') ? link : FolderOf(target) + '/' + link;
    }
    return target; // a loop: the open below reports it
}

void SyncFolder(const QByteArray& folder)
{
    const Descriptor dir(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Get() < 0)
        return;
    // Some file systems cannot flush a folder; the rename stands all the same.
    ::fsync(dir.Get());
    if (ArchiveFileTesting::onFolderSynced)
        ArchiveFileTesting::onFolderSynced(folder);
}

// Reads a descriptor with one system call per request. QFile would wait on a pipe until the whole
// request is filled, and so read on past the end of the records until the writer closes.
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

// Writes a descriptor, and on Linux hands every few megabytes to the disk as soon as they are
// written, so the flush at the end of a large save waits only for the last of them.
class DescriptorWriter : public QIODevice
{
public:
    explicit DescriptorWriter(int fd) : m_fd(fd)
    {
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        qint64 done = 0;
        while (done < size) {
            const ssize_t n = ::write(m_fd, data + done, size_t(size - done));
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                return done > 0 ? done : -1;
            }
            done += n;
        }
        m_written += done;
#ifdef Q_OS_LINUX
        constexpr qint64 kWriteBehind = 8 << 20;
        if (m_written - m_started >= kWriteBehind) {
            ::sync_file_range(m_fd, m_started, m_written - m_started, SYNC_FILE_RANGE_WRITE);
            m_started = m_written;
        }
#endif
        return done;
    }

private:
    int m_fd;
    qint64 m_written = 0;
    qint64 m_started = 0;
};

FileOutcome LoadPosix(const NativePath& path, const std::function<void(CArchive&)>& serialize)
{
    if (path.IsEmpty())
        return Failure(FileOutcome::FileError, CFileException::badPath);
    const Descriptor fd(::open(path.Bytes().constData(), O_RDONLY | O_CLOEXEC));
    if (fd.Get() < 0)
        return ErrnoFailure(errno);
    struct stat st = {};
    if (::fstat(fd.Get(), &st) != 0)
        return ErrnoFailure(errno);
    // A regular file has a size; a pipe is read to its end. Anything else (a device such as
    // /dev/zero, a folder) could go on for ever or is not a document at all.
    qint64 size = -1;
    if (S_ISREG(st.st_mode))
        size = st.st_size;
    else if (!S_ISFIFO(st.st_mode) && !S_ISSOCK(st.st_mode))
        return NotAFile(KindOf(st.st_mode));
    DescriptorReader reader(fd.Get());
    return LoadFrom(reader, size, serialize);
}

FileOutcome StorePosix(const NativePath& path, const std::function<void(CArchive&)>& serialize)
{
    if (path.IsEmpty())
        return Failure(FileOutcome::FileError, CFileException::badPath);
    // What the name leads to decides first: a link such as /dev/stdout may lead to a pipe whose
    // link text is no path at all.
    struct stat led = {};
    if (::stat(path.Bytes().constData(), &led) == 0 && !S_ISREG(led.st_mode))
        return NotAFile(KindOf(led.st_mode));
    const QByteArray target = SaveTarget(path.Bytes());

    // The new copy gets the old file's permissions, or those a new file would get.
    mode_t mode = 0;
    struct stat st = {};
    const bool exists = ::stat(target.constData(), &st) == 0;
    if (exists) {
        if (!S_ISREG(st.st_mode))
            return NotAFile(KindOf(st.st_mode));
        // A file its owner made read-only is not replaced behind their back.
        if (::access(target.constData(), W_OK) != 0)
            return ErrnoFailure(errno);
        mode = st.st_mode & 07777;
    } else if (errno != ENOENT) {
        return ErrnoFailure(errno);
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }

    const QByteArray folder = FolderOf(target);
    QByteArray temporary = target + ".XXXXXX";
    Descriptor fd(::mkostemp(temporary.data(), O_CLOEXEC));
    if (fd.Get() < 0) {
        const int error = errno;
        FileOutcome outcome = ErrnoFailure(error);
        // Access denied to a file that can itself be written (or does not exist yet) means the
        // folder refuses the new copy: say so, rather than blame the file.
        if (outcome.cause == CFileException::accessDenied) {
            const Descriptor existing(
                exists ? ::open(target.constData(), O_WRONLY | O_APPEND | O_CLOEXEC) : -1);
            if (!exists || existing.Get() >= 0)
                outcome.kind = FileOutcome::FolderRefusesNewFiles;
        }
        return outcome;
    }
    ::fchmod(fd.Get(), mode);

    const auto fail = [&](const FileOutcome& outcome) {
        ::unlink(temporary.constData());
        return outcome;
    };
    {
        DescriptorWriter file(fd.Get());
        const FileOutcome written = StoreTo(file, serialize);
        if (!written.IsOk())
            return fail(written);
    }
    if (::fdatasync(fd.Get()) != 0 || !fd.Close())
        return fail(ErrnoFailure(errno));
    if (::rename(temporary.constData(), target.constData()) != 0)
        return fail(ErrnoFailure(errno));
    SyncFolder(folder);
    return {};
}

#else

FileOutcome LoadPortable(const NativePath& path, const std::function<void(CArchive&)>& serialize)
{
    const QFileInfo info(path.Display());
    if (info.isDir())
        return NotAFile(QStringLiteral("a folder"));
    QFile file(path.Display());
    errno = 0;
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        FileOutcome outcome =
            Failure(FileOutcome::FileError, CFileException::CauseFromDevice(file, errno));
        if (outcome.cause == CFileException::none)
            outcome.cause = CFileException::genericException;
        return outcome;
    }
    return LoadFrom(file, file.isSequential() ? -1 : file.size(), serialize);
}

FileOutcome StorePortable(const NativePath& path, const std::function<void(CArchive&)>& serialize)
{
    const QFileInfo info(path.Display());
    if (info.exists() && !info.isFile())
        return NotAFile(info.isDir() ? QStringLiteral("a folder")
                                     : QStringLiteral("not a regular file"));
    QSaveFile file(path.Display());
    errno = 0;
    if (!file.open(QIODevice::WriteOnly)) {
        FileOutcome outcome =
            Failure(FileOutcome::FileError, CFileException::CauseFromDevice(file, errno));
        if (outcome.cause == CFileException::none)
            outcome.cause = CFileException::genericException;
        return outcome;
    }
    const FileOutcome written = StoreTo(file, serialize);
    if (!written.IsOk()) {
        file.cancelWriting();
        return written;
    }
    errno = 0;
    if (!file.commit()) {
        FileOutcome outcome =
            Failure(FileOutcome::FileError, CFileException::CauseFromDevice(file, errno));
        if (outcome.cause == CFileException::none)
            outcome.cause = CFileException::genericException;
        return outcome;
    }
    return {};
}

#endif

// A name from a dialog that held bytes the system's encoding could not decode carries U+FFFD in
// their place, and so names no file: say that, not "not found".
FileOutcome CheckName(const QString& path, FileOutcome outcome)
{
    if (outcome.kind == FileOutcome::FileError && outcome.cause == CFileException::fileNotFound &&
        path.contains(QChar::ReplacementCharacter))
        outcome.kind = FileOutcome::NameNotEncodable;
    return outcome;
}

} // namespace

NativePath NativePath::FromString(const QString& path)
{
    NativePath result;
    result.m_bytes = QFile::encodeName(path);
    result.m_display = path;
    return result;
}

NativePath NativePath::FromBytes(const QByteArray& bytes)
{
    NativePath result;
    result.m_bytes = bytes;
    result.m_display = QFile::decodeName(bytes);
    return result;
}

QString FileOutcome::GetMessage(const QString& fileName, bool loading) const
{
    switch (kind) {
    case Ok:
        return {};
    case FileError:
        if (cause == CFileException::badPath && fileName.isEmpty())
            return QStringLiteral("No file name was given.");
        return CFileException::MessageFor(cause, fileName);
    case FormatError:
        return QStringLiteral("Unexpected file format.");
    case FolderRefusesNewFiles:
        return QStringLiteral("%1 cannot be saved: the folder %2 does not allow new files, and a "
                              "save writes the new copy there before it replaces the old one.\n"
                              "Use Save As to save the document in another folder.")
            .arg(fileName, QDir::toNativeSeparators(QFileInfo(fileName).absolutePath()));
    case NotAFile:
        return loading ? QStringLiteral("%1 is %2, not a document file.").arg(fileName, what)
                       : QStringLiteral("%1 is %2, not a file: a document can only be saved to a "
                                        "file. Choose another name.")
                             .arg(fileName, what);
    case TooLarge:
        return QStringLiteral("%1 cannot be saved: a note's title or text, or the number of "
                              "notes, is larger than a document file can record (4,294,967,295).")
            .arg(fileName);
    case OutOfMemory:
        return loading ? QStringLiteral("Not enough memory to open %1.").arg(fileName)
                       : QStringLiteral("Not enough memory to save %1.").arg(fileName);
    case NameNotEncodable:
        return QStringLiteral("The name %1 holds characters that this system's file names cannot "
                              "carry, so it cannot be opened from here. Rename the file and try "
                              "again.")
            .arg(fileName);
    case OtherError:
        break;
    }
    return loading ? QStringLiteral("Failed to open document.")
                   : QStringLiteral("Failed to save document.");
}

FileOutcome LoadArchiveFile(const NativePath& path, const std::function<void(CArchive&)>& serialize)
{
#ifdef Q_OS_UNIX
    return LoadPosix(path, serialize);
#else
    return LoadPortable(path, serialize);
#endif
}

FileOutcome LoadArchiveFile(const QString& path, const std::function<void(CArchive&)>& serialize)
{
    return CheckName(path, LoadArchiveFile(NativePath::FromString(path), serialize));
}

FileOutcome StoreArchiveFile(const NativePath& path,
                             const std::function<void(CArchive&)>& serialize)
{
#ifdef Q_OS_UNIX
    return StorePosix(path, serialize);
#else
    return StorePortable(path, serialize);
#endif
}

FileOutcome StoreArchiveFile(const QString& path, const std::function<void(CArchive&)>& serialize)
{
    return CheckName(path, StoreArchiveFile(NativePath::FromString(path), serialize));
}
