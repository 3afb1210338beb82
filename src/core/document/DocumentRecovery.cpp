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
};

namespace {

// Strings that share their characters are equal. While a copy holds a string, a change to the
// note's string makes it a string of its own, so one that still shares them has not changed.
bool Shares(const QString& a, const QString& b)
{
    return a.constData() == b.constData() && a.size() == b.size();
}

// On a busy machine the write must not take the processor from the window's thread: the worker
// runs at a lower priority. Qt's thread priorities mean nothing to Linux's ordinary scheduler,
// while a thread's own nice value does.
void YieldToTheWindow()
{
#ifdef Q_OS_LINUX
    ::setpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)), 10);
#endif
}

bool SameNotes(const std::vector<DocumentRecovery::NoteCopy>& a,
               const std::vector<DocumentRecovery::NoteCopy>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (!Shares(a[i].title, b[i].title) || !Shares(a[i].text, b[i].text) ||
            a[i].level != b[i].level || a[i].icon != b[i].icon || a[i].reserved != b[i].reserved)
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

    void Run()
    {
        previous = {};
        NoteList list;
        list.Reserve(static_cast<qsizetype>(notes.size()));
        for (const NoteCopy& copy : notes) {
            auto node = std::make_unique<Note>();
            node->SetTitle(copy.title);
            node->SetText(copy.text);
            node->SetLevel(copy.level);
            node->SetIcon(copy.icon);
            node->SetReserved(copy.reserved);
            list.AddTail(std::move(node));
        }
        outcome = entry->Write(list, known);
    }
};

DocumentRecovery::DocumentRecovery(Source source) : m_source(std::move(source))
{
    QObject::connect(&m_timer, &QTimer::timeout, &m_context, [this] { Tick(); });
    ApplySettings();
}

DocumentRecovery::~DocumentRecovery()
{
    WaitForWrite();
}

void DocumentRecovery::ApplySettings()
{
    m_nMinutes = qMax(0, Registry::RecoveryMinutes.Get());
    if (m_nMinutes == 0) {
        m_timer.stop();
        Discard();
        return;
    }
    const int interval =
        m_nTestIntervalMs > 0 ? m_nTestIntervalMs : qMin(m_nMinutes, 24 * 60) * 60 * 1000;
    if (m_timer.interval() != interval)
        m_timer.setInterval(interval);
    if (m_source.hasChanges && m_source.hasChanges() && !m_timer.isActive())
        m_timer.start();
}

void DocumentRecovery::SetIntervalMsForTesting(int ms)
{
    m_nTestIntervalMs = ms;
    m_timer.stop();
    ApplySettings();
}

void DocumentRecovery::OnModifiedChanged(bool modified)
{
    if (!modified) {
        Discard();
        return;
    }
    if (m_nMinutes > 0 && !m_timer.isActive())
        m_timer.start();
}

void DocumentRecovery::Tick()
{
    if (m_pThread)
        return;
    RecoverySnapshot snapshot;
    if (!m_source.snapshot || !m_source.snapshot(snapshot) || !snapshot.notes)
        return;

    const QString& docPath = snapshot.documentPath;
    if (m_pEntry && m_pEntry->DocumentPath() != docPath) {
        m_pEntry->Remove();
        m_pEntry.reset();
        m_lastWritten.clear();
    }
    if (!m_pEntry) {
        QString error;
        if (RecoveryEntry::MakeFolder(&error))
            m_pEntry = RecoveryEntry::Create(docPath, &error);
        if (!m_pEntry) {
            ReportFailure(error);
            return;
        }
    }

    auto job = std::make_shared<Job>();
    job->entry = m_pEntry.get();
    job->known = snapshot.known;
    const NoteList& list = *snapshot.notes;
    job->notes.reserve(static_cast<size_t>(list.GetCount()));
    for (const Note& node : list)
        job->notes.push_back(
            {node.GetTitle(), node.GetText(), node.GetLevel(), node.GetIcon(), node.GetReserved()});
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
    if (SameNotes(job->notes, m_lastWritten))
        return;
    job->previous = std::move(m_lastWritten);
    m_lastWritten.clear();

    m_pJob = job;
    m_pThread.reset(QThread::create([job] {
        YieldToTheWindow();
        job->Run();
    }));
    const quint64 generation = ++m_nGeneration;
    QObject::connect(m_pThread.get(), &QThread::finished, &m_context, [this, generation] {
        if (m_pThread && generation == m_nGeneration)
            FinishWrite();
    });
    m_pThread->start();
}

void DocumentRecovery::WaitForWrite()
{
    if (m_pThread)
        FinishWrite();
}

void DocumentRecovery::FinishWrite()
{
    m_pThread->wait();
    m_pThread.reset();
    const std::shared_ptr<Job> job = std::move(m_pJob);
    if (job->outcome.IsOk()) {
        m_lastWritten = std::move(job->notes);
        m_bFailureShown = false;
        return;
    }
    m_lastWritten.clear();
    ReportFailure(
        job->outcome.error != 0
            ? qt_error_string(job->outcome.error)
            : job->outcome.GetMessage(QDir::toNativeSeparators(job->entry->NotesFile()), false));
}

void DocumentRecovery::ReportFailure(const QString& reason)
{
    // A box every few minutes would stop the user's work for something the document itself
    // does not suffer from: the status bar says it once.
    if (m_bFailureShown)
        return;
    m_bFailureShown = true;
    if (m_source.showStatus)
        m_source.showStatus(
            QStringLiteral("Recovery data could not be written to %1 (%2). The document "
                           "and its file are not affected.")
                .arg(QDir::toNativeSeparators(RecoveryEntry::Folder()), reason));
}

void DocumentRecovery::Discard()
{
    m_timer.stop();
    // A write still running would bring the file back.
    WaitForWrite();
    m_lastWritten.clear();
    if (m_pEntry) {
        m_pEntry->Remove();
        m_pEntry.reset();
    }
}

void DocumentRecovery::Adopt(std::unique_ptr<RecoveryEntry> entry)
{
    WaitForWrite();
    if (m_pEntry && m_pEntry->Base() != entry->Base())
        m_pEntry->Remove();
    m_pEntry = std::move(entry);
    m_lastWritten.clear();
    OnModifiedChanged(true);
}
