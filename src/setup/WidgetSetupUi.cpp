// SPDX-License-Identifier: GPL-3.0-or-later
#include "WidgetSetupUi.h"

#include <QDialog>

int WidgetSetupUi::execDialog(QDialog& dialog)
{
    return dialog.exec();
}

void WidgetSetupUi::showMessage(QMessageBox::Icon icon, const QString& title, const QString& text)
{
    // Setup has no window of its own, so a box takes the middle of the screen.
    QMessageBox box(icon, title, text, QMessageBox::Ok);
    // Texts can carry paths, and a path is never markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}
