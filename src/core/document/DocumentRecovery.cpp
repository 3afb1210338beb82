// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/document/DocumentRecovery.h"

#include "core/document/RecoveryStore.h"
#include "core/document/RegistryValues.h"
#include "core/outline/NoteList.h"

#include <QDir>
#include <QStringList>
#include <QThread>

#include <vector>

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

// What a copy takes of a note: the strings are shared with the note, not copied, so taking a
// hundred thousand notes costs little more than counting references.
struct DocumentRecovery::NoteCopy
{
    QString title;
    QString text;
    quint32 level = 0;
    quint32 icon = 0;
    qint32 reserved = 0;
    quint64 id = 0; // 0: none drawn yet
    qint64 created = Note::kUnknownTime;
    qint64 modified = Note::kUnknownTime;
    bool done = false;
};

namespace {

// Strings that share their characters are equal. While a copy holds a string, a change to the
// note's string makes it a string of its own, so one that still shares them has not changed.
bool shares(const QString& a, const QString& b)
{
    return a.constData() == b.constData() && a.size() == b.size();
}

// On a busy machine the write must not take the processor from the window's thread: the worker
// runs at a lower priority. Qt's thread priorities mean nothing to Linux's ordinary scheduler,
// while a thread's own nice value does.
void yieldToTheWindow()
{
#ifdef Q_OS_LINUX
    ::setpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)), 10);
#endif
}

bool sameNotes(const std::vector<DocumentRecovery::NoteCopy>& a,
               const std::vector<DocumentRecovery::NoteCopy>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (!shares(a[i].title, b[i].title) || !shares(a[i].text, b[i].text) ||
            a[i].level != b[i].level || a[i].icon != b[i].icon || a[i].reserved != b[i].reserved ||
            a[i].id != b[i].id || a[i].created != b[i].created || a[i].modified != b[i].modified ||
            a[i].done != b[i].done)
            return false;
    }
    return true;
}

} // namespace

struct DocumentRecovery::Job
{
    RecoveryEntry* entry = nullptr;
    RecoveryEntry::KnownFile known;
    std::vector<NoteCopy> notes;
    // The copy written before, let go of here rather than on the window's thread.
    std::vector<NoteCopy> previous;
    FileOutcome outcome;

    void run()
    {
        previous = {};
        NoteList list;
        list.reserve(static_cast<qsizetype>(notes.size()));
        for (const NoteCopy& copy : notes) {
            auto node = std::make_unique<Note>();
            node->setTitle(copy.title);
            node->setText(copy.text);
            node->setLevel(copy.level);
            node->setIcon(copy.icon);
            node->setReserved(copy.reserved);
            // The copy carries what the file's note block keeps, as a save would write it.
            node->setId(copy.id);
            node->setCreated(copy.created);
            node->setModified(copy.modified);
            node->setDone(copy.done);
            list.addTail(std::move(node));
        }
        outcome = entry->write(list, known);
    }
};

DocumentRecovery::DocumentRecovery(Source source) : m_source(std::move(source))
{
    QObject::connect(&m_timer, &QTimer::timeout, &m_context, [this] { tick(); });
    applySettings();
}

DocumentRecovery::~DocumentRecovery()
{
    waitForWrite();
}

void DocumentRecovery::applySettings()
{
    m_minutes = qMax(0, Registry::RecoveryMinutes.value());
    if (m_minutes == 0) {
        m_timer.stop();
        discard();
        return;
    }
    const int interval =
        m_testIntervalMs > 0 ? m_testIntervalMs : qMin(m_minutes, 24 * 60) * 60 * 1000;
    if (m_timer.interval() != interval)
        m_timer.setInterval(interval);
    if (m_source.hasChanges && m_source.hasChanges() && !m_timer.isActive())
        m_timer.start();
}

void DocumentRecovery::setIntervalMsForTesting(int ms)
{
    m_testIntervalMs = ms;
    m_timer.stop();
    applySettings();
}

void DocumentRecovery::onModifiedChanged(bool modified)
{
    if (!modified) {
        discard();
        return;
    }
    if (m_minutes > 0 && !m_timer.isActive())
        m_timer.start();
}

