// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/document/ChangedOnDiskQuestion.h"
#include "core/document/DocumentQuestions.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>

class Preferences;

// A message box's icon and buttons, named as QMessageBox names them.
enum class MessageIcon
{
    None,
    Information,
    Warning,
    Critical,
    Question,
};

enum class MessageButtons
{
    Ok,
    OkCancel,
    YesNo,
    YesNoCancel,
    SaveDiscardCancel,
};

// The button that ended a message box; closing it without one counts as its way out (No for Yes
// and No, Cancel where offered, else Ok).
enum class MessageAnswer
{
    Ok,
    Cancel,
    Yes,
    No,
    Save,
    Discard,
};

// "Replace the selected text?": Yes, All, No or Cancel.
enum class ReplaceAnswer
{
    Replace,
    ReplaceAll,
    Skip,
    Cancel,
};

// A document has recovery data: Recover, Discard or Later.
enum class RecoveryAnswer
{
    Recover,
    Discard,
    Later,
};

// The questions the document asks through its controller have the document's own answers.
using FailedSaveAnswer = DocumentQuestions::FailedSave;
using LockedElsewhereAnswer = DocumentQuestions::LockedElsewhere;
using ChangedOnDiskAnswer = DocumentQuestions::ChangedOnDisk;

struct FileDialogRequest
{
    bool open = true;
    QString title;
    QString filter; // "Name (*.ext)|*.ext||"
    QString defaultExtension;
    QString fileName;
    QString initialFolder;
    // Open: only a file that is there can be chosen.
    bool mustExist = false;
    // Save: choosing a file that is there asks before it is replaced.
    bool confirmOverwrite = false;
    // Choose an existing folder rather than a file (`open` must be set).
    bool folder = false;
};

struct NewDocumentRequest
{
    QStringList templates; // file names, in the order found
    bool templatesFound = false;
    // answers
    bool fromTemplate = false;
    QString templateName;
};

// The item catalogue, for the insert commands (insert enabled) and for browsing it.
struct CatalogueRequest
{
    QString title;
    bool insertEnabled = true;
    // answers, after true: the chosen item's name (or "Blank") and its icon index
    QString chosenName;
    int chosenImage = 0;
};

// Recovery data that a run which did not end properly left behind.
struct RecoveryQuestion
{
    QString document; // "notes.nte in /home/u/Documents", or "An untitled document"
    QString time;     // when it was written: "14:02 today"
    // Entries still to come after this one: asked next after Discard, or at the next start.
    int othersWaiting = 0;
};

// Every place the program asks the user something goes through this one object, so tests can
// install one that answers from a script. The program installs the one that shows real dialogs.
class Prompter
{
public:
    virtual ~Prompter() = default;

    // A message box showing `text` with `icon` and `buttons`. `caption` empty means the program's
    // name.
    virtual MessageAnswer messageBox(const QString& text, const QString& caption,
                                     MessageButtons buttons, MessageIcon icon) = 0;
    // The program's own messages, with an OK button.
    void showMessage(const QString& text, MessageIcon icon = MessageIcon::Warning)
    {
        messageBox(text, QString(), MessageButtons::Ok, icon);
    }
    // A question with Yes and No; true for Yes.
    bool askYesNo(const QString& text)
    {
        return messageBox(text, QString(), MessageButtons::YesNo, MessageIcon::Question) ==
               MessageAnswer::Yes;
    }
    // A question with Yes, No and Cancel.
    MessageAnswer askYesNoCancel(const QString& text, MessageIcon icon = MessageIcon::Question)
    {
        return messageBox(text, QString(), MessageButtons::YesNoCancel, icon);
    }
    // A question with Save (the default), Discard and Cancel (Escape).
    MessageAnswer askSaveDiscardCancel(const QString& text)
    {
        return messageBox(text, QString(), MessageButtons::SaveDiscardCancel, MessageIcon::Warning);
    }
    // Returns false when the user cancels; otherwise `path` is the chosen file.
    virtual bool fileDialog(const FileDialogRequest& request, QString& path) = 0;
    // The New Document dialog. Returns false when cancelled.
    virtual bool askNewDocument(NewDocumentRequest& request) = 0;
    // The options sheet, edited in place; the caller stores the result.
    virtual void runOptionsDialog(Preferences& options) = 0;
    // "Replace the selected text?"
    virtual ReplaceAnswer askReplace() = 0;
    // The item catalogue. False when cancelled (or, when insert is disabled, whenever it closes
    // without Insert).
    virtual bool itemCatalogue(CatalogueRequest& request) = 0;
    // "Rename Note": `name` is shown and, after true, holds what the user left (maybe empty).
    virtual bool renameNote(QString& name) = 0;
    // "Change Note Icon": opens with the note's picture `image` selected; after true, `image` is
    // the chosen one.
    virtual bool changeNoteIcon(int& image) = 0;
    // "Select Date": one day or a run of up to five; after true `first` and `last` are the run's
    // first and last day (equal for one day).
    virtual bool selectDate(QDate& first, QDate& last) = 0;
    // A save before the document goes (closing the window, opening another) failed for `reason`:
    // "Save As...", "Discard changes" or "Cancel".
    virtual FailedSaveAnswer askAfterFailedSave(const QString& reason) = 0;
    // The Save command failed for `reason`: "Save As..." (SaveElsewhere) or "Cancel". Unless
    // asked, Cancel.
    virtual FailedSaveAnswer askSaveElsewhere(const QString& reason)
    {
        Q_UNUSED(reason);
        return FailedSaveAnswer::Cancel;
    }
    // The document is held by a copy of the program on another computer, which this one cannot
    // check on: "Open anyway", "Open read-only" or "Cancel". Unless asked, read-only.
    virtual LockedElsewhereAnswer askLockedElsewhere(const QString& holder)
    {
        Q_UNUSED(holder);
        return LockedElsewhereAnswer::ReadOnly;
    }
    // A document has recovery data: "Recover" (the default), "Discard" or "Later" (Escape).
    // Unless asked, Later: nothing is lost.
    virtual RecoveryAnswer askRecovery(const RecoveryQuestion& question)
    {
        Q_UNUSED(question);
        return RecoveryAnswer::Later;
    }

    // See ChangedOnDiskQuestion: "Reload" (losing the changes), "Keep mine" (the next save
    // replaces the file), "Save As..." or "Cancel", as offered. Unless asked, Cancel: nothing is
    // lost either way.
    virtual ChangedOnDiskAnswer askChangedOnDisk(const ChangedOnDiskQuestion& question)
    {
        Q_UNUSED(question);
        return ChangedOnDiskAnswer::Cancel;
    }

    static Prompter& instance();
    // Installs `prompter` (not owned) and returns the one it replaces.
    static Prompter* install(Prompter* prompter);
};
