// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/outline/MoveRunsCommand.h"

#include "core/outline/MoveNotesCommand.h"
#include "core/outline/OutlineModel.h"

// Moves blocks of sibling notes as one undoable step built from MoveNotesCommand steps. The first
// redo works out and runs the steps one by one, either arranging each block or lining them all up
// at one place; later redos replay them and undo runs them backwards. Blocks and notes are held as
// pointers because every move can shift positions, which are looked up again when needed.
MoveRunsCommand::MoveRunsCommand(OutlineModel* model, const QString& text,
                                 OutlineRules::Arrange move, const std::vector<qsizetype>& tops)
    : OutlineCommand(model, text), m_arrange(true), m_move(move)
{
    for (const OutlineRules::Run& run : OutlineRules::siblingRuns(*model, tops))
        m_blocks.push_back({model->nodeAt(run.pos), run.siblings});
    m_notes.reserve(tops.size());
    for (const qsizetype pos : tops)
        m_notes.push_back(model->nodeAt(pos));
}

// Up is only a filler for the shared constructor: with m_arrange false, m_move is not read.
MoveRunsCommand::MoveRunsCommand(OutlineModel* model, const QString& text,
                                 const std::vector<qsizetype>& tops, OutlineRules::Place place)
    : MoveRunsCommand(model, text, OutlineRules::Arrange::Up, tops)
{
    m_arrange = false;
    m_place = place;
    // The parent's position can change as blocks move, so the note itself is remembered.
    m_placeParent = model->nodeAt(place.parentPos);
}

MoveRunsCommand::~MoveRunsCommand() = default;

void MoveRunsCommand::redo()
{
    if (!m_worked) {
        m_worked = true;
        firstRedo();
        return;
    }
    // Each step holds positions that fit the outline left by the step before, so the order must
    // stay.
    for (const auto& step : m_steps)
        step->redo();
    m_touched = m_steps.empty() ? 0 : m_model->positionOfNode(m_notes.front());
}

void MoveRunsCommand::undo()
{
    // Last step first, so that each finds the outline as it left it.
    for (auto it = m_steps.rbegin(); it != m_steps.rend(); ++it)
        (*it)->undo();
    m_touched = m_notes.empty() ? 0 : m_model->positionOfNode(m_notes.front());
}

void MoveRunsCommand::firstRedo()
{
    if (m_arrange)
        arrangeBlocks();
    else
        placeBlocks();
    // Nothing moved, so there is nothing to undo.
    if (m_steps.empty()) {
        setObsolete(true);
        return;
    }
    m_touched = m_model->positionOfNode(m_notes.front());
}

bool MoveRunsCommand::moveBlock(const Block& block, const OutlineRules::Place& place)
{
    const qsizetype pos = m_model->positionOfNode(block.first);
    auto step = std::make_unique<MoveNotesCommand>(m_model, text(), pos, place.parentPos, place.row,
                                                   block.siblings);
    // Run at once, because the next block's place depends on the result; only a step that moved
    // something is kept for undo.
    step->redo();
    if (step->movedTo() < 1)
        return false;
    m_steps.push_back(std::move(step));
    return true;
}

void MoveRunsCommand::arrangeBlocks()
{
    using Arrange = OutlineRules::Arrange;
    // Upwards and inwards the first block goes first; downwards and outwards the last, so no
    // block passes another and the notes keep their order.
    const bool forward = m_move == Arrange::Up || m_move == Arrange::Indent;
    const auto one = [this](const Block& block) {
        OutlineRules::Place place;
        // Looked up just before the move, to count in the blocks already moved.
        const qsizetype pos = m_model->positionOfNode(block.first);
        return OutlineRules::runPlace(*m_model, m_move, pos, block.siblings, place) &&
               moveBlock(block, place);
    };
    // A block that cannot move stops the rest: what moved so far is taken back.
    bool ok = true;
    if (forward) {
        for (const Block& block : m_blocks)
            ok = ok && one(block);
    } else {
        for (auto it = m_blocks.rbegin(); it != m_blocks.rend(); ++it)
            ok = ok && one(*it);
    }
    if (!ok) {
        undo();
        // With no steps left, firstRedo marks the command obsolete.
        m_steps.clear();
    }
}

void MoveRunsCommand::placeBlocks()
{
    // Each block follows the one before it at the place; one that stands there already stays.
    const Note* previous = nullptr;
    for (const Block& block : m_blocks) {
        const qsizetype parentPos = m_placeParent ? m_model->positionOfNode(m_placeParent) : 0;
        if (parentPos < 0)
            return;
        int row = m_place.row;
        if (previous) {
            const qsizetype previousPos = m_model->positionOfNode(previous);
            // Right after the last sibling of the block before, wherever that now stands.
            row = m_model->rowOf(previousPos) + 1;
        }
        const qsizetype pos = m_model->positionOfNode(block.first);
        const int at = m_model->rowOf(pos);
        // Rows are counted with the block still in place: for 2 siblings at row 3, target rows 3,
        // 4 and 5 all leave it where it is.
        const bool inPlace =
            m_model->parentOf(pos) == parentPos && row >= at && row <= at + block.siblings;
        if (!inPlace && !moveBlock(block, {parentPos, row}))
            return;
        // The block's last sibling becomes the anchor for the next: 3 siblings at row 5 give the
        // note at row 7.
        const qsizetype moved = m_model->positionOfNode(block.first);
        previous = m_model->nodeAt(
            m_model->childAt(m_model->parentOf(moved), m_model->rowOf(moved) + block.siblings - 1));
    }
}
