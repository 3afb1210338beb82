// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/outline/Note.h"

#include <QByteArray>
#include <QtGlobal>

#include <memory>
#include <vector>

// An owning list of notes, addressed by outline position: 1 is the first note, N the last.
// Position 0 and positions past N name no note. Access by position is constant time.
class NoteList
{
public:
    NoteList() = default;
    NoteList(const NoteList&) = delete;
    NoteList& operator=(const NoteList&) = delete;
    NoteList(NoteList&&) = default;
    NoteList& operator=(NoteList&&) = default;

    // Gives every note of `run` that would share its id with a note of `into` (or with an
    // earlier note of the run) a new id: a pasted copy must not pass for its original, while a
    // cut note pasted back keeps its own.
    static void renewTakenIds(const NoteList& into, const std::vector<std::unique_ptr<Note>>& run);

    qsizetype count() const { return static_cast<qsizetype>(m_nodes.size()); }
    bool isEmpty() const { return m_nodes.empty(); }

    // The note at `pos`, or nullptr when `pos` is outside 1..N.
    Note* at(qsizetype pos) const
    {
        return (pos >= 1 && pos <= count()) ? m_nodes[static_cast<size_t>(pos - 1)].get() : nullptr;
    }

    // Links `node` in so that it takes position `pos` (1..N+1). Returns false, dropping nothing
    // into the list, when `pos` is outside that range.
    bool insertAt(qsizetype pos, std::unique_ptr<Note> node);
    void addTail(std::unique_ptr<Note> node) { m_nodes.push_back(std::move(node)); }
    // Links a run of notes in so that the first takes position `pos` (1..N+1), in one step.
    // Returns false, taking nothing, when `pos` is outside that range.
    bool insertRange(qsizetype pos, std::vector<std::unique_ptr<Note>> nodes);
    // Unlinks and deletes the note at `pos`; does nothing when there is none.
    void removeAt(qsizetype pos);
    // Unlinks and deletes `count` notes from `pos` on, in one step; the part of the run that lies
    // outside the list is ignored.
    void removeRange(qsizetype pos, qsizetype count);
    // Unlinks `count` notes from `pos` on and hands them over, in order. Returns nothing when
    // the run does not lie wholly inside the list.
    std::vector<std::unique_ptr<Note>> takeRange(qsizetype pos, qsizetype count);
    // Moves `count` notes from `pos` on so that the first takes position `to`, counted in the
    // list as it is before the move (`to` outside [pos, pos + count]); no note is copied.
    bool moveRange(qsizetype pos, qsizetype count, qsizetype to);
    // Rearranges the notes from `pos` on: the note at `pos + i` becomes the one that stood at
    // `pos + from[i]`. `from` must be a permutation of 0..from.size()-1 within the list.
    bool reorder(qsizetype pos, const std::vector<qsizetype>& from);
    void removeAll() { m_nodes.clear(); }
    void reserve(qsizetype count) { m_nodes.reserve(static_cast<size_t>(count)); }

    // Range-for over the notes, in outline order.
    class const_iterator
    {
    public:
        using Base = std::vector<std::unique_ptr<Note>>::const_iterator;
        explicit const_iterator(Base it) : m_it(it) {}
        const Note& operator*() const { return **m_it; }
        const Note* operator->() const { return m_it->get(); }
        const_iterator& operator++()
        {
            ++m_it;
            return *this;
        }
        bool operator==(const const_iterator& other) const { return m_it == other.m_it; }

    private:
        Base m_it;
    };
    const_iterator begin() const { return const_iterator(m_nodes.cbegin()); }
    const_iterator end() const { return const_iterator(m_nodes.cend()); }

    // Sections of the file's note block that this program does not know, kept as read so that
    // a save writes them back (see NoteArchive).
    const QByteArray& keptSections() const { return m_keptSections; }
    void setKeptSections(QByteArray sections) { m_keptSections = std::move(sections); }

private:
    std::vector<std::unique_ptr<Note>> m_nodes;
    QByteArray m_keptSections;
};
