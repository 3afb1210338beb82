// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/dialogs/PreferencesPageLayout.h"

#include <QCheckBox>
#include <QVBoxLayout>

// Creates the check boxes of the options pages and translates between their state and the stored
// integers.
QCheckBox* addCheckBox(QWidget* page, QVBoxLayout* layout, const QString& name, const QString& text)
{
    auto* box = new QCheckBox(text, page);
    box->setObjectName(name);
    layout->addWidget(box);
    return box;
}

void showOption(QCheckBox* box, int value)
{
    // A stored 5 shows unchecked, and readOption() then gives 0.
    box->setChecked(value == 1);
}

int readOption(const QCheckBox* box)
{
    return box->isChecked() ? 1 : 0;
}
