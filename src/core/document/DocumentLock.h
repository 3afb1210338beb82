// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/document/DocumentQuestions.h"

#include <QString>

#include <functional>
#include <memory>

class SafeLockFile;

// The lock that keeps other copies of the program from writing a document's file while it is
// open here: `.<name>.nte.lock` beside it. Whoever keeps the document open holds one (the
// document controller, for the program); a document without one locks nothing.
class DocumentLock
{
public:
    DocumentLock();
    ~DocumentLock();
    DocumentLock(const DocumentLock&) = delete;
    DocumentLock& operator=(const DocumentLock&) = delete;

    // The outcome of trying to lock a document file.
    struct Attempt
    {
        std::unique_ptr<SafeLockFile> lock; // held, or null
        bool heldElsewhere = false;         // another copy has it: read-only
        bool cancelled = false;             // the user chose not to open it
        QString holder;                     // "process 123 on host", when held elsewhere
        // What the lock file in place is ("a pipe"), when it is no lock the program makes.
        QString unknownLock;
        QString note; // for the window, when not locked

        Attempt();
        ~Attempt();
        Attempt(Attempt&&) noexcept;
        Attempt& operator=(Attempt&&) noexcept;
    };
    // Asks what to do about a lock another computer holds for `holder`.
    using AskLockedElsewhere =
        std::function<DocumentQuestions::LockedElsewhere(const QString& holder)>;

    // Locks `path` unless it is held here already. A lock whose process is gone is taken over;
    // one from another computer is taken over only when `ask` is given and answers so.
    Attempt lockFor(const QString& path, const AskLockedElsewhere& ask);
    // Makes `attempt` the lock held for `path`, releasing the one it replaces. False when
    // nothing changed (the lock already held for `path` stays).
    bool take(Attempt attempt, const QString& path);
    // Lets the lock go; false when there was nothing to let go of.
    bool release();
    bool holdsLockFor(const QString& path) const;

    // Another copy holds the file: it is open read-only.
    bool heldElsewhere() const { return m_heldElsewhere; }
    const QString& holder() const { return m_holder; }
    const QString& unknownLock() const { return m_unknownLock; }
    // Why the document is read-only, or that it could not be locked; empty while locked.
    const QString& note() const { return m_note; }
    // The path last locked (or found held elsewhere).
    const QString& lockedPath() const { return m_lockedPath; }

    // ".name.nte.lock" beside the file at `path`, whatever name leads to it.
    static QString lockFilePath(const QString& path);

private:
    std::unique_ptr<SafeLockFile> m_lock;
    QString m_lockedPath;
    bool m_heldElsewhere = false;
    QString m_holder;
    QString m_unknownLock;
    QString m_note;
};
