// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/outline/OutlineModel.h"

#include <QHash>

#include <algorithm>
#include <utility>

namespace {

// Past this many changes without a numbering, correcting a hint costs more than numbering anew.
constexpr size_t kMaxShifts = 64;

} // namespace

// Shows a flat NoteList as a one-column tree under a single root row. m_depth, with the root at 0,
// runs parallel to the list and defines the tree; parents, sub-tree ends and child lists are
// derived from it by ensureShape and then patched or dropped as runs change. An index carries its
// note's pointer, so positionOfNode has to find the way back to a position, using a cache, a hint
// stored in the note and a log of shifts. Changes to the structure must update all of these before
// the closing model signal goes out.
OutlineModel::OutlineModel(QObject* parent) : QAbstractItemModel(parent)
{
    clear();
}

OutlineModel::~OutlineModel() = default;

// Goes back to an outline of just the root. m_list is left alone, so setNodeList sets it
// separately.
void OutlineModel::clear()
{
    // Cached positions carry the generation they were stored in, so raising it outdates the whole
    // cache at once.
    ++m_generation;
    m_depth.assign(1, 0);
    m_shapeValid = false;
    m_numberedTo = 1;
    m_shifts.clear();
    m_shiftsLost = false;
    m_cut = nullptr;
    m_moreCut.clear();
}

void OutlineModel::setNodeList(NoteList* list)
{
    beginResetModel();
    m_list = list;
    clear();
    if (list) {
        // The same pass writes the position hints, which is why m_numberedTo can be set past the
        // last note below.
        const std::vector<quint32> shape = OutlineModel::shape(*list, false, true);
        m_depth.reserve(shape.size() + 1);
        m_depth.insert(m_depth.end(), shape.begin(), shape.end());
        m_numberedTo = count() + 1;
    }
    endResetModel();
}

void OutlineModel::setRootLabel(const QString& label)
{
    if (label == m_rootLabel)
        return;
    m_rootLabel = label;
    // Without a list there is no root row, so no view needs telling.
    const QModelIndex root = indexAt(0);
    if (root.isValid())
        Q_EMIT dataChanged(root, root, {Qt::DisplayRole, Qt::EditRole, Qt::ToolTipRole});
}

std::vector<quint32> OutlineModel::shapeFromLevels(const NoteList& list, bool fromFirstLevel)
{
    // The hints stay untouched, so a list that is not the model's own can be measured.
    return shape(list, fromFirstLevel, false);
}

// Turns stored levels, which may skip, into depths without gaps. The first note gets depth 1
// whatever its level, and a later one is at most one deeper than the note before it; ensureShape
// and insertRun rely on that. Levels 0, 1, 2, 0 give depths 1, 2, 3, 1, while 0, 5, 1 gives 1, 2,
// 1.
std::vector<quint32> OutlineModel::shape(const NoteList& list, bool fromFirstLevel, bool number)
{
    std::vector<quint32> depths;
    depths.reserve(static_cast<size_t>(list.count()));
    // The parent's depth each level returns to; a level never met returns to the top. Levels
    // come from files and may be anything: the usual small ones sit in an array, others in a hash.
    constexpr quint64 kSmallLevels = 1024;
    std::vector<quint32> small(kSmallLevels, 0);
    QHash<quint64, quint32> large;
    const auto remember = [&](quint64 level, quint32 depth) {
        if (level < kSmallLevels)
            small[level] = depth;
        else
            large.insert(level, depth);
    };
    const auto recall = [&](quint64 level) {
        return level < kSmallLevels ? small[level] : large.value(level, 0);
    };
    quint64 previousLevel = (fromFirstLevel && !list.isEmpty()) ? list.at(1)->level() : 0;
    quint32 parentDepth = 0;
    quint32 previousDepth = 0;
    quint32 pos = 0;
    for (const Note& node : list) {
        // Numbering the notes on the way costs nothing more: each is being read anyway.
        if (number)
            node.setPositionHint(++pos);
        const quint64 level = node.level();
        if (level > previousLevel) {
            // Going deeper, the parent depth in force so far is filed under the new level, and the
            // previous note becomes the parent.
            remember(level, parentDepth);
            parentDepth = previousDepth;
        } else if (level < previousLevel) {
            // Returning to a level means undoing the step that led to the one above it, hence
            // level + 1. That cannot overflow, as level is below previousLevel here.
            parentDepth = recall(level + 1);
        }
        // A parent remembered from a branch the outline has left cannot take children here any
        // more: the note goes below the deepest one it can reach, so the order of the notes is
        // always the order of the tree.
        parentDepth = std::min(parentDepth, previousDepth);
        // With levels 0, 1, 2, 3, 4, 0, 5, 3 the last note recalls parent depth 3, but the note
        // before it stands at 2, so it is held to 2 and lands at depth 3.
        previousDepth = parentDepth + 1;
        depths.push_back(previousDepth);
        previousLevel = level;
    }
    return depths;
}

