// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/document/NoteDocument.h"

#include "core/document/DocumentRecovery.h"
#include "core/document/DocumentWindow.h"
#include "core/document/FileWatch.h"
#include "core/document/RecentFiles.h"
#include "core/document/RecoveryStore.h"
#include "core/document/RegistryValues.h"
#include "core/document/SafeLockFile.h"
#include "core/io/Archive.h"
#include "core/io/ArchiveFile.h"
#include "core/io/InstalledFiles.h"
#include "core/outline/ItemPath.h"
#include "core/outline/NoteArchive.h"
#include "core/outline/NoteValueCommand.h"
#include "core/outline/OutlineModel.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalBlocker>
#include <QStandardPaths>
#include <QSysInfo>

#include <cerrno>
#include <utility>

namespace {

bool IsSeparator(QChar c)
{
    return c == QLatin1Char('/') || c == QDir::separator();
}

} // namespace

NoteDocument::NoteDocument()
    : m_pOptions(std::make_unique<Preferences>()), m_strDocPath(QLatin1String(kUntitled))
{
    m_pOptions->Load();
    connect(&m_history, &QUndoStack::cleanChanged, this,
            [this](bool clean) { SetModifiedFlag(!clean); });
    // "1 replacement in 1 note." is out of date once that replacement is undone.
    connect(&m_history, &QUndoStack::indexChanged, this, [this] {
        if (std::exchange(m_bStatusShown, false))
            Q_EMIT statusMessage(QString());
    });
}

NoteDocument::~NoteDocument() = default;

namespace {

// Answers for a document nobody answers for (tools, tests of the document alone): nothing is
// shown and nothing is chosen.
class UnaskedQuestions : public DocumentQuestions
{
public:
    SaveChanges askSaveChanges(const NoteDocument&) override { return SaveChanges::Discard; }
    FailedSave askAfterFailedSave(const QString&) override { return FailedSave::Cancel; }
    LockedElsewhere askLockedElsewhere(const QString&) override
    {
        return LockedElsewhere::ReadOnly;
    }
    ChangedOnDisk askChangedOnDisk(const ChangedOnDiskQuestion&) override
    {
        return ChangedOnDisk::Cancel;
    }
    UnverifiedFile askReplaceUnverifiedFile(const QString&) override
    {
        return UnverifiedFile::SaveElsewhere;
    }
    bool askSaveAsPath(const QString&, const QString&, QString&) override { return false; }
};

} // namespace

DocumentQuestions& NoteDocument::Questions() const
{
    static UnaskedQuestions unasked;
    return m_pQuestions ? *m_pQuestions : unasked;
}

bool NoteDocument::CanRevertToBackup() const
{
    return m_bDocumentOpen && !m_strDocPath.isEmpty() && m_strDocPath != QLatin1String(kUntitled);
}

// --- recovery after a crash

void NoteDocument::UseRecovery(bool use)
{
    if (!use) {
        m_pRecovery.reset();
        m_pOptions->m_onSaved = nullptr;
        return;
    }
    if (m_pRecovery)
        return;
    m_pRecovery = std::make_unique<DocumentRecovery>(*this);
    m_pOptions->m_onSaved = [this] { m_pRecovery->ApplySettings(); };
    if (IsModified())
        m_pRecovery->OnModifiedChanged(true);
}

void NoteDocument::OnModifiedChanged(bool modified)
{
    // Saved, opened or reloaded: this state of the history is the one the file holds.
    if (!modified)
        m_history.setClean();
    if (m_pRecovery)
        m_pRecovery->OnModifiedChanged(modified);
}

