// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CommandTable.h"

namespace {

// Holds the program's commands and the menus, popups and toolbar built from them, all as constant
// data. The command table gives each command its texts and keys under a name; the layouts refer to
// commands by that name alone, so one command can stand in several menus. The small functions here
// only shorten the writing of table rows and menu entries. Each list is built the first time it is
// asked for and then shared, so callers get references that stay valid while the program runs.
MenuEntry cmd(const char* id, const char* text = nullptr)
{
    // A null text means the entry brings no wording of its own; notePopup() is the layout that
    // supplies some.
    return {MenuEntry::Command, id, text, {}};
}
MenuEntry sep()
{
    return {MenuEntry::Separator, nullptr, nullptr, {}};
}
// Takes the list by value and moves it into the entry, so a list written in place is not copied
// once more, while one passed from another layout leaves that layout intact.
MenuEntry sub(const char* title, QList<MenuEntry> entries)
{
    return {MenuEntry::SubMenu, nullptr, title, std::move(entries)};
}

// The arguments are the table's own key, the platform's standard binding and one more key. A row
// that wants a third without a standard binding has to write UnknownKey in between, as noteFocusIn
// does.
CommandKeys keys(const char* own, QKeySequence::StandardKey standard = QKeySequence::UnknownKey,
                 const char* also = nullptr)
{
    return {own, standard, also, false};
}
// Keys of the outline alone (see CommandKeys::outlineOnly).
CommandKeys outlineKeys(const char* own, const char* also = nullptr)
{
    return {own, QKeySequence::UnknownKey, also, true};
}

} // namespace

