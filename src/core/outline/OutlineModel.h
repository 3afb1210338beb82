// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/outline/NoteList.h"

#include <QAbstractItemModel>
#include <QSet>

#include <array>
#include <memory>
#include <vector>

// The document's node list as a tree for views: one column, one top row standing for the
// document (outline position 0) and below it the notes, nested by their depths. It keeps no item
// per note. An index's internal pointer is its Note (null for the root row), which stays the
// same while notes around it come and go.
//
// The shape lives in one array of depths by position, kept up to date by every operation. From it
// the model derives each note's parent, where its sub-tree ends, and each note's children in order
// (a flat child table). That makes every question a view asks constant time (a row among siblings
// is a binary search) and costs 20 bytes a note. An insert, removal or move of a run patches those
// arrays in place (plain additions and moves of memory); a new order of children, a run changing
// depth in its place or a new list has them derived all at once, when next asked, in one pass
// over plain arrays (about 13 ms for a million notes).
// A note's own position is remembered in the note (in bytes it had spare) and checked against the
// list before use; after a change the shifts since the last numbering correct it, and only when
// they cannot the notes from the first change on are numbered again.
//
// A note's depth is its place in the shown tree; the level stored in the note is what the file
// holds. The program keeps the two equal for every note it places, but a file may carry levels
// that skip, which are shaped into depths when the list is taken (shapeFromLevels) and left as
// they are, so such a file is saved again unchanged.
class OutlineModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    enum Role
    {
        // The note's picture, as its number in the icon strip (the view draws it). 0 for the root.
        IconRole = Qt::UserRole + 1,
        // True for the note a pending cut will move: the view greys its picture.
        CutRole,
        // The outline position: 0 for the root row, 1..N for the notes.
        PositionRole,
    };

    explicit OutlineModel(QObject* parent = nullptr);
    ~OutlineModel() override;

    // Shows `list` (null: nothing), shaped from its levels; the list stays the caller's. Every
    // change to its notes' order or number from now on goes through this model, until the next
    // call: when the owner replaces the list's contents, it calls this again.
    void setNodeList(NoteList* list);
    NoteList* nodeList() const { return m_list; }
    void setRootLabel(const QString& label);
    const QString& rootLabel() const { return m_rootLabel; }

    // The depths the notes of `list` take below a parent, 1 for its children: levels that rise by
    // more than one make the deeper note a child of the one before it, and a later note returns
    // to the parent it met last at its level plus one (the parent itself when none). With
    // `fromFirstLevel` the first note's level counts as the starting level, as when a copied run
    // is put back; otherwise the start is 0, as when a whole file is shown.
    static std::vector<quint32> shapeFromLevels(const NoteList& list, bool fromFirstLevel);

    // --- the shape, by outline position (0 the root, 1..N the notes); constant time or log n
    qsizetype count() const { return static_cast<qsizetype>(m_depth.size()) - 1; }
    Note* nodeAt(qsizetype pos) const;
    quint32 depth(qsizetype pos) const;
    qsizetype parentOf(qsizetype pos) const;
    // The position right after the note's sub-tree.
    qsizetype subtreeEnd(qsizetype pos) const;
    qsizetype descendantCount(qsizetype pos) const { return subtreeEnd(pos) - pos - 1; }
    int childCount(qsizetype pos) const;
    // The position of the parent's `row`th child, or -1.
    qsizetype childAt(qsizetype parentPos, int row) const;
    int rowOf(qsizetype pos) const;
    // The position of an index of this model (the root row 0), or -1 for any other index.
    qsizetype positionOf(const QModelIndex& index) const;
    // The note's position, or -1 when it is not in the list.
    qsizetype positionOfNode(const Note* node) const;
    QModelIndex indexAt(qsizetype pos) const;

    // --- operations: the only ways the shape changes. Each sends the model's signals.
    // Puts `nodes` in as children of `parentPos` from `row` on (row = the child count appends).
    // `depths` are relative to the parent: 1 for a new child, each at most one more than the one
    // before, the first 1. The notes' stored levels are left as given. False, with nothing
    // taken, when the place or the depths do not fit.
    bool insertRun(qsizetype parentPos, int row, std::vector<std::unique_ptr<Note>> nodes,
                   const std::vector<quint32>& depths);
    // Takes out `count` notes from `pos` on, which must be whole sub-trees of one parent, and
    // hands them over in order (empty when the run is not such a run).
    std::vector<std::unique_ptr<Note>> removeRun(qsizetype pos, qsizetype count);
    // Moves `count` notes from `pos` on (whole sub-trees of one parent) so that they become
    // children of `newParentPos` from `row` on, counted before the move. Their stored levels
    // become the depths of their new places. False when the run or the place does not fit, or
    // the place lies inside the run.
    bool moveRun(qsizetype pos, qsizetype count, qsizetype newParentPos, int row);
    // Puts the children of `parentPos` in a new order, each with its sub-tree: the child at row
    // i becomes the one that stood at row order[i]. Depths and stored levels stay. False, with
    // nothing changed, when `order` is no permutation of the rows.
    bool reorderChildren(qsizetype parentPos, const std::vector<int>& order);
    bool setTitle(qsizetype pos, const QString& title);
    bool setText(qsizetype pos, const QString& text);
    bool setIcon(qsizetype pos, quint32 icon);
    // Marks the note a pending cut will move (0: none).
    void setCutNote(qsizetype pos);
    // Marks the notes a pending cut of several will move (sorted; none: nothing marked).
    void setCutNotes(const std::vector<qsizetype>& positions);
    qsizetype cutNote() const { return m_cut ? positionOfNode(m_cut) : 0; }

    // --- QAbstractItemModel
    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    static std::vector<quint32> shape(const NoteList& list, bool fromFirstLevel, bool number);
    // Whether `count` notes from `pos` on are whole sub-trees of one parent.
    bool isSiblingRun(qsizetype pos, qsizetype count) const;
    // Derives parents, sub-tree ends and the child table from the depths, when a change left
    // them out of date.
    void ensureShape() const;
    void shapeChanged(qsizetype from, qsizetype delta);
    // Bring the derived arrays up to date after a run went in at `pos` (its relative `depths`,
    // `tops` of them children of `parentPos` from `row` on) or `count` notes from `pos` on went
    // out (`rows` children of `parentPos` from `row` on); m_depth already changed.
    void shapeInserted(qsizetype parentPos, int row, qsizetype pos,
                       const std::vector<quint32>& depths, int tops);
    void shapeRemoved(qsizetype parentPos, int row, int rows, qsizetype pos, qsizetype count);
    void renumber() const;
    void clear();
    // Remembers the position of a note an index was just made for.
    void recall(const Note* node, qsizetype pos) const;
    static size_t recentSlot(const Note* node);

    NoteList* m_list = nullptr;
    QString m_rootLabel;
    const Note* m_cut = nullptr;
    // The other notes of a pending cut of several.
    QSet<const Note*> m_moreCut;
    // By position, 0..N: kept by every operation.
    std::vector<quint32> m_depth;
    // Derived, by position; valid while m_shapeValid.
    mutable std::vector<quint32> m_parent;
    mutable std::vector<quint32> m_end;
    // The children of position p are m_children[m_firstChild[p] .. m_firstChild[p + 1]).
    mutable std::vector<quint32> m_firstChild;
    mutable std::vector<quint32> m_children;
    mutable bool m_shapeValid = false;
    // The notes' position hints are right below m_numberedTo; above it, the shifts listed here
    // (position, change) since the last numbering correct them, unless too many were lost.
    struct Shift
    {
        qsizetype from;
        qsizetype delta;
    };
    // A view asks about the rows it was just given (has it children? its flags?): the positions of
    // the last indexes made answer that without reading the notes themselves, which lie all over
    // the memory. Valid while no change has come since (m_generation).
    struct Recent
    {
        const Note* node = nullptr;
        quint32 pos = 0;
        quint32 generation = 0;
    };
    mutable std::array<Recent, 1024> m_recent{};
    quint32 m_generation = 1;
    mutable qsizetype m_numberedTo = 1;
    mutable std::vector<Shift> m_shifts;
    mutable bool m_shiftsLost = false;
};
