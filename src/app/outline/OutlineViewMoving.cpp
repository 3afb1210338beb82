// SPDX-License-Identifier: GPL-3.0-or-later
// Moving notes in the outline pane: its own Cut, Copy, Paste and Undo, and dragging a note onto
// another. Copied notes pass through the document's note clipboard, filled at the moment of the
// paste; notes a Delete took out wait there for the next paste. Cut and Copy also put the notes'
// text on the system clipboard, as the clipboard export writes it, for the text pane and other
// programs. Once something else is copied there, the outline's Paste has nothing left to paste.

#include "app/outline/OutlineView.h"

#include "app/Prompter.h"
#include "app/ui/CommandFocus.h"
#include "app/ui/WaitCursor.h"
#include "core/document/NoteDocument.h"
#include "core/formats/OutlineExporter.h"
#include "core/outline/InsertNotesCommand.h"
#include "core/outline/MoveNotesCommand.h"
#include "core/outline/OutlineModel.h"
#include "core/outline/OutlineRules.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QUndoStack>

namespace {

// The clip modes.
constexpr int kClipCopy = 1;
constexpr int kClipCut = 2;
// The notes a Delete took out, on the document's note clipboard.
constexpr int kClipDeleted = 3;

} // namespace

bool OutlineView::HasKeyboardFocus() const
{
    const QWidget* focus = CommandFocusWidget();
    return focus && (focus == this || focus == viewport());
}

QLineEdit* OutlineView::RenameBoxWithFocus() const
{
    auto* box = qobject_cast<QLineEdit*>(CommandFocusWidget());
    return box && isAncestorOf(box) ? box : nullptr;
}

// The Edit commands act on the outline while it has the keyboard focus; the text pane takes them
// while it has. While a title is being typed they work on the title's text, as their keys do
// there, and never on the note itself.
bool OutlineView::isEditCommandEnabled(EditCommand command) const
{
    if (const QLineEdit* box = RenameBoxWithFocus()) {
        switch (command) {
        case EditCommand::Cut:
            return box->hasSelectedText() && !box->isReadOnly();
        case EditCommand::Copy:
            return box->hasSelectedText();
        case EditCommand::Paste:
            return !box->isReadOnly() && !QGuiApplication::clipboard()->text().isEmpty();
        case EditCommand::Undo:
            return box->isUndoAvailable();
        case EditCommand::Redo:
            return box->isRedoAvailable();
        }
        return false;
    }
    if (!HasKeyboardFocus())
        return false;
    switch (command) {
    case EditCommand::Cut:
    case EditCommand::Copy:
        return CanCutCopyNote();
    case EditCommand::Paste:
        return CanPasteNote();
    case EditCommand::Undo:
        return CanUndoNoteChange();
    case EditCommand::Redo:
        return CanRedoNoteChange();
    }
    return false;
}

void OutlineView::runEditCommand(EditCommand command)
{
    if (QLineEdit* box = RenameBoxWithFocus()) {
        switch (command) {
        case EditCommand::Cut:
            box->cut();
            break;
        case EditCommand::Copy:
            box->copy();
            break;
        case EditCommand::Paste:
            box->paste();
            break;
        case EditCommand::Undo:
            box->undo();
            break;
        case EditCommand::Redo:
            box->redo();
            break;
        }
        return;
    }
    switch (command) {
    case EditCommand::Cut:
        CutNote();
        break;
    case EditCommand::Copy:
        CopyNote();
        break;
    case EditCommand::Paste:
        PasteNote();
        break;
    case EditCommand::Undo:
        UndoNoteChange();
        break;
    case EditCommand::Redo:
        RedoNoteChange();
        break;
    }
    updateActions();
}

bool OutlineView::CanCutCopyNote() const
{
    return m_hSelected.isValid() && m_nCurrentPos != 0;
}

bool OutlineView::CanPasteNote() const
{
    if (m_nClipMode == kClipDeleted) {
        const NoteDocument* doc = GetDocument();
        return doc && !doc->GetClipList().IsEmpty();
    }
    // The source is forgotten when its note is deleted: Paste never reaches a deleted note.
    return m_hClipSource.isValid() && m_nClipMode != 0;
}

bool OutlineView::CanUndoNoteChange() const
{
    const NoteDocument* doc = GetDocument();
    return doc && doc->GetHistory().canUndo();
}

bool OutlineView::CanRedoNoteChange() const
{
    const NoteDocument* doc = GetDocument();
    return doc && doc->GetHistory().canRedo();
}

