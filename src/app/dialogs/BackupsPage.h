// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class Preferences;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

// "Backups": the copies a save keeps of the file it replaces, and the copy kept for recovery
// after a crash.
class BackupsPage : public QWidget
{
    Q_OBJECT

public:
    explicit BackupsPage(QWidget* parent = nullptr);

    // Numbers out of range show as the nearest allowed one.
    void load(const Preferences& options);
    void store(Preferences& options) const;

private:
    void enableBackupControls(bool on);

    QCheckBox* m_keepBackups;
    QSpinBox* m_numberOfBackups;
    QLineEdit* m_backupFolder;
    QPushButton* m_browse;
    QSpinBox* m_recoveryMinutes;
};
