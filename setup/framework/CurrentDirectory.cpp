// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/CurrentDirectory.h"

#include <QDir>

// Gives the working directory with native separators, backslashes on Windows.
QString CurrentDirectory()
{
    return QDir::toNativeSeparators(QDir::currentPath());
}
