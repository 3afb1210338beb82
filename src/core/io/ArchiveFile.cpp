// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/io/ArchiveFile.h"

#include "core/io/Archive.h"
#include "core/io/HeapPolicy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <new>

namespace {

// Loads and stores a document file by running the caller's `serialize` on an Archive, and reports
// the end of it as a FileOutcome that can word itself for the user. readNativeFile and
// writeNativeFile deal with the file and call back with a device; loadFrom and storeTo build the
// archive over that device and turn the exceptions they catch into outcomes. So two results come
// back, and the callback's own outcome counts when the native one is CallbackFailed. Messages are
// worded later, from the outcome's fields and the file name passed in, so those fields have to be
// filled before the outcome is returned.
FileOutcome failure(FileOutcome::Kind kind, FileException::Cause cause = FileException::none)
{
    FileOutcome outcome;
    outcome.kind = kind;
    outcome.cause = cause;
    return outcome;
}

// Gives a FileError whose cause is never `none`: an errno of 0 maps to `none` and is raised to
// genericException, so a failure without a number still counts as one. The number itself is not
// kept in `error`; fromResult adds it where it has one.
FileOutcome errnoFailure(int error)
{
    FileException::Cause cause = FileException::causeFromErrno(error);
    if (cause == FileException::none)
        cause = FileException::genericException;
    return failure(FileOutcome::FileError, cause);
}

FileOutcome notAFile(const QString& what)
{
    FileOutcome outcome = failure(FileOutcome::NotAFile);
    outcome.what = what;
    return outcome;
}

// Runs `serialize` on a loading archive over `device`; the outcome of what it threw.
FileOutcome loadFrom(QIODevice& device, qint64 size, const std::function<void(Archive&)>& serialize)
{
    try {
        // Cleared first, so that a number found in the handler below was set during this load and
        // is not left over from an earlier call.
        errno = 0;
        Archive ar(Archive::LoadFrom{&device, size});
        serialize(ar);
    } catch (const ArchiveException&) {
        return failure(FileOutcome::FormatError);
    } catch (const FileException& e) {
        // errno goes before the cause carried by the exception: EIO gives hardIO whatever cause
        // was thrown. Only where errno is still 0 does the thrown cause decide.
        return errno != 0 ? errnoFailure(errno) : failure(FileOutcome::FileError, e.cause());
    } catch (const std::bad_alloc&) {
        return failure(FileOutcome::OutOfMemory);
    }
    return {};
}

// Runs `serialize` on a storing archive over `device`, flushed; the outcome of what it threw.
FileOutcome storeTo(QIODevice& device, const std::function<void(Archive&)>& serialize)
{
    try {
        errno = 0;
        Archive ar(&device);
        serialize(ar);
        // The flush belongs inside the try block: bytes still in the archive's buffer reach the
        // device only here, so a full disk may first show at this line.
        ar.flush();
    } catch (const FileException& e) {
        return errno != 0 ? errnoFailure(errno) : failure(FileOutcome::FileError, e.cause());
    } catch (const ArchiveLimitException&) {
        return failure(FileOutcome::TooLarge);
    } catch (const std::bad_alloc&) {
        return failure(FileOutcome::OutOfMemory);
    }
    return {};
}

// Translates what the native layer reports. Both callers deal with CallbackFailed before they come
// here, because only the callback's own outcome knows why it failed.
FileOutcome fromResult(const NativeFileResult& result)
{
    const auto errnoFailure = [&](FileOutcome::Kind kind) {
        // The leading :: reaches the function above, which the lambda's own name hides. That
        // function settles the cause; the kind is then replaced and the raw number kept, since
        // describe() needs it for the system's wording. ENOSPC with BackupFailed, for example,
        // ends as that kind with cause diskFull and `error` set to ENOSPC.
        FileOutcome outcome = ::errnoFailure(result.error);
        outcome.kind = kind;
        outcome.error = result.error;
        return outcome;
    };
    switch (result.kind) {
    case NativeFileResult::Ok:
        return {};
    case NativeFileResult::NotAFile:
        return notAFile(result.what);
    case NativeFileResult::FolderRefusesNewFiles:
        return errnoFailure(FileOutcome::FolderRefusesNewFiles);
    case NativeFileResult::ReadOnlyFile:
        return errnoFailure(FileOutcome::ReadOnly);
    case NativeFileResult::UnsafeLink: {
        FileOutcome outcome = errnoFailure(FileOutcome::UnsafeLink);
        outcome.what = result.what;
        return outcome;
    }
    case NativeFileResult::BackupFailed:
        return errnoFailure(FileOutcome::BackupFailed);
    case NativeFileResult::LinkAppeared: {
        FileOutcome outcome = errnoFailure(FileOutcome::LinkAppeared);
        outcome.what = result.what;
        return outcome;
    }
    case NativeFileResult::SystemError:
    case NativeFileResult::CallbackFailed:
        break;
    }
    return errnoFailure(FileOutcome::FileError);
}

// The outcome of a write: the writer's own where it failed, with the copy of the old contents a
// write in place made.
FileOutcome fromWrite(const NativeFileResult& result, const FileOutcome& written)
{
    // CallbackFailed means that storeTo's outcome has the reason, such as TooLarge; any other
    // result is the native layer's own.
    FileOutcome outcome =
        result.kind == NativeFileResult::CallbackFailed ? written : fromResult(result);
    // The identity is passed on only after success, so a failed save leaves it at its default.
    if (outcome.isOk())
        outcome.identity = result.identity;
    outcome.digest = result.digest;
    // The copy's path is kept only for a failure, where the user may need it to get the old
    // contents back. For BackupFailed the same field names the copy that could not be made. The
    // native layer holds names as bytes, so they are decoded for display.
    if (!outcome.isOk() && !result.backup.isEmpty())
        outcome.backup = QFile::decodeName(result.backup);
    if (outcome.isOk() && !result.backupSkipped.isEmpty()) {
        outcome.backupSkipped = QFile::decodeName(result.backupSkipped);
        outcome.backupError = result.backupError;
    }
    return outcome;
}

// A name from a dialog that held bytes the system's encoding could not decode carries U+FFFD in
// their place, and so names no file: say that, not "not found".
FileOutcome checkName(const QString& path, FileOutcome outcome)
{
    // Only the kind changes; the cause stays fileNotFound. Other failures pass through even if the
    // name holds U+FFFD, because there the character does not explain them.
    if (outcome.kind == FileOutcome::FileError && outcome.cause == FileException::fileNotFound &&
        path.contains(QChar::ReplacementCharacter))
        outcome.kind = FileOutcome::NameNotEncodable;
    return outcome;
}

} // namespace

