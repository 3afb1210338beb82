// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/EditCommand.h"
#include "core/formats/OutlineExporter.h"
#include "core/outline/NoteList.h"
#include "core/outline/OutlineRules.h"

#include <QPersistentModelIndex>
#include <QPointer>
#include <QTreeView>

#include <functional>
#include <vector>

class ActionRegistry;
class NoteDocument;
class OutlineView;
class QAction;
class QLabel;
class QLineEdit;
class QMouseEvent;

class OutlineFilterModel;
class OutlineModel;
class QItemSelectionModel;

// The outline pane: the document's notes as a tree below one root row that stands for the
// document, shown through an OutlineModel over the document's node list. A row and a note are
// tied by the note itself; positions (the root 0, the notes 1..N in outline order) are asked of
// the model, which answers without walking the tree. While a filter is on, the pane shows the
// model through an OutlineFilterModel; IndexAt and GetItemPosition are the only places that map
// between the rows shown and note positions, so every command works the same on both.
class OutlineView : public QTreeView
{
    Q_OBJECT

public:
    explicit OutlineView(QWidget* parent = nullptr);
    ~OutlineView() override;

    // The document whose notes the pane shows; none until the window gives it one. The pane
    // rebuilds itself whenever the document's notes are replaced (notesReset).
    void setDocument(NoteDocument* doc);
    NoteDocument* GetDocument() const;
    OutlineModel* GetModel() const { return m_pModel; }

    // --- building
    // Rebuilds the tree from the document's notes and selects the first note.
    void OnInitialUpdate();

    // --- actions
    // Carries out the outline's commands when their actions trigger, and keeps those actions
    // enabled as the outline allows from then on.
    void connectActions(const ActionRegistry& actions);
    // The window is going with its actions: the outline leaves them alone from now on.
    void forgetActions() { m_bHasActions = false; }
    // Enables the outline's actions for the selection, the notes and the focus as they are now.
    void updateActions();
    // Cut, Copy, Paste, Undo and Redo on the selected note, or on the title being typed.
    bool isEditCommandEnabled(EditCommand command) const;
    void runEditCommand(EditCommand command);
    // Re-reads the document's path into the root label and stores the shown note's text.
    void OnDocumentPathChanged();

    // --- positions and walks, all answered by the model
    // The row's outline position: 0 for the root, -1 for an index that is not a row of the pane.
    qsizetype GetItemPosition(const QModelIndex& index) const;
    unsigned CountDescendants(const QModelIndex& index) const;
    QString GetItemPath(const QModelIndex& index) const;
    // The next row in outline order, expanded or not; invalid after the last.
    QModelIndex FindNextItem(const QModelIndex& index) const;
    // The row of the note at `pos`; invalid when there is none or the filter hides it.
    QModelIndex IndexAt(qsizetype pos) const;
    // The same, first bringing a note the filter hides into sight with its ancestors (until the
    // filter string changes): for a note that Find, Undo or Redo go to.
    QModelIndex RevealedAt(qsizetype pos);
    // The picture a row shows: the note's own, or its grey copy while a cut is pending.
    QIcon PictureOf(const QModelIndex& index) const;
    // Expands everything below `index` down to the deepest level that may be expanded, and says
    // in the status bar when notes below that level stay folded.
    void ExpandSubtree(const QModelIndex& index);
    // The tree view lays out its expanded items recursively, at about 320 bytes of stack a level,
    // and a document may nest its notes to any depth. Notes at this level or deeper are never
    // expanded: their children stay folded and a note below them is shown through its ancestor
    // at this level. That keeps the layout to a few hundred kilobytes of stack, far below what
    // a desktop's main thread has (8 MB here, 1 MB on some systems).
    static constexpr int kMaxExpandLevel = 1000;
    // The filter opens its rows from the top until this many below the first level are in sight.
    static constexpr qsizetype kMaxFilterRowsExpanded = 2000;
    // 0 for the root, 1 for the notes right below it.
    int ItemLevel(const QModelIndex& index) const;
    void CollapseRoot();
    // Has the text pane store the text typed into the selected note (see noteTextWanted).
    void SaveCurrentNote();
    void RebuildTree();
    // Shows no notes until the next rebuild: the document is about to drop the ones shown.
    void ReleaseNotes();

    QModelIndex GetRootItem() const;
    QModelIndex GetSelectedItem() const { return m_hSelected; }
    unsigned GetCurrentPos() const { return m_nCurrentPos; }
    bool IsBusy() const { return m_bBusy; }
    // A note is being dragged: the button is down and the pointer moved off it.
    bool IsDragging() const { return m_bDragging; }
    bool IsFirstUpdate() const { return m_bFirstUpdate; }