// --- the shape

Note* OutlineModel::nodeAt(qsizetype pos) const
{
    return (m_list && pos >= 1 && pos <= count()) ? m_list->at(pos) : nullptr;
}

// The root has depth 0, and so does a position outside the outline.
quint32 OutlineModel::depth(qsizetype pos) const
{
    return (pos >= 0 && pos <= count()) ? m_depth[size_t(pos)] : 0;
}

// Derives the tree from m_depth in one pass over the notes plus a counting sort by parent. The
// children of p are the entries of m_children from m_firstChild[p] up to m_firstChild[p + 1].
// Depths 0, 1, 2, 1 give parents 0, 0, 1, 0, ends 4, 3, 3, 4, starts 0, 2, 3, 3, 3 and children 1,
// 3, 2.
void OutlineModel::ensureShape() const
{
    if (m_shapeValid)
        return;
    const size_t n = m_depth.size(); // positions 0..N
    m_parent.resize(n);
    m_end.resize(n);
    // One entry more than there are positions, so the last note's children have an end to read as
    // well.
    m_firstChild.assign(n + 1, 0);
    // The notes whose sub-trees are still open, deepest last.
    std::vector<quint32> open{0};
    m_parent[0] = 0;
    for (size_t q = 1; q < n; ++q) {
        const quint32 depth = m_depth[q];
        // A note closes every open sub-tree that is as deep or deeper. The root, at depth 0, is
        // not closed by a note, so the stack does not run empty.
        while (m_depth[open.back()] >= depth) {
            m_end[open.back()] = quint32(q);
            open.pop_back();
        }
        m_parent[q] = open.back();
        // Counted one slot further on, so that the running sum below turns the counts into starts.
        ++m_firstChild[open.back() + 1];
        open.push_back(quint32(q));
    }
    for (const quint32 pos : open)
        m_end[pos] = quint32(n);
    for (size_t p = 1; p <= n; ++p)
        m_firstChild[p] += m_firstChild[p - 1];
    // Each parent's start serves as its cursor while its children go in, in order; no second
    // array of a million cursors is needed.
    m_children.resize(n > 0 ? n - 1 : 0);
    for (size_t q = 1; q < n; ++q)
        m_children[m_firstChild[m_parent[q]]++] = quint32(q);
    // Each start now stands where the next parent's run starts: shift them back by one.
    for (size_t p = n; p > 0; --p)
        m_firstChild[p] = m_firstChild[p - 1];
    m_firstChild[0] = 0;
    m_shapeValid = true;
}

