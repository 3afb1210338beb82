#include "shell/CommandTable.h"

#include "document/CommandIds.h"

namespace {

MenuEntry Cmd(int id, const char* text = nullptr)
{
    return {MenuEntry::Command, id, text, {}};
}
MenuEntry Sep()
{
    return {MenuEntry::Separator, 0, nullptr, {}};
}
MenuEntry Sub(const char* title, QList<MenuEntry> entries)
{
    return {MenuEntry::SubMenu, 0, title, std::move(entries)};
}

} // namespace

const QList<CommandInfo>& CommandTable()
{
    // Menu texts carry their keyboard mnemonics; the letters are unique within each menu.
    static const QList<CommandInfo> table = {
        {ID::FILE_NEW, "fileNew", "&New", "Create a new document", "New"},
        {ID::FILE_OPEN, "fileOpen", "&Open...", "Open an existing document", "Open"},
        {ID::FILE_SAVE, "fileSave", "&Save", "Save the active document", "Save"},
        {ID::FILE_REVERT_TO_BACKUP, "fileRevertToBackup", "Revert to &Backup...",
         "Replace the notes with those of a backup of the document", "Revert to Backup"},
        {ID::FILE_SAVE_AS, "fileSaveAs", "Save &As...", "Save the active document with a new name",
         "Save As"},
        {ID::APP_EXIT, "appExit", "E&xit", "Exits the application", nullptr},
        {ID::EDIT_UNDO, "editUndo", "&Undo", "Undo the last action", "Undo"},
        {ID::EDIT_REDO, "editRedo", "Re&do", "Redo the action undone last", "Redo"},
        {ID::EDIT_CUT, "editCut", "Cu&t", "Cut the selection and put it on the Clipboard", "Cut"},
        {ID::EDIT_COPY, "editCopy", "&Copy", "Copy the selection and put it on the Clipboard",
         "Copy"},
        {ID::EDIT_PASTE, "editPaste", "&Paste", "Insert Clipboard contents", "Paste"},
        {ID::NOTE_CATALOGUE, "noteCatalogue", "Item &Catalogue...",
         "Display the note item catalogue", "Display note catalogue"},
        {ID::NOTE_CHANGE_ICON, "noteChangeIcon", "Change &Icon...", "Change Icon", "Change Icon"},
        {ID::NOTE_EXPAND, "noteExpand", "&Expand", "Expand note", "Expand note"},
        {ID::NOTE_EXPAND_ALL, "noteExpandAll", "Expand &all", "Expand whole note document",
         "Expand document"},
        {ID::NOTE_INSERT, "noteInsert", "Insert &Note...", "Insert a new note", "Insert note"},
        {ID::NOTE_INSERT_SUB, "noteInsertSub", "Insert &Sub-Note...", "Insert a sub-note",
         "Insert sub-note"},
        {ID::NOTE_DELETE, "noteDelete", "&Delete Note", "Delete the selected note", "Delete note"},
        {ID::EDIT_REPLACE, "editReplace", "&Replace...",
         "Replace specific text with different text", "Replace"},
        {ID::EDIT_FIND, "editFind", "&Find...", "Find the specified text", "Find"},
        {ID::EDIT_FILTER, "editFilter", "Fi&lter Notes...",
         "Show only the notes whose title or text holds a string", "Filter notes"},
        {ID::EDIT_GOTO_NOTE, "editGoToNote", "&Go to Note...", "Select a note by its title",
         "Go to note"},
        {ID::EXPORT_NOTE, "exportNote", "As &Note...", "Export as note", "Export as note"},
        {ID::EXPORT_TEXT, "exportText", "&Text File...", "Export the notes to a text file",
         "Export to text file"},
        {ID::EXPORT_CLIPBOARD, "exportClipboard", "To &Clipboard...",
         "Export notes as text to the clipboard", "Export as text to clipboard"},
        {ID::DATES_CALENDAR, "datesCalendar", "&Calendar...", "Display calendar",
         "Display calendar"},
        {ID::DATES_SPECIFY, "datesSpecify", "&Specify...", "Select a date range",
         "Select date range"},
        {ID::TOOLS_OPTIONS, "toolsOptions", "&Options...",
         "View/change configuration for this application", "Configuration"},
        {ID::APP_ABOUT, "appAbout", "&About...",
         "Display program information, version number and copyright", "About"},
        {ID::FIND_NEXT, "findNext", "Find next", "Find next occurence", "Find next occurence"},
        {ID::REPLACE_NEXT, "replaceNext", "Replace next", "Replace next occurence",
         "Replace next occurence"},
        {ID::BUTTON_MENU_EDIT, "editMenuButton", nullptr, nullptr, nullptr},
        {ID::BUTTON_MENU_NOTE, "noteMenuButton", nullptr, nullptr, nullptr},
        {ID::BUTTON_MENU_FIND, "findMenuButton", nullptr, nullptr, nullptr},
        {ID::NOTE_RENAME, "noteRename", nullptr, nullptr, nullptr},
        {ID::HELP, "help", nullptr, "Display help for current task or command", "Help"},
    };
    return table;
}