    // --- note editing commands
    void OnInsertNote() { InsertNote(false); }
    void OnInsertSubNote() { InsertNote(true); }
    void OnDeleteNote();
    // Starts renaming the selected note in place.
    void OnRenameNote();
    void OnExpand();
    void OnExpandAll();
    // Folds every note; the root stays open, and a hidden selection moves to its top-level note.
    void OnCollapseAll();
    // Folds the note and every note below it.
    void CollapseSubtree(const QModelIndex& index);
    // A blank note typed in place: after the selected note and its sub-tree, or as its last
    // child; with the root selected, first at the top, or last at the top. Its title is edited
    // at once; see EndStartedTitle for the keys that end it.
    void OnNewNoteBelow() { StartNote(false); }
    void OnNewSubNote() { StartNote(true); }
    // The note whose title is being typed right after it was started, or invalid.
    QModelIndex GetStartedNote() const { return m_hStarted; }
    // How typing the title of a started note ends.
    enum class TitleEnd
    {
        Keep,  // the title stays, the focus returns to the outline
        Next,  // the title stays, the next note below is started
        Child, // the title stays, a sub-note of it is started
        Text,  // the title stays, the caret goes into its text
        Drop,  // the started note is taken away again, without a trace in the history
    };
    // Ends the title being typed in `editor` for a started note. An empty title drops the note
    // whatever the key was, except Tab, which keeps waiting for a title.
    void EndStartedTitle(QWidget* editor, const QString& title, TitleEnd how);

    // --- arranging: the selected note with its sub-tree, one history step each
    // Swaps it with its previous or next sibling.
    void OnMoveUp() { ArrangeSelected(ArrangeMove::Up); }
    void OnMoveDown() { ArrangeSelected(ArrangeMove::Down); }
    // Makes it the last child of its previous sibling.
    void OnIndent() { ArrangeSelected(ArrangeMove::Indent); }
    // Makes it the next sibling of its parent, after the parent's whole sub-tree.
    void OnOutdent() { ArrangeSelected(ArrangeMove::Outdent); }
    // Sorts the children of the selected note (the top level for the root) by title.
    void OnSortChildren();
    using ArrangeMove = OutlineRules::Arrange;
    bool CanArrange(ArrangeMove move) const;
    bool CanSortChildren() const;
    void OnItemCatalogue();
    void OnChangeIcon();
    // Deletes the row's note and its whole sub-tree, after the question when `confirm` and the
    // option ask for it. The notes go to the note clipboard.
    bool DeleteNote(const QModelIndex& index, bool confirm);
    // Deletes every note below `index`.
    void DeleteChildren(const QModelIndex& index);
    // Gives the selected note a new title; an empty name or the root changes nothing.
    void RenameSelected(const QString& newName);
    // Asks for the title and icon of a blank note: true when both dialogs were confirmed.
    bool PromptBlankNote(QString& name, int& icon);
    // Shows the grey picture of a cut note (`mark`) or its own picture again. Only the note icons
    // 2 to 20 have grey copies; any other keeps its picture.
    void MarkItem(const QModelIndex& index, bool mark);
    // After a note titled exactly "Date" was inserted: asks for a date and makes it the text.
    void InsertDateForTitle(const QString& title);

    // --- export: the whole outline, asking for the file first (not for the clipboard). Shows
    // "Exported Notes" once it is done, or why it failed. True when it was exported.
    bool OnExportTextFile();
    bool OnExportAsNote();
    bool OnExportToClipboard();
    bool ExportNotes(OutlineExporter::Kind kind);

    // --- import: another program's outline as a new document, or below the selected note as
    // one step of the history. A file that cannot be read is reported and changes nothing.
    // True when the notes were taken in.
    bool OnFileImport();
    bool OnInsertOutlineFromFile();

    QModelIndex GetDeletedParent() const { return m_hDeletedParent; }

    // --- moving notes: the outline's own Cut, Copy, Paste, Undo and Redo, and dragging
    bool CutNote();
    bool CopyNote();
    bool PasteNote();
    // Takes back the document's last change (Undo) or makes the next one again (Redo), after
    // the text being typed entered the history, and selects the note the change touched.
    bool UndoNoteChange() { return StepHistory(true); }
    bool RedoNoteChange() { return StepHistory(false); }
    bool CanCutCopyNote() const;
    bool CanPasteNote() const;
    bool CanUndoNoteChange() const;
    bool CanRedoNoteChange() const;
    // Whether `source` with its sub-tree may be moved onto `target` (OutlineRules::canMove).
    bool IsValidMove(const QModelIndex& source, const QModelIndex& target) const;
    // Inserts the note clipboard at `target` by the placement rule: first below the root, first
    // among the children of an expanded note with children (or of the last deleted sub-tree's
    // parent), otherwise right after the target's sub-tree. Returns the position of the first
    // inserted note.
    qsizetype PasteAt(const QModelIndex& target);
    // Shows a pending cut's note in its own colours again; the cut stays pending.
    void ClearCutMark();
    // The drop of a drag: moves `source` with its sub-tree onto `target`, or says why not.
    void MoveByDrop(const QModelIndex& source, const QModelIndex& target);
    int GetClipMode() const { return m_nClipMode; }
    QModelIndex GetClipSource() const { return m_hClipSource; }
    QModelIndex GetFirstPasted() const { return m_hFirstPasted; }
    QModelIndex GetDropTarget() const { return m_hDropTarget; }
    QModelIndex GetDragItem() const { return m_hDragItem; }
    // Selects the note at outline position `pos` (0: the root), as a click on it would; a note
    // the filter hides is brought into sight.
    void SelectPosition(qsizetype pos);