// An insert or removal of a run below one parent patches the derived arrays in place: the entries
// before the run keep their values except for the parent's ancestors, whose sub-trees grew or
// shrank, and every entry after it moves by the run's size. That is a few passes of plain
// additions and moves of memory, instead of deriving the tree of a million notes anew.
void OutlineModel::shapeInserted(qsizetype parentPos, int row, qsizetype pos,
                                 const std::vector<quint32>& depths, int tops)
{
    // With nothing derived there is nothing to patch; the next ensureShape builds it from m_depth,
    // which already holds the run.
    if (!m_shapeValid)
        return;
    const auto k = quint32(depths.size());
    const auto at = quint32(pos);
    // For entries that name a note: those from the insertion point on move by the run's size.
    const auto shift = [k, at](quint32& v) { v += v >= at ? k : 0; };
    const quint32 parentStart = m_firstChild[size_t(parentPos)];
    // Where the children of the notes from `pos` on start, before the run comes in.
    const quint32 tail = m_firstChild[size_t(pos)];

    // The parents, sub-tree ends and children of the run itself, in the new positions. A run's
    // inner notes are children of run notes, listed in order of their parents after the
    // children of every note before the run.
    std::vector<quint32> parents(k), ends(k), childCount(k, 0);
    std::vector<quint32> open; // run offsets whose sub-trees are still open, deepest last
    // The same walk as in ensureShape, but on offsets within the run; a note that finds the stack
    // empty is a child of parentPos.
    for (quint32 i = 0; i < k; ++i) {
        while (!open.empty() && depths[open.back()] >= depths[i]) {
            ends[open.back()] = at + i;
            open.pop_back();
        }
        if (open.empty()) {
            parents[i] = quint32(parentPos);
        } else {
            parents[i] = at + open.back();
            ++childCount[open.back()];
        }
        open.push_back(i);
    }
    for (const quint32 i : open)
        ends[i] = at + k;
    std::vector<quint32> firsts(k);
    std::vector<quint32> inner(k - quint32(tops));
    // The run's top notes go into the parent's child list, which lies earlier in the array, so
    // everything from `tail` on starts `tops` entries later.
    quint32 next = tail + quint32(tops);
    for (quint32 i = 0; i < k; ++i) {
        firsts[i] = next;
        next += childCount[i];
    }
    {
        // Each run parent's start is its cursor while its children go in.
        std::vector<quint32> cursor(firsts);
        for (quint32 i = 0; i < k; ++i) {
            // The cursor counts in the final m_children; taking off tail and tops turns it into an
            // index within `inner`.
            if (parents[i] != quint32(parentPos))
                inner[cursor[parents[i] - at]++ - tail - quint32(tops)] = at + i;
        }
    }

    for (auto it = m_parent.begin() + pos; it != m_parent.end(); ++it)
        shift(*it);
    m_parent.insert(m_parent.begin() + pos, parents.begin(), parents.end());

    // These ends all lie behind the insertion point, so they move without a test. An earlier
    // sibling's end may equal `pos` and must stay, which is why ends do not go through `shift`.
    for (auto it = m_end.begin() + pos; it != m_end.end(); ++it)
        *it += k;
    // The parent and its ancestors up to the root now contain the run. The parents read here lie
    // before `pos` and are already right.
    for (qsizetype p = parentPos;; p = m_parent[size_t(p)]) {
        m_end[size_t(p)] += k;
        if (p == 0)
            break;
    }
    m_end.insert(m_end.begin() + pos, ends.begin(), ends.end());

    // Child lists between the parent's and the run's are pushed back by the top notes alone, since
    // the inner ones come in behind them.
    for (qsizetype p = parentPos + 1; p < pos; ++p)
        m_firstChild[size_t(p)] += quint32(tops);
    // From `pos` on, both the top and the inner notes come in before the child lists, k entries
    // together.
    for (auto it = m_firstChild.begin() + pos; it != m_firstChild.end(); ++it)
        *it += k;
    m_firstChild.insert(m_firstChild.begin() + pos, firsts.begin(), firsts.end());

    for (auto& v : m_children)
        shift(v);
    // The inner notes go in first: the parent's list lies at or before `tail`, so inserting there
    // first would make `tail` wrong.
    m_children.insert(m_children.begin() + tail, inner.begin(), inner.end());
    std::vector<quint32> topPositions;
    topPositions.reserve(size_t(tops));
    for (quint32 i = 0; i < k; ++i) {
        if (depths[i] == 1)
            topPositions.push_back(at + i);
    }
    // In the tree 1, 2 below 1, 3, putting one note at the root's row 1 turns the children 1, 3, 2
    // into 1, 3, 4, 2: the old 3 has become 4.
    m_children.insert(m_children.begin() + parentStart + row, topPositions.begin(),
                      topPositions.end());
}

void OutlineModel::shapeRemoved(qsizetype parentPos, int row, int rows, qsizetype pos,
                                qsizetype count)
{
    // Takes positions as they were before the removal, because the arrays here still hold the run.
    if (!m_shapeValid)
        return;
    const auto k = quint32(count);
    const auto after = quint32(pos + count);
    const auto shift = [k, after](quint32& v) { v -= v >= after ? k : 0; };
    const quint32 parentStart = m_firstChild[size_t(parentPos)];

    // The children of the run's notes form one stretch. It goes before the parent's entries, which
    // lie earlier, so that its bounds still hold when they are used.
    m_children.erase(m_children.begin() + m_firstChild[size_t(pos)],
                     m_children.begin() + m_firstChild[size_t(pos + count)]);
    m_children.erase(m_children.begin() + parentStart + row,
                     m_children.begin() + parentStart + row + rows);
    for (auto& v : m_children)
        shift(v);

    m_firstChild.erase(m_firstChild.begin() + pos, m_firstChild.begin() + pos + count);
    // The mirror of the insert: these starts lose just the run's top notes, while those behind the
    // run lose all k.
    for (qsizetype p = parentPos + 1; p < pos; ++p)
        m_firstChild[size_t(p)] -= quint32(rows);
    for (auto it = m_firstChild.begin() + pos; it != m_firstChild.end(); ++it)
        *it -= k;

    // Done before m_parent is cut below, though the ancestors read here all lie before the run.
    for (qsizetype p = parentPos;; p = m_parent[size_t(p)]) {
        m_end[size_t(p)] -= k;
        if (p == 0)
            break;
    }
    m_end.erase(m_end.begin() + pos, m_end.begin() + pos + count);
    for (auto it = m_end.begin() + pos; it != m_end.end(); ++it)
        *it -= k;

    m_parent.erase(m_parent.begin() + pos, m_parent.begin() + pos + count);
    // The run consists of whole sub-trees, so no note behind it has a parent inside it.
    for (auto it = m_parent.begin() + pos; it != m_parent.end(); ++it)
        shift(*it);
}

