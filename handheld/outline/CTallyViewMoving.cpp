// Moving notes in the outline pane: its own Cut, Copy, Paste and Undo, and dragging a note onto
// another. Moved and copied notes pass through the document's note clipboard, filled at the
// moment of the paste or drop; the system clipboard is not used.

#include "outline/CTallyView.h"

#include "document/CTallysmithDoc.h"
#include "document/CommandIds.h"
#include "framework/CmdTarget.h"
#include "framework/Prompter.h"
#include "framework/ui/CommandFocus.h"
#include "framework/ui/WaitCursor.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>

namespace {

// The undo states: what Undo does next.
enum UndoState
{
    kNothing = 0,
    kCopied = 1,
    kCutPending = 2,
    kPasted = 3,
    kDeleted = 4,
    kMoved = 6,
};

// The clip modes.
constexpr int kClipCopy = 1;
constexpr int kClipCut = 2;

} // namespace

bool CTallyView::HasKeyboardFocus() const
{
    const QWidget* focus = CommandFocusWidget();
    return focus && (focus == this || focus == viewport());
}

QLineEdit* CTallyView::RenameBoxWithFocus() const
{
    auto* box = qobject_cast<QLineEdit*>(CommandFocusWidget());
    return box && isAncestorOf(box) ? box : nullptr;
}

void CTallyView::RegisterMovingCommands()
{
    // The Edit commands act on the outline while it has the keyboard focus; the text pane takes
    // them while it has. While a title is being typed they work on the title's text, as their
    // keys do there, and never on the note itself.
    using BoxAction = std::function<void(QLineEdit&)>;
    using BoxState = std::function<bool(const QLineEdit&)>;
    const auto edit = [this](int id, bool (CTallyView::*act)(), bool (CTallyView::*can)() const,
                             const BoxAction& boxAct, const BoxState& boxCan) {
        OnCommand(
            id,
            [this, act, boxAct] {
                if (QLineEdit* box = RenameBoxWithFocus())
                    boxAct(*box);
                else
                    (this->*act)();
            },
            [this, can, boxCan](CCmdUI& ui) {
                if (const QLineEdit* box = RenameBoxWithFocus())
                    ui.Enable(boxCan(*box));
                else
                    ui.Enable(HasKeyboardFocus() && (this->*can)());
            });
    };
    edit(
        ID::EDIT_CUT, &CTallyView::CutNote, &CTallyView::CanCutCopyNote,
        [](QLineEdit& box) { box.cut(); },
        [](const QLineEdit& box) { return box.hasSelectedText() && !box.isReadOnly(); });
    edit(
        ID::EDIT_COPY, &CTallyView::CopyNote, &CTallyView::CanCutCopyNote,
        [](QLineEdit& box) { box.copy(); },
        [](const QLineEdit& box) { return box.hasSelectedText(); });
    edit(
        ID::EDIT_PASTE, &CTallyView::PasteNote, &CTallyView::CanPasteNote,
        [](QLineEdit& box) { box.paste(); },
        [](const QLineEdit& box) {
            return !box.isReadOnly() && !QGuiApplication::clipboard()->text().isEmpty();
        });
    edit(
        ID::EDIT_UNDO, &CTallyView::UndoNoteChange, &CTallyView::CanUndoNoteChange,
        [](QLineEdit& box) { box.undo(); },
        [](const QLineEdit& box) { return box.isUndoAvailable(); });
}

bool CTallyView::CanCutCopyNote() const
{
    return m_hSelected && m_hSelected != m_hRoot;
}

bool CTallyView::CanPasteNote() const
{
    // The source is forgotten when its note is deleted: Paste never reaches a deleted item.
    return m_hClipSource && m_nUndoState != kNothing && m_nUndoState != kDeleted;
}

bool CTallyView::CanUndoNoteChange() const
{
    return m_nUndoState != kNothing;
}

// --- cut, copy, paste

bool CTallyView::CopyNote()
{
    if (!m_hSelected)
        return false;
    ClearCutMark();
    m_nClipMode = kClipCopy;
    m_hClipSource = m_hSelected;
    m_nUndoState = kCopied;
    m_bUndoRemovesRestored = false;
    return true;
}

