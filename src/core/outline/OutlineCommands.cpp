// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/outline/OutlineCommands.h"

#include "core/outline/OutlineModel.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>
#include <numeric>

// Turns edits of the outline into undoable commands that act through the model. A command finds
// its place by position, records in redo or in its constructor what undo needs, and leaves the
// note to select in m_touched. Notes taken out of the outline are owned by the command until they
// go back in. A redo that the model refuses marks its command obsolete, upon which the undo stack
// discards it.
OutlineCommand::OutlineCommand(OutlineModel* model, const QString& text, QUndoCommand* parent)
    : QUndoCommand(text, parent), m_pModel(model)
{}

// Must be asked while the run is still in the outline, since it reads the run's parent and row.
qsizetype OutlineCommand::PlaceBefore(const OutlineModel& model, qsizetype pos)
{
    if (pos < 1 || pos > model.GetCount())
        return 0;
    const qsizetype parentPos = model.ParentOf(pos);
    const int row = model.RowOf(pos);
    return row > 0 ? model.ChildAt(parentPos, row - 1) : parentPos;
}

// --- inserting

InsertNotesCommand::InsertNotesCommand(OutlineModel* model, const QString& text,
                                       qsizetype parentPos, int row,
                                       std::vector<std::unique_ptr<Note>> nodes,
                                       std::vector<quint32> depths)
    : OutlineCommand(model, text), m_parentPos(parentPos), m_row(row),
      m_count(qsizetype(nodes.size())), m_nodes(std::move(nodes)), m_depths(std::move(depths))
{}

void InsertNotesCommand::redo()
{
    // The position the first note will take: that of the child now at the row, or the end of the
    // parent's sub-tree when the run is appended.
    const qsizetype pos = m_row < m_pModel->ChildCount(m_parentPos)
                              ? m_pModel->ChildAt(m_parentPos, m_row)
                              : m_pModel->SubtreeEnd(m_parentPos);
    // A place that does not fit drops the command, and the notes with it: there is nothing to
    // take back.
    std::vector<std::unique_ptr<Note>> run = std::move(m_nodes);
    m_nodes.clear();
    if (!m_pModel->InsertRun(m_parentPos, m_row, std::move(run), m_depths)) {
        setObsolete(true);
        return;
    }
    m_touched = pos;
}

void InsertNotesCommand::undo()
{
    const qsizetype pos = m_pModel->ChildAt(m_parentPos, m_row);
    if (pos < 1)
        return;
    // m_count covers all notes of the run, inner ones included, so whole sub-trees come back into
    // m_nodes for the next redo.
    m_nodes = m_pModel->RemoveRun(pos, m_count);
    // Looked up after the removal; the siblings before the run have kept their rows.
    m_touched = m_row > 0 ? m_pModel->ChildAt(m_parentPos, m_row - 1) : m_parentPos;
    // An obsolete command is deleted by the stack after this undo.
    if (m_bDropOnUndo)
        setObsolete(true);
}

// --- removing

RemoveNotesCommand::RemoveNotesCommand(OutlineModel* model, const QString& text, qsizetype pos)
    : OutlineCommand(model, text), m_pos(pos)
{}

void RemoveNotesCommand::redo()
{
    if (m_pos < 1 || m_pos > m_pModel->GetCount()) {
        setObsolete(true);
        return;
    }
    // Parent, row and depths have to be read before RemoveRun, as the note has no place
    // afterwards.
    m_parentPos = m_pModel->ParentOf(m_pos);
    m_row = m_pModel->RowOf(m_pos);
    const qsizetype count = m_pModel->DescendantCount(m_pos) + 1;
    const quint32 base = m_pModel->Depth(m_parentPos);
    m_depths.resize(size_t(count));
    // Depths are stored relative to the parent: below a parent at depth 2, a note at 3 with a
    // child at 4 gives 1, 2. These are the terms InsertRun takes.
    for (qsizetype i = 0; i < count; ++i)
        m_depths[size_t(i)] = m_pModel->Depth(m_pos + i) - base;
    m_touched = PlaceBefore(*m_pModel, m_pos);
    m_nodes = m_pModel->RemoveRun(m_pos, count);
}

void RemoveNotesCommand::undo()
{
    // Nothing was taken out, so there is nothing to put back.
    if (m_nodes.empty())
        return;
    if (m_pModel->InsertRun(m_parentPos, m_row, std::move(m_nodes), m_depths))
        m_touched = m_pos;
    m_nodes.clear();
    // The next redo measures the depths anew, so they need not take up memory while the notes are
    // in the outline.
    m_depths.clear();
    m_depths.shrink_to_fit();
}

// --- moving

MoveNotesCommand::MoveNotesCommand(OutlineModel* model, const QString& text, qsizetype pos,
                                   qsizetype newParentPos, int row)
    : OutlineCommand(model, text), m_pos(pos), m_count(0), m_newParentPos(newParentPos), m_row(row)
{}

