// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Whether two outlines hold the same notes, field by field: what the fuzz targets check after a
// round trip.

#include "core/outline/NoteList.h"

inline bool sameNotes(const NoteList& a, const NoteList& b)
{
    if (a.count() != b.count())
        return false;
    for (qsizetype pos = 1; pos <= a.count(); ++pos) {
        const Note& x = *a.at(pos);
        const Note& y = *b.at(pos);
        if (x.title() != y.title() || x.text() != y.text() || x.level() != y.level() ||
            x.icon() != y.icon() || x.reserved() != y.reserved())
            return false;
    }
    return true;
}
