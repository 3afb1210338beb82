// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/outline/RemoveNotesCommand.h"

#include "core/outline/OutlineModel.h"

// Cuts a block of sibling sub-trees out of the outline as one run and puts it back on undo. Each
// redo works out parent, row and length afresh, and turns obsolete when the notes are not there.
// While they are out, the command owns them, with their depths for rebuilding the tree.
RemoveNotesCommand::RemoveNotesCommand(OutlineModel* model, const QString& text, qsizetype pos,
                                       int siblings, QUndoCommand* parent)
    : OutlineCommand(model, text, parent), m_pos(pos), m_siblings(qMax(1, siblings))
{}

void RemoveNotesCommand::redo()
{
    if (m_pos < 1 || m_pos > m_model->count()) {
        setObsolete(true);
        return;
    }
    m_parentPos = m_model->parentOf(m_pos);
    m_row = m_model->rowOf(m_pos);
    const qsizetype last = m_model->childAt(m_parentPos, m_row + m_siblings - 1);
    if (last < 1) {
        setObsolete(true);
        return;
    }
    const qsizetype count = m_model->subtreeEnd(last) - m_pos;
    const quint32 base = m_model->depth(m_parentPos);
    m_depths.resize(size_t(count));
    // Depths are kept relative to the parent: under a parent at depth 2, a note at depth 3 is
    // stored as 1 and its child as 2.
    for (qsizetype i = 0; i < count; ++i)
        m_depths[size_t(i)] = m_model->depth(m_pos + i) - base;
    m_touched = placeBefore(*m_model, m_pos);
    m_nodes = m_model->removeRun(m_pos, count);
}

void RemoveNotesCommand::undo()
{
    // Empty when redo found nothing to remove, or when undo has already handed the notes back.
    if (m_nodes.empty())
        return;
    if (m_model->insertRun(m_parentPos, m_row, std::move(m_nodes), m_depths))
        m_touched = m_pos;
    m_nodes.clear();
    m_depths.clear();
    m_depths.shrink_to_fit();
}
