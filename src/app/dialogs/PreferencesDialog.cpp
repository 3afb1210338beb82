// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/dialogs/PreferencesDialog.h"

#include "app/Prompter.h"
#include "app/dialogs/BackupsPage.h"
#include "app/dialogs/ExportPage.h"
#include "app/dialogs/GeneralPage.h"
#include "core/document/Preferences.h"

PreferencesDialog::PreferencesDialog(QWidget* parent) : PagedDialog(parent)
{
    m_page1 = new GeneralPage;
    m_page2 = new ExportPage;
    m_page3 = new BackupsPage;
    AddPage(m_page1);
    AddPage(m_page2);
    AddPage(m_page3);
    // The handheld's sheet had only OK and was cancelled by closing it; a desktop user looks for
    // Cancel beside OK.
    AddCancelButton();
    SetDialogSize(186, 160);
}

void RunOptionsSheet(Preferences& options, QWidget* parent)
{
    PreferencesDialog sheet(parent);
    sheet.SetTitle(QStringLiteral("Options"));
    GeneralPage& general = sheet.Page1();
    general.m_bShowLines = options.m_nShowLinesInTree;
    general.m_bWarningOnDelete = options.m_nWarningOnDelete;
    general.m_bAutoOpenLastDocument = options.m_nAutoOpenLastDocument;
    general.m_bAutoExpandOverview = options.m_nAutoExpandOverview;
    ExportPage& exportPage = sheet.Page2();
    exportPage.m_bNumberHeadings = options.m_nNumberAttributesOnExport;
    BackupsPage& backups = sheet.Page3();
    backups.m_bKeepBackups = options.m_nKeepBackups;
    backups.m_nNumberOfBackups = options.m_nNumberOfBackups;
    backups.m_strBackupFolder = options.m_strBackupFolder;
    backups.m_nRecoveryMinutes = options.m_nRecoveryMinutes;

    // Cancel or closing the window keeps the options as they were, even those of a page the user
    // already left.
    if (sheet.DoModal() != QDialog::Accepted)
        return;

    options.m_nShowLinesInTree = general.m_bShowLines;
    options.m_nWarningOnDelete = general.m_bWarningOnDelete;
    options.m_nAutoOpenLastDocument = general.m_bAutoOpenLastDocument;
    options.m_nAutoExpandOverview = general.m_bAutoExpandOverview;
    options.m_nNumberAttributesOnExport = exportPage.m_bNumberHeadings;
    options.m_nKeepBackups = backups.m_bKeepBackups;
    options.m_nNumberOfBackups = backups.m_nNumberOfBackups;
    options.m_strBackupFolder = backups.m_strBackupFolder;
    options.m_nRecoveryMinutes = backups.m_nRecoveryMinutes;
}