bool NoteDocument::OpenRecovered(std::unique_ptr<RecoveryEntry> entry)
{
    // Read in full before anything is replaced.
    NoteList loaded;
    const FileOutcome outcome = entry->Read(loaded);
    if (!outcome.IsOk()) {
        const QString file = QDir::toNativeSeparators(entry->NotesFile());
        Q_EMIT failureReported(QStringLiteral("%1\nThe recovery data in %2 is kept and offered "
                                              "again at the next start.")
                                   .arg(outcome.GetMessage(file, true), file));
        return false;
    }
    const QString path = entry->DocumentPath();
    const QString written =
        RecoveryEntry::DescribeTime(entry->WrittenAt(), QDateTime::currentDateTime());
    DeleteContents();
    m_nodeList = std::move(loaded);
    m_bDocumentOpen = true;
    m_bFromTemplate = false;
    m_bLoadSourceOnNew = false;
    if (path.isEmpty()) {
        ReleaseLock();
        m_strImportSource.clear();
        SetDocPath(QLatin1String(kUntitled));
        SetPathName(QString());
    } else {
        // Locked as opening locks it: read-only while another copy has the file open.
        TakeLock(LockFor(path, false), path);
        SetDocPath(path);
        SetPathName(WithoutTrailingSeparator(path));
        m_strSourcePath = path;
        // The file as the crashed copy knew it: a change made to it since is asked about, now
        // and before any save, like a change made while the document is open.
        m_knownIdentity = entry->Known().identity;
        m_knownDigest = entry->Known().digest;
        // An entry without that record (tampered with, or older than the record) cannot tell a
        // file changed since from one left alone: the first save over it asks.
        m_bFileUnknown = !m_knownIdentity.exists;
        if (m_pWatch && m_knownIdentity.exists)
            m_pWatch->CheckSoon();
    }
    SetModifiedFlag(true);
    m_history.resetClean();
    if (m_pRecovery)
        m_pRecovery->Adopt(std::move(entry));
    Q_EMIT notesReset();
    ShowStatus(QStringLiteral("Recovered the changes of %1; save to keep them.").arg(written));
    return true;
}

// --- the document lock

QString NoteDocument::LockFilePath(const QString& path)
{
    QFileInfo info(WithoutTrailingSeparator(path));
    // Every name of the file (a link, a relative path) leads to the same lock.
    const QString canonical = info.canonicalFilePath();
    if (!canonical.isEmpty())
        info.setFile(canonical);
    return info.absoluteDir().filePath(QStringLiteral(".%1.lock").arg(info.fileName()));
}

bool NoteDocument::HoldsLockFor(const QString& path) const
{
    return m_pLock && !m_strLockedPath.isEmpty() &&
           LockFilePath(m_strLockedPath) == LockFilePath(path);
}

