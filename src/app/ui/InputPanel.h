// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

// The on-screen keyboard, where the platform has one. On a desktop without one these ask and
// change nothing.

// Whether the input panel is up now.
bool IsInputPanelOn();
// Raises or lowers the input panel.
void ShowInputPanel(bool bShow);

// For dialogs with text fields. With true: remembers program-wide whether the panel was up and
// raises it for `window`, now if it is showing, else as soon as it shows. With false: leaves the
// panel up when it had been up before it was last raised, otherwise lowers it.
void SetInputPanel(QWidget* window, bool bShow);

// A dialog opens with the panel lowered unless it asked for the panel; called as it is shown.
void ApplyInputPanelPreference(QWidget* window);
