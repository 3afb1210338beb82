// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The product setup installs, and the messages it reports with: those of the flow under one
// title, the one about the command line under the program's name.
namespace SetupMessages {

inline QString productTitle()
{
    return QStringLiteral("Jotterwick for Pocket PC");
}

inline QString title()
{
    return QStringLiteral("Setup - Jotterwick for Pocket PC");
}

inline QString complete()
{
    return QStringLiteral("Setup complete");
}

inline QString aborted()
{
    return QStringLiteral("Setup aborted");
}

inline QString appManagerNotFound()
{
    return QStringLiteral("Setup failed!\nCould not find CE application manager.");
}

// The application manager was found but would not start; reason is the system's word for why.
inline QString appManagerNotStarted(const QString& program, const QString& reason)
{
    return QStringLiteral("Setup failed!\nCould not start CE application manager \"%1\".\n%2")
        .arg(program, reason);
}

inline QString programName()
{
    return QStringLiteral("setup");
}

// A document named on the command line could not be read.
inline QString documentNotOpened()
{
    return QStringLiteral("Failed to open document.");
}

} // namespace SetupMessages
