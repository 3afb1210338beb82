// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/document/DocumentLock.h"
#include "core/document/DocumentQuestions.h"
#include "core/document/FileChanges.h"
#include "core/document/OpenOutcome.h"
#include "core/document/Preferences.h"
#include "core/document/SaveOutcome.h"
#include "core/io/ArchiveFile.h"
#include "core/outline/NoteList.h"

#include <QObject>
#include <QString>
#include <QUndoStack>

#include <memory>
#include <utility>
#include <vector>

class DocumentWindow;
class OutlineModel;
class RecoveryEntry;

// The outline document: owns every note, in the outline (the node list) and in the note clipboard
// that cut, copy, drag and undo fill. Notes are addressed by outline position: 1..N in the node
// list, 0 for the root item, which has no note.
//
// None of the note operations marks the document modified; the commands that call them do. Every
// change a user makes goes on the history instead, as one command: the history's clean state is
// "not modified", so undoing back to the state last saved or opened leaves nothing to save.
//
// The panes meet here: the document holds the note the text pane shows, tells the panes what
// happens through its signals, and asks the window (DocumentWindow) for what only it knows.
class NoteDocument : public QObject
{
    Q_OBJECT

public:
    static constexpr const char* kUntitled = "Untitled";

    NoteDocument();
    ~NoteDocument() override;

    // --- new, open, save, close
    // Whether the notes differ from the file's (the history away from its clean state).
    bool isModified() const { return m_modified; }
    void setModifiedFlag(bool modified = true);
    // The document's own file, without a separator at its end; empty while untitled or closed.
    QString pathName() const;
    // File New once the kind is chosen (see chooseNew): the changes are saved or asked about,
    // then the document is emptied or filled from the template. Cancelled when the document
    // stayed; failed when what was to fill the new document (a template, the last document)
    // could not be read, leaving it empty.
    OpenOutcome onFileNew();
    // Opens the file at `path` after the changes are saved or asked about; the document's own
    // file only brings the window forward. A file that failed while being read leaves a new
    // document in place of the old one (contentsLost).
    OpenOutcome openDocumentFile(const QString& path);
    // The file as the last open or save that worked read or wrote it, and the digest of its
    // bytes then (see NativeDigest).
    const NativeFileIdentity& fileIdentity() const { return m_fileIdentity; }
    const QByteArray& fileDigest() const { return m_fileDigest; }
    // The message of the last failed save; empty once a save has worked.
    const QString& lastSaveError() const { return m_lastSaveError; }
    // Empties the node list, then the note clipboard.
    void clearContents();
    // The window closes: the document lets go of its file and notes.
    void closeDocument();
    // Replacing or closing the document saves its changes quietly, or asks about them: after
    // Exit, before New or Import, for an imported outline, and always when the options say
    // so. When that save fails, asks whether to save elsewhere, discard the changes or keep
    // the document; false keeps it.
    bool settleChanges();
    // Closing the window asks as replacing the document does.
    bool saveModifiedOnClose() { return settleChanges(); }
    // Set by the Exit command and never cleared: from then on replacing or closing the document
    // asks about changes instead of saving them quietly.
    void setExitRequested(bool requested = true) { m_exitRequested = requested; }
    bool isExitRequested() const { return m_exitRequested; }

    // --- the document lock
    // While a document file is open, a lock file beside it keeps other copies of the program from
    // writing it too. Whoever keeps the document open for the user (its controller) holds that
    // lock and lends it here; tools and tests of the document alone have none. Null: none.
    void setLock(DocumentLock* lock);
    // Another copy holds the file (saving it goes to a new name), or its permissions do not let
    // this copy write it (a save tries, and offers Save As when it fails).
    bool isReadOnly() const { return lockedElsewhere() || m_writeRefused; }
    // A standing note for the window about the lock and the file: why the document is read-only,
    // or that it could not be locked. Empty when the lock is held, or none is wanted.
    QString lockNote() const;
    // Why the note block of the file last read was set aside; empty when it was not.
    const QString& blockNote() const { return m_blockNote; }
    // ".name.nte.lock" beside the document's file.
    static QString lockFilePath(const QString& path);

