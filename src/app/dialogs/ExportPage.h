// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class Preferences;
class QCheckBox;

// "Export": how the outline is written out.
class ExportPage : public QWidget
{
    Q_OBJECT

public:
    explicit ExportPage(QWidget* parent = nullptr);

    void load(const Preferences& options);
    void store(Preferences& options) const;

private:
    QCheckBox* m_numberHeadings;
};
