// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/outline/OutlineEditing.h"

#include "app/ActionRegistry.h"
#include "app/Prompter.h"
#include "app/outline/ChangeIconDialog.h"
#include "app/outline/OutlineClipboard.h"
#include "app/outline/OutlineView.h"
#include "core/document/NoteDocument.h"
#include "core/outline/DateText.h"
#include "core/outline/InsertNotesCommand.h"
#include "core/outline/NoteValueCommand.h"
#include "core/outline/OutlineModel.h"
#include "core/outline/OutlineRules.h"
#include "core/outline/RemoveNotesCommand.h"

#include <QAction>
#include <QUndoStack>

#include <algorithm>

namespace {

const QString kBlank = QStringLiteral("Blank");
const QString kNoTitle = QStringLiteral("<No Title>");

} // namespace

OutlineEditing::OutlineEditing(OutlineView* view, OutlineClipboard* clipboard, QObject* parent)
    : OutlineCommands(view, parent), m_clipboard(clipboard)
{
    connect(view, &OutlineView::stateChanged, this, &OutlineEditing::updateActions);
}

void OutlineEditing::connectActions(const ActionRegistry& actions)
{
    const auto on = [&](const char* id, auto run) { return onAction(actions, id, run); };
    OwnActions& a = m_actions;
    a.insert = on("noteInsert", [this] { insertNote(); });
    a.insertSub = on("noteInsertSub", [this] { insertSubNote(); });
    a.remove = on("noteDelete", [this] { deleteSelected(); });
    a.rename = on("noteRename", [this] { rename(); });
    a.expand = on("noteExpand", [this] { m_view->onExpand(); });
    a.expandAll = on("noteExpandAll", [this] { m_view->onExpandAll(); });
    on("noteCatalogue", [this] { showCatalogue(); });
    a.changeIcon = on("noteChangeIcon", [this] { changeIcon(); });
    m_hasActions = true;
    updateActions();
}

void OutlineEditing::updateActions()
{
    if (!m_hasActions)
        return;
    const OwnActions& a = m_actions;
    const bool any = m_view->selectedItem().isValid();
    // The root has no note to delete, rename or keep an icon in.
    const bool note = any && m_view->currentPos() != 0;
    const bool notes = note || (any && !m_view->selectedTops().empty());
    a.insert->setEnabled(any);
    a.insertSub->setEnabled(any);
    a.expand->setEnabled(any);
    // The note the outline is focused on stands for its branch, as the root does.
    a.remove->setEnabled(notes && !m_view->selectedTops().empty());
    a.rename->setEnabled(note);
    a.changeIcon->setEnabled(notes);
    a.expandAll->setEnabled(m_view->rootItem().isValid());
}

// --- inserting

void OutlineEditing::insert(bool sub)
{
    NoteDocument* doc = document();
    if (!m_view->selectedItem().isValid() || !doc)
        return;

    CatalogueRequest request;
    request.title = sub ? QStringLiteral("Insert Sub-Item") : QStringLiteral("Insert Note");
    request.insertEnabled = true;
    if (!Prompter::instance().itemCatalogue(request))
        return;
    QString name = request.chosenName;
    int icon = request.chosenImage;
    if (name == kBlank && !promptBlankNote(name, icon))
        return;

    // The new note follows the selected one and its whole sub-tree, or becomes its first child.
    OutlineModel* model = m_view->outlineModel();
    const qsizetype selectedPos = m_view->currentPos();
    const QModelIndex selected = m_view->selectedItem();
    const OutlineRules::Place place =
        m_view->keptInBranch(OutlineRules::insertPlace(*model, selectedPos, sub));
    const qsizetype newPos = OutlineRules::positionAt(*model, place);
    auto node = std::make_unique<Note>();
    node->stampNew();
    node->setTitle(name);
    node->setIcon(static_cast<quint32>(icon));
    node->setLevel(OutlineRules::newNoteLevel(*model, selectedPos, sub));
    std::vector<std::unique_ptr<Note>> run;
    run.push_back(std::move(node));
    const qsizetype before = model->count();
    push(new InsertNotesCommand(
        model, sub ? QStringLiteral("Insert Sub-Note") : QStringLiteral("Insert Note"),
        place.parentPos, place.row, std::move(run), {1}));
    if (model->count() == before)
        return;
    // Selecting it writes the text of the note that was shown back and shows the new, empty one.
    if (sub || selectedPos == 0)
        m_view->expand(selected);
    doc->setShownNote(m_view->currentPos());
    m_view->setCurrentIndex(m_view->indexAtPosition(newPos));
    insertDateForTitle(name);
}

