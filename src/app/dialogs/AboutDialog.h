// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/ui/Dialog.h"

class QLineEdit;

// "About Jotterwick": the program's icon, name and the installed version.
class AboutDialog : public Dialog
{
    Q_OBJECT

public:
    explicit AboutDialog(QWidget* parent = nullptr);

protected:
    // Reads the installed version into the field; the dialog writes nothing back.
    void OnInitDialog() override;

private:
    QString m_strVersion;
    QLineEdit* m_version;
};
