// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/outline/OutlineCommand.h"

#include "core/outline/OutlineModel.h"

OutlineCommand::OutlineCommand(OutlineModel* model, const QString& text, QUndoCommand* parent)
    : QUndoCommand(text, parent), m_pModel(model)
{}

qsizetype OutlineCommand::PlaceBefore(const OutlineModel& model, qsizetype pos)
{
    if (pos < 1 || pos > model.GetCount())
        return 0;
    const qsizetype parentPos = model.ParentOf(pos);
    const int row = model.RowOf(pos);
    return row > 0 ? model.ChildAt(parentPos, row - 1) : parentPos;
}
