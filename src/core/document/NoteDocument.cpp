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

bool isSeparator(QChar c)
{
    return c == QLatin1Char('/') || c == QDir::separator();
}

} // namespace

NoteDocument::NoteDocument()
    : m_options(std::make_unique<Preferences>()), m_docPath(QLatin1String(kUntitled))
{
    m_options->load();
    connect(&m_history, &QUndoStack::cleanChanged, this,
            [this](bool clean) { setModifiedFlag(!clean); });
    // "1 replacement in 1 note." is out of date once that replacement is undone.
    connect(&m_history, &QUndoStack::indexChanged, this, [this] {
        if (std::exchange(m_statusShown, false))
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

DocumentQuestions& NoteDocument::questions() const
{
    static UnaskedQuestions unasked;
    return m_questions ? *m_questions : unasked;
}

bool NoteDocument::canRevertToBackup() const
{
    return m_documentOpen && !m_docPath.isEmpty() && m_docPath != QLatin1String(kUntitled);
}

// --- recovery after a crash

void NoteDocument::setModifiedFlag(bool modified)
{
    if (m_modified == modified)
        return;
    m_modified = modified;
    // Saved, opened or reloaded: this state of the history is the one the file holds.
    if (!modified)
        m_history.setClean();
    Q_EMIT modifiedChanged(modified);
}

QString NoteDocument::pathName() const
{
    if (m_docPath.isEmpty() || m_docPath == QLatin1String(kUntitled))
        return {};
    return withoutTrailingSeparator(m_docPath);
}

OpenOutcome NoteDocument::openRecovered(const RecoveryEntry& entry)
{
    // Read in full before anything is replaced.
    NoteList loaded;
    const FileOutcome outcome = entry.read(loaded);
    if (!outcome.isOk()) {
        const QString file = QDir::toNativeSeparators(entry.notesFile());
        return OpenOutcome::failure(QStringLiteral("%1\nThe recovery data in %2 is kept and "
                                                   "offered again at the next start.")
                                        .arg(outcome.message(file, true), file));
    }
    const QString path = entry.documentPath();
    const QString written =
        RecoveryEntry::describeTime(entry.writtenAt(), QDateTime::currentDateTime());
    clearContents();
    m_nodeList = std::move(loaded);
    m_documentOpen = true;
    m_fromTemplate = false;
    m_loadSourceOnNew = false;
    if (path.isEmpty()) {
        releaseLock();
        m_importSource.clear();
        setDocPath(QLatin1String(kUntitled));
    } else {
        // Locked as opening locks it: read-only while another copy has the file open.
        takeLock(lockFor(path, false), path);
        setDocPath(path);
        m_sourcePath = path;
        // The file as the crashed copy knew it: a change made to it since is asked about, now
        // and before any save, like a change made while the document is open.
        m_fileChanges.known = entry.known().identity;
        m_fileChanges.knownDigest = entry.known().digest;
        // An entry without that record (tampered with, or older than the record) cannot tell a
        // file changed since from one left alone: the first save over it asks.
        m_fileChanges.unknown = !m_fileChanges.known.exists;
        if (m_fileChanges.known.exists)
            Q_EMIT lookAtFileSoon();
    }
    setModifiedFlag(true);
    m_history.resetClean();
    Q_EMIT notesReset();
    showStatus(QStringLiteral("Recovered the changes of %1; save to keep them.").arg(written));
    return {};
}

// --- the document lock

QString NoteDocument::lockFilePath(const QString& path)
{
    return DocumentLock::lockFilePath(path);
}

bool NoteDocument::holdsLockFor(const QString& path) const
{
    return m_lock && m_lock->holdsLockFor(path);
}

NoteDocument::LockAttempt NoteDocument::lockFor(const QString& path, bool ask)
{
    if (!m_lock)
        return {};
    if (!ask)
        return m_lock->lockFor(path, nullptr);
    return m_lock->lockFor(
        path, [this](const QString& holder) { return questions().askLockedElsewhere(holder); });
}

void NoteDocument::takeLock(LockAttempt attempt, const QString& path)
{
    if (m_lock && m_lock->take(std::move(attempt), path))
        Q_EMIT titleChanged();
}

void NoteDocument::releaseLock()
{
    if (m_lock && m_lock->release())
        Q_EMIT titleChanged();
}

bool NoteDocument::lockedElsewhere() const
{
    return m_lock && m_lock->heldElsewhere();
}

void NoteDocument::setLock(DocumentLock* lock)
{
    m_lock = lock;
}

QString NoteDocument::lockNote() const
{
    // Held by another copy says the most; a file that refuses writing says more than a missing
    // lock.
    if (m_writeRefused && !lockedElsewhere())
        return QStringLiteral("Opened read-only: you have no permission to change this file. "
                              "Save As keeps your changes under another name.");
    return m_lock ? m_lock->note() : QString();
}

bool NoteDocument::checkWriteAccess()
{
    const bool hasFile = !m_docPath.isEmpty() && m_docPath != QLatin1String(kUntitled);
    const bool refused =
        hasFile && fileRefusesWriting(NativePath::fromString(withoutTrailingSeparator(m_docPath)));
    return std::exchange(m_writeRefused, refused) != refused;
}

QString NoteDocument::readOnlyReason() const
{
    const QString unknownLock = m_lock ? m_lock->unknownLock() : QString();
    if (!unknownLock.isEmpty())
        return QStringLiteral("%1 is open read-only: its lock file %2 is %3, so someone unknown "
                              "may be using it. Save your changes under another name.")
            .arg(QDir::toNativeSeparators(m_docPath),
                 QFileInfo(lockFilePath(m_lock->lockedPath())).fileName(), unknownLock);
    return QStringLiteral("%1 is open read-only: another copy of Jotterwick has it open (%2). "
                          "Save your changes under another name.")
        .arg(QDir::toNativeSeparators(m_docPath), m_lock ? m_lock->holder() : QString());
}

bool NoteDocument::saveReadOnlyElsewhere()
{
    return askWhereChangesGo(readOnlyReason());
}

bool NoteDocument::askWhereChangesGo(const QString& reason)
{
    switch (questions().askAfterFailedSave(reason)) {
    case DocumentQuestions::FailedSave::SaveElsewhere:
        return saveElsewhere();
    case DocumentQuestions::FailedSave::Discard:
        return true;
    case DocumentQuestions::FailedSave::Cancel:
        break;
    }
    return false;
}

QString NoteDocument::untitledFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty())
        folder = QDir::homePath();
    return folder;
}

QString NoteDocument::reserveUntitledFile(const QString& folder, QString& error,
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
            outcome.cause = FileException::causeFromDevice(file, errno);
            if (outcome.cause == FileException::accessDenied)
                outcome.kind = FileOutcome::FolderRefusesNewFiles;
            else if (outcome.cause == FileException::none)
                outcome.cause = FileException::genericException;
            error = outcome.message(path, false);
            return {};
        }
    }
}

