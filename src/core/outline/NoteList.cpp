// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/outline/NoteList.h"

#include <QSet>

#include <algorithm>

// Keeps the notes in one vector of owning pointers and does the position arithmetic for it:
// position p is element p - 1. Each operation that takes a position checks or clamps it before
// touching the vector, and runs move as pointers, so a Note stays at its address while its place
// changes. Ids are a separate step: renewTakenIds works on a run before it is linked in. With id 7
// in the list and a run of 7, 9, 9, the first and third notes get new ids and the second keeps 9.
void NoteList::renewTakenIds(const NoteList& into, const std::vector<std::unique_ptr<Note>>& run)
{
    QSet<quint64> wanted;
    for (const auto& note : run) {
        if (note->hasId())
            wanted.insert(note->idIfAny());
    }
    // A run without ids cannot clash, so the walk over the whole list is saved.
    if (wanted.isEmpty())
        return;
    QSet<quint64> taken;
    for (const Note& note : into) {
        if (note.hasId() && wanted.contains(note.idIfAny()))
            taken.insert(note.idIfAny());
    }
    for (const auto& note : run) {
        if (!note->hasId())
            continue;
        if (taken.contains(note->idIfAny()))
            note->setId(Note::newId());
        // Noted even when just renewed, so a later note of the run with the same id is caught too.
        taken.insert(note->idIfAny());
    }
}

bool NoteList::insertAt(qsizetype pos, std::unique_ptr<Note> node)
{
    if (pos < 1 || pos > count() + 1 || !node)
        return false;
    m_nodes.insert(m_nodes.begin() + (pos - 1), std::move(node));
    return true;
}

bool NoteList::insertRange(qsizetype pos, std::vector<std::unique_ptr<Note>> nodes)
{
    if (pos < 1 || pos > count() + 1)
        return false;
    // An empty list takes the run's own array: no second array of the whole outline's size.
    if (m_nodes.empty()) {
        // The range check has left 1 as the one possible position here, so nothing has to be
        // shifted.
        m_nodes = std::move(nodes);
        return true;
    }
    m_nodes.insert(m_nodes.begin() + (pos - 1), std::make_move_iterator(nodes.begin()),
                   std::make_move_iterator(nodes.end()));
    return true;
}

void NoteList::removeAt(qsizetype pos)
{
    if (pos >= 1 && pos <= count())
        m_nodes.erase(m_nodes.begin() + (pos - 1));
}

void NoteList::removeRange(qsizetype pos, qsizetype count)
{
    // The run is clamped at both ends: pos -1 with count 3 covers -1, 0 and 1, so just note 1
    // goes.
    const qsizetype first = qMax<qsizetype>(pos, 1);
    const qsizetype end = qMin(pos + count, this->count() + 1);
    if (first < end)
        m_nodes.erase(m_nodes.begin() + (first - 1), m_nodes.begin() + (end - 1));
}

std::vector<std::unique_ptr<Note>> NoteList::takeRange(qsizetype pos, qsizetype count)
{
    std::vector<std::unique_ptr<Note>> taken;
    if (pos < 1 || count < 1 || pos + count - 1 > this->count())
        return taken;
    const auto first = m_nodes.begin() + (pos - 1);
    taken.assign(std::make_move_iterator(first), std::make_move_iterator(first + count));
    // Moving out left null pointers in these slots; erasing them closes the gap without deleting a
    // note.
    m_nodes.erase(first, first + count);
    return taken;
}

bool NoteList::moveRange(qsizetype pos, qsizetype count, qsizetype to)
{
    if (pos < 1 || count < 1 || pos + count - 1 > this->count() || to < 1 || to > this->count() + 1)
        return false;
    // At either edge the run already stands where it is asked to go, which counts as success; a
    // target inside the run is refused.
    if (to >= pos && to <= pos + count)
        return to == pos || to == pos + count;
    const auto at = [this](qsizetype p) { return m_nodes.begin() + (p - 1); };
    // Rotating swaps the run with the notes it passes. In A B C D E, moving 2 notes from position
    // 2 to 5 gives A D B C E.
    if (to < pos)
        std::rotate(at(to), at(pos), at(pos + count));
    else
        std::rotate(at(pos), at(pos + count), at(to));
    return true;
}

bool NoteList::reorder(qsizetype pos, const std::vector<qsizetype>& from)
{
    const qsizetype count = qsizetype(from.size());
    if (pos < 1 || pos + count - 1 > this->count())
        return false;
    // The pointers go through a second array because a slot may be overwritten before its note is
    // wanted. The offsets are not checked here; a repeated one would pick up an emptied pointer.
    // {2, 0, 1} turns A B C into C A B.
    std::vector<std::unique_ptr<Note>> taken(from.size());
    for (size_t i = 0; i < from.size(); ++i)
        taken[i] = std::move(m_nodes[size_t(pos - 1 + from[i])]);
    std::move(taken.begin(), taken.end(), m_nodes.begin() + (pos - 1));
    return true;
}
