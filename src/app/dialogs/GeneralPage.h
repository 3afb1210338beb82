// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/ui/Dialog.h"

class QCheckBox;

// "General": the options that change how the program behaves.
class GeneralPage : public PreferencesPage
{
    Q_OBJECT

public:
    explicit GeneralPage(QWidget* parent = nullptr);

    int m_bShowLines = 0;
    int m_bWarningOnDelete = 0;
    int m_bAutoOpenLastDocument = 0;
    int m_bAutoExpandOverview = 0;

protected:
    void DoDataExchange(bool save) override;

private:
    QCheckBox* m_warningOnDelete;
    QCheckBox* m_autoOpenLastDocument;
    QCheckBox* m_showLines;
    QCheckBox* m_autoExpandOverview;
};
