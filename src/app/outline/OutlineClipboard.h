// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/EditCommand.h"
#include "app/outline/OutlineCommands.h"
#include "core/outline/OutlineRules.h"

#include <QObject>
#include <QPersistentModelIndex>
#include <QPoint>
#include <QString>
#include <QTimer>

#include <vector>

class NoteDocument;
class OutlineView;
class QLabel;

// Moving notes in the outline: its own Cut, Copy, Paste, Undo and Redo, and dragging a note onto,
// before or after another (OutlineRules::dropPlace), which the pane shows while the drag goes on.
// Copied notes pass through the document's note clipboard, filled at the moment of the
// paste (a copy a drag drops goes straight to its place, leaving the clipboard alone); notes a
// Delete took out wait there for the next paste. Cut and Copy also put the notes' text on the
// system clipboard, as the clipboard export writes it, for the text pane and other programs. Once
// something else is copied there, the outline's Paste has nothing left to paste.
class OutlineClipboard : public OutlineCommands
{
    Q_OBJECT

public:
    explicit OutlineClipboard(OutlineView* view, QObject* parent = nullptr);

    // Cut, Copy, Paste, Undo and Redo on the selected note, or on the title being typed.
    bool isEditCommandEnabled(EditCommand command) const;
    void runEditCommand(EditCommand command);

    bool cut();
    bool copy();
    bool paste();
    // Takes back the document's last change (Undo) or makes the next one again (Redo), after
    // the text being typed entered the history, and selects the note the change touched.
    bool undo() { return stepHistory(true); }
    bool redo() { return stepHistory(false); }
    bool canCutCopy() const;
    bool canPaste() const;
    bool canUndo() const;
    bool canRedo() const;

    // Whether `source` with its sub-tree may be moved onto `target` (OutlineRules::canMove).
    bool isValidMove(const QModelIndex& source, const QModelIndex& target) const;
    // Inserts the note clipboard at `target` by the placement rule: first below the root, first
    // among the children of an expanded note with children (or of the last deleted sub-tree's
    // parent), otherwise right after the target's sub-tree. Returns the position of the first
    // inserted note.
    qsizetype pasteAt(const QModelIndex& target);
    // Shows a pending cut's note in its own colours again; the cut stays pending.
    void clearCutMark();
    // Moves `source` with its sub-tree onto `target` by the placement of a paste, or says why not.
    void moveByDrop(const QModelIndex& source, const QModelIndex& target);
    // The drop of a drag: moves `source` with its sub-tree to `place`, or with `copy` puts a copy
    // of it there, as one step of the history; a move into its own sub-tree is refused with a
    // message, one onto its own place does nothing.
    void dropAt(const QModelIndex& source, const OutlineRules::Place& place, bool copy);
    // Where the drag under way would drop now, and whether it would copy.
    OutlineRules::Place dropPlace() const { return m_dropPlace; }
    bool dropCopies() const { return m_dropCopies; }
    // Ends the drag under way without dropping (Escape).
    void cancelDrag();
    // How long a drag waits over a folded note before it opens it.
    static constexpr int kOpenDelayMs = 700;

    // The notes a Delete just put on the note clipboard are what the next Paste pastes.
    void keepDeletedNotes();
    // Remembers the parent of the sub-tree at `index`, for the placement rule of a paste.
    void rememberPlaceOf(const QModelIndex& index);

