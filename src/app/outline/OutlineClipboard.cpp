// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/outline/OutlineClipboard.h"

#include "app/Prompter.h"
#include "app/outline/OutlineView.h"
#include "app/ui/WaitCursor.h"
#include "core/document/NoteDocument.h"
#include "core/formats/OutlineExporter.h"
#include "core/outline/InsertNotesCommand.h"
#include "core/outline/MoveNotesCommand.h"
#include "core/outline/MoveRunsCommand.h"
#include "core/outline/OutlineModel.h"
#include "core/outline/OutlineRules.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QUndoStack>

#include <algorithm>

namespace {

// The clip modes.
constexpr int kClipCopy = 1;
// A cut leaves the notes where they are until the paste moves them, and is then used up; a copy
// can be pasted again. Mode 0 stands for nothing to paste.
constexpr int kClipCut = 2;
// The notes a Delete took out, on the document's note clipboard.
constexpr int kClipDeleted = 3;

} // namespace

OutlineClipboard::OutlineClipboard(OutlineView* view, QObject* parent)
    : OutlineCommands(view, parent)
{
    // The outline's Paste has nothing left once something else is copied.
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this,
            &OutlineClipboard::onSystemClipboardChanged);
    connect(view, &OutlineView::stateChanged, this, &OutlineClipboard::editStateChanged);
    connect(view, &OutlineView::outlineReset, this, &OutlineClipboard::onOutlineReset);
    // The rows kept here belong to the model shown: they go over by position.
    connect(view, &OutlineView::modelAboutToBeSwapped, this, [this] {
        // Persistent indexes belong to the model that is about to go and would turn invalid with
        // it, so their positions are written down here and looked up in the new model by the
        // modelSwapped handler.
        m_carriedClip = m_view->itemPosition(m_clipSource);
        m_carriedSources.clear();
        for (const QPersistentModelIndex& source : m_clipSources)
            m_carriedSources.push_back(m_view->itemPosition(source));
        m_carriedDeletedParent = m_view->itemPosition(m_deletedParent);
        m_carriedFirstPasted = m_view->itemPosition(m_firstPasted);
    });
    connect(view, &OutlineView::modelSwapped, this, [this] {
        // A pending cut stays in sight: it is what the next paste moves.
        if (m_view->isFiltered() && m_carriedClip > 0 && m_clipMode != 0)
            m_view->revealedAt(m_carriedClip);
        // A negative position stands for an index that was already invalid and comes back as an
        // invalid one, so m_clipSources keeps its length and order across the swap.
        const auto carried = [this](qsizetype pos) {
            return pos < 0 ? QPersistentModelIndex()
                           : QPersistentModelIndex(m_view->indexAtPosition(pos));
        };
        m_clipSource = carried(m_carriedClip);
        m_clipSources.clear();
        for (const qsizetype pos : m_carriedSources)
            m_clipSources.push_back(carried(pos));
        m_deletedParent = carried(m_carriedDeletedParent);
        m_firstPasted = carried(m_carriedFirstPasted);
        // Press and drag are tied to rows under the pointer in the old model and are not carried
        // over.
        m_dragItem = QPersistentModelIndex();
        m_dropTarget = QPersistentModelIndex();
        m_pressed = QPersistentModelIndex();
    });
    // Mouse events of a scroll area arrive at its viewport, not at the view itself.
    view->viewport()->installEventFilter(this);
}

// The Edit commands act on the outline while it has the keyboard focus; the text pane takes them
// while it has. While a title is being typed they work on the title's text, as their keys do
// there, and never on the note itself.
bool OutlineClipboard::isEditCommandEnabled(EditCommand command) const
{
    // Asked before the keyboard focus of the outline, so that a title being typed takes the
    // command and the checks on notes below are not reached.
    if (const QLineEdit* box = m_view->renameBoxWithFocus()) {
        switch (command) {
        case EditCommand::Cut:
            return box->hasSelectedText() && !box->isReadOnly();
        case EditCommand::Copy:
            return box->hasSelectedText();
        case EditCommand::Paste:
            // A title takes plain text from the system clipboard; the clipped notes play no part
            // here.
            return !box->isReadOnly() && !QGuiApplication::clipboard()->text().isEmpty();
        case EditCommand::Undo:
            return box->isUndoAvailable();
        case EditCommand::Redo:
            return box->isRedoAvailable();
        }
        return false;
    }
    if (!m_view->hasKeyboardFocus())
        return false;
    switch (command) {
    case EditCommand::Cut:
    case EditCommand::Copy:
        return canCutCopy();
    case EditCommand::Paste:
        return canPaste();
    case EditCommand::Undo:
        return canUndo();
    case EditCommand::Redo:
        return canRedo();
    }
    return false;
}

void OutlineClipboard::runEditCommand(EditCommand command)
{
    if (QLineEdit* box = m_view->renameBoxWithFocus()) {
        switch (command) {
        case EditCommand::Cut:
            box->cut();
            break;
        case EditCommand::Copy:
            box->copy();
            break;
        case EditCommand::Paste:
            box->paste();
            break;
        case EditCommand::Undo:
            box->undo();
            break;
        case EditCommand::Redo:
            box->redo();
            break;
        }
        return;
    }
    switch (command) {
    case EditCommand::Cut:
        cut();
        break;
    case EditCommand::Copy:
        copy();
        break;
    case EditCommand::Paste:
        paste();
        break;
    case EditCommand::Undo:
        undo();
        break;
    case EditCommand::Redo:
        redo();
        break;
    }
    // Cutting, pasting and undoing change what can be done next, so the actions are brought up to
    // date after any command on the notes.
    m_view->updateActions();
}

bool OutlineClipboard::canCutCopy() const
{
    // The root, and the note the outline is focused on, stand for everything shown: no note.
    return m_view->selectedItem().isValid() && !m_view->selectedTops().empty();
}

bool OutlineClipboard::canPaste() const
{
    // After a Delete there is no source row left in the outline; the notes lie in the document's
    // clip list, and that list alone decides.
    if (m_clipMode == kClipDeleted) {
        const NoteDocument* doc = document();
        return doc && !doc->clipList().isEmpty();
    }
    // The source is forgotten when its note is deleted: Paste never reaches a deleted note.
    if (m_clipMode == 0)
        return false;
    // One surviving source is enough: sourceTops leaves out those deleted since.
    return m_clipSource.isValid() ||
           std::any_of(m_clipSources.begin(), m_clipSources.end(),
                       [](const QPersistentModelIndex& source) { return source.isValid(); });
}

