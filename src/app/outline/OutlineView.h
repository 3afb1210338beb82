// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/outline/NoteList.h"
#include "core/outline/OutlineRules.h"

#include <QPersistentModelIndex>
#include <QPointer>
#include <QScopedValueRollback>
#include <QTreeView>

#include <vector>

class NoteDocument;
class OutlineView;
class QLineEdit;
class QMouseEvent;

class OutlineFilterModel;
class OutlineModel;
class QItemSelectionModel;

// The outline pane: the document's notes as a tree below one root row that stands for the
// document, shown through an OutlineModel over the document's node list. A row and a note are
// tied by the note itself; positions (the root 0, the notes 1..N in outline order) are asked of
// the model, which answers without walking the tree. While a filter is on, the pane shows the
// model through an OutlineFilterModel; indexAtPosition and itemPosition are the only places that
// map between the rows shown and note positions, so every command works the same on both.
class OutlineView : public QTreeView
{
    Q_OBJECT

public:
    explicit OutlineView(QWidget* parent = nullptr);
    ~OutlineView() override;

    // The document whose notes the pane shows; none until the window gives it one. The pane
    // rebuilds itself whenever the document's notes are replaced (notesReset).
    void setDocument(NoteDocument* doc);
    NoteDocument* document() const;
    OutlineModel* outlineModel() const { return m_model; }

    // --- building
    // Rebuilds the tree from the document's notes and selects the first note.
    void onInitialUpdate();

    // --- the outline's commands (OutlineClipboard, OutlineEditing, OutlineArranging,
    // OutlineTransfer, OutlineFilter) work through what follows and bring their actions up to date
    // on stateChanged, which this emits.
    void updateActions();
    // Re-reads the document's path into the root label and stores the shown note's text.
    void onDocumentPathChanged();

    // --- positions and walks, all answered by the model
    // The row's outline position: 0 for the root, -1 for an index that is not a row of the pane.
    qsizetype itemPosition(const QModelIndex& index) const;
    unsigned countDescendants(const QModelIndex& index) const;
    QString itemPath(const QModelIndex& index) const;
    // The next row in outline order, expanded or not; invalid after the last.
    QModelIndex findNextItem(const QModelIndex& index) const;
    // The row of the note at `pos`; invalid when there is none or the filter hides it.
    QModelIndex indexAtPosition(qsizetype pos) const;
    // The same, first bringing a note the filter hides into sight with its ancestors (until the
    // filter string changes): for a note that Find, Undo or Redo go to.
    QModelIndex revealedAt(qsizetype pos);
    // The picture a row shows: the note's own, or its grey copy while a cut is pending.
    QIcon pictureOf(const QModelIndex& index) const;
    // Expands everything below `index` down to the deepest level that may be expanded, and says
    // in the status bar when notes below that level stay folded.
    void expandSubtree(const QModelIndex& index);
    // The tree view lays out its expanded items recursively, at about 320 bytes of stack a level,
    // and a document may nest its notes to any depth. Notes at this level or deeper are never
    // expanded: their children stay folded and a note below them is shown through its ancestor
    // at this level. That keeps the layout to a few hundred kilobytes of stack, far below what
    // a desktop's main thread has (8 MB here, 1 MB on some systems).
    static constexpr int kMaxExpandLevel = 1000;
    // The filter opens its rows from the top until this many below the first level are in sight.
    static constexpr qsizetype kMaxFilterRowsExpanded = 2000;
    // 0 for the root, 1 for the notes right below it.
    int itemLevel(const QModelIndex& index) const;
    void collapseRoot();
    // Has the text pane store the text typed into the selected note (see noteTextWanted).
    void saveCurrentNote();
    // The selected note's text changed under the pane: the text pane shows it afresh.
    void showCurrentNoteAgain() { Q_EMIT currentNoteChanged(m_currentPos); }
    void rebuildTree();
    // Shows no notes until the next rebuild: the document is about to drop the ones shown.
    void releaseNotes();

    // The root row: the document's, or the focused note's while the pane is focused on a branch.
    QModelIndex rootItem() const;

