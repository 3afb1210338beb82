// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/outline/ItemPath.h"

// Cuts a path after its last backslash; with none, lastIndexOf's -1 plus 1 keeps everything.
QString titleFromItemPath(const QString& itemPath)
{
    return itemPath.mid(itemPath.lastIndexOf(QLatin1Char('\\')) + 1);
}
