// SPDX-License-Identifier: GPL-3.0-or-later
#include "CAppManagerLauncher.h"

#include "SetupMessages.h"
#include "framework/CurrentDirectory.h"
#include "framework/DialogIds.h"
#include "framework/SetupUi.h"

#include <QDir>
#include <QProcess>
#include <QSettings>

namespace {

const QLatin1String kAppPathsOrganization("Microsoft");
const QLatin1String kAppPathsApplication("Windows");
// "Default" is how QSettings names a registry key's default value.
const QLatin1String kAppManagerKey("CurrentVersion/App Paths/CEAPPMGR.EXE/Default");

} // namespace

std::optional<QString> CAppManagerLauncher::AppManagerPath()
{
    QSettings settings(QSettings::NativeFormat, QSettings::SystemScope, kAppPathsOrganization,
                       kAppPathsApplication);
    // Only the App Paths entry itself names the application manager.
    settings.setFallbacksEnabled(false);
    const QVariant value = settings.value(kAppManagerKey);
    if (!value.isValid())
        return std::nullopt;
    return value.toString();
}

QString CAppManagerLauncher::IniPath(const QString& directory)
{
    return directory + QDir::separator() + SetupMessages::ProductTitle() + QStringLiteral(".ini");
}

QString CAppManagerLauncher::ParameterString(const QString& directory)
{
    return QLatin1Char('"') + IniPath(directory) + QLatin1Char('"');
}

bool CAppManagerLauncher::Launch(QWidget* owner)
{
    const std::optional<QString> manager = AppManagerPath();
    if (!manager) {
        m_ui.ShowMessage(nullptr, SetupMessages::AppManagerNotFound(), SetupMessages::Title(),
                         MbOk | MbIconWarning);
        return false;
    }

    const QString directory = CurrentDirectory();
    QProcess process;
    process.setProgram(*manager);
#ifdef Q_OS_WIN
    // A Windows program parses its own command line: it gets the quoted string as it stands.
    process.setNativeArguments(ParameterString(directory));
#else
    // Here a program receives a list, and the list is what keeps the path in one piece: the path
    // goes as one argument, without the quotes, whatever the directory's name holds.
    process.setArguments({IniPath(directory)});
#endif
    if (!process.startDetached()) {
        m_ui.ShowMessage(owner,
                         SetupMessages::AppManagerNotStarted(*manager, process.errorString()),
                         SetupMessages::Title(), MbOk | MbIconWarning);
        return false;
    }
    return true;
}