QString NoteDocument::documentFolder() const
{
    if (m_docPath.isEmpty() || m_docPath == QLatin1String(kUntitled))
        return m_importSource.isEmpty() ? untitledFolder()
                                        : QFileInfo(m_importSource).absolutePath();
    return QFileInfo(withoutTrailingSeparator(m_docPath)).absolutePath();
}

void NoteDocument::setDocPath(const QString& path)
{
    if (path != m_docPath) {
        // What was known of the old file says nothing about the new one.
        m_fileChanges.forget();
    }
    m_docPath = path;
    watchDocPath();
    checkWriteAccess();
    Q_EMIT titleChanged();
}

QString NoteDocument::withoutTrailingSeparator(const QString& path)
{
    return (!path.isEmpty() && isSeparator(path.back())) ? path.chopped(1) : path;
}

// --- new, open, save, close

void NoteDocument::prepareNotesReplacing()
{
    // Nothing typed into a note that goes may be written into the notes that replace it.
    m_shownNote = 0;
    Q_EMIT notesReplacing();
    // Whoever replaces the notes says whether the document is modified afterwards.
    const QSignalBlocker quiet(&m_history);
    m_history.clear();
}

void NoteDocument::clearContents()
{
    prepareNotesReplacing();
    clearNodeList(m_nodeList);
    clearNodeList(m_clipList);
}

void NoteDocument::resetContents()
{
    clearContents();
    HeapPolicy::returnFreeMemory();
    setModifiedFlag(false);
}

void NoteDocument::makeNew()
{
    m_documentOpen = true;
    resetContents();
    m_importSource.clear();
    setDocPath(QLatin1String(kUntitled));
    // An untitled document has no file to lock until it is first saved.
    releaseLock();

    // A failed load has already been reported and leaves the new document empty. The request
    // is used up here, so a later new document (after a failed open, say) starts empty.
    if (m_loadSourceOnNew) {
        m_loadSourceOnNew = false;
        openFile(m_sourcePath);
    }

    if (m_firstDisplay && m_options->autoOpenLastDocument()) {
        const QString last = Registry::LastDocument.value();
        if (!last.isEmpty()) {
            m_sourcePath = last;
            openFile(last);
        }
    }
}

