// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QCheckBox;
class QVBoxLayout;
class QWidget;

// What the pages of the options sheet are built from.

// A check box named `name` (for the tests) at the end of `layout`.
QCheckBox* AddCheckBox(QWidget* page, QVBoxLayout* layout, const QString& name,
                       const QString& text);

// The boxes sit one under the other with a little air between them, as on the handheld's pages.
QVBoxLayout* PageLayout(QWidget* page, int topDialogUnits);
