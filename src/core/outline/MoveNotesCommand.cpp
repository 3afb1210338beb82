// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/outline/MoveNotesCommand.h"

#include "core/outline/OutlineModel.h"

// Moves a run of sibling notes with their sub-trees, and back again. Redo measures the run and
// records its parent, row and levels before moving it; undo relies on those records and on the
// outline standing as redo left it.
MoveNotesCommand::MoveNotesCommand(OutlineModel* model, const QString& text, qsizetype pos,
                                   qsizetype newParentPos, int row, int siblings)
    : OutlineCommand(model, text), m_pos(pos), m_count(0), m_siblings(qMax(1, siblings)),
      m_newParentPos(newParentPos), m_row(row)
{}

void MoveNotesCommand::redo()
{
    if (m_pos < 1 || m_pos > m_model->count()) {
        setObsolete(true);
        return;
    }
    const qsizetype parentPos = m_model->parentOf(m_pos);
    // The run's last sibling: from row 2 with 3 siblings it is row 4. No child there means the run
    // asks for more siblings than exist.
    const qsizetype last = m_model->childAt(parentPos, m_model->rowOf(m_pos) + m_siblings - 1);
    if (last < 1) {
        setObsolete(true);
        return;
    }
    m_count = m_model->subtreeEnd(last) - m_pos;
    // Stored on the first redo only; later ones reuse them.
    if (m_levels.empty()) {
        m_levels.resize(size_t(m_count));
        for (qsizetype i = 0; i < m_count; ++i)
            m_levels[size_t(i)] = m_model->nodeAt(m_pos + i)->level();
    }
    // Kept as a pointer, since the move can shift the parent's position.
    m_origParent = m_model->nodeAt(parentPos);
    m_origRow = m_model->rowOf(m_pos);
    const Note* first = m_model->nodeAt(m_pos);
    if (!m_model->moveRun(m_pos, m_count, m_newParentPos, m_row)) {
        setObsolete(true);
        return;
    }
    m_movedTo = m_model->positionOfNode(first);
    m_touched = m_movedTo;
}

void MoveNotesCommand::undo()
{
    if (m_movedTo < 1)
        return;
    // Back to the old parent's old row; a row is counted with the run still in place, so a run
    // that now stands before that row among the same children counts its notes once more.
    const qsizetype parentPos = m_origParent ? m_model->positionOfNode(m_origParent) : 0;
    if (parentPos < 0)
        return;
    const bool sameParent = m_model->parentOf(m_movedTo) == parentPos;
    // For example, 2 siblings from row 3 now at row 0 go back to row 3 + 2 = 5.
    const int row =
        sameParent && m_model->rowOf(m_movedTo) < m_origRow ? m_origRow + m_siblings : m_origRow;
    if (!m_model->moveRun(m_movedTo, m_count, parentPos, row))
        return;
    // Only after the move back does the run start at m_pos again.
    for (qsizetype i = 0; i < m_count; ++i)
        m_model->nodeAt(m_pos + i)->setLevel(m_levels[size_t(i)]);
    m_touched = m_pos;
}