bool CTallyView::CutNote()
{
    if (!m_hSelected)
        return false;
    ClearCutMark();
    m_nClipMode = kClipCut;
    m_hClipSource = m_hSelected;
    MarkItem(m_hClipSource, true);
    m_nUndoState = kCutPending;
    m_bUndoRemovesRestored = false;
    return true;
}

void CTallyView::ClearCutMark()
{
    if (m_nUndoState == kCutPending && m_hClipSource)
        MarkItem(m_hClipSource, false);
}

bool CTallyView::IsInSubtree(const QTreeWidgetItem* item, const QTreeWidgetItem* top)
{
    for (const QTreeWidgetItem* up = item; up; up = up->parent()) {
        if (up == top)
            return true;
    }
    return false;
}

bool CTallyView::IsValidMove(const QTreeWidgetItem* source, const QTreeWidgetItem* target) const
{
    if (!source || !target || target == source || IsInSubtree(target, source))
        return false;
    // Onto the note right before it, the notes would land where they are, unless that note
    // takes them as its first children.
    const QTreeWidgetItem* parent = source->parent();
    if (parent && target->parent() == parent) {
        const int index = parent->indexOfChild(const_cast<QTreeWidgetItem*>(source));
        if (index > 0 && parent->child(index - 1) == target)
            return target->childCount() > 0 && target->isExpanded();
    }
    return true;
}

void CTallyView::InsertClipboard(QTreeWidgetItem* parent, QTreeWidgetItem* insertAfter,
                                 unsigned firstPos)
{
    CTallysmithDoc* doc = GetDocument();
    if (!doc || !parent)
        return;
    m_hFirstPasted = nullptr;
    if (!doc->GetClipList().IsEmpty())
        BuildItems(doc->GetClipList(), parent, insertAfter, true, firstPos);
}

unsigned CTallyView::PasteAt(QTreeWidgetItem* target, qint64 targetPos)
{
    if (!target)
        return 0;
    const WaitCursor wait;
    const unsigned pos = target == m_hRoot ? 0
                         : targetPos >= 0  ? unsigned(targetPos)
                                           : GetItemPosition(target);
    const bool firstChild = target == m_hRoot ||
                            (target->childCount() > 0 && target->isExpanded()) ||
                            target == m_hDeletedParent;
    if (firstChild) {
        InsertClipboard(target, nullptr, pos + 1);
        return pos + 1;
    }
    const unsigned after = pos + CountDescendants(target) + 1;
    InsertClipboard(target->parent(), target, after);
    return after;
}

void CTallyView::MoveClipboardRun(QTreeWidgetItem* source, unsigned sourcePos,
                                  const std::function<unsigned()>& insert)
{
    CTallysmithDoc* doc = GetDocument();
    const unsigned count = CountDescendants(source) + 1;
    unsigned firstPos = insert();
    // The selection never stays on notes that are about to go (a drag starts by pressing on the
    // note it moves): it moves to the moved notes first.
    if (m_hFirstPasted && IsInSubtree(currentItem(), source)) {
        m_nCurrentPos = 0;
        SelectAt(m_hFirstPasted, firstPos);
    }
    // The notes before the place they left move up by as many as went.
    const unsigned sourceNow = sourcePos >= firstPos ? sourcePos + count : sourcePos;
    RemoveSubtree(source, sourceNow);
    if (sourceNow < firstPos)
        firstPos -= count;
    if (m_hFirstPasted) {
        m_nCurrentPos = 0;
        SelectAt(m_hFirstPasted, firstPos);
    }
    if (doc)
        doc->SetModifiedFlag(true);
}

