// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAnyStringView>
#include <QKeySequence>
#include <QList>
#include <QString>

// The keys of a command. Its own key comes first (it is the one the menu shows), then what the
// platform adds for the same job: some standard keys resolve to nothing on some platforms, so none
// is left to them alone.
struct CommandKeys
{
    const char* own = nullptr; // in portable text, such as "Ctrl+N"; nullptr: no keys
    QKeySequence::StandardKey standard = QKeySequence::UnknownKey;
    const char* also = nullptr; // one more key desktop users know for the job
    // The keys mean something else in the text pane (Delete deletes text there, Insert switches
    // overwrite, * types a star): they work only while the outline has the focus.
    bool outlineOnly = false;
};

// What the user sees of a command: its menu text, the status bar text, the tool tip and its keys.
struct CommandInfo
{
    // The command's name, by which its action is looked up; the action's object name is this
    // with "Action" appended.
    const char* id;
    const char* menuText;   // nullptr: not in a menu; '&' marks the mnemonic
    const char* statusText; // nullptr: none
    const char* toolTip;    // nullptr: none
    CommandKeys keys = {};
};

const QList<CommandInfo>& commandTable();
const CommandInfo* findCommand(QAnyStringView id);
// A command's keys, its own first, each once.
QList<QKeySequence> shortcutsOf(const CommandInfo& info);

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
    const char* id = nullptr;   // Command
    const char* text = nullptr; // SubMenu title, or a Command's text where it differs
    QList<MenuEntry> entries;   // SubMenu
};

struct MenuLayout
{
    const char* title;
    QList<MenuEntry> entries;
};

// The File, Edit and Tools menus, in order. Titles mark their mnemonics with '&'.
const QList<MenuLayout>& mainMenus();
// Edit > Note, which the outline's context menu shows too.
const MenuLayout& noteMenu();
// The pop-up menus the first picture button and its companion commands show.
const MenuLayout& editPopup();
const MenuLayout& notePopup();
const MenuLayout& findPopup();
// The five picture buttons: the command each sends, in order.
const QList<const char*>& toolbarCommands();
