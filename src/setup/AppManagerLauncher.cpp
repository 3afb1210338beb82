// SPDX-License-Identifier: GPL-3.0-or-later
#include "AppManagerLauncher.h"

#include "CurrentDirectory.h"
#include "SetupMessages.h"
#include "SetupUi.h"

#include <QDir>
#include <QProcess>
#include <QSettings>

namespace {

const QLatin1String kAppPathsOrganization("Microsoft");
const QLatin1String kAppPathsApplication("Windows");
// "Default" is how QSettings names a registry key's default value.
const QLatin1String kAppManagerKey("CurrentVersion/App Paths/CEAPPMGR.EXE/Default");

} // namespace

std::optional<QString> AppManagerLauncher::appManagerPath()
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

QString AppManagerLauncher::iniPath(const QString& directory)
{
    return directory + QDir::separator() + SetupMessages::productTitle() + QStringLiteral(".ini");
}

QString AppManagerLauncher::parameterString(const QString& directory)
{
    return QLatin1Char('"') + iniPath(directory) + QLatin1Char('"');
}

bool AppManagerLauncher::launch()
{
    const std::optional<QString> manager = appManagerPath();
    if (!manager) {
        m_ui.showMessage(QMessageBox::Warning, SetupMessages::title(),
                         SetupMessages::appManagerNotFound());
        return false;
    }

    const QString directory = currentDirectory();
    QProcess process;
    process.setProgram(*manager);
#ifdef Q_OS_WIN
    // A Windows program parses its own command line: it gets the quoted string as it stands.
    process.setNativeArguments(parameterString(directory));
#else
    // Here a program receives a list, and the list is what keeps the path in one piece: the path
    // goes as one argument, without the quotes, whatever the directory's name holds.
    process.setArguments({iniPath(directory)});
#endif
    if (!process.startDetached()) {
        m_ui.showMessage(QMessageBox::Warning, SetupMessages::title(),
                         SetupMessages::appManagerNotStarted(*manager, process.errorString()));
        return false;
    }
    return true;
}