bool NoteDocument::readFile(const QString& path)
{
    m_contentsLost = false;
    // A pipe is refused: the window would wait, frozen, for something to write into it.
    NativeReadOptions options;
    options.refusePipes = true;
    NoteArchive::Block block = NoteArchive::Block::None;
    const FileOutcome outcome = loadArchiveFile(
        path,
        [this, &block](Archive& ar) {
            // Only now is the file open and read: from here on the old contents are gone.
            clearContents();
            m_contentsLost = true;
            setModifiedFlag(true);
            block = NoteArchive::readNotes(ar, m_nodeList);
        },
        options);
    if (!outcome.isOk()) {
        if (m_contentsLost)
            clearContents();
        m_openFailures.append(outcome.message(path, true));
        return false;
    }
    m_contentsLost = false;
    m_fileIdentity = outcome.identity;
    m_fileDigest = outcome.digest;
    setModifiedFlag(false);
    m_blockNote.clear();
    if (block == NoteArchive::Block::Stale || block == NoteArchive::Block::Damaged) {
        // The notes are all there; only their ids, times and done marks could not be trusted.
        m_blockNote = block == NoteArchive::Block::Stale
                          ? QStringLiteral("The notes' ids, times and done marks in this file "
                                           "belong to an older version of its notes and were "
                                           "set aside. The next save writes them afresh.")
                          : QStringLiteral("The notes' ids, times and done marks in this file "
                                           "are damaged and were set aside. The next save "
                                           "writes them afresh.");
        Q_EMIT statusMessage(m_blockNote);
    }
    return true;
}

bool NoteDocument::openFile(const QString& path)
{
    // A template is read into an untitled document: nothing of it is locked. A document's own
    // file is locked before it is read, so a Cancel leaves the document as it was.
    LockAttempt lock;
    if (!m_fromTemplate) {
        lock = lockFor(path, true);
        if (lock.cancelled) {
            m_openCancelled = true;
            return false;
        }
    }
    if (!readFile(withoutTrailingSeparator(path)))
        return false;
    m_documentOpen = true;
    m_importSource.clear();
    if (!m_fromTemplate) {
        takeLock(std::move(lock), path);
        setDocPath(path);
        markInSync();
        // Named on the command line or by the desktop too, it is the one the next start reopens.
        m_sourcePath = path;
        RecentFiles::add(withoutTrailingSeparator(path));
    }
    return true;
}

bool NoteDocument::storeFile(const QString& path)
{
    const FileOutcome outcome = storeArchiveFile(
        path, [this](Archive& ar) { NoteArchive::writeNotes(ar, m_nodeList); }, backupsForSave(),
        expectedFileForSave(path));
    if (!outcome.isOk()) {
        reportSaveFailure(outcome.message(path, false));
        return false;
    }
    // A passing note about a save that worked, such as a backup it could not keep.
    if (const QString note = outcome.backupNote(); !note.isEmpty())
        showStatus(note);
    m_lastSaveError.clear();
    m_fileIdentity = outcome.identity;
    m_fileDigest = outcome.digest;
    setModifiedFlag(false);
    return true;
}

bool NoteDocument::writeFile(const QString& path)
{
    // The file another copy holds is never written behind its back.
    if (lockedElsewhere() && lockFilePath(path) == lockFilePath(m_lock->lockedPath())) {
        reportSaveFailure(readOnlyReason());
        return false;
    }
    // Nobody's changes are overwritten without a question.
    m_savedElsewhere = false;
    const SaveCheck check = checkBeforeSave(path);
    if (check == SaveCheck::Stop)
        return false;
    if (check == SaveCheck::SavedElsewhere) {
        m_savedElsewhere = true;
        return true;
    }
    storePendingText();
    const bool written = storeFile(withoutTrailingSeparator(path));
    // Written, the file takes this copy's writes after all; refused, it may just have stopped.
    if (isOwnFile(path) && checkWriteAccess())
        Q_EMIT titleChanged();
    if (!written)
        return false;
    if (isOwnFile(path))
        markInSync();
    if (check == SaveCheck::WriteAgain)
        showStatus(QStringLiteral("Saved %1 again: another program had deleted it.")
                       .arg(QFileInfo(withoutTrailingSeparator(path)).fileName()));
    return true;
}

NativeFileIdentity NoteDocument::expectedFileForSave(const QString& path) const
{
    return isOwnFile(path) ? m_fileChanges.known : NativeFileIdentity{};
}

NativeBackups NoteDocument::backupsForSave() const
{
    NativeBackups backups;
    if (Registry::KeepBackups.value() == 0)
        return backups;
    backups.count = qBound(1, Registry::NumberOfBackups.value(), 9);
    const QString folder = Registry::BackupFolder.value();
    if (!folder.isEmpty())
        backups.folder = QFile::encodeName(folder);
    return backups;
}

void NoteDocument::closeDocument()
{
    Registry::LastDocument.setValue(m_sourcePath);
    releaseLock();
    m_documentOpen = false;
    setDocPath(QString());
    m_switching = true;
    clearContents();
    HeapPolicy::returnFreeMemory();
}

void NoteDocument::reportSaveFailure(const QString& message)
{
    m_lastSaveError = message;
    if (!m_holdSaveReports)
        Q_EMIT failureReported(message);
}

