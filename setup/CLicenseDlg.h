// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "framework/SetupDialog.h"

class QPlainTextEdit;

// The licence agreement: the text of license.txt in the current directory, for the user's consent.
class CLicenseDlg : public SetupDialog
{
    Q_OBJECT

public:
    CLicenseDlg();

protected:
    // Reads the licence only now, so a setup cancelled before this dialog never touches the file.
    bool OnInitDialog() override;

private:
    QPlainTextEdit* m_text = nullptr;
};