qsizetype OutlineModel::parentOf(qsizetype pos) const
{
    // -1 means no parent, for the root as for positions outside; 0 is the answer for a top-level
    // note.
    if (pos < 1 || pos > count())
        return -1;
    ensureShape();
    return m_parent[size_t(pos)];
}

qsizetype OutlineModel::subtreeEnd(qsizetype pos) const
{
    // A position outside the outline gets an empty sub-tree, ending where it starts.
    if (pos < 0 || pos > count())
        return pos;
    ensureShape();
    return m_end[size_t(pos)];
}

int OutlineModel::childCount(qsizetype pos) const
{
    if (pos < 0 || pos > count())
        return 0;
    ensureShape();
    return int(m_firstChild[size_t(pos) + 1] - m_firstChild[size_t(pos)]);
}

qsizetype OutlineModel::childAt(qsizetype parentPos, int row) const
{
    if (row < 0 || row >= childCount(parentPos))
        return -1;
    return m_children[m_firstChild[size_t(parentPos)] + size_t(row)];
}

int OutlineModel::rowOf(qsizetype pos) const
{
    const qsizetype parent = parentOf(pos);
    if (parent < 0)
        return 0;
    // Children are listed in rising position, so the row can be found by binary search even under
    // a parent with very many of them.
    const auto first = m_children.begin() + m_firstChild[size_t(parent)];
    const auto last = m_children.begin() + m_firstChild[size_t(parent) + 1];
    return int(std::lower_bound(first, last, quint32(pos)) - first);
}

qsizetype OutlineModel::positionOf(const QModelIndex& index) const
{
    if (!index.isValid() || index.model() != this)
        return -1;
    const auto* node = static_cast<const Note*>(index.internalPointer());
    // A null pointer in a valid index stands for the root row.
    return node ? positionOfNode(node) : (m_list ? 0 : -1);
}

// Tries the cheap ways first: the cache, the note's hint as it stands, the hint corrected by the
// logged shifts, and last a renumbering. Each hint is checked against the list, so an outdated one
// costs time but does not give a wrong position. The pointer must be to a living note, because its
// hint is read.
qsizetype OutlineModel::positionOfNode(const Note* node) const
{
    if (!node)
        return -1;
    const Recent& recent = m_recent[recentSlot(node)];
    // Notes can share a slot, so the pointer is compared as well as the generation.
    if (recent.node == node && recent.generation == m_generation)
        return recent.pos;
    const auto holds = [this, node](qsizetype pos) { return nodeAt(pos) == node; };
    const qsizetype hint = node->positionHint();
    if (holds(hint))
        return hint;
    if (!m_shiftsLost) {
        qsizetype pos = hint;
        // Replays the changes in the order they happened. A hint of 10 becomes 13 after 3 notes
        // are inserted at 5, and then 11 once notes 7 and 8 are removed, logged as from 9, delta
        // -2.
        for (const Shift& shift : m_shifts) {
            if (pos >= shift.from)
                pos += shift.delta;
        }
        // The hint may be newer than part of the log and so be corrected too far; then the
        // renumbering below decides.
        if (holds(pos)) {
            node->setPositionHint(quint32(pos));
            return pos;
        }
    }
    // If all notes are numbered already, a failed hint means that the note is not in this outline.
    if (m_numberedTo <= count()) {
        renumber();
        if (holds(node->positionHint()))
            return node->positionHint();
    }
    return -1;
}

