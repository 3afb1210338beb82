// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/DocumentController.h"

#include "app/SaveFilePrompt.h"

#include "app/Prompter.h"
#include "core/document/DocumentRecovery.h"
#include "core/document/FileWatch.h"
#include "core/document/NoteDocument.h"
#include "core/document/RecoveryStore.h"
#include "core/document/RegistryValues.h"
#include "core/formats/SaveFileType.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <memory>
#include <vector>

// Stands between one document and the user: the document's questions arrive through the
// DocumentQuestions overrides and go to the Prompter, and the commands here show a dialog, tell
// the document what to do and report the outcome it returns. The document is only borrowed, and it
// must outlive this object because the destructor still calls it. The file watch and the recovery
// copies exist only while switched on, so document signals test for them on arrival. At start-up,
// recovery data is offered before a file is opened or a new document made.
DocumentController::DocumentController(NoteDocument* document, QObject* parent)
    : QObject(parent), m_document(document)
{
    m_document->setQuestions(this);
    // A failure is read before the step that met it goes on.
    connect(m_document, &NoteDocument::failureReported, this,
            [](const QString& message) { Prompter::instance().showMessage(message); });
    // Saved, opened or reloaded, the recovery entry goes; changed, the copies start.
    connect(m_document, &NoteDocument::modifiedChanged, this, [this](bool modified) {
        // Tested when the signal comes, not when it is connected, so useRecovery() can switch the
        // copies on and off without touching the connections.
        if (m_recovery)
            m_recovery->onModifiedChanged(modified);
    });
    connect(m_document, &NoteDocument::fileToWatchChanged, this, [this](const QString& path) {
        if (m_watch)
            m_watch->watch(path);
    });
    connect(m_document, &NoteDocument::lookAtFileSoon, this, [this] {
        if (m_watch)
            m_watch->checkSoon();
    });
}

// The document holds pointers to m_lock and to this object. Members are destroyed only after this
// body has run, so both pointers are cleared here while they are still valid.
DocumentController::~DocumentController()
{
    // A recovery write still running finishes before the document hears no more of it.
    useRecovery(false);
    m_watch.reset();
    m_document->setLock(nullptr);
    m_document->setQuestions(nullptr);
}

void DocumentController::useDocumentLocks(bool use)
{
    // A repeated call changes nothing, so a lock already held is not disturbed.
    if (use == m_useLocks)
        return;
    m_useLocks = use;
    // The lock is given up while the document still knows it; only then is the pointer taken away.
    if (!use)
        m_lock.release();
    m_document->setLock(use ? &m_lock : nullptr);
}

void DocumentController::watchForChanges(bool watch)
{
    if (!watch) {
        m_watch.reset();
        return;
    }
    // Calling again with true keeps the running watch and merely points it at the document's
    // present file.
    if (!m_watch) {
        m_watch = std::make_unique<FileWatch>();
        m_watch->onSettled = [this] { m_document->checkFileOnDisk(); };
    }
    // fileToWatchChanged tells only of later changes, so the path the document has now is handed
    // over here.
    m_watch->watch(m_document->fileToWatch());
}

void DocumentController::useRecovery(bool use)
{
    Preferences& options = m_document->options();
    if (!use) {
        m_recovery.reset();
        // The callback uses m_recovery without a null test, so it must go whenever m_recovery
        // does.
        options.m_onSaved = nullptr;
        return;
    }
    // Already on: a new object would drop the recovery entry the present one may have adopted.
    if (m_recovery)
        return;
    NoteDocument* doc = m_document;
    DocumentRecovery::Source source;
    source.hasChanges = [doc] { return doc->isModified(); };
    // Fills in what a recovery copy needs, or returns false when there is nothing to copy: no
    // unsaved changes, or no open document.
    source.snapshot = [doc](RecoverySnapshot& snapshot) {
        if (!doc->isModified() || !doc->isDocumentOpen())
            return false;
        // An untitled document is recorded with an empty path, so its placeholder name is not
        // taken for a file.
        snapshot.documentPath =
            doc->docPath() == QLatin1String(NoteDocument::kUntitled) ? QString() : doc->docPath();
        snapshot.known = {doc->knownIdentity(), doc->knownDigest()};
        // A pointer to the document's own list, not a copy: it is good only while the document
        // keeps that list.
        snapshot.notes = &doc->nodeList();
        // Pending text travels as a position and a text of its own, beside the list rather than
        // merged into it.
        auto [pos, text] = doc->peekPendingText();
        snapshot.pendingNote = pos;
        snapshot.pendingText = std::move(text);
        return true;
    };
    source.showStatus = [doc](const QString& text) { doc->showStatus(text); };
    m_recovery = std::make_unique<DocumentRecovery>(std::move(source));
    options.m_onSaved = [this] { m_recovery->applySettings(); };
    // A document modified before the switch has already sent its signal, so the news is passed on
    // by hand.
    if (m_document->isModified())
        m_recovery->onModifiedChanged(true);
}

