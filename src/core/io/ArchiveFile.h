// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/io/FileException.h"
#include "core/io/NativeFile.h"

#include <QByteArray>
#include <QString>

#include <functional>

class Archive;

// How reading or writing a document file ended.
struct FileOutcome
{
    enum Kind
    {
        Ok,
        FileError,   // the file could not be opened, created, read or written: see `cause`
        FormatError, // the bytes are not a document we can read
        OtherError,  // anything else
        // The file could be written, but its folder refuses the new file a save writes first.
        FolderRefusesNewFiles,
        // The name is a folder, a device, a pipe (for a save) or another thing that is no file.
        NotAFile,
        // A note's title or text, or the number of notes, is too large for the format to record.
        TooLarge,
        OutOfMemory,
        // The name holds characters the system's file names cannot carry, so it names no file.
        NameNotEncodable,
        // The file is read-only for everyone, so a save does not replace it.
        ReadOnly,
        // The name leads through a link another user placed in a shared folder (`what`).
        UnsafeLink,
        // The file is written in place, and the copy of its contents (`backup`) could not be
        // made first; nothing was written.
        BackupFailed,
        // The name has become a link (to `what`) since the file was read or last saved, and a
        // save does not write through it.
        LinkAppeared,
    };
    Kind kind = Ok;
    FileException::Cause cause = FileException::none;
    // For NotAFile: what the name is instead ("a folder", "a device", "a pipe", ...); for
    // UnsafeLink: the link; for LinkAppeared: where the link leads.
    QString what;
    // The system's errno behind the failure, where there was one.
    int error = 0;
    // Where a save wrote the file in place: the copy of its contents from before the save.
    QString backup;
    // Where a save worked but could not keep the backup it was asked for: the backup's name and
    // the system's reason. The save itself stands.
    QString backupSkipped;
    int backupError = 0;
    // After a read or write that worked: the file as read or written (see NativeFileIdentity).
    NativeFileIdentity identity;
    QByteArray digest; // of the bytes read or written (see NativeDigest)

    bool isOk() const { return kind == Ok; }
    // The note for the status bar about a backup that could not be kept; empty when there is none.
    QString backupNote() const;
    // The message for the user, naming the file as `fileName`. `loading` picks the wording.
    QString message(const QString& fileName, bool loading) const;

private:
    QString describe(const QString& fileName, bool loading) const;
};

// Reads the document at `path` as a stream and hands it to `serialize` through a loading archive.
// Only a regular file or a pipe (unless `options` refuse pipes) is read; reading stops where the
// records end.
FileOutcome loadArchiveFile(const NativePath& path, const std::function<void(Archive&)>& serialize,
                            const NativeReadOptions& options = {});
FileOutcome loadArchiveFile(const QString& path, const std::function<void(Archive&)>& serialize,
                            const NativeReadOptions& options = {});

// Writes `path` through a storing archive. The bytes go to a temporary file in the same folder
// that replaces `path` only once everything was written and flushed to the disk, and the folder
// is flushed after that, so a failed save or a crash leaves the old file as it was. A file whose
// owner the saver cannot keep, or that has other hard links, is written in place after a copy of
// it was flushed beside it as `<name>~` (see writeNativeFile). A symbolic link is followed to the
// file it names (not one another user placed in a shared folder); a name that exists and is no
// regular file (a device, a pipe, a folder) is refused and left alone.
// With `backups`, the file a save replaces is kept as its newest backup (see NativeBackups).
// With `expected` (the file as last read or written), a name that has become a link to another
// file since is not written through (see NativeWriteOptions).
FileOutcome storeArchiveFile(const NativePath& path, const std::function<void(Archive&)>& serialize,
                             const NativeBackups& backups = {},
                             const NativeFileIdentity& expected = {});
FileOutcome storeArchiveFile(const QString& path, const std::function<void(Archive&)>& serialize,
                             const NativeBackups& backups = {},
                             const NativeFileIdentity& expected = {});
