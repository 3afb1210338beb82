// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QWidget;
class SetupDialog;

// Every place setup asks the user something goes through here, so that tests can answer in the
// user's place and see what was asked.
class SetupUi
{
public:
    virtual ~SetupUi() = default;

    // Shows an initialised dialog modally. Returns the id of the button that ended it (IdOk,
    // IdCancel), IdCancel when it was closed by its close box or Esc.
    virtual int runModal(SetupDialog& dialog) = 0;

    // Shows a message box with an OK button. type carries the icon (MbIcon...). Returns IdOk.
    virtual int showMessage(QWidget* owner, const QString& text, const QString& caption,
                            unsigned type) = 0;
};

// The user's answers: the dialogs' own widgets and QMessageBox.
class WidgetSetupUi final : public SetupUi
{
public:
    int runModal(SetupDialog& dialog) override;
    int showMessage(QWidget* owner, const QString& text, const QString& caption,
                    unsigned type) override;
};
