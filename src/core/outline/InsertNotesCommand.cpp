// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/outline/InsertNotesCommand.h"

#include "core/outline/OutlineModel.h"

#include <utility>

// Inserts a run of notes and takes it out again, passing their ownership back and forth: the model
// holds them while the insert is done, the command after an undo. The count is taken before the
// list is moved from, because m_count is declared ahead of m_nodes.
InsertNotesCommand::InsertNotesCommand(OutlineModel* model, const QString& text,
                                       qsizetype parentPos, int row,
                                       std::vector<std::unique_ptr<Note>> nodes,
                                       std::vector<quint32> depths)
    : OutlineCommand(model, text), m_parentPos(parentPos), m_row(row),
      m_count(qsizetype(nodes.size())), m_nodes(std::move(nodes)), m_depths(std::move(depths))
{}

void InsertNotesCommand::redo()
{
    // Worked out before the insert, which shifts what follows; a row past the last child means the
    // end of the parent's sub-tree.
    const qsizetype pos = m_row < m_model->childCount(m_parentPos)
                              ? m_model->childAt(m_parentPos, m_row)
                              : m_model->subtreeEnd(m_parentPos);
    // A place that does not fit drops the command, and the notes with it: there is nothing to
    // take back.
    std::vector<std::unique_ptr<Note>> run = std::move(m_nodes);
    m_nodes.clear();
    if (!m_model->insertRun(m_parentPos, m_row, std::move(run), m_depths)) {
        setObsolete(true);
        return;
    }
    m_touched = pos;
}

void InsertNotesCommand::undo()
{
    // Found again by parent and row, so the outline must stand as redo left it.
    const qsizetype pos = m_model->childAt(m_parentPos, m_row);
    if (pos < 1)
        return;
    m_nodes = m_model->removeRun(pos, m_count);
    m_touched = m_row > 0 ? m_model->childAt(m_parentPos, m_row - 1) : m_parentPos;
    if (m_dropOnUndo)
        setObsolete(true);
}
