// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <functional>

// The user options. They live in the settings store only, never in a document.
class Preferences
{
public:
    // Reads the values; anything non-zero counts as set. Always succeeds.
    bool Load();
    // Writes the values as they stand (0 or 1 once the sheet has set them).
    void Save() const;
    // At the program's start: a user with no settings yet gets the defaults new users get
    // (the last document reopened at start); stored settings stay as they are.
    static void applyFirstStartDefaults();

    // Any non-zero stored value counts as set.
    bool GetWarningOnDelete() const { return m_nWarningOnDelete != 0; }
    bool GetAutoOpenLastDocument() const { return m_nAutoOpenLastDocument != 0; }
    bool GetNumberAttributesOnExport() const { return m_nNumberAttributesOnExport != 0; }
    bool GetShowLinesInTree() const { return m_nShowLinesInTree != 0; }
    bool GetAutoExpandOverview() const { return m_nAutoExpandOverview != 0; }

    // The values as stored. The sheet shows a value other than 0 or 1 unchecked (a stored 5
    // counts as set, yet the box is clear) and, on OK, writes 0 or 1 back.
    int m_nNumberAttributesOnExport = 0;
    int m_nWarningOnDelete = 0;
    int m_nAutoOpenLastDocument = 0;
    int m_nShowLinesInTree = 1;
    int m_nAutoExpandOverview = 0;

    // The backups a save keeps: whether, how many (1 to 9), and where (empty: beside the
    // document).
    int m_nKeepBackups = 1;
    int m_nNumberOfBackups = 3;
    QString m_strBackupFolder;
    // How often, in minutes, a copy for recovery after a crash is written; 0: never.
    int m_nRecoveryMinutes = 1;

    // Called once the values are stored, so what depends on them can follow.
    std::function<void()> m_onSaved;
};