    int clipMode() const { return m_clipMode; }
    QModelIndex clipSource() const { return m_clipSource; }
    QModelIndex firstPasted() const { return m_firstPasted; }
    QModelIndex deletedParent() const { return m_deletedParent; }
    QModelIndex dropTarget() const { return m_dropTarget; }
    QModelIndex dragItem() const { return m_dragItem; }

Q_SIGNALS:
    // What the Edit commands could do in the outline may have changed.
    void editStateChanged();

protected:
    // The pane's mouse: a press on a note and a move past the drag distance drag it.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool stepHistory(bool back);
    // Whether a paste or drop onto `target` goes in as its first children: it shows them, or the
    // notes last deleted or moved came from it.
    bool takesAsFirstChildren(const QModelIndex& target) const;
    // Inserts the note clipboard as children of `parentPos` from `row` on, each with the level of
    // its new place; returns the position of the first.
    qsizetype insertClipboard(qsizetype parentPos, int row);
    // Moves the sub-tree at `source` to where a paste onto `target` puts it (with the deleted
    // parent rule of pasteAt), as the history step `what`; selects it and returns its new
    // position.
    qsizetype moveSubtree(const QModelIndex& source, const QModelIndex& target,
                          const QString& what);
    qsizetype moveSubtreeTo(const QModelIndex& source, const OutlineRules::Place& place,
                            const QString& what);
    // Puts a copy of the sub-tree at `sourcePos` at `place`; returns its position.
    qsizetype insertCopyOf(qsizetype sourcePos, const OutlineRules::Place& place);
    // Puts copies of the sub-trees at `tops` side by side at `place`, as one step; returns the
    // first one's position.
    qsizetype insertCopiesOf(const std::vector<qsizetype>& tops, const OutlineRules::Place& place);
    // The drop of a drag of several selected notes, moved or copied as one step.
    void dropSeveralAt(const std::vector<qsizetype>& tops, const OutlineRules::Place& place,
                       bool copy);
    // Puts the clipboard export's text of the notes at `tops` with their sub-trees on the system
    // clipboard.
    void putTextOnClipboard(const std::vector<qsizetype>& tops);
    // Takes the selection as what the next paste copies or moves.
    void takeSources();
    // The top-most notes of a cut or copy of several still in the outline (empty for one).
    std::vector<qsizetype> sourceTops() const;
    // Moves the top-most notes `tops` to where a paste onto `target` puts them, side by side in
    // outline order, as one history step `what`; keeps them selected.
    void moveSeveral(const std::vector<qsizetype>& tops, const QModelIndex& target,
                     const QString& what);
    // Moves the top-most notes `tops` to `place`, side by side in outline order, as one history
    // step `what`; keeps them selected.
    void moveSeveralTo(const std::vector<qsizetype>& tops, const OutlineRules::Place& place,
                       const QString& what);
    // Paste of a cut or copy of several.
    bool pasteSeveral(const QModelIndex& target);
    // Selects the `tops` notes a paste put in from `first` on.
    void selectPasted(qsizetype first, qsizetype tops);
    // Nothing is left to paste: no pending cut, copy or deleted notes.
    void forgetClip();
    void onSystemClipboardChanged();
    // The pane shows its document's notes afresh: nothing cut, copied or dragged is left.
    void onOutlineReset();
    void beginDrag(const QPoint& at);
    void dragTo(const QPoint& at);
    void drop(bool copy);
    void endDrag();
    void setDropTarget(const QModelIndex& index);
    // Works out where a drop at `at` lands and shows it: the row lit, or the line between rows.
    void showDropAt(const QPoint& at);
    // Copy or move, as the Ctrl key says; shown by the pointer's shape.
    void setCopying(bool copy);
    void scrollNearEdge();
    void openHoveredNote();

    int m_clipMode = 0;
    // Right after Copy a copy may go onto the copied note itself; after a paste no longer.
    bool m_freshCopy = false;
    QPersistentModelIndex m_clipSource;
    // All the notes of a cut or copy of several, m_clipSource the first; empty for one.
    std::vector<QPersistentModelIndex> m_clipSources;
    QPersistentModelIndex m_deletedParent;
    QPersistentModelIndex m_firstPasted;
    // The text the last Cut or Copy put on the system clipboard; null when none did.
    QString m_clipText;
    // Set while the pane itself puts text on the system clipboard.
    bool m_settingClipboard = false;
    // The rows carried over while the pane changes between the whole outline and the filter.
    qsizetype m_carriedClip = -1;
    std::vector<qsizetype> m_carriedSources;
    qsizetype m_carriedDeletedParent = -1;
    qsizetype m_carriedFirstPasted = -1;
    // The drag.
    QPersistentModelIndex m_dragItem;
    QPersistentModelIndex m_dropTarget;
    QPersistentModelIndex m_pressed;
    QPoint m_pressAt;
    QLabel* m_dragPicture = nullptr;
    QPoint m_dragAt;
    OutlineRules::Place m_dropPlace;
    OutlineRules::DropVerdict m_dropVerdict = OutlineRules::DropVerdict::Unchanged;
    bool m_dropCopies = false;
    // Whether the pointer has been over a row since the drag began: m_dropPlace is its answer.
    bool m_dropKnown = false;
    // After Escape the button is still down: its moves and release are the cancelled drag's.
    bool m_cancelled = false;
    // The folded note the pointer rests on, opened when m_openTimer runs out.
    QPersistentModelIndex m_hovered;
    QTimer m_openTimer;
    QTimer m_scrollTimer;
};