bool OutlineClipboard::canUndo() const
{
    const NoteDocument* doc = document();
    return doc && doc->history().canUndo();
}

bool OutlineClipboard::canRedo() const
{
    const NoteDocument* doc = document();
    return doc && doc->history().canRedo();
}

// --- cut, copy, paste

bool OutlineClipboard::copy()
{
    if (!m_view->selectedItem().isValid())
        return false;
    // Must come before the mode changes, since clearCutMark looks for a mark only while the mode
    // is still that of a cut.
    clearCutMark();
    m_clipMode = kClipCopy;
    // Until its first paste a fresh copy skips the check for pasting into itself; paste and
    // pasteSeveral clear the flag.
    m_freshCopy = true;
    takeSources();
    putTextOnClipboard(m_view->selectedTops());
    return true;
}

bool OutlineClipboard::cut()
{
    if (!m_view->selectedItem().isValid())
        return false;
    clearCutMark();
    m_clipMode = kClipCut;
    m_freshCopy = false;
    takeSources();
    // A single note is marked through its row, several through the model. clearCutMark makes the
    // same choice by the same test, so the two must change together.
    if (m_clipSources.empty())
        m_view->markItem(m_clipSource, true);
    else
        m_view->outlineModel()->setCutNotes(m_view->selectedTops());
    putTextOnClipboard(m_view->selectedTops());
    return true;
}

// Records the selection in one of two shapes. For one note m_clipSources stays empty and
// m_clipSource holds it; for several m_clipSources holds them all and m_clipSource the first. An
// empty m_clipSources is how the other methods recognise a single note.
void OutlineClipboard::takeSources()
{
    const std::vector<qsizetype>& tops = m_view->selectedTops();
    m_clipSources.clear();
    if (tops.size() <= 1) {
        m_clipSource =
            tops.empty() ? m_view->selectedItem() : m_view->indexAtPosition(tops.front());
        return;
    }
    m_clipSources.reserve(tops.size());
    for (const qsizetype pos : tops)
        m_clipSources.emplace_back(m_view->indexAtPosition(pos));
    m_clipSource = m_clipSources.front();
}

// Gives the present positions of the several sources, without the deleted ones. They go through
// topMost again because the notes may have been rearranged since the cut or copy, and one may now
// lie under another.
std::vector<qsizetype> OutlineClipboard::sourceTops() const
{
    std::vector<qsizetype> positions;
    positions.reserve(m_clipSources.size());
    for (const QPersistentModelIndex& source : m_clipSources) {
        if (source.isValid())
            positions.push_back(m_view->itemPosition(source));
    }
    return OutlineRules::topMost(*m_view->outlineModel(), std::move(positions));
}

// Switches Paste over to the notes on the document's own clip list. This sets the mode only and
// puts nothing on that list, so the list has to be filled separately.
void OutlineClipboard::keepDeletedNotes()
{
    clearCutMark();
    m_clipMode = kClipDeleted;
    m_freshCopy = false;
    m_clipSource = QModelIndex();
    m_clipSources.clear();
    // The system clipboard keeps what the user copied: a Delete is no copy.
    m_clipText = QString();
}

// Leaves nothing to paste. The mark is cleared first, while the mode and the sources still tell
// where it is.
void OutlineClipboard::forgetClip()
{
    clearCutMark();
    m_clipMode = 0;
    m_freshCopy = false;
    m_clipSource = QModelIndex();
    m_clipSources.clear();
    m_clipText = QString();
}

// Drops whatever refers to rows of the outline just replaced. Unlike forgetClip it does not go
// back to the model to clear a mark.
void OutlineClipboard::onOutlineReset()
{
    m_clipSource = QModelIndex();
    m_clipSources.clear();
    m_deletedParent = QModelIndex();
    m_firstPasted = QModelIndex();
    m_dragItem = QModelIndex();
    m_dropTarget = QModelIndex();
    m_pressed = QModelIndex();
    m_clipMode = 0;
    m_freshCopy = false;
    m_clipText = QString();
}

void OutlineClipboard::putTextOnClipboard(const std::vector<qsizetype>& tops)
{
    // Null until the text has been built. If this returns early or fails, the next outside change
    // of the system clipboard finds no text to compare with and ends the clip.
    m_clipText = QString();
    NoteDocument* doc = document();
    // The root, at position 0, has no text to offer.
    if (!doc || tops.empty() || tops.front() < 1)
        return;
    // The text includes what is being typed in the shown note.
    m_view->saveCurrentNote();
    OutlineExporter exporter(doc->nodeList());
    exporter.setNumberHeadings(doc->options().numberAttributesOnExport());
    QString text;
    QString error;
    // Each top is exported with its whole sub-tree: a note at 5 with three descendants asks for 4
    // notes from 5 on. The parts are joined in the order of tops.
    for (const qsizetype pos : tops) {
        QString part;
        if (!exporter.buildClipboardText(pos, m_view->outlineModel()->descendantCount(pos) + 1,
                                         &part, &error)) {
            // On an error the system clipboard keeps what it held, rather than getting part of the
            // notes.
            doc->showStatus(error);
            return;
        }
        text += part;
    }
    m_clipText = text;
    // setText can send dataChanged before it returns. The flag keeps that signal from being taken
    // for a copy made elsewhere, which would end the clip just made.
    const QScopedValueRollback<bool> setting(m_settingClipboard, true);
    QGuiApplication::clipboard()->setText(text);
}

void OutlineClipboard::onSystemClipboardChanged()
{
    // Without a clip there is nothing to give up, and this class's own writing is no news.
    if (m_settingClipboard || m_clipMode == 0)
        return;
    // A clipboard keeper may take the text over from this program: the same text is still the
    // notes. Anything else was copied after them, and Paste pastes what was copied last.
    if (!m_clipText.isNull() && QGuiApplication::clipboard()->text() == m_clipText)
        return;
    forgetClip();
    m_view->updateActions();
}

