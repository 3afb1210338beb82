// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QFileDevice;

// Why a file could not be opened, created, read or written, with the message the user sees.
class FileException
{
public:
    enum Cause
    {
        none,
        genericException,
        fileNotFound,
        badPath,
        tooManyOpenFiles,
        accessDenied,
        invalidFile,
        removeCurrentDir,
        directoryFull,
        badSeek,
        hardIO,
        sharingViolation,
        lockViolation,
        diskFull,
        endOfFile,
    };

    explicit FileException(Cause cause = genericException, const QString& fileName = {})
        : m_cause(cause), m_fileName(fileName)
    {}

    Cause cause() const { return m_cause; }
    const QString& fileName() const { return m_fileName; }

    // The message shown for this error, naming the file as it was given.
    QString errorMessage() const { return messageFor(m_cause, m_fileName); }

    static QString messageFor(Cause cause, const QString& fileName);

    // Maps an errno value from a failed open, read or write.
    static Cause causeFromErrno(int error);

    // Maps a failed QFile operation. `savedErrno` is errno taken right after the call failed; it
    // is more precise than Qt's error code and is preferred when it is set.
    static Cause causeFromDevice(const QFileDevice& file, int savedErrno);

private:
    Cause m_cause;
    QString m_fileName;
};
