// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/outline/Note.h"
#include "core/outline/OutlineCommand.h"

#include <memory>
#include <vector>

// Takes out the note at `pos` with its sub-tree, and the `siblings` - 1 next siblings with theirs.
class RemoveNotesCommand : public OutlineCommand
{
public:
    RemoveNotesCommand(OutlineModel* model, const QString& text, qsizetype pos, int siblings = 1,
                       QUndoCommand* parent = nullptr);
    void redo() override;
    void undo() override;

private:
    qsizetype m_pos;
    int m_siblings;
    qsizetype m_parentPos = 0;
    int m_row = 0;
    std::vector<std::unique_ptr<Note>> m_nodes; // while out of the outline
    std::vector<quint32> m_depths;              // below the parent
};
