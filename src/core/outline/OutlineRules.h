// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

#include <vector>

class OutlineModel;

// Where the outline's commands put notes, and whether they may: the rules the outline pane asks
// before it pushes a command, kept here so that they answer the same for any view and can be
// checked without one. All work on outline positions (0 the root, 1..N the notes) and answer in
// constant or logarithmic time.
class OutlineRules
{
public:
    // A place among the notes: the `row`th child of `parentPos`, rows counted as the outline
    // stands before the change (insertRun's and moveRun's terms).
    struct Place
    {
        qsizetype parentPos = 0;
        int row = 0;
        bool operator==(const Place&) const = default;
    };

    enum class Arrange
    {
        Up,      // before its previous sibling
        Down,    // after its next sibling
        Indent,  // the last child of its previous sibling
        Outdent, // the next sibling of its parent, after the parent's whole sub-tree
    };

    // Where `move` takes the note at `pos` with its sub-tree; false, leaving `place` alone, when
    // it cannot go (no note there, no sibling to pass, nothing to go under or out of).
    static bool arrangePlace(const OutlineModel& model, Arrange move, qsizetype pos, Place& place);
    static bool canArrange(const OutlineModel& model, Arrange move, qsizetype pos);
    // The same for `siblings` notes side by side from `pos` on, each with its sub-tree, moved
    // as one block.
    static bool runPlace(const OutlineModel& model, Arrange move, qsizetype pos, int siblings,
                         Place& place);

    // --- several notes selected at once
    // The notes of `positions` (any order, repeats allowed) that no other of them holds in its
    // sub-tree, in outline order; the root and positions outside the outline are left out. A
    // command on a selection acts on each of these once, with its sub-tree.
    static std::vector<qsizetype> topMost(const OutlineModel& model,
                                          std::vector<qsizetype> positions);
    // Top-most notes (as topMost gives them) grouped into blocks of siblings that stand side by
    // side: each block is one run of the node list, moved or removed in one go.
    struct Run
    {
        qsizetype pos = 0;   // the first note of the block
        int siblings = 0;    // how many top-most notes it holds
        qsizetype count = 0; // how many notes, sub-trees included
        bool operator==(const Run&) const = default;
    };
    static std::vector<Run> siblingRuns(const OutlineModel& model,
                                        const std::vector<qsizetype>& tops);
    // Whether every one of the top-most notes can take `move` (none, when there are none).
    static bool canArrangeAll(const OutlineModel& model, Arrange move,
                              const std::vector<qsizetype>& tops);
    // Whether the top-most notes may be cut and pasted or dropped onto `targetPos`: one note
    // as canMove says; several as long as the target lies in none of their sub-trees.
    static bool canMoveAll(const OutlineModel& model, const std::vector<qsizetype>& tops,
                           qsizetype targetPos, bool targetOpen);

    // Sort Sub-Notes needs two children to put in order.
    static bool canSortChildren(const OutlineModel& model, qsizetype pos);
    // The order that sorts the children of `pos` by title, or nothing when they are in that
    // order already (a sort that would leave nothing to undo).
    static std::vector<int> sortOrder(const OutlineModel& model, qsizetype pos);

    // Whether the note at `sourcePos` with its sub-tree may be cut and pasted or dropped onto
    // `targetPos`: never into its own sub-tree, and never onto the note right before it, where
    // it would land where it is, unless that note shows its children (`targetOpen`) and so takes
    // it as its first child.
    static bool canMove(const OutlineModel& model, qsizetype sourcePos, qsizetype targetPos,
                        bool targetOpen);
    // Where notes pasted, cut and pasted or dropped onto `targetPos` land: first below the root;
    // first among the target's children when it takes them (`intoTarget`: it shows its children,
    // or the notes last deleted or moved came from it); otherwise right after the target's
    // sub-tree.
    static Place pastePlace(const OutlineModel& model, qsizetype targetPos, bool intoTarget);

    // Where on a row a dragged note is over: the top or bottom edge (the line between it and the
    // row above or below), or the middle (onto the row itself).
    enum class DropZone
    {
        Before,
        Onto,
        After,
    };
    // What a drop at a place does with the dragged sub-tree.
    enum class DropVerdict
    {
        Moves,
        Unchanged,  // it lands where it is
        IntoItself, // into its own sub-tree: refused
    };
    // Where a drop on the row of `targetPos` lands. Onto a row: its last child (onto the root:
    // last at the top). Before a row: right before it, at its depth. After a row that shows its
    // children (`targetOpen`): its first child. After any other row, the line between it and the
    // next note may stand at any depth from the next note's to the row's own; `depth` (the
    // pointer's, as OutlineModel::depth counts) picks one, clamped to those, and the notes go
    // right after the sub-tree of the row's ancestor at that depth. Costs the levels between
    // the row's depth and the one picked.
    static Place dropPlace(const OutlineModel& model, qsizetype targetPos, DropZone zone, int depth,
                           bool targetOpen);
    // Whether the sub-tree at `sourcePos` may move to `place`; a copy goes anywhere.
    static DropVerdict dropVerdict(const OutlineModel& model, qsizetype sourcePos,
                                   const Place& place);

    // Where Insert Note (after the selected note's sub-tree) and Insert Sub-Note (its first
    // child) put the new note; with the root selected, first at the top.
    static Place insertPlace(const OutlineModel& model, qsizetype selectedPos, bool sub);
    // Where a note typed in place goes: after the selected note's sub-tree (Enter) or as its last
    // child (Shift+Enter); with the root selected, first or last at the top.
    static Place newNotePlace(const OutlineModel& model, qsizetype selectedPos, bool sub);
    // Where Insert Outline from File puts the notes read: after the selected note's sub-tree;
    // with the root selected, last at the top.
    static Place importPlace(const OutlineModel& model, qsizetype selectedPos);
    // The level stored in a new note placed by insertPlace or newNotePlace: the selected note's,
    // one more for a sub-note, 1 with the root selected.
    static quint32 newNoteLevel(const OutlineModel& model, qsizetype selectedPos, bool sub);

    // The position the first note put at `place` takes.
    static qsizetype positionAt(const OutlineModel& model, const Place& place);
    // Whether the note at `pos` lies in the sub-tree of `topPos` (itself included).
    static bool isInSubtree(const OutlineModel& model, qsizetype pos, qsizetype topPos);
};
