// libFuzzer target for the JSON reader of `nte build`. Any bytes may come in; whatever is
// accepted must come back from the JSON dump writes as the same notes, and that JSON must read
// back to the same JSON again. A refusal must say why and leave no notes.

#include "NoteJson.h"

#include "SameNotes.h"

#include "document/NodeList.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    NodeList nodes;
    JsonError error;
    if (!NodeListFromJson(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), nodes,
                          error)) {
        if (error.what.isEmpty() || !nodes.IsEmpty())
            std::abort();
        return 0;
    }
    const QByteArray json = NodeListToJson(nodes);
    NodeList again;
    JsonError againError;
    if (!NodeListFromJson(json, again, againError) || !SameNotes(nodes, again) ||
        NodeListToJson(again) != json)
        std::abort();
    return 0;
}