void MoveNotesCommand::redo()
{
    if (m_pos < 1 || m_pos > m_pModel->GetCount()) {
        setObsolete(true);
        return;
    }
    m_count = m_pModel->DescendantCount(m_pos) + 1;
    // Read on the first redo and kept: undo writes these same levels back, so later redos start
    // from them too.
    if (m_levels.empty()) {
        m_levels.resize(size_t(m_count));
        for (qsizetype i = 0; i < m_count; ++i)
            m_levels[size_t(i)] = m_pModel->NodeAt(m_pos + i)->GetLevel();
    }
    const qsizetype parentPos = m_pModel->ParentOf(m_pos);
    // Kept as a note and not as a position, because the move itself may shift the parent. It is
    // null when the parent is the root, which undo turns back into 0.
    m_pOrigParent = m_pModel->NodeAt(parentPos);
    m_origRow = m_pModel->RowOf(m_pos);
    // The pointer identifies the run after the move, when its old position no longer does.
    const Note* first = m_pModel->NodeAt(m_pos);
    if (!m_pModel->MoveRun(m_pos, m_count, m_newParentPos, m_row)) {
        setObsolete(true);
        return;
    }
    m_movedTo = m_pModel->PositionOfNode(first);
    m_touched = m_movedTo;
}

void MoveNotesCommand::undo()
{
    if (m_movedTo < 1)
        return;
    // Back to the old parent's old row; a row is counted with the run still in place, so a run
    // that now stands before that row among the same children counts once more.
    const qsizetype parentPos = m_pOrigParent ? m_pModel->PositionOfNode(m_pOrigParent) : 0;
    if (parentPos < 0)
        return;
    const bool sameParent = m_pModel->ParentOf(m_movedTo) == parentPos;
    // With children A B C, moving C to row 0 gives C A B. C now stands at row 0, before its old
    // row 2, so undo asks for row 3, the end counted with C still in place.
    const int row =
        sameParent && m_pModel->RowOf(m_movedTo) < m_origRow ? m_origRow + 1 : m_origRow;
    if (!m_pModel->MoveRun(m_movedTo, m_count, parentPos, row))
        return;
    // Written after the move back, so that the stored levels have the last word over any the move
    // sets.
    for (qsizetype i = 0; i < m_count; ++i)
        m_pModel->NodeAt(m_pos + i)->SetLevel(m_levels[size_t(i)]);
    m_touched = m_pos;
}

// --- reordering

ReorderChildrenCommand::ReorderChildrenCommand(OutlineModel* model, const QString& text,
                                               qsizetype parentPos, std::vector<int> order)
    : OutlineCommand(model, text), m_parentPos(parentPos), m_order(std::move(order))
{}

void ReorderChildrenCommand::redo()
{
    if (!m_pModel->ReorderChildren(m_parentPos, m_order)) {
        setObsolete(true);
        return;
    }
    m_touched = m_parentPos;
}

void ReorderChildrenCommand::undo()
{
    // Undo applies the inverse permutation. The order {2, 0, 1} turns A B C into C A B; its
    // inverse {1, 2, 0} turns that into A B C again.
    std::vector<int> back(m_order.size());
    for (size_t i = 0; i < m_order.size(); ++i)
        back[size_t(m_order[i])] = int(i);
    m_pModel->ReorderChildren(m_parentPos, back);
    m_touched = m_parentPos;
}

// The result lists old rows in their new order, the form this command's constructor takes.
std::vector<int> ReorderChildrenCommand::TitleOrder(const OutlineModel& model, qsizetype parentPos)
{
    const int rows = model.ChildCount(parentPos);
    // The C locale compares code points only: without a language of the user's, a neutral
    // language order stands in, so case and numbers still sort as words do.
    QLocale locale;
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::English);
    QCollator collator(locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);
    // A key per title is made once; comparing keys is far cheaper than comparing titles.
    std::vector<QCollatorSortKey> keys;
    keys.reserve(size_t(rows));
    for (int row = 0; row < rows; ++row)
        keys.push_back(collator.sortKey(model.NodeAt(model.ChildAt(parentPos, row))->GetTitle()));
    std::vector<int> order(static_cast<size_t>(rows));
    std::iota(order.begin(), order.end(), 0);
    // Row numbers are sorted, not the keys, and the sort is stable: "b", "A", "a" gives 1, 2, 0,
    // as the last two compare equal and keep their order.
    std::stable_sort(order.begin(), order.end(), [&keys](int a, int b) {
        return keys[size_t(a)].compare(keys[size_t(b)]) < 0;
    });
    return order;
}

// --- a title, text or icon

NoteValueCommand::NoteValueCommand(OutlineModel* model, const QString& text, qsizetype pos,
                                   Field field, QString value, QUndoCommand* parent)
    : OutlineCommand(model, text, parent), m_pos(pos), m_field(field), m_new(std::move(value))
{
    // The old value must be read before the first redo replaces it.
    if (const Note* node = m_pModel->NodeAt(pos))
        m_old = field == Title ? node->GetTitle() : node->GetText();
}

NoteValueCommand::NoteValueCommand(OutlineModel* model, const QString& text, qsizetype pos,
                                   quint32 icon)
    : OutlineCommand(model, text), m_pos(pos), m_field(Icon), m_newIcon(icon)
{
    if (const Note* node = m_pModel->NodeAt(pos))
        m_oldIcon = node->GetIcon();
}

void NoteValueCommand::redo()
{
    Apply(true);
}

void NoteValueCommand::undo()
{
    Apply(false);
}

// Shared by both directions, so they cannot drift apart; the flag picks the stored side.
void NoteValueCommand::Apply(bool newValue)
{
    switch (m_field) {
    case Title:
        m_pModel->SetTitle(m_pos, newValue ? m_new : m_old);
        break;
    case Text:
        m_pModel->SetText(m_pos, newValue ? m_new : m_old);
        break;
    case Icon:
        m_pModel->SetIcon(m_pos, newValue ? m_newIcon : m_oldIcon);
        break;
    }
    m_touched = m_pos;
}