// The order of the rows is also the order of the actions in ActionRegistry. The names are what
// menus, toolbar and lookups use, so renaming one means changing it at each use. A few rows have
// null texts, such as noteRename, and code that reads the texts must expect that.
const QList<CommandInfo>& commandTable()
{
    // Menu texts carry their keyboard mnemonics; the letters are unique within each menu.
    static const QList<CommandInfo> table = {
        {"fileNew", "&New", "Create a new document", "New", keys("Ctrl+N", QKeySequence::New)},
        {"fileOpen", "&Open...", "Open an existing document", "Open",
         keys("Ctrl+O", QKeySequence::Open)},
        {"fileOpenRecent", "Open &Recent", "Open one of the documents opened or saved last",
         "Open Recent"},
        {"fileClearRecent", "&Clear List", "Empty the list of documents opened or saved last",
         "Clear List"},
        {"fileImport", "&Import...", "Open the outline of another program's file as a new document",
         "Import"},
        {"fileSave", "&Save", "Save the active document", "Save",
         keys("Ctrl+S", QKeySequence::Save)},
        {"fileRevertToBackup", "Revert to &Backup...",
         "Replace the notes with those of a backup of the document", "Revert to Backup"},
        {"fileSaveAs", "Save &As...", "Save the active document with a new name", "Save As",
         keys("Ctrl+Shift+S", QKeySequence::SaveAs)},
        {"appExit", "E&xit", "Exits the application", nullptr, keys("Ctrl+Q", QKeySequence::Quit)},
        {"editUndo", "&Undo", "Undo the last action", "Undo", keys("Ctrl+Z", QKeySequence::Undo)},
        {"editRedo", "Re&do", "Redo the action undone last", "Redo",
         keys("Ctrl+Y", QKeySequence::Redo, "Ctrl+Shift+Z")},
        {"editCut", "Cu&t", "Cut the selection and put it on the Clipboard", "Cut",
         keys("Ctrl+X", QKeySequence::Cut)},
        {"editCopy", "&Copy", "Copy the selection and put it on the Clipboard", "Copy",
         keys("Ctrl+C", QKeySequence::Copy)},
        {"editPaste", "&Paste", "Insert Clipboard contents", "Paste",
         keys("Ctrl+V", QKeySequence::Paste)},
        {"noteCatalogue", "Item &Catalogue...", "Display the note item catalogue",
         "Display note catalogue"},
        {"noteChangeIcon", "Change &Icon...", "Change Icon", "Change Icon"},
        {"noteExpand", "E&xpand", "Expand note", "Expand note"},
        // The number pad's '*' as much as any other: shortcuts never see which one it was.
        {"noteExpandAll", "Expand &all", "Expand whole note document", "Expand document",
         outlineKeys("*")},
        {"noteInsert", "Insert &Note...", "Insert a new note", "Insert note", outlineKeys("Ins")},
        // Ctrl+Insert and Shift+Insert are Copy and Paste on many desktops.
        {"noteInsertSub", "Insert &Sub-Note...", "Insert a sub-note", "Insert sub-note",
         outlineKeys("Alt+Ins")},
        {"noteInsertOutline", "Insert Outline &from File...",
         "Insert the outline of a file below the selected note", "Insert outline from file"},
        {"noteNewBelow", "New Note &Below",
         "Start a note after the selected one and type its title", "New note below",
         outlineKeys("Return", "Num+Enter")},
        {"noteNewSub", "Ne&w Sub-Note",
         "Start a last sub-note of the selected note and type its title", "New sub-note",
         outlineKeys("Shift+Return", "Shift+Num+Enter")},
        {"noteMoveUp", "Move U&p", "Move the note with its sub-notes above the note before it",
         "Move up", outlineKeys("Ctrl+Shift+Up")},
        {"noteMoveDown", "&Move Down", "Move the note with its sub-notes below the note after it",
         "Move down", outlineKeys("Ctrl+Shift+Down")},
        {"noteIndent", "Inden&t", "Make the note the last sub-note of the note before it", "Indent",
         outlineKeys("Ctrl+Shift+Right")},
        {"noteOutdent", "&Outdent", "Make the note the next note after its parent", "Outdent",
         outlineKeys("Ctrl+Shift+Left")},
        {"noteSortChildren", "So&rt Sub-Notes", "Sort the sub-notes of the selected note by title",
         "Sort sub-notes"},
        {"noteCollapseAll", "Co&llapse All", "Collapse every note of the document",
         "Collapse document"},
        // ']' and '[' need AltGr on German and French keyboards: Alt+Right and Alt+Left do not.
        // Expand and Move Up gave up their letters for these two, whose every other letter was taken.
        {"noteFocusIn", "Focus on Not&e", "Show only the selected note and its sub-notes",
         "Focus on note", keys("Ctrl+]", QKeySequence::UnknownKey, "Alt+Right")},
        {"noteFocusOut", "Focus O&ut", "Show one level more of the outline around the branch shown",
         "Focus out", keys("Ctrl+[", QKeySequence::UnknownKey, "Alt+Left")},
        {"noteDelete", "&Delete Note", "Delete the selected note", "Delete note",
         outlineKeys("Del")},
        {"editReplace", "&Replace...", "Replace specific text with different text", "Replace",
         keys("Ctrl+H", QKeySequence::Replace)},
        {"editFind", "&Find...", "Find the specified text", "Find",
         keys("Ctrl+F", QKeySequence::Find)},
        {"editFilter", "Fi&lter Notes...", "Show only the notes whose title or text holds a string",
         "Filter notes", keys("Ctrl+Shift+F")},
        {"editGoToNote", "&Go to Note...", "Select a note by its title", "Go to note",
         keys("Ctrl+J")},
        {"exportNote", "As &Note...", "Export as note", "Export as note"},
        {"exportText", "&Text File...", "Export the notes to a text file", "Export to text file"},
        {"exportClipboard", "To &Clipboard...", "Export notes as text to the clipboard",
         "Export as text to clipboard"},
        {"exportOpml", "&OPML...", "Export the notes to an OPML file", "Export to OPML"},
        {"exportMarkdown", "&Markdown...", "Export the notes to a Markdown file",
         "Export to Markdown"},
        {"exportWebPage", "&Web Page...", "Export the notes as a web page with a table of contents",
         "Export as a web page"},
        {"datesCalendar", "&Calendar...", "Display calendar", "Display calendar"},
        {"datesSpecify", "&Specify...", "Select a date range", "Select date range"},
        {"toolsOptions", "&Options...", "View/change configuration for this application",
         "Configuration"},
        {"appAbout", "&About...", "Display program information, version number and copyright",
         "About"},
        {"findNext", "Find ne&xt", "Find next occurence", "Find next occurence",
         keys("F3", QKeySequence::FindNext)},
        {"findPrevious", "Find pre&vious", "Find the previous occurrence",
         "Find previous occurrence", keys("Shift+F3", QKeySequence::FindPrevious)},
        {"replaceNext", "Replace next", "Replace next occurence", "Replace next occurence"},
        {"editMenuButton", nullptr, nullptr, nullptr},
        {"noteMenuButton", nullptr, nullptr, nullptr},
        {"findMenuButton", nullptr, nullptr, nullptr},
        {"noteRename", nullptr, nullptr, nullptr, outlineKeys("F2")},
        {"help", nullptr, "Display help for current task or command", "Help",
         keys("F1", QKeySequence::HelpContents)},
    };
    return table;
}

