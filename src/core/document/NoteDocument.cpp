// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/document/NoteDocument.h"

#include "core/document/DocumentLock.h"
#include "core/document/DocumentWindow.h"
#include "core/document/RecentFiles.h"
#include "core/document/RecoveryStore.h"
#include "core/document/RegistryValues.h"
#include "core/io/Archive.h"
#include "core/io/ArchiveFile.h"
#include "core/io/HeapPolicy.h"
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
    SaveOutcome saveElsewhere() override { return {}; }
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

void NoteDocument::SetModifiedFlag(bool modified)
{
    if (m_bModified == modified)
        return;
    m_bModified = modified;
    // Saved, opened or reloaded: this state of the history is the one the file holds.
    if (!modified)
        m_history.setClean();
    Q_EMIT modifiedChanged(modified);
}

QString NoteDocument::GetPathName() const
{
    if (m_strDocPath.isEmpty() || m_strDocPath == QLatin1String(kUntitled))
        return {};
    return WithoutTrailingSeparator(m_strDocPath);
}

OpenOutcome NoteDocument::OpenRecovered(const RecoveryEntry& entry)
{
    // Read in full before anything is replaced.
    NoteList loaded;
    const FileOutcome outcome = entry.Read(loaded);
    if (!outcome.IsOk()) {
        const QString file = QDir::toNativeSeparators(entry.NotesFile());
        return OpenOutcome::failure(QStringLiteral("%1\nThe recovery data in %2 is kept and "
                                                   "offered again at the next start.")
                                        .arg(outcome.GetMessage(file, true), file));
    }
    const QString path = entry.DocumentPath();
    const QString written =
        RecoveryEntry::DescribeTime(entry.WrittenAt(), QDateTime::currentDateTime());
    clearContents();
    m_nodeList = std::move(loaded);
    m_bDocumentOpen = true;
    m_bFromTemplate = false;
    m_bLoadSourceOnNew = false;
    if (path.isEmpty()) {
        ReleaseLock();
        m_strImportSource.clear();
        SetDocPath(QLatin1String(kUntitled));
    } else {
        // Locked as opening locks it: read-only while another copy has the file open.
        TakeLock(LockFor(path, false), path);
        SetDocPath(path);
        m_strSourcePath = path;
        // The file as the crashed copy knew it: a change made to it since is asked about, now
        // and before any save, like a change made while the document is open.
        m_fileChanges.known = entry.Known().identity;
        m_fileChanges.knownDigest = entry.Known().digest;
        // An entry without that record (tampered with, or older than the record) cannot tell a
        // file changed since from one left alone: the first save over it asks.
        m_fileChanges.unknown = !m_fileChanges.known.exists;
        if (m_fileChanges.known.exists)
            Q_EMIT lookAtFileSoon();
    }
    SetModifiedFlag(true);
    m_history.resetClean();
    Q_EMIT notesReset();
    ShowStatus(QStringLiteral("Recovered the changes of %1; save to keep them.").arg(written));
    return {};
}

// --- the document lock

QString NoteDocument::LockFilePath(const QString& path)
{
    return DocumentLock::lockFilePath(path);
}

bool NoteDocument::HoldsLockFor(const QString& path) const
{
    return m_pLock && m_pLock->holdsLockFor(path);
}

NoteDocument::LockAttempt NoteDocument::LockFor(const QString& path, bool ask)
{
    if (!m_pLock)
        return {};
    if (!ask)
        return m_pLock->lockFor(path, nullptr);
    return m_pLock->lockFor(
        path, [this](const QString& holder) { return Questions().askLockedElsewhere(holder); });
}

void NoteDocument::TakeLock(LockAttempt attempt, const QString& path)
{
    if (m_pLock && m_pLock->take(std::move(attempt), path))
        Q_EMIT titleChanged();
}

void NoteDocument::ReleaseLock()
{
    if (m_pLock && m_pLock->release())
        Q_EMIT titleChanged();
}

bool NoteDocument::lockedElsewhere() const
{
    return m_pLock && m_pLock->heldElsewhere();
}

void NoteDocument::setLock(DocumentLock* lock)
{
    m_pLock = lock;
}

