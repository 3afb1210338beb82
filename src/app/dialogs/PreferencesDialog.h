// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/ui/Dialog.h"

class BackupsPage;
class ExportPage;
class GeneralPage;
class Preferences;

// The options sheet: "General" first, then "Export" and "Backups".
class PreferencesDialog : public PagedDialog
{
    Q_OBJECT

public:
    explicit PreferencesDialog(QWidget* parent = nullptr);

    GeneralPage& Page1() { return *m_page1; }
    ExportPage& Page2() { return *m_page2; }
    BackupsPage& Page3() { return *m_page3; }

private:
    GeneralPage* m_page1;
    ExportPage* m_page2;
    BackupsPage* m_page3;
};

// Shows the options in the sheet and, when the user closes it with OK, takes the pages' values
// back into `options` (0 or 1 for every page that was shown). The caller stores them.
void RunOptionsSheet(Preferences& options, QWidget* parent);