    // --- the filter
    // Shows only the notes whose title or text holds `text` (without case) with their ancestors,
    // all expanded; an empty string is ClearFilter. The note shown stays selected when the filter
    // shows it; otherwise the root is selected.
    void SetFilterText(const QString& text);
    QString GetFilterText() const;
    bool IsFiltered() const;
    OutlineFilterModel* GetFilterModel() const { return m_pFilter; }
    // Selects the first note that holds the string and gives the pane the focus; false when no
    // note does.
    bool SelectFirstMatch();
    // The whole outline again, as it was expanded before, with the note selected in the filter
    // (or, when none was, the note selected before it) selected and shown.
    void ClearFilter();
    // Selects the note at `pos` and scrolls to it, leaving the filter first when it hides it.
    void GoToNote(qsizetype pos);
    // Asks for a note by its title (Go to Note) and goes to it.
    void OnGoToNote();

    // Whether the outline pane itself (not a rename box in it) has the keyboard focus, or had it
    // when the menu now open took it.
    bool HasKeyboardFocus() const;
    // The box a title is being typed in, while it has the keyboard focus; otherwise null.
    QLineEdit* RenameBoxWithFocus() const;

    // The full title of the note under `pos` (viewport coordinates) when the pane cuts it off,
    // otherwise empty: the outline's tooltip.
    QString ToolTipAt(const QPoint& pos) const;

    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    int sizeHintForColumn(int column) const override;

Q_SIGNALS:
    // The selected row changed (a click, the keys, or the program).
    void SelectionMoved();
    // Tab ended the title of a started note: the user goes on with its text.
    void TextWanted();
    // The filter string changed (empty: the filter is off).
    void FilterChanged(const QString& text);
    // What the Edit commands could do in the outline may have changed.
    void editStateChanged();
    // The note at `pos` (0: the root) is now the one to show; the text typed into the note shown
    // before is to be stored into it first.
    void currentNoteChanged(qsizetype pos);
    // The text typed into the shown note is to be stored now, and the note at `pos` (the
    // selected one) shown afresh: a command is about to change or read the notes.
    void noteTextWanted(qsizetype pos);

protected Q_SLOTS:
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

protected:
    bool viewportEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void drawBranches(QPainter* painter, const QRect& rect,
                      const QModelIndex& index) const override;

private:
    friend class OutlineItemDelegate;
    // Shows `model` (the outline's or the filter's), carrying the rows the pane remembers over.
    void InstallModel(QAbstractItemModel* model);
    // Leaves the filter without restoring anything: the notes shown are about to go.
    void DropFilter();
    void ConnectSelection();
    bool StepHistory(bool back);
    // Pushes `command` on the document's history, which carries it out.
    void Push(class QUndoCommand* command);
    // Runs `run` when the action of command `id` triggers, then brings the actions up to date.
    QAction* connectAction(const ActionRegistry& actions, const char* id,
                           std::function<void()> run);
    void RegisterEditingCommands(const ActionRegistry& actions);
    void RegisterExportCommands(const ActionRegistry& actions);
    void RegisterImportCommands(const ActionRegistry& actions);
    // Asks for a file of a readable format and reads it whole into `nodes`; false, after any
    // message, when there is nothing to take in.
    bool PromptImportFile(const QString& title, NoteList& nodes, QString& path);
    void RegisterFilterCommands(const ActionRegistry& actions);
    // Remembers the parent of the sub-tree at `index`, for the placement rule of a paste.
    void RememberPlaceOf(const QModelIndex& index);
    // Removes the note at `pos` with its sub-tree, one step in the history.
    void RemoveSubtree(qsizetype pos);
    // Moves the sub-tree at `source` to where a paste onto `target` puts it (with the deleted
    // parent rule of PasteAt), as the history step `what`; selects it and returns its new
    // position.
    qsizetype MoveSubtree(const QModelIndex& source, const QModelIndex& target,
                          const QString& what);
    // Selects `index`; when it is selected already, shows it again as a click would.
    void SelectAt(const QModelIndex& index);
    bool IsInSubtree(const QModelIndex& index, const QModelIndex& top) const;
    // Whether the row is expanded with children in sight: what a paste or drop onto it goes into.
    // A filter may hide all of a note's children.
    bool ShowsChildren(const QModelIndex& index) const;
    // Whether a paste or drop onto `target` goes in as its first children: it shows them, or the
    // notes last deleted or moved came from it.
    bool TakesAsFirstChildren(const QModelIndex& target) const;
    void BeginDrag(const QPoint& at);
    void DragTo(const QPoint& at);
    void Drop();
    void SetDropTarget(const QModelIndex& index);
    // Inserts the note clipboard as children of `parentPos` from `row` on, each with the level of
    // its new place; returns the position of the first.
    qsizetype InsertClipboard(qsizetype parentPos, int row);
    // Puts the clipboard export's text of the note at `pos` with its sub-tree on the system
    // clipboard.
    void PutTextOnClipboard(qsizetype pos);
    // The notes a Delete just put on the note clipboard are what the next Paste pastes.
    void KeepDeletedNotes();
    // Nothing is left to paste: no pending cut, copy or deleted notes.
    void ForgetClip();
    void OnSystemClipboardChanged();
    void OnSelChanged(const QModelIndex& current);
    // Folds a row the user or the view expanded below the deepest level that may be expanded.
    void OnItemExpanded(const QModelIndex& index);
    void ReportExpandLimit();
    void InsertNote(bool sub);
    void OnEndLabelEdit(const QString& text);
    void RegisterArrangingCommands(const ActionRegistry& actions);
    void StartNote(bool sub);
    // Gives the started note at `pos` the title typed for it.
    void GiveStartedTitle(qsizetype pos, const QString& title);
    // Takes the started note at `started` away again, with its step in the history.
    void DropStartedNote(const QPersistentModelIndex& started);
    void ArrangeSelected(ArrangeMove move);
    // Whether `at` (viewport coordinates) lies on the expand arrow of `index`.
    bool IsOnArrow(const QModelIndex& index, const QPoint& at) const;

