// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

class SetupUi;

// Finds the application manager through its App Paths entry and starts it with the path of the
// installation .ini file that lies in the current directory.
//
// The entry is read through QSettings' native format in the machine-wide scope, organisation
// "Microsoft", application "Windows": on Windows that is the registry key
// HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\App Paths\CEAPPMGR.EXE, its default
// value; elsewhere the INI file Qt keeps for that scope (on Linux Microsoft/Windows.conf in the
// first folder of XDG_CONFIG_DIRS, /etc/xdg when unset), key "Default" in the group
// [CurrentVersion/App Paths/CEAPPMGR.EXE].
class AppManagerLauncher
{
public:
    explicit AppManagerLauncher(SetupUi& ui) : m_ui(ui) {}

    // Starts the application manager without waiting for it. Returns true when it was started;
    // false, after telling the user why, when it could not be found or would not start.
    bool launch();

    // The application manager's path from its App Paths entry; nothing when there is no entry.
    static std::optional<QString> appManagerPath();

    // The .ini file's path in directory, and the same path in double quotes: the parameter
    // string a command line passes.
    static QString iniPath(const QString& directory);
    static QString parameterString(const QString& directory);

private:
    SetupUi& m_ui;
};
