// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target for the JSON reader of `nte build`. Any bytes may come in; whatever is
// accepted must come back from the JSON dump writes as the same notes, that JSON must read back
// to the same JSON again, and the fast reader of that form must take it. A refusal must say why
// and leave no notes. What the fast reader takes, the general parser must take as the same
// notes. Read a few bytes at a time, so that escapes, characters and line breaks fall across the
// readers' block boundaries, the input must be judged exactly as when it is read in one block.

#include "NoteJson.h"

#include "SameNotes.h"

#include "core/outline/NoteList.h"

#include <QBuffer>
#include <QByteArray>

#include <cstdint>
#include <cstdlib>

namespace {

bool SameError(const JsonError& a, const JsonError& b)
{
    return a.line == b.line && a.column == b.column && a.what == b.what &&
           a.readError == b.readError;
}

// The fast reader of the plain form, a few bytes at a time: what it makes of the input must not
// depend on where its blocks end.
PlainJson ReadPlain(QByteArray bytes, NoteList& nodes)
{
    PlainJson first = PlainJson::ReadFailed;
    for (const qsizetype blockSize : {qsizetype(1), qsizetype(7), qsizetype(64)}) {
        QBuffer device(&bytes);
        device.open(QIODevice::ReadOnly);
        NoteList read;
        int readError = 0;
        const PlainJson result = readPlainJson(device, read, readError, blockSize);
        if (result == PlainJson::ReadFailed || (result != PlainJson::Read && !read.isEmpty()))
            std::abort();
        if (blockSize == 1) {
            first = result;
            nodes = std::move(read);
        } else if (result != first || !sameNotes(nodes, read)) {
            std::abort();
        }
    }
    return first;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    NoteList nodes;
    JsonError error;
    const bool accepted = nodeListFromJson(input, nodes, error);
    if (!accepted && (error.what.isEmpty() || !nodes.isEmpty()))
        std::abort();

    // The smallest block, and one whose boundaries fall elsewhere.
    for (const qsizetype blockSize : {qsizetype(64), qsizetype(64 + size % 37)}) {
        QBuffer device(&input);
        device.open(QIODevice::ReadOnly);
        NoteList streamed;
        JsonError streamedError;
        if (nodeListFromJson(device, streamed, streamedError, blockSize) != accepted ||
            !sameNotes(nodes, streamed) || !SameError(error, streamedError))
            std::abort();
    }
    // What the fast reader takes, the general parser takes too, as the same notes.
    NoteList plain;
    if (ReadPlain(input, plain) == PlainJson::Read && (!accepted || !sameNotes(nodes, plain)))
        std::abort();
    if (!accepted)
        return 0;

    // Everything dump writes is for the fast reader.
    const QByteArray json = nodeListToJson(nodes);
    if (ReadPlain(json, plain) != PlainJson::Read || !sameNotes(nodes, plain))
        std::abort();
    NoteList again;
    JsonError againError;
    if (!nodeListFromJson(json, again, againError) || !sameNotes(nodes, again) ||
        nodeListToJson(again) != json)
        std::abort();
    return 0;
}
