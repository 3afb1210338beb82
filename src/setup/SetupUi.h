// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMessageBox>
#include <QString>

class QDialog;

// Every place setup asks the user something goes through here, so that tests can answer in the
// user's place and see what was asked.
class SetupUi
{
public:
    virtual ~SetupUi() = default;

    // Shows a dialog modally and returns its result: QDialog::Accepted, QDialog::Rejected (also
    // when it was closed by its close box or Esc), or whatever else ended it.
    virtual int execDialog(QDialog& dialog) = 0;

    // Shows a message box with an OK button and waits until it is closed.
    virtual void showMessage(QMessageBox::Icon icon, const QString& title, const QString& text) = 0;
};
