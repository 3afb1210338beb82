#pragma once

#include "document/NodeList.h"
#include "framework/Document.h"

#include <QTreeWidget>

class CTallysmithDoc;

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

    // --- the outline side of Cut, Copy, Paste and Undo (built with the moving commands)
    void CutNote() {}
    void CopyNote() {}
    void PasteNote() {}
    void UndoNoteChange() {}
    bool CanCutCopyNote() const { return false; }
    bool CanPasteNote() const { return false; }
    bool CanUndoNoteChange() const { return false; }

    // The icon strip: 40 pictures of 16 x 16.
    static const QList<QIcon>& IconStrip();

    // The full title of the note under `pos` (viewport coordinates) when the pane cuts it off,
    // otherwise empty: the outline's tooltip.
    QString ToolTipAt(const QPoint& pos) const;

protected:
    bool viewportEvent(QEvent* event) override;
    void drawBranches(QPainter* painter, const QRect& rect,
                      const QModelIndex& index) const override;

private:
    void OnSelChanged(QTreeWidgetItem* current);

    bool m_bShowLines = true;
    QTreeWidgetItem* m_hRoot = nullptr;
    bool m_bFirstUpdate = true;
    bool m_bBusy = false;
    QTreeWidgetItem* m_hDeletedParent = nullptr;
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