bool CTallyView::PasteNote()
{
    CTallysmithDoc* doc = GetDocument();
    QTreeWidgetItem* target = m_hSelected;
    if (!target || !doc || !m_hClipSource)
        return false;
    m_bBusy = true;
    if (m_nUndoState != kCopied && !IsValidMove(m_hClipSource, target)) {
        AfxMessageBox(QStringLiteral("Cannot cut and paste within one's self!"),
                      MB::OK | MB::ICONEXCLAMATION);
        m_bBusy = false;
        return false;
    }
    // The copy carries the text on screen; from here on positions shift, so nothing more is
    // written back until the pasted note is shown.
    SaveCurrentNote();
    const qint64 targetPos = target == m_hRoot ? 0 : m_nCurrentPos != 0 ? m_nCurrentPos : -1;
    m_nCurrentPos = 0;
    QTreeWidgetItem* source = m_hClipSource;
    const unsigned sourcePos = GetItemPosition(source);
    doc->CopyRunToClipboard(sourcePos, CountDescendants(source) + 1);
    if (m_nClipMode == kClipCut) {
        MoveClipboardRun(source, sourcePos, [&] { return PasteAt(target, targetPos); });
    } else {
        const unsigned firstPos = PasteAt(target, targetPos);
        if (m_hFirstPasted)
            SelectAt(m_hFirstPasted, firstPos);
    }
    m_nUndoState = kPasted;
    m_bUndoRemovesRestored = false;
    doc->SetModifiedFlag(true);
    m_bBusy = false;
    return true;
}

// --- undo

bool CTallyView::UndoNoteChange()
{
    CTallysmithDoc* doc = GetDocument();
    if (!m_hSelected || !doc)
        return false;
    // What is being typed is kept, whatever Undo then moves or deletes.
    SaveCurrentNote();
    switch (m_nUndoState) {
    case kCopied:
    case kCutPending:
        ClearCutMark();
        m_nUndoState = kNothing;
        break;
    case kPasted:
        if (m_nClipMode == kClipCopy || m_bUndoRemovesRestored) {
            // The pasted (or restored) notes go again; a further Undo brings them back.
            if (m_hFirstPasted && DeleteNote(m_hFirstPasted, true))
                m_nUndoState = kDeleted;
            break;
        }
        m_nUndoState = kMoved;
        [[fallthrough]];
    case kMoved: {
        // Moves the notes back to exactly where they came from; Undo again moves them once more.
        QTreeWidgetItem* moved = m_hFirstPasted;
        if (!moved || !m_hUndoAnchor || IsInSubtree(m_hUndoAnchor, moved)) {
            m_nUndoState = kNothing;
            break;
        }
        m_bBusy = true;
        const unsigned movedPos =
            moved == m_hSelected && m_nCurrentPos != 0 ? m_nCurrentPos : GetItemPosition(moved);
        m_nCurrentPos = 0;
        doc->CopyRunToClipboard(movedPos, CountDescendants(moved) + 1);
        MoveClipboardRun(moved, movedPos, [this] { return RestoreDeleted(); });
        m_nClipMode = kClipCut;
        m_hClipSource = nullptr;
        m_nUndoState = kPasted;
        m_bUndoRemovesRestored = false;
        m_bBusy = false;
        break;
    }
    case kDeleted: {
        if (!m_hUndoAnchor) {
            m_nUndoState = kNothing;
            break;
        }
        m_nCurrentPos = 0;
        const unsigned firstPos = RestoreDeleted();
        if (m_hFirstPasted)
            SelectAt(m_hFirstPasted, firstPos);
        m_nUndoState = kPasted;
        m_bUndoRemovesRestored = true;
        break;
    }
    default:
        break;
    }
    return true;
}

unsigned CTallyView::RestoreDeleted()
{
    CTallysmithDoc* doc = GetDocument();
    if (!doc || !m_hUndoAnchor)
        return 0;
    // The anchor is the note that stood right before the deleted ones, or their parent when
    // they were its first children.
    const unsigned anchorPos = GetItemPosition(m_hUndoAnchor);
    unsigned firstPos = 0;
    if (m_hUndoAnchor == m_hDeletedParent || m_hUndoAnchor == m_hRoot) {
        firstPos = anchorPos + 1;
        InsertClipboard(m_hUndoAnchor, nullptr, firstPos);
    } else {
        firstPos = anchorPos + CountDescendants(m_hUndoAnchor) + 1;
        InsertClipboard(m_hUndoAnchor->parent(), m_hUndoAnchor, firstPos);
    }
    doc->SetModifiedFlag(true);
    return firstPos;
}

void CTallyView::ForgetItemsIn(const QTreeWidgetItem* doomed)
{
    for (QTreeWidgetItem** handle :
         {&m_hClipSource, &m_hFirstPasted, &m_hUndoAnchor, &m_hDeletedParent, &m_hDragItem,
          &m_hDropTarget, &m_hPressed}) {
        if (*handle && IsInSubtree(*handle, doomed))
            *handle = nullptr;
    }
}

