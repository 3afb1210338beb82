// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/io/InstalledFiles.h"

#include <QDir>
#include <QFileInfo>

// Set by the build from the install layout; the default is the layout GNUInstallDirs gives.
#ifndef JOTTERWICK_DATA_FROM_BINDIR
#define JOTTERWICK_DATA_FROM_BINDIR "../share/jotterwick"
#endif

namespace {

// The folders looked in, in order: the program's own first, so a build tree never picks up an
// older installation's files.
QStringList folders(const QString& programDir)
{
    const QDir dir(programDir);
    return {QDir::cleanPath(dir.absolutePath()),
            QDir::cleanPath(dir.absoluteFilePath(QStringLiteral(JOTTERWICK_DATA_FROM_BINDIR)))};
}

} // namespace

QString findHelpPage(const QString& programDir)
{
    // Without an application object there is no program folder; the current folder is not one.
    if (programDir.isEmpty())
        return {};
    for (const QString& folder : folders(programDir)) {
        const QString page = QDir(folder).filePath(QStringLiteral("Jotterwick.htm"));
        if (QFileInfo(page).isFile())
            return page;
    }
    return {};
}

QString findShippedTemplates(const QString& programDir)
{
    if (programDir.isEmpty())
        return {};
    for (const QString& folder : folders(programDir)) {
        const QString templates = QDir(folder).filePath(QStringLiteral("templates"));
        if (QFileInfo(templates).isDir())
            return templates;
    }
    return {};
}
