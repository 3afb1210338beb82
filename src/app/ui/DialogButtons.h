// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialogButtonBox>

class QDialog;
class QPushButton;

// The bottom row every dialog of the program ends with: "OK", the default button, and, where the
// dialog can be cancelled, "Cancel" beside it. The buttons are named okButton and cancelButton;
// they end the dialog through its accept() and reject(), as Enter and Esc do.
QDialogButtonBox* addDialogButtons(QDialog* dialog, bool withCancel);

// The buttons of a row addDialogButtons made, or nullptr.
QPushButton* okButton(const QDialogButtonBox* buttons);
QPushButton* cancelButton(const QDialogButtonBox* buttons);