    // --- the focus on a branch: the pane shows only the note at focusPos and its sub-tree,
    // the note as the root row. The notes shown afresh (new, open, revert, reload) end it.
    // The focused note's position; 0 when the pane shows the whole outline.
    qsizetype focusPos() const;
    bool isFocused() const { return focusPos() > 0; }
    // Focuses on the note at `pos` (0: the whole outline again); a selection outside the
    // branch moves to its top.
    void focusOn(qsizetype pos);
    // Whether notes put at `place` stay in the branch shown, and where they go instead.
    bool branchHolds(const OutlineRules::Place& place) const;
    OutlineRules::Place keptInBranch(const OutlineRules::Place& place) const;
    QModelIndex selectedItem() const { return m_selected; }
    unsigned currentPos() const { return m_currentPos; }
    // A note is being dragged: the button is down and the pointer moved off it.
    bool isDragging() const { return m_dragging; }
    void setDragging(bool dragging) { m_dragging = dragging; }
    // A title is being edited in place.
    bool isEditingTitle() const { return state() == EditingState; }
    // Shows `target` lit as where the note at `dragged` would be dropped (nothing for invalid
    // rows or the dragged note itself).
    void setDragRows(const QModelIndex& dragged, const QModelIndex& target);
    // Draws the line where a drag between rows would drop (viewport coordinates); a null line
    // draws none.
    void setDropLine(const QLine& line);
    QLine dropLine() const { return m_dropLine; }
    // Selects `index`; when it is selected already, shows it again as a click would.
    void selectRow(const QModelIndex& index);
    // Positions are about to shift: nothing is written back into the shown note until the next
    // selection shows one.
    void detachCurrentNote() { m_currentPos = 0; }
    // While the returned guard lives, the pane's own selection changes show no note: the caller
    // selects the row it means afterwards.
    [[nodiscard]] QScopedValueRollback<bool> quietSelection()
    {
        return QScopedValueRollback<bool>(m_quietSelection, true);
    }
    // Whether the row is expanded with children in sight: what a paste or drop onto it goes into.
    // A filter may hide all of a note's children.
    bool showsChildren(const QModelIndex& index) const;
    // Whether `at` (viewport coordinates) lies on the expand arrow of `index`.
    bool isOnArrow(const QModelIndex& index, const QPoint& at) const;
    bool isFirstUpdate() const { return m_firstUpdate; }

    // --- folding
    void onExpand();
    void onExpandAll();
    // Folds every note; the root stays open, and a hidden selection moves to its top-level note.
    void onCollapseAll();
    // Folds the note and every note below it.
    void collapseSubtree(const QModelIndex& index);
    // A blank note typed in place: after the selected note and its sub-tree, or as its last
    // child; with the root selected, first at the top, or last at the top. Its title is edited
    // at once; see endStartedTitle for the keys that end it.
    void onNewNoteBelow() { startNote(false); }
    void onNewSubNote() { startNote(true); }
    // The note whose title is being typed right after it was started, or invalid.
    QModelIndex startedNote() const { return m_started; }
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
    void endStartedTitle(QWidget* editor, const QString& title, TitleEnd how);

    // Gives the selected note a new title; an empty name or the root changes nothing.
    void renameSelected(const QString& newName);
    // Shows the grey picture of a cut note (`mark`) or its own picture again. Only the note icons
    // 2 to 20 have grey copies; any other keeps its picture.
    void markItem(const QModelIndex& index, bool mark);

    // Selects the note at outline position `pos` (0: the root), as a click on it would; a note
    // the filter hides is brought into sight.
    void selectPosition(qsizetype pos);

    // --- several notes selected at once: the current note (shown in the text pane, what Rename
    // and Insert Sub-Note act on) and the selected rows (what the other commands act on)
    // The selected notes' positions in outline order, the root left out; with no note selected,
    // the current note's (none for the root).
    std::vector<qsizetype> selectedPositions() const;
    // The top-most of them (OutlineRules::topMost): each stands for its whole sub-tree.
    const std::vector<qsizetype>& selectedTops() const;
    // Selects the notes at `positions`, rows side by side as one range, and makes the note at
    // `current` the current one, as a click on it would.
    void selectPositions(const std::vector<qsizetype>& positions, qsizetype current);
    // Unselects every row, keeping the current one, before a change that selects its notes
    // again afterwards.
    void dropSelectionBeforeChange();
    // Ctrl+A: every row in sight but the root's, so every note is in the selection.
    void selectAll() override;