void OutlineModel::renumber() const
{
    const qsizetype count = m_list ? std::min(this->count(), m_list->count()) : 0;
    // Notes before m_numberedTo still have correct hints, so the work is limited to the part
    // behind the earliest change.
    for (qsizetype pos = m_numberedTo; pos <= count; ++pos)
        m_list->at(pos)->setPositionHint(quint32(pos));
    m_numberedTo = this->count() + 1;
    // All hints are current again, so replaying older shifts on them would spoil them.
    m_shifts.clear();
    m_shiftsLost = false;
}

void OutlineModel::shapeChanged(qsizetype from, qsizetype delta)
{
    // Outdates the cached positions, any of which may lie behind the change.
    ++m_generation;
    // An insert at `from` moves the notes from there on; a removal of the notes before `from`
    // moves the notes from `from` on.
    m_numberedTo = std::min(m_numberedTo, delta > 0 ? from : from + delta);
    // Once the log is full, a shift goes unrecorded and replaying would mislead, so lookups skip
    // the log until the next renumbering.
    if (m_shifts.size() >= kMaxShifts)
        m_shiftsLost = true;
    else
        m_shifts.push_back({from, delta});
}

size_t OutlineModel::recentSlot(const Note* node)
{
    // The low address bits vary little between allocations and are dropped. Multiplying spreads
    // the rest into the high bits, and the shift by 54 leaves ten of them, 0 to 1023.
    return size_t((quintptr(node) >> 4) * 0x9E3779B97F4A7C15ull >> 54) % 1024;
}

void OutlineModel::recall(const Note* node, qsizetype pos) const
{
    // Overwrites whichever note had the slot; the cache holds nothing that cannot be found again.
    m_recent[recentSlot(node)] = {node, quint32(pos), m_generation};
}

QModelIndex OutlineModel::indexAt(qsizetype pos) const
{
    // The root's index carries no note, which is how positionOf and flags recognise it.
    if (pos == 0)
        return m_list ? createIndex(0, 0, nullptr) : QModelIndex();
    Note* node = nodeAt(pos);
    return node ? createIndex(rowOf(pos), 0, node) : QModelIndex();
}

bool OutlineModel::isSiblingRun(qsizetype pos, qsizetype count) const
{
    if (pos < 1 || count < 1 || pos + count - 1 > this->count())
        return false;
    const quint32 depth = this->depth(pos);
    qsizetype q = pos;
    // Hops from one sub-tree to the next. With depths 1, 2, 1 the run 1..2 passes; 2..3 fails
    // because the depth changes, and 1..1 because it would cut a sub-tree in two.
    while (q < pos + count) {
        if (this->depth(q) != depth)
            return false;
        q = subtreeEnd(q);
    }
    return q == pos + count;
}

// --- operations

bool OutlineModel::insertRun(qsizetype parentPos, int row, std::vector<std::unique_ptr<Note>> nodes,
                             const std::vector<quint32>& depths)
{
    // All checks come before the first change, so a refusal leaves the outline as it was. The
    // notes were passed by value and are destroyed with the argument.
    if (!m_list || nodes.empty() || nodes.size() != depths.size() || parentPos < 0 ||
        parentPos > count() || row < 0 || row > childCount(parentPos))
        return false;
    int tops = 0;
    quint32 previous = 0;
    for (size_t i = 0; i < nodes.size(); ++i) {
        // The first depth must be 1 and each later one at most a step deeper, so that every inner
        // note finds its parent within the run: 1, 2, 2 passes, 1, 3 does not.
        if (!nodes[i] || depths[i] < 1 || depths[i] > previous + 1)
            return false;
        tops += depths[i] == 1;
        previous = depths[i];
    }
    const qsizetype pos =
        row < childCount(parentPos) ? childAt(parentPos, row) : subtreeEnd(parentPos);
    const quint32 base = depth(parentPos);
    const qsizetype count = qsizetype(nodes.size());

    // Views are told of the top notes' rows alone; the inner notes come along as their children.
    beginInsertRows(indexAt(parentPos), row, row + tops - 1);
    std::vector<quint32> placed(depths.size());
    for (size_t i = 0; i < depths.size(); ++i) {
        // m_depth counts from the root, while the depths passed in count from the parent.
        placed[i] = base + depths[i];
        nodes[i]->setPositionHint(quint32(pos + qsizetype(i)));
    }
    m_depth.insert(m_depth.begin() + pos, placed.begin(), placed.end());
    m_list->insertRange(pos, std::move(nodes));
    shapeChanged(pos, count);
    // Gets the relative depths, and must finish before endInsertRows, when views start to ask for
    // the new rows.
    shapeInserted(parentPos, row, pos, depths, tops);
    endInsertRows();
    return true;
}