    // --- changes made to the file by others
    // The document remembers its file as it read or last wrote it. A save first looks whether
    // the file changed since; if it did, the user decides whether it is replaced. Whoever watches
    // the file for the user (the controller) calls checkFileOnDisk once a change has settled: a
    // document without changes of its own is reloaded, one with changes asks what to do.
    void checkFileOnDisk();
    // The file a watch is to be on: the document's own, absolute; empty without one.
    QString fileToWatch() const;
    // The file as the document last read or wrote it (or, after Keep mine, took it as read), and
    // the digest of its bytes then; none without a file.
    const NativeFileIdentity& knownIdentity() const { return m_fileChanges.known; }
    const QByteArray& knownDigest() const { return m_fileChanges.knownDigest; }
    // --- recovery after a crash
    // Makes the notes of a recovery entry the document's, modified, under the document's own
    // path (locked as an open locks it) or untitled; the entry stays until the document is saved
    // or closed (its keeper, the controller, adopts it). A file that cannot be read fails, is
    // left where it is and changes nothing.
    OpenOutcome openRecovered(const RecoveryEntry& entry);

    // --- commands
    // File Open once the file is chosen: open it; the document's own file is read again, its
    // changes given up. Also for a document opened from the desktop while the program runs.
    OpenOutcome openChosenFile(const QString& path);
    // Who settles what the document cannot decide alone; null: nobody, nothing is chosen.
    void setQuestions(DocumentQuestions* questions) { m_questions = questions; }
    // Whether Save has to ask for a file name first: untitled, or opened read-only.
    bool needsNameToSave() const;
    // Writes the document to its own file, without showing a failure: the outcome says why.
    SaveOutcome saveToOwnFile();
    // Save As once the name is chosen: writes the document to `path`, which becomes its file
    // (locked, watched), without showing a failure: the outcome says why. A file another copy
    // holds is not replaced.
    SaveOutcome saveAs(const QString& path);
    // The newest of the document's backups as a save would name it (it may not exist); empty
    // when the document has no file of its own.
    QString newestBackupPath() const;
    // Makes the notes of the backup at `path` the document's, unsaved; the document keeps its
    // own file name. A backup that cannot be read fails and leaves it as it was.
    OpenOutcome revertToBackup(const QString& path);
    // Whether the document has a file of its own whose backups it could go back to.
    bool canRevertToBackup() const;
    // The folder the New Document dialog offers templates from.
    static QString templateFolder();
    // The next onFileNew makes a copy of the template at `templatePath`, or an empty document
    // when it is empty.
    void chooseNew(const QString& templatePath);
    // Makes the notes imported from `sourcePath` a new untitled document, modified, after the
    // current one is saved or asked about as for New. The document is named after the source:
    // its first save asks for a name, proposing "<source name>.nte" beside it; nothing writes
    // it anywhere unasked. Cancelled when the document stayed.
    OpenOutcome openImported(NoteList nodes, const QString& sourcePath);
    // The file an untitled document was imported from; empty for any other document.
    const QString& importSource() const { return m_importSource; }
    // What the window and the outline call the document: its file's name, the name of the file
    // it was imported from (without extension), or "Untitled".
    QString displayName() const;

