// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/document/Preferences.h"

#include "core/document/RegistryValues.h"

bool Preferences::load()
{
    m_warningOnDelete = Registry::WarningOnDelete.value();
    m_autoOpenLastDocument = Registry::AutoOpenLastDocument.value();
    m_numberAttributesOnExport = Registry::NumberAttributesOnExport.value();
    m_showLinesInTree = Registry::ShowLinesInTree.value();
    m_autoExpandOverview = Registry::AutoExpandOverview.value();
    m_askToSaveChanges = Registry::AskToSaveChanges.value();
    m_keepBackups = Registry::KeepBackups.value();
    m_numberOfBackups = Registry::NumberOfBackups.value();
    m_backupFolder = Registry::BackupFolder.value();
    m_recoveryMinutes = Registry::RecoveryMinutes.value();
    return true;
}

void Preferences::save() const
{
    Registry::WarningOnDelete.setValue(m_warningOnDelete);
    Registry::AutoOpenLastDocument.setValue(m_autoOpenLastDocument);
    Registry::NumberAttributesOnExport.setValue(m_numberAttributesOnExport);
    Registry::ShowLinesInTree.setValue(m_showLinesInTree);
    Registry::AutoExpandOverview.setValue(m_autoExpandOverview);
    Registry::AskToSaveChanges.setValue(m_askToSaveChanges);
    Registry::KeepBackups.setValue(m_keepBackups);
    Registry::NumberOfBackups.setValue(m_numberOfBackups);
    Registry::BackupFolder.setValue(m_backupFolder);
    Registry::RecoveryMinutes.setValue(m_recoveryMinutes);
    if (m_onSaved)
        m_onSaved();
}

void Preferences::applyFirstStartDefaults()
{
    // Written rather than defaulted: the store is not empty after this first run, and a user
    // who had run the program before kept the old defaults (the last document not reopened, the
    // quiet save) without storing them. One look at the store: the first write fills it.
    if (Settings::isEmpty()) {
        Registry::AutoOpenLastDocument.setValue(1);
        Registry::AskToSaveChanges.setValue(1);
    }
}