std::vector<std::unique_ptr<Note>> OutlineModel::removeRun(qsizetype pos, qsizetype count)
{
    if (!m_list || !isSiblingRun(pos, count))
        return {};
    const qsizetype parentPos = parentOf(pos);
    const int row = rowOf(pos);
    int rows = 0;
    // Rows are counted in siblings, count in notes; the views need the former and the arrays the
    // latter.
    for (qsizetype q = pos; q < pos + count; q = subtreeEnd(q))
        ++rows;
    // Looked up while the note can still be found by position.
    const qsizetype cut = cutNote();

    beginRemoveRows(indexAt(parentPos), row, row + rows - 1);
    if (cut >= pos && cut < pos + count)
        m_cut = nullptr;
    m_depth.erase(m_depth.begin() + pos, m_depth.begin() + pos + count);
    std::vector<std::unique_ptr<Note>> taken = m_list->takeRange(pos, count);
    // A note out of the outline is no longer marked: its memory may later hold another.
    if (!m_moreCut.isEmpty()) {
        for (const auto& node : taken)
            m_moreCut.remove(node.get());
    }
    // Logged from the first note behind the run, which is the first that changes position.
    shapeChanged(pos + count, -count);
    shapeRemoved(parentPos, row, rows, pos, count);
    endRemoveRows();
    return taken;
}

bool OutlineModel::moveRun(qsizetype pos, qsizetype count, qsizetype newParentPos, int row)
{
    // The new parent must not lie inside the run, or the run would become its own descendant.
    // `row` counts the new parent's children with the run still in place.
    if (!m_list || !isSiblingRun(pos, count) || newParentPos < 0 || newParentPos > this->count() ||
        (newParentPos >= pos && newParentPos < pos + count) || row < 0 ||
        row > childCount(newParentPos))
        return false;
    const qsizetype oldParentPos = parentOf(pos);
    const int oldRow = rowOf(pos);
    int rows = 0;
    for (qsizetype q = pos; q < pos + count; q = subtreeEnd(q))
        ++rows;
    // Onto their own place: nothing moves.
    if (newParentPos == oldParentPos && row >= oldRow && row <= oldRow + rows)
        return true;
    const qsizetype to =
        row < childCount(newParentPos) ? childAt(newParentPos, row) : subtreeEnd(newParentPos);
    // Signed, because a run can move up: a top note at depth 3 going below the root shifts by 0 +
    // 1 - 3 = -2.
    const qint64 shift = qint64(depth(newParentPos)) + 1 - qint64(depth(pos));

    // Qt refuses a move that changes nothing or is impossible; asking it before the first change
    // keeps the outline whole.
    if (!beginMoveRows(indexAt(oldParentPos), oldRow, oldRow + rows - 1, indexAt(newParentPos),
                       row))
        return false;
    for (qsizetype q = pos; q < pos + count; ++q) {
        m_depth[size_t(q)] = quint32(qint64(m_depth[size_t(q)]) + shift);
        // The stored level becomes the depth, so an undo that wants the old levels has to keep
        // them itself.
        m_list->at(q)->setLevel(m_depth[size_t(q)]);
    }
    const auto at = [this](qsizetype p) { return m_depth.begin() + p; };
    // The same rotation that moveRange does on the list, but without the - 1, since m_depth also
    // has an entry for the root.
    if (to < pos)
        std::rotate(at(to), at(pos), at(pos + count));
    else if (to > pos + count)
        std::rotate(at(pos), at(pos + count), at(to));
    m_list->moveRange(pos, count, to);
    if (to < pos || to > pos + count) {
        shapeChanged(pos + count, -count);
        // After the removal a target behind the run lies `count` lower: notes 2..3 going to 6 are
        // logged as a removal before 4 and an insert at 4. This corrects the hints of the other
        // notes; the run's own are left to renumber.
        shapeChanged(to > pos ? to - count : to, count);
        // As a removal followed by an insert: the new parent lies before the place the run
        // goes to, so it stands where it stood once the run is out.
        shapeRemoved(oldParentPos, oldRow, rows, pos, count);
        const qsizetype parentAfter = newParentPos < pos ? newParentPos : newParentPos - count;
        const qsizetype at = to > pos ? to - count : to;
        // Below the same parent, rows past the old one lose the run's own rows: moving A of A B C
        // to row 2 becomes row 1 once A is out, giving B A C.
        const int rowAfter = newParentPos == oldParentPos && row > oldRow ? row - rows : row;
        std::vector<quint32> depths(static_cast<size_t>(count));
        // Read from m_depth after the rotation, then made relative to the new parent, as
        // shapeInserted expects.
        for (qsizetype i = 0; i < count; ++i)
            depths[size_t(i)] = m_depth[size_t(at + i)] - m_depth[size_t(parentAfter)];
        shapeInserted(parentAfter, rowAfter, at, depths, rows);
    } else {
        // The run stays where it is below another parent, at another depth.
        m_shapeValid = false;
        // No note changed position, so the hints stay right and no shift is logged. This happens,
        // for example, when a last child moves out to stand just behind its parent.
        ++m_generation;
    }
    endMoveRows();
    return true;
}

