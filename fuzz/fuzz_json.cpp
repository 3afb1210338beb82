// libFuzzer target for the JSON reader of `nte build`. Any bytes may come in; whatever is
// accepted must come back from the JSON dump writes as the same notes, and that JSON must read
// back to the same JSON again. A refusal must say why and leave no notes. Read a few bytes at a
// time, so that escapes, characters and line breaks fall across the reader's block boundaries,
// the input must be judged exactly as when it is read in one block.

#include "NoteJson.h"

#include "SameNotes.h"

#include "document/NodeList.h"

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    NodeList nodes;
    JsonError error;
    const bool accepted = NodeListFromJson(input, nodes, error);
    if (!accepted && (error.what.isEmpty() || !nodes.IsEmpty()))
        std::abort();

    // The smallest block, and one whose boundaries fall elsewhere.
    for (const qsizetype blockSize : {qsizetype(64), qsizetype(64 + size % 37)}) {
        QBuffer device(&input);
        device.open(QIODevice::ReadOnly);
        NodeList streamed;
        JsonError streamedError;
        if (NodeListFromJson(device, streamed, streamedError, blockSize) != accepted ||
            !SameNotes(nodes, streamed) || !SameError(error, streamedError))
            std::abort();
    }
    if (!accepted)
        return 0;

    const QByteArray json = NodeListToJson(nodes);
    NodeList again;
    JsonError againError;
    if (!NodeListFromJson(json, again, againError) || !SameNotes(nodes, again) ||
        NodeListToJson(again) != json)
        std::abort();
    return 0;
}