// Goes through the table row by row and compares names exactly, capitals included; if two rows had
// the same name, the first would be found. The pointer refers to the shared table, so it stays
// valid and must not be deleted. An unknown name gives null.
const CommandInfo* findCommand(QAnyStringView id)
{
    for (const CommandInfo& info : commandTable()) {
        if (QAnyStringView(info.id) == id)
            return &info;
    }
    return nullptr;
}

// Collects the keys in a fixed order: the table's own, the platform's, then the extra one. The
// order matters to whoever hands the list to QAction::setShortcuts(), where the first key is the
// primary one. Example: editRedo starts with Ctrl+Y; where the platform binds Redo to Ctrl+Shift+Z
// and Ctrl+Y, only Ctrl+Shift+Z is added, and the extra key, the same again, adds nothing.
QList<QKeySequence> shortcutsOf(const CommandInfo& info)
{
    QList<QKeySequence> keys;
    // The platform's bindings often repeat the table's own key, so repeats are dropped here, as
    // are empty sequences.
    const auto add = [&keys](const QKeySequence& key) {
        if (!key.isEmpty() && !keys.contains(key))
            keys << key;
    };
    // Without an own key the other two are not looked at, so a row cannot rely on a standard
    // binding alone.
    if (!info.keys.own)
        return keys;
    // The table writes keys in Qt's portable form, such as "Ctrl+Shift+Up". The constructor's
    // default is the native form, whose key names can depend on language and platform.
    add(QKeySequence(QLatin1String(info.keys.own), QKeySequence::PortableText));
    if (info.keys.standard != QKeySequence::UnknownKey) {
        // What this returns differs between platforms and can be empty; the table's own key,
        // already added, makes sure the command has one anyway.
        for (const QKeySequence& key : QKeySequence::keyBindings(info.keys.standard))
            add(key);
    }
    // For noteNewBelow this adds "Num+Enter" to "Return": Qt takes the Enter key of the number pad
    // for a different key, so both have to be listed.
    if (info.keys.also)
        add(QKeySequence(QLatin1String(info.keys.also), QKeySequence::PortableText));
    return keys;
}

