// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// A lock file that keeps other copies of the program away from a file while this one has it.
// It is made, held and read the way Qt's QLockFile does it (the same lines in it, the same
// flock() on it, the same ".rmlock" beside it while a stale one is removed), so copies of either
// kind see each other's locks. Unlike QLockFile it never follows a link, never waits for a pipe's
// writer and reads no more than a lock file holds: a lock file that another user planted (a pipe,
// a link to a device) is a lock held by someone unknown, never a reason to freeze.
class SafeLockFile
{
public:
    enum class Error
    {
        None,
        Held,       // another holds it: see readHolder()
        Permission, // no lock file can be made there
        Other,
    };

    // Who the lock file in place names.
    struct Holder
    {
        enum State
        {
            Known,   // pid, host and app as the file says
            None,    // there is no lock file (any more)
            Unknown, // something there that names nobody: `what` says what
        };
        State state = None;
        qint64 pid = 0;
        QString host; // empty when the file names none: this computer
        QString app;
        // For Unknown: "a pipe", "a link", "a device", "a folder", "a socket", "a file that
        // cannot be read", or "a file that names no holder".
        QString what;
        // The ids of the computer and of its start the file was made on, when it says them.
        QByteArray hostId;
        QByteArray bootId;
        QDateTime modified;
    };

    explicit SafeLockFile(const QString& path);
    // Releases the lock, when held.
    ~SafeLockFile();
    SafeLockFile(const SafeLockFile&) = delete;
    SafeLockFile& operator=(const SafeLockFile&) = delete;

    const QString& path() const { return m_path; }
    bool isLocked() const { return m_fd >= 0; }
    Error error() const { return m_error; }

    // Makes the lock file, without waiting. A lock whose process on this computer is gone (or
    // that the computer's last start left) is removed first; with `staleAfterMs` above 0 so is
    // one older than that.
    bool tryLock(qint64 staleAfterMs = 0);
    // Removes the lock file in place when no process holds it open and locked, as after the
    // user chose to take over the lock of a copy on another computer. False when it stays.
    bool removeStale();
    // Removes the lock file this holds (only if it is still the one it made) and lets go of it.
    void unlock();

    // Reads what the lock file in place says, without following a link, waiting or reading
    // more than a lock file can hold.
    Holder readHolder() const;
    static Holder readHolder(const QString& path);

    // What a file of the kind `mode` (st_mode) is, for messages: "a pipe", "a link", "a device",
    // "a folder", "a socket".
    static QString describeKind(unsigned mode);

private:
    bool isStale(const Holder& holder, qint64 staleAfterMs) const;

    QString m_path;
    int m_fd = -1;
    Error m_error = Error::None;
};