bool OutlineModel::reorderChildren(qsizetype parentPos, const std::vector<int>& order)
{
    if (!m_list || parentPos < 0 || parentPos > count())
        return false;
    const int rows = childCount(parentPos);
    if (int(order.size()) != rows)
        return false;
    std::vector<bool> seen(size_t(rows), false);
    bool moves = false;
    for (size_t i = 0; i < order.size(); ++i) {
        const int row = order[i];
        // The order must name each child row exactly once; a missing or repeated one would lose a
        // sub-tree.
        if (row < 0 || row >= rows || seen[size_t(row)])
            return false;
        seen[size_t(row)] = true;
        moves = moves || row != int(i);
    }
    if (!moves)
        return true;
    const qsizetype first = parentPos + 1;
    const qsizetype end = subtreeEnd(parentPos);
    std::vector<qsizetype> starts(size_t(rows) + 1);
    for (int row = 0; row < rows; ++row)
        starts[size_t(row)] = childAt(parentPos, row);
    // The parent's end closes the last child's span, so every child can be read as starts[row] to
    // starts[row + 1].
    starts[size_t(rows)] = end;
    std::vector<qsizetype> from;
    from.reserve(size_t(end - first));
    for (const int row : order) {
        // Whole sub-trees move with their child. With depths 1, 2, 1 below the root and the order
        // {1, 0}, `from` becomes 2, 0, 1.
        for (qsizetype q = starts[size_t(row)]; q < starts[size_t(row) + 1]; ++q)
            from.push_back(q - first);
    }

    const QList<QPersistentModelIndex> parents{QPersistentModelIndex(indexAt(parentPos))};
    Q_EMIT layoutAboutToBeChanged(parents, QAbstractItemModel::VerticalSortHint);
    // Views keep their selection and open branches in persistent indexes, which are collected
    // before the change and moved to the new rows after it.
    const QModelIndexList before = persistentIndexList();
    std::vector<quint32> depths(from.size());
    for (size_t i = 0; i < from.size(); ++i)
        depths[i] = m_depth[size_t(first + from[i])];
    // Gathered in a separate array first, as writing in place would overwrite depths still to be
    // read. The list is then reordered by the same offsets.
    std::copy(depths.begin(), depths.end(), m_depth.begin() + first);
    m_list->reorder(first, from);
    // The notes moved are all at hand: their hints are set now, and nothing else moved.
    for (qsizetype q = first; q < end; ++q)
        m_list->at(q)->setPositionHint(quint32(q));
    // The child lists are built again on demand. The hints are already right, so no shift is
    // logged.
    m_shapeValid = false;
    ++m_generation;
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& index : before) {
        const auto* node = static_cast<const Note*>(index.internalPointer());
        const qsizetype pos = node ? positionOfNode(node) : -1;
        // The note pointer in the old index leads to the new position; the root's index, which has
        // none, is kept as it is.
        after.push_back(pos > 0 ? createIndex(rowOf(pos), index.column(), index.internalPointer())
                                : index);
    }
    changePersistentIndexList(before, after);
    Q_EMIT layoutChanged(parents, QAbstractItemModel::VerticalSortHint);
    return true;
}

bool OutlineModel::setTitle(qsizetype pos, const QString& title)
{
    Note* node = nodeAt(pos);
    if (!node)
        return false;
    node->setTitle(title);
    const QModelIndex index = indexAt(pos);
    Q_EMIT dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole, Qt::ToolTipRole});
    return true;
}

bool OutlineModel::setText(qsizetype pos, const QString& text)
{
    // The root has no note, so its label cannot be changed this way.
    Note* node = nodeAt(pos);
    if (!node)
        return false;
    // No signal: data offers no role for the text, so views have nothing to refresh.
    node->setText(text);
    return true;
}