void NoteDocument::beginOpenStep()
{
    m_openFailures.clear();
    m_contentsLost = false;
    m_openCancelled = false;
}

OpenOutcome NoteDocument::endOpenStep(bool done)
{
    OpenOutcome outcome;
    outcome.reasons = std::exchange(m_openFailures, {});
    outcome.contentsLost = m_contentsLost;
    if (!done)
        outcome.result =
            m_openCancelled ? OpenOutcome::Result::Cancelled : OpenOutcome::Result::Failed;
    else if (!outcome.reasons.isEmpty())
        outcome.result = OpenOutcome::Result::Failed;
    m_contentsLost = false;
    m_openCancelled = false;
    return outcome;
}

OpenOutcome NoteDocument::onFileNew()
{
    if (!settleChanges())
        return OpenOutcome::cancel();
    beginOpenStep();
    makeNew();
    Q_EMIT notesReset();
    OpenOutcome outcome = endOpenStep(true);
    // Whatever was to fill the new document and could not be read, the old contents are gone.
    if (outcome.failed())
        outcome.contentsLost = true;
    return outcome;
}

OpenOutcome NoteDocument::openDocumentFile(const QString& path)
{
    const QString own = pathName();
    if (!own.isEmpty() && path == own) {
        Q_EMIT activateRequested();
        return {};
    }
    if (!settleChanges())
        return OpenOutcome::cancel();
    // An open given up before reading (a Cancel) has lost nothing, whatever an earlier one did.
    beginOpenStep();
    if (!openFile(path)) {
        const bool lost = m_contentsLost;
        if (lost) {
            // What was read is gone and the old contents with it: carry on with a new document.
            makeNew();
            Q_EMIT notesReset();
        }
        OpenOutcome outcome = endOpenStep(false);
        outcome.contentsLost = lost;
        return outcome;
    }
    Q_EMIT notesReset();
    return endOpenStep(true);
}

bool NoteDocument::saveToPathRecord()
{
    if (m_docPath == QLatin1String(kUntitled))
        return saveUntitledQuietly();
    if (lockedElsewhere())
        return saveReadOnlyElsewhere();
    return writeFile(m_docPath);
}

bool NoteDocument::saveUntitledQuietly()
{
    // An untitled document (a template's copy too) gets a name of its own that no other file
    // has, so one untitled document never replaces another, nor its template. An imported one
    // never comes here: the user names its file.
    QString error;
    const QString path = reserveUntitledFile(untitledFolder(), error);
    if (path.isEmpty()) {
        reportSaveFailure(error);
        return false;
    }
    LockAttempt lock = lockFor(path, false);
    if (!writeFile(path)) {
        lock = {};
        QFile::remove(path); // still the empty file that held the name
        return false;
    }
    adoptSavedPath(path, std::move(lock));
    showStatus(QStringLiteral("Saved as %1").arg(QDir::toNativeSeparators(path)));
    return true;
}

void NoteDocument::adoptSavedPath(const QString& path, LockAttempt lock)
{
    m_importSource.clear();
    takeLock(std::move(lock), path);
    setDocPath(path);
    markInSync();
    // The next start reopens the file the document was saved to, not the one it came from.
    m_sourcePath = path;
    m_fromTemplate = false;
    RecentFiles::add(withoutTrailingSeparator(path));
    Q_EMIT docPathChanged();
}

bool NoteDocument::settleChanges()
{
    // A save that fails is not the end of it: the user may still save elsewhere or give the
    // changes up, and the close or switch asked for goes on.
    const bool switching = m_switching;
    const bool loadSource = m_loadSourceOnNew;
    clearLastSaveError();
    holdSaveReports(true);
    const bool mayGo = saveOrAskAboutChanges();
    holdSaveReports(false);
    if (mayGo)
        return true;
    const QString reason = lastSaveError();
    if (reason.isEmpty())
        return false; // the user chose to stay
    if (!askWhereChangesGo(reason)) {
        m_switching = false;
        m_loadSourceOnNew = false;
        return false;
    }
    m_switching = switching;
    m_loadSourceOnNew = loadSource;
    return true;
}

bool NoteDocument::saveOrAskAboutChanges()
{
    if (!isModified())
        return true;

    // Closing the window or opening another document saves quietly unless the user asked to be
    // asked; New, Import and Exit always ask. An imported outline is never written where the
    // user did not choose, so it is asked about too. A quiet save that fails keeps the
    // document, changes and all, so the user can save it elsewhere.
    const bool imported = m_docPath == QLatin1String(kUntitled) && !m_importSource.isEmpty();
    if (!m_switching && !m_exitRequested && !m_options->askToSaveChanges() && !imported)
        return saveToPathRecord();

    switch (questions().askSaveChanges(*this)) {
    case DocumentQuestions::SaveChanges::Save: {
        const bool saved = m_docPath == QLatin1String(kUntitled) || lockedElsewhere()
                               ? saveElsewhere()
                               : writeFile(m_docPath);
        if (saved)
            return true;
        // Not written (failed, or no file name given): keep the document as it is.
        m_switching = false;
        return false;
    }
    case DocumentQuestions::SaveChanges::Discard:
        return true;
    case DocumentQuestions::SaveChanges::Cancel:
        break;
    }
    // The document stays; so does nothing of the switch that was asked for.
    m_switching = false;
    m_loadSourceOnNew = false;
    return false;
}

