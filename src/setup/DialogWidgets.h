// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QLabel>
#include <QPushButton>

// The pieces the setup dialogs are made of. `name` becomes the widget's object name, by which it
// is found from outside.
namespace DialogWidgets {

// A paragraph of plain text, wrapped to the dialog's width.
inline QLabel* paragraph(QDialog* dialog, const QString& name, const QString& text)
{
    auto* label = new QLabel(text, dialog);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

// The button that goes on (the default, accepting the dialog) or the one that cancels it.
inline QPushButton* button(QDialog* dialog, const QString& name, const QString& text, bool goesOn)
{
    auto* button = new QPushButton(text, dialog);
    button->setObjectName(name);
    button->setDefault(goesOn);
    QObject::connect(button, &QPushButton::clicked, dialog,
                     goesOn ? &QDialog::accept : &QDialog::reject);
    return button;
}

} // namespace DialogWidgets
