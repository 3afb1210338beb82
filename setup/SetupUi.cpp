// SPDX-License-Identifier: GPL-3.0-or-later
#include "SetupUi.h"

#include "DialogIds.h"
#include "SetupDialog.h"

#include <QMessageBox>

namespace {

QMessageBox::Icon IconFor(unsigned type)
{
    switch (type & 0xF0) {
    case MbIconWarning:
        return QMessageBox::Warning;
    case MbIconInformation:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

} // namespace

int WidgetSetupUi::runModal(SetupDialog& dialog)
{
    const int result = dialog.exec();
    return result == QDialog::Rejected ? int(IdCancel) : result;
}

int WidgetSetupUi::showMessage(QWidget* owner, const QString& text, const QString& caption,
                               unsigned type)
{
    // A hidden owner has no place on screen to be centred over; the box then takes the middle of
    // the screen, as a box without an owner does.
    if (owner && !owner->isVisible())
        owner = nullptr;
    QMessageBox box(IconFor(type), caption, text, QMessageBox::Ok, owner);
    // Texts can carry paths, and a path is never markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
    return IdOk;
}
