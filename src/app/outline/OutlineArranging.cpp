// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/outline/OutlineArranging.h"

#include "app/ActionRegistry.h"
#include "app/outline/OutlineView.h"
#include "app/ui/WaitCursor.h"
#include "core/document/NoteDocument.h"
#include "core/outline/MoveNotesCommand.h"
#include "core/outline/MoveRunsCommand.h"
#include "core/outline/OutlineBranch.h"
#include "core/outline/OutlineModel.h"
#include "core/outline/ReorderChildrenCommand.h"

#include <QAction>
#include <QUndoStack>

// Turns the outline's arranging commands into undoable steps on the document's history and keeps
// their actions enabled only where they can run. A command checks the rules, saves what is being
// typed, pushes its step, and then shows the affected notes again. Moving shifts outline
// positions, so notes are followed across a move by persistent index or by pointer, and the shown
// note is detached until the selection is set anew. The view's stateChanged signal drives the
// enabled states.
OutlineArranging::OutlineArranging(OutlineView* view, QObject* parent)
    : OutlineCommands(view, parent)
{
    connect(view, &OutlineView::stateChanged, this, &OutlineArranging::updateActions);
}

void OutlineArranging::connectActions(const ActionRegistry& actions)
{
    const auto on = [&](const char* id, auto run) { return onAction(actions, id, run); };
    OwnActions& a = m_actions;
    // The move is captured by value, as the handler runs long after this function has returned.
    const auto arranging = [&](const char* id, Move move) {
        return on(id, [this, move] { arrange(move); });
    };
    a.moveUp = arranging("noteMoveUp", Move::Up);
    a.moveDown = arranging("noteMoveDown", Move::Down);
    a.indent = arranging("noteIndent", Move::Indent);
    a.outdent = arranging("noteOutdent", Move::Outdent);
    a.sortChildren = on("noteSortChildren", [this] { sortChildren(); });
    a.collapseAll = on("noteCollapseAll", [this] { m_view->onCollapseAll(); });
    a.newBelow = on("noteNewBelow", [this] { m_view->onNewNoteBelow(); });
    a.newSub = on("noteNewSub", [this] { m_view->onNewSubNote(); });
    // Set once the pointers above are filled in: stateChanged is connected from construction on
    // and may call updateActions earlier.
    m_hasActions = true;
    updateActions();
}

void OutlineArranging::updateActions()
{
    if (!m_hasActions)
        return;
    const OwnActions& a = m_actions;
    a.collapseAll->setEnabled(m_view->rootItem().isValid());
    a.moveUp->setEnabled(canArrange(Move::Up));
    a.moveDown->setEnabled(canArrange(Move::Down));
    a.indent->setEnabled(canArrange(Move::Indent));
    a.outdent->setEnabled(canArrange(Move::Outdent));
    a.sortChildren->setEnabled(canSortChildren());
    // A title being typed is finished first: the keys of these commands then reach the outline.
    const bool canStart = m_view->selectedItem().isValid() && !m_view->renameBoxWithFocus();
    a.newBelow->setEnabled(canStart);
    a.newSub->setEnabled(canStart);
}

// Judges the whole selection at once. A title being typed blocks arranging, since its keys belong
// to the rename box.
bool OutlineArranging::canArrange(Move move) const
{
    // Several notes move together, or none of them does.
    return m_view->selectedItem().isValid() && !m_view->renameBoxWithFocus() &&
           OutlineBranch::canArrangeAll(*m_view->outlineModel(), m_view->focusPos(), move,
                                        m_view->selectedTops());
}

bool OutlineArranging::canSortChildren() const
{
    return m_view->selectedItem().isValid() && !m_view->renameBoxWithFocus() &&
           OutlineRules::canSortChildren(*m_view->outlineModel(), m_view->currentPos());
}

void OutlineArranging::arrange(Move move)
{
    NoteDocument* doc = document();
    OutlineModel* model = m_view->outlineModel();
    // Asked again here because arrange is public and need not come from an enabled action.
    if (!doc || !canArrange(move))
        return;
    // Indexed by the value of Move, so the names must stay in the order of OutlineRules::Arrange.
    static const char* const kNames[] = {"Move Up", "Move Down", "Indent", "Outdent"};
    // What is typed in the shown note is its own step, before the move.
    m_view->saveCurrentNote();
    const WaitCursor wait;
    if (m_view->selectedTops().size() > 1) {
        arrangeSeveral(move, QLatin1String(kNames[int(move)]));
        return;
    }
    // The persistent index follows the note through the move; pos is its place before the move,
    // which the command needs.
    const QPersistentModelIndex moved = m_view->indexAtPosition(m_view->selectedTops().front());
    const qsizetype pos = m_view->itemPosition(moved);
    OutlineRules::Place place;
    if (!OutlineRules::arrangePlace(*model, move, pos, place))
        return;
    // A pending cut stays with its note, wherever that goes.
    doc->history().push(new MoveNotesCommand(model, QLatin1String(kNames[int(move)]), pos,
                                             place.parentPos, place.row));
    // Positions shifted: nothing is written back until the moved note is shown again.
    m_view->detachCurrentNote();
    doc->setShownNote(0);
    // Selecting the moved note brings it back into the text pane under its new position.
    m_view->selectRow(moved);
    m_view->scrollTo(moved);
}

void OutlineArranging::arrangeSeveral(Move move, const QString& name)
{
    NoteDocument* doc = document();
    OutlineModel* model = m_view->outlineModel();
    // A copy, because the selection is dropped below while the positions are still needed.
    const std::vector<qsizetype> tops = m_view->selectedTops();
    // Kept as a pointer: the note stays the same object while its position changes.
    const Note* current = model->nodeAt(m_view->currentPos());
    auto* step = new MoveRunsCommand(model, name, move, tops);
    // Copied before the push, after which the history owns the step.
    const std::vector<const Note*> moved = step->movedNotes();
    m_view->dropSelectionBeforeChange();
    doc->history().push(step);
    // Positions shifted: nothing is written back until the current note is shown again.
    m_view->detachCurrentNote();
    doc->setShownNote(0);
    std::vector<qsizetype> positions;
    positions.reserve(moved.size());
    for (const Note* node : moved)
        positions.push_back(model->positionOfNode(node));
    // Without a current note the first moved one takes its place.
    const qsizetype currentPos = current ? model->positionOfNode(current) : positions.front();
    m_view->selectPositions(positions, currentPos);
    m_view->scrollTo(m_view->currentIndex());
}

void OutlineArranging::sortChildren()
{
    NoteDocument* doc = document();
    if (!doc || !canSortChildren())
        return;
    m_view->saveCurrentNote();
    const WaitCursor wait;
    const qsizetype pos = m_view->currentPos();
    std::vector<int> order = OutlineRules::sortOrder(*m_view->outlineModel(), pos);
    // Already in order: nothing to undo later.
    if (order.empty())
        return;
    // Pushing runs the step at once. The order is handed over to it, so it must not be used
    // afterwards.
    doc->history().push(new ReorderChildrenCommand(
        m_view->outlineModel(), QStringLiteral("Sort Sub-Notes"), pos, std::move(order)));
    // The selected note keeps its position; the shown text stays what it was.
    m_view->scrollTo(m_view->selectedItem());
}
