// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Whether two outlines hold the same notes, field by field: what the fuzz targets check after a
// round trip.

#include "core/outline/NoteList.h"

inline bool SameNotes(const NoteList& a, const NoteList& b)
{
    if (a.GetCount() != b.GetCount())
        return false;
    for (qsizetype pos = 1; pos <= a.GetCount(); ++pos) {
        const Note& x = *a.GetAt(pos);
        const Note& y = *b.GetAt(pos);
        if (x.GetTitle() != y.GetTitle() || x.GetText() != y.GetText() ||
            x.GetLevel() != y.GetLevel() || x.GetIcon() != y.GetIcon() ||
            x.GetReserved() != y.GetReserved())
            return false;
    }
    return true;
}
