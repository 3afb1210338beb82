// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/document/ChangedOnDiskQuestion.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>

class Preferences;

// Message box styles and answers, with the values the program's messages are written with.
namespace MB {
enum : unsigned
{
    OK = 0x00,
    OKCANCEL = 0x01,
    YESNOCANCEL = 0x03,
    YESNO = 0x04,
    ICONHAND = 0x10,
    ICONQUESTION = 0x20,
    ICONEXCLAMATION = 0x30,
    ICONINFORMATION = 0x40,
    SETFOREGROUND = 0x10000, // a desktop box is brought forward anyway
    TYPEMASK = 0x0F,
    ICONMASK = 0xF0,
};
} // namespace MB

enum : int
{
    IDOK = 1,
    IDCANCEL = 2,
    IDYES = 6,
    IDNO = 7,
    ID_REPLACE_NO = 3,
    ID_REPLACE_YES = 1003,
    ID_REPLACE_ALL = 1004,
    ID_SAVE_ELSEWHERE = 1005,
    ID_DISCARD_CHANGES = 1006,
    ID_OPEN_ANYWAY = 1007,
    ID_OPEN_READ_ONLY = 1008,
    ID_RELOAD = 1009,
    ID_KEEP_MINE = 1010,
    ID_RECOVER = 1011,
    ID_DISCARD_RECOVERY = 1012,
};

// File dialog flags the program asks for.
namespace OFN {
enum : unsigned
{
    OVERWRITEPROMPT = 0x0002,
    FILEMUSTEXIST = 0x1000,
    CREATEPROMPT = 0x2000,
    EXPLORER = 0x80000,
    LONGNAMES = 0x200000,
};
} // namespace OFN

struct FileDialogRequest
{
    bool open = true;
    QString title;
    QString filter; // "Name (*.ext)|*.ext||"
    QString defaultExtension;
    QString fileName;
    QString initialFolder;
    unsigned flags = 0;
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

// The find/replace dialog. The caller fills in what the dialog shows; after true the fields hold
// what the user left in them.
struct FindRequest
{
    bool replaceMode = false;
    QString find;    // shown in the combo box
    QString replace; // the replacement field, used in replace mode only
    bool matchCase = false;
    bool wholeWords = false;
    bool regex = false;      // `find` is a regular expression
    bool titles = false;     // search the notes' titles too
    QStringList recentFinds; // the combo box's list, newest first
    // answers
    bool replaceChosen = false; // the Replace button ended the dialog
    bool backward = false;      // the Find Previous button ended the dialog
    // Called when Find Next ends the dialog with a string, to remember it.
    std::function<void(const QString&)> addRecentFind;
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

    // Returns IDOK, IDCANCEL, IDYES or IDNO. `caption` empty means the program's name.
    virtual int MessageBox(const QString& text, const QString& caption, unsigned type) = 0;
    // Returns false when the user cancels; otherwise `path` is the chosen file.
    virtual bool FileDialog(const FileDialogRequest& request, QString& path) = 0;
    // The New Document dialog. Returns false when cancelled.
    virtual bool NewDocument(NewDocumentRequest& request) = 0;
    // The options sheet, edited in place; the caller stores the result.
    virtual void EditOptions(Preferences& options) = 0;
    // "Replace the selected text?": returns ID_REPLACE_YES, ID_REPLACE_ALL, ID_REPLACE_NO or
    // IDCANCEL.
    virtual int AskReplace() = 0;
    // The item catalogue. False when cancelled (or, when insert is disabled, whenever it closes
    // without Insert).
    virtual bool ItemCatalogue(CatalogueRequest& request) = 0;
    // "Rename Note": `name` is shown and, after true, holds what the user left (maybe empty).
    virtual bool RenameNote(QString& name) = 0;
    // "Change Note Icon": opens with the note's picture `image` selected; after true, `image` is
    // the chosen one.
    virtual bool ChangeNoteIcon(int& image) = 0;
    // "Select Date": one day or a run of up to five; after true `first` and `last` are the run's
    // first and last day (equal for one day).
    virtual bool SelectDate(QDate& first, QDate& last) = 0;
    // "Find/replace": false when cancelled; true for Find Next, Replace or OK.
    virtual bool FindText(FindRequest& request) = 0;
    // A save before the document goes (closing the window, opening another) failed for `reason`:
    // "Save As...", "Discard changes" or "Cancel". Returns ID_SAVE_ELSEWHERE, ID_DISCARD_CHANGES
    // or IDCANCEL.
    virtual int AskAfterFailedSave(const QString& reason) = 0;
    // The Save command failed for `reason`: "Save As..." or "Cancel". Returns ID_SAVE_ELSEWHERE
    // or IDCANCEL. Unless asked, Cancel.
    virtual int AskSaveElsewhere(const QString& reason)
    {
        Q_UNUSED(reason);
        return IDCANCEL;
    }
    // The document is held by a copy of the program on another computer, which this one cannot
    // check on: "Open anyway", "Open read-only" or "Cancel". Returns ID_OPEN_ANYWAY,
    // ID_OPEN_READ_ONLY or IDCANCEL. Unless asked, read-only.
    virtual int AskLockedElsewhere(const QString& holder)
    {
        Q_UNUSED(holder);
        return ID_OPEN_READ_ONLY;
    }
    // A document has recovery data: "Recover" (the default), "Discard" or "Later" (Escape).
    // Returns ID_RECOVER, ID_DISCARD_RECOVERY or IDCANCEL. Unless asked, Later: nothing is lost.
    virtual int AskRecovery(const RecoveryQuestion& question)
    {
        Q_UNUSED(question);
        return IDCANCEL;
    }

    // See ChangedOnDiskQuestion: "Reload" (losing the changes), "Keep mine" (the next save
    // replaces the file), "Save As..." or "Cancel", as offered. Returns ID_RELOAD, ID_KEEP_MINE,
    // ID_SAVE_ELSEWHERE or IDCANCEL. Unless asked, Cancel: nothing is lost either way.
    virtual int AskChangedOnDisk(const ChangedOnDiskQuestion& question)
    {
        Q_UNUSED(question);
        return IDCANCEL;
    }

    static Prompter& Get();
    // Installs `prompter` (not owned) and returns the one it replaces.
    static Prompter* Install(Prompter* prompter);
};

// Shorthand for the program's own messages.
inline int AfxMessageBox(const QString& text, unsigned type = MB::OK | MB::ICONEXCLAMATION)
{
    return Prompter::Get().MessageBox(text, QString(), type);
}