const CommandInfo* FindCommand(int id)
{
    for (const CommandInfo& info : CommandTable()) {
        if (info.id == id)
            return &info;
    }
    return nullptr;
}

const QList<MenuLayout>& MainMenus()
{
    static const QList<MenuLayout> menus = {
        {"&File",
         {Cmd(ID::FILE_NEW), Cmd(ID::FILE_OPEN), Cmd(ID::FILE_SAVE), Cmd(ID::FILE_SAVE_AS),
          Cmd(ID::FILE_REVERT_TO_BACKUP), Sep(), Cmd(ID::APP_EXIT)}},
        {"&Edit",
         {Cmd(ID::EDIT_UNDO), Cmd(ID::EDIT_REDO), Sep(), Cmd(ID::EDIT_CUT), Cmd(ID::EDIT_COPY),
          Cmd(ID::EDIT_PASTE), Sep(),
          Sub("&Note", {Cmd(ID::NOTE_CATALOGUE), Sep(), Cmd(ID::NOTE_CHANGE_ICON), Sep(),
                        Cmd(ID::NOTE_EXPAND), Cmd(ID::NOTE_EXPAND_ALL), Sep(), Cmd(ID::NOTE_INSERT),
                        Cmd(ID::NOTE_INSERT_SUB), Sep(), Cmd(ID::NOTE_DELETE)}),
          Sep(), Cmd(ID::EDIT_REPLACE), Cmd(ID::EDIT_FIND), Sep(), Cmd(ID::EDIT_FILTER),
          Cmd(ID::EDIT_GOTO_NOTE)}},
        {"&Tools",
         {Sub("&Export", {Cmd(ID::EXPORT_NOTE), Cmd(ID::EXPORT_TEXT), Cmd(ID::EXPORT_CLIPBOARD)}),
          Sep(), Sub("&Dates", {Cmd(ID::DATES_CALENDAR), Sep(), Cmd(ID::DATES_SPECIFY)}), Sep(),
          Cmd(ID::TOOLS_OPTIONS), Sep(), Cmd(ID::APP_ABOUT)}},
    };
    return menus;
}

const MenuLayout& EditPopup()
{
    static const MenuLayout menu = {"Not Used",
                                    {Cmd(ID::EDIT_CUT), Cmd(ID::EDIT_COPY), Cmd(ID::EDIT_PASTE),
                                     Sep(), Cmd(ID::EDIT_UNDO), Cmd(ID::EDIT_REDO)}};
    return menu;
}

const MenuLayout& NotePopup()
{
    static const MenuLayout menu = {"Not Used",
                                    {Cmd(ID::NOTE_INSERT, "&Insert Item"),
                                     Cmd(ID::NOTE_INSERT_SUB, "Insert &Sub-Item"), Sep(),
                                     Cmd(ID::NOTE_DELETE, "&Delete Item")}};
    return menu;
}

const MenuLayout& FindPopup()
{
    static const MenuLayout menu = {"Not Used", {Cmd(ID::FIND_NEXT), Cmd(ID::REPLACE_NEXT)}};
    return menu;
}

const QList<int>& ToolbarCommands()
{
    static const QList<int> buttons = {ID::BUTTON_MENU_EDIT, ID::NOTE_INSERT, ID::NOTE_INSERT_SUB,
                                       ID::FIND_NEXT, ID::REPLACE_NEXT};
    return buttons;
}
