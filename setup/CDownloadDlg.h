// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "framework/SetupDialog.h"

// The last confirmation before the application manager is started.
class CDownloadDlg : public SetupDialog
{
    Q_OBJECT

public:
    CDownloadDlg();
};