bool OutlineEditing::promptBlankNote(QString& name, int& icon)
{
    QString typed;
    if (!Prompter::instance().renameNote(typed)) {
        name = kNoTitle;
        return false;
    }
    name = typed.isEmpty() ? kNoTitle : typed;
    // A blank note starts plain, whatever row the catalogue had highlighted.
    int chosen = kPlainNoteImage;
    if (!Prompter::instance().changeNoteIcon(chosen))
        return false;
    icon = chosen;
    return true;
}

void OutlineEditing::insertDateForTitle(const QString& title)
{
    NoteDocument* doc = document();
    const qsizetype pos = m_view->currentPos();
    if (title != QLatin1String("Date") || !doc || pos == 0)
        return;
    QDate first;
    QDate last;
    if (!Prompter::instance().selectDate(first, last))
        return;
    // The new note is shown and empty: its text becomes the date, and the pane shows it.
    doc->setShownNote(0);
    push(new NoteValueCommand(m_view->outlineModel(), QStringLiteral("Insert Date"), pos,
                              NoteValueCommand::Text, formatDateRange(first, last)));
    m_view->showCurrentNoteAgain();
}

// --- deleting

void OutlineEditing::deleteSelected()
{
    const QModelIndex selected = m_view->selectedItem();
    if (!selected.isValid())
        return;
    const std::vector<qsizetype>& tops = m_view->selectedTops();
    if (tops.size() > 1) {
        if (deleteSeveral())
            m_clipboard->keepDeletedNotes();
        return;
    }
    // Ctrl+click may have taken the current note out of the selection: the selected one goes.
    m_view->setCurrentIndex(tops.empty() ? selected : m_view->indexAtPosition(tops.front()));
    if (m_view->currentPos() == 0) {
        Prompter::instance().showMessage(QStringLiteral("You cannot the root item!"));
        return;
    }
    // The deleted notes are on the note clipboard: the next Paste pastes them, never a cut or
    // copied note that may have gone with them.
    if (deleteNote(m_view->selectedItem(), true))
        m_clipboard->keepDeletedNotes();
}

bool OutlineEditing::deleteSeveral()
{
    NoteDocument* doc = document();
    OutlineModel* model = m_view->outlineModel();
    const std::vector<qsizetype> tops = m_view->selectedTops();
    if (!doc || tops.empty())
        return false;
    if (doc->options().warningOnDelete()) {
        const bool below = std::any_of(tops.begin(), tops.end(),
                                       [&](qsizetype pos) { return model->childCount(pos) > 0; });
        const QString question =
            below ? QStringLiteral("Delete %1 notes ?\n(including subordinates)").arg(tops.size())
                  : QStringLiteral("Delete %1 notes ?").arg(tops.size());
        if (!Prompter::instance().askYesNo(question))
            return false;
    }
    // The copy on the note clipboard includes what is being typed in the shown note.
    m_view->saveCurrentNote();
    const std::vector<OutlineRules::Run> runs = OutlineRules::siblingRuns(*model, tops);
    std::vector<std::pair<qsizetype, qsizetype>> copied;
    copied.reserve(tops.size());
    for (const qsizetype pos : tops)
        copied.emplace_back(pos, model->descendantCount(pos) + 1);
    doc->copyRunsToClipboard(copied);
    // The note before the first of them (or its parent) is shown next; it stays where it is.
    const qsizetype next = OutlineCommand::placeBefore(*model, tops.front());
    m_view->detachCurrentNote();
    m_view->selectRow(m_view->indexAtPosition(next));
    m_clipboard->rememberPlaceOf(m_view->indexAtPosition(tops.front()));
    // One step; each run is counted in the outline the runs before it left.
    auto* step = new QUndoCommand(QStringLiteral("Delete Notes"));
    qsizetype gone = 0;
    for (const OutlineRules::Run& run : runs) {
        new RemoveNotesCommand(model, QStringLiteral("Delete Note"), run.pos - gone, run.siblings,
                               step);
        gone += run.count;
    }
    push(step);
    return true;
}

