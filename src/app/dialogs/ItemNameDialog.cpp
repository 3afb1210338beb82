// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/dialogs/ItemNameDialog.h"

#include "app/Prompter.h"
#include "app/ui/InputPanel.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

ItemNameDialog::ItemNameDialog(QWidget* parent) : Dialog(parent)
{
    setWindowTitle(QStringLiteral("Note details"));

    auto* prompt = new QLabel(
        QStringLiteral("Enter the name of the new item for the catalogue below:"), Body());
    prompt->setWordWrap(true);
    auto* label = new QLabel(QStringLiteral("Item Name:"), Body());
    m_edit = new QLineEdit(Body());
    m_edit->setObjectName(QStringLiteral("itemNameEdit"));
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
    SetDialogSize(156, 44);
}

void ItemNameDialog::OnInitDialog()
{
    Dialog::OnInitDialog();
    m_edit->setFocus();
    SetInputPanel(this, true);
}

void ItemNameDialog::OnOK()
{
    const QString name = m_edit->text();
    if (name.isEmpty()) {
        Prompter::Get().showMessage(QStringLiteral("A note category must have a name!"));
        return;
    }
    if (name.contains(QLatin1Char('$')) || name.contains(QLatin1Char(','))) {
        Prompter::Get().showMessage(
            QStringLiteral("A note category cannot contain\nthe characters '$' or ','"));
        return;
    }
    SetInputPanel(this, false);
    Dialog::OnOK();
}

void ItemNameDialog::DoDataExchange(bool save)
{
    ExchangeText(save, m_edit, m_strItemName);
}