// Takes the mark off the notes a cut is waiting to move. It goes by m_clipMode, m_clipSources and
// m_clipSource as they stand, so callers use it before they change any of them.
void OutlineClipboard::clearCutMark()
{
    if (m_clipMode == kClipCut && !m_clipSources.empty())
        m_view->outlineModel()->setCutNote(0);
    else if (m_clipMode == kClipCut && m_clipSource.isValid())
        m_view->markItem(m_clipSource, false);
}

// Whether the target shows its children is part of the question, because it decides where a paste
// would put the note: among the children or beside the target.
bool OutlineClipboard::isValidMove(const QModelIndex& source, const QModelIndex& target) const
{
    return OutlineRules::canMove(*m_view->outlineModel(), m_view->itemPosition(source),
                                 m_view->itemPosition(target), m_view->showsChildren(target));
}

// The parent remembered by rememberPlaceOf counts as well, even if it shows no children any more.
// When the only child is moved out of a note, a paste onto that note can thus put a child back
// under it.
bool OutlineClipboard::takesAsFirstChildren(const QModelIndex& target) const
{
    return m_view->showsChildren(target) || target == m_deletedParent;
}

// Has to be called before the note leaves its place, while its position still leads to the old
// parent. The root and invalid rows leave the remembered parent as it was.
void OutlineClipboard::rememberPlaceOf(const QModelIndex& index)
{
    const qsizetype pos = m_view->itemPosition(index);
    if (pos < 1)
        return;
    m_deletedParent = m_view->indexAtPosition(m_view->outlineModel()->parentOf(pos));
}

// Inserts copies of the document's clipped notes and returns the position where they begin. That
// position comes back even if nothing went in, so callers look at m_firstPasted, which is valid
// only after an insertion.
qsizetype OutlineClipboard::insertClipboard(qsizetype parentPos, int row)
{
    NoteDocument* doc = document();
    OutlineModel* model = m_view->outlineModel();
    // Taken before the insertion: the first copy lands at this position and pushes the later notes
    // on.
    const qsizetype pos = OutlineRules::positionAt(*model, {parentPos, row});
    m_firstPasted = QModelIndex();
    if (!doc || doc->clipList().isEmpty())
        return pos;
    // Each copy takes the level of its new place; the copied levels only give the shape.
    const NoteList& clip = doc->clipList();
    const std::vector<quint32> depths = OutlineModel::shapeFromLevels(clip, true);
    // The shape is added to the depth of the new parent: under a parent at depth 2, a shape of 1,
    // 2, 2 gives the copies levels 3, 4, 4.
    const quint32 base = model->depth(parentPos);
    std::vector<std::unique_ptr<Note>> run;
    run.reserve(depths.size());
    qsizetype i = 0;
    for (const Note& node : clip) {
        auto copy = std::make_unique<Note>();
        copy->copyFrom(node);
        copy->setLevel(base + depths[size_t(i++)]);
        run.push_back(std::move(copy));
    }
    // The copies carry over what their originals hold, and the originals may still be in the
    // outline, so taken ids are renewed before the copies join them.
    NoteList::renewTakenIds(*model->nodeList(), run);
    const qsizetype before = model->count();
    push(new InsertNotesCommand(model, QStringLiteral("Paste"), parentPos, row, std::move(run),
                                depths));
    // An unchanged count means the command put nothing in; m_firstPasted then stays invalid and
    // the selection is left alone.
    if (model->count() != before)
        m_firstPasted = m_view->indexAtPosition(pos);
    return pos;
}

qsizetype OutlineClipboard::pasteAt(const QModelIndex& target)
{
    const qsizetype pos = m_view->itemPosition(target);
    if (pos < 0)
        return 0;
    const WaitCursor wait;
    // The rules choose the place for the whole outline; keptInBranch then fits it to the branch in
    // focus.
    const OutlineRules::Place place = m_view->keptInBranch(
        OutlineRules::pastePlace(*m_view->outlineModel(), pos, takesAsFirstChildren(target)));
    return insertClipboard(place.parentPos, place.row);
}

// Moves one note with its sub-tree to where a paste onto the target would put it. Returns the new
// position, or 0 when the source is no note or the target has no position.
qsizetype OutlineClipboard::moveSubtree(const QModelIndex& source, const QModelIndex& target,
                                        const QString& what)
{
    const qsizetype targetPos = m_view->itemPosition(target);
    if (m_view->itemPosition(source) < 1 || targetPos < 0)
        return 0;
    // Where a paste onto the target puts notes; the deleted parent is the one before this move.
    return moveSubtreeTo(source,
                         m_view->keptInBranch(OutlineRules::pastePlace(
                             *m_view->outlineModel(), targetPos, takesAsFirstChildren(target))),
                         what);
}

qsizetype OutlineClipboard::moveSubtreeTo(const QModelIndex& source,
                                          const OutlineRules::Place& place, const QString& what)
{
    NoteDocument* doc = document();
    OutlineModel* model = m_view->outlineModel();
    // Follows the note through the move; the position taken next is the old one, which the command
    // needs.
    const QPersistentModelIndex moved(source);
    const qsizetype sourcePos = m_view->itemPosition(source);
    if (sourcePos < 1)
        return 0;
    const WaitCursor wait;
    const qsizetype count = model->descendantCount(sourcePos) + 1;
    // The moved notes arrive in their own colours.
    const qsizetype cut = model->cutNote();
    // Tests whether the marked note lies in the moved run. A source at 5 with three descendants
    // covers 5 to 8: a mark at 7 is cleared, one at 9 stays.
    if (cut >= sourcePos && cut < sourcePos + count)
        model->setCutNote(0);
    // Before the push, because afterwards the note already has its new parent.
    rememberPlaceOf(source);
    push(new MoveNotesCommand(model, what, sourcePos, place.parentPos, place.row));
    const qsizetype movedPos = m_view->itemPosition(moved);
    m_firstPasted = moved;
    m_view->detachCurrentNote();
    // No note counts as shown until selectRow shows the moved one.
    if (doc)
        doc->setShownNote(0);
    m_view->selectRow(moved);
    return movedPos;
}

