// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/CommandTable.h"

#include "document/CommandIds.h"

namespace {

// Makes an entry for one command. With `text` left null the entry names only the id, and the
// wording stays with the command's row in CommandTable(). A menu passes a text only to word the
// command differently: NotePopup() shows NOTE_INSERT as "&Insert Item", where the table has
// "Insert &Note...".
MenuEntry Cmd(int id, const char* text = nullptr)
{
    return {MenuEntry::Command, id, text, {}};
}
// A separator carries id 0 and no text, so code that walks the entries has to look at `kind`
// before it uses either.
MenuEntry Sep()
{
    return {MenuEntry::Separator, 0, nullptr, {}};
}
// `title` is kept as a bare pointer, so it must outlive the entry; the callers here pass string
// literals, directly or through NoteMenu(). The list is taken by value and moved on into the
// entry.
MenuEntry Sub(const char* title, QList<MenuEntry> entries)
{
    return {MenuEntry::SubMenu, 0, title, std::move(entries)};
}

// Keys that are not limited to the outline. `own` comes first in ShortcutsOf() and must be given,
// since without it the other two are ignored. UnknownKey stands for "no platform bindings to add",
// and `also` is one more key for the same command.
CommandKeys Keys(const char* own, QKeySequence::StandardKey standard = QKeySequence::UnknownKey,
                 const char* also = nullptr)
{
    return {own, standard, also, false};
}
// Keys of the outline alone (see CommandKeys::outlineOnly).
CommandKeys OutlineKeys(const char* own, const char* also = nullptr)
{
    // The flag is what sets these apart from Keys(). Bare keys such as Return, Del and * also have
    // a meaning while text is typed, so they must not be declared with Keys(). No standard key is
    // taken, so the platform adds none of its own bindings.
    return {own, QKeySequence::UnknownKey, also, true};
}

} // namespace

