// SPDX-License-Identifier: GPL-3.0-or-later
// Notes typed in place: Enter starts a blank note below the selected one, Shift+Enter a last
// sub-note of it, and its title is edited at once. Enter in that title goes on to the next note,
// so a list is typed without the mouse; an abandoned note leaves nothing behind.

#include "app/outline/OutlineView.h"

#include "core/document/NoteDocument.h"
#include "core/formats/OutlineReader.h"
#include "core/outline/InsertNotesCommand.h"
#include "core/outline/NoteValueCommand.h"
#include "core/outline/OutlineModel.h"
#include "core/outline/OutlineRules.h"

#include <QScopedValueRollback>
#include <QUndoStack>

namespace {

// A note started in place has the picture of a note made without the catalogue.
constexpr quint32 kStartedNoteIcon = kImportedNoteIcon;

} // namespace

void OutlineView::StartNote(bool sub)
{
    NoteDocument* doc = GetDocument();
    if (!doc || !m_hSelected.isValid() || state() == EditingState)
        return;
    // What is typed in the shown note is its own step, before the new note's.
    SaveCurrentNote();
    const qsizetype selectedPos = m_nCurrentPos;
    const QModelIndex selected = m_hSelected;
    const OutlineRules::Place place = OutlineRules::newNotePlace(*m_pModel, selectedPos, sub);
    const qsizetype newPos = OutlineRules::positionAt(*m_pModel, place);
    // The stored level follows the selected note's, as for the catalogue's inserts.
    auto node = std::make_unique<Note>();
    node->SetIcon(kStartedNoteIcon);
    node->SetLevel(OutlineRules::newNoteLevel(*m_pModel, selectedPos, sub));
    std::vector<std::unique_ptr<Note>> run;
    run.push_back(std::move(node));
    const qsizetype before = m_pModel->GetCount();
    // The title typed goes into this note directly: it is part of this step, and leaves and
    // returns with the note on Undo and Redo.
    auto* step = new InsertNotesCommand(
        m_pModel, sub ? QStringLiteral("New Sub-Note") : QStringLiteral("New Note"),
        place.parentPos, place.row, std::move(run), {1});
    Push(step);
    if (m_pModel->GetCount() == before)
        return;
    m_pStartedStep = step;
    m_hStartedFrom = selected;
    if (place.parentPos == selectedPos)
        expand(selected);
    // Selecting it writes the text of the note that was shown back and shows the new, empty one.
    doc->SetShownNote(m_nCurrentPos);
    setCurrentIndex(IndexAt(newPos));
    m_hStarted = currentIndex();
    scrollTo(m_hStarted);
    edit(m_hStarted);
}

void OutlineView::EndStartedTitle(QWidget* editor, const QString& title, TitleEnd how)
{
    if (title.isEmpty() && how == TitleEnd::Text)
        return;
    const QPersistentModelIndex started = m_hStarted;
    m_hStarted = QModelIndex();
    if (editor)
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    const qsizetype pos = GetItemPosition(started);
    if (pos < 1)
        return;
    if (title.isEmpty() || how == TitleEnd::Drop) {
        DropStartedNote(started);
        return;
    }
    GiveStartedTitle(pos, title);
    switch (how) {
    case TitleEnd::Next:
        StartNote(false);
        break;
    case TitleEnd::Child:
        StartNote(true);
        break;
    case TitleEnd::Text:
        Q_EMIT TextWanted();
        break;
    default:
        break;
    }
}

void OutlineView::GiveStartedTitle(qsizetype pos, const QString& title)
{
    NoteDocument* doc = GetDocument();
    const void* step = m_pStartedStep;
    m_pStartedStep = nullptr;
    if (!doc)
        return;
    // The title joins the step that made the note, unless something came after that step or the
    // document was saved with the note untitled: then it is a change of its own.
    const QUndoStack& history = doc->GetHistory();
    const QUndoCommand* last = history.index() > 0 ? history.command(history.index() - 1) : nullptr;
    if (step && last == step && !history.isClean())
        m_pModel->SetTitle(pos, title);
    else
        Push(new NoteValueCommand(m_pModel, QStringLiteral("Rename Note"), pos,
                                  NoteValueCommand::Title, title));
}

void OutlineView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    QTreeView::closeEditor(editor, hint);
    if (!m_hStarted.isValid())
        return;
    // Closed some other way (the focus went elsewhere): a title that was typed went in through
    // OnEndLabelEdit and stays; without one the note goes, once the editor is gone.
    const QPersistentModelIndex started = m_hStarted;
    m_hStarted = QModelIndex();
    if (started.data().toString().isEmpty())
        QMetaObject::invokeMethod(
            this, [this, started] { DropStartedNote(started); }, Qt::QueuedConnection);
    else
        m_pStartedStep = nullptr;
}

void OutlineView::DropStartedNote(const QPersistentModelIndex& started)
{
    NoteDocument* doc = GetDocument();
    const void* step = m_pStartedStep;
    m_pStartedStep = nullptr;
    if (!doc || !started.isValid() || !step)
        return;
    // Only while the note's insert is still the last step: anything done since keeps it.
    QUndoStack& history = doc->GetHistory();
    const QUndoCommand* last = history.index() > 0 ? history.command(history.index() - 1) : nullptr;
    if (last != step)
        return;
    static_cast<InsertNotesCommand*>(const_cast<QUndoCommand*>(last))->DropOnUndo();
    const QPersistentModelIndex from = m_hStartedFrom;
    m_nCurrentPos = 0;
    doc->SetShownNote(0);
    {
        const QScopedValueRollback<bool> quiet(m_bQuietSelection, true);
        history.undo();
    }
    selectRow(from.isValid() ? QModelIndex(from) : GetRootItem());
    scrollTo(currentIndex());
}
