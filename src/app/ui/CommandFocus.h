// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

// The widget the Edit commands are meant for: the one with the keyboard focus. While the user is
// choosing a command (a menu is open, the menu bar or a picture button has the focus, or no
// widget of the program has it) that is the widget which had the focus before, so the menus offer
// and do what the keys would do there.
QWidget* commandFocusWidget();
