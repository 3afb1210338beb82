// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/ui/Dialog.h"

#include <QString>

class QCheckBox;
class QLineEdit;
class QSpinBox;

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
