// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The current directory spelt the platform's way (backslashes on Windows), without a trailing
// separator unless it is a root; empty when it cannot be read.
QString currentDirectory();
