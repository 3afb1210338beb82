#pragma once

#include "framework/FileException.h"

#include <QString>

#include <functional>

class CArchive;

// How reading or writing a document file ended.
struct FileOutcome
{
    enum Kind
    {
        Ok,
        FileError,   // the file could not be opened, created, read or written: see `cause`
        FormatError, // the bytes are not a document we can read
        OtherError,  // anything else (out of memory, for one)
        // The file could be written, but its folder refuses the new file a save writes first.
        FolderRefusesNewFiles,
    };
    Kind kind = Ok;
    CFileException::Cause cause = CFileException::none;

    bool IsOk() const { return kind == Ok; }
    // The message for the user, naming the file as `fileName`. `loading` picks the wording of a
    // failure that is neither a file error nor a format error.
    QString GetMessage(const QString& fileName, bool loading) const;
};

// Reads the whole file at `path` and hands it to `serialize` through a loading archive.
FileOutcome LoadArchiveFile(const QString& path, const std::function<void(CArchive&)>& serialize);

// Writes `path` through a storing archive. The bytes go to a temporary file in the same folder
// that replaces `path` only once everything was written, so a failed save leaves the old file as
// it was.
FileOutcome StoreArchiveFile(const QString& path, const std::function<void(CArchive&)>& serialize);
