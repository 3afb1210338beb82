#pragma once

#include "document/NodeList.h"
#include "framework/Document.h"

#include <QStyledItemDelegate>
#include <QTreeWidget>

#include <functional>

class CTallysmithDoc;
class CTallyView;
class QLabel;
class QLineEdit;
class QMouseEvent;

// Edits an outline label in place and hands the result to the outline instead of writing it
// into the item itself, so the note's title and the label change together, or not at all.
class CLabelEditDelegate : public QStyledItemDelegate
{
public:
    explicit CLabelEditDelegate(CTallyView* view);
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;

private:
    CTallyView* m_pView;
};

// A tree item of the outline. It remembers its outline position as of the numbering it was last
// given, so a position need not be found by walking the tree each time it is asked for.
class COutlineItem : public QTreeWidgetItem
{
public:
    static constexpr int kType = QTreeWidgetItem::UserType + 1;
    explicit COutlineItem(const QStringList& labels) : QTreeWidgetItem(labels, kType) {}

    quint32 m_nNumbering = 0; // the numbering `m_nPosition` belongs to; 0 none
    quint32 m_nPosition = 0;
};

// The outline pane: the document's notes as a tree below one root item that stands for the
// document. A tree item and a note are tied only by the item's outline position (the root is 0,
// the items below it 1..N in pre-order). The items hold no note data; they only remember their
// positions until the tree next changes.
class CTallyView : public QTreeWidget, public CView
{
    Q_OBJECT

public:
    explicit CTallyView(QWidget* parent = nullptr);
    ~CTallyView() override;

    CTallysmithDoc* GetDocument() const;

    // --- framework
    void OnInitialUpdate() override;
    // Re-reads the document's path into the root label and stores the shown note's text.
    void OnDocumentPathChanged();

    // --- tree operations
    QTreeWidgetItem* InsertTreeItem(const QString& label, int image, QTreeWidgetItem* parent,
                                    QTreeWidgetItem* insertAfter);
    // The same, as the parent's first child (also what a null `insertAfter` means above).
    QTreeWidgetItem* InsertFirstChild(const QString& label, int image, QTreeWidgetItem* parent);
    // The item's outline position: 0 for the root, the count of all items for one that is not
    // in the tree. The first ask after a change to the tree numbers every item in one walk; the
    // asks that follow until the next change cost nothing.
    unsigned GetItemPosition(const QTreeWidgetItem* item) const;
    unsigned CountDescendants(const QTreeWidgetItem* item) const;
    QString GetItemPath(const QTreeWidgetItem* item) const;
    QTreeWidgetItem* FindNextItem(QTreeWidgetItem* item) const;
    // Expands everything below `item` down to the deepest level that may be expanded, and says in
    // the status bar when notes below that level stay folded.
    void ExpandSubtree(QTreeWidgetItem* item);
    // The tree view lays out its expanded items recursively, at about 320 bytes of stack a level,
    // and a document may nest its notes to any depth. Notes at this level or deeper are never
    // expanded: their children stay folded and a note below them is shown through its ancestor
    // at this level. That keeps the layout to a few hundred kilobytes of stack, far below what
    // a desktop's main thread has (8 MB here, 1 MB on some systems).
    static constexpr int kMaxExpandLevel = 1000;
    // 0 for the root, 1 for the notes right below it.
    static int ItemLevel(const QTreeWidgetItem* item);
    void CollapseRoot();
    virtual void UpdateNoteView(qintptr hint);
    void SaveCurrentNote();
    void RebuildTree();
    // Turns a run of notes into tree items below `parent`, starting after `insertAfter` (first
    // among the children when it is null). With `withDocument` the notes are also inserted into
    // the document at their positions, with the levels of their new places; `firstPos` is the
    // first new note's position when the caller knows it (0: found by walking the tree).
    void BuildItems(const NodeList& list, QTreeWidgetItem* parent, QTreeWidgetItem* insertAfter,
                    bool withDocument, unsigned firstPos = 0);

    QTreeWidgetItem* GetRootItem() const { return m_hRoot; }
    QTreeWidgetItem* GetSelectedItem() const { return m_hSelected; }
    unsigned GetCurrentPos() const { return m_nCurrentPos; }
    bool IsBusy() const { return m_bBusy; }
    bool IsFirstUpdate() const { return m_bFirstUpdate; }

