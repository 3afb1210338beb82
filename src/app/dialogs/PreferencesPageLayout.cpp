// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/dialogs/PreferencesPageLayout.h"

#include "app/ui/Dialog.h"

#include <QCheckBox>
#include <QVBoxLayout>

QCheckBox* AddCheckBox(QWidget* page, QVBoxLayout* layout, const QString& name, const QString& text)
{
    auto* box = new QCheckBox(text, page);
    box->setObjectName(name);
    layout->addWidget(box);
    return box;
}

QVBoxLayout* PageLayout(QWidget* page, int topDialogUnits)
{
    auto* layout = new QVBoxLayout(page);
    const QSize top = DialogUnitsToPixels(page, 4, topDialogUnits);
    layout->setContentsMargins(top.width(), top.height(), top.width(), top.width());
    layout->setSpacing(DialogUnitsToPixels(page, 0, 7).height());
    return layout;
}
