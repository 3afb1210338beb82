#include "framework/ArchiveFile.h"

#include "framework/Archive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <new>

namespace {

FileOutcome FileFailure(const QFileDevice& file, int savedErrno)
{
    FileOutcome outcome;
    outcome.kind = FileOutcome::FileError;
    outcome.cause = CFileException::CauseFromDevice(file, savedErrno);
    if (outcome.cause == CFileException::none)
        outcome.cause = CFileException::genericException;
    return outcome;
}

FileOutcome Failure(FileOutcome::Kind kind, CFileException::Cause cause = CFileException::none)
{
    FileOutcome outcome;
    outcome.kind = kind;
    outcome.cause = cause;
    return outcome;
}

} // namespace

QString FileOutcome::GetMessage(const QString& fileName, bool loading) const
{
    switch (kind) {
    case Ok:
        return {};
    case FileError:
        return CFileException::MessageFor(cause, fileName);
    case FormatError:
        return QStringLiteral("Unexpected file format.");
    case FolderRefusesNewFiles:
        return QStringLiteral("%1 cannot be saved: the folder %2 does not allow new files, and a "
                              "save writes the new copy there before it replaces the old one.\n"
                              "Use Save As to save the document in another folder.")
            .arg(fileName, QDir::toNativeSeparators(QFileInfo(fileName).absolutePath()));
    case OtherError:
        break;
    }
    return loading ? QStringLiteral("Failed to open document.")
                   : QStringLiteral("Failed to save document.");
}

FileOutcome LoadArchiveFile(const QString& path, const std::function<void(CArchive&)>& serialize)
{
    QFile file(path);
    errno = 0;
    if (!file.open(QIODevice::ReadOnly))
        return FileFailure(file, errno);

    try {
        errno = 0;
        const QByteArray bytes = file.readAll();
        if (file.error() != QFileDevice::NoError)
            return FileFailure(file, errno);
        CArchive ar(bytes.constData(), bytes.size());
        serialize(ar);
    } catch (const CArchiveException&) {
        return Failure(FileOutcome::FormatError);
    } catch (const CFileException& e) {
        return Failure(FileOutcome::FileError, e.GetCause());
    } catch (const std::bad_alloc&) {
        return Failure(FileOutcome::OtherError);
    }
    return {};
}

FileOutcome StoreArchiveFile(const QString& path, const std::function<void(CArchive&)>& serialize)
{
    QSaveFile file(path);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly)) {
        FileOutcome outcome = FileFailure(file, errno);
        // Qt refuses to replace a read-only file before it touches the disk, leaving errno alone.
        const QFileInfo info(path);
        if (outcome.cause == CFileException::genericException && info.exists() &&
            !info.isWritable())
            outcome.cause = CFileException::accessDenied;
        // Access denied to a file that can itself be written (or does not exist yet) means the
        // folder refuses the temporary file: say so, rather than blame the file.
        if (outcome.cause == CFileException::accessDenied && !info.isDir()) {
            QFile existing(path);
            if (!info.exists() || existing.open(QIODevice::WriteOnly | QIODevice::Append))
                outcome.kind = FileOutcome::FolderRefusesNewFiles;
        }
        return outcome;
    }

    try {
        errno = 0;
        CArchive ar(&file);
        serialize(ar);
        ar.Flush();
    } catch (const CFileException&) {
        const FileOutcome outcome = FileFailure(file, errno);
        file.cancelWriting();
        return outcome;
    } catch (const std::bad_alloc&) {
        file.cancelWriting();
        return Failure(FileOutcome::OtherError);
    }

    errno = 0;
    if (!file.commit())
        return FileFailure(file, errno);
    return {};
}
