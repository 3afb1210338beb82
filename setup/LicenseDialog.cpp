// SPDX-License-Identifier: GPL-3.0-or-later
#include "LicenseDialog.h"

#include "CurrentDirectory.h"
#include "DialogIds.h"
#include "Windows1252.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>

// Shows the licence in a read-only, scrolling text box above two notices and the OK and Cancel
// buttons. The constructor only lays out the controls; the text is loaded by OnInitDialog, which
// DoModal calls just before the dialog is shown.
LicenseDialog::LicenseDialog() : SetupDialog(QStringLiteral("License Agreement"), 263, 208)
{
    m_text = new QPlainTextEdit(this);
    m_text->setReadOnly(true);
    // Read-only, yet still scrollable and selectable from the keyboard.
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Lines wrap at the box's width, so no text is out of reach without a horizontal bar.
    m_text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Placed directly, the box is resized with the dialog but does not count in the check for
    // cut-off texts, since it scrolls.
    Place(m_text, QStringLiteral("licenseText"), QRect(7, 7, 249, 129));

    AddStatic(QStringLiteral("licenseNoticeLabel"),
              QStringLiteral("The above text represents the license agreement between you and the "
                             "developer of the software you are about to install."),
              QRect(7, 143, 249, 19));
    AddStatic(QStringLiteral("agreeInstructionsLabel"),
              QStringLiteral("If you agree to the terms of the agreement you should click the 'OK' "
                             "button to continue the installation, otherwise you must click the "
                             "'Cancel' button."),
              QRect(7, 163, 249, 20));
    AddButton(QStringLiteral("okButton"), IdOk, QStringLiteral("OK"), true, QRect(7, 187, 50, 14));
    AddButton(QStringLiteral("cancelButton"), IdCancel, QStringLiteral("Cancel"), false,
              QRect(206, 187, 50, 14));
}

bool LicenseDialog::OnInitDialog()
{
    SetupDialog::OnInitDialog();
    // Looked up in the process's working directory, not beside the program. When it cannot be
    // opened, a notice takes the licence's place.
    QFile file(currentDirectory() + QDir::separator() + QStringLiteral("license.txt"));
    if (file.open(QIODevice::ReadOnly))
        m_text->setPlainText(decodeWindows1252(file.readAll()));
    else
        m_text->setPlainText(QStringLiteral("License file not found!"));
    return true;
}
