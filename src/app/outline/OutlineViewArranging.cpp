// SPDX-License-Identifier: GPL-3.0-or-later
// Arranging notes from the keyboard: moving the selected note among its siblings, indenting and
// outdenting it, sorting a note's children, and folding the whole outline or a sub-tree. Each
// change is one step in the document's history.

#include "app/outline/OutlineView.h"

#include "app/ui/WaitCursor.h"
#include "core/document/NoteDocument.h"
#include "core/outline/MoveNotesCommand.h"
#include "core/outline/OutlineModel.h"
#include "core/outline/OutlineRules.h"
#include "core/outline/ReorderChildrenCommand.h"

#include <QScopedValueRollback>

void OutlineView::RegisterArrangingCommands(const ActionRegistry& actions)
{
    OwnActions& a = m_actions;
    const auto arrange = [&](const char* id, ArrangeMove move) {
        return connectAction(actions, id, [this, move] { ArrangeSelected(move); });
    };
    a.moveUp = arrange("noteMoveUp", ArrangeMove::Up);
    a.moveDown = arrange("noteMoveDown", ArrangeMove::Down);
    a.indent = arrange("noteIndent", ArrangeMove::Indent);
    a.outdent = arrange("noteOutdent", ArrangeMove::Outdent);
    a.sortChildren = connectAction(actions, "noteSortChildren", [this] { OnSortChildren(); });
    a.collapseAll = connectAction(actions, "noteCollapseAll", [this] { OnCollapseAll(); });
    a.newBelow = connectAction(actions, "noteNewBelow", [this] { OnNewNoteBelow(); });
    a.newSub = connectAction(actions, "noteNewSub", [this] { OnNewSubNote(); });
}

bool OutlineView::CanArrange(ArrangeMove move) const
{
    return m_hSelected.isValid() && !RenameBoxWithFocus() &&
           OutlineRules::canArrange(*m_pModel, move, m_nCurrentPos);
}

bool OutlineView::CanSortChildren() const
{
    return m_hSelected.isValid() && !RenameBoxWithFocus() &&
           OutlineRules::canSortChildren(*m_pModel, m_nCurrentPos);
}

void OutlineView::ArrangeSelected(ArrangeMove move)
{
    NoteDocument* doc = GetDocument();
    if (!doc || !m_hSelected.isValid() || !OutlineRules::canArrange(*m_pModel, move, m_nCurrentPos))
        return;
    static const char* const kNames[] = {"Move Up", "Move Down", "Indent", "Outdent"};
    // What is typed in the shown note is its own step, before the move.
    SaveCurrentNote();
    const WaitCursor wait;
    const QPersistentModelIndex moved = m_hSelected;
    const qsizetype pos = GetItemPosition(moved);
    OutlineRules::Place place;
    if (!OutlineRules::arrangePlace(*m_pModel, move, pos, place))
        return;
    // A pending cut stays with its note, wherever that goes.
    Push(new MoveNotesCommand(m_pModel, QLatin1String(kNames[int(move)]), pos, place.parentPos,
                              place.row));
    // Positions shifted: nothing is written back until the moved note is shown again.
    m_nCurrentPos = 0;
    doc->SetShownNote(0);
    selectRow(moved);
    scrollTo(moved);
}

void OutlineView::OnSortChildren()
{
    NoteDocument* doc = GetDocument();
    if (!doc || !CanSortChildren())
        return;
    SaveCurrentNote();
    const WaitCursor wait;
    const qsizetype pos = m_nCurrentPos;
    std::vector<int> order = OutlineRules::sortOrder(*m_pModel, pos);
    // Already in order: nothing to undo later.
    if (order.empty())
        return;
    Push(new ReorderChildrenCommand(m_pModel, QStringLiteral("Sort Sub-Notes"), pos,
                                    std::move(order)));
    // The selected note keeps its position; the shown text stays what it was.
    scrollTo(m_hSelected);
}

// --- folding

void OutlineView::OnCollapseAll()
{
    const QModelIndex root = GetRootItem();
    if (!root.isValid())
        return;
    collapseAll();
    expand(root);
    // The selection stays in sight: its top-level note stands for it.
    qsizetype top = m_nCurrentPos;
    while (top > 0 && m_pModel->ParentOf(top) > 0)
        top = m_pModel->ParentOf(top);
    if (top != qsizetype(m_nCurrentPos))
        SelectPosition(top);
    scrollTo(currentIndex());
}

void OutlineView::CollapseSubtree(const QModelIndex& index)
{
    const qsizetype pos = GetItemPosition(index);
    if (pos < 0)
        return;
    // Top down: once a note is folded, folding the notes below it lays nothing out again.
    const qsizetype end = m_pModel->SubtreeEnd(pos);
    for (qsizetype q = pos; q < end; ++q) {
        if (m_pModel->ChildCount(q) > 0)
            collapse(IndexAt(q));
    }
}

bool OutlineView::IsOnArrow(const QModelIndex& index, const QPoint& at) const
{
    if (!index.isValid() || (!rootIsDecorated() && !index.parent().isValid()))
        return false;
    const QRect rect = visualRect(index);
    return at.y() >= rect.top() && at.y() <= rect.bottom() && at.x() < rect.left() &&
           at.x() >= rect.left() - indentation();
}
