// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/dialogs/RenameNoteDialog.h"

#include "app/ui/DialogButtons.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

// Asks for a note's title in one text field that starts with the current title.
// runRenameNoteDialog() carries the title in and out: setName() fills the field before the dialog
// runs and name() reads it after OK. The text is not checked, so an empty title is returned like
// any other.
RenameNoteDialog::RenameNoteDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Rename Note"));

    auto* prompt = new QLabel(QStringLiteral("Enter the name of the note below:"), this);
    auto* label = new QLabel(QStringLiteral("Note name:"), this);
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("noteNameEdit"));
    // Room for a title of a few words.
    m_edit->setMinimumWidth(fontMetrics().averageCharWidth() * 30);
    label->setBuddy(m_edit);

    auto* grid = new QGridLayout;
    grid->addWidget(prompt, 0, 0, 1, 2);
    grid->addWidget(label, 1, 0);
    grid->addWidget(m_edit, 1, 1);
    // Spare width goes to the second column, so the field grows with the window while the label
    // does not.
    grid->setColumnStretch(1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch(1);
    layout->addWidget(addDialogButtons(this, true));
    m_edit->setFocus();
}

void RenameNoteDialog::setName(const QString& name)
{
    m_edit->setText(name);
    m_edit->selectAll();
}

QString RenameNoteDialog::name() const
{
    return m_edit->text();
}

bool runRenameNoteDialog(QString& name, QWidget* parent)
{
    RenameNoteDialog dialog(parent);
    dialog.setName(name);
    // Cancelling returns before the assignment, so the caller's name keeps its old value.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    name = dialog.name();
    return true;
}
