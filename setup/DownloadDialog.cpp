// SPDX-License-Identifier: GPL-3.0-or-later
#include "DownloadDialog.h"

#include "DialogIds.h"

// Lays out the final confirmation in 187 by 84 dialog units: one explanatory text above two
// buttons, whose ids DoModal returns to the caller.
DownloadDialog::DownloadDialog() : SetupDialog(QStringLiteral("Ready to start download"), 187, 84)
{
    AddStatic(
        QStringLiteral("aboutToDownloadLabel"),
        QStringLiteral("The Windows(R) CE Application Manager is about to be launched in order "
                       "to download the application and associated files to your CE "
                       "device.\n\nClick 'Download' when ready or 'Cancel' to abort the "
                       "install."),
        QRect(7, 7, 173, 52));
    AddButton(QStringLiteral("downloadButton"), IdOk, QStringLiteral("Download"), true,
              QRect(7, 63, 50, 14));
    // Ends at 130 + 50 = 180, leaving the same 7-unit margin on the right as the text has on the
    // left.
    AddButton(QStringLiteral("cancelButton"), IdCancel, QStringLiteral("Cancel"), false,
              QRect(130, 63, 50, 14));
}
