// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/outline/OutlineRules.h"

#include "core/outline/OutlineModel.h"
#include "core/outline/ReorderChildrenCommand.h"

#include <algorithm>

namespace {

// After the note's sub-tree, among its siblings.
OutlineRules::Place after(const OutlineModel& model, qsizetype pos)
{
    // Rows count only the children of one parent, so the next row already lies past everything
    // below the note.
    return {model.parentOf(pos), model.rowOf(pos) + 1};
}

} // namespace

bool OutlineRules::arrangePlace(const OutlineModel& model, Arrange move, qsizetype pos,
                                Place& place)
{
    return runPlace(model, move, pos, 1, place);
}

bool OutlineRules::runPlace(const OutlineModel& model, Arrange move, qsizetype pos, int siblings,
                            Place& place)
{
    // Position 0, the root, is refused here as well: it has no siblings to pass and no parent to
    // leave.
    if (pos < 1 || pos > model.count() || siblings < 1)
        return false;
    const qsizetype parent = model.parentOf(pos);
    const int at = model.rowOf(pos);
    switch (move) {
    case Arrange::Up:
        // The block takes the row of the sibling above it, which then follows the whole block: at
        // row 2 it goes to row 1.
        if (at == 0)
            return false;
        place = {parent, at - 1};
        return true;
    case Arrange::Down:
        // Row at + siblings is the first one below the block. With four children and a block of
        // two at row 1, that is row 3, so the block can go down and gets row 4; from row 2 the sum
        // is 4 and nothing is left to pass.
        if (at + siblings >= model.childCount(parent))
            return false;
        // Rows count with the notes still in place: past the next sibling is one row beyond it.
        place = {parent, at + siblings + 1};
        return true;
    case Arrange::Indent: {
        if (at == 0)
            return false;
        // The previous sibling becomes the parent, and its child count as the row puts the block
        // behind the children it has.
        const qsizetype previous = model.childAt(parent, at - 1);
        place = {previous, model.childCount(previous)};
        return true;
    }
    case Arrange::Outdent:
        // A note at the top has the root as its parent, and nothing can stand beside the root.
        if (parent < 1)
            return false;
        place = after(model, parent);
        return true;
    }
    return false;
}

bool OutlineRules::canArrange(const OutlineModel& model, Arrange move, qsizetype pos)
{
    Place place;
    return arrangePlace(model, move, pos, place);
}

bool OutlineRules::canSortChildren(const OutlineModel& model, qsizetype pos)
{
    // The range is tested first, so childCount is asked only about positions in the outline. The
    // root passes: its children are the notes at the top.
    return pos >= 0 && pos <= model.count() && model.childCount(pos) > 1;
}

std::vector<int> OutlineRules::sortOrder(const OutlineModel& model, qsizetype pos)
{
    if (!canSortChildren(model, pos))
        return {};
    std::vector<int> order = ReorderChildrenCommand::titleOrder(model, pos);
    // titleOrder sorts stably, so children already in order, equal titles included, come back as
    // 0, 1, 2 and so on. One entry off its own index, as in 1, 0, 2, means there is something to
    // sort.
    for (size_t i = 0; i < order.size(); ++i) {
        if (order[i] != int(i))
            return order;
    }
    return {};
}

bool OutlineRules::canMove(const OutlineModel& model, qsizetype sourcePos, qsizetype targetPos,
                           bool targetOpen)
{
    if (sourcePos < 0 || targetPos < 0 || sourcePos > model.count() || targetPos > model.count() ||
        isInSubtree(model, targetPos, sourcePos))
        return false;
    if (sourcePos > 0 && targetPos > 0) {
        const qsizetype parentPos = model.parentOf(sourcePos);
        const int row = model.rowOf(sourcePos);
        // Pasted onto a closed previous sibling, the note would get that sibling's row + 1, its
        // own row: from row 3 onto row 2 gives row 3 again.
        if (row > 0 && model.childAt(parentPos, row - 1) == targetPos)
            return targetOpen;
    }
    return true;
}