    // --- the filter's rows (OutlineFilter decides what they show)
    QString filterText() const;
    bool isFiltered() const;
    OutlineFilterModel* filterModel() const { return m_filter; }
    // Shows the filter's rows or the whole outline's, carrying the rows the pane remembers over.
    void showFiltered(bool filtered);
    // Selects `index` as the pane's own change, showing no note for it: the note shown stays.
    void selectQuietly(const QModelIndex& index);
    // Lays the rows out once the expansions about to come are recorded.
    void layOutLater() { scheduleDelayedItemsLayout(); }
    // Says in the status bar that notes below the deepest level that may be expanded stay folded.
    void reportExpandLimit();

    // Whether the outline pane itself (not a rename box in it) has the keyboard focus, or had it
    // when the menu now open took it.
    bool hasKeyboardFocus() const;
    // The box a title is being typed in, while it has the keyboard focus; otherwise null.
    QLineEdit* renameBoxWithFocus() const;

    // The full title of the note under `pos` (viewport coordinates) when the pane cuts it off,
    // otherwise empty: the outline's tooltip.
    QString toolTipAt(const QPoint& pos) const;

    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    int sizeHintForColumn(int column) const override;

Q_SIGNALS:
    // The selected row changed (a click, the keys, or the program).
    void selectionMoved();
    // Tab ended the title of a started note: the user goes on with its text.
    void textWanted();
    // The pane was focused on another branch, or on none.
    void focusChanged();
    // The filter string changed (empty: the filter is off).
    void filterChanged(const QString& text);
    // The selection, the notes shown or the focus changed: what the outline's commands may do
    // may have changed.
    void stateChanged();
    // The document's notes are shown afresh: nothing cut, copied or dragged before is left.
    void outlineReset();
    // The pane is about to show the whole outline in place of the filter or the other way round,
    // and has just done so: rows kept elsewhere go over by position.
    void modelAboutToBeSwapped();
    void modelSwapped();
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
    void drawBranches(QPainter* painter, const QRect& rect,
                      const QModelIndex& index) const override;
    // A row the program selects (no key or click behind it) is the only one selected, whatever
    // keys are held down at the time.
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override;

private:
    friend class OutlineItemDelegate;
    // Shows `model` (the outline's or the filter's), carrying the rows the pane remembers over.
    void installModel(QAbstractItemModel* model);
    // Leaves the filter without restoring anything: the notes shown are about to go.
    void dropFilter();
    // Shows the whole outline again, with no signal left unsent.
    void leaveFocus();
    // Brings the rows shown (root index, siblings hidden) in line with the focus.
    void applyFocus();
    void connectSelection();
    // Pushes `command` on the document's history, which carries it out.
    void push(class QUndoCommand* command);
    void onSelChanged(const QModelIndex& current);
    // Folds a row the user or the view expanded below the deepest level that may be expanded.
    void onItemExpanded(const QModelIndex& index);
    void onEndLabelEdit(const QString& text);
    void startNote(bool sub);
    // Gives the started note at `pos` the title typed for it.
    void giveStartedTitle(qsizetype pos, const QString& title);
    // Takes the started note at `started` away again, with its step in the history.
    void dropStartedNote(const QPersistentModelIndex& started);

    OutlineModel* m_model = nullptr;
    // Guarded: a document that goes first leaves the pane without one, as if never given.
    QPointer<NoteDocument> m_document;
    OutlineFilterModel* m_filter = nullptr;
    bool m_showLines = true;
    // Set while expandSubtree expands, which keeps to the limit by itself.
    bool m_expandingSubtree = false;
    // Set while the pane selects a row itself and handles the change on its own.
    bool m_quietSelection = false;
    bool m_firstUpdate = true;
    bool m_dragging = false;
    // The dragged row and the one lit as its drop target.
    QPersistentModelIndex m_dragRow;
    QPersistentModelIndex m_dropRow;
    QLine m_dropLine;
    QPersistentModelIndex m_selected;
    // A note started in place while its title is typed, the note selected before it and its step
    // in the history (compared, never followed, since the history owns it).
    QPersistentModelIndex m_started;
    QPersistentModelIndex m_startedFrom;
    const void* m_startedStep = nullptr;
    unsigned m_currentPos = 0;
    QString m_rootPath;
    // selectedTops() as last worked out; any change of the selection or the rows redoes it.
    mutable std::vector<qsizetype> m_tops;
    mutable bool m_topsValid = false;
    // The focused note, on the outline's own model; set while a focus is on.
    QPersistentModelIndex m_focus;
    bool m_focused = false;
    // The focused note's siblings the pane hides, on the model shown.
    std::vector<QPersistentModelIndex> m_hiddenRows;
};