    // --- note operations
    // Creates a note titled after `itemPath` so that it takes position `newPos`. With a non-empty
    // list and `newPos` of 2 or more, `refPos` names the reference note and `levelMode` the level:
    // -1 a child of the reference, 0 a sibling of it, anything else that level itself. Otherwise
    // the note becomes the level-1 head of the list. Nothing is inserted when a position is out
    // of range.
    void insertNode(const QString& itemPath, qsizetype refPos, qsizetype newPos,
                    const QString& text, qint64 levelMode, quint32 icon);
    // The same with the title itself, which may hold backslashes of its own.
    void insertTitledNode(const QString& title, qsizetype refPos, qsizetype newPos,
                          const QString& text, qint64 levelMode, quint32 icon);
    void removeNode(qsizetype pos);
    // Inserts a run of notes (a sub-tree, levels set) so that the first takes position `pos`.
    void insertRun(qsizetype pos, std::vector<std::unique_ptr<Note>> nodes);
    // Removes a note and the `count` - 1 notes after it (its sub-tree) in one step.
    void removeRun(qsizetype pos, qsizetype count);
    QString nodeText(qsizetype pos) const;
    void setNodeText(qsizetype pos, const QString& text);
    void renameNode(const QString& newItemPath, qsizetype pos);
    void setNodeTitle(qsizetype pos, const QString& title);
    // -1 for `icon` or `level` leaves that value alone.
    void setNodeIconAndLevel(qsizetype pos, qint64 icon, qint64 level);
    // Replaces the note clipboard with copies of up to `count` notes from `startPos` on.
    void copyRunToClipboard(qsizetype startPos, qsizetype count);
    // Replaces the note clipboard with copies of several runs, each (start, count) a note with
    // its sub-tree, in the order given. With more than one, each run's first note gets level 1
    // and the notes below it their levels relative to it, so the runs paste side by side.
    void copyRunsToClipboard(const std::vector<std::pair<qsizetype, qsizetype>>& runs);
    static void clearNodeList(NoteList& list) { list.removeAll(); }

    // --- the history
    QUndoStack& history() { return m_history; }
    const QUndoStack& history() const { return m_history; }
    // The model the outline shows the notes through: history commands change the notes with it.
    void setOutlineModel(OutlineModel* model) { m_model = model; }
    OutlineModel* outlineModel() const { return m_model; }
    // Writes a note's edited text back: a change enters the history as one step, named `what`
    // or "Typing in <title>"; the same text changes nothing.
    void storeNoteText(qsizetype pos, const QString& text, const QString& what = QString());

    // The outline position of the note whose text the text pane shows (0: none, or the root).
    // The text pane sets it as it shows a note; the outline sets it to 0 when positions shift
    // under it, so nothing typed is written into whatever note takes its place.
    qsizetype shownNote() const { return m_shownNote; }
    void setShownNote(qsizetype pos) { m_shownNote = pos; }
    // Asks the outline to select the note at `pos` (0: the root), so it is shown the way a click
    // shows it.
    void showNote(qsizetype pos) { Q_EMIT showNoteRequested(pos); }
    // The window the document asks for the text being typed and for a moment to change; none
    // for a document without a window.
    void setWindow(DocumentWindow* window) { m_window = window; }
    // Stores the text being typed into the shown note (one step in the history when it changed),
    // before the document is written, so a save never misses the last keystrokes.
    void storePendingText();
    // The shown note's position and the text being typed in it, read without storing it (0 and
    // nothing when no note is shown).
    std::pair<qsizetype, QString> peekPendingText() const;
    // A short note for the status bar, such as where a quiet save put an untitled document. It
    // tells of the document as it is now, so it goes once the history moves (a change, Undo).
    void showStatus(const QString& text)
    {
        m_statusShown = !text.isEmpty();
        Q_EMIT statusMessage(text);
    }

    NoteList& nodeList() { return m_nodeList; }
    const NoteList& nodeList() const { return m_nodeList; }
    NoteList& clipList() { return m_clipList; }
    const NoteList& clipList() const { return m_clipList; }

    // --- state for the views
    Preferences& options() const { return *m_options; }
    QString docPath() const { return m_docPath; }
    bool isDocumentOpen() const { return m_documentOpen; }
    bool isSwitching() const { return m_switching; }
    void setSwitching(bool switching) { m_switching = switching; }
    const QString& sourcePath() const { return m_sourcePath; }
    // The outline clears this once it has shown the first document of the run; until then a new
    // document may reopen the last one.
    void setFirstDisplayDone() { m_firstDisplay = false; }

