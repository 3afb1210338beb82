// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScriptedSetupUi.h"

#include "DialogIds.h"
#include "SetupDialog.h"

#include <QPlainTextEdit>
#include <QTest>

int ScriptedSetupUi::runModal(SetupDialog& dialog)
{
    Dialog shown{dialog.windowTitle(), {}};
    if (const auto* licence = dialog.findChild<QPlainTextEdit*>(QStringLiteral("licenseText")))
        shown.licence = licence->toPlainText();
    dialogs << shown;
    if (m_answers.isEmpty()) {
        ++unscripted;
        return IdCancel;
    }
    return m_answers.takeFirst();
}

int ScriptedSetupUi::showMessage(QWidget* owner, const QString& text, const QString& caption,
                                 unsigned type)
{
    messages << Message{text, caption, type,
                        owner ? QString::fromLatin1(owner->metaObject()->className()) : QString()};
    return IdOk;
}

char* toString(const ScriptedSetupUi::Message& message)
{
    return QTest::toString(
        QStringLiteral("{%1 | %2 | 0x%3 | owner %4}")
            .arg(message.text, message.caption)
            .arg(message.type, 0, 16)
            .arg(message.owner.isEmpty() ? QStringLiteral("none") : message.owner));
}
