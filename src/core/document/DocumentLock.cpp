// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/document/DocumentLock.h"

#include "core/document/SafeLockFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSysInfo>

DocumentLock::DocumentLock() = default;
DocumentLock::~DocumentLock() = default;
DocumentLock::Attempt::Attempt() = default;
DocumentLock::Attempt::~Attempt() = default;
DocumentLock::Attempt::Attempt(Attempt&&) noexcept = default;
DocumentLock::Attempt& DocumentLock::Attempt::operator=(Attempt&&) noexcept = default;

QString DocumentLock::lockFilePath(const QString& path)
{
    const bool separatorAtEnd =
        !path.isEmpty() && (path.back() == QLatin1Char('/') || path.back() == QDir::separator());
    QFileInfo info(separatorAtEnd ? path.chopped(1) : path);
    // Every name of the file (a link, a relative path) leads to the same lock.
    const QString canonical = info.canonicalFilePath();
    if (!canonical.isEmpty())
        info.setFile(canonical);
    return info.absoluteDir().filePath(QStringLiteral(".%1.lock").arg(info.fileName()));
}

bool DocumentLock::holdsLockFor(const QString& path) const
{
    return m_lock && !m_lockedPath.isEmpty() && lockFilePath(m_lockedPath) == lockFilePath(path);
}

DocumentLock::Attempt DocumentLock::lockFor(const QString& path, const AskLockedElsewhere& ask)
{
    Attempt attempt;
    if (holdsLockFor(path))
        return attempt;
    auto lock = std::make_unique<SafeLockFile>(lockFilePath(path));
    // Age alone never makes a lock stale: a copy on another computer may keep a document open
    // for days. A lock is taken over when its process on this computer is gone.
    for (int tries = 0; tries < 2; ++tries) {
        if (lock->tryLock()) {
            attempt.lock = std::move(lock);
            return attempt;
        }
        if (lock->error() != SafeLockFile::Error::Held) {
            attempt.note = QStringLiteral("Opened without a lock: no lock file can be made in its "
                                          "folder, so another copy of Jotterwick could change "
                                          "it at the same time.");
            return attempt;
        }
        const SafeLockFile::Holder holder = lock->readHolder();
        // A lock released in between has no holder to name: try again.
        if (holder.state == SafeLockFile::Holder::None)
            continue;
        if (holder.state == SafeLockFile::Holder::Unknown) {
            // No copy of the program made that (another user may have put a pipe or a link
            // there): there is nobody to ask about, and nothing to take over.
            attempt.heldElsewhere = true;
            attempt.unknownLock = holder.what;
            attempt.holder = QStringLiteral("someone unknown");
            attempt.note = QStringLiteral("Opened read-only: its lock file %1 is %2, so someone "
                                          "unknown may be using the document.")
                               .arg(QFileInfo(lock->path()).fileName(), holder.what);
            return attempt;
        }
        attempt.holder =
            QStringLiteral("process %1 on %2")
                .arg(holder.pid)
                .arg(holder.host.isEmpty() ? QStringLiteral("this computer") : holder.host);
        const bool otherHost = !holder.host.isEmpty() && holder.host != QSysInfo::machineHostName();
        if (otherHost && ask) {
            switch (ask(attempt.holder)) {
            case DocumentQuestions::LockedElsewhere::OpenAnyway:
                if (lock->removeStale() && lock->tryLock()) {
                    attempt.lock = std::move(lock);
                    attempt.holder.clear();
                    return attempt;
                }
                break;
            case DocumentQuestions::LockedElsewhere::Cancel:
                attempt.cancelled = true;
                return attempt;
            case DocumentQuestions::LockedElsewhere::ReadOnly:
                break;
            }
        }
        break;
    }
    if (attempt.holder.isEmpty())
        attempt.holder = QStringLiteral("process unknown");
    attempt.heldElsewhere = true;
    attempt.note = QStringLiteral("Opened read-only: another copy of Jotterwick has it open (%1).")
                       .arg(attempt.holder);
    return attempt;
}

bool DocumentLock::take(Attempt attempt, const QString& path)
{
    if (holdsLockFor(path) && !attempt.lock)
        return false; // the lock already held stays
    m_lock = std::move(attempt.lock);
    m_lockedPath = path;
    m_heldElsewhere = attempt.heldElsewhere;
    m_holder = attempt.holder;
    m_unknownLock = attempt.unknownLock;
    m_note = attempt.note;
    return true;
}

bool DocumentLock::release()
{
    const bool changed = m_lock || m_heldElsewhere || !m_note.isEmpty();
    m_lock.reset();
    m_lockedPath.clear();
    m_heldElsewhere = false;
    m_holder.clear();
    m_unknownLock.clear();
    m_note.clear();
    return changed;
}