OutlineRules::Place OutlineRules::pastePlace(const OutlineModel& model, qsizetype targetPos,
                                             bool intoTarget)
{
    // A negative target counts as the root, so the parent is never below 0.
    if (targetPos <= 0 || intoTarget)
        return {qMax<qsizetype>(targetPos, 0), 0};
    return after(model, targetPos);
}

OutlineRules::Place OutlineRules::dropPlace(const OutlineModel& model, qsizetype targetPos,
                                            DropZone zone, int depth, bool targetOpen)
{
    if (targetPos < 0 || targetPos > model.count())
        return {};
    if (zone == DropZone::Onto)
        return {targetPos, model.childCount(targetPos)};
    // Nothing stands before or after the root but its own notes.
    if (targetPos == 0)
        return {0, zone == DropZone::After && !targetOpen ? model.childCount(0) : 0};
    // Taking the target's own row pushes the target, and the siblings below it, one row down.
    if (zone == DropZone::Before)
        return {model.parentOf(targetPos), model.rowOf(targetPos)};
    // An open row without children has no first child to stand before, so it goes on to the choice
    // by depth below.
    if (targetOpen && model.childCount(targetPos) > 0)
        return {targetPos, 0};
    // The note after the sub-tree sets the shallowest depth allowed; at the end of the outline
    // there is none, and the line may go up to depth 1.
    const qsizetype next = model.subtreeEnd(targetPos);
    const int lowest = next <= model.count() ? int(model.depth(next)) : 1;
    qsizetype at = targetPos;
    // Climbs one parent for each level. From a row at depth 4 with the next note at depth 2, a
    // wanted depth of 1 is raised to 2, and two steps lead to the ancestor at depth 2. A wanted
    // depth of 4 or more takes no step and keeps the row itself.
    for (int level = int(model.depth(targetPos)); level > qMax(depth, lowest); --level)
        at = model.parentOf(at);
    return after(model, at);
}

OutlineRules::DropVerdict OutlineRules::dropVerdict(const OutlineModel& model, qsizetype sourcePos,
                                                    const Place& place)
{
    // A source that is the root or outside the outline gets the same refusal. Since isInSubtree
    // counts the top note too, a place directly under the source is refused as well.
    if (sourcePos < 1 || sourcePos > model.count() ||
        isInSubtree(model, place.parentPos, sourcePos))
        return DropVerdict::IntoItself;
    const int row = model.rowOf(sourcePos);
    // Rows count with the source still in place, so the gaps on both sides of it mean no change:
    // for a note at row 2, rows 2 and 3 leave it there, while 1 and 4 move it.
    if (place.parentPos == model.parentOf(sourcePos) && (place.row == row || place.row == row + 1))
        return DropVerdict::Unchanged;
    return DropVerdict::Moves;
}

OutlineRules::Place OutlineRules::insertPlace(const OutlineModel& model, qsizetype selectedPos,
                                              bool sub)
{
    if (selectedPos <= 0)
        return {0, 0};
    return sub ? Place{selectedPos, 0} : after(model, selectedPos);
}

OutlineRules::Place OutlineRules::newNotePlace(const OutlineModel& model, qsizetype selectedPos,
                                               bool sub)
{
    // Unlike insertPlace, this heeds `sub` at the root too: a sub-note goes last at the top, any
    // other first.
    if (selectedPos <= 0)
        return {0, sub ? model.childCount(0) : 0};
    return sub ? Place{selectedPos, model.childCount(selectedPos)} : after(model, selectedPos);
}

OutlineRules::Place OutlineRules::importPlace(const OutlineModel& model, qsizetype selectedPos)
{
    if (selectedPos <= 0)
        return {0, model.childCount(0)};
    return after(model, selectedPos);
}

quint32 OutlineRules::newNoteLevel(const OutlineModel& model, qsizetype selectedPos, bool sub)
{
    // Builds on the level stored in the note, not on its depth in the model. Without a note at the
    // position the level is 1.
    const Note* selected = model.nodeAt(selectedPos);
    return selected ? selected->level() + (sub ? 1 : 0) : 1;
}

