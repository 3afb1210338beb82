// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

class BackupsPage;
class ExportPage;
class GeneralPage;
class Preferences;
class QTabWidget;

// The options sheet: "General" first, then "Export" and "Backups", under tabs.
class PreferencesDialog : public QDialog
{
    Q_OBJECT

public:
    explicit PreferencesDialog(QWidget* parent = nullptr);

    // Shows `options` in every page.
    void load(const Preferences& options);
    // Takes back the values of the pages the user opened. A page never opened leaves its
    // options as they were, even values no check box can show (a stored 5).
    void store(Preferences& options) const;

private:
    QTabWidget* m_tabs;
    GeneralPage* m_general;
    ExportPage* m_export;
    BackupsPage* m_backups;
    // Which tabs have been current, by index: the first one is when the sheet opens.
    QList<bool> m_opened;
};

// Shows the options in the sheet and, when the user closes it with OK, takes the pages' values
// back into `options` (0 or 1 for every page that was shown). The caller stores them.
void runOptionsSheet(Preferences& options, QWidget* parent);
