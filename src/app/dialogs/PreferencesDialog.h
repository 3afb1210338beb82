// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/ui/Dialog.h"

class Preferences;
class QCheckBox;
class QLineEdit;
class QSpinBox;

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

// "Backups": the copies a save keeps of the file it replaces, and the copy kept for recovery
// after a crash.
class BackupsPage : public PreferencesPage
{
    Q_OBJECT

public:
    explicit BackupsPage(QWidget* parent = nullptr);

    int m_bKeepBackups = 1;
    int m_nNumberOfBackups = 3;
    QString m_strBackupFolder;
    int m_nRecoveryMinutes = 1; // 0: off

protected:
    void DoDataExchange(bool save) override;
    void OnOK() override;

private:
    QCheckBox* m_keepBackups;
    QSpinBox* m_numberOfBackups;
    QLineEdit* m_backupFolder;
    QSpinBox* m_recoveryMinutes;
};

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
