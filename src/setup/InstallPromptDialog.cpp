// SPDX-License-Identifier: GPL-3.0-or-later
#include "InstallPromptDialog.h"

#include "DialogWidgets.h"
#include "SetupMessages.h"

#include <QGridLayout>

InstallPromptDialog::InstallPromptDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(SetupMessages::title());
    auto* layout = new QGridLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // The texts on the left, each button beside the text it answers.
    layout->addWidget(
        DialogWidgets::paragraph(this, QStringLiteral("aboutToInstallLabel"),
                                 QStringLiteral("Jotterwick for Pocket PC is about to be installed "
                                                "to your Windows CE device.")),
        0, 0);
    layout->addWidget(
        DialogWidgets::paragraph(
            this, QStringLiteral("connectDeviceLabel"),
            QStringLiteral("At this point, you should ensure that your device is connected. If it "
                           "is connected and you want to install click the 'Install' button, "
                           "otherwise click the 'Cancel' button.")),
        1, 0);
    layout->addWidget(DialogWidgets::button(this, QStringLiteral("installButton"),
                                            QStringLiteral("Install"), true),
                      0, 1, Qt::AlignTop);
    layout->addWidget(DialogWidgets::button(this, QStringLiteral("cancelButton"),
                                            QStringLiteral("Cancel"), false),
                      1, 1, Qt::AlignTop);
    // Sized now, from the font it was made with, rather than only once it is shown.
    layout->activate();
}
