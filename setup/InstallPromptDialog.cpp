// SPDX-License-Identifier: GPL-3.0-or-later
#include "InstallPromptDialog.h"

#include "DialogIds.h"

// Lays out the opening prompt in 185 by 90 dialog units, with two texts in a left column and the
// buttons stacked on the right. Install ends the dialog with IdOk and Cancel with IdCancel.
InstallPromptDialog::InstallPromptDialog()
    : SetupDialog(QStringLiteral("Setup - Jotterwick for Pocket PC"), 185, 90)
{
    AddStatic(QStringLiteral("aboutToInstallLabel"),
              QStringLiteral("Jotterwick for Pocket PC is about to be installed to your Windows CE "
                             "device."),
              QRect(5, 5, 115, 29));
    // This column ends at 5 + 111 = 116 and the one above at 120, both clear of the buttons, which
    // start at 128.
    AddStatic(
        QStringLiteral("connectDeviceLabel"),
        QStringLiteral("At this point, you should ensure that your device is connected. If it "
                       "is connected and you want to install click the 'Install' button, "
                       "otherwise click the 'Cancel' button."),
        QRect(5, 39, 111, 40));
    AddButton(QStringLiteral("installButton"), IdOk, QStringLiteral("Install"), true,
              QRect(128, 7, 50, 14));
    AddButton(QStringLiteral("cancelButton"), IdCancel, QStringLiteral("Cancel"), false,
              QRect(128, 38, 50, 14));
}