// Three ways lead from here: copies of deleted notes, several sources through pasteSeveral, or a
// single source. All of them save and detach the shown note before the outline changes, and the
// refusals come before that, so a refused paste leaves the outline as it was.
bool OutlineClipboard::paste()
{
    NoteDocument* doc = document();
    const QPersistentModelIndex target = m_view->selectedItem();
    if (!target.isValid() || !doc || !canPaste())
        return false;
    if (m_clipMode == kClipDeleted) {
        // Each paste is a copy of the deleted notes.
        m_view->saveCurrentNote();
        m_view->detachCurrentNote();
        pasteAt(target);
        // An empty insertion leaves m_firstPasted invalid, and then there is no row to select.
        if (m_firstPasted.isValid())
            m_view->selectRow(m_firstPasted);
        return true;
    }
    if (!m_clipSources.empty())
        return pasteSeveral(target);
    // A cut, or a copy already pasted once, has to pass the same rule as a move. A fresh copy need
    // not, since its notes are duplicated first.
    if (!m_freshCopy && !isValidMove(m_clipSource, target)) {
        Prompter::instance().showMessage(QStringLiteral("Cannot cut and paste within one's self!"));
        return false;
    }
    // The copy carries the text on screen; from here on positions shift, so nothing more is
    // written back until the pasted note is shown.
    m_view->saveCurrentNote();
    m_view->detachCurrentNote();
    // Held separately because m_clipSource is reset after a move.
    const QPersistentModelIndex source = m_clipSource;
    if (m_clipMode == kClipCut) {
        moveSubtree(source, target, QStringLiteral("Paste"));
        // The cut is used up: the notes have left the place they were cut from.
        m_clipSource = QModelIndex();
    } else {
        const qsizetype sourcePos = m_view->itemPosition(source);
        // The notes are copied to the document's clip list now and not at the time of Copy, so a
        // paste brings their present text and sub-notes.
        doc->copyRunToClipboard(sourcePos, m_view->outlineModel()->descendantCount(sourcePos) + 1);
        pasteAt(target);
        if (m_firstPasted.isValid())
            m_view->selectRow(m_firstPasted);
    }
    m_freshCopy = false;
    return true;
}

// The counterpart of paste for several sources, with the same order of steps. A target that does
// not suit one of the notes refuses the whole paste.
bool OutlineClipboard::pasteSeveral(const QModelIndex& target)
{
    NoteDocument* doc = document();
    OutlineModel* model = m_view->outlineModel();
    const std::vector<qsizetype> tops = sourceTops();
    if (!doc || tops.empty())
        return false;
    const qsizetype targetPos = m_view->itemPosition(target);
    if (!m_freshCopy &&
        !OutlineRules::canMoveAll(*model, tops, targetPos, m_view->showsChildren(target))) {
        Prompter::instance().showMessage(QStringLiteral("Cannot cut and paste within one's self!"));
        return false;
    }
    m_view->saveCurrentNote();
    m_view->detachCurrentNote();
    if (m_clipMode == kClipCut) {
        moveSeveral(tops, target, QStringLiteral("Paste"));
        // The cut is used up: the notes have left the places they were cut from.
        m_clipSource = QModelIndex();
        m_clipSources.clear();
    } else {
        // Start and length of each sub-tree: tops at 3 with two descendants and at 9 with none
        // give the runs (3, 3) and (9, 1).
        std::vector<std::pair<qsizetype, qsizetype>> runs;
        runs.reserve(tops.size());
        for (const qsizetype pos : tops)
            runs.emplace_back(pos, model->descendantCount(pos) + 1);
        doc->copyRunsToClipboard(runs);
        const qsizetype first = pasteAt(target);
        // The pasted notes stand side by side from this position on, one for each top, which is
        // what selectPasted counts on.
        if (m_firstPasted.isValid())
            selectPasted(first, qsizetype(tops.size()));
    }
    m_freshCopy = false;
    return true;
}

// Selects the tops of a run just inserted, stepping from one sub-tree to the next. With two tops,
// the first at 10 with two descendants, subtreeEnd leads from 10 to 13 and both are selected,
// without their sub-notes. The end of the outline stops the walk too.
void OutlineClipboard::selectPasted(qsizetype first, qsizetype tops)
{
    const OutlineModel* model = m_view->outlineModel();
    std::vector<qsizetype> positions;
    positions.reserve(size_t(tops));
    for (qsizetype pos = first; qsizetype(positions.size()) < tops && pos <= model->count();
         pos = model->subtreeEnd(pos))
        positions.push_back(pos);
    m_view->selectPositions(positions, first);
}

// Turns a target row into a place and leaves the rest to moveSeveralTo. An empty list or a target
// without a position changes nothing.
void OutlineClipboard::moveSeveral(const std::vector<qsizetype>& tops, const QModelIndex& target,
                                   const QString& what)
{
    NoteDocument* doc = document();
    OutlineModel* model = m_view->outlineModel();
    const qsizetype targetPos = m_view->itemPosition(target);
    if (!doc || tops.empty() || targetPos < 0)
        return;
    // Where a paste onto the target puts notes; the deleted parent is the one before this move.
    moveSeveralTo(tops,
                  m_view->keptInBranch(
                      OutlineRules::pastePlace(*model, targetPos, takesAsFirstChildren(target))),
                  what);
}

void OutlineClipboard::moveSeveralTo(const std::vector<qsizetype>& tops,
                                     const OutlineRules::Place& place, const QString& what)
{
    NoteDocument* doc = document();
    OutlineModel* model = m_view->outlineModel();
    if (!doc || tops.empty())
        return;
    const WaitCursor wait;
    // The current note is remembered as an object, because its position may change even if it is
    // not among the moved ones.
    const Note* current = model->nodeAt(m_view->currentPos());
    // The moved notes arrive in their own colours.
    model->setCutNote(0);
    // Stands for all of them: the parent of the first note is the one remembered, and it must be
    // read before the push.
    rememberPlaceOf(m_view->indexAtPosition(tops.front()));
    auto* step = new MoveRunsCommand(model, what, tops, place);
    // Taken as a copy while the step is still in hand; the history owns it after the push.
    const std::vector<const Note*> moved = step->movedNotes();
    // The selection refers to rows that are about to move, so it is dropped first and rebuilt
    // below from the notes themselves.
    m_view->dropSelectionBeforeChange();
    push(step);
    m_view->detachCurrentNote();
    doc->setShownNote(0);
    std::vector<qsizetype> positions;
    positions.reserve(moved.size());
    // Asks for the new positions one note at a time, since a block collected from several places
    // has no common shift.
    for (const Note* node : moved)
        positions.push_back(model->positionOfNode(node));
    m_firstPasted = m_view->indexAtPosition(positions.front());
    const qsizetype currentPos = current ? model->positionOfNode(current) : -1;
    // The current note stays current when it still has a position past the root; otherwise the
    // first moved note becomes current.
    m_view->selectPositions(positions, currentPos > 0 ? currentPos : positions.front());
}

