// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

// The licence agreement: the text of license.txt in the current directory, for the user's consent.
// The file is read when the dialog is made, so a setup cancelled before it never touches the file.
class LicenseDialog : public QDialog
{
    Q_OBJECT

public:
    explicit LicenseDialog(QWidget* parent = nullptr);

private:
    // The text the dialog shows: the licence file decoded, or a note that it is missing.
    static QString licenceText();
};
