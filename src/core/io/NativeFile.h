// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/io/NativePath.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <functional>

// What tells one state of a file from another: the file itself (device and inode), its size and
// its modification time, to the nanosecond where the system keeps it. Two reads of an unchanged
// file give equal identities; a write by anyone, or a new file in its place, gives another.
struct NativeFileIdentity
{
    bool exists = false;
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modified = 0; // nanoseconds since the epoch
    // Whether the name was a symbolic link to the file. Not a part of what tells one state of the
    // file from another: a link is only the way to it.
    bool link = false;

    bool operator==(const NativeFileIdentity& other) const
    {
        return exists == other.exists && device == other.device && inode == other.inode &&
               size == other.size && modified == other.modified;
    }
};

// The identity of the file `path` names now, following symbolic links (`link` says whether `path`
// is one); `exists` is false when there is none.
NativeFileIdentity identityOfFile(const NativePath& path);

// Whether the file `path` names is there and a write of it would be refused for its permissions:
// no write permission for anyone (which not even root replaces), or none for this process.
bool fileRefusesWriting(const NativePath& path);

// How readNativeFile or writeNativeFile ended.
struct NativeFileResult
{
    enum Kind
    {
        Ok,
        SystemError, // `error` is the system's errno
        NotAFile,    // the name is `what` ("a pipe", "a folder", ...) and was left alone
        // The folder refuses the temporary copy while the file itself could be written.
        FolderRefusesNewFiles,
        // The caller's reader or writer returned false; for a writer `error` is the errno of the
        // write that failed, if one did.
        CallbackFailed,
        // The file has no write permission for anyone; `error` is EACCES.
        ReadOnlyFile,
        // The name is (or leads through) a symbolic link that another user placed in a shared
        // folder, and is not followed; `what` is that link's name, `error` EACCES.
        UnsafeLink,
        // The file had to be written in place, and the copy of its old contents (`backup`)
        // could not be made first; `error` is the system's reason. The file was not touched.
        BackupFailed,
        // The name has become a symbolic link to another file since it was read or written
        // (see NativeWriteOptions::expected), and is not followed; `what` is where the link
        // leads, `error` EACCES.
        LinkAppeared,
    };
    Kind kind = Ok;
    int error = 0;
    QString what;
    // Set when the file was written in place: the copy of its old contents beside it. On a
    // failure that copy holds the file as it was before the write.
    QByteArray backup;
    // Where backups were asked for and the write succeeded, yet no backup could be kept:
    // the name it would have had and the system's reason. The write itself stands.
    QByteArray backupSkipped;
    int backupError = 0;
    // After a read or write of a regular file that worked: the file as it was read or written,
    // taken from the open file itself, so no later change by another program can slip in.
    NativeFileIdentity identity;
    // With `identity`: the NativeDigest of the bytes read or written (where the system's own
    // calls did the work; empty elsewhere).
    QByteArray digest;
};

// The backup copies a write keeps of the file it replaces: `<name>~`, `<name>~2~`, ... up to
// `count`, newest first, beside the file or in `folder`. In a folder that many files share, a
// backup's name is the file's whole path, spelled so that it fits in one name (see backupName).
struct NativeBackups
{
    // The most a save keeps. Numbers past `count` up to this are old backups from a time when
    // more were kept; a save removes them.
    static constexpr int kMost = 9;
    int count = 0;     // 0: none kept
    QByteArray folder; // empty: beside the file
};

struct NativeWriteOptions
{
    // A name that exists and is no regular file (a pipe, a device) is written as it is, never
    // replaced; otherwise it is refused.
    bool writeNonFilesDirectly = false;
    // When the folder refuses the temporary copy, write the file itself directly (an export can
    // be made again; a document must not be put at risk that way).
    bool writeDirectlyWhenFolderRefuses = false;
    NativeBackups backups;
    // The file the name led to when it was last read or written, where it was: a name that was
    // no link then and now is a link to another file is not written through, since whoever put
    // it there chose the file the write would replace.
    NativeFileIdentity expected;
};

struct NativeReadOptions
{
    // A pipe is refused like a device: waiting for its writer would freeze a window.
    bool refusePipes = false;
};

// Opens the file named by `path` and calls `read` with a device that reads it as a stream, one
// system call per request (so a pipe is not read past what is asked for), and its size, or -1
// when that is unknown: a pipe, or a file that says it is empty (files of /proc are read to their
// end all the same). Only a regular file or a pipe is read: a device could go on for ever.
NativeFileResult readNativeFile(const NativePath& path,
                                const std::function<bool(QIODevice&, qint64 size)>& read,
                                const NativeReadOptions& options = {});

// Writes the file named by `path` by calling `write` with a device to write to. A regular file
// (or a new one) is written as a temporary copy in the same folder, flushed to the disk, and put
// in place by a rename only when `write` returned true; the folder is flushed after that, so a
// crash can neither leave a half-written file nor lose the rename. The temporary has no name until
// just before the rename where the system allows that; elsewhere its name carries the writer's
// process id, and a later write of the same file removes those whose process is gone.
//
// The copy gets the old file's owner, group and permissions. Where the owner cannot be kept, or
// the file has other hard links, the file is written in place instead, once a complete copy of
// its old contents has been flushed beside it as `<name>~`; should that write fail, the old
// contents go back in and the backups back where they were. A file without write permission for
// anyone is not replaced. A symbolic link is followed to the file it names, unless another user
// (not root) placed it in a folder that others than its owner may write to, or it has taken the
// place of the file `options.expected` since.
NativeFileResult writeNativeFile(const NativePath& path, const NativeWriteOptions& options,
                                 const std::function<bool(QIODevice&)>& write);

// The name of backup number `number` (1 the newest) of the file `path` under `backups`: beside it
// `<path>~` and `<path>~<number>~`; in a backups folder the file's absolute path with `%` written
// `%25` and `/` written `%2F`, which no two paths share, followed by the same endings.
QByteArray backupName(const QByteArray& path, const NativeBackups& backups, int number);

// Removes the temporaries that writes of `path` left when they were killed, as the next write of
// it would: for a file that is being deleted and will not be written again.
void removeLeftoverTemporaries(const NativePath& path);

namespace NativeFileTesting {
// Called with the folder's name each time a write has flushed a folder after its rename; null
// normally. Lets the tests see that the rename is made durable.
extern void (*onFolderSynced)(const QByteArray& folder);
// Makes writes act as if the file system refused unnamed temporary files.
extern bool refuseUnnamedTemporaries;
// Called with the temporary's name (empty while it has none) once its contents are written.
extern void (*onTemporaryWritten)(const QByteArray& temporary);
// Called with the call's name before each system call of a write that changes a file or a
// folder, so that a test can stop the write (with a kill) at every step in turn.
extern void (*beforeSystemCall)(const char* call);
} // namespace NativeFileTesting