// --- commands

OpenOutcome NoteDocument::openChosenFile(const QString& path)
{
    // A file the user opens is that file from now on, even after a document made from a
    // template: saving it must write it back, not ask for a new name.
    m_fromTemplate = false;

    if (path != m_docPath) {
        m_sourcePath = path;
        return openDocumentFile(path);
    }

    // The document's own file is read again, changes and all given up.
    beginOpenStep();
    m_loadSourceOnNew = true;
    m_sourcePath = path;
    makeNew();
    // The file is loaded again already: the window only comes forward.
    Q_EMIT activateRequested();
    Q_EMIT notesReset();
    OpenOutcome outcome = endOpenStep(true);
    // The changes were given up before the file was read again.
    if (outcome.failed())
        outcome.contentsLost = true;
    return outcome;
}

bool NoteDocument::needsNameToSave() const
{
    return m_docPath == QLatin1String(kUntitled) || lockedElsewhere();
}

SaveOutcome NoteDocument::saveToOwnFile()
{
    // The failure is not shown here: the caller says why and offers to save elsewhere at once.
    clearLastSaveError();
    holdSaveReports(true);
    const bool saved = writeFile(m_docPath);
    holdSaveReports(false);
    return {saved, lastSaveError()};
}

QString NoteDocument::newestBackupPath() const
{
    if (!m_documentOpen || m_docPath.isEmpty() || m_docPath == QLatin1String(kUntitled))
        return {};
    // Backups are looked for where saves put them now, even while keeping them is switched off.
    NativeBackups backups = backupsForSave();
    if (backups.count == 0) {
        const QString folder = Registry::BackupFolder.value();
        if (!folder.isEmpty())
            backups.folder = QFile::encodeName(folder);
    }
    return QFile::decodeName(
        backupName(QFile::encodeName(withoutTrailingSeparator(m_docPath)), backups, 1));
}

OpenOutcome NoteDocument::revertToBackup(const QString& path)
{
    // Read in full before anything is replaced: a damaged backup changes nothing.
    NoteList loaded;
    NativeReadOptions options;
    options.refusePipes = true;
    const FileOutcome outcome = loadArchiveFile(
        path, [&](Archive& ar) { NoteArchive::readNotes(ar, loaded); }, options);
    if (!outcome.isOk())
        return OpenOutcome::failure(outcome.message(path, true));
    prepareNotesReplacing();
    clearNodeList(m_nodeList);
    m_nodeList = std::move(loaded);
    setModifiedFlag(true);
    // No step back leads to the file's own notes any more.
    m_history.resetClean();
    Q_EMIT notesReset();
    showStatus(QStringLiteral("Reverted to the backup %1; save to keep it.")
                   .arg(QDir::toNativeSeparators(path)));
    return {};
}

bool NoteDocument::saveElsewhere()
{
    const SaveOutcome outcome = questions().saveElsewhere();
    if (!outcome.saved && !outcome.reason.isEmpty())
        reportSaveFailure(outcome.reason);
    return outcome.saved;
}

SaveOutcome NoteDocument::saveAs(const QString& path)
{
    // The failure is not shown here: whoever asked for the name says why.
    const bool held = saveReportsHeld();
    clearLastSaveError();
    holdSaveReports(true);
    const bool saved = [&] {
        // The new file is locked before it is written: one another copy holds is not replaced.
        LockAttempt lock = lockFor(path, false);
        if (lock.heldElsewhere) {
            reportSaveFailure(QStringLiteral("%1 was not replaced: another copy of Jotterwick "
                                             "has it open (%2). Choose another name.")
                                  .arg(QDir::toNativeSeparators(path), lock.holder));
            return false;
        }
        if (!writeFile(path))
            return false;
        // Asked about a change to the file, the user saved the document elsewhere already.
        if (std::exchange(m_savedElsewhere, false))
            return true;
        adoptSavedPath(path, std::move(lock));
        return true;
    }();
    holdSaveReports(held);
    return {saved, saved ? QString() : lastSaveError()};
}

