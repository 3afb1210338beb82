// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/document/Preferences.h"

#include "core/document/RegistryValues.h"

bool Preferences::Load()
{
    m_nWarningOnDelete = Registry::WarningOnDelete.Get();
    m_nAutoOpenLastDocument = Registry::AutoOpenLastDocument.Get();
    m_nNumberAttributesOnExport = Registry::NumberAttributesOnExport.Get();
    m_nShowLinesInTree = Registry::ShowLinesInTree.Get();
    m_nAutoExpandOverview = Registry::AutoExpandOverview.Get();
    m_nKeepBackups = Registry::KeepBackups.Get();
    m_nNumberOfBackups = Registry::NumberOfBackups.Get();
    m_strBackupFolder = Registry::BackupFolder.Get();
    m_nRecoveryMinutes = Registry::RecoveryMinutes.Get();
    return true;
}

void Preferences::Save() const
{
    Registry::WarningOnDelete.Set(m_nWarningOnDelete);
    Registry::AutoOpenLastDocument.Set(m_nAutoOpenLastDocument);
    Registry::NumberAttributesOnExport.Set(m_nNumberAttributesOnExport);
    Registry::ShowLinesInTree.Set(m_nShowLinesInTree);
    Registry::AutoExpandOverview.Set(m_nAutoExpandOverview);
    Registry::KeepBackups.Set(m_nKeepBackups);
    Registry::NumberOfBackups.Set(m_nNumberOfBackups);
    Registry::BackupFolder.Set(m_strBackupFolder);
    Registry::RecoveryMinutes.Set(m_nRecoveryMinutes);
    if (m_onSaved)
        m_onSaved();
}

void Preferences::applyFirstStartDefaults()
{
    // Written rather than defaulted: the store is not empty after this first run, and a user
    // who had run the program before kept the old default (off) without storing it.
    if (Settings::isEmpty())
        Registry::AutoOpenLastDocument.Set(1);
}