void OutlineView::Push(QUndoCommand* command)
{
    if (NoteDocument* doc = GetDocument())
        doc->GetHistory().push(command);
    else
        delete command;
}

// --- cut, copy, paste

bool OutlineView::CopyNote()
{
    if (!m_hSelected.isValid())
        return false;
    ClearCutMark();
    m_nClipMode = kClipCopy;
    m_bFreshCopy = true;
    m_hClipSource = m_hSelected;
    PutTextOnClipboard(GetItemPosition(m_hClipSource));
    return true;
}

bool OutlineView::CutNote()
{
    if (!m_hSelected.isValid())
        return false;
    ClearCutMark();
    m_nClipMode = kClipCut;
    m_bFreshCopy = false;
    m_hClipSource = m_hSelected;
    MarkItem(m_hClipSource, true);
    PutTextOnClipboard(GetItemPosition(m_hClipSource));
    return true;
}

void OutlineView::KeepDeletedNotes()
{
    ClearCutMark();
    m_nClipMode = kClipDeleted;
    m_bFreshCopy = false;
    m_hClipSource = QModelIndex();
    // The system clipboard keeps what the user copied: a Delete is no copy.
    m_strClipText = QString();
}

void OutlineView::ForgetClip()
{
    ClearCutMark();
    m_nClipMode = 0;
    m_bFreshCopy = false;
    m_hClipSource = QModelIndex();
    m_strClipText = QString();
}

void OutlineView::PutTextOnClipboard(qsizetype pos)
{
    m_strClipText = QString();
    NoteDocument* doc = GetDocument();
    if (!doc || pos < 1)
        return;
    // The text includes what is being typed in the shown note.
    SaveCurrentNote();
    OutlineExporter exporter(doc->GetNodeList());
    exporter.SetNumberHeadings(doc->GetOptions().GetNumberAttributesOnExport());
    QString text;
    QString error;
    if (!exporter.BuildClipboardText(pos, m_pModel->DescendantCount(pos) + 1, &text, &error)) {
        doc->ShowStatus(error);
        return;
    }
    m_strClipText = text;
    const QScopedValueRollback<bool> setting(m_bSettingClipboard, true);
    QGuiApplication::clipboard()->setText(text);
}

void OutlineView::OnSystemClipboardChanged()
{
    if (m_bSettingClipboard || m_nClipMode == 0)
        return;
    // A clipboard keeper may take the text over from this program: the same text is still the
    // notes. Anything else was copied after them, and Paste pastes what was copied last.
    if (!m_strClipText.isNull() && QGuiApplication::clipboard()->text() == m_strClipText)
        return;
    ForgetClip();
    updateActions();
}

void OutlineView::ClearCutMark()
{
    if (m_nClipMode == kClipCut && m_hClipSource.isValid())
        MarkItem(m_hClipSource, false);
}

bool OutlineView::IsValidMove(const QModelIndex& source, const QModelIndex& target) const
{
    return OutlineRules::canMove(*m_pModel, GetItemPosition(source), GetItemPosition(target),
                                 ShowsChildren(target));
}

bool OutlineView::TakesAsFirstChildren(const QModelIndex& target) const
{
    return ShowsChildren(target) || target == m_hDeletedParent;
}

qsizetype OutlineView::InsertClipboard(qsizetype parentPos, int row)
{
    NoteDocument* doc = GetDocument();
    const qsizetype pos = OutlineRules::positionAt(*m_pModel, {parentPos, row});
    m_hFirstPasted = QModelIndex();
    if (!doc || doc->GetClipList().IsEmpty())
        return pos;
    // Each copy takes the level of its new place; the copied levels only give the shape.
    const NoteList& clip = doc->GetClipList();
    const std::vector<quint32> depths = OutlineModel::ShapeFromLevels(clip, true);
    const quint32 base = m_pModel->Depth(parentPos);
    std::vector<std::unique_ptr<Note>> run;
    run.reserve(depths.size());
    qsizetype i = 0;
    for (const Note& node : clip) {
        auto copy = std::make_unique<Note>();
        copy->CopyFrom(node);
        copy->SetLevel(base + depths[size_t(i++)]);
        run.push_back(std::move(copy));
    }
    const qsizetype before = m_pModel->GetCount();
    Push(new InsertNotesCommand(m_pModel, QStringLiteral("Paste"), parentPos, row, std::move(run),
                                depths));
    if (m_pModel->GetCount() != before)
        m_hFirstPasted = IndexAt(pos);
    return pos;
}

