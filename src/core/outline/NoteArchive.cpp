// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/outline/NoteArchive.h"

#include "core/io/Archive.h"
#include "core/outline/NoteList.h"

#include <memory>
#include <vector>

namespace {

// The class every note record is tagged with; the archive tells classes apart by this object.
const ArchiveClass kNoteClass = {"CTreeNode", 1};

// The least a note record can take: a class tag, two single-byte empty strings and three DWORDs.
constexpr qsizetype kMinRecordSize = 2 + 1 + 1 + 4 + 4 + 4;

} // namespace

void NoteArchive::readNotes(Archive& ar, NoteList& notes)
{
    notes.RemoveAll();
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
        ar.ReadObjectTag(kNoteClass);
        auto node = std::make_unique<Note>();
        // One field after another: the order is the file's.
        node->SetTitle(ar.ReadString());
        node->SetText(ar.ReadString());
        node->SetLevel(ar.ReadDWord());
        node->SetIcon(ar.ReadDWord());
        node->SetReserved(ar.ReadLong());
        nodes.push_back(std::move(node));
    }
    notes.InsertRange(1, std::move(nodes));
}

void NoteArchive::writeNotes(Archive& ar, const NoteList& notes)
{
    ar.WriteCount(static_cast<quint64>(notes.GetCount()));
    for (const Note& note : notes) {
        ar.WriteObjectTag(kNoteClass);
        ar.WriteString(note.GetTitle());
        ar.WriteString(note.GetText());
        ar.WriteDWord(note.GetLevel());
        ar.WriteDWord(note.GetIcon());
        ar.WriteLong(note.GetReserved());
    }
}