// Takes the sentence for the kind from describe() and adds where the old contents are kept.
// BackupFailed is left out because its sentence already names that path, and no copy was made
// there.
QString FileOutcome::message(const QString& fileName, bool loading) const
{
    QString message = describe(fileName, loading);
    // A write in place failed part-way: the copy made first is the document as it was.
    if (!backup.isEmpty() && kind != Ok && kind != BackupFailed)
        message += QStringLiteral("\nThe file as it was before this save is kept in %1.")
                       .arg(QDir::toNativeSeparators(backup));
    return message;
}

QString FileOutcome::backupNote() const
{
    if (backupSkipped.isEmpty())
        return {};
    // Both values go into one arg() call, which fills the places in a single pass. With chained
    // calls, a "%2" inside the file's name would be taken for a place to fill.
    return QStringLiteral("Saved, but no backup could be kept as %1: %2")
        .arg(QDir::toNativeSeparators(backupSkipped), qt_error_string(backupError));
}

QString FileOutcome::describe(const QString& fileName, bool loading) const
{
    switch (kind) {
    case Ok:
        return {};
    case FileError:
        // The load and store functions answer an empty path with badPath, and the general text
        // would then have no name to show.
        if (cause == FileException::badPath && fileName.isEmpty())
            return QStringLiteral("No file name was given.");
        // A save into a folder that is not there: the file was never expected to exist.
        if (!loading && cause == FileException::fileNotFound && !fileName.isEmpty()) {
            // Looks at the disk when the message is made, not when the save failed. For /a/b/note
            // it tests /a/b. exists() follows links, so a link that leads nowhere counts as
            // missing; isSymLink() catches that case and leaves it to the general message, since
            // the folder's name is there.
            const QFileInfo folder(QFileInfo(fileName).path());
            if (!folder.exists() && !folder.isSymLink())
                return QStringLiteral("%1 cannot be saved: the folder %2 does not exist.")
                    .arg(fileName, QDir::toNativeSeparators(folder.filePath()));
        }
        return FileException::messageFor(cause, fileName);
    case FormatError:
        return QStringLiteral("Unexpected file format.");
    case FolderRefusesNewFiles:
        // A number other than the two permission errors, EROFS for example, is shown in the
        // system's words. EACCES, EPERM and an unknown reason (0) get the fuller explanation
        // below.
        if (error != 0 && error != EACCES && error != EPERM)
            return QStringLiteral("%1 cannot be saved: the folder %2 does not take new files "
                                  "(%3).\nUse Save As to save the document in another folder.")
                .arg(fileName, QDir::toNativeSeparators(QFileInfo(fileName).absolutePath()),
                     qt_error_string(error));
        return QStringLiteral("%1 cannot be saved: the folder %2 does not allow new files, and a "
                              "save writes the new copy there before it replaces the old one.\n"
                              "Use Save As to save the document in another folder.")
            .arg(fileName, QDir::toNativeSeparators(QFileInfo(fileName).absolutePath()));
    case ReadOnly:
        return QStringLiteral("%1 is read-only, so it is not replaced.\nUse Save As to save the "
                              "document under another name.")
            .arg(fileName);
    // The two names are compared as absolute paths, which do not resolve links. Resolving them
    // would compare the targets and lose whether the name itself is the link.
    case UnsafeLink:
        // Named by itself, or reached through links of the saver's own.
        if (QFileInfo(what).absoluteFilePath() == QFileInfo(fileName).absoluteFilePath())
            return QStringLiteral("%1 is not saved: it is a link that another user placed in a "
                                  "shared folder. A save does not follow such a link, since it "
                                  "could make the save replace another file.\nUse Save As to "
                                  "choose another name.")
                .arg(fileName);
        return QStringLiteral("%1 is not saved: it leads through %2, a link that another user "
                              "placed in a shared folder. A save does not follow such a link, "
                              "since it could make the save replace another file.\nUse Save As "
                              "to choose another name.")
            .arg(fileName, QDir::toNativeSeparators(what));
    case LinkAppeared:
        return QStringLiteral("%1 is not saved: it is now a link to %2, which it was not when the "
                              "document was opened or last saved. A save does not follow such a "
                              "link, since it could make the save replace another file.\nUse "
                              "Save As to choose another name.")
            .arg(fileName, QDir::toNativeSeparators(what));
    case BackupFailed:
        return QStringLiteral("%1 is not saved: it has to be written in place (it has other links, "
                              "or belongs to another user), and the copy of its contents could "
                              "not be written to %2 first (%3). The file is unchanged.")
            .arg(fileName, QDir::toNativeSeparators(backup), qt_error_string(error));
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

FileOutcome loadArchiveFile(const NativePath& path, const std::function<void(Archive&)>& serialize,
                            const NativeReadOptions& options)
{
    if (path.isEmpty())
        return failure(FileOutcome::FileError, FileException::badPath);
    FileOutcome loaded;
    // The callback runs inside this call and leaves its outcome in `loaded`; its return value only
    // tells the native layer whether it worked. The heap is prepared before any record is read: a
    // file of 10 MiB asks for 2 * 10 + 32 = 52 MiB. A pipe's size of -1 skips that step.
    const NativeFileResult result = readNativeFile(
        path,
        [&](QIODevice& device, qint64 size) {
            // A document takes about its file's size in memory (strings are stored as they are
            // held), twice that where they are stored in single bytes, and a little per note more.
            if (size > 0)
                HeapPolicy::prepareFor(2 * size + 32 * 1024 * 1024);
            loaded = loadFrom(device, size, serialize);
            return loaded.isOk();
        },
        options);
    FileOutcome outcome =
        result.kind == NativeFileResult::CallbackFailed ? loaded : fromResult(result);
    if (outcome.isOk())
        outcome.identity = result.identity;
    // Copied whether or not the load worked, unlike the identity.
    outcome.digest = result.digest;
    return outcome;
}

FileOutcome loadArchiveFile(const QString& path, const std::function<void(Archive&)>& serialize,
                            const NativeReadOptions& options)
{
    // The check needs the name as text, where U+FFFD can be seen, so it is done here and not in
    // the overload that takes a NativePath.
    return checkName(path, loadArchiveFile(NativePath::fromString(path), serialize, options));
}

FileOutcome storeArchiveFile(const NativePath& path, const std::function<void(Archive&)>& serialize,
                             const NativeBackups& backups, const NativeFileIdentity& expected)
{
    if (path.isEmpty())
        return failure(FileOutcome::FileError, FileException::badPath);
    // A document is never written into something that is no file, nor directly over itself.
    FileOutcome stored;
    NativeWriteOptions options;
    options.backups = backups;
    options.expected = expected;
    const NativeFileResult result = writeNativeFile(path, options, [&](QIODevice& device) {
        // storeTo has flushed the archive when it reports success, so true tells writeNativeFile
        // that every byte was handed to the device. After false, the reason stays in `stored` for
        // fromWrite.
        stored = storeTo(device, serialize);
        return stored.isOk();
    });
    return fromWrite(result, stored);
}

FileOutcome storeArchiveFile(const QString& path, const std::function<void(Archive&)>& serialize,
                             const NativeBackups& backups, const NativeFileIdentity& expected)
{
    return checkName(path,
                     storeArchiveFile(NativePath::fromString(path), serialize, backups, expected));
}