// The table is built on the first call and lives until the program ends, so references and
// pointers into it stay good. The order of the rows does not shape the menus, which pick commands
// by id, but each id should have one row because FindCommand() stops at the first match. A new
// command needs its row here and, to be seen in a menu, an entry in one of the layouts below. Rows
// with a null menu text are for commands that appear in none of those layouts.
const QList<CommandInfo>& CommandTable()
{
    // Menu texts carry their keyboard mnemonics; the letters are unique within each menu.
    static const QList<CommandInfo> table = {
        {ID::FILE_NEW, "fileNew", "&New", "Create a new document", "New",
         Keys("Ctrl+N", QKeySequence::New)},
        {ID::FILE_OPEN, "fileOpen", "&Open...", "Open an existing document", "Open",
         Keys("Ctrl+O", QKeySequence::Open)},
        {ID::FILE_IMPORT, "fileImport", "&Import...",
         "Open the outline of another program's file as a new document", "Import"},
        {ID::FILE_SAVE, "fileSave", "&Save", "Save the active document", "Save",
         Keys("Ctrl+S", QKeySequence::Save)},
        {ID::FILE_REVERT_TO_BACKUP, "fileRevertToBackup", "Revert to &Backup...",
         "Replace the notes with those of a backup of the document", "Revert to Backup"},
        {ID::FILE_SAVE_AS, "fileSaveAs", "Save &As...", "Save the active document with a new name",
         "Save As", Keys("Ctrl+Shift+S", QKeySequence::SaveAs)},
        {ID::APP_EXIT, "appExit", "E&xit", "Exits the application", nullptr,
         Keys("Ctrl+Q", QKeySequence::Quit)},
        {ID::EDIT_UNDO, "editUndo", "&Undo", "Undo the last action", "Undo",
         Keys("Ctrl+Z", QKeySequence::Undo)},
        {ID::EDIT_REDO, "editRedo", "Re&do", "Redo the action undone last", "Redo",
         Keys("Ctrl+Y", QKeySequence::Redo, "Ctrl+Shift+Z")},
        {ID::EDIT_CUT, "editCut", "Cu&t", "Cut the selection and put it on the Clipboard", "Cut",
         Keys("Ctrl+X", QKeySequence::Cut)},
        {ID::EDIT_COPY, "editCopy", "&Copy", "Copy the selection and put it on the Clipboard",
         "Copy", Keys("Ctrl+C", QKeySequence::Copy)},
        {ID::EDIT_PASTE, "editPaste", "&Paste", "Insert Clipboard contents", "Paste",
         Keys("Ctrl+V", QKeySequence::Paste)},
        {ID::NOTE_CATALOGUE, "noteCatalogue", "Item &Catalogue...",
         "Display the note item catalogue", "Display note catalogue"},
        {ID::NOTE_CHANGE_ICON, "noteChangeIcon", "Change &Icon...", "Change Icon", "Change Icon"},
        {ID::NOTE_EXPAND, "noteExpand", "&Expand", "Expand note", "Expand note"},
        // The number pad's '*' as much as any other: shortcuts never see which one it was.
        {ID::NOTE_EXPAND_ALL, "noteExpandAll", "Expand &all", "Expand whole note document",
         "Expand document", OutlineKeys("*")},
        {ID::NOTE_INSERT, "noteInsert", "Insert &Note...", "Insert a new note", "Insert note",
         OutlineKeys("Ins")},
        // Ctrl+Insert and Shift+Insert are Copy and Paste on many desktops.
        {ID::NOTE_INSERT_SUB, "noteInsertSub", "Insert &Sub-Note...", "Insert a sub-note",
         "Insert sub-note", OutlineKeys("Alt+Ins")},
        {ID::NOTE_INSERT_OUTLINE, "noteInsertOutline", "Insert Outline &from File...",
         "Insert the outline of a file below the selected note", "Insert outline from file"},
        {ID::NOTE_NEW_BELOW, "noteNewBelow", "New Note &Below",
         "Start a note after the selected one and type its title", "New note below",
         OutlineKeys("Return", "Num+Enter")},
        {ID::NOTE_NEW_SUB, "noteNewSub", "Ne&w Sub-Note",
         "Start a last sub-note of the selected note and type its title", "New sub-note",
         OutlineKeys("Shift+Return", "Shift+Num+Enter")},
        {ID::NOTE_MOVE_UP, "noteMoveUp", "Move &Up",
         "Move the note with its sub-notes above the note before it", "Move up",
         OutlineKeys("Ctrl+Shift+Up")},
        {ID::NOTE_MOVE_DOWN, "noteMoveDown", "&Move Down",
         "Move the note with its sub-notes below the note after it", "Move down",
         OutlineKeys("Ctrl+Shift+Down")},
        {ID::NOTE_INDENT, "noteIndent", "Inden&t",
         "Make the note the last sub-note of the note before it", "Indent",
         OutlineKeys("Ctrl+Shift+Right")},
        {ID::NOTE_OUTDENT, "noteOutdent", "&Outdent",
         "Make the note the next note after its parent", "Outdent", OutlineKeys("Ctrl+Shift+Left")},
        {ID::NOTE_SORT_CHILDREN, "noteSortChildren", "So&rt Sub-Notes",
         "Sort the sub-notes of the selected note by title", "Sort sub-notes"},
        {ID::NOTE_COLLAPSE_ALL, "noteCollapseAll", "Co&llapse All",
         "Collapse every note of the document", "Collapse document"},
        {ID::NOTE_DELETE, "noteDelete", "&Delete Note", "Delete the selected note", "Delete note",
         OutlineKeys("Del")},
        {ID::EDIT_REPLACE, "editReplace", "&Replace...",
         "Replace specific text with different text", "Replace",
         Keys("Ctrl+H", QKeySequence::Replace)},
        {ID::EDIT_FIND, "editFind", "&Find...", "Find the specified text", "Find",
         Keys("Ctrl+F", QKeySequence::Find)},
        {ID::EDIT_FILTER, "editFilter", "Fi&lter Notes...",
         "Show only the notes whose title or text holds a string", "Filter notes",
         Keys("Ctrl+Shift+F")},
        {ID::EDIT_GOTO_NOTE, "editGoToNote", "&Go to Note...", "Select a note by its title",
         "Go to note", Keys("Ctrl+J")},
        {ID::EXPORT_NOTE, "exportNote", "As &Note...", "Export as note", "Export as note"},
        {ID::EXPORT_TEXT, "exportText", "&Text File...", "Export the notes to a text file",
         "Export to text file"},
        {ID::EXPORT_CLIPBOARD, "exportClipboard", "To &Clipboard...",
         "Export notes as text to the clipboard", "Export as text to clipboard"},
        {ID::EXPORT_OPML, "exportOpml", "&OPML...", "Export the notes to an OPML file",
         "Export to OPML"},
        {ID::EXPORT_MARKDOWN, "exportMarkdown", "&Markdown...",
         "Export the notes to a Markdown file", "Export to Markdown"},
        {ID::DATES_CALENDAR, "datesCalendar", "&Calendar...", "Display calendar",
         "Display calendar"},
        {ID::DATES_SPECIFY, "datesSpecify", "&Specify...", "Select a date range",
         "Select date range"},
        {ID::TOOLS_OPTIONS, "toolsOptions", "&Options...",
         "View/change configuration for this application", "Configuration"},
        {ID::APP_ABOUT, "appAbout", "&About...",
         "Display program information, version number and copyright", "About"},
        {ID::FIND_NEXT, "findNext", "Find ne&xt", "Find next occurence", "Find next occurence",
         Keys("F3", QKeySequence::FindNext)},
        {ID::FIND_PREVIOUS, "findPrevious", "Find pre&vious", "Find the previous occurrence",
         "Find previous occurrence", Keys("Shift+F3", QKeySequence::FindPrevious)},
        {ID::REPLACE_NEXT, "replaceNext", "Replace next", "Replace next occurence",
         "Replace next occurence"},
        {ID::BUTTON_MENU_EDIT, "editMenuButton", nullptr, nullptr, nullptr},
        {ID::BUTTON_MENU_NOTE, "noteMenuButton", nullptr, nullptr, nullptr},
        {ID::BUTTON_MENU_FIND, "findMenuButton", nullptr, nullptr, nullptr},
        {ID::NOTE_RENAME, "noteRename", nullptr, nullptr, nullptr, OutlineKeys("F2")},
        {ID::HELP, "help", nullptr, "Display help for current task or command", "Help",
         Keys("F1", QKeySequence::HelpContents)},
    };
    return table;
}

