// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/io/FileException.h"

#include <QFileDevice>
#include <QFileInfo>

#include <cerrno>

// Maps system error numbers and Qt's file errors to a Cause, and a Cause to the sentence the user
// sees. causeFromDevice asks causeFromErrno first and uses Qt's coarser code only where that gives
// no specific answer. The functions keep no state, so errno has to be saved by the caller right
// after the failure and passed in.
QString FileException::messageFor(Cause cause, const QString& fileName)
{
    // A new Cause needs a case in this switch: without one the pointer stays null and the message
    // comes out empty.
    const char* text = nullptr;
    switch (cause) {
    case none:
    case genericException:
        text = "An unknown error occurred while accessing %1.";
        break;
    case fileNotFound:
        text = "%1 was not found.";
        break;
    case badPath:
        text = "%1 contains an invalid path.";
        break;
    case tooManyOpenFiles:
        text = "%1 could not be opened because there are too many open files.";
        break;
    case accessDenied:
        text = "Access to %1 was denied.";
        break;
    case invalidFile:
        text = "An invalid file handle was associated with %1.";
        break;
    case removeCurrentDir:
        text = "%1 could not be removed because it is the current directory.";
        break;
    case directoryFull:
        text = "%1 could not be created because the directory is full.";
        break;
    case badSeek:
        text = "Seek failed on %1";
        break;
    case hardIO:
        text = "A hardware I/O error was reported while accessing %1.";
        break;
    case sharingViolation:
        text = "A sharing violation occurred while accessing %1.";
        break;
    case lockViolation:
        text = "A locking violation occurred while accessing %1.";
        break;
    case diskFull:
        text = "Disk full while accessing %1.";
        break;
    case endOfFile:
        text = "An attempt was made to access %1 past its end.";
        break;
    }
    return QString::fromLatin1(text).arg(fileName);
}

// Several numbers share a Cause, so the exact reason is lost here: EROFS and EACCES both become
// accessDenied. Zero means no error, while an unlisted number gives genericException.
FileException::Cause FileException::causeFromErrno(int error)
{
    switch (error) {
    case 0:
        return none;
    case ENOENT:
        return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case EINVAL:
    case ELOOP:
        return badPath;
    case EMFILE:
    case ENFILE:
        return tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
        return accessDenied;
    case EBADF:
        return invalidFile;
    case ENOSPC:
#ifdef EDQUOT
    // Guarded because not every platform defines this number.
    case EDQUOT:
#endif
    case EFBIG:
        return diskFull;
    case EIO:
        return hardIO;
    case EBUSY:
    case ETXTBSY:
        return sharingViolation;
    case EDEADLK:
        return lockViolation;
    case ESPIPE:
        return badSeek;
    default:
        return genericException;
    }
}

FileException::Cause FileException::causeFromDevice(const QFileDevice& file, int savedErrno)
{
    if (savedErrno != 0) {
        const Cause cause = causeFromErrno(savedErrno);
        // genericException only says that the table has no entry, as for ENOMEM, so Qt's code gets
        // its turn.
        if (cause != genericException)
            return cause;
    }
    switch (file.error()) {
    case QFileDevice::NoError:
        return none;
    case QFileDevice::PermissionsError:
        return accessDenied;
    case QFileDevice::ResourceError:
        return diskFull;
    case QFileDevice::PositionError:
        return badSeek;
    case QFileDevice::OpenError:
        // OpenError does not say why opening failed, so whether the file exists now decides
        // between the two causes.
        return QFileInfo::exists(file.fileName()) ? accessDenied : fileNotFound;
    default:
        return genericException;
    }
}
