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
    notes.removeAll();
    // A document saved with nothing in it may have been stored as an empty file.
    if (ar.atEnd())
        return;
    const quint32 count = ar.readCount();
    // A count the remaining bytes cannot hold is refused before anything is reserved for it;
    // from a source of unknown size the list grows only as notes arrive.
    const qint64 left = ar.knownBytesLeft();
    if (left >= 0 && static_cast<quint64>(count) * kMinRecordSize > static_cast<quint64>(left))
        throw ArchiveException();
    std::vector<std::unique_ptr<Note>> nodes;
    nodes.reserve(left >= 0 ? count : qMin<quint32>(count, 4096));
    for (quint32 i = 0; i < count; ++i) {
        ar.readObjectTag(kNoteClass);
        auto node = std::make_unique<Note>();
        // One field after another: the order is the file's.
        node->setTitle(ar.readString());
        node->setText(ar.readString());
        node->setLevel(ar.readDWord());
        node->setIcon(ar.readDWord());
        node->setReserved(ar.readLong());
        nodes.push_back(std::move(node));
    }
    notes.insertRange(1, std::move(nodes));
}

void NoteArchive::writeNotes(Archive& ar, const NoteList& notes)
{
    ar.writeCount(static_cast<quint64>(notes.count()));
    for (const Note& note : notes) {
        ar.writeObjectTag(kNoteClass);
        ar.writeString(note.title());
        ar.writeString(note.text());
        ar.writeDWord(note.level());
        ar.writeDWord(note.icon());
        ar.writeLong(note.reserved());
    }
}
