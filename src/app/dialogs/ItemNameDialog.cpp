// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/dialogs/ItemNameDialog.h"

#include "app/Prompter.h"
#include "app/ui/DialogButtons.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

// Builds a small form around one text field, whose text accept() checks before it lets the dialog
// end. The field is the only state: the checks and itemName() both read it, so a caller that asks
// for the name after OK gets the text that was checked.
ItemNameDialog::ItemNameDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Note details"));

    auto* prompt =
        new QLabel(QStringLiteral("Enter the name of the new item for the catalogue below:"), this);
    prompt->setWordWrap(true);
    auto* label = new QLabel(QStringLiteral("Item Name:"), this);
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("itemNameEdit"));
    // Room for a name of a few words.
    m_edit->setMinimumWidth(fontMetrics().averageCharWidth() * 30);
    label->setBuddy(m_edit);

    auto* grid = new QGridLayout;
    grid->addWidget(prompt, 0, 0, 1, 2);
    grid->addWidget(label, 1, 0);
    grid->addWidget(m_edit, 1, 1);
    grid->setColumnStretch(1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch(1);
    layout->addWidget(addDialogButtons(this, true));
    m_edit->setFocus();
}

QString ItemNameDialog::itemName() const
{
    return m_edit->text();
}

void ItemNameDialog::accept()
{
    const QString name = m_edit->text();
    // Nothing is trimmed, so a name of one space passes this test. A refusal returns before
    // QDialog::accept(), which leaves the dialog open with the typed text still there to correct.
    if (name.isEmpty()) {
        Prompter::instance().showMessage(QStringLiteral("A note category must have a name!"));
        return;
    }
    if (name.contains(QLatin1Char('$')) || name.contains(QLatin1Char(','))) {
        Prompter::instance().showMessage(
            QStringLiteral("A note category cannot contain\nthe characters '$' or ','"));
        return;
    }
    QDialog::accept();
}
