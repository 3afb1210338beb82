// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// A tree item's path is its ancestors' labels and its own, joined by backslashes. A note's title
// is the part after the last backslash (all of it when there is none).
QString titleFromItemPath(const QString& itemPath);