QString NoteDocument::proposedFileName() const
{
    const bool untitled = m_docPath.isEmpty() || m_docPath == QLatin1String(kUntitled);
    if (!untitled)
        return QFileInfo(withoutTrailingSeparator(m_docPath)).fileName();
    return QStringLiteral("%1.nte").arg(m_importSource.isEmpty()
                                            ? QLatin1String(kUntitled)
                                            : QFileInfo(m_importSource).completeBaseName());
}

QString NoteDocument::displayName() const
{
    const bool untitled = m_docPath.isEmpty() || m_docPath == QLatin1String(kUntitled);
    if (untitled && !m_importSource.isEmpty())
        return QFileInfo(m_importSource).completeBaseName();
    const QString name = QFileInfo(withoutTrailingSeparator(m_docPath)).fileName();
    return name.isEmpty() ? QLatin1String(kUntitled) : name;
}

OpenOutcome NoteDocument::openImported(NoteList nodes, const QString& sourcePath)
{
    // Replacing the document asks about its changes, as New does.
    m_loadSourceOnNew = false;
    m_switching = true;
    if (!settleChanges())
        return OpenOutcome::cancel();
    m_documentOpen = true;
    m_fromTemplate = false;
    resetContents();
    // Nothing is locked until the document is first saved.
    releaseLock();
    m_importSource = sourcePath;
    setDocPath(QLatin1String(kUntitled));
    m_nodeList = std::move(nodes);
    // Unsaved: closing the window asks, and Save asks for the name.
    setModifiedFlag(true);
    m_history.resetClean();
    Q_EMIT notesReset();
    Q_EMIT titleChanged();
    return {};
}

QString NoteDocument::templateFolder()
{
    // The installer records the templates' folder; an installation that did not (a package, a
    // build folder) has them with the program's other files.
    QString folder = Registry::InstallDir.value();
    if (folder.isEmpty())
        folder = findShippedTemplates();
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return folder;
}

void NoteDocument::chooseNew(const QString& templatePath)
{
    m_loadSourceOnNew = false;
    if (!templatePath.isEmpty()) {
        m_sourcePath = templatePath;
        m_loadSourceOnNew = true;
        m_fromTemplate = true;
    } else {
        m_fromTemplate = false;
    }
    m_switching = true;
}

// --- changes made to the file by others: noticing them, reloading, asking, and the look every
// save takes first

QString NoteDocument::fileToWatch() const
{
    const bool hasFile =
        m_documentOpen && !m_docPath.isEmpty() && m_docPath != QLatin1String(kUntitled);
    return hasFile ? QFileInfo(withoutTrailingSeparator(m_docPath)).absoluteFilePath() : QString();
}

void NoteDocument::watchDocPath()
{
    Q_EMIT fileToWatchChanged(fileToWatch());
}

bool NoteDocument::isOwnFile(const QString& path) const
{
    if (m_docPath.isEmpty() || m_docPath == QLatin1String(kUntitled))
        return false;
    return lockFilePath(path) == lockFilePath(m_docPath);
}

void NoteDocument::markInSync()
{
    m_fileChanges.inSync(fileIdentity(), fileDigest());
}

FileOnDisk NoteDocument::lookAtFile()
{
    return m_fileChanges.lookAt(withoutTrailingSeparator(m_docPath));
}

void NoteDocument::checkFileOnDisk()
{
    if (!m_documentOpen || m_askingAboutChange || m_switching)
        return;
    const QString name = QFileInfo(withoutTrailingSeparator(m_docPath)).fileName();
    const NativeFileIdentity now =
        identityOfFile(NativePath::fromString(withoutTrailingSeparator(m_docPath)));
    if (!m_fileChanges.known.exists || now == m_fileChanges.known)
        return;
    // Nothing changes under an open dialog or menu, and no question pops up over it.
    if (m_window && !m_window->mayInterrupt()) {
        Q_EMIT lookAtFileSoon();
        return;
    }
    FileOnDisk look = lookAtFile();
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
            showStatus(QStringLiteral("%1 was deleted by another program; Save writes it again.")
                           .arg(name));
        return;
    case FileOnDisk::Unreadable:
        // Most likely still being written: the next change tries again.
        if (look.identity == m_fileChanges.unreadable)
            return;
        m_fileChanges.unreadable = look.identity;
        showStatus(QStringLiteral("%1 was changed by another program but cannot be read now (%2); "
                                  "the document is as it was.")
                       .arg(name, look.failure.message(name, true).simplified()));
        return;
    case FileOnDisk::NowALink:
        // Never reloaded unasked: the notes there are whoever placed the link's choice.
        if (look.identity == m_fileChanges.declined &&
            look.linkTarget == m_fileChanges.declinedLink)
            return;
        askAboutChange(look);
        Q_EMIT lookAtFileSoon();
        return;
    case FileOnDisk::Changed:
        m_fileChanges.unreadable = {};
        if (!isModified()) {
            reloadFrom(look);
            return;
        }
        // Asked once: a change the user chose to leave for now is not asked about again, not
        // even when the same notes are touched or written again.
        if (look.identity == m_fileChanges.declined ||
            (!look.digest.isEmpty() && look.digest == m_fileChanges.declinedDigest))
            return;
        askAboutChange(look);
        // What changed while the question was open is looked at afresh.
        Q_EMIT lookAtFileSoon();
        return;
    }
}

