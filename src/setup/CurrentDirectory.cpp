// SPDX-License-Identifier: GPL-3.0-or-later
#include "CurrentDirectory.h"

#include <QDir>

// Reads the process's working directory afresh at each call.
QString currentDirectory()
{
    return QDir::toNativeSeparators(QDir::currentPath());
}