// --- undo and redo

bool OutlineClipboard::stepHistory(bool back)
{
    NoteDocument* doc = document();
    if (!doc)
        return false;
    // What is being typed enters the history first: Undo then takes it back before anything else.
    m_view->saveCurrentNote();
    // The index of a QUndoStack is the place of the next step to redo. With five steps done, an
    // undo leaves it at 4 and the step undone is command(4); the redo brings it back to 5 and the
    // same step is command(5 - 1). The subtraction below follows from that.
    QUndoStack& history = doc->history();
    // Asked after the saving above: if that adds a step, the steps waiting to be redone are gone.
    if (back ? !history.canUndo() : !history.canRedo())
        return false;
    const WaitCursor wait;
    // Positions shift: nothing is written back until the touched note is shown.
    m_view->detachCurrentNote();
    doc->setShownNote(0);
    {
        // Holds for this block only, so that the selection made further down is reported as usual.
        const auto quiet = m_view->quietSelection();
        if (back)
            history.undo();
        else
            history.redo();
    }
    // A group of steps (Replace All) shows the note its first step touched.
    const QUndoCommand* command = history.command(history.index() - (back ? 0 : 1));
    // Goes down through first children until it meets an outline step or a command without
    // children.
    while (command && !dynamic_cast<const OutlineCommand*>(command) && command->childCount() > 0)
        command = command->child(0);
    const auto* step = dynamic_cast<const OutlineCommand*>(command);
    const QModelIndex touched = m_view->revealedAt(step ? step->touched() : 0);
    // A step that names no note falls back on position 0, and a touched note that cannot be shown
    // on the root, so something is selected again after the shown note was detached.
    m_view->selectRow(touched.isValid() ? touched : m_view->rootItem());
    // Notes that moved together are selected together again.
    if (const auto* moved = dynamic_cast<const MoveRunsCommand*>(step);
        moved && touched.isValid()) {
        // Looked up after the step has run, so these are the places the notes have now, whichever
        // way the history went.
        std::vector<qsizetype> positions;
        positions.reserve(moved->movedNotes().size());
        for (const Note* node : moved->movedNotes())
            positions.push_back(m_view->outlineModel()->positionOfNode(node));
        m_view->selectPositions(positions, m_view->itemPosition(touched));
    }
    if (m_view->currentIndex().isValid())
        m_view->scrollTo(m_view->currentIndex());
    return true;
}

// --- dragging

namespace {

// How near the pane's top or bottom edge a drag scrolls it, and how often.
constexpr int kScrollMargin = 16;
// At 40 milliseconds the pane moves by up to 25 single steps a second.
constexpr int kScrollIntervalMs = 40;

// Division that rounds down, where C++ rounds towards zero. For -5 and 20 the quotient is 0 with a
// remainder and the signs differ, so the result is -1: a pointer just left of a row's start counts
// as one level further out.
int floorDiv(int a, int b)
{
    return a / b - (a % b != 0 && (a < 0) != (b < 0) ? 1 : 0);
}

} // namespace

// Runs the whole drag from the viewport's mouse events: a press is remembered, a long enough move
// begins the drag, further moves update the drop place and the release drops. Returning true keeps
// an event from the view, returning false lets the view act on it as well.
bool OutlineClipboard::eventFilter(QObject* watched, QEvent* event)
{
    // While a drag is under way the filter sits on the application too, for its keys.
    if (watched != m_view->viewport()) {
        if (!m_view->isDragging())
            return false;
        const auto type = event->type();
        if (type != QEvent::KeyPress && type != QEvent::KeyRelease &&
            type != QEvent::ShortcutOverride)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape) {
            // Accepting the ShortcutOverride claims Escape for the drag before a shortcut can take
            // it; the KeyPress that follows does the cancelling.
            event->accept();
            if (type == QEvent::KeyPress)
                cancelDrag();
            return true;
        }
        // Pressing Ctrl turns the move into a copy and releasing it turns it back, even while the
        // pointer rests. The override event is neither of the two and is passed over.
        if (key->key() == Qt::Key_Control && type != QEvent::ShortcutOverride)
            setCopying(type == QEvent::KeyPress);
        return false;
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        m_pressed = QModelIndex();
        if (mouse->button() != Qt::LeftButton || m_view->isDragging())
            return false;
        // A new press ends the aftermath of a cancelled drag, in case its release never came here.
        m_cancelled = false;
        const QPoint at = mouse->position().toPoint();
        const QModelIndex index = m_view->indexAt(at);
        // Shift+click on an arrow opens or folds the whole sub-tree: the pane's, and no drag.
        if ((mouse->modifiers() & Qt::ShiftModifier) && m_view->isOnArrow(index, at) &&
            m_view->model()->hasChildren(index))
            return false;
        // Remembered only; the view still gets the press and selects the row as for a click.
        m_pressed = index;
        m_pressAt = at;
        return false;
    }
    case QEvent::MouseMove: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint at = mouse->position().toPoint();
        if (m_view->isDragging()) {
            dragTo(at);
            return true;
        }
        // After Escape the button is still down. These moves are swallowed so that the view does
        // not start selecting rows with them.
        if (m_cancelled)
            return (mouse->buttons() & Qt::LeftButton) != 0;
        if ((mouse->buttons() & Qt::LeftButton) && m_pressed.isValid() &&
            !m_view->isEditingTitle()) {
            // A click that wobbles stays a click; only a move past the drag distance drags.
            if ((at - m_pressAt).manhattanLength() >= QApplication::startDragDistance()) {
                // Begins from where the button went down, so the note dragged is the one pressed
                // and not the one reached by now. Without a row there no drag begins, hence the
                // check that follows.
                beginDrag(m_pressAt);
                if (m_view->isDragging()) {
                    setCopying(mouse->modifiers().testFlag(Qt::ControlModifier));
                    dragTo(at);
                }
            }
            // Swallowed below the drag distance too: otherwise the view would move its selection
            // along with the pointer.
            return true;
        }
        return false;
    }
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        m_pressed = QModelIndex();
        if (mouse->button() != Qt::LeftButton)
            return false;
        if (m_view->isDragging()) {
            // Copy or move is settled by the Ctrl state at the release itself, not by the last key
            // seen.
            drop(mouse->modifiers().testFlag(Qt::ControlModifier));
            return true;
        }
        // The release that ends a cancelled drag is no click, so the view does not get it.
        if (m_cancelled) {
            m_cancelled = false;
            return true;
        }
        return false;
    }
    default:
        return false;
    }
}