void DocumentRecovery::tick()
{
    if (m_thread)
        return;
    RecoverySnapshot snapshot;
    if (!m_source.snapshot || !m_source.snapshot(snapshot) || !snapshot.notes)
        return;

    const QString& docPath = snapshot.documentPath;
    if (m_entry && m_entry->documentPath() != docPath) {
        m_entry->remove();
        m_entry.reset();
        m_lastWritten.clear();
    }
    if (!m_entry) {
        QString error;
        if (RecoveryEntry::makeFolder(&error))
            m_entry = RecoveryEntry::create(docPath, &error);
        if (!m_entry) {
            reportFailure(error);
            return;
        }
    }

    auto job = std::make_shared<Job>();
    job->entry = m_entry.get();
    job->known = snapshot.known;
    const NoteList& list = *snapshot.notes;
    job->notes.reserve(static_cast<size_t>(list.count()));
    for (const Note& node : list)
        job->notes.push_back({node.title(), node.text(), node.level(), node.icon(), node.reserved(),
                              node.idIfAny(), node.created(), node.modified(), node.isDone()});
    // The last keystrokes matter most: the text pane's text is taken as it stands, without
    // storing it into its note, which would disturb the pane's undo and selection.
    if (const qsizetype pos = snapshot.pendingNote;
        pos >= 1 && pos <= static_cast<qsizetype>(job->notes.size())) {
        const QString& text = snapshot.pendingText;
        const auto index = static_cast<size_t>(pos - 1);
        // The pane's text is a new string at every tick: what was written already is kept.
        if (index < m_lastWritten.size() && m_lastWritten[index].text == text)
            job->notes[index].text = m_lastWritten[index].text;
        else
            job->notes[index].text = text;
    }
    // A document left alone with its changes is not written again every few minutes.
    if (sameNotes(job->notes, m_lastWritten))
        return;
    job->previous = std::move(m_lastWritten);
    m_lastWritten.clear();

    m_job = job;
    m_thread.reset(QThread::create([job] {
        yieldToTheWindow();
        job->run();
    }));
    const quint64 generation = ++m_generation;
    QObject::connect(m_thread.get(), &QThread::finished, &m_context, [this, generation] {
        if (m_thread && generation == m_generation)
            finishWrite();
    });
    m_thread->start();
}

void DocumentRecovery::waitForWrite()
{
    if (m_thread)
        finishWrite();
}

void DocumentRecovery::finishWrite()
{
    m_thread->wait();
    m_thread.reset();
    const std::shared_ptr<Job> job = std::move(m_job);
    if (job->outcome.isOk()) {
        m_lastWritten = std::move(job->notes);
        m_failureShown = false;
        return;
    }
    m_lastWritten.clear();
    reportFailure(
        job->outcome.error != 0
            ? qt_error_string(job->outcome.error)
            : job->outcome.message(QDir::toNativeSeparators(job->entry->notesFile()), false));
}

void DocumentRecovery::reportFailure(const QString& reason)
{
    // A box every few minutes would stop the user's work for something the document itself
    // does not suffer from: the status bar says it once.
    if (m_failureShown)
        return;
    m_failureShown = true;
    if (m_source.showStatus)
        m_source.showStatus(
            QStringLiteral("Recovery data could not be written to %1 (%2). The document "
                           "and its file are not affected.")
                .arg(QDir::toNativeSeparators(RecoveryEntry::folder()), reason));
}

void DocumentRecovery::discard()
{
    m_timer.stop();
    // A write still running would bring the file back.
    waitForWrite();
    m_lastWritten.clear();
    if (m_entry) {
        m_entry->remove();
        m_entry.reset();
    }
}

void DocumentRecovery::adopt(std::unique_ptr<RecoveryEntry> entry)
{
    waitForWrite();
    if (m_entry && m_entry->base() != entry->base())
        m_entry->remove();
    m_entry = std::move(entry);
    m_lastWritten.clear();
    onModifiedChanged(true);
}
