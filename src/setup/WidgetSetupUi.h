// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SetupUi.h"

// The user's answers: the dialogs' own widgets and QMessageBox.
class WidgetSetupUi final : public SetupUi
{
public:
    int execDialog(QDialog& dialog) override;
    void showMessage(QMessageBox::Icon icon, const QString& title, const QString& text) override;
};
