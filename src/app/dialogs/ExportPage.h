// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/ui/Dialog.h"

class QCheckBox;

// "Export": how the outline is written out.
class ExportPage : public PreferencesPage
{
    Q_OBJECT

public:
    explicit ExportPage(QWidget* parent = nullptr);

    int m_bNumberHeadings = 0;

protected:
    void DoDataExchange(bool save) override;
    // Reads its box once more when the sheet's OK applies.
    void OnOK() override;

private:
    QCheckBox* m_numberHeadings;
};