    // --- note editing commands
    void OnInsertNote() { InsertNote(false); }
    void OnInsertSubNote() { InsertNote(true); }
    void OnDeleteNote();
    // Starts renaming the selected note in place.
    void OnRenameNote();
    void OnExpand();
    void OnExpandAll();
    void OnItemCatalogue();
    void OnChangeIcon();
    // Deletes the item's note and its whole sub-tree from the tree and the node list, after the
    // question when `confirm` and the option ask for it. The notes go to the note clipboard.
    bool DeleteNote(QTreeWidgetItem* item, bool confirm);
    // Deletes every item and note below `item`.
    void DeleteChildren(QTreeWidgetItem* item);
    // Gives the selected note a new title; an empty name or the root changes nothing.
    void RenameSelected(const QString& newName);
    // Asks for the title and icon of a blank note: IDOK when both dialogs were confirmed.
    int PromptBlankNote(QString& name, int& icon);
    // Shows the grey picture of a cut note (`mark`) or its own picture again. Only the note icons
    // 2 to 20 have grey copies; any other keeps its picture.
    void MarkItem(QTreeWidgetItem* item, bool mark);
    // After a note titled exactly "Date" was inserted: asks for a date and makes it the text.
    void InsertDateForTitle(const QString& title);

    // --- export: the whole outline, asking for the file first (not for the clipboard). Shows
    // "Exported Notes" once it is done, or why it failed. True when it was exported.
    bool OnExportTextFile();
    bool OnExportAsNote();
    bool OnExportToClipboard();
    // `kind` is the exporter's: 0 the clipboard, 1 a text file, 2 a note file, 3 an HTML file.
    bool ExportNotes(int kind);

    int GetUndoState() const { return m_nUndoState; }
    QTreeWidgetItem* GetUndoAnchor() const { return m_hUndoAnchor; }
    QTreeWidgetItem* GetDeletedParent() const { return m_hDeletedParent; }

    // --- moving notes: the outline's own Cut, Copy, Paste and Undo, and dragging
    bool CutNote();
    bool CopyNote();
    bool PasteNote();
    bool UndoNoteChange();
    bool CanCutCopyNote() const;
    bool CanPasteNote() const;
    bool CanUndoNoteChange() const;
    // Whether `source` with its sub-tree may be moved onto `target`.
    bool IsValidMove(const QTreeWidgetItem* source, const QTreeWidgetItem* target) const;
    // Inserts the note clipboard at `target` by the placement rule: first below the root, first
    // among the children of an expanded note with children (or of the last deleted sub-tree's
    // parent), otherwise right after the target's sub-tree.
    // `targetPos` is the target's position when the caller knows it (-1: found by walking).
    // Returns the position of the first inserted note.
    unsigned PasteAt(QTreeWidgetItem* target, qint64 targetPos = -1);
    // Shows a pending cut's note in its own colours again; the cut stays pending.
    void ClearCutMark();
    // The drop of a drag: moves `source` with its sub-tree onto `target`, or says why not.
    void MoveByDrop(QTreeWidgetItem* source, QTreeWidgetItem* target);
    int GetClipMode() const { return m_nClipMode; }
    QTreeWidgetItem* GetClipSource() const { return m_hClipSource; }
    QTreeWidgetItem* GetFirstPasted() const { return m_hFirstPasted; }
    QTreeWidgetItem* GetDropTarget() const { return m_hDropTarget; }
    // Selects the note at outline position `pos` (0: the root), as a click on it would.
    void SelectPosition(qsizetype pos);

    // Whether the outline pane itself (not a rename box in it) has the keyboard focus, or had it
    // when the menu now open took it.
    bool HasKeyboardFocus() const;
    // The box a title is being typed in, while it has the keyboard focus; otherwise null.
    QLineEdit* RenameBoxWithFocus() const;

