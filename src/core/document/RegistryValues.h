// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Every stored setting of the program, with its section, name and default, in one place.

#include "core/io/Settings.h"

namespace Registry {

inline constexpr ProfileInt InstanceWindow{"InstanceInfo", "hWnd", 0};
inline constexpr ProfileString Version{"Version", "Version"};
inline constexpr ProfileString InstallDir{"InstallInfo", "InstallDir"};
inline constexpr ProfileString LastDocument{"LastDocument", "FilePath"};
// The documents last opened or saved, newest first (File > Open Recent).
inline constexpr ProfileString RecentFiles[10] = {
    {"RecentFileList", "File1"},  {"RecentFileList", "File2"}, {"RecentFileList", "File3"},
    {"RecentFileList", "File4"},  {"RecentFileList", "File5"}, {"RecentFileList", "File6"},
    {"RecentFileList", "File7"},  {"RecentFileList", "File8"}, {"RecentFileList", "File9"},
    {"RecentFileList", "File10"},
};

inline constexpr ProfileInt WarningOnDelete{"Options", "WarningOnDelete", 0};
inline constexpr ProfileInt AutoOpenLastDocument{"Options", "AutoOpenLastDocument", 0};
inline constexpr ProfileInt NumberAttributesOnExport{"Options", "NumberAttributesOnExport", 0};
// The outline draws lines until the user has stored a choice, so the options sheet shows the box
// checked then too: an OK that changed nothing must not take the lines away.
inline constexpr ProfileInt ShowLinesInTree{"Options", "ShowLinesInTree", 1};
inline constexpr ProfileInt AutoExpandOverview{"Options", "AutoExpandOverview", 0};
// When a document with changes is closed or replaced: 0 saves it without asking, 1 asks first.
// Users who ran the program before the choice existed keep the quiet save; new users are given
// 1 at their first start (Preferences::applyFirstStartDefaults).
inline constexpr ProfileInt AskToSaveChanges{"Options", "AskToSaveChanges", 0};
// Saving a document keeps the file it replaces: this many backups (1 to 9), beside the document
// or, when BackupFolder names one, in that folder.
inline constexpr ProfileInt KeepBackups{"Options", "KeepBackups", 1};
inline constexpr ProfileInt NumberOfBackups{"Options", "NumberOfBackups", 3};
inline constexpr ProfileString BackupFolder{"Options", "BackupFolder"};
// While a document has unsaved changes, a copy for recovery after a crash is written this often,
// in minutes; 0 writes none.
inline constexpr ProfileInt RecoveryMinutes{"Options", "RecoveryMinutes", 1};

// Where the window was, and the folder File Open last showed. Geometry and splitter are stored as
// base64 of Qt's own state blobs.
inline constexpr ProfileString WindowGeometry{"Window", "Geometry"};
inline constexpr ProfileString SplitterState{"Window", "Splitter"};
inline constexpr ProfileString OpenFolder{"Window", "OpenFolder"};

inline constexpr ProfileString UserCategories{"Categories", "UserAttCategories"};

// Whether Find and Replace look through the notes' titles as well as their texts.
inline constexpr ProfileInt FindInTitles{"Find", "SearchTitles", 0};

// Recent search strings, newest first.
inline constexpr ProfileString RecentFinds[5] = {
    {"RecentUserFinds", "FI1"}, {"RecentUserFinds", "FI2"}, {"RecentUserFinds", "FI3"},
    {"RecentUserFinds", "FI4"}, {"RecentUserFinds", "FI5"},
};

} // namespace Registry
