#pragma once

// The program's command identifiers. Menus, buttons and pop-up menus send them; the views, the
// document, the frame and the application handle them.
namespace ID {
enum : int
{
    FILE_NEW = 32793,
    FILE_OPEN = 57601,
    FILE_SAVE = 57603,
    FILE_SAVE_AS = 57604,
    FILE_REVERT_TO_BACKUP = 32830,
    APP_EXIT = 32821,
    EDIT_UNDO = 57643,
    EDIT_REDO = 57644,
    EDIT_CUT = 57635,
    EDIT_COPY = 57634,
    EDIT_PASTE = 57637,
    NOTE_CATALOGUE = 32796,
    NOTE_CHANGE_ICON = 32792,
    NOTE_EXPAND = 32787,
    NOTE_EXPAND_ALL = 32777,
    NOTE_INSERT = 32779,
    NOTE_INSERT_SUB = 32782,
    NOTE_DELETE = 32783,
    NOTE_RENAME = 32781,
    EDIT_REPLACE = 57641,
    EDIT_FIND = 57636,
    EXPORT_NOTE = 32797,
    EXPORT_TEXT = 32788,
    EXPORT_CLIPBOARD = 32794,
    DATES_CALENDAR = 32813,
    DATES_SPECIFY = 32814,
    TOOLS_OPTIONS = 32774,
    APP_ABOUT = 57664,
    FIND_NEXT = 32775,
    REPLACE_NEXT = 32790,
    BUTTON_MENU_EDIT = 22005,
    BUTTON_MENU_NOTE = 22006,
    BUTTON_MENU_FIND = 22007,
    HELP = 57670,
    EDIT_FILTER = 32860,
    EDIT_GOTO_NOTE = 32861,
    FRAMEWORK_FILE_NEW = 57600,
};
} // namespace ID