void NoteDocument::reloadFrom(FileOnDisk& look)
{
    const TitlePath where = titlePathOf(m_nodeList, m_shownNote);
    prepareNotesReplacing();
    clearNodeList(m_nodeList);
    m_nodeList = std::move(look.loaded);
    setModifiedFlag(false);
    m_fileChanges.takeAsRead(look, true);
    // The file put in its place may have other permissions.
    if (checkWriteAccess())
        Q_EMIT titleChanged();
    Q_EMIT notesReset();
    if (const qsizetype pos = findTitlePath(m_nodeList, where); pos > 0)
        showNote(pos);
    showStatus(QStringLiteral("Reloaded %1: the file was changed by another program.")
                   .arg(QFileInfo(withoutTrailingSeparator(m_docPath)).fileName()));
}

ChangedOnDiskQuestion NoteDocument::changeQuestion() const
{
    ChangedOnDiskQuestion question;
    question.path =
        QDir::toNativeSeparators(QFileInfo(withoutTrailingSeparator(m_docPath)).absoluteFilePath());
    // A read-only copy's next save cannot replace the file, so keeping its changes over it means
    // nothing.
    question.offerKeepMine = !isReadOnly();
    return question;
}

DocumentQuestions::ChangedOnDisk NoteDocument::askAboutChange(FileOnDisk& look)
{
    const QString path = withoutTrailingSeparator(m_docPath);
    // Another program's file may have come with other permissions.
    if (checkWriteAccess())
        Q_EMIT titleChanged();
    ChangedOnDiskQuestion question = changeQuestion();
    if (look.change == FileOnDisk::NowALink) {
        question.nowLinkTo = QDir::toNativeSeparators(look.linkTarget);
        question.offerKeepMine = false;
    }
    m_askingAboutChange = true;
    using Answer = DocumentQuestions::ChangedOnDisk;
    Answer answer = questions().askChangedOnDisk(question);
    // Only what was offered is acted on; for a name that has become a link that is Save As or
    // Cancel.
    if ((answer == Answer::KeepMine && !question.offerKeepMine) ||
        (!question.nowLinkTo.isEmpty() && answer != Answer::SaveElsewhere))
        answer = Answer::Cancel;
    switch (answer) {
    case Answer::Reload:
        if (look.change == FileOnDisk::Changed)
            reloadFrom(look);
        else
            Q_EMIT failureReported(look.failure.message(path, true));
        break;
    case Answer::KeepMine:
        m_fileChanges.takeAsRead(look, false);
        break;
    case Answer::SaveElsewhere:
        // A Save As given up is a Cancel.
        if (!saveElsewhere())
            answer = Answer::Cancel;
        break;
    case Answer::Cancel:
        break;
    }
    if (answer == Answer::Cancel) {
        m_fileChanges.decline(look);
    }
    m_askingAboutChange = false;
    return answer;
}

NoteDocument::SaveCheck NoteDocument::checkBeforeSave(const QString& path)
{
    if (!isOwnFile(path))
        return SaveCheck::Write;
    if (m_fileChanges.unknown) {
        const QString file = withoutTrailingSeparator(m_docPath);
        if (identityOfFile(NativePath::fromString(file)).exists) {
            switch (questions().askReplaceUnverifiedFile(
                QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath()))) {
            case DocumentQuestions::UnverifiedFile::Replace:
                break;
            case DocumentQuestions::UnverifiedFile::SaveElsewhere:
                return saveElsewhere() ? SaveCheck::SavedElsewhere : SaveCheck::Stop;
            case DocumentQuestions::UnverifiedFile::Cancel:
                return SaveCheck::Stop;
            }
        }
    }
    FileOnDisk look = lookAtFile();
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
    switch (askAboutChange(look)) {
    case DocumentQuestions::ChangedOnDisk::KeepMine:
        return SaveCheck::Write;
    case DocumentQuestions::ChangedOnDisk::SaveElsewhere:
        return SaveCheck::SavedElsewhere;
    default:
        return SaveCheck::Stop;
    }
}

// --- note operations

void NoteDocument::insertNode(const QString& itemPath, qsizetype refPos, qsizetype newPos,
                              const QString& text, qint64 levelMode, quint32 icon)
{
    insertTitledNode(titleFromItemPath(itemPath), refPos, newPos, text, levelMode, icon);
}

