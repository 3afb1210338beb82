// SPDX-License-Identifier: GPL-3.0-or-later
// The outline pane's note editing commands: insert, delete, rename, change icon, expand, and the
// catalogue. Each changes the tree and the document's node list in the same step.

#include "app/outline/OutlineView.h"

#include "app/Prompter.h"
#include "app/outline/ChangeIconDialog.h"
#include "app/ui/InputPanel.h"
#include "core/document/NoteDocument.h"
#include "core/outline/DateText.h"
#include "core/outline/InsertNotesCommand.h"
#include "core/outline/NoteValueCommand.h"
#include "core/outline/OutlineModel.h"
#include "core/outline/OutlineRules.h"
#include "core/outline/RemoveNotesCommand.h"

#include <QUndoStack>

namespace {

const QString kBlank = QStringLiteral("Blank");
const QString kNoTitle = QStringLiteral("<No Title>");

// Puts the on-screen keyboard back as it was when a command that opens dialogs started.
class InputPanelKeeper
{
public:
    InputPanelKeeper() : m_bWasOn(IsInputPanelOn()) {}
    ~InputPanelKeeper() { ShowInputPanel(m_bWasOn); }
    bool WasOn() const { return m_bWasOn; }

private:
    bool m_bWasOn;
};

} // namespace

void OutlineView::RegisterEditingCommands(const ActionRegistry& actions)
{
    OwnActions& a = m_actions;
    a.insert = connectAction(actions, "noteInsert", [this] { OnInsertNote(); });
    a.insertSub = connectAction(actions, "noteInsertSub", [this] { OnInsertSubNote(); });
    a.remove = connectAction(actions, "noteDelete", [this] { OnDeleteNote(); });
    a.rename = connectAction(actions, "noteRename", [this] { OnRenameNote(); });
    a.expand = connectAction(actions, "noteExpand", [this] { OnExpand(); });
    a.expandAll = connectAction(actions, "noteExpandAll", [this] { OnExpandAll(); });
    connectAction(actions, "noteCatalogue", [this] { OnItemCatalogue(); });
    a.changeIcon = connectAction(actions, "noteChangeIcon", [this] { OnChangeIcon(); });
}

// --- inserting

void OutlineView::InsertNote(bool sub)
{
    NoteDocument* doc = GetDocument();
    if (!m_hSelected.isValid() || !doc)
        return;

    const InputPanelKeeper panel;
    CatalogueRequest request;
    request.title = sub ? QStringLiteral("Insert Sub-Item") : QStringLiteral("Insert Note");
    request.insertEnabled = true;
    if (!Prompter::Get().ItemCatalogue(request))
        return;
    QString name = request.chosenName;
    int icon = request.chosenImage;
    if (name == kBlank && !PromptBlankNote(name, icon))
        return;

    // The new note follows the selected one and its whole sub-tree, or becomes its first child.
    const qsizetype selectedPos = m_nCurrentPos;
    const QModelIndex selected = m_hSelected;
    const OutlineRules::Place place = OutlineRules::insertPlace(*m_pModel, selectedPos, sub);
    const qsizetype newPos = OutlineRules::positionAt(*m_pModel, place);
    auto node = std::make_unique<Note>();
    node->SetTitle(name);
    node->SetIcon(static_cast<quint32>(icon));
    node->SetLevel(OutlineRules::newNoteLevel(*m_pModel, selectedPos, sub));
    std::vector<std::unique_ptr<Note>> run;
    run.push_back(std::move(node));
    const qsizetype before = m_pModel->GetCount();
    Push(new InsertNotesCommand(
        m_pModel, sub ? QStringLiteral("Insert Sub-Note") : QStringLiteral("Insert Note"),
        place.parentPos, place.row, std::move(run), {1}));
    if (m_pModel->GetCount() == before)
        return;
    // Selecting it writes the text of the note that was shown back and shows the new, empty one.
    if (sub || selectedPos == 0)
        expand(selected);
    doc->SetShownNote(m_nCurrentPos);
    setCurrentIndex(IndexAt(newPos));
    InsertDateForTitle(name);
}