    // The full title of the note under `pos` (viewport coordinates) when the pane cuts it off,
    // otherwise empty: the outline's tooltip.
    QString ToolTipAt(const QPoint& pos) const;

    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

protected:
    bool viewportEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void drawBranches(QPainter* painter, const QRect& rect,
                      const QModelIndex& index) const override;

private:
    friend class CLabelEditDelegate;
    void RegisterEditingCommands();
    void RegisterMovingCommands();
    void RegisterExportCommands();
    // Puts the notes a delete took away back exactly where they were; returns the position of
    // the first.
    unsigned RestoreDeleted();
    // Removes `item` (at `pos`) with its sub-tree from the tree and the node list, remembering
    // where it stood for Undo.
    void RemoveSubtree(QTreeWidgetItem* item, unsigned pos);
    // Moves the run of `source` (at `sourcePos`), already on the note clipboard, to where
    // `insert` puts the clipboard, and shows the moved notes.
    void MoveClipboardRun(QTreeWidgetItem* source, unsigned sourcePos,
                          const std::function<unsigned()>& insert);
    // Selects `item`, whose position the caller knows, without walking the tree for it.
    void SelectAt(QTreeWidgetItem* item, unsigned pos);
    // Forgets every item handle that points into the sub-tree about to be deleted at `doomed`.
    void ForgetItemsIn(const QTreeWidgetItem* doomed);
    static bool IsInSubtree(const QTreeWidgetItem* item, const QTreeWidgetItem* top);
    void BeginDrag(const QPoint& at);
    void DragTo(const QPoint& at);
    void Drop();
    void SetDropTarget(QTreeWidgetItem* item);
    // Inserts the note clipboard below `parent`: first when `insertAfter` is null, otherwise
    // right after that child.
    void InsertClipboard(QTreeWidgetItem* parent, QTreeWidgetItem* insertAfter, unsigned firstPos);
    // Deletes an item that is no longer in the tree, with everything below it.
    static void DeleteItemTree(QTreeWidgetItem* top);
    void OnSelChanged(QTreeWidgetItem* current);
    // Folds an item the user or the view expanded below the deepest level that may be expanded.
    void OnItemExpanded(const QModelIndex& index);
    void ReportExpandLimit();
    void InsertNote(bool sub);
    void OnEndLabelEdit(const QString& text);

    bool m_bShowLines = true;
    // Set while ExpandSubtree expands, which keeps to the limit by itself.
    bool m_bExpandingSubtree = false;
    // No item lies deeper than this (it may overstate after deletes): below the expand limit,
    // expanding need not look for notes that stay folded.
    int m_nDeepestBound = 0;
    QTreeWidgetItem* m_hRoot = nullptr;
    bool m_bFirstUpdate = true;
    bool m_bBusy = false;
    QTreeWidgetItem* m_hDeletedParent = nullptr;
    QTreeWidgetItem* m_hUndoAnchor = nullptr;
    // Set when Undo has put deleted notes back: the next Undo takes them away again.
    bool m_bUndoRemovesRestored = false;
    QTreeWidgetItem* m_hDragItem = nullptr;
    QTreeWidgetItem* m_hDropTarget = nullptr;
    QTreeWidgetItem* m_hPressed = nullptr;
    QPoint m_ptPress;
    QTreeWidgetItem* m_hKnownItem = nullptr;
    unsigned m_nKnownPos = 0;
    // Every change to the tree's structure goes through the model's "about to" and "done"
    // signals. From the first to the second the tree is in flux and positions are walked; after
    // the second the numbering the items carry is out of date.
    void NumberItems() const;
    void OnStructureChanging();
    void OnStructureChanged();
    int m_nStructureChanges = 0;
    mutable bool m_bNumbered = false;
    mutable quint32 m_nNumbering = 0;
    QPoint m_ptLastDrag;
    QLabel* m_pDragPicture = nullptr;
    int m_nUndoState = 0;
    QTreeWidgetItem* m_hFirstPasted = nullptr;
    int m_nClipMode = 0;
    QTreeWidgetItem* m_hClipSource = nullptr;
    QTreeWidgetItem* m_hSelected = nullptr;
    unsigned m_nCurrentPos = 0;
    QString m_strLabelBeforeEdit;
    QString m_strRootPath;
};

extern CTallyView* g_pTallyView;
extern bool g_bDragging;
