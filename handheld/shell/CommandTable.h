#pragma once

#include <QList>
#include <QString>

// What the user sees of a command: its menu text, the status bar text and the tool tip.
struct CommandInfo
{
    int id;
    const char* name;       // the action's object name is this with "Action" appended
    const char* menuText;   // nullptr: not in a menu; '&' marks the mnemonic
    const char* statusText; // nullptr: none
    const char* toolTip;    // nullptr: none
};

const QList<CommandInfo>& CommandTable();
const CommandInfo* FindCommand(int id);

// The layout of a menu: commands, separators and sub-menus.
struct MenuEntry
{
    enum Kind
    {
        Command,
        Separator,
        SubMenu
    };
    Kind kind;
    int id = 0;                 // Command
    const char* text = nullptr; // SubMenu title, or a Command's text where it differs
    QList<MenuEntry> entries;   // SubMenu
};

struct MenuLayout
{
    const char* title;
    QList<MenuEntry> entries;
};

// The File, Edit and Tools menus, in order. Titles mark their mnemonics with '&'.
const QList<MenuLayout>& MainMenus();
// Edit > Note, which the outline's context menu shows too.
const MenuLayout& NoteMenu();
// The pop-up menus the first picture button and its companion commands show.
const MenuLayout& EditPopup();
const MenuLayout& NotePopup();
const MenuLayout& FindPopup();
// The five picture buttons: the command each sends, in order.
const QList<int>& ToolbarCommands();