bool OutlineView::PromptBlankNote(QString& name, int& icon)
{
    // The title is typed: the keyboard comes up for it and goes again afterwards.
    const InputPanelKeeper panel;
    if (!panel.WasOn())
        ShowInputPanel(true);
    QString typed;
    if (!Prompter::Get().RenameNote(typed)) {
        name = kNoTitle;
        return false;
    }
    name = typed.isEmpty() ? kNoTitle : typed;
    // A blank note starts plain, whatever row the catalogue had highlighted.
    int chosen = kPlainNoteImage;
    if (!Prompter::Get().ChangeNoteIcon(chosen))
        return false;
    icon = chosen;
    return true;
}

void OutlineView::InsertDateForTitle(const QString& title)
{
    NoteDocument* doc = GetDocument();
    if (title != QLatin1String("Date") || !doc || m_nCurrentPos == 0)
        return;
    QDate first;
    QDate last;
    if (!Prompter::Get().SelectDate(first, last))
        return;
    // The new note is shown and empty: its text becomes the date, and the pane shows it.
    doc->SetShownNote(0);
    Push(new NoteValueCommand(m_pModel, QStringLiteral("Insert Date"), m_nCurrentPos,
                              NoteValueCommand::Text, FormatDateRange(first, last)));
    Q_EMIT currentNoteChanged(m_nCurrentPos);
}

// --- deleting

void OutlineView::OnDeleteNote()
{
    if (!m_hSelected.isValid())
        return;
    setCurrentIndex(m_hSelected);
    if (m_nCurrentPos == 0) {
        Prompter::Get().showMessage(QStringLiteral("You cannot the root item!"));
        return;
    }
    // The deleted notes are on the note clipboard: the next Paste pastes them, never a cut or
    // copied note that may have gone with them.
    if (DeleteNote(m_hSelected, true))
        KeepDeletedNotes();
}

bool OutlineView::DeleteNote(const QModelIndex& index, bool confirm)
{
    NoteDocument* doc = GetDocument();
    const QPersistentModelIndex item(index);
    if (!doc || GetItemPosition(item) < 1)
        return false;
    if (confirm && doc->GetOptions().GetWarningOnDelete()) {
        const QString title = item.data().toString();
        const QString question =
            m_pModel->ChildCount(GetItemPosition(item)) > 0
                ? QStringLiteral("Delete note '%1' ?\n(including subordinates)").arg(title)
                : QStringLiteral("Delete note '%1' ?").arg(title);
        if (!Prompter::Get().askYesNo(question))
            return false;
    }

    // The copy on the note clipboard includes what is being typed in the shown note.
    SaveCurrentNote();
    const qsizetype pos = GetItemPosition(item);
    if (pos < 1)
        return false;
    doc->CopyRunToClipboard(pos, m_pModel->DescendantCount(pos) + 1);

    // When the selection is in what goes, the note before it (or its parent) is shown next; its
    // position does not change.
    if (IsInSubtree(currentIndex(), item)) {
        m_nCurrentPos = 0;
        SelectAt(IndexAt(OutlineCommand::PlaceBefore(*m_pModel, pos)));
    }
    RemoveSubtree(pos);
    return true;
}

void OutlineView::RememberPlaceOf(const QModelIndex& index)
{
    const qsizetype pos = GetItemPosition(index);
    if (pos < 1)
        return;
    m_hDeletedParent = IndexAt(m_pModel->ParentOf(pos));
}

void OutlineView::RemoveSubtree(qsizetype pos)
{
    NoteDocument* doc = GetDocument();
    if (!doc || pos < 1)
        return;
    RememberPlaceOf(IndexAt(pos));
    // The note and its sub-tree are one run in the node list: both leave in one step.
    Push(new RemoveNotesCommand(m_pModel, QStringLiteral("Delete Note"), pos));
}