void OutlineClipboard::beginDrag(const QPoint& at)
{
    const QModelIndex index = m_view->indexAt(at);
    if (!index.isValid())
        return;
    clearCutMark();
    m_dragItem = index;
    m_dropTarget = index;
    m_dropPlace = {};
    m_dropVerdict = OutlineRules::DropVerdict::Unchanged;
    // Stays false until showDropAt has worked out a place; drop does nothing before that.
    m_dropKnown = false;
    m_view->setDragRows(m_dragItem, m_dropTarget);
    // The dragged note's picture follows the pointer.
    QWidget* viewport = m_view->viewport();
    // Picture and timers are set up with the first drag and used again for later ones, so the
    // signals are connected once.
    if (!m_dragPicture) {
        m_dragPicture = new QLabel(viewport);
        m_dragPicture->setObjectName(QStringLiteral("dragPicture"));
        // The picture lies under the pointer and would otherwise take the mouse events meant for
        // the viewport.
        m_dragPicture->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_openTimer.setSingleShot(true);
        m_openTimer.setInterval(kOpenDelayMs);
        connect(&m_openTimer, &QTimer::timeout, this, &OutlineClipboard::openHoveredNote);
        m_scrollTimer.setInterval(kScrollIntervalMs);
        connect(&m_scrollTimer, &QTimer::timeout, this, &OutlineClipboard::scrollNearEdge);
    }
    m_dragPicture->setPixmap(m_view->pictureOf(index).pixmap(m_view->iconSize()));
    m_dragPicture->resize(m_view->iconSize());
    m_dragPicture->move(at);
    m_dragPicture->show();
    m_view->setDragging(true);
    // Escape and Ctrl reach whichever widget has the keyboard.
    qApp->installEventFilter(this);
}

void OutlineClipboard::dragTo(const QPoint& at)
{
    // The timers and the Ctrl key need the pointer's place when the mouse itself is not moving.
    m_dragAt = at;
    if (m_dragPicture)
        m_dragPicture->move(at);
    const int height = m_view->viewport()->height();
    // In a pane 300 pixels high, y from 0 to 15 and from 284 on count as near the edge.
    const bool nearEdge = at.y() < kScrollMargin || at.y() >= height - kScrollMargin;
    // Started only when idle: restarting it with each mouse move would put off the next scroll as
    // long as the pointer moves.
    if (nearEdge && !m_scrollTimer.isActive())
        m_scrollTimer.start();
    else if (!nearEdge)
        m_scrollTimer.stop();
    showDropAt(at);
}

// Scrolls one step for each tick while the pointer rests near an edge, and stops itself once the
// drag is over or the pointer is back in the middle.
void OutlineClipboard::scrollNearEdge()
{
    if (!m_view->isDragging()) {
        m_scrollTimer.stop();
        return;
    }
    QScrollBar* bar = m_view->verticalScrollBar();
    if (m_dragAt.y() < kScrollMargin)
        bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
    else if (m_dragAt.y() >= m_view->viewport()->height() - kScrollMargin)
        bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    else
        m_scrollTimer.stop();
    // Other rows come under the pointer.
    showDropAt(m_dragAt);
}

// Works out where a drop at this point would land and shows it as a line, a highlighted row or a
// forbidden cursor. It leaves m_dropPlace and m_dropKnown for drop, and so must run again whenever
// the pointer, the rows or the copy state change.
void OutlineClipboard::showDropAt(const QPoint& at)
{
    using Zone = OutlineRules::DropZone;
    QModelIndex hit = m_view->indexAt(at);
    // Below the last row the line goes after it, at the level the pointer picks; over other
    // empty space what was shown last stays.
    bool belowAll = false;
    if (!hit.isValid()) {
        const QAbstractItemModel* rows = m_view->model();
        QModelIndex last = rows->index(rows->rowCount() - 1, 0);
        // Follows the last child of each open row down to the lowest row on show; folded rows are
        // not entered.
        while (last.isValid() && m_view->isExpanded(last) && rows->rowCount(last) > 0)
            last = rows->index(rows->rowCount(last) - 1, 0, last);
        if (!last.isValid() || at.y() <= m_view->visualRect(last).bottom())
            return;
        hit = last;
        belowAll = true;
    }
    const OutlineModel* model = m_view->outlineModel();
    const QRect hitRect = m_view->visualRect(hit);
    // Divides the row into zones: of 20 pixels the top 5 mean before, the middle 10 onto and the
    // bottom 5 after. At least one pixel is kept for the edges of very low rows.
    const int quarter = qMax(1, hitRect.height() / 4);
    Zone zone = belowAll || at.y() >= hitRect.bottom() + 1 - quarter ? Zone::After
                : at.y() < hitRect.top() + quarter                   ? Zone::Before
                                                                     : Zone::Onto;
    // The top edge of a row is the bottom edge of the one above: both offer the same levels.
    QModelIndex row = hit;
    // Before a row becomes after the row above it; only the very first row keeps a true before.
    if (zone == Zone::Before) {
        const QModelIndex above = m_view->indexAbove(hit);
        if (above.isValid()) {
            row = above;
            zone = Zone::After;
        }
    }
    const qsizetype rowPos = m_view->itemPosition(row);
    if (rowPos < 0)
        return;
    const QRect rect = row == hit ? hitRect : m_view->visualRect(row);
    const int indent = qMax(1, m_view->indentation());
    const int rowDepth = int(model->depth(rowPos));
    // The pointer's horizontal place picks the level. With an indent of 20 and a row at depth 2,
    // 25 pixels right of its start asks for depth 3 and 5 pixels left of it for depth 1; dropPlace
    // gets that wish along with the zone.
    const int depth = rowDepth + floorDiv(at.x() - rect.left(), indent);
    m_dropPlace = OutlineRules::dropPlace(*model, rowPos, zone, depth, m_view->showsChildren(row));
    // While focused, nothing lands outside the branch shown.
    m_dropVerdict =
        m_view->branchHolds(m_dropPlace)
            ? OutlineRules::dropVerdict(*model, m_view->itemPosition(m_dragItem), m_dropPlace)
            : OutlineRules::DropVerdict::IntoItself;
    m_dropKnown = true;

    // A drop it refuses shows no place.
    const bool shown = (m_dropCopies && m_view->branchHolds(m_dropPlace)) ||
                       m_dropVerdict != OutlineRules::DropVerdict::IntoItself;
    // A row that takes the note is highlighted and a gap between rows gets the line. One is
    // cleared when the other is set, so the two are not shown together.
    if (zone == Zone::Onto || !shown) {
        m_view->setDropLine({});
        setDropTarget(shown ? hit : QModelIndex());
    } else {
        setDropTarget(QModelIndex());
        const int landing = int(model->depth(m_dropPlace.parentPos)) + 1;
        // The line starts at the level the note will really have, which may differ from the one
        // the pointer asked for. For a landing depth of 1 after a row at depth 2, with an indent
        // of 20, it starts 20 pixels left of that row.
        const int x = rect.left() + (landing - rowDepth) * indent;
        const int y = zone == Zone::Before ? rect.top() : rect.bottom() + 1;
        m_view->setDropLine(QLine(x, y, m_view->viewport()->width() - 2, y));
    }
    m_view->viewport()->setCursor(!shown         ? Qt::ForbiddenCursor
                                  : m_dropCopies ? Qt::DragCopyCursor
                                                 : Qt::DragMoveCursor);

    // A folded note the pointer rests on opens after a moment; the dragged one stays as it is.
    const bool opens = zone == Zone::Onto && m_view->model()->hasChildren(hit) &&
                       !m_view->isExpanded(hit) && hit != m_dragItem;
    // Acts only when the row changes or cannot open, so small movements over the same folded row
    // do not start its waiting time afresh.
    if (hit != m_hovered || !opens) {
        m_hovered = opens ? hit : QModelIndex();
        if (opens)
            m_openTimer.start();
        else
            m_openTimer.stop();
    }
}

