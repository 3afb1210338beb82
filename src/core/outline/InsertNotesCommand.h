// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/outline/Note.h"
#include "core/outline/OutlineCommand.h"

#include <memory>
#include <vector>

// Puts a run of notes in as children of `parentPos` from `row` on (insertRun's terms).
class InsertNotesCommand : public OutlineCommand
{
public:
    InsertNotesCommand(OutlineModel* model, const QString& text, qsizetype parentPos, int row,
                       std::vector<std::unique_ptr<Note>> nodes, std::vector<quint32> depths);
    void redo() override;
    void undo() override;

private:
    qsizetype m_parentPos;
    int m_row;
    qsizetype m_count;
    std::vector<std::unique_ptr<Note>> m_nodes; // while not in the outline
    std::vector<quint32> m_depths;
    bool m_dropOnUndo = false;

public:
    // Undoing the insert takes the command off the history as well: a note started and then
    // abandoned leaves nothing to redo.
    void dropOnUndo() { m_dropOnUndo = true; }
};