void NoteDocument::insertTitledNode(const QString& title, qsizetype refPos, qsizetype newPos,
                                    const QString& text, qint64 levelMode, quint32 icon)
{
    auto node = std::make_unique<Note>();
    node->stampNew();
    node->setTitle(title);
    node->setText(text);
    node->setIcon(icon);

    if (!m_nodeList.isEmpty() && newPos < 0)
        return;
    if (m_nodeList.isEmpty() || newPos <= 1) {
        // Whatever the caller asked, the first note of an outline sits right below the root.
        node->setLevel(1);
        m_nodeList.insertAt(1, std::move(node));
        return;
    }

    const Note* reference = m_nodeList.at(refPos);
    const Note* predecessor = m_nodeList.at(newPos - 1);
    if (!reference || !predecessor)
        return;

    quint32 level = 0;
    if (levelMode == -1)
        level = reference->level() + 1;
    else if (levelMode == 0)
        level = reference->level();
    else
        level = static_cast<quint32>(levelMode);
    node->setLevel(level);
    m_nodeList.insertAt(newPos, std::move(node));
}

void NoteDocument::removeNode(qsizetype pos)
{
    m_nodeList.removeAt(pos);
}

void NoteDocument::insertRun(qsizetype pos, std::vector<std::unique_ptr<Note>> nodes)
{
    m_nodeList.insertRange(pos, std::move(nodes));
}

void NoteDocument::removeRun(qsizetype pos, qsizetype count)
{
    m_nodeList.removeRange(pos, count);
}

QString NoteDocument::nodeText(qsizetype pos) const
{
    const Note* node = m_nodeList.at(pos);
    return node ? node->text() : QString();
}

void NoteDocument::setNodeText(qsizetype pos, const QString& text)
{
    if (Note* node = m_nodeList.at(pos))
        node->setText(text);
}

void NoteDocument::storePendingText()
{
    if (const auto [pos, text] = peekPendingText(); pos != 0)
        storeNoteText(pos, text);
}

std::pair<qsizetype, QString> NoteDocument::peekPendingText() const
{
    if (!m_window || m_shownNote == 0)
        return {0, QString()};
    std::optional<QString> text = m_window->editedText();
    if (!text)
        return {0, QString()};
    return {m_shownNote, std::move(*text)};
}

void NoteDocument::storeNoteText(qsizetype pos, const QString& text, const QString& what)
{
    const Note* node = m_nodeList.at(pos);
    if (!node)
        return;
    if (node->text() == text) {
        // Typed and typed back: when the history stands where the file does, nothing is changed.
        if (m_history.isClean())
            setModifiedFlag(false);
        return;
    }
    if (!m_model || m_model->nodeList() != &m_nodeList) {
        setNodeText(pos, text);
        return;
    }
    m_history.push(new NoteValueCommand(
        m_model, what.isEmpty() ? QStringLiteral("Typing in %1").arg(node->title()) : what, pos,
        NoteValueCommand::Text, text));
}

void NoteDocument::renameNode(const QString& newItemPath, qsizetype pos)
{
    setNodeTitle(pos, titleFromItemPath(newItemPath));
}

void NoteDocument::setNodeTitle(qsizetype pos, const QString& title)
{
    if (Note* node = m_nodeList.at(pos))
        node->setTitle(title);
}

void NoteDocument::setNodeIconAndLevel(qsizetype pos, qint64 icon, qint64 level)
{
    Note* node = m_nodeList.at(pos);
    if (!node)
        return;
    if (icon != -1)
        node->setIcon(static_cast<quint32>(icon));
    if (level != -1)
        node->setLevel(static_cast<quint32>(level));
}

void NoteDocument::copyRunsToClipboard(const std::vector<std::pair<qsizetype, qsizetype>>& runs)
{
    if (runs.size() == 1) {
        copyRunToClipboard(runs.front().first, runs.front().second);
        return;
    }
    clearNodeList(m_clipList);
    for (const auto& [startPos, count] : runs) {
        const Note* top = m_nodeList.at(startPos);
        if (!top)
            continue;
        const quint32 base = top->level();
        for (qsizetype i = 0; i < count; ++i) {
            const Note* node = m_nodeList.at(startPos + i);
            if (!node)
                break;
            auto copy = std::make_unique<Note>();
            copy->copyFrom(*node);
            // Below a note every level is higher than its own.
            copy->setLevel(node->level() > base ? node->level() - base + 1 : 1);
            m_clipList.addTail(std::move(copy));
        }
    }
}

void NoteDocument::copyRunToClipboard(qsizetype startPos, qsizetype count)
{
    clearNodeList(m_clipList);
    for (qsizetype i = 0; i < count; ++i) {
        const Note* node = m_nodeList.at(startPos + i);
        if (!node)
            break;
        auto copy = std::make_unique<Note>();
        copy->copyFrom(*node);
        m_clipList.addTail(std::move(copy));
    }
}
