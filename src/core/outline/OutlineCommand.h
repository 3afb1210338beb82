// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QUndoCommand>

class OutlineModel;

// The changes a user makes to the outline and its notes, one command each, for the document's
// history. Each acts through the OutlineModel, so views follow, and keeps only what it needs to
// go back: a removal keeps the removed notes themselves, a move only where the run came from.
//
// Positions are outline positions (0 the root, 1..N the notes). The history is one line, so a
// command is always undone in the state its redo left and redone in the state it first met: the
// positions it took then are still right, as long as every change to the notes' order or number
// goes through the history (the document clears it where the notes are replaced as a whole).
class OutlineCommand : public QUndoCommand
{
public:
    OutlineCommand(OutlineModel* model, const QString& text, QUndoCommand* parent = nullptr);
    // The note the last redo or undo left in view, for the outline to select: the changed note,
    // or where removed notes stood (the note before them, or their parent).
    qsizetype touched() const { return m_touched; }

    // Where a run that starts at `pos` stands out of view: its previous sibling, or its parent.
    static qsizetype placeBefore(const OutlineModel& model, qsizetype pos);

protected:
    OutlineModel* m_model;
    qsizetype m_touched = 0;
};
