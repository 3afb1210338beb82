// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/ui/Dialog.h"

class COptions;
class QCheckBox;
class QLineEdit;
class QSpinBox;

// "General": the options that change how the program behaves.
class CPage1 : public CPropertyPage
{
    Q_OBJECT

public:
    explicit CPage1(QWidget* parent = nullptr);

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
class CPage2 : public CPropertyPage
{
    Q_OBJECT

public:
    explicit CPage2(QWidget* parent = nullptr);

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
class CPage3 : public CPropertyPage
{
    Q_OBJECT

public:
    explicit CPage3(QWidget* parent = nullptr);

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
class COptionsSheet : public CPropertySheet
{
    Q_OBJECT

public:
    explicit COptionsSheet(QWidget* parent = nullptr);

    CPage1& Page1() { return *m_page1; }
    CPage2& Page2() { return *m_page2; }
    CPage3& Page3() { return *m_page3; }

private:
    CPage1* m_page1;
    CPage2* m_page2;
    CPage3* m_page3;
};

// Shows the options in the sheet and, when the user closes it with OK, takes the pages' values
// back into `options` (0 or 1 for every page that was shown). The caller stores them.
void RunOptionsSheet(COptions& options, QWidget* parent);
