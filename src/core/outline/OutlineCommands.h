// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/outline/Note.h"

#include <QUndoCommand>

#include <memory>
#include <vector>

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
    qsizetype Touched() const { return m_touched; }

    // Where a run that starts at `pos` stands out of view: its previous sibling, or its parent.
    static qsizetype PlaceBefore(const OutlineModel& model, qsizetype pos);

protected:
    OutlineModel* m_pModel;
    qsizetype m_touched = 0;
};

// Puts a run of notes in as children of `parentPos` from `row` on (InsertRun's terms).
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
    bool m_bDropOnUndo = false;

public:
    // Undoing the insert takes the command off the history as well: a note started and then
    // abandoned leaves nothing to redo.
    void DropOnUndo() { m_bDropOnUndo = true; }
};

// Takes out the note at `pos` with its sub-tree.
class RemoveNotesCommand : public OutlineCommand
{
public:
    RemoveNotesCommand(OutlineModel* model, const QString& text, qsizetype pos);
    void redo() override;
    void undo() override;

private:
    qsizetype m_pos;
    qsizetype m_parentPos = 0;
    int m_row = 0;
    std::vector<std::unique_ptr<Note>> m_nodes; // while out of the outline
    std::vector<quint32> m_depths;              // below the parent
};

// Moves the note at `pos` with its sub-tree to become a child of `newParentPos` at `row`
// (MoveRun's terms). Undo puts it back with the stored levels it had, so a file whose levels
// skip is saved unchanged.
class MoveNotesCommand : public OutlineCommand
{
public:
    MoveNotesCommand(OutlineModel* model, const QString& text, qsizetype pos,
                     qsizetype newParentPos, int row);
    void redo() override;
    void undo() override;
    // The run's position after the move (0 when it did not fit).
    qsizetype MovedTo() const { return m_movedTo; }

private:
    qsizetype m_pos;
    qsizetype m_count;
    qsizetype m_newParentPos;
    int m_row;
    qsizetype m_movedTo = 0;
    // Where the run came from; the parent note stays while this command is done.
    const Note* m_pOrigParent = nullptr;
    int m_origRow = 0;
    std::vector<quint32> m_levels;
};

// Puts the children of `parentPos` in a new order (ReorderChildren's terms); undo puts back the
// order they had.
class ReorderChildrenCommand : public OutlineCommand
{
public:
    ReorderChildrenCommand(OutlineModel* model, const QString& text, qsizetype parentPos,
                           std::vector<int> order);
    void redo() override;
    void undo() override;

    // The order that sorts the children of `parentPos` by title as the user's language sorts
    // words: ignoring case, numbers by their value ("Note 2" before "Note 10"), and children
    // with equal titles in the order they had.
    static std::vector<int> TitleOrder(const OutlineModel& model, qsizetype parentPos);

private:
    qsizetype m_parentPos;
    std::vector<int> m_order;
};

// A note's title, text or icon set to a new value.
class NoteValueCommand : public OutlineCommand
{
public:
    enum Field
    {
        Title,
        Text,
        Icon,
    };
    NoteValueCommand(OutlineModel* model, const QString& text, qsizetype pos, Field field,
                     QString value, QUndoCommand* parent = nullptr);
    NoteValueCommand(OutlineModel* model, const QString& text, qsizetype pos, quint32 icon);
    void redo() override;
    void undo() override;

private:
    void Apply(bool newValue);

    qsizetype m_pos;
    Field m_field;
    QString m_old;
    QString m_new;
    quint32 m_oldIcon = 0;
    quint32 m_newIcon = 0;
};
