// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ui/DialogButtons.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>

namespace {

// Builds the row of OK and optional Cancel buttons and finds them again later. The two object
// names are the only link between both halves: addDialogButtons sets them, and the lookups search
// the row's children for them.
const QString kOkName = QStringLiteral("okButton");
const QString kCancelName = QStringLiteral("cancelButton");

} // namespace

QDialogButtonBox* addDialogButtons(QDialog* dialog, bool withCancel)
{
    auto* buttons = new QDialogButtonBox(Qt::Horizontal, dialog);
    // Our own labels, not the platform theme's, which may add mnemonics or translate them.
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(kOkName);
    ok->setDefault(true);
    if (withCancel) {
        QPushButton* cancel =
            buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
        cancel->setObjectName(kCancelName);
    }
    // The box emits accepted or rejected according to the role of the button clicked, so the
    // buttons need no connections of their own.
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

QPushButton* okButton(const QDialogButtonBox* buttons)
{
    return buttons->findChild<QPushButton*>(kOkName);
}

QPushButton* cancelButton(const QDialogButtonBox* buttons)
{
    // Gives nullptr for a row made without Cancel.
    return buttons->findChild<QPushButton*>(kCancelName);
}
