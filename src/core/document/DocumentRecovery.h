// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/document/RecoveryStore.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

class NoteList;
class QThread;

// What a recovery copy is taken from: the notes as they stand, the text being typed, and what
// the document knows of its file.
struct RecoverySnapshot
{
    QString documentPath; // empty for an untitled document
    RecoveryEntry::KnownFile known;
    const NoteList* notes = nullptr; // read while the copy is taken, never kept
    // The note whose text is being typed (1..N; 0: none) and that text, not yet stored.
    qsizetype pendingNote = 0;
    QString pendingText;
};

// Keeps a recovery copy of the document while it has changes not yet saved: every few minutes
// (Options) the notes, with the text being typed, are copied and written on a worker thread into
// the document's recovery entry, so the window never waits for the disk. The entry goes as soon
// as the document is saved, replaced or closed; what a crash leaves is offered at the next start.
class DocumentRecovery
{
public:
    // Where the copies come from: whoever keeps the document open (its controller) says
    // whether it has changes a crash would lose, gives what to copy (false: nothing, now), and
    // shows a note in the status bar.
    struct Source
    {
        std::function<bool()> hasChanges;
        std::function<bool(RecoverySnapshot&)> snapshot;
        std::function<void(const QString&)> showStatus;
    };
    explicit DocumentRecovery(Source source);
    // Waits for a write still running; the entry itself stays, as after a crash.
    ~DocumentRecovery();
    DocumentRecovery(const DocumentRecovery&) = delete;
    DocumentRecovery& operator=(const DocumentRecovery&) = delete;

    // Takes the interval from the settings: 0 stops the copies and removes the entry.
    void applySettings();
    // The document became modified (the copies start) or unmodified (the entry goes).
    void onModifiedChanged(bool modified);
    // What the timer does: starts a copy of the modified document, unless one is still being
    // written (then this tick is skipped).
    void tick();
    // Waits for the running write, if any, and takes its outcome.
    void waitForWrite();
    // Removes the entry: the document no longer has changes a crash could lose.
    void discard();
    // The document was recovered from `entry`: it stays until the document is saved or closed.
    void adopt(std::unique_ptr<RecoveryEntry> entry);

    const RecoveryEntry* entry() const { return m_entry.get(); }
    bool isWriting() const { return m_thread != nullptr; }
    bool isTimerActive() const { return m_timer.isActive(); }
    int intervalMs() const { return m_timer.interval(); }
    // Tests tick faster than once a minute.
    void setIntervalMsForTesting(int ms);

    struct NoteCopy;

private:
    struct Job;
    void finishWrite();
    void reportFailure(const QString& reason);

    Source m_source;
    QObject m_context;
    QTimer m_timer;
    int m_minutes = 0;
    int m_testIntervalMs = 0;
    std::unique_ptr<RecoveryEntry> m_entry;
    std::unique_ptr<QThread> m_thread;
    std::shared_ptr<Job> m_job;
    // The notes as last written; sharing their strings, they tell whether anything changed.
    std::vector<NoteCopy> m_lastWritten;
    quint64 m_generation = 0;
    // The user has been told that copies fail; told again only after one has worked.
    bool m_failureShown = false;
};
