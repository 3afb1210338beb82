// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <functional>

// The user options. They live in the settings store only, never in a document.
class Preferences
{
public:
    // Reads the values; anything non-zero counts as set. Always succeeds.
    bool load();
    // Writes the values as they stand (0 or 1 once the sheet has set them).
    void save() const;
    // At the program's start: a user with no settings yet gets the defaults new users get
    // (the last document reopened at start, asked before changes are saved); stored settings
    // stay as they are.
    static void applyFirstStartDefaults();

    // Any non-zero stored value counts as set.
    bool warningOnDelete() const { return m_warningOnDelete != 0; }
    bool autoOpenLastDocument() const { return m_autoOpenLastDocument != 0; }
    bool numberAttributesOnExport() const { return m_numberAttributesOnExport != 0; }
    bool showLinesInTree() const { return m_showLinesInTree != 0; }
    bool autoExpandOverview() const { return m_autoExpandOverview != 0; }
    // Closing or replacing a document with changes asks Save / Discard / Cancel instead of
    // saving it quietly.
    bool askToSaveChanges() const { return m_askToSaveChanges != 0; }

    // The values as stored. The sheet shows a value other than 0 or 1 unchecked (a stored 5
    // counts as set, yet the box is clear) and, on OK, writes 0 or 1 back.
    int m_numberAttributesOnExport = 0;
    int m_warningOnDelete = 0;
    int m_autoOpenLastDocument = 0;
    int m_showLinesInTree = 1;
    int m_autoExpandOverview = 0;
    int m_askToSaveChanges = 0;

    // The backups a save keeps: whether, how many (1 to 9), and where (empty: beside the
    // document).
    int m_keepBackups = 1;
    int m_numberOfBackups = 3;
    QString m_backupFolder;
    // How often, in minutes, a copy for recovery after a crash is written; 0: never.
    int m_recoveryMinutes = 1;

    // Called once the values are stored, so what depends on them can follow.
    std::function<void()> m_onSaved;
};
