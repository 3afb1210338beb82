// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

// The last confirmation before the application manager is started.
class DownloadDialog : public QDialog
{
    Q_OBJECT

public:
    explicit DownloadDialog(QWidget* parent = nullptr);
};
