// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/dialogs/RenameNoteDialog.h"

#include "app/Prompter.h"
#include "app/ui/InputPanel.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

RenameNoteDialog::RenameNoteDialog(QWidget* parent) : Dialog(parent)
{
    setWindowTitle(QStringLiteral("Rename Note"));

    auto* prompt = new QLabel(QStringLiteral("Enter the name of the note below:"), Body());
    auto* label = new QLabel(QStringLiteral("Note name:"), Body());
    m_edit = new QLineEdit(Body());
    m_edit->setObjectName(QStringLiteral("noteNameEdit"));
    label->setBuddy(m_edit);

    auto* layout = new QGridLayout(Body());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(prompt, 0, 0, 1, 2);
    layout->addWidget(label, 1, 0);
    layout->addWidget(m_edit, 1, 1);
    layout->setColumnStretch(1, 1);
    layout->setRowStretch(2, 1);

    AddCancelButton();
    // As wide as on the handheld; the height there was mostly room for the input panel.
    SetDialogSize(166, 40);
}

void RenameNoteDialog::OnInitDialog()
{
    Dialog::OnInitDialog();
    m_edit->setFocus();
    m_edit->selectAll();
    SetInputPanel(this, true);
}

void RenameNoteDialog::DoDataExchange(bool save)
{
    ExchangeText(save, m_edit, m_strName);
}

bool RunRenameNoteDialog(QString& name, QWidget* parent)
{
    RenameNoteDialog dlg(parent);
    dlg.SetName(name);
    if (dlg.DoModal() != QDialog::Accepted)
        return false;
    name = dlg.GetName();
    return true;
}