// Searches the table from the top. The result points into the static table, so the caller neither
// owns it nor has to copy it.
const CommandInfo* FindCommand(int id)
{
    // Taken by reference on purpose: the address of a copy would dangle as soon as the function
    // returned.
    for (const CommandInfo& info : CommandTable()) {
        if (info.id == id)
            return &info;
    }
    // An id without a row gives null, which callers have to check for.
    return nullptr;
}

// Collects the keys in order of rank: the command's own key, the platform's bindings, then the
// extra one. The order matters where the list goes to a QAction, which takes the first as its
// primary shortcut. For EDIT_REDO on a platform that binds Redo to Ctrl+Shift+Z, Ctrl+Y goes in
// first, Ctrl+Shift+Z second, and the extra Ctrl+Shift+Z is dropped as a repeat, leaving two keys.
QList<QKeySequence> ShortcutsOf(const CommandInfo& info)
{
    QList<QKeySequence> keys;
    // Own, standard and extra keys often overlap, so each is checked against those already taken;
    // the earlier place wins.
    const auto add = [&keys](const QKeySequence& key) {
        if (!key.isEmpty() && !keys.contains(key))
            keys << key;
    };
    // No own key means no shortcuts at all, even if a standard or extra key is set.
    if (!info.keys.own)
        return keys;
    // Portable text reads names such as "Ctrl" and "Ins" the same way in every language; native
    // text would expect the translated names.
    add(QKeySequence(QLatin1String(info.keys.own), QKeySequence::PortableText));
    if (info.keys.standard != QKeySequence::UnknownKey) {
        // A platform may have several bindings for a standard key or none; with none, the command
        // still has its own key.
        for (const QKeySequence& key : QKeySequence::keyBindings(info.keys.standard))
            add(key);
    }
    if (info.keys.also)
        add(QKeySequence(QLatin1String(info.keys.also), QKeySequence::PortableText));
    return keys;
}

