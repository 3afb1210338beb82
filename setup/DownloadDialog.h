// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SetupDialog.h"

// The last confirmation before the application manager is started.
class DownloadDialog : public SetupDialog
{
    Q_OBJECT

public:
    DownloadDialog();
};