    // The folder an untitled document is saved to without asking, and where the file dialogs
    // start for it.
    static QString untitledFolder();
    // Creates the first free one of "Untitled.nte", "Untitled 2.nte", ... in `folder`, so that
    // a quiet save never replaces an existing file, and returns its path. On failure returns an
    // empty path and sets `error` to the message for the user.
    static QString reserveUntitledFile(const QString& folder, QString& error,
                                       const QString& baseName = QLatin1String(kUntitled));
    // The folder of the document's file, or the untitled folder.
    QString documentFolder() const;
    // `path` without a separator at its end, as the document names its file.
    static QString withoutTrailingSeparator(const QString& path);
    // The name a save-file prompt proposes: the document's file name, or "Untitled.nte".
    QString proposedFileName() const;

Q_SIGNALS:
    // The document was saved under a new name (Save As, or the first quiet save of an untitled
    // document): the outline pane relabels its root.
    void docPathChanged();
    // The path record or the lock changed in any way (new, open, revert, save): the window
    // retitles itself.
    void titleChanged();
    // See showNote.
    void showNoteRequested(qsizetype pos);
    // The notes are about to be dropped or replaced as a whole (new, open, revert, reload,
    // close): the outline pane lets go of them first, so nothing it shows refers to a note that
    // is gone.
    void notesReplacing();
    // See showStatus.
    void statusMessage(const QString& text);
    // The file to watch has changed (see fileToWatch), or is to be watched afresh after a save.
    void fileToWatchChanged(const QString& path);
    // The file could not be looked at now, or changed while a question was open: a watch looks
    // again after its quiet moment.
    void lookAtFileSoon();

Q_SIGNALS:
    // The notes were replaced wholesale (new, open, revert, reload, recovered): whatever shows
    // them rebuilds from the document.
    void notesReset();
    // The modified flag changed, e.g. for the window title.
    void modifiedChanged(bool modified);
    // The document's file was opened again: the window showing it comes forward.
    void activateRequested();
    // Something the user asked for failed in the middle of a save or a reload: `message` says
    // what and why, for the user to read before anything else happens.
    void failureReported(const QString& message);

private:
    DocumentQuestions& questions() const;
    // The backups a save keeps of the file it replaces, from the options.
    NativeBackups backupsForSave() const;
    // The file a save to `path` is to replace, as last read or written; none for another file.
    NativeFileIdentity expectedFileForSave(const QString& path) const;
    // The notes go, and with them the history and the note clipboard; unmodified.
    void resetContents();
    // Empties the document for a new one, filled from the template or the last document where
    // that was asked for.
    void makeNew();
    // Reads `path` into the document. A file that cannot be opened leaves it as it was; one
    // that fails while being read leaves it emptied. Failures are kept for the step's outcome.
    bool readFile(const QString& path);
    // Locks (unless a template) and reads `path`, which becomes the document's file.
    bool openFile(const QString& path);
    // Writes `path` in full, replacing the file only once everything is written.
    bool storeFile(const QString& path);
    // Checks with the lock and the file on disk first, then writes `path`.
    bool writeFile(const QString& path);
    // While held, a failed save is recorded but not shown: the caller asks the user itself.
    void holdSaveReports(bool hold) { m_holdSaveReports = hold; }
    bool saveReportsHeld() const { return m_holdSaveReports; }
    void clearLastSaveError() { m_lastSaveError.clear(); }
    // Records a failed save and reports it, unless reports are held.
    void reportSaveFailure(const QString& message);
    // Starts an open step: no failure met, nothing lost, nothing given up.
    void beginOpenStep();
    // The outcome of the open step begun last; `done` when it did what it was asked.
    OpenOutcome endOpenStep(bool done);