bool OutlineModel::setIcon(qsizetype pos, quint32 icon)
{
    Note* node = nodeAt(pos);
    if (!node)
        return false;
    node->setIcon(icon);
    const QModelIndex index = indexAt(pos);
    Q_EMIT dataChanged(index, index, {Qt::DecorationRole, IconRole});
    return true;
}

void OutlineModel::setCutNotes(const std::vector<qsizetype>& positions)
{
    // Must come first, because it also clears the further marks that the loop then adds.
    setCutNote(positions.empty() ? 0 : positions.front());
    for (size_t i = 1; i < positions.size(); ++i) {
        if (const Note* node = nodeAt(positions[i])) {
            m_moreCut.insert(node);
            const QModelIndex index = indexAt(positions[i]);
            Q_EMIT dataChanged(index, index, {Qt::DecorationRole, CutRole});
        }
    }
}

void OutlineModel::setCutNote(qsizetype pos)
{
    const Note* node = nodeAt(pos);
    if (!m_moreCut.isEmpty()) {
        // Emptied before the signals go out, so a view that asks at once sees the notes unmarked.
        const QSet<const Note*> marked = std::exchange(m_moreCut, {});
        for (const Note* other : marked) {
            const QModelIndex index = indexAt(positionOfNode(other));
            Q_EMIT dataChanged(index, index, {Qt::DecorationRole, CutRole});
        }
    }
    if (node == m_cut)
        return;
    // Both the old and the new note look different now, so the old position is found before m_cut
    // is overwritten.
    const qsizetype old = cutNote();
    m_cut = node;
    for (const qsizetype changed : {old, pos}) {
        if (changed > 0) {
            const QModelIndex index = indexAt(changed);
            Q_EMIT dataChanged(index, index, {Qt::DecorationRole, CutRole});
        }
    }
}

// --- QAbstractItemModel

QModelIndex OutlineModel::index(int row, int column, const QModelIndex& parent) const
{
    if (column != 0)
        return {};
    // The one row at the outermost level is the root; the notes start below it.
    if (!parent.isValid())
        return row == 0 ? indexAt(0) : QModelIndex();
    const qsizetype child = childAt(positionOf(parent), row);
    if (child <= 0)
        return {};
    Note* node = nodeAt(child);
    // Views tend to ask about an index right after getting it, and the cache then answers
    // positionOf without a search.
    recall(node, child);
    return createIndex(row, 0, node);
}

QModelIndex OutlineModel::parent(const QModelIndex& child) const
{
    const qsizetype pos = positionOf(child);
    // Top-level notes have parent position 0 and get the root's index; the root itself gets an
    // invalid one.
    return pos > 0 ? indexAt(parentOf(pos)) : QModelIndex();
}

int OutlineModel::rowCount(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return m_list ? 1 : 0;
    if (parent.column() != 0)
        return 0;
    const qsizetype pos = positionOf(parent);
    return pos >= 0 ? childCount(pos) : 0;
}

int OutlineModel::columnCount(const QModelIndex&) const
{
    return 1;
}

bool OutlineModel::hasChildren(const QModelIndex& parent) const
{
    return rowCount(parent) > 0;
}

QVariant OutlineModel::data(const QModelIndex& index, int role) const
{
    const qsizetype pos = positionOf(index);
    if (pos < 0)
        return {};
    // Null for the root, position 0, which the roles below answer with its label, icon 0 and no
    // cut mark.
    const Note* node = nodeAt(pos);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
    case Qt::ToolTipRole:
        return node ? node->title() : m_rootLabel;
    case IconRole:
        return node ? node->icon() : 0u;
    case CutRole:
        return node && (node == m_cut || (!m_moreCut.isEmpty() && m_moreCut.contains(node)));
    case PositionRole:
        return pos;
    default:
        return {};
    }
}

bool OutlineModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    const qsizetype pos = positionOf(index);
    // Position 0 is refused as well, in step with flags, which does not offer the root for
    // editing.
    if (role != Qt::EditRole || pos < 1)
        return false;
    return setTitle(pos, value.toString());
}

Qt::ItemFlags OutlineModel::flags(const QModelIndex& index) const
{
    // Asked for every row laid out: the root row is the one without a note, which is all there is
    // to tell.
    if (!index.isValid() || index.model() != this)
        return Qt::NoItemFlags;
    const Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    return index.internalPointer() ? flags | Qt::ItemIsEditable : flags;
}
