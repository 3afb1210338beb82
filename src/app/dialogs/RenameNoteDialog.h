// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/ui/Dialog.h"

class QLineEdit;

// "Rename Note": asks for a note's title. The name may be preset to show the current title; after
// acceptance it holds what the user left in the field, possibly empty.
class RenameNoteDialog : public Dialog
{
    Q_OBJECT

public:
    explicit RenameNoteDialog(QWidget* parent = nullptr);

    void SetName(const QString& name) { m_strName = name; }
    QString GetName() const { return m_strName; }

protected:
    void OnInitDialog() override;
    void DoDataExchange(bool save) override;

private:
    QString m_strName;
    QLineEdit* m_edit;
};

// Runs the dialog showing `name`; after true `name` holds what the user left, possibly empty.
bool RunRenameNoteDialog(QString& name, QWidget* parent);