qsizetype OutlineView::PasteAt(const QModelIndex& target)
{
    const qsizetype pos = GetItemPosition(target);
    if (pos < 0)
        return 0;
    const WaitCursor wait;
    const OutlineRules::Place place =
        OutlineRules::pastePlace(*m_pModel, pos, TakesAsFirstChildren(target));
    return InsertClipboard(place.parentPos, place.row);
}

qsizetype OutlineView::MoveSubtree(const QModelIndex& source, const QModelIndex& target,
                                   const QString& what)
{
    NoteDocument* doc = GetDocument();
    const QPersistentModelIndex moved(source);
    const qsizetype sourcePos = GetItemPosition(source);
    const qsizetype targetPos = GetItemPosition(target);
    if (sourcePos < 1 || targetPos < 0)
        return 0;
    const WaitCursor wait;
    // Where a paste onto the target puts notes; the deleted parent is the one before this move.
    const OutlineRules::Place place =
        OutlineRules::pastePlace(*m_pModel, targetPos, TakesAsFirstChildren(target));
    const qsizetype count = m_pModel->DescendantCount(sourcePos) + 1;
    // The moved notes arrive in their own colours.
    const qsizetype cut = m_pModel->GetCutNote();
    if (cut >= sourcePos && cut < sourcePos + count)
        m_pModel->SetCutNote(0);
    Q_UNUSED(count);
    RememberPlaceOf(source);
    Push(new MoveNotesCommand(m_pModel, what, sourcePos, place.parentPos, place.row));
    const qsizetype movedPos = GetItemPosition(moved);
    m_hFirstPasted = moved;
    m_nCurrentPos = 0;
    if (doc)
        doc->SetShownNote(0);
    SelectAt(moved);
    return movedPos;
}

bool OutlineView::PasteNote()
{
    NoteDocument* doc = GetDocument();
    const QPersistentModelIndex target = m_hSelected;
    if (!target.isValid() || !doc || !CanPasteNote())
        return false;
    if (m_nClipMode == kClipDeleted) {
        // Each paste is a copy of the deleted notes.
        m_bBusy = true;
        SaveCurrentNote();
        m_nCurrentPos = 0;
        PasteAt(target);
        if (m_hFirstPasted.isValid())
            SelectAt(m_hFirstPasted);
        m_bBusy = false;
        return true;
    }
    m_bBusy = true;
    if (!m_bFreshCopy && !IsValidMove(m_hClipSource, target)) {
        Prompter::Get().showMessage(QStringLiteral("Cannot cut and paste within one's self!"));
        m_bBusy = false;
        return false;
    }
    // The copy carries the text on screen; from here on positions shift, so nothing more is
    // written back until the pasted note is shown.
    SaveCurrentNote();
    m_nCurrentPos = 0;
    const QPersistentModelIndex source = m_hClipSource;
    if (m_nClipMode == kClipCut) {
        MoveSubtree(source, target, QStringLiteral("Paste"));
        // The cut is used up: the notes have left the place they were cut from.
        m_hClipSource = QModelIndex();
    } else {
        const qsizetype sourcePos = GetItemPosition(source);
        doc->CopyRunToClipboard(sourcePos, m_pModel->DescendantCount(sourcePos) + 1);
        PasteAt(target);
        if (m_hFirstPasted.isValid())
            SelectAt(m_hFirstPasted);
    }
    m_bFreshCopy = false;
    m_bBusy = false;
    return true;
}

// --- undo and redo

bool OutlineView::StepHistory(bool back)
{
    NoteDocument* doc = GetDocument();
    if (!doc)
        return false;
    // What is being typed enters the history first: Undo then takes it back before anything else.
    SaveCurrentNote();
    QUndoStack& history = doc->GetHistory();
    if (back ? !history.canUndo() : !history.canRedo())
        return false;
    const WaitCursor wait;
    m_bBusy = true;
    // Positions shift: nothing is written back until the touched note is shown.
    m_nCurrentPos = 0;
    doc->SetShownNote(0);
    {
        const QScopedValueRollback<bool> quiet(m_bQuietSelection, true);
        if (back)
            history.undo();
        else
            history.redo();
    }
    // A group of steps (Replace All) shows the note its first step touched.
    const QUndoCommand* command = history.command(history.index() - (back ? 0 : 1));
    while (command && !dynamic_cast<const OutlineCommand*>(command) && command->childCount() > 0)
        command = command->child(0);
    const auto* step = dynamic_cast<const OutlineCommand*>(command);
    m_bBusy = false;
    const QModelIndex touched = RevealedAt(step ? step->Touched() : 0);
    SelectAt(touched.isValid() ? touched : GetRootItem());
    if (currentIndex().isValid())
        scrollTo(currentIndex());
    return true;
}