bool OutlineEditing::deleteNote(const QModelIndex& index, bool confirm)
{
    NoteDocument* doc = document();
    OutlineModel* model = m_view->outlineModel();
    const QPersistentModelIndex item(index);
    if (!doc || m_view->itemPosition(item) < 1)
        return false;
    if (confirm && doc->options().warningOnDelete()) {
        const QString title = item.data().toString();
        const QString question =
            model->childCount(m_view->itemPosition(item)) > 0
                ? QStringLiteral("Delete note '%1' ?\n(including subordinates)").arg(title)
                : QStringLiteral("Delete note '%1' ?").arg(title);
        if (!Prompter::instance().askYesNo(question))
            return false;
    }

    // The copy on the note clipboard includes what is being typed in the shown note.
    m_view->saveCurrentNote();
    const qsizetype pos = m_view->itemPosition(item);
    if (pos < 1)
        return false;
    doc->copyRunToClipboard(pos, model->descendantCount(pos) + 1);

    // When the selection is in what goes, the note before it (or its parent) is shown next; its
    // position does not change.
    if (OutlineRules::isInSubtree(*model, m_view->itemPosition(m_view->currentIndex()), pos)) {
        m_view->detachCurrentNote();
        m_view->selectRow(m_view->indexAtPosition(OutlineCommand::placeBefore(*model, pos)));
    }
    removeSubtree(pos);
    return true;
}

void OutlineEditing::removeSubtree(qsizetype pos)
{
    NoteDocument* doc = document();
    if (!doc || pos < 1)
        return;
    m_clipboard->rememberPlaceOf(m_view->indexAtPosition(pos));
    // The note and its sub-tree are one run in the node list: both leave in one step.
    push(new RemoveNotesCommand(m_view->outlineModel(), QStringLiteral("Delete Note"), pos));
}

void OutlineEditing::deleteChildren(const QModelIndex& index)
{
    NoteDocument* doc = document();
    OutlineModel* model = m_view->outlineModel();
    const qsizetype pos = m_view->itemPosition(index);
    if (!doc || pos < 0 || model->childCount(pos) == 0)
        return;
    // The selection moves off the notes that go, to the note they belong to.
    const QModelIndex current = m_view->currentIndex();
    if (current != index && OutlineRules::isInSubtree(*model, m_view->itemPosition(current), pos)) {
        m_view->saveCurrentNote();
        m_view->detachCurrentNote();
        m_view->selectRow(index);
    }
    // One step for all of them, a sub-tree at a time.
    QUndoStack& history = doc->history();
    history.beginMacro(QStringLiteral("Delete Notes"));
    while (model->childCount(pos) > 0)
        history.push(new RemoveNotesCommand(model, QStringLiteral("Delete Note"), pos + 1));
    history.endMacro();
}

// --- renaming and icons

void OutlineEditing::rename()
{
    const QModelIndex selected = m_view->selectedItem();
    if (selected.isValid() && m_view->currentPos() != 0) {
        m_view->scrollTo(selected);
        m_view->edit(selected);
    }
}

void OutlineEditing::changeIcon()
{
    NoteDocument* doc = document();
    if (!doc || !m_view->selectedItem().isValid())
        return;
    const std::vector<qsizetype> selected = m_view->selectedPositions();
    if (selected.size() > 1) {
        changeIcons(selected);
        return;
    }
    const qsizetype pos = selected.empty() ? m_view->currentPos() : selected.front();
    if (pos == 0)
        return;
    // The dialog opens on the note's own picture; a foreign file's number outside the strip comes
    // back as it went.
    const quint32 own = m_view->outlineModel()->nodeAt(pos)->icon();
    int icon = static_cast<int>(own);
    if (!Prompter::instance().changeNoteIcon(icon))
        return;
    if (own == static_cast<quint32>(icon))
        return;
    push(new NoteValueCommand(m_view->outlineModel(), QStringLiteral("Change Icon"), pos,
                              static_cast<quint32>(icon)));
}

void OutlineEditing::changeIcons(const std::vector<qsizetype>& positions)
{
    OutlineModel* model = m_view->outlineModel();
    // The dialog opens on the current note's picture, or the first selected note's.
    const qsizetype shown = m_view->currentPos() > 0 ? m_view->currentPos() : positions.front();
    int icon = static_cast<int>(model->nodeAt(shown)->icon());
    if (!Prompter::instance().changeNoteIcon(icon))
        return;
    // Every selected note, each a change of its own inside one step; notes below them keep theirs.
    auto* step = new QUndoCommand(QStringLiteral("Change Icon"));
    for (const qsizetype pos : positions) {
        if (model->nodeAt(pos)->icon() != static_cast<quint32>(icon))
            new NoteValueCommand(model, QStringLiteral("Change Icon"), pos,
                                 static_cast<quint32>(icon), step);
    }
    if (step->childCount() == 0) {
        delete step;
        return;
    }
    push(step);
}

void OutlineEditing::showCatalogue()
{
    CatalogueRequest request;
    request.title = QStringLiteral("Note Item Catalogue");
    request.insertEnabled = false;
    Prompter::instance().itemCatalogue(request);
}
