// libFuzzer target for the JSON reader of `nte build`. Any bytes may come in; whatever is
// accepted must come back from the JSON dump writes as the same notes, and that JSON must read
// back to the same JSON again. A refusal must say why and leave no notes.

#include "NoteJson.h"

#include "document/NodeList.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

namespace {

bool SameNotes(const NodeList& a, const NodeList& b)
{
    if (a.GetCount() != b.GetCount())
        return false;
    for (qsizetype pos = 1; pos <= a.GetCount(); ++pos) {
        const CTreeNode& x = *a.GetAt(pos);
        const CTreeNode& y = *b.GetAt(pos);
        if (x.GetTitle() != y.GetTitle() || x.GetText() != y.GetText() ||
            x.GetLevel() != y.GetLevel() || x.GetIcon() != y.GetIcon() ||
            x.GetReserved() != y.GetReserved())
            return false;
    }
    return true;
}

} // namespace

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
