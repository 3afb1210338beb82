// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// What became of a save: whether the file was written and, if not, the message saying why
// (empty when nothing went wrong that the user needs to hear about).
struct SaveOutcome
{
    bool saved = false;
    QString reason;
};
