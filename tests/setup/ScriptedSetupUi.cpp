// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScriptedSetupUi.h"

#include <QDialog>
#include <QPlainTextEdit>
#include <QTest>

// Plays the user without showing anything: each dialog is recorded, then the next scripted answer
// is returned as its result code.
int ScriptedSetupUi::execDialog(QDialog& dialog)
{
    Dialog shown{dialog.windowTitle(), {}};
    if (const auto* licence = dialog.findChild<QPlainTextEdit*>(QStringLiteral("licenseText")))
        shown.licence = licence->toPlainText();
    dialogs << shown;
    // With one answer scripted, a second dialog is still recorded above, but returns Rejected and
    // raises unscripted to 1.
    if (m_answers.isEmpty()) {
        ++unscripted;
        return QDialog::Rejected;
    }
    return m_answers.takeFirst();
}

void ScriptedSetupUi::showMessage(QMessageBox::Icon icon, const QString& title, const QString& text)
{
    messages << Message{text, title, icon};
}

char* toString(const ScriptedSetupUi::Message& message)
{
    return QTest::toString(
        QStringLiteral("{%1 | %2 | icon %3}").arg(message.text, message.caption).arg(message.icon));
}
