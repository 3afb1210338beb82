#pragma once

#include "document/NodeList.h"
#include "framework/Document.h"

#include <QStyledItemDelegate>
#include <QTreeWidget>

class CTallysmithDoc;
class CTallyView;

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

// The outline pane: the document's notes as a tree below one root item that stands for the
// document. A tree item and a note are tied only by the item's outline position (the root is 0,
// the items below it 1..N in pre-order); nothing is stored in the items.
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
    // The same, as the parent's first child.
    QTreeWidgetItem* InsertFirstChild(const QString& label, int image, QTreeWidgetItem* parent);
    unsigned GetItemPosition(const QTreeWidgetItem* item) const;
    unsigned CountDescendants(const QTreeWidgetItem* item) const;
    QString GetItemPath(const QTreeWidgetItem* item) const;
    QTreeWidgetItem* FindNextItem(QTreeWidgetItem* item) const;
    void ExpandSubtree(QTreeWidgetItem* item);
    void CollapseRoot();
    virtual void UpdateNoteView(qintptr hint);
    void SaveCurrentNote();
    void RebuildTree();
    // Turns a run of notes into tree items below `parent`, starting after `insertAfter`. With
    // `withDocument` each new item's note is also inserted into the document at its position.
    void BuildItems(const NodeList& list, QTreeWidgetItem* parent, QTreeWidgetItem* insertAfter,
                    bool withDocument);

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

    int GetUndoState() const { return m_nUndoState; }
    QTreeWidgetItem* GetUndoAnchor() const { return m_hUndoAnchor; }
    QTreeWidgetItem* GetDeletedParent() const { return m_hDeletedParent; }

    // --- the outline side of Cut, Copy, Paste and Undo (built with the moving commands)
    void CutNote() {}
    void CopyNote() {}
    void PasteNote() {}
    void UndoNoteChange() {}
    bool CanCutCopyNote() const { return false; }
    bool CanPasteNote() const { return false; }
    bool CanUndoNoteChange() const { return false; }


    // The full title of the note under `pos` (viewport coordinates) when the pane cuts it off,
    // otherwise empty: the outline's tooltip.
    QString ToolTipAt(const QPoint& pos) const;

protected:
    bool viewportEvent(QEvent* event) override;
    void drawBranches(QPainter* painter, const QRect& rect,
                      const QModelIndex& index) const override;

private:
    friend class CLabelEditDelegate;
    void RegisterEditingCommands();
    // Deletes an item that is no longer in the tree, with everything below it.
    static void DeleteItemTree(QTreeWidgetItem* top);
    void OnSelChanged(QTreeWidgetItem* current);
    void InsertNote(bool sub);
    void OnEndLabelEdit(const QString& text);

    bool m_bShowLines = true;
    QTreeWidgetItem* m_hRoot = nullptr;
    bool m_bFirstUpdate = true;
    bool m_bBusy = false;
    QTreeWidgetItem* m_hDeletedParent = nullptr;
    QTreeWidgetItem* m_hUndoAnchor = nullptr;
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