    OutlineModel* m_pModel = nullptr;
    // Guarded: a document that goes first leaves the pane without one, as if never given.
    QPointer<NoteDocument> m_document;
    OutlineFilterModel* m_pFilter = nullptr;
    // Kept while filtered: the note selected before and the notes expanded then.
    QPersistentModelIndex m_hBeforeFilter;
    std::vector<const Note*> m_expandedBeforeFilter;
    bool m_bShowLines = true;
    // Set while ExpandSubtree expands, which keeps to the limit by itself.
    bool m_bExpandingSubtree = false;
    // Set while the pane selects a row itself and handles the change on its own.
    bool m_bQuietSelection = false;
    bool m_bFirstUpdate = true;
    bool m_bBusy = false;
    bool m_bDragging = false;
    QPersistentModelIndex m_hDeletedParent;
    QPersistentModelIndex m_hDragItem;
    QPersistentModelIndex m_hDropTarget;
    QPersistentModelIndex m_hPressed;
    QPoint m_ptPress;
    QPoint m_ptLastDrag;
    QLabel* m_pDragPicture = nullptr;
    QPersistentModelIndex m_hFirstPasted;
    int m_nClipMode = 0;
    // Right after Copy a copy may go onto the copied note itself; after a paste no longer.
    bool m_bFreshCopy = false;
    QPersistentModelIndex m_hClipSource;
    // The text the last Cut or Copy put on the system clipboard; null when none did.
    QString m_strClipText;
    // Set while the pane itself puts text on the system clipboard.
    bool m_bSettingClipboard = false;
    QPersistentModelIndex m_hSelected;
    // A note started in place while its title is typed, the note selected before it and its step
    // in the history (compared, never followed, since the history owns it).
    QPersistentModelIndex m_hStarted;
    QPersistentModelIndex m_hStartedFrom;
    const void* m_pStartedStep = nullptr;
    unsigned m_nCurrentPos = 0;
    QString m_strRootPath;
    // The actions whose enabled state the outline keeps; null until connectActions.
    struct OwnActions
    {
        QAction* insert = nullptr;
        QAction* insertSub = nullptr;
        QAction* expand = nullptr;
        QAction* remove = nullptr;
        QAction* rename = nullptr;
        QAction* changeIcon = nullptr;
        QAction* expandAll = nullptr;
        QAction* collapseAll = nullptr;
        QAction* moveUp = nullptr;
        QAction* moveDown = nullptr;
        QAction* indent = nullptr;
        QAction* outdent = nullptr;
        QAction* sortChildren = nullptr;
        QAction* newBelow = nullptr;
        QAction* newSub = nullptr;
        QAction* insertOutline = nullptr;
        QAction* goToNote = nullptr;
    };
    OwnActions m_actions;
    bool m_bHasActions = false;
};