NoteDocument::LockAttempt NoteDocument::LockFor(const QString& path, bool ask)
{
    LockAttempt attempt;
    if (!m_bUseLocks || HoldsLockFor(path))
        return attempt;
    auto lock = std::make_unique<SafeLockFile>(LockFilePath(path));
    // Age alone never makes a lock stale: a copy on another computer may keep a document open
    // for days. A lock is taken over when its process on this computer is gone.
    for (int tries = 0; tries < 2; ++tries) {
        if (lock->TryLock()) {
            attempt.lock = std::move(lock);
            return attempt;
        }
        if (lock->GetError() != SafeLockFile::Error::Held) {
            attempt.note = QStringLiteral("Opened without a lock: no lock file can be made in its "
                                          "folder, so another copy of Jotterwick could change "
                                          "it at the same time.");
            return attempt;
        }
        const SafeLockFile::Holder holder = lock->ReadHolder();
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
                               .arg(QFileInfo(lock->Path()).fileName(), holder.what);
            return attempt;
        }
        attempt.holder =
            QStringLiteral("process %1 on %2")
                .arg(holder.pid)
                .arg(holder.host.isEmpty() ? QStringLiteral("this computer") : holder.host);
        const bool otherHost = !holder.host.isEmpty() && holder.host != QSysInfo::machineHostName();
        if (otherHost && ask) {
            switch (Questions().askLockedElsewhere(attempt.holder)) {
            case DocumentQuestions::LockedElsewhere::OpenAnyway:
                if (lock->RemoveStale() && lock->TryLock()) {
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

void NoteDocument::TakeLock(LockAttempt attempt, const QString& path)
{
    if (!m_bUseLocks)
        return;
    if (HoldsLockFor(path) && !attempt.lock)
        return; // the lock already held stays
    m_pLock = std::move(attempt.lock);
    m_strLockedPath = path;
    m_bReadOnly = attempt.heldElsewhere;
    m_strLockHolder = attempt.holder;
    m_strUnknownLock = attempt.unknownLock;
    m_strLockNote = attempt.note;
    Q_EMIT titleChanged();
}

void NoteDocument::ReleaseLock()
{
    const bool changed = m_pLock || m_bReadOnly || !m_strLockNote.isEmpty();
    m_pLock.reset();
    m_strLockedPath.clear();
    m_bReadOnly = false;
    m_strLockHolder.clear();
    m_strUnknownLock.clear();
    m_strLockNote.clear();
    if (changed)
        Q_EMIT titleChanged();
}

QString NoteDocument::GetLockNote() const
{
    // Held by another copy says the most; a file that refuses writing says more than a missing
    // lock.
    if (m_bWriteRefused && !m_bReadOnly)
        return QStringLiteral("Opened read-only: you have no permission to change this file. "
                              "Save As keeps your changes under another name.");
    return m_strLockNote;
}

bool NoteDocument::CheckWriteAccess()
{
    const bool hasFile = !m_strDocPath.isEmpty() && m_strDocPath != QLatin1String(kUntitled);
    const bool refused =
        hasFile &&
        FileRefusesWriting(NativePath::FromString(WithoutTrailingSeparator(m_strDocPath)));
    return std::exchange(m_bWriteRefused, refused) != refused;
}

QString NoteDocument::ReadOnlyReason() const
{
    if (!m_strUnknownLock.isEmpty())
        return QStringLiteral("%1 is open read-only: its lock file %2 is %3, so someone unknown "
                              "may be using it. Save your changes under another name.")
            .arg(QDir::toNativeSeparators(m_strDocPath),
                 QFileInfo(LockFilePath(m_strLockedPath)).fileName(), m_strUnknownLock);
    return QStringLiteral("%1 is open read-only: another copy of Jotterwick has it open (%2). "
                          "Save your changes under another name.")
        .arg(QDir::toNativeSeparators(m_strDocPath), m_strLockHolder);
}

bool NoteDocument::SaveReadOnlyElsewhere()
{
    return AskWhereChangesGo(ReadOnlyReason());
}

bool NoteDocument::AskWhereChangesGo(const QString& reason)
{
    switch (Questions().askAfterFailedSave(reason)) {
    case DocumentQuestions::FailedSave::SaveElsewhere:
        return OnFileSaveAs();
    case DocumentQuestions::FailedSave::Discard:
        return true;
    case DocumentQuestions::FailedSave::Cancel:
        break;
    }
    return false;
}

QString NoteDocument::UntitledFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty())
        folder = QDir::homePath();
    return folder;
}

QString NoteDocument::ReserveUntitledFile(const QString& folder, QString& error,
                                          const QString& baseName)
{
    QDir().mkpath(folder);
    const QDir dir(folder);
    for (int n = 1;; ++n) {
        const QString name = n == 1 ? QStringLiteral("%1.nte").arg(baseName)
                                    : QStringLiteral("%1 %2.nte").arg(baseName).arg(n);
        const QString path = dir.filePath(name);
        QFile file(path);
        // Creating the file claims the name: no other save, of this copy or another, can take it.
        errno = 0;
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return path;
        if (!QFileInfo::exists(path) || n >= 10000) {
            FileOutcome outcome;
            outcome.kind = FileOutcome::FileError;
            outcome.cause = FileException::CauseFromDevice(file, errno);
            if (outcome.cause == FileException::accessDenied)
                outcome.kind = FileOutcome::FolderRefusesNewFiles;
            else if (outcome.cause == FileException::none)
                outcome.cause = FileException::genericException;
            error = outcome.GetMessage(path, false);
            return {};
        }
    }
}

QString NoteDocument::DocumentFolder() const
{
    if (m_strDocPath.isEmpty() || m_strDocPath == QLatin1String(kUntitled))
        return m_strImportSource.isEmpty() ? UntitledFolder()
                                           : QFileInfo(m_strImportSource).absolutePath();
    return QFileInfo(WithoutTrailingSeparator(m_strDocPath)).absolutePath();
}

void NoteDocument::SetDocPath(const QString& path)
{
    if (path != m_strDocPath) {
        // What was known of the old file says nothing about the new one.
        m_knownIdentity = {};
        m_knownDigest.clear();
        m_declinedIdentity = {};
        m_declinedDigest.clear();
        m_declinedLink.clear();
        m_unreadableIdentity = {};
        m_bDeletionNoted = false;
        m_bFileUnknown = false;
    }
    m_strDocPath = path;
    WatchDocPath();
    CheckWriteAccess();
    Q_EMIT titleChanged();
}

QString NoteDocument::WithoutTrailingSeparator(const QString& path)
{
    return (!path.isEmpty() && IsSeparator(path.back())) ? path.chopped(1) : path;
}

// --- framework

void NoteDocument::Serialize(Archive& ar)
{
    if (ar.IsStoring())
        NoteArchive::writeNotes(ar, m_nodeList);
    else
        NoteArchive::readNotes(ar, m_nodeList);
}

void NoteDocument::NotesReplacing()
{
    // Nothing typed into a note that goes may be written into the notes that replace it.
    m_nShownNote = 0;
    Q_EMIT notesReplacing();
    // Whoever replaces the notes says whether the document is modified afterwards.
    const QSignalBlocker quiet(&m_history);
    m_history.clear();
}

void NoteDocument::DeleteContents()
{
    NotesReplacing();
    ClearNodeList(m_nodeList);
    ClearNodeList(m_clipList);
}

bool NoteDocument::OnNewDocument()
{
    m_bDocumentOpen = true;
    if (!Document::OnNewDocument())
        return false;
    m_strImportSource.clear();
    SetDocPath(QLatin1String(kUntitled));
    // An untitled document has no file to lock until it is first saved.
    ReleaseLock();

    // A failed load has already been reported and leaves the new document empty. The request
    // is used up here, so a later new document (after a failed open, say) starts empty.
    if (m_bLoadSourceOnNew) {
        m_bLoadSourceOnNew = false;
        OnOpenDocument(m_strSourcePath);
    }

    if (m_bFirstDisplay && m_pOptions->GetAutoOpenLastDocument()) {
        const QString last = Registry::LastDocument.Get();
        if (!last.isEmpty()) {
            m_strSourcePath = last;
            OnOpenDocument(last);
        }
    }
    return true;
}

bool NoteDocument::OnOpenDocument(const QString& path)
{
    // A template is read into an untitled document: nothing of it is locked. A document's own
    // file is locked before it is read, so a Cancel leaves the document as it was.
    LockAttempt lock;
    m_bOpenCancelled = false;
    if (!m_bFromTemplate) {
        lock = LockFor(path, true);
        m_bOpenCancelled = lock.cancelled;
        if (lock.cancelled)
            return false;
    }
    if (!Document::OnOpenDocument(WithoutTrailingSeparator(path)))
        return false;
    m_bDocumentOpen = true;
    m_strImportSource.clear();
    if (!m_bFromTemplate) {
        TakeLock(std::move(lock), path);
        SetDocPath(path);
        MarkInSync();
        // Named on the command line or by the desktop too, it is the one the next start reopens.
        m_strSourcePath = path;
        RecentFiles::add(WithoutTrailingSeparator(path));
    }
    return true;
}

bool NoteDocument::OnSaveDocument(const QString& path)
{
    // The file another copy holds is never written behind its back.
    if (m_bReadOnly && LockFilePath(path) == LockFilePath(m_strLockedPath)) {
        ReportSaveFailure(ReadOnlyReason());
        return false;
    }
    // Nobody's changes are overwritten without a question.
    m_bSavedElsewhere = false;
    const SaveCheck check = CheckBeforeSave(path);
    if (check == SaveCheck::Stop)
        return false;
    if (check == SaveCheck::SavedElsewhere) {
        m_bSavedElsewhere = true;
        return true;
    }
    StorePendingText();
    const bool written = Document::OnSaveDocument(WithoutTrailingSeparator(path));
    // Written, the file takes this copy's writes after all; refused, it may just have stopped.
    if (IsOwnFile(path) && CheckWriteAccess())
        Q_EMIT titleChanged();
    if (!written)
        return false;
    if (IsOwnFile(path))
        MarkInSync();
    if (check == SaveCheck::WriteAgain)
        ShowStatus(QStringLiteral("Saved %1 again: another program had deleted it.")
                       .arg(QFileInfo(WithoutTrailingSeparator(path)).fileName()));
    return true;
}

NativeFileIdentity NoteDocument::ExpectedFileForSave(const QString& path) const
{
    return IsOwnFile(path) ? m_knownIdentity : NativeFileIdentity{};
}

NativeBackups NoteDocument::BackupsForSave() const
{
    NativeBackups backups;
    if (Registry::KeepBackups.Get() == 0)
        return backups;
    backups.count = qBound(1, Registry::NumberOfBackups.Get(), 9);
    const QString folder = Registry::BackupFolder.Get();
    if (!folder.isEmpty())
        backups.folder = QFile::encodeName(folder);
    return backups;
}

void NoteDocument::ShowSaveNote(const QString& note)
{
    ShowStatus(note);
}

void NoteDocument::OnCloseDocument()
{
    // Closed on purpose, changes kept or given up: nothing is left to recover.
    if (m_pRecovery)
        m_pRecovery->Discard();
    Registry::LastDocument.Set(m_strSourcePath);
    ReleaseLock();
    m_bDocumentOpen = false;
    SetDocPath(QString());
    m_bSwitching = true;
    Document::OnCloseDocument();
}

bool NoteDocument::SaveToPathRecord()
{
    if (m_strDocPath == QLatin1String(kUntitled))
        return SaveUntitledQuietly();
    if (m_bReadOnly)
        return SaveReadOnlyElsewhere();
    return OnSaveDocument(m_strDocPath);
}

bool NoteDocument::SaveUntitledQuietly()
{
    // An untitled document (a template's copy too) gets a name of its own that no other file
    // has, so one untitled document never replaces another, nor its template.
    // One imported goes beside its source, named after it; the source itself is never taken.
    QString error;
    const QString path = m_strImportSource.isEmpty()
                             ? ReserveUntitledFile(UntitledFolder(), error)
                             : ReserveUntitledFile(DocumentFolder(), error,
                                                   QFileInfo(m_strImportSource).completeBaseName());
    if (path.isEmpty()) {
        ReportSaveFailure(error);
        return false;
    }
    LockAttempt lock = LockFor(path, false);
    if (!OnSaveDocument(path)) {
        lock = {};
        QFile::remove(path); // still the empty file that held the name
        return false;
    }
    AdoptSavedPath(path, std::move(lock));
    ShowStatus(QStringLiteral("Saved as %1").arg(QDir::toNativeSeparators(path)));
    return true;
}

void NoteDocument::AdoptSavedPath(const QString& path, LockAttempt lock)
{
    m_strImportSource.clear();
    TakeLock(std::move(lock), path);
    SetDocPath(path);
    MarkInSync();
    // The next start reopens the file the document was saved to, not the one it came from.
    m_strSourcePath = path;
    m_bFromTemplate = false;
    SetPathName(WithoutTrailingSeparator(path));
    RecentFiles::add(WithoutTrailingSeparator(path));
    Q_EMIT docPathChanged();
}

bool NoteDocument::SaveModified()
{
    // A save that fails is not the end of it: the user may still save elsewhere or give the
    // changes up, and the close or switch asked for goes on.
    const bool switching = m_bSwitching;
    const bool loadSource = m_bLoadSourceOnNew;
    ClearLastSaveError();
    HoldSaveReports(true);
    const bool mayGo = SaveOrAskAboutChanges();
    HoldSaveReports(false);
    if (mayGo)
        return true;
    const QString reason = GetLastSaveError();
    if (reason.isEmpty())
        return false; // the user chose to stay
    if (!AskWhereChangesGo(reason)) {
        m_bSwitching = false;
        m_bLoadSourceOnNew = false;
        return false;
    }
    m_bSwitching = switching;
    m_bLoadSourceOnNew = loadSource;
    return true;
}

bool NoteDocument::SaveOrAskAboutChanges()
{
    // Replacing or closing the document without an explicit request saves it without asking.
    // A save that fails keeps the document, changes and all, so the user can save it elsewhere.
    if (!m_bSwitching && !m_bExitRequested)
        return !IsModified() || SaveToPathRecord();

    if (!IsModified())
        return true;

    switch (Questions().askSaveChanges(*this)) {
    case DocumentQuestions::SaveChanges::Save: {
        const bool saved = m_strDocPath == QLatin1String(kUntitled) || m_bReadOnly
                               ? OnFileSaveAs()
                               : OnSaveDocument(m_strDocPath);
        if (saved)
            return true;
        // Not written (failed, or no file name given): keep the document as it is.
        m_bSwitching = false;
        return false;
    }
    case DocumentQuestions::SaveChanges::Discard:
        return true;
    case DocumentQuestions::SaveChanges::Cancel:
        break;
    }
    // The document stays; so does nothing of the switch that was asked for.
    m_bSwitching = false;
    m_bLoadSourceOnNew = false;
    return false;
}

// --- commands

void NoteDocument::OpenChosenFile(const QString& path)
{
    // A file the user opens is that file from now on, even after a document made from a
    // template: saving it must write it back, not ask for a new name.
    m_bFromTemplate = false;

    if (path != m_strDocPath) {
        m_strSourcePath = path;
        OpenDocumentFile(path);
        return;
    }

    // The document's own file is read again, changes and all given up.
    m_bLoadSourceOnNew = true;
    m_strSourcePath = path;
    OnNewDocument();
    // The file is loaded again already: opening it now only brings the window forward.
    SetPathName(path);
    OpenDocumentFile(path);
    Q_EMIT notesReset();
}

bool NoteDocument::NeedsNameToSave() const
{
    return m_strDocPath == QLatin1String(kUntitled) || m_bReadOnly;
}

SaveOutcome NoteDocument::SaveToOwnFile()
{
    // The failure is not shown here: the caller says why and offers to save elsewhere at once.
    ClearLastSaveError();
    HoldSaveReports(true);
    const bool saved = OnSaveDocument(m_strDocPath);
    HoldSaveReports(false);
    return {saved, GetLastSaveError()};
}

QString NoteDocument::NewestBackupPath() const
{
    if (!m_bDocumentOpen || m_strDocPath.isEmpty() || m_strDocPath == QLatin1String(kUntitled))
        return {};
    // Backups are looked for where saves put them now, even while keeping them is switched off.
    NativeBackups backups = BackupsForSave();
    if (backups.count == 0) {
        const QString folder = Registry::BackupFolder.Get();
        if (!folder.isEmpty())
            backups.folder = QFile::encodeName(folder);
    }
    return QFile::decodeName(
        BackupName(QFile::encodeName(WithoutTrailingSeparator(m_strDocPath)), backups, 1));
}

bool NoteDocument::RevertToBackup(const QString& path)
{
    // Read in full before anything is replaced: a damaged backup changes nothing.
    NoteList loaded;
    NativeReadOptions options;
    options.refusePipes = true;
    const FileOutcome outcome = LoadArchiveFile(
        path, [&](Archive& ar) { NoteArchive::readNotes(ar, loaded); }, options);
    if (!outcome.IsOk()) {
        ReportSaveLoadException(outcome, path, true);
        return false;
    }
    NotesReplacing();
    ClearNodeList(m_nodeList);
    m_nodeList = std::move(loaded);
    SetModifiedFlag(true);
    // No step back leads to the file's own notes any more.
    m_history.resetClean();
    Q_EMIT notesReset();
    ShowStatus(QStringLiteral("Reverted to the backup %1; save to keep it.")
                   .arg(QDir::toNativeSeparators(path)));
    return true;
}

bool NoteDocument::OnFileSaveAs()
{
    // The prompt proposes the document's own name, in its own folder.
    QString path;
    QString proposed = ProposedFileName();
    // The file another copy holds, or one that refuses writing, cannot be the answer: propose a
    // name beside it.
    if (IsReadOnly())
        proposed = QStringLiteral("%1 copy.nte").arg(QFileInfo(proposed).completeBaseName());
    if (!Questions().askSaveAsPath(DocumentFolder(), proposed, path))
        return false;
    // The new file is locked before it is written: one another copy holds is not replaced.
    LockAttempt lock = LockFor(path, false);
    if (lock.heldElsewhere) {
        ReportSaveFailure(QStringLiteral("%1 was not replaced: another copy of Jotterwick has it "
                                         "open (%2). Choose another name.")
                              .arg(QDir::toNativeSeparators(path), lock.holder));
        return false;
    }
    if (!OnSaveDocument(path))
        return false;
    // Asked about a change to the file, the user saved the document elsewhere already.
    if (std::exchange(m_bSavedElsewhere, false))
        return true;
    AdoptSavedPath(path, std::move(lock));
    return true;
}

QString NoteDocument::ProposedFileName() const
{
    const bool untitled = m_strDocPath.isEmpty() || m_strDocPath == QLatin1String(kUntitled);
    if (!untitled)
        return QFileInfo(WithoutTrailingSeparator(m_strDocPath)).fileName();
    return QStringLiteral("%1.nte").arg(m_strImportSource.isEmpty()
                                            ? QLatin1String(kUntitled)
                                            : QFileInfo(m_strImportSource).completeBaseName());
}

QString NoteDocument::DisplayName() const
{
    const bool untitled = m_strDocPath.isEmpty() || m_strDocPath == QLatin1String(kUntitled);
    if (untitled && !m_strImportSource.isEmpty())
        return QFileInfo(m_strImportSource).completeBaseName();
    const QString name = QFileInfo(WithoutTrailingSeparator(m_strDocPath)).fileName();
    return name.isEmpty() ? QLatin1String(kUntitled) : name;
}

bool NoteDocument::OpenImported(NoteList nodes, const QString& sourcePath)
{
    // Replacing the document asks about its changes, as New does.
    m_bLoadSourceOnNew = false;
    m_bSwitching = true;
    if (!SaveModified())
        return false;
    m_bDocumentOpen = true;
    m_bFromTemplate = false;
    Document::OnNewDocument();
    // Nothing is locked until the document is first saved.
    ReleaseLock();
    m_strImportSource = sourcePath;
    SetDocPath(QLatin1String(kUntitled));
    m_nodeList = std::move(nodes);
    // Unsaved: closing the window saves it beside its source.
    SetModifiedFlag(true);
    m_history.resetClean();
    Q_EMIT notesReset();
    Q_EMIT titleChanged();
    return true;
}

QString NoteDocument::TemplateFolder()
{
    // The installer records the templates' folder; an installation that did not (a package, a
    // build folder) has them with the program's other files.
    QString folder = Registry::InstallDir.Get();
    if (folder.isEmpty())
        folder = FindShippedTemplates();
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return folder;
}

void NoteDocument::ChooseNew(const QString& templatePath)
{
    m_bLoadSourceOnNew = false;
    if (!templatePath.isEmpty()) {
        m_strSourcePath = templatePath;
        m_bLoadSourceOnNew = true;
        m_bFromTemplate = true;
    } else {
        m_bFromTemplate = false;
    }
    m_bSwitching = true;
}

// --- note operations

void NoteDocument::InsertNode(const QString& itemPath, qsizetype refPos, qsizetype newPos,
                              const QString& text, qint64 levelMode, quint32 icon)
{
    InsertTitledNode(TitleFromItemPath(itemPath), refPos, newPos, text, levelMode, icon);
}

void NoteDocument::InsertTitledNode(const QString& title, qsizetype refPos, qsizetype newPos,
                                    const QString& text, qint64 levelMode, quint32 icon)
{
    auto node = std::make_unique<Note>();
    node->SetTitle(title);
    node->SetText(text);
    node->SetIcon(icon);

    if (!m_nodeList.IsEmpty() && newPos < 0)
        return;
    if (m_nodeList.IsEmpty() || newPos <= 1) {
        // Whatever the caller asked, the first note of an outline sits right below the root.
        node->SetLevel(1);
        m_nodeList.InsertAt(1, std::move(node));
        return;
    }

    const Note* reference = m_nodeList.GetAt(refPos);
    const Note* predecessor = m_nodeList.GetAt(newPos - 1);
    if (!reference || !predecessor)
        return;

    quint32 level = 0;
    if (levelMode == -1)
        level = reference->GetLevel() + 1;
    else if (levelMode == 0)
        level = reference->GetLevel();
    else
        level = static_cast<quint32>(levelMode);
    node->SetLevel(level);
    m_nodeList.InsertAt(newPos, std::move(node));
}

void NoteDocument::RemoveNode(qsizetype pos)
{
    m_nodeList.RemoveAt(pos);
}

void NoteDocument::InsertRun(qsizetype pos, std::vector<std::unique_ptr<Note>> nodes)
{
    m_nodeList.InsertRange(pos, std::move(nodes));
}

void NoteDocument::RemoveRun(qsizetype pos, qsizetype count)
{
    m_nodeList.RemoveRange(pos, count);
}

QString NoteDocument::GetNodeText(qsizetype pos) const
{
    const Note* node = m_nodeList.GetAt(pos);
    return node ? node->GetText() : QString();
}

void NoteDocument::SetNodeText(qsizetype pos, const QString& text)
{
    if (Note* node = m_nodeList.GetAt(pos))
        node->SetText(text);
}

void NoteDocument::StorePendingText()
{
    if (const auto [pos, text] = PeekPendingText(); pos != 0)
        StoreNoteText(pos, text);
}

std::pair<qsizetype, QString> NoteDocument::PeekPendingText() const
{
    if (!m_pWindow || m_nShownNote == 0)
        return {0, QString()};
    std::optional<QString> text = m_pWindow->EditedText();
    if (!text)
        return {0, QString()};
    return {m_nShownNote, std::move(*text)};
}

void NoteDocument::StoreNoteText(qsizetype pos, const QString& text, const QString& what)
{
    const Note* node = m_nodeList.GetAt(pos);
    if (!node)
        return;
    if (node->GetText() == text) {
        // Typed and typed back: when the history stands where the file does, nothing is changed.
        if (m_history.isClean())
            SetModifiedFlag(false);
        return;
    }
    if (!m_pModel || m_pModel->GetNodeList() != &m_nodeList) {
        SetNodeText(pos, text);
        return;
    }
    m_history.push(new NoteValueCommand(
        m_pModel, what.isEmpty() ? QStringLiteral("Typing in %1").arg(node->GetTitle()) : what, pos,
        NoteValueCommand::Text, text));
}

void NoteDocument::RenameNode(const QString& newItemPath, qsizetype pos)
{
    SetNodeTitle(pos, TitleFromItemPath(newItemPath));
}

void NoteDocument::SetNodeTitle(qsizetype pos, const QString& title)
{
    if (Note* node = m_nodeList.GetAt(pos))
        node->SetTitle(title);
}

void NoteDocument::SetNodeIconAndLevel(qsizetype pos, qint64 icon, qint64 level)
{
    Note* node = m_nodeList.GetAt(pos);
    if (!node)
        return;
    if (icon != -1)
        node->SetIcon(static_cast<quint32>(icon));
    if (level != -1)
        node->SetLevel(static_cast<quint32>(level));
}

void NoteDocument::CopyRunToClipboard(qsizetype startPos, qsizetype count)
{
    ClearNodeList(m_clipList);
    for (qsizetype i = 0; i < count; ++i) {
        const Note* node = m_nodeList.GetAt(startPos + i);
        if (!node)
            break;
        auto copy = std::make_unique<Note>();
        copy->CopyFrom(*node);
        m_clipList.AddTail(std::move(copy));
    }
}