    // The notes are about to be replaced as a whole: the views let go of them and the history,
    // which refers to them, is dropped.
    void prepareNotesReplacing();
    void setDocPath(const QString& path);
    bool saveToPathRecord();
    bool saveUntitledQuietly();
    using LockAttempt = DocumentLock::Attempt;
    // Locks `path` unless this document holds it already. A lock whose process is gone is taken
    // over; one from another computer is taken over only when `ask` and the user says so.
    LockAttempt lockFor(const QString& path, bool ask);
    // Makes `attempt` the document's lock, releasing the one it replaces.
    void takeLock(LockAttempt attempt, const QString& path);
    void releaseLock();
    bool holdsLockFor(const QString& path) const;
    // Another copy holds the lock: the file is open read-only.
    bool lockedElsewhere() const;
    QString readOnlyReason() const;
    // Saving a read-only document: ask whether to save it under another name or drop the
    // changes. True when the document may go.
    bool saveReadOnlyElsewhere();
    // Has the application run Save As (see DocumentQuestions::saveElsewhere); a failure is
    // reported as any failed save is. True when the document was written.
    bool saveElsewhere();
    // Asks where changes that could not be saved for `reason` go: Save As..., discarded, or
    // nowhere (Cancel). True when the document may close.
    bool askWhereChangesGo(const QString& reason);
    // Takes `path` as the document's file after it was written there, with its lock.
    void adoptSavedPath(const QString& path, LockAttempt lock);

    FileOnDisk lookAtFile();
    // The file as read or written now is what the document holds.
    void markInSync();
    void reloadFrom(FileOnDisk& look);
    // The question about a change of the file, with the answers this copy can act on: where
    // what is offered is decided.
    ChangedOnDiskQuestion changeQuestion() const;
    // Asks what to do about the change `look` found; acts on Reload and Keep mine, runs Save As.
    // Returns the answer, with Save As... cancelled turned into Cancel.
    DocumentQuestions::ChangedOnDisk askAboutChange(FileOnDisk& look);
    enum class SaveCheck
    {
        Write,
        WriteAgain,     // another program deleted the file: it is written anew
        Stop,           // the user chose not to write it (or to reload)
        SavedElsewhere, // the user saved the document under another name instead
    };
    // Before writing `path`: when it is the document's own file and another program changed it
    // since it was read, asks whether to replace it.
    SaveCheck checkBeforeSave(const QString& path);
    bool isOwnFile(const QString& path) const;
    void watchDocPath();
    // Looks again whether the document's file lets this copy write it; true when that changed.
    bool checkWriteAccess();
    // settleChanges without the question after a failed save.
    bool saveOrAskAboutChanges();

    bool m_modified = false;
    bool m_holdSaveReports = false;
    QString m_lastSaveError;
    bool m_contentsLost = false; // the open under way has thrown the old notes away
    bool m_openCancelled = false;
    QStringList m_openFailures; // met by the open step under way, in order
    QString m_blockNote;        // why the last file read set its note block aside
    NativeFileIdentity m_fileIdentity;
    QByteArray m_fileDigest;
    std::unique_ptr<Preferences> m_options;
    NoteList m_nodeList;
    OutlineModel* m_model = nullptr;
    NoteList m_clipList;
    bool m_fromTemplate = false;
    bool m_loadSourceOnNew = false;
    DocumentQuestions* m_questions = nullptr;
    QString m_sourcePath;
    QString m_importSource;
    bool m_switching = false;
    QString m_docPath;
    bool m_documentOpen = false;
    qsizetype m_shownNote = 0;
    DocumentWindow* m_window = nullptr;
    bool m_exitRequested = false;
    bool m_firstDisplay = true;
    DocumentLock* m_lock = nullptr; // the controller's; null: no lock
    bool m_writeRefused = false;    // the file's permissions refuse this copy's writes
    FileChanges m_fileChanges;      // the file as read or written, and the changes seen since
    bool m_askingAboutChange = false;
    bool m_savedElsewhere = false; // the last save asked about a change went to Save As
    bool m_statusShown = false;    // a note of showStatus may still be in the status bar
    // Before the notes' owner goes: the commands may hold notes of their own.
    QUndoStack m_history;
};
