// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Another program changed the document's file while the document has changes of its own.
// Save As... and Cancel are always offered; the others only where this copy can act on them.
struct ChangedOnDiskQuestion
{
    QString path; // the file, as the user knows it
    // Keep mine: the file counts as read and the next save replaces it. Not for a copy that
    // cannot write the file (read-only).
    bool offerKeepMine = true;
    // Where the name leads now, when it has become a link since the file was opened or last
    // saved; then only Save As... and Cancel are offered, as a save will not write through it.
    QString nowLinkTo;
};
