// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

class QLineEdit;

// "Rename Note": asks for a note's title. The name may be preset to show the current title; after
// Accepted it holds what the user left in the field, possibly empty.
class RenameNoteDialog : public QDialog
{
    Q_OBJECT

public:
    explicit RenameNoteDialog(QWidget* parent = nullptr);

    // Shown selected, so typing replaces it.
    void setName(const QString& name);
    QString name() const;

private:
    QLineEdit* m_edit;
};

// Runs the dialog showing `name`; after true `name` holds what the user left, possibly empty.
bool runRenameNoteDialog(QString& name, QWidget* parent);