// The Note submenu of Edit is taken from noteMenu(), so a change there shows up here as well.
// Calling it while this list is being built works because it builds its own list on first use;
// noteMenu() must therefore never call back into this function.
const QList<MenuLayout>& mainMenus()
{
    // Nothing here compares the names with the command table, so a misspelt one still compiles. A
    // row in the table does not put a command into a menu either: noteRename and help, for
    // example, are in none of these.
    static const QList<MenuLayout> menus = {
        {"&File",
         {cmd("fileNew"), cmd("fileOpen"), cmd("fileOpenRecent"), cmd("fileImport"),
          cmd("fileSave"), cmd("fileSaveAs"), cmd("fileRevertToBackup"), sep(), cmd("appExit")}},
        {"&Edit",
         {cmd("editUndo"), cmd("editRedo"), sep(), cmd("editCut"), cmd("editCopy"),
          cmd("editPaste"), sep(), sub(noteMenu().title, noteMenu().entries), sep(),
          cmd("editReplace"), cmd("editFind"), cmd("findNext"), cmd("findPrevious"), sep(),
          cmd("editFilter"), cmd("editGoToNote")}},
        {"&Tools",
         {sub("&Export", {cmd("exportNote"), cmd("exportText"), cmd("exportClipboard"),
                          cmd("exportOpml"), cmd("exportMarkdown"), cmd("exportWebPage")}),
          sep(), sub("&Dates", {cmd("datesCalendar"), sep(), cmd("datesSpecify")}), sep(),
          cmd("toolsOptions"), sep(), cmd("appAbout")}},
    };
    return menus;
}

// The 18 commands take 18 different mnemonic letters from their table texts: A, B, C, D, E, F, I,
// L, M, N, O, P, R, S, T, U, W and X. A new entry has to use one of the eight left, G, H, J, K, Q,
// V, Y or Z, or another command must give up its letter.
const MenuLayout& noteMenu()
{
    static const MenuLayout menu = {"&Note",
                                    {cmd("noteCatalogue"),
                                     sep(),
                                     cmd("noteChangeIcon"),
                                     sep(),
                                     cmd("noteExpand"),
                                     cmd("noteExpandAll"),
                                     cmd("noteCollapseAll"),
                                     sep(),
                                     cmd("noteNewBelow"),
                                     cmd("noteNewSub"),
                                     cmd("noteInsert"),
                                     cmd("noteInsertSub"),
                                     cmd("noteInsertOutline"),
                                     sep(),
                                     cmd("noteMoveUp"),
                                     cmd("noteMoveDown"),
                                     cmd("noteIndent"),
                                     cmd("noteOutdent"),
                                     cmd("noteSortChildren"),
                                     sep(),
                                     cmd("noteFocusIn"),
                                     cmd("noteFocusOut"),
                                     sep(),
                                     cmd("noteDelete")}};
    return menu;
}

// The entries name the same commands as the Edit menu, so nothing has to be kept in step between
// the two except the choice of commands.
const MenuLayout& editPopup()
{
    static const MenuLayout menu = {"Not Used",
                                    {cmd("editCut"), cmd("editCopy"), cmd("editPaste"), sep(),
                                     cmd("editUndo"), cmd("editRedo")}};
    return menu;
}

// These entries carry wording of their own, with "Item" where the table says "Note", but keep the
// table's names. They are the same commands under other labels, with mnemonics I, S and D that
// need to be unique only within this popup.
const MenuLayout& notePopup()
{
    static const MenuLayout menu = {"Not Used",
                                    {cmd("noteInsert", "&Insert Item"),
                                     cmd("noteInsertSub", "Insert &Sub-Item"), sep(),
                                     cmd("noteDelete", "&Delete Item")}};
    return menu;
}

// The only layout here with replaceNext, which the main menus leave out; the other place it
// appears is the toolbar list.
const MenuLayout& findPopup()
{
    static const MenuLayout menu = {"Not Used",
                                    {cmd("findNext"), cmd("findPrevious"), cmd("replaceNext")}};
    return menu;
}

// Plain command names in order, with no separators or labels. The first, editMenuButton, has no
// texts in the table, so a toolbar builder cannot count on finding one for each button. The
// pointers are to string literals and stay valid.
const QList<const char*>& toolbarCommands()
{
    static const QList<const char*> buttons = {"editMenuButton", "noteInsert", "noteInsertSub",
                                               "findNext", "replaceNext"};
    return buttons;
}