void OutlineView::DeleteChildren(const QModelIndex& index)
{
    NoteDocument* doc = GetDocument();
    const qsizetype pos = GetItemPosition(index);
    if (!doc || pos < 0 || m_pModel->ChildCount(pos) == 0)
        return;
    // The selection moves off the notes that go, to the note they belong to.
    if (currentIndex() != index && IsInSubtree(currentIndex(), index)) {
        SaveCurrentNote();
        m_nCurrentPos = 0;
        SelectAt(index);
    }
    // One step for all of them, a sub-tree at a time.
    QUndoStack& history = doc->GetHistory();
    history.beginMacro(QStringLiteral("Delete Notes"));
    while (m_pModel->ChildCount(pos) > 0)
        history.push(new RemoveNotesCommand(m_pModel, QStringLiteral("Delete Note"), pos + 1));
    history.endMacro();
}

// --- renaming

void OutlineView::OnRenameNote()
{
    if (m_hSelected.isValid() && m_nCurrentPos != 0) {
        scrollTo(m_hSelected);
        edit(m_hSelected);
    }
}

void OutlineView::OnEndLabelEdit(const QString& text)
{
    // A note started in place takes its title as part of the step that made it.
    if (m_hStarted.isValid()) {
        const qsizetype pos = GetItemPosition(m_hStarted);
        if (!text.isEmpty() && pos > 0)
            GiveStartedTitle(pos, text);
        return;
    }
    RenameSelected(text);
}

void OutlineView::RenameSelected(const QString& newName)
{
    NoteDocument* doc = GetDocument();
    const QModelIndex item = currentIndex();
    if (!item.isValid() || !doc)
        return;
    // The name is the title as typed, backslashes included.
    if (newName.isEmpty() || m_nCurrentPos == 0 || GetItemPosition(item) < 1)
        return;
    // An edit closed without a change (a click on the selected note, then a menu) changes nothing.
    if (newName == item.data().toString())
        return;
    SaveCurrentNote();
    Push(new NoteValueCommand(m_pModel, QStringLiteral("Rename Note"), m_nCurrentPos,
                              NoteValueCommand::Title, newName));
}

// --- icons

void OutlineView::OnChangeIcon()
{
    NoteDocument* doc = GetDocument();
    if (!doc || !m_hSelected.isValid() || m_nCurrentPos == 0)
        return;
    // The dialog opens on the note's own picture; a foreign file's number outside the strip comes
    // back as it went.
    const quint32 own = m_pModel->NodeAt(m_nCurrentPos)->GetIcon();
    int icon = static_cast<int>(own);
    {
        const InputPanelKeeper panel;
        if (!Prompter::Get().ChangeNoteIcon(icon))
            return;
    }
    if (own == static_cast<quint32>(icon))
        return;
    Push(new NoteValueCommand(m_pModel, QStringLiteral("Change Icon"), m_nCurrentPos,
                              static_cast<quint32>(icon)));
}

void OutlineView::MarkItem(const QModelIndex& index, bool mark)
{
    const qsizetype pos = GetItemPosition(index);
    if (pos < 1)
        return;
    if (mark)
        m_pModel->SetCutNote(pos);
    else if (m_pModel->GetCutNote() == pos)
        m_pModel->SetCutNote(0);
}

// --- expanding and the catalogue

void OutlineView::OnExpand()
{
    if (m_hSelected.isValid())
        setExpanded(m_hSelected, !isExpanded(m_hSelected));
}

void OutlineView::OnExpandAll()
{
    const QModelIndex root = GetRootItem();
    if (!root.isValid())
        return;
    expand(root);
    ExpandSubtree(root);
}

void OutlineView::OnItemCatalogue()
{
    const InputPanelKeeper panel;
    CatalogueRequest request;
    request.title = QStringLiteral("Note Item Catalogue");
    request.insertEnabled = false;
    Prompter::Get().ItemCatalogue(request);
}
