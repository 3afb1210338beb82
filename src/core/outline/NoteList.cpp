// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/outline/NoteList.h"

#include "core/io/Archive.h"

#include <algorithm>

namespace {
// The least a note record can take: a class tag, two single-byte empty strings and three DWORDs.
constexpr qsizetype kMinRecordSize = 2 + 1 + 1 + 4 + 4 + 4;
} // namespace

bool NoteList::InsertAt(qsizetype pos, std::unique_ptr<Note> node)
{
    if (pos < 1 || pos > GetCount() + 1 || !node)
        return false;
    m_nodes.insert(m_nodes.begin() + (pos - 1), std::move(node));
    return true;
}

bool NoteList::InsertRange(qsizetype pos, std::vector<std::unique_ptr<Note>> nodes)
{
    if (pos < 1 || pos > GetCount() + 1)
        return false;
    m_nodes.insert(m_nodes.begin() + (pos - 1), std::make_move_iterator(nodes.begin()),
                   std::make_move_iterator(nodes.end()));
    return true;
}

void NoteList::RemoveAt(qsizetype pos)
{
    if (pos >= 1 && pos <= GetCount())
        m_nodes.erase(m_nodes.begin() + (pos - 1));
}

void NoteList::RemoveRange(qsizetype pos, qsizetype count)
{
    const qsizetype first = qMax<qsizetype>(pos, 1);
    const qsizetype end = qMin(pos + count, GetCount() + 1);
    if (first < end)
        m_nodes.erase(m_nodes.begin() + (first - 1), m_nodes.begin() + (end - 1));
}

std::vector<std::unique_ptr<Note>> NoteList::TakeRange(qsizetype pos, qsizetype count)
{
    std::vector<std::unique_ptr<Note>> taken;
    if (pos < 1 || count < 1 || pos + count - 1 > GetCount())
        return taken;
    const auto first = m_nodes.begin() + (pos - 1);
    taken.assign(std::make_move_iterator(first), std::make_move_iterator(first + count));
    m_nodes.erase(first, first + count);
    return taken;
}

bool NoteList::MoveRange(qsizetype pos, qsizetype count, qsizetype to)
{
    if (pos < 1 || count < 1 || pos + count - 1 > GetCount() || to < 1 || to > GetCount() + 1)
        return false;
    if (to >= pos && to <= pos + count)
        return to == pos || to == pos + count;
    const auto at = [this](qsizetype p) { return m_nodes.begin() + (p - 1); };
    if (to < pos)
        std::rotate(at(to), at(pos), at(pos + count));
    else
        std::rotate(at(pos), at(pos + count), at(to));
    return true;
}

bool NoteList::Reorder(qsizetype pos, const std::vector<qsizetype>& from)
{
    const qsizetype count = qsizetype(from.size());
    if (pos < 1 || pos + count - 1 > GetCount())
        return false;
    std::vector<std::unique_ptr<Note>> taken(from.size());
    for (size_t i = 0; i < from.size(); ++i)
        taken[i] = std::move(m_nodes[size_t(pos - 1 + from[i])]);
    std::move(taken.begin(), taken.end(), m_nodes.begin() + (pos - 1));
    return true;
}

void NoteList::Serialize(Archive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteCount(static_cast<quint64>(m_nodes.size()));
        for (const auto& node : m_nodes) {
            ar.WriteObjectTag(Note::classCTreeNode);
            node->Serialize(ar);
        }
        return;
    }

    RemoveAll();
    // A document saved with nothing in it may have been stored as an empty file.
    if (ar.AtEnd())
        return;
    const quint32 count = ar.ReadCount();
    // A count the remaining bytes cannot hold is refused before anything is reserved for it;
    // from a source of unknown size the list grows only as notes arrive.
    const qint64 left = ar.KnownBytesLeft();
    if (left >= 0 && static_cast<quint64>(count) * kMinRecordSize > static_cast<quint64>(left))
        throw ArchiveException();
    std::vector<std::unique_ptr<Note>> nodes;
    nodes.reserve(left >= 0 ? count : qMin<quint32>(count, 4096));
    for (quint32 i = 0; i < count; ++i) {
        ar.ReadObjectTag(Note::classCTreeNode);
        auto node = std::make_unique<Note>();
        node->Serialize(ar);
        nodes.push_back(std::move(node));
    }
    m_nodes = std::move(nodes);
}