void OutlineClipboard::openHoveredNote()
{
    // The drag may have ended or the row may have gone by the time the timer runs out.
    if (!m_view->isDragging() || !m_hovered.isValid())
        return;
    if (m_view->itemLevel(m_hovered) < OutlineView::kMaxExpandLevel)
        m_view->expand(m_hovered);
    // Opening adds rows below the pointer, so the drop place is worked out again although the
    // mouse has not moved.
    m_hovered = QModelIndex();
    showDropAt(m_dragAt);
}

void OutlineClipboard::setCopying(bool copy)
{
    // A held key repeats its press; without a change there is nothing to redraw.
    if (copy == m_dropCopies)
        return;
    m_dropCopies = copy;
    if (m_view->isDragging())
        showDropAt(m_dragAt);
}

void OutlineClipboard::setDropTarget(const QModelIndex& index)
{
    m_dropTarget = index;
    m_view->setDragRows(m_dragItem, m_dropTarget);
}

// Puts the view back as it was before the drag, for a drop and a cancel alike. It clears
// m_dragItem but makes no change to the notes.
void OutlineClipboard::endDrag()
{
    qApp->removeEventFilter(this);
    m_openTimer.stop();
    m_scrollTimer.stop();
    m_hovered = QModelIndex();
    m_view->setDragging(false);
    m_view->viewport()->unsetCursor();
    if (m_dragPicture)
        m_dragPicture->hide();
    m_view->setDropLine({});
    // Clears the target while the dragged row is still known; the dragged row's own mark goes two
    // lines further down.
    setDropTarget(QModelIndex());
    m_dragItem = QModelIndex();
    m_view->setDragRows(QModelIndex(), QModelIndex());
    m_dropCopies = false;
}

void OutlineClipboard::cancelDrag()
{
    // Without this check m_cancelled would be set with no drag under way, and the next release
    // would be swallowed.
    if (!m_view->isDragging())
        return;
    endDrag();
    // Set so that the moves and the release still to come from this button press are kept from the
    // view.
    m_cancelled = true;
}

void OutlineClipboard::drop(bool copy)
{
    // Source and place are copied first, because endDrag forgets the dragged row. The drag is over
    // before the notes change, so a message shown by dropAt does not appear in the middle of it.
    const QPersistentModelIndex source = m_dragItem;
    const OutlineRules::Place place = m_dropPlace;
    const bool known = m_dropKnown;
    endDrag();
    // Released before the pointer was over any row: the note stays where it is.
    if (known)
        dropAt(source, place, copy);
}

// Carries out a drop at a place already worked out. Checks come first: the place must exist, then
// the branch in focus must allow it, and only then is the note, or the selection it belongs to,
// copied or moved.
void OutlineClipboard::dropAt(const QModelIndex& source, const OutlineRules::Place& place,
                              bool copy)
{
    NoteDocument* doc = document();
    const qsizetype sourcePos = m_view->itemPosition(source);
    if (!doc || sourcePos < 1)
        return;
    const OutlineModel* model = m_view->outlineModel();
    // A row equal to the number of children is allowed: it means after the last child.
    if (place.parentPos < 0 || place.parentPos > model->count() || place.row < 0 ||
        place.row > model->childCount(place.parentPos))
        return;
    // While focused on a branch, its top stands still and nothing lands outside it.
    if (sourcePos == m_view->focusPos() || !m_view->branchHolds(place)) {
        Prompter::instance().showMessage(
            QStringLiteral("Notes cannot leave the branch in focus. Use Focus Out first."));
        return;
    }
    // A row of a selection of several drags them all, in outline order.
    const std::vector<qsizetype> tops = m_view->selectedTops();
    // Dragging a row outside the selection moves that row alone and leaves the selected ones where
    // they are.
    if (tops.size() > 1 && m_view->selectionModel()->isSelected(source)) {
        dropSeveralAt(tops, place, copy);
        return;
    }
    // A copy skips the verdict below, so it may also land beside or inside its own original.
    if (copy) {
        m_view->saveCurrentNote();
        m_view->detachCurrentNote();
        insertCopyOf(sourcePos, place);
        if (m_firstPasted.isValid())
            m_view->selectRow(m_firstPasted);
        m_freshCopy = false;
        return;
    }
    // A drop at the note's own place ends quietly, without a step in the history or a message.
    switch (OutlineRules::dropVerdict(*model, sourcePos, place)) {
    case OutlineRules::DropVerdict::IntoItself:
        Prompter::instance().showMessage(QStringLiteral("Cannot drag a note on top of itself!"));
        return;
    case OutlineRules::DropVerdict::Unchanged:
        return;
    case OutlineRules::DropVerdict::Moves:
        break;
    }
    m_view->saveCurrentNote();
    const QPersistentModelIndex moved(source);
    m_view->detachCurrentNote();
    moveSubtreeTo(moved, place, QStringLiteral("Move Note"));
    m_freshCopy = false;
}

