// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/outline/NoteParents.h"

#include "core/outline/OutlineModel.h"

#include <QPainter>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionViewItem>

namespace {

// More would not fit a row anyway.
constexpr int kMostParents = 24;

} // namespace

QString noteParentsText(const OutlineModel& outline, qsizetype pos)
{
    QStringList parents;
    qsizetype up = outline.parentOf(pos);
    // Climbs from the nearest parent outwards and stops at the root, position 0, or at the limit.
    for (; up > 0 && parents.size() < kMostParents; up = outline.parentOf(up))
        parents.prepend(outline.nodeAt(up)->title());
    // A position is left over only when the limit ended the loop: a note with 30 parents shows the
    // ellipsis and its nearest 24.
    if (up > 0)
        parents.prepend(QStringLiteral("\u2026"));
    return parents.join(QStringLiteral(" \u203A "));
}

void drawMutedText(QPainter* painter, const QStyleOptionViewItem& option, const QRect& area,
                   const QString& text)
{
    if (area.width() <= 0 || text.isEmpty())
        return;
    const bool selected = option.state & QStyle::State_Selected;
    QColor colour =
        option.palette.color(selected ? QPalette::HighlightedText : QPalette::PlaceholderText);
    // The placeholder colour is meant for an ordinary background; on a selected row the
    // highlight's own text colour is thinned to 70 percent instead.
    if (selected)
        colour.setAlphaF(0.7f);
    painter->save();
    painter->setFont(option.font);
    painter->setPen(colour);
    const QString shown = option.fontMetrics.elidedText(text, Qt::ElideLeft, area.width());
    painter->drawText(area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    painter->restore();
}
