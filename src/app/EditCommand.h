// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The Edit commands both panes carry out, each on its own contents: the window gives them to the
// pane that last had the keyboard focus.
enum class EditCommand
{
    Cut,
    Copy,
    Paste,
    Undo,
    Redo
};