// Asks nothing about unsaved changes itself. The window calls it only after saveModifiedOnClose()
// has returned true.
void DocumentController::closeDocument()
{
    // Closed on purpose, changes kept or given up: nothing is left to recover.
    if (m_recovery)
        m_recovery->discard();
    m_document->closeDocument();
}

DocumentQuestions::SaveChanges DocumentController::askSaveChanges(const NoteDocument& document)
{
    const QString path = document.docPath();
    // Three wordings: a document with a file is named by its path, an untitled one made by an
    // import by the file it came from, and any other untitled one by neither.
    const QString question = path != QLatin1String(NoteDocument::kUntitled)
                                 ? QStringLiteral("Save changes to %1?").arg(path)
                             : document.importSource().isEmpty()
                                 ? QStringLiteral("Save changes to this untitled document?")
                                 : QStringLiteral("Save the outline imported from %1?")
                                       .arg(QDir::toNativeSeparators(document.importSource()));
    switch (Prompter::instance().askSaveDiscardCancel(question)) {
    case MessageAnswer::Save:
        return SaveChanges::Save;
    case MessageAnswer::Discard:
        return SaveChanges::Discard;
    // Every answer but Save and Discard counts as Cancel, so an unexpected one neither writes the
    // file nor gives up the changes.
    default:
        return SaveChanges::Cancel;
    }
}

DocumentQuestions::FailedSave DocumentController::askAfterFailedSave(const QString& reason)
{
    return Prompter::instance().askAfterFailedSave(reason);
}

DocumentQuestions::LockedElsewhere DocumentController::askLockedElsewhere(const QString& holder)
{
    return Prompter::instance().askLockedElsewhere(holder);
}

DocumentQuestions::ChangedOnDisk
DocumentController::askChangedOnDisk(const ChangedOnDiskQuestion& question)
{
    return Prompter::instance().askChangedOnDisk(question);
}

DocumentQuestions::UnverifiedFile DocumentController::askReplaceUnverifiedFile(const QString& path)
{
    switch (Prompter::instance().askYesNoCancel(
        QStringLiteral("%1 is there, and the recovered changes carry no record of it as it was "
                       "when they were made, so there is no telling whether someone changed it "
                       "since.\n\nReplace it with the recovered notes? Choose No to save them "
                       "under another name.")
            .arg(path))) {
    case MessageAnswer::Yes:
        return UnverifiedFile::Replace;
    // No does not refuse the save here; it sends it to another name. Only the remaining answers
    // cancel.
    case MessageAnswer::No:
        return UnverifiedFile::SaveElsewhere;
    default:
        return UnverifiedFile::Cancel;
    }
}

// For a read-only document only the last extension is cut from the proposal: "plan.v2.nte" becomes
// "plan.v2 copy.nte". A cancelled prompt returns a default outcome, whose empty reason keeps
// saveAs() from showing a message.
SaveOutcome DocumentController::saveElsewhere()
{
    // The prompt proposes the document's own name, in its own folder.
    QString proposed = m_document->proposedFileName();
    // The file another copy holds, or one that refuses writing, cannot be the answer: propose a
    // name beside it.
    if (m_document->isReadOnly())
        proposed = QStringLiteral("%1 copy.nte").arg(QFileInfo(proposed).completeBaseName());
    QString path;
    if (!promptSaveFile(documentSaveType(), path, m_document->documentFolder(), proposed))
        return {};
    return m_document->saveAs(path);
}