// Drops a whole selection as one step. The text being typed is saved first, so that copies include
// it.
void OutlineClipboard::dropSeveralAt(const std::vector<qsizetype>& tops,
                                     const OutlineRules::Place& place, bool copy)
{
    const OutlineModel* model = m_view->outlineModel();
    m_view->saveCurrentNote();
    if (copy) {
        m_view->detachCurrentNote();
        const qsizetype first = insertCopiesOf(tops, place);
        if (m_firstPasted.isValid())
            selectPasted(first, qsizetype(tops.size()));
        m_freshCopy = false;
        return;
    }
    // Each note that stays where it is counts as in place: when all do, nothing moves.
    bool moves = false;
    for (const qsizetype top : tops) {
        // One note that would land inside itself refuses the drop for all of them; nothing has
        // been moved by then.
        switch (OutlineRules::dropVerdict(*model, top, place)) {
        case OutlineRules::DropVerdict::IntoItself:
            Prompter::instance().showMessage(
                QStringLiteral("Cannot drag a note on top of itself!"));
            return;
        case OutlineRules::DropVerdict::Unchanged:
            break;
        case OutlineRules::DropVerdict::Moves:
            moves = true;
            break;
        }
    }
    if (!moves)
        return;
    moveSeveralTo(tops, place, QStringLiteral("Move Notes"));
    m_freshCopy = false;
}

qsizetype OutlineClipboard::insertCopyOf(qsizetype sourcePos, const OutlineRules::Place& place)
{
    return insertCopiesOf({sourcePos}, place);
}

// Copies straight from the outline, without the document's clip list, so notes kept there for
// Paste stay as they are. Returns the position of the first copy and sets m_firstPasted, as
// insertClipboard does.
qsizetype OutlineClipboard::insertCopiesOf(const std::vector<qsizetype>& tops,
                                           const OutlineRules::Place& place)
{
    OutlineModel* model = m_view->outlineModel();
    const WaitCursor wait;
    const qsizetype pos = OutlineRules::positionAt(*model, place);
    // Each copy takes the level of its new place, keeping its sub-tree's shape; the copies of
    // several stand side by side in outline order.
    const quint32 base = model->depth(place.parentPos);
    std::vector<quint32> depths;
    std::vector<std::unique_ptr<Note>> run;
    for (const qsizetype sourcePos : tops) {
        const qsizetype count = model->descendantCount(sourcePos) + 1;
        const quint32 top = model->depth(sourcePos);
        // Reads the whole sub-tree before anything is inserted, so the positions hold throughout
        // the loop.
        for (qsizetype q = sourcePos; q < sourcePos + count; ++q) {
            auto copy = std::make_unique<Note>();
            copy->copyFrom(*model->nodeAt(q));
            // Depth counted from the copied top as 1. A note at depth 3 with a child at 4, dropped
            // under a parent at depth 1, gives 1 and 2 here and the levels 2 and 3 in the copies.
            depths.push_back(model->depth(q) - top + 1);
            copy->setLevel(base + depths.back());
            run.push_back(std::move(copy));
        }
    }
    m_firstPasted = QModelIndex();
    // The originals stay in the outline, so ids the copies share with them have to be renewed
    // before the insertion.
    NoteList::renewTakenIds(*model->nodeList(), run);
    const qsizetype before = model->count();
    // The notes and their depths are handed over to the command; neither list may be used after
    // this.
    push(new InsertNotesCommand(
        model, tops.size() > 1 ? QStringLiteral("Copy Notes") : QStringLiteral("Copy Note"),
        place.parentPos, place.row, std::move(run), std::move(depths)));
    if (model->count() != before)
        m_firstPasted = m_view->indexAtPosition(pos);
    return pos;
}

// Moves onto a target row by the rules of a paste, where dropAt takes an exact place between rows.
// The check, the saving and the move follow in that order, so a refused drop changes nothing.
void OutlineClipboard::moveByDrop(const QModelIndex& source, const QModelIndex& target)
{
    NoteDocument* doc = document();
    if (!doc || !source.isValid() || !target.isValid())
        return;
    // A row of a selection of several drags them all.
    const std::vector<qsizetype> tops = m_view->selectedTops();
    if (tops.size() > 1 && m_view->selectionModel()->isSelected(source)) {
        if (!OutlineRules::canMoveAll(*m_view->outlineModel(), tops, m_view->itemPosition(target),
                                      m_view->showsChildren(target))) {
            Prompter::instance().showMessage(
                QStringLiteral("Cannot drag a note on top of itself!"));
            return;
        }
        m_view->saveCurrentNote();
        moveSeveral(m_view->selectedTops(), target, QStringLiteral("Move Notes"));
        m_freshCopy = false;
        return;
    }
    if (!isValidMove(source, target)) {
        Prompter::instance().showMessage(QStringLiteral("Cannot drag a note on top of itself!"));
        return;
    }
    m_view->saveCurrentNote();
    // A move copies nothing: the note clipboard keeps what a Delete left there.
    const QPersistentModelIndex moved(source);
    // Detached before the move, since the position the text pane writes back to is about to shift.
    m_view->detachCurrentNote();
    moveSubtree(moved, target, QStringLiteral("Move Note"));
    m_freshCopy = false;
}
