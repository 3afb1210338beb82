// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SetupDialog.h"

class QPlainTextEdit;

// The licence agreement: the text of license.txt in the current directory, for the user's consent.
class LicenseDialog : public SetupDialog
{
    Q_OBJECT

public:
    LicenseDialog();

protected:
    // Reads the licence only now, so a setup cancelled before this dialog never touches the file.
    bool OnInitDialog() override;

private:
    QPlainTextEdit* m_text = nullptr;
};
