// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/outline/OutlineCommand.h"

#include "core/outline/OutlineModel.h"

// Stores the model for the concrete commands and finds the note to select once a run is gone.
OutlineCommand::OutlineCommand(OutlineModel* model, const QString& text, QUndoCommand* parent)
    : QUndoCommand(text, parent), m_model(model)
{}

qsizetype OutlineCommand::placeBefore(const OutlineModel& model, qsizetype pos)
{
    if (pos < 1 || pos > model.count())
        return 0;
    const qsizetype parentPos = model.parentOf(pos);
    const int row = model.rowOf(pos);
    // In row 0 there is no previous sibling, so the parent is given, which may be the root, 0.
    return row > 0 ? model.childAt(parentPos, row - 1) : parentPos;
}
