// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QCheckBox;
class QVBoxLayout;
class QWidget;

// What the pages of the options sheet are built from.

// A check box named `name` (for the tests) at the end of `layout`.
QCheckBox* addCheckBox(QWidget* page, QVBoxLayout* layout, const QString& name,
                       const QString& text);

// A stored option shows as checked only when it is 1, and a box reads back as 0 or 1.
void showOption(QCheckBox* box, int value);
int readOption(const QCheckBox* box);