qsizetype OutlineRules::positionAt(const OutlineModel& model, const Place& place)
{
    // An existing row gives the position of the child now there, which the new note pushes down. A
    // row past the last child gives the end of the parent's sub-tree: for a parent at 4 whose
    // sub-tree reaches to 8, that is 9.
    return place.row < model.childCount(place.parentPos) ? model.childAt(place.parentPos, place.row)
                                                         : model.subtreeEnd(place.parentPos);
}

bool OutlineRules::isInSubtree(const OutlineModel& model, qsizetype pos, qsizetype topPos)
{
    // A sub-tree is one unbroken range of positions, and subtreeEnd is the first one past it. A
    // note at 4 with three notes below it ends at 8, so 4 to 7 are inside and 8 is not.
    return pos >= 0 && topPos >= 0 && pos >= topPos && pos < model.subtreeEnd(topPos);
}

std::vector<qsizetype> OutlineRules::topMost(const OutlineModel& model,
                                             std::vector<qsizetype> positions)
{
    std::sort(positions.begin(), positions.end());
    std::vector<qsizetype> tops;
    tops.reserve(positions.size());
    // Sorted, a note inside an earlier one's sub-tree comes before that sub-tree ends.
    qsizetype end = 1;
    for (const qsizetype pos : positions) {
        // Starting from 1, this also drops the root and negative positions. With 7, 3, 5, 3 given
        // and the sub-tree of 3 ending at 6, the first 3 is kept, the second 3 and the 5 fall
        // before 6, and 7 is kept.
        if (pos < end || pos > model.count())
            continue;
        tops.push_back(pos);
        end = model.subtreeEnd(pos);
    }
    return tops;
}

std::vector<OutlineRules::Run> OutlineRules::siblingRuns(const OutlineModel& model,
                                                         const std::vector<qsizetype>& tops)
{
    std::vector<Run> runs;
    qsizetype runParent = -1;
    for (const qsizetype pos : tops) {
        const qsizetype parent = model.parentOf(pos);
        const qsizetype end = model.subtreeEnd(pos);
        // Both tests are needed. The last child of a note and that note's next sibling can touch
        // in position yet have different parents; two children of one parent can have an
        // unselected sibling between them.
        if (!runs.empty() && parent == runParent && runs.back().pos + runs.back().count == pos) {
            runs.back().siblings += 1;
            // The count reaches from the start of the block to the end of its newest sub-tree:
            // notes at 2 (ending at 5) and 5 (ending at 6) make one block of two siblings and four
            // notes.
            runs.back().count = end - runs.back().pos;
            continue;
        }
        runs.push_back({pos, 1, end - pos});
        runParent = parent;
    }
    return runs;
}

bool OutlineRules::canArrangeAll(const OutlineModel& model, Arrange move,
                                 const std::vector<qsizetype>& tops)
{
    if (tops.empty())
        return false;
    // Inside a block of siblings only its ends can meet a limit: one question a block.
    const std::vector<Run> runs = siblingRuns(model, tops);
    // Each block is asked about the outline as it stands, before another has moved, and one that
    // cannot go refuses the whole selection.
    return std::all_of(runs.begin(), runs.end(), [&](const Run& run) {
        Place place;
        return runPlace(model, move, run.pos, run.siblings, place);
    });
}

bool OutlineRules::canMoveAll(const OutlineModel& model, const std::vector<qsizetype>& tops,
                              qsizetype targetPos, bool targetOpen)
{
    if (tops.empty())
        return false;
    if (tops.size() == 1)
        return canMove(model, tops.front(), targetPos, targetOpen);
    if (targetPos < 0 || targetPos > model.count())
        return false;
    // The sub-trees are sorted and apart: only the last one starting at or before the target
    // can hold it.
    const auto after = std::upper_bound(tops.begin(), tops.end(), targetPos);
    // The local `after` is the first top past the target and hides the helper of that name. At the
    // beginning, no sub-tree starts early enough to hold the target. With tops 3 (ending at 6) and
    // 8 and target 6, only 3 is asked, and the move is allowed.
    return after == tops.begin() || !isInSubtree(model, targetPos, *(after - 1));
}
