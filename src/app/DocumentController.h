// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/document/DocumentQuestions.h"
#include "core/document/OpenOutcome.h"

#include "core/document/DocumentLock.h"

#include <QObject>
#include <QString>

#include <memory>

class DocumentRecovery;
class FileWatch;
class NoteDocument;

// Asks the user what a document needs to know: which file to open, where to save after a failed
// save, which backup to go back to, and the options. One per document; the document itself only
// does what it is told and says how that went.
class DocumentController : public QObject, public DocumentQuestions
{
    Q_OBJECT

public:
    explicit DocumentController(NoteDocument* document, QObject* parent = nullptr);
    ~DocumentController() override;

    NoteDocument* document() const { return m_document; }

    // What the program keeps for the user's session with the document; a document nobody
    // switches these on for (tools, tests) has none.
    // The lock file beside the open document's file, which keeps other copies from writing it.
    void useDocumentLocks(bool use);
    // The watch on the document's file: a change another program makes is looked at once it has
    // settled (reloaded, or asked about).
    void watchForChanges(bool watch);
    // The recovery copies of unsaved changes; null while off.
    void useRecovery(bool use);
    DocumentRecovery* recovery() const { return m_recovery.get(); }
    // The window closes: its document goes, with its recovery entry and lock.
    void closeDocument();

    // File Open: asks for a file, starting where the user last opened one, and opens it.
    void openFile();
    // Opens `path`, chosen by the user or the desktop; the document's own file only after
    // asking whether to revert to it.
    void openChosenFile(const QString& path);
    // The start of the program: the recovery questions, then `file` or else a new document (an
    // empty one when the user cancels opening `file`). False when there is no document to show.
    bool openAtStartUp(const QString& file);
    // Tells the user what went wrong in `outcome`, each message in turn.
    void showFailures(const OpenOutcome& outcome);
    // File New: asks for an empty document or a template and makes it; false when cancelled or
    // the old document stayed.
    bool newDocument();
    // Save: writes the document's own file, or asks for a name first; a failed save says why
    // and offers to save elsewhere at once.
    void save();
    // Save As; returns whether the document was written.
    bool saveAs();
    // Revert to Backup: asks for one of the document's backups and makes its notes the
    // document's, unsaved.
    void revertToBackup();
    // Asks about the recovery data earlier runs left, in turn, newest first: Recover opens one
    // into the document and ends the questions, Discard removes it and goes on, Later ends the
    // questions. What was not recovered or discarded stays for the next start. True when one was
    // recovered.
    bool offerRecoveryAtStartUp();
    // Shows the options sheet, takes what it returns and stores it.
    void editPreferences();

    // What the document leaves to the user while it opens, saves or goes.
    SaveChanges askSaveChanges(const NoteDocument& document) override;
    FailedSave askAfterFailedSave(const QString& reason) override;
    LockedElsewhere askLockedElsewhere(const QString& holder) override;
    ChangedOnDisk askChangedOnDisk(const ChangedOnDiskQuestion& question) override;
    UnverifiedFile askReplaceUnverifiedFile(const QString& path) override;
    // Asks for the name, proposing the document's own (or "<name> copy.nte" beside a file this
    // copy cannot write), and saves the document there.
    SaveOutcome saveElsewhere() override;

private:
    NoteDocument* m_document;
    DocumentLock m_lock;
    bool m_useLocks = false;
    std::unique_ptr<FileWatch> m_watch;           // null while not watching
    std::unique_ptr<DocumentRecovery> m_recovery; // null while off
};
