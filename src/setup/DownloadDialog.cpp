// SPDX-License-Identifier: GPL-3.0-or-later
#include "DownloadDialog.h"

#include "DialogWidgets.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

// Builds a fixed-size confirmation: the notice on top, Download at the left and Cancel at the
// right below it. The buttons accept or reject the dialog, and that result is what a caller learns
// from it.
DownloadDialog::DownloadDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Ready to start download"));
    auto* layout = new QVBoxLayout(this);
    // Holds the window at its layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(DialogWidgets::paragraph(
        this, QStringLiteral("aboutToDownloadLabel"),
        QStringLiteral("The Windows(R) CE Application Manager is about to be launched in order "
                       "to download the application and associated files to your CE "
                       "device.\n\nClick 'Download' when ready or 'Cancel' to abort the "
                       "install.")));
    // Made without a parent; addLayout() below gives it one.
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(DialogWidgets::button(this, QStringLiteral("downloadButton"),
                                             QStringLiteral("Download"), true));
    buttons->addStretch();
    buttons->addWidget(DialogWidgets::button(this, QStringLiteral("cancelButton"),
                                             QStringLiteral("Cancel"), false));
    layout->addLayout(buttons);
    // Sized now, from the font it was made with, rather than only once it is shown.
    layout->activate();
}