void DocumentController::openFile()
{
    // The dialog starts where the user last opened a file, or else beside the document.
    QString folder = Registry::OpenFolder.value();
    // A remembered folder that no longer exists counts as none.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = m_document->documentFolder();
    FileDialogRequest request;
    request.title = QStringLiteral("Jotterwick document");
    request.filter = documentSaveType().filter;
    request.defaultExtension = QStringLiteral("nte");
    request.initialFolder = folder;
    request.mustExist = true;
    QString path;
    if (!Prompter::instance().fileDialog(request, path))
        return;
    // Remembered as soon as a file is chosen, whether or not it then opens; a cancelled dialog
    // leaves the old folder in place.
    Registry::OpenFolder.setValue(
        QFileInfo(NoteDocument::withoutTrailingSeparator(path)).absolutePath());
    openChosenFile(path);
}

void DocumentController::openChosenFile(const QString& path)
{
    // Compares the exact text. A caller that may hold another spelling of the same file passes
    // docPath() instead, as the window does for its recent files.
    if (path == m_document->docPath()) {
        const QString question = QStringLiteral("Do you want to revert to the saved file\n'%1'?")
                                     .arg(m_document->docPath());
        if (!Prompter::instance().askYesNo(question))
            return;
    }
    showFailures(m_document->openChosenFile(path));
}

// An outcome without reasons shows nothing, so callers pass on every outcome without checking it
// first.
void DocumentController::showFailures(const OpenOutcome& outcome)
{
    for (const QString& reason : outcome.reasons)
        Prompter::instance().showMessage(reason);
}

bool DocumentController::openAtStartUp(const QString& file)
{
    // What a crash left is offered before anything is opened: a recovered document takes the
    // place of the file named on the command line.
    if (offerRecoveryAtStartUp())
        return true;
    if (file.isEmpty()) {
        const OpenOutcome outcome = m_document->onFileNew();
        showFailures(outcome);
        return !outcome.cancelled();
    }
    const OpenOutcome outcome = m_document->openDocumentFile(file);
    showFailures(outcome);
    if (outcome.done())
        return true;
    // Neither done nor cancelled means the open failed. The reasons have been shown, and the
    // caller learns that there is no document.
    if (!outcome.cancelled())
        return false;
    // Choosing not to open the file (Cancel in the lock question) is no failure: the window
    // starts with an empty document instead, not with the last one.
    m_document->setFirstDisplayDone();
    const OpenOutcome empty = m_document->onFileNew();
    showFailures(empty);
    return !empty.cancelled();
}

bool DocumentController::newDocument()
{
    const QDir dir(NoteDocument::templateFolder());
    NewDocumentRequest request;
    // Gives bare file names, which is why the chosen one is joined to the folder again below.
    request.templates = dir.entryList({QStringLiteral("*.nte")}, QDir::Files, QDir::Unsorted);
    request.templatesFound = !request.templates.isEmpty();
    if (!Prompter::instance().askNewDocument(request))
        return false;
    // "From Template" with no template picked starts an empty document rather than trying to
    // open the folder.
    const bool fromTemplate =
        request.templatesFound && request.fromTemplate && !request.templateName.isEmpty();
    // onFileNew() takes no argument, so the choice must be set before it runs; an empty path
    // stands for an empty document.
    m_document->chooseNew(fromTemplate ? dir.filePath(request.templateName) : QString());
    const OpenOutcome outcome = m_document->onFileNew();
    showFailures(outcome);
    return !outcome.cancelled();
}

void DocumentController::save()
{
    if (m_document->needsNameToSave()) {
        saveAs();
        return;
    }
    const SaveOutcome outcome = m_document->saveToOwnFile();
    // Without a reason there is nothing to tell, so no question is asked. If saving elsewhere
    // fails too, saveAs() shows its message and the matter ends there.
    if (!outcome.saved && !outcome.reason.isEmpty() &&
        Prompter::instance().askSaveElsewhere(outcome.reason) == FailedSaveAnswer::SaveElsewhere)
        saveAs();
}

