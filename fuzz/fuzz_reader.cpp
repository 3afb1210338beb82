// Feeds arbitrary bytes to the document reader. A format error is the only acceptable failure;
// anything the reader accepts must survive being written and read again unchanged.

#include "document/NodeList.h"
#include "framework/Archive.h"

#include <QBuffer>
#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

QByteArray Store(NodeList& list)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    CArchive ar(&buffer);
    list.Serialize(ar);
    ar.Flush();
    return buffer.data();
}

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

[[noreturn]] void Fail(const char* why)
{
    std::fprintf(stderr, "fuzz_reader: %s\n", why);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    NodeList first;
    try {
        CArchive ar(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
        first.Serialize(ar);
    } catch (const CArchiveException&) {
        if (!first.IsEmpty())
            Fail("a refused file left notes behind");
        return 0;
    }

    const QByteArray stored = Store(first);
    NodeList second;
    try {
        CArchive ar(stored.constData(), stored.size());
        second.Serialize(ar);
    } catch (const CArchiveException&) {
        Fail("the reader refused what the writer wrote");
    }
    if (!SameNotes(first, second))
        Fail("notes changed on the way through the writer");
    // The writer has exactly one form, so writing what it wrote changes no byte.
    if (Store(second) != stored)
        Fail("writing the same notes twice gave different bytes");
    return 0;
}
