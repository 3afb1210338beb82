// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCoreApplication>
#include <QString>

// Where the files shipped with the program are. A built program has them beside it; an installed
// one keeps them in its data folder (<prefix>/share/jotterwick), found relative to the program's
// own folder so that an installation can be moved to another prefix.

// The help page: programDir/Jotterwick.htm, else the data folder's copy. Empty when neither exists.
QString findHelpPage(const QString& programDir = QCoreApplication::applicationDirPath());

// The folder of example templates: programDir/templates, else the data folder's templates/.
// Empty when neither exists.
QString findShippedTemplates(const QString& programDir = QCoreApplication::applicationDirPath());