bool DocumentController::saveAs()
{
    const SaveOutcome outcome = saveElsewhere();
    if (!outcome.saved && !outcome.reason.isEmpty())
        Prompter::instance().showMessage(outcome.reason);
    return outcome.saved;
}

void DocumentController::revertToBackup()
{
    const QString newestPath = m_document->newestBackupPath();
    if (newestPath.isEmpty())
        return;
    const QFileInfo newest(newestPath);
    // Spaces separate the patterns, so a space in the name is written as "?", which matches any
    // one character. A newest backup "my plan.nte~" gives "my?plan.nte~ my?plan.nte~*~": that file
    // itself, and longer names that begin the same and end in "~".
    const QString patterns = QStringLiteral("%1 %1*~").arg(
        newest.fileName().replace(QLatin1Char(' '), QLatin1Char('?')));
    FileDialogRequest request;
    request.title = QStringLiteral("Revert to Backup");
    // Both values go in with one arg() call, so a "%2" within a file name is not taken for a place
    // to fill.
    request.filter = QStringLiteral("Backups of %1 (%2)|%2|All files (*)|*||")
                         .arg(QFileInfo(m_document->docPath()).fileName(), patterns);
    request.fileName = newest.fileName();
    request.initialFolder = newest.absolutePath();
    request.mustExist = true;
    QString path;
    if (!Prompter::instance().fileDialog(request, path) || path.isEmpty())
        return;
    showFailures(m_document->revertToBackup(path));
}

void DocumentController::editPreferences()
{
    // The sheet writes its check boxes back into the raw values, 0 or 1 each.
    Preferences& options = m_document->options();
    Prompter::instance().runOptionsDialog(options);
    // Runs however the sheet was closed, since its result is not looked at; the sheet works on the
    // document's own options, not on a copy.
    options.save();
}

bool DocumentController::offerRecoveryAtStartUp()
{
    QStringList skipped;
    std::vector<std::unique_ptr<RecoveryEntry>> entries = RecoveryEntry::claimOrphans(&skipped);
    const QString folder = QDir::toNativeSeparators(RecoveryEntry::folder());
    // A problem with the folder is reported in place of the skipped files, never along with them.
    // The questions below follow in either case, for whatever entries were claimed.
    if (const QString problem = RecoveryEntry::folderProblem(); !problem.isEmpty()) {
        Prompter::instance().showMessage(
            QStringLiteral("The recovery folder %1 is not used: %2. No recovery data is "
                           "offered from it, and unsaved changes are not copied for "
                           "recovery while that is so.")
                .arg(folder, problem));
    } else if (!skipped.isEmpty()) {
        Prompter::instance().showMessage(
            QStringLiteral("These files in the recovery folder %1 are no recovery data "
                           "the program wrote, so they were skipped and left where they "
                           "are:\n%2")
                .arg(folder, skipped.join(QLatin1Char('\n'))));
    }
    // Taken once, so the times in all the questions are described from the same moment.
    const QDateTime now = QDateTime::currentDateTime();
    for (size_t i = 0; i < entries.size(); ++i) {
        RecoveryQuestion question;
        question.document = entries[i]->documentDescription();
        question.time = RecoveryEntry::describeTime(entries[i]->writtenAt(), now);
        // With three entries the questions say 2, 1 and 0 others are waiting.
        question.othersWaiting = static_cast<int>(entries.size() - i - 1);
        switch (Prompter::instance().askRecovery(question)) {
        case RecoveryAnswer::Recover: {
            // A file that cannot be read is reported; it stays where it is, and the questions
            // go on.
            const OpenOutcome outcome = m_document->openRecovered(*entries[i]);
            showFailures(outcome);
            if (outcome.done()) {
                // The entry stays until the document is saved or closed.
                if (m_recovery)
                    m_recovery->adopt(std::move(entries[i]));
                return true;
            }
            // Leaves only the switch: the entry is not removed, and the next one is asked about.
            break;
        }
        case RecoveryAnswer::Discard:
            entries[i]->remove();
            break;
        default:
            // The entries not yet dealt with are let go without remove(), which only Discard
            // calls.
            return false;
        }
    }
    return false;
}
