// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SetupDialog.h"

// The first dialog: what is about to happen, with Install and Cancel.
class InstallPromptDialog : public SetupDialog
{
    Q_OBJECT

public:
    InstallPromptDialog();
};