QString NoteDocument::GetLockNote() const
{
    // Held by another copy says the most; a file that refuses writing says more than a missing
    // lock.
    if (m_bWriteRefused && !lockedElsewhere())
        return QStringLiteral("Opened read-only: you have no permission to change this file. "
                              "Save As keeps your changes under another name.");
    return m_pLock ? m_pLock->note() : QString();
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
    const QString unknownLock = m_pLock ? m_pLock->unknownLock() : QString();
    if (!unknownLock.isEmpty())
        return QStringLiteral("%1 is open read-only: its lock file %2 is %3, so someone unknown "
                              "may be using it. Save your changes under another name.")
            .arg(QDir::toNativeSeparators(m_strDocPath),
                 QFileInfo(LockFilePath(m_pLock->lockedPath())).fileName(), unknownLock);
    return QStringLiteral("%1 is open read-only: another copy of Jotterwick has it open (%2). "
                          "Save your changes under another name.")
        .arg(QDir::toNativeSeparators(m_strDocPath), m_pLock ? m_pLock->holder() : QString());
}

bool NoteDocument::SaveReadOnlyElsewhere()
{
    return AskWhereChangesGo(ReadOnlyReason());
}

bool NoteDocument::AskWhereChangesGo(const QString& reason)
{
    switch (Questions().askAfterFailedSave(reason)) {
    case DocumentQuestions::FailedSave::SaveElsewhere:
        return SaveElsewhere();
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
        m_fileChanges.forget();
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

// --- new, open, save, close

void NoteDocument::NotesReplacing()
{
    // Nothing typed into a note that goes may be written into the notes that replace it.
    m_nShownNote = 0;
    Q_EMIT notesReplacing();
    // Whoever replaces the notes says whether the document is modified afterwards.
    const QSignalBlocker quiet(&m_history);
    m_history.clear();
}

void NoteDocument::clearContents()
{
    NotesReplacing();
    ClearNodeList(m_nodeList);
    ClearNodeList(m_clipList);
}

void NoteDocument::resetContents()
{
    clearContents();
    HeapPolicy::ReturnFreeMemory();
    SetModifiedFlag(false);
}

void NoteDocument::makeNew()
{
    m_bDocumentOpen = true;
    resetContents();
    m_strImportSource.clear();
    SetDocPath(QLatin1String(kUntitled));
    // An untitled document has no file to lock until it is first saved.
    ReleaseLock();

    // A failed load has already been reported and leaves the new document empty. The request
    // is used up here, so a later new document (after a failed open, say) starts empty.
    if (m_bLoadSourceOnNew) {
        m_bLoadSourceOnNew = false;
        openFile(m_strSourcePath);
    }

    if (m_bFirstDisplay && m_pOptions->GetAutoOpenLastDocument()) {
        const QString last = Registry::LastDocument.Get();
        if (!last.isEmpty()) {
            m_strSourcePath = last;
            openFile(last);
        }
    }
}

bool NoteDocument::readFile(const QString& path)
{
    m_bContentsLost = false;
    // A pipe is refused: the window would wait, frozen, for something to write into it.
    NativeReadOptions options;
    options.refusePipes = true;
    const FileOutcome outcome = LoadArchiveFile(
        path,
        [this](Archive& ar) {
            // Only now is the file open and read: from here on the old contents are gone.
            clearContents();
            m_bContentsLost = true;
            SetModifiedFlag(true);
            NoteArchive::readNotes(ar, m_nodeList);
        },
        options);
    if (!outcome.IsOk()) {
        if (m_bContentsLost)
            clearContents();
        m_openFailures.append(outcome.GetMessage(path, true));
        return false;
    }
    m_bContentsLost = false;
    m_fileIdentity = outcome.identity;
    m_fileDigest = outcome.digest;
    SetModifiedFlag(false);
    return true;
}

bool NoteDocument::openFile(const QString& path)
{
    // A template is read into an untitled document: nothing of it is locked. A document's own
    // file is locked before it is read, so a Cancel leaves the document as it was.
    LockAttempt lock;
    if (!m_bFromTemplate) {
        lock = LockFor(path, true);
        if (lock.cancelled) {
            m_bOpenCancelled = true;
            return false;
        }
    }
    if (!readFile(WithoutTrailingSeparator(path)))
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

bool NoteDocument::storeFile(const QString& path)
{
    const FileOutcome outcome = StoreArchiveFile(
        path, [this](Archive& ar) { NoteArchive::writeNotes(ar, m_nodeList); }, BackupsForSave(),
        ExpectedFileForSave(path));
    if (!outcome.IsOk()) {
        ReportSaveFailure(outcome.GetMessage(path, false));
        return false;
    }
    // A passing note about a save that worked, such as a backup it could not keep.
    if (const QString note = outcome.BackupNote(); !note.isEmpty())
        ShowStatus(note);
    m_strLastSaveError.clear();
    m_fileIdentity = outcome.identity;
    m_fileDigest = outcome.digest;
    SetModifiedFlag(false);
    return true;
}

bool NoteDocument::writeFile(const QString& path)
{
    // The file another copy holds is never written behind its back.
    if (lockedElsewhere() && LockFilePath(path) == LockFilePath(m_pLock->lockedPath())) {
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
    const bool written = storeFile(WithoutTrailingSeparator(path));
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
    return IsOwnFile(path) ? m_fileChanges.known : NativeFileIdentity{};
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

void NoteDocument::closeDocument()
{
    Registry::LastDocument.Set(m_strSourcePath);
    ReleaseLock();
    m_bDocumentOpen = false;
    SetDocPath(QString());
    m_bSwitching = true;
    clearContents();
    HeapPolicy::ReturnFreeMemory();
}

void NoteDocument::ReportSaveFailure(const QString& message)
{
    m_strLastSaveError = message;
    if (!m_bHoldSaveReports)
        Q_EMIT failureReported(message);
}

void NoteDocument::BeginOpenStep()
{
    m_openFailures.clear();
    m_bContentsLost = false;
    m_bOpenCancelled = false;
}

OpenOutcome NoteDocument::EndOpenStep(bool done)
{
    OpenOutcome outcome;
    outcome.reasons = std::exchange(m_openFailures, {});
    outcome.contentsLost = m_bContentsLost;
    if (!done)
        outcome.result =
            m_bOpenCancelled ? OpenOutcome::Result::Cancelled : OpenOutcome::Result::Failed;
    else if (!outcome.reasons.isEmpty())
        outcome.result = OpenOutcome::Result::Failed;
    m_bContentsLost = false;
    m_bOpenCancelled = false;
    return outcome;
}

OpenOutcome NoteDocument::OnFileNew()
{
    if (!settleChanges())
        return OpenOutcome::cancel();
    BeginOpenStep();
    makeNew();
    Q_EMIT notesReset();
    OpenOutcome outcome = EndOpenStep(true);
    // Whatever was to fill the new document and could not be read, the old contents are gone.
    if (outcome.failed())
        outcome.contentsLost = true;
    return outcome;
}

OpenOutcome NoteDocument::OpenDocumentFile(const QString& path)
{
    const QString own = GetPathName();
    if (!own.isEmpty() && path == own) {
        Q_EMIT activateRequested();
        return {};
    }
    if (!settleChanges())
        return OpenOutcome::cancel();
    // An open given up before reading (a Cancel) has lost nothing, whatever an earlier one did.
    BeginOpenStep();
    if (!openFile(path)) {
        const bool lost = m_bContentsLost;
        if (lost) {
            // What was read is gone and the old contents with it: carry on with a new document.
            makeNew();
            Q_EMIT notesReset();
        }
        OpenOutcome outcome = EndOpenStep(false);
        outcome.contentsLost = lost;
        return outcome;
    }
    Q_EMIT notesReset();
    return EndOpenStep(true);
}

bool NoteDocument::SaveToPathRecord()
{
    if (m_strDocPath == QLatin1String(kUntitled))
        return SaveUntitledQuietly();
    if (lockedElsewhere())
        return SaveReadOnlyElsewhere();
    return writeFile(m_strDocPath);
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
    if (!writeFile(path)) {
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
    RecentFiles::add(WithoutTrailingSeparator(path));
    Q_EMIT docPathChanged();
}

bool NoteDocument::settleChanges()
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
        const bool saved = m_strDocPath == QLatin1String(kUntitled) || lockedElsewhere()
                               ? SaveElsewhere()
                               : writeFile(m_strDocPath);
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

OpenOutcome NoteDocument::OpenChosenFile(const QString& path)
{
    // A file the user opens is that file from now on, even after a document made from a
    // template: saving it must write it back, not ask for a new name.
    m_bFromTemplate = false;

    if (path != m_strDocPath) {
        m_strSourcePath = path;
        return OpenDocumentFile(path);
    }

    // The document's own file is read again, changes and all given up.
    BeginOpenStep();
    m_bLoadSourceOnNew = true;
    m_strSourcePath = path;
    makeNew();
    // The file is loaded again already: the window only comes forward.
    Q_EMIT activateRequested();
    Q_EMIT notesReset();
    OpenOutcome outcome = EndOpenStep(true);
    // The changes were given up before the file was read again.
    if (outcome.failed())
        outcome.contentsLost = true;
    return outcome;
}

bool NoteDocument::NeedsNameToSave() const
{
    return m_strDocPath == QLatin1String(kUntitled) || lockedElsewhere();
}

SaveOutcome NoteDocument::SaveToOwnFile()
{
    // The failure is not shown here: the caller says why and offers to save elsewhere at once.
    ClearLastSaveError();
    HoldSaveReports(true);
    const bool saved = writeFile(m_strDocPath);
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

OpenOutcome NoteDocument::RevertToBackup(const QString& path)
{
    // Read in full before anything is replaced: a damaged backup changes nothing.
    NoteList loaded;
    NativeReadOptions options;
    options.refusePipes = true;
    const FileOutcome outcome = LoadArchiveFile(
        path, [&](Archive& ar) { NoteArchive::readNotes(ar, loaded); }, options);
    if (!outcome.IsOk())
        return OpenOutcome::failure(outcome.GetMessage(path, true));
    NotesReplacing();
    ClearNodeList(m_nodeList);
    m_nodeList = std::move(loaded);
    SetModifiedFlag(true);
    // No step back leads to the file's own notes any more.
    m_history.resetClean();
    Q_EMIT notesReset();
    ShowStatus(QStringLiteral("Reverted to the backup %1; save to keep it.")
                   .arg(QDir::toNativeSeparators(path)));
    return {};
}

bool NoteDocument::SaveElsewhere()
{
    const SaveOutcome outcome = Questions().saveElsewhere();
    if (!outcome.saved && !outcome.reason.isEmpty())
        ReportSaveFailure(outcome.reason);
    return outcome.saved;
}

SaveOutcome NoteDocument::saveAs(const QString& path)
{
    // The failure is not shown here: whoever asked for the name says why.
    const bool held = saveReportsHeld();
    ClearLastSaveError();
    HoldSaveReports(true);
    const bool saved = [&] {
        // The new file is locked before it is written: one another copy holds is not replaced.
        LockAttempt lock = LockFor(path, false);
        if (lock.heldElsewhere) {
            ReportSaveFailure(QStringLiteral("%1 was not replaced: another copy of Jotterwick "
                                             "has it open (%2). Choose another name.")
                                  .arg(QDir::toNativeSeparators(path), lock.holder));
            return false;
        }
        if (!writeFile(path))
            return false;
        // Asked about a change to the file, the user saved the document elsewhere already.
        if (std::exchange(m_bSavedElsewhere, false))
            return true;
        AdoptSavedPath(path, std::move(lock));
        return true;
    }();
    HoldSaveReports(held);
    return {saved, saved ? QString() : GetLastSaveError()};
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

OpenOutcome NoteDocument::OpenImported(NoteList nodes, const QString& sourcePath)
{
    // Replacing the document asks about its changes, as New does.
    m_bLoadSourceOnNew = false;
    m_bSwitching = true;
    if (!settleChanges())
        return OpenOutcome::cancel();
    m_bDocumentOpen = true;
    m_bFromTemplate = false;
    resetContents();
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
    return {};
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

// --- changes made to the file by others: noticing them, reloading, asking, and the look every
// save takes first

QString NoteDocument::fileToWatch() const
{
    const bool hasFile =
        m_bDocumentOpen && !m_strDocPath.isEmpty() && m_strDocPath != QLatin1String(kUntitled);
    return hasFile ? QFileInfo(WithoutTrailingSeparator(m_strDocPath)).absoluteFilePath()
                   : QString();
}

void NoteDocument::WatchDocPath()
{
    Q_EMIT fileToWatchChanged(fileToWatch());
}

bool NoteDocument::IsOwnFile(const QString& path) const
{
    if (m_strDocPath.isEmpty() || m_strDocPath == QLatin1String(kUntitled))
        return false;
    return LockFilePath(path) == LockFilePath(m_strDocPath);
}

void NoteDocument::MarkInSync()
{
    m_fileChanges.inSync(GetFileIdentity(), GetFileDigest());
}

FileOnDisk NoteDocument::LookAtFile()
{
    return m_fileChanges.lookAt(WithoutTrailingSeparator(m_strDocPath));
}

void NoteDocument::CheckFileOnDisk()
{
    if (!m_bDocumentOpen || m_bAskingAboutChange || m_bSwitching)
        return;
    const QString name = QFileInfo(WithoutTrailingSeparator(m_strDocPath)).fileName();
    const NativeFileIdentity now =
        IdentityOfFile(NativePath::FromString(WithoutTrailingSeparator(m_strDocPath)));
    if (!m_fileChanges.known.exists || now == m_fileChanges.known)
        return;
    // Nothing changes under an open dialog or menu, and no question pops up over it.
    if (m_pWindow && !m_pWindow->MayInterrupt()) {
        Q_EMIT lookAtFileSoon();
        return;
    }
    FileOnDisk look = LookAtFile();
    if (look.change != FileOnDisk::Deleted)
        m_fileChanges.deletionNoted = false;
    switch (look.change) {
    case FileOnDisk::Same:
        // Touched, or written again with the same notes: nothing to reload.
        if (look.identity.exists)
            m_fileChanges.known = look.identity;
        return;
    case FileOnDisk::Deleted:
        if (!std::exchange(m_fileChanges.deletionNoted, true))
            ShowStatus(QStringLiteral("%1 was deleted by another program; Save writes it again.")
                           .arg(name));
        return;
    case FileOnDisk::Unreadable:
        // Most likely still being written: the next change tries again.
        if (look.identity == m_fileChanges.unreadable)
            return;
        m_fileChanges.unreadable = look.identity;
        ShowStatus(QStringLiteral("%1 was changed by another program but cannot be read now (%2); "
                                  "the document is as it was.")
                       .arg(name, look.failure.GetMessage(name, true).simplified()));
        return;
    case FileOnDisk::NowALink:
        // Never reloaded unasked: the notes there are whoever placed the link's choice.
        if (look.identity == m_fileChanges.declined &&
            look.linkTarget == m_fileChanges.declinedLink)
            return;
        AskAboutChange(look);
        Q_EMIT lookAtFileSoon();
        return;
    case FileOnDisk::Changed:
        m_fileChanges.unreadable = {};
        if (!IsModified()) {
            ReloadFrom(look);
            return;
        }
        // Asked once: a change the user chose to leave for now is not asked about again, not
        // even when the same notes are touched or written again.
        if (look.identity == m_fileChanges.declined ||
            (!look.digest.isEmpty() && look.digest == m_fileChanges.declinedDigest))
            return;
        AskAboutChange(look);
        // What changed while the question was open is looked at afresh.
        Q_EMIT lookAtFileSoon();
        return;
    }
}

void NoteDocument::ReloadFrom(FileOnDisk& look)
{
    const TitlePath where = titlePathOf(m_nodeList, m_nShownNote);
    NotesReplacing();
    ClearNodeList(m_nodeList);
    m_nodeList = std::move(look.loaded);
    SetModifiedFlag(false);
    m_fileChanges.takeAsRead(look, true);
    // The file put in its place may have other permissions.
    if (CheckWriteAccess())
        Q_EMIT titleChanged();
    Q_EMIT notesReset();
    if (const qsizetype pos = findTitlePath(m_nodeList, where); pos > 0)
        ShowNote(pos);
    ShowStatus(QStringLiteral("Reloaded %1: the file was changed by another program.")
                   .arg(QFileInfo(WithoutTrailingSeparator(m_strDocPath)).fileName()));
}

ChangedOnDiskQuestion NoteDocument::ChangeQuestion() const
{
    ChangedOnDiskQuestion question;
    question.path = QDir::toNativeSeparators(
        QFileInfo(WithoutTrailingSeparator(m_strDocPath)).absoluteFilePath());
    // A read-only copy's next save cannot replace the file, so keeping its changes over it means
    // nothing.
    question.offerKeepMine = !IsReadOnly();
    return question;
}

DocumentQuestions::ChangedOnDisk NoteDocument::AskAboutChange(FileOnDisk& look)
{
    const QString path = WithoutTrailingSeparator(m_strDocPath);
    // Another program's file may have come with other permissions.
    if (CheckWriteAccess())
        Q_EMIT titleChanged();
    ChangedOnDiskQuestion question = ChangeQuestion();
    if (look.change == FileOnDisk::NowALink) {
        question.nowLinkTo = QDir::toNativeSeparators(look.linkTarget);
        question.offerKeepMine = false;
    }
    m_bAskingAboutChange = true;
    using Answer = DocumentQuestions::ChangedOnDisk;
    Answer answer = Questions().askChangedOnDisk(question);
    // Only what was offered is acted on; for a name that has become a link that is Save As or
    // Cancel.
    if ((answer == Answer::KeepMine && !question.offerKeepMine) ||
        (!question.nowLinkTo.isEmpty() && answer != Answer::SaveElsewhere))
        answer = Answer::Cancel;
    switch (answer) {
    case Answer::Reload:
        if (look.change == FileOnDisk::Changed)
            ReloadFrom(look);
        else
            Q_EMIT failureReported(look.failure.GetMessage(path, true));
        break;
    case Answer::KeepMine:
        m_fileChanges.takeAsRead(look, false);
        break;
    case Answer::SaveElsewhere:
        // A Save As given up is a Cancel.
        if (!SaveElsewhere())
            answer = Answer::Cancel;
        break;
    case Answer::Cancel:
        break;
    }
    if (answer == Answer::Cancel) {
        m_fileChanges.decline(look);
    }
    m_bAskingAboutChange = false;
    return answer;
}

NoteDocument::SaveCheck NoteDocument::CheckBeforeSave(const QString& path)
{
    if (!IsOwnFile(path))
        return SaveCheck::Write;
    if (m_fileChanges.unknown) {
        const QString file = WithoutTrailingSeparator(m_strDocPath);
        if (IdentityOfFile(NativePath::FromString(file)).exists) {
            switch (Questions().askReplaceUnverifiedFile(
                QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath()))) {
            case DocumentQuestions::UnverifiedFile::Replace:
                break;
            case DocumentQuestions::UnverifiedFile::SaveElsewhere:
                return SaveElsewhere() ? SaveCheck::SavedElsewhere : SaveCheck::Stop;
            case DocumentQuestions::UnverifiedFile::Cancel:
                return SaveCheck::Stop;
            }
        }
    }
    FileOnDisk look = LookAtFile();
    switch (look.change) {
    case FileOnDisk::Same:
        if (look.identity.exists)
            m_fileChanges.known = look.identity;
        return SaveCheck::Write;
    case FileOnDisk::Deleted:
        return SaveCheck::WriteAgain;
    case FileOnDisk::Changed:
    case FileOnDisk::Unreadable:
    case FileOnDisk::NowALink:
        break;
    }
    switch (AskAboutChange(look)) {
    case DocumentQuestions::ChangedOnDisk::KeepMine:
        return SaveCheck::Write;
    case DocumentQuestions::ChangedOnDisk::SaveElsewhere:
        return SaveCheck::SavedElsewhere;
    default:
        return SaveCheck::Stop;
    }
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