// --- dragging

void OutlineView::mousePressEvent(QMouseEvent* event)
{
    m_hPressed = QModelIndex();
    // Shift+click on an arrow opens or folds the whole sub-tree.
    if (event->button() == Qt::LeftButton && (event->modifiers() & Qt::ShiftModifier) &&
        !m_bDragging) {
        const QPoint at = event->position().toPoint();
        const QModelIndex index = indexAt(at);
        if (IsOnArrow(index, at) && model()->hasChildren(index)) {
            if (isExpanded(index)) {
                CollapseSubtree(index);
            } else {
                if (ItemLevel(index) < kMaxExpandLevel)
                    expand(index);
                ExpandSubtree(index);
            }
            event->accept();
            return;
        }
    }
    if (event->button() == Qt::LeftButton && !m_bDragging) {
        m_hPressed = indexAt(event->position().toPoint());
        m_ptPress = event->position().toPoint();
    }
    QTreeView::mousePressEvent(event);
}

void OutlineView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    if (m_bDragging) {
        DragTo(at);
        return;
    }
    if ((event->buttons() & Qt::LeftButton) && m_hPressed.isValid() && state() != EditingState) {
        // A click that wobbles stays a click; only a move past the drag distance drags.
        if ((at - m_ptPress).manhattanLength() >= QApplication::startDragDistance()) {
            BeginDrag(m_ptPress);
            DragTo(at);
        }
        return;
    }
    QTreeView::mouseMoveEvent(event);
}

void OutlineView::mouseReleaseEvent(QMouseEvent* event)
{
    m_hPressed = QModelIndex();
    if (m_bDragging && event->button() == Qt::LeftButton) {
        Drop();
        return;
    }
    QTreeView::mouseReleaseEvent(event);
}

void OutlineView::BeginDrag(const QPoint& at)
{
    const QModelIndex index = indexAt(at);
    if (!index.isValid())
        return;
    ClearCutMark();
    m_hDragItem = index;
    m_hDropTarget = index;
    m_ptLastDrag = at;
    // The dragged note's picture follows the pointer.
    if (!m_pDragPicture) {
        m_pDragPicture = new QLabel(viewport());
        m_pDragPicture->setObjectName(QStringLiteral("dragPicture"));
        m_pDragPicture->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    m_pDragPicture->setPixmap(PictureOf(index).pixmap(iconSize()));
    m_pDragPicture->resize(iconSize());
    m_pDragPicture->move(at);
    m_pDragPicture->show();
    m_bDragging = true;
    m_bBusy = true;
}

void OutlineView::DragTo(const QPoint& at)
{
    if (m_pDragPicture)
        m_pDragPicture->move(at);
    // One line per move while the pointer is above or below the pane.
    if (at.y() < 0)
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    else if (at.y() > viewport()->height())
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    // Over empty space the last highlighted note stays the target.
    const QModelIndex hit = indexAt(at);
    if (hit.isValid() && hit != m_hDropTarget)
        SetDropTarget(hit);
    m_ptLastDrag = at;
}

void OutlineView::SetDropTarget(const QModelIndex& index)
{
    const QModelIndex old = m_hDropTarget;
    m_hDropTarget = index;
    for (const QModelIndex& changed : {old, index}) {
        if (changed.isValid())
            viewport()->update(visualRect(changed));
    }
}

void OutlineView::Drop()
{
    m_bDragging = false;
    if (m_pDragPicture)
        m_pDragPicture->hide();
    const QPersistentModelIndex source = m_hDragItem;
    const QPersistentModelIndex target = m_hDropTarget;
    SetDropTarget(QModelIndex());
    MoveByDrop(source, target);
    m_hDragItem = QModelIndex();
    m_bBusy = false;
}

void OutlineView::MoveByDrop(const QModelIndex& source, const QModelIndex& target)
{
    NoteDocument* doc = GetDocument();
    if (!doc || !source.isValid() || !target.isValid())
        return;
    if (!IsValidMove(source, target)) {
        Prompter::Get().showMessage(QStringLiteral("Cannot drag a note on top of itself!"));
        return;
    }
    SaveCurrentNote();
    // A move copies nothing: the note clipboard keeps what a Delete left there.
    const QPersistentModelIndex moved(source);
    m_nCurrentPos = 0;
    MoveSubtree(moved, target, QStringLiteral("Move Note"));
    m_bFreshCopy = false;
}
