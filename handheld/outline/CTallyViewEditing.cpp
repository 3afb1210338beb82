// The outline pane's note editing commands: insert, delete, rename, change icon, expand, and the
// catalogue. Each changes the tree and the document's node list in the same step.

#include "outline/CTallyView.h"

#include "document/CTallysmithDoc.h"
#include "document/CommandIds.h"
#include "document/DateText.h"
#include "framework/CmdTarget.h"
#include "framework/Prompter.h"
#include "framework/ui/InputPanel.h"
#include "framework/ui/Resources.h"

#include <QLineEdit>

namespace {

const QString kBlank = QStringLiteral("Blank");
const QString kNoTitle = QStringLiteral("<No Title>");

// The note icons that have grey copies, 19 pictures further on in the strip.
constexpr qint64 kFirstNoteIcon = 2;
constexpr qint64 kLastNoteIcon = 20;
constexpr qint64 kGreyOffset = 19;

// The item before `item` among its siblings, or its parent when it is the first.
QTreeWidgetItem* PreviousSiblingOrParent(QTreeWidgetItem* item)
{
    QTreeWidgetItem* parent = item->parent();
    if (!parent)
        return nullptr;
    const int index = parent->indexOfChild(item);
    return index > 0 ? parent->child(index - 1) : parent;
}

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

CLabelEditDelegate::CLabelEditDelegate(CTallyView* view) : QStyledItemDelegate(view), m_pView(view)
{}

void CLabelEditDelegate::setModelData(QWidget* editor, QAbstractItemModel*,
                                      const QModelIndex&) const
{
    if (auto* edit = qobject_cast<QLineEdit*>(editor))
        m_pView->OnEndLabelEdit(edit->text());
}

void CTallyView::RegisterEditingCommands()
{
    const auto noteSelected = [this](CCmdUI& ui) { ui.Enable(m_hSelected && m_nCurrentPos != 0); };
    const auto anySelected = [this](CCmdUI& ui) { ui.Enable(m_hSelected != nullptr); };
    OnCommand(ID::NOTE_INSERT, [this] { OnInsertNote(); }, anySelected);
    OnCommand(ID::NOTE_INSERT_SUB, [this] { OnInsertSubNote(); }, anySelected);
    OnCommand(ID::NOTE_DELETE, [this] { OnDeleteNote(); }, noteSelected);
    OnCommand(ID::NOTE_RENAME, [this] { OnRenameNote(); }, noteSelected);
    OnCommand(ID::NOTE_EXPAND, [this] { OnExpand(); }, anySelected);
    OnCommand(ID::NOTE_EXPAND_ALL, [this] { OnExpandAll(); },
              [this](CCmdUI& ui) { ui.Enable(m_hRoot != nullptr); });
    OnCommand(ID::NOTE_CATALOGUE, [this] { OnItemCatalogue(); });
    // The root has no note to keep an icon in.
    OnCommand(ID::NOTE_CHANGE_ICON, [this] { OnChangeIcon(); }, noteSelected);
}

// --- inserting

void CTallyView::InsertNote(bool sub)
{
    CTallysmithDoc* doc = GetDocument();
    if (!m_hSelected || !doc)
        return;

    const InputPanelKeeper panel;
    CatalogueRequest request;
    request.title = sub ? QStringLiteral("Insert Sub-Item") : QStringLiteral("Insert Note");
    request.insertEnabled = true;
    if (!CPrompter::Get().ItemCatalogue(request))
        return;
    QString name = request.chosenName;
    int icon = request.chosenImage;
    if (name == kBlank && PromptBlankNote(name, icon) != IDOK)
        return;

    // The new note follows the selected one and its whole sub-tree, or becomes its first child.
    // Its position follows from the selected note's, so the tree is not walked for it.
    const unsigned selectedPos = m_nCurrentPos;
    QTreeWidgetItem* item = nullptr;
    unsigned newPos = 0;
    if (m_hSelected == m_hRoot) {
        item = InsertFirstChild(name, icon, m_hRoot);
        newPos = 1;
    } else if (sub) {
        item = InsertFirstChild(name, icon, m_hSelected);
        newPos = selectedPos + 1;
    } else {
        newPos = selectedPos + CountDescendants(m_hSelected) + 1;
        item = InsertTreeItem(name, icon, m_hSelected->parent(), m_hSelected);
    }
    if (!item)
        return;
    m_nDeepestBound = qMax(m_nDeepestBound, ItemLevel(item));

    doc->SetModifiedFlag(true);
    doc->InsertTitledNode(name, selectedPos, newPos, QString(), sub ? -1 : 0,
                          static_cast<quint32>(icon));
    // Selecting it writes the text of the note that was shown back and shows the new, empty one.
    if (sub || m_hSelected == m_hRoot)
        m_hSelected->setExpanded(true);
    doc->SetShownNote(m_nCurrentPos);
    setCurrentItem(item);
    InsertDateForTitle(name);
}

int CTallyView::PromptBlankNote(QString& name, int& icon)
{
    // The title is typed: the keyboard comes up for it and goes again afterwards.
    const InputPanelKeeper panel;
    if (!panel.WasOn())
        ShowInputPanel(true);
    QString typed;
    if (!CPrompter::Get().RenameNote(typed)) {
        name = kNoTitle;
        return IDCANCEL;
    }
    name = typed.isEmpty() ? kNoTitle : typed;
    int chosen = icon;
    if (!CPrompter::Get().ChangeNoteIcon(chosen))
        return IDCANCEL;
    icon = chosen;
    return IDOK;
}

void CTallyView::InsertDateForTitle(const QString& title)
{
    CTallysmithDoc* doc = GetDocument();
    if (title != QLatin1String("Date") || !doc || m_nCurrentPos == 0)
        return;
    QDate first;
    QDate last;
    if (!CPrompter::Get().SelectDate(first, last))
        return;
    // The new note is shown and empty: its text becomes the date, and the pane shows it.
    doc->SetNodeText(m_nCurrentPos, FormatDateRange(first, last));
    doc->SetShownNote(0);
    UpdateNoteView(m_nCurrentPos + 1);
    doc->SetModifiedFlag(true);
}

// --- deleting

void CTallyView::OnDeleteNote()
{
    if (!m_hSelected)
        return;
    setCurrentItem(m_hSelected);
    if (m_hSelected == m_hRoot) {
        AfxMessageBox(QStringLiteral("You cannot the root item!"), MB::OK | MB::ICONEXCLAMATION);
        return;
    }
    if (DeleteNote(m_hSelected, true))
        m_nUndoState = 4;
}

bool CTallyView::DeleteNote(QTreeWidgetItem* item, bool confirm)
{
    CTallysmithDoc* doc = GetDocument();
    if (!doc || !item || item == m_hRoot)
        return false;
    if (confirm && doc->GetOptions().GetWarningOnDelete()) {
        const QString question =
            item->childCount() > 0
                ? QStringLiteral("Delete note '%1' ?\n(including subordinates)").arg(item->text(0))
                : QStringLiteral("Delete note '%1' ?").arg(item->text(0));
        if (CPrompter::Get().MessageBox(question, QString(), MB::YESNO | MB::ICONQUESTION) !=
            IDYES)
            return false;
    }

    // The copy on the note clipboard includes what is being typed in the shown note.
    SaveCurrentNote();
    const unsigned pos =
        item == m_hSelected && m_nCurrentPos != 0 ? m_nCurrentPos : GetItemPosition(item);
    doc->CopyRunToClipboard(pos, CountDescendants(item) + 1);

    // When the selection is in what goes, the note before it (or its parent) is shown next; its
    // position does not change.
    if (IsInSubtree(currentItem(), item)) {
        QTreeWidgetItem* before = PreviousSiblingOrParent(item);
        const unsigned beforePos =
            before == item->parent() ? pos - 1 : pos - CountDescendants(before) - 1;
        m_nCurrentPos = 0;
        SelectAt(before, beforePos);
    }
    RemoveSubtree(item, pos);
    return true;
}

void CTallyView::RemoveSubtree(QTreeWidgetItem* item, unsigned pos)
{
    CTallysmithDoc* doc = GetDocument();
    if (!doc || !item || !item->parent())
        return;
    m_hUndoAnchor = PreviousSiblingOrParent(item);
    m_hDeletedParent = item->parent();
    // No handle may name an item of the deleted sub-tree afterwards.
    ForgetItemsIn(item);
    // The note and its sub-tree are one run in the node list: both leave in one step.
    doc->RemoveRun(pos, CountDescendants(item) + 1);
    item->parent()->removeChild(item);
    DeleteItemTree(item);
    doc->SetModifiedFlag(true);
}

void CTallyView::DeleteChildren(QTreeWidgetItem* item)
{
    CTallysmithDoc* doc = GetDocument();
    if (!doc || !item || item->childCount() == 0)
        return;
    const unsigned pos = GetItemPosition(item);
    // The selection moves off the notes that go, to the note they belong to.
    if (currentItem() != item && IsInSubtree(currentItem(), item)) {
        SaveCurrentNote();
        m_nCurrentPos = 0;
        SelectAt(item, pos);
    }
    doc->RemoveRun(pos + 1, CountDescendants(item));
    for (QTreeWidgetItem* child : item->takeChildren()) {
        ForgetItemsIn(child);
        DeleteItemTree(child);
    }
}

// --- renaming

void CTallyView::OnRenameNote()
{
    if (m_hSelected && m_hSelected != m_hRoot) {
        scrollTo(indexFromItem(m_hSelected));
        editItem(m_hSelected);
    }
}

void CTallyView::OnEndLabelEdit(const QString& text)
{
    RenameSelected(text);
}

void CTallyView::RenameSelected(const QString& newName)
{
    CTallysmithDoc* doc = GetDocument();
    QTreeWidgetItem* item = currentItem();
    if (!item || !doc)
        return;
    // The name is the title as typed, backslashes included.
    if (newName.isEmpty() || m_nCurrentPos == 0 || item == m_hRoot)
        return;
    // An edit closed without a change (a click on the selected note, then a menu) changes nothing.
    if (newName == item->text(0))
        return;
    SaveCurrentNote();
    item->setText(0, newName);
    doc->SetNodeTitle(m_nCurrentPos, newName);
    doc->SetModifiedFlag(true);
}

// --- icons

void CTallyView::OnChangeIcon()
{
    CTallysmithDoc* doc = GetDocument();
    if (!doc || !m_hSelected || m_nCurrentPos == 0)
        return;
    int icon = 0;
    {
        const InputPanelKeeper panel;
        if (!CPrompter::Get().ChangeNoteIcon(icon))
            return;
    }
    m_hSelected->setIcon(0, IconStripPicture(icon));
    doc->SetNodeIconAndLevel(m_nCurrentPos, icon, -1);
    doc->SetModifiedFlag(true);
}

void CTallyView::MarkItem(QTreeWidgetItem* item, bool mark)
{
    CTallysmithDoc* doc = GetDocument();
    if (!item || !doc || item == m_hRoot)
        return;
    const CTreeNode* node = doc->GetNodeList().GetAt(GetItemPosition(item));
    if (!node)
        return;
    const qint64 icon = node->GetIcon();
    if (!mark || icon < kFirstNoteIcon || icon > kLastNoteIcon) {
        item->setIcon(0, IconStripPicture(icon));
        return;
    }
    // Grey in the tree, its own colours while selected.
    QIcon marked;
    marked.addPixmap(IconStripPicture(icon + kGreyOffset).pixmap(16, 16), QIcon::Normal);
    marked.addPixmap(IconStripPicture(icon).pixmap(16, 16), QIcon::Selected);
    item->setIcon(0, marked);
}

// --- expanding and the catalogue

void CTallyView::OnExpand()
{
    if (m_hSelected)
        m_hSelected->setExpanded(!m_hSelected->isExpanded());
}

void CTallyView::OnExpandAll()
{
    if (!m_hRoot)
        return;
    m_hRoot->setExpanded(true);
    ExpandSubtree(m_hRoot);
}

void CTallyView::OnItemCatalogue()
{
    const InputPanelKeeper panel;
    CatalogueRequest request;
    request.title = QStringLiteral("Note Item Catalogue");
    request.insertEnabled = false;
    CPrompter::Get().ItemCatalogue(request);
}
