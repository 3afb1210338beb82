// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/outline/OutlineCommand.h"
#include "core/outline/OutlineRules.h"

#include <memory>
#include <vector>

class MoveNotesCommand;
class Note;

// Moves several notes, each with its sub-tree, as one step: either each arranged (Move Up/Down,
// Indent, Outdent) or all taken to one place, side by side in outline order (a cut and paste or
// a drop). `tops` are top-most positions in outline order (OutlineRules::topMost); notes side by
// side among the same siblings move as one run, so a block of thousands costs one move.
// The moves are worked out on the first redo, each in the outline the one before left, and
// replayed from then on.
class MoveRunsCommand : public OutlineCommand
{
public:
    MoveRunsCommand(OutlineModel* model, const QString& text, OutlineRules::Arrange move,
                    const std::vector<qsizetype>& tops);
    MoveRunsCommand(OutlineModel* model, const QString& text, const std::vector<qsizetype>& tops,
                    OutlineRules::Place place);
    ~MoveRunsCommand() override;
    void redo() override;
    void undo() override;
    // The moved notes, top-most first, in outline order.
    const std::vector<const Note*>& movedNotes() const { return m_notes; }

private:
    struct Block
    {
        const Note* first;
        int siblings;
    };
    void firstRedo();
    void arrangeBlocks();
    void placeBlocks();
    bool moveBlock(const Block& block, const OutlineRules::Place& place);

    bool m_arrange;
    OutlineRules::Arrange m_move = OutlineRules::Arrange::Up;
    OutlineRules::Place m_place;
    const Note* m_placeParent = nullptr;
    std::vector<Block> m_blocks;
    std::vector<const Note*> m_notes;
    std::vector<std::unique_ptr<MoveNotesCommand>> m_steps;
    bool m_worked = false;
};