// The layouts hold ids and leave the wording to the command table. Building the Edit menu calls
// NoteMenu(), which builds its own static list first if need be. NoteMenu() must therefore never
// call back here, as re-entering the set-up of a static is undefined.
const QList<MenuLayout>& MainMenus()
{
    static const QList<MenuLayout> menus = {
        {"&File",
         {Cmd(ID::FILE_NEW), Cmd(ID::FILE_OPEN), Cmd(ID::FILE_IMPORT), Cmd(ID::FILE_SAVE),
          Cmd(ID::FILE_SAVE_AS), Cmd(ID::FILE_REVERT_TO_BACKUP), Sep(), Cmd(ID::APP_EXIT)}},
        {"&Edit",
         {Cmd(ID::EDIT_UNDO), Cmd(ID::EDIT_REDO), Sep(), Cmd(ID::EDIT_CUT), Cmd(ID::EDIT_COPY),
          Cmd(ID::EDIT_PASTE), Sep(), Sub(NoteMenu().title, NoteMenu().entries), Sep(),
          Cmd(ID::EDIT_REPLACE), Cmd(ID::EDIT_FIND), Cmd(ID::FIND_NEXT), Cmd(ID::FIND_PREVIOUS),
          Sep(), Cmd(ID::EDIT_FILTER), Cmd(ID::EDIT_GOTO_NOTE)}},
        {"&Tools",
         {Sub("&Export", {Cmd(ID::EXPORT_NOTE), Cmd(ID::EXPORT_TEXT), Cmd(ID::EXPORT_CLIPBOARD),
                          Cmd(ID::EXPORT_OPML), Cmd(ID::EXPORT_MARKDOWN)}),
          Sep(), Sub("&Dates", {Cmd(ID::DATES_CALENDAR), Sep(), Cmd(ID::DATES_SPECIFY)}), Sep(),
          Cmd(ID::TOOLS_OPTIONS), Sep(), Cmd(ID::APP_ABOUT)}},
    };
    return menus;
}

// Edit > Note is a copy of this layout, so a change here reaches both places. NOTE_RENAME is
// absent and has no menu text in the table; it would need one before it could be listed.
const MenuLayout& NoteMenu()
{
    // The table texts of these entries already use the mnemonics C, I, E, A, L, B, W, N, S, F, U,
    // M, T, O, R and D, so a new entry has to take another letter.
    static const MenuLayout menu = {"&Note",
                                    {Cmd(ID::NOTE_CATALOGUE),      Sep(),
                                     Cmd(ID::NOTE_CHANGE_ICON),    Sep(),
                                     Cmd(ID::NOTE_EXPAND),         Cmd(ID::NOTE_EXPAND_ALL),
                                     Cmd(ID::NOTE_COLLAPSE_ALL),   Sep(),
                                     Cmd(ID::NOTE_NEW_BELOW),      Cmd(ID::NOTE_NEW_SUB),
                                     Cmd(ID::NOTE_INSERT),         Cmd(ID::NOTE_INSERT_SUB),
                                     Cmd(ID::NOTE_INSERT_OUTLINE), Sep(),
                                     Cmd(ID::NOTE_MOVE_UP),        Cmd(ID::NOTE_MOVE_DOWN),
                                     Cmd(ID::NOTE_INDENT),         Cmd(ID::NOTE_OUTDENT),
                                     Cmd(ID::NOTE_SORT_CHILDREN),  Sep(),
                                     Cmd(ID::NOTE_DELETE)}};
    return menu;
}

// MenuLayout has a title field, filled here with a placeholder. The entries give no text of their
// own, so rewording Cut or Undo in the table changes this pop-up as well as the Edit menu.
const MenuLayout& EditPopup()
{
    static const MenuLayout menu = {"Not Used",
                                    {Cmd(ID::EDIT_CUT), Cmd(ID::EDIT_COPY), Cmd(ID::EDIT_PASTE),
                                     Sep(), Cmd(ID::EDIT_UNDO), Cmd(ID::EDIT_REDO)}};
    return menu;
}

// The same ids as in the Note menu under shorter names. Since these texts replace those of the
// table, a change of wording there does not reach this menu, and the letters I, S and D must be
// kept distinct here.
const MenuLayout& NotePopup()
{
    static const MenuLayout menu = {"Not Used",
                                    {Cmd(ID::NOTE_INSERT, "&Insert Item"),
                                     Cmd(ID::NOTE_INSERT_SUB, "Insert &Sub-Item"), Sep(),
                                     Cmd(ID::NOTE_DELETE, "&Delete Item")}};
    return menu;
}

// REPLACE_NEXT is in none of the main menus, only here and among the toolbar buttons.
const MenuLayout& FindPopup()
{
    static const MenuLayout menu = {
        "Not Used", {Cmd(ID::FIND_NEXT), Cmd(ID::FIND_PREVIOUS), Cmd(ID::REPLACE_NEXT)}};
    return menu;
}

const QList<int>& ToolbarCommands()
{
    // The position in the list decides which button sends which command, so reordering the ids
    // reassigns the buttons. The first opens a menu and has neither menu text nor tool tip in the
    // table; the other four are ordinary commands.
    static const QList<int> buttons = {ID::BUTTON_MENU_EDIT, ID::NOTE_INSERT, ID::NOTE_INSERT_SUB,
                                       ID::FIND_NEXT, ID::REPLACE_NEXT};
    return buttons;
}