// --- dragging

void CTallyView::mousePressEvent(QMouseEvent* event)
{
    m_hPressed = nullptr;
    if (event->button() == Qt::LeftButton && !g_bDragging) {
        m_hPressed = itemAt(event->position().toPoint());
        m_ptPress = event->position().toPoint();
    }
    QTreeWidget::mousePressEvent(event);
}

void CTallyView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    if (g_bDragging) {
        DragTo(at);
        return;
    }
    if ((event->buttons() & Qt::LeftButton) && m_hPressed && state() != EditingState) {
        // A click that wobbles stays a click; only a move past the drag distance drags.
        if ((at - m_ptPress).manhattanLength() >= QApplication::startDragDistance()) {
            BeginDrag(m_ptPress);
            DragTo(at);
        }
        return;
    }
    QTreeWidget::mouseMoveEvent(event);
}

void CTallyView::mouseReleaseEvent(QMouseEvent* event)
{
    m_hPressed = nullptr;
    if (g_bDragging && event->button() == Qt::LeftButton) {
        Drop();
        return;
    }
    QTreeWidget::mouseReleaseEvent(event);
}

void CTallyView::BeginDrag(const QPoint& at)
{
    QTreeWidgetItem* item = itemAt(at);
    if (!item)
        return;
    ClearCutMark();
    m_hDragItem = item;
    m_hDropTarget = item;
    m_ptLastDrag = at;
    // The dragged note's picture follows the pointer.
    if (!m_pDragPicture) {
        m_pDragPicture = new QLabel(viewport());
        m_pDragPicture->setObjectName(QStringLiteral("dragPicture"));
        m_pDragPicture->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    m_pDragPicture->setPixmap(item->icon(0).pixmap(iconSize()));
    m_pDragPicture->resize(iconSize());
    m_pDragPicture->move(at);
    m_pDragPicture->show();
    g_bDragging = true;
    m_bBusy = true;
}

void CTallyView::DragTo(const QPoint& at)
{
    if (m_pDragPicture)
        m_pDragPicture->move(at);
    // One line per move while the pointer is above or below the pane.
    if (at.y() < 0)
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    else if (at.y() > viewport()->height())
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    // Over empty space the last highlighted note stays the target.
    QTreeWidgetItem* hit = itemAt(at);
    if (hit && hit != m_hDropTarget)
        SetDropTarget(hit);
    m_ptLastDrag = at;
}

void CTallyView::SetDropTarget(QTreeWidgetItem* item)
{
    if (m_hDropTarget && m_hDropTarget != m_hDragItem) {
        m_hDropTarget->setData(0, Qt::BackgroundRole, QVariant());
        m_hDropTarget->setData(0, Qt::ForegroundRole, QVariant());
    }
    m_hDropTarget = item;
    if (item && item != m_hDragItem) {
        item->setBackground(0, palette().brush(QPalette::Highlight));
        item->setForeground(0, palette().brush(QPalette::HighlightedText));
    }
}

void CTallyView::Drop()
{
    g_bDragging = false;
    if (m_pDragPicture)
        m_pDragPicture->hide();
    QTreeWidgetItem* source = m_hDragItem;
    QTreeWidgetItem* target = m_hDropTarget;
    SetDropTarget(nullptr);
    MoveByDrop(source, target);
    m_hDragItem = nullptr;
    m_bBusy = false;
}

void CTallyView::MoveByDrop(QTreeWidgetItem* source, QTreeWidgetItem* target)
{
    CTallysmithDoc* doc = GetDocument();
    if (!doc || !source || !target)
        return;
    if (!IsValidMove(source, target)) {
        AfxMessageBox(QStringLiteral("Cannot drag a note on top of itself!"),
                      MB::OK | MB::ICONEXCLAMATION);
        return;
    }
    SaveCurrentNote();
    const unsigned sourcePos =
        source == m_hSelected && m_nCurrentPos != 0 ? m_nCurrentPos : GetItemPosition(source);
    m_nCurrentPos = 0;
    doc->CopyRunToClipboard(sourcePos, CountDescendants(source) + 1);
    MoveClipboardRun(source, sourcePos, [&] { return PasteAt(target); });
    m_nUndoState = kMoved;
    m_bUndoRemovesRestored = false;
}
