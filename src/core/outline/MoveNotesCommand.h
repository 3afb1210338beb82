// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/outline/OutlineCommand.h"

#include <vector>

class Note;

// Moves the note at `pos` with its sub-tree (and the `siblings` - 1 next siblings with theirs) to
// become children of `newParentPos` from `row` on (moveRun's terms). Undo puts it back with the
// stored levels it had, so a file whose levels skip is saved unchanged.
class MoveNotesCommand : public OutlineCommand
{
public:
    MoveNotesCommand(OutlineModel* model, const QString& text, qsizetype pos,
                     qsizetype newParentPos, int row, int siblings = 1);
    void redo() override;
    void undo() override;
    // The run's position after the move (0 when it did not fit).
    qsizetype movedTo() const { return m_movedTo; }

private:
    qsizetype m_pos;
    qsizetype m_count;
    int m_siblings;
    qsizetype m_newParentPos;
    int m_row;
    qsizetype m_movedTo = 0;
    // Where the run came from; the parent note stays while this command is done.
    const Note* m_origParent = nullptr;
    int m_origRow = 0;
    std::vector<quint32> m_levels;
};
