// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

// The first dialog: what is about to happen, with Install and Cancel.
class InstallPromptDialog : public QDialog
{
    Q_OBJECT

public:
    explicit InstallPromptDialog(QWidget* parent = nullptr);
};
