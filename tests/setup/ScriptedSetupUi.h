// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SetupUi.h"

#include <QList>
#include <QString>

// Answers the flow's dialogs from a script and records everything it was shown.
class ScriptedSetupUi : public SetupUi
{
public:
    struct Dialog
    {
        QString caption;
        QString licence; // the licence box's text, for the dialog that has one
    };
    struct Message
    {
        QString text;
        QString caption;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        friend bool operator==(const Message&, const Message&) = default;
    };

    // One answer per dialog, in order. A dialog beyond the script is cancelled and counted.
    explicit ScriptedSetupUi(QList<int> answers) : m_answers(std::move(answers)) {}

    int execDialog(QDialog& dialog) override;
    void showMessage(QMessageBox::Icon icon, const QString& title, const QString& text) override;

    QList<Dialog> dialogs;
    QList<Message> messages;
    int unscripted = 0;

private:
    QList<int> m_answers;
};

char* toString(const ScriptedSetupUi::Message& message);
