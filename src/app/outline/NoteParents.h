// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class OutlineModel;
class QPainter;
class QRect;
class QStyleOptionViewItem;

// The titles of the parents of the note at `pos`, the outermost first, joined by " › "
// ("Projects › 2026"); empty for a note at the top. Only the nearest parents of a very deep note
// are named, after an ellipsis, so a row costs the same however deep a foreign file goes. Made
// for the rows being drawn, never for all notes at once.
QString noteParentsText(const OutlineModel& outline, qsizetype pos);

// Draws `text` in `area` in the muted colour of a list's secondary text, elided at its start so
// that the nearest parents stay in sight.
void drawMutedText(QPainter* painter, const QStyleOptionViewItem& option, const QRect& area,
                   const QString& text);
