// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes to the document reader. A format error is the only acceptable failure;
// anything the reader accepts must survive being written and read again unchanged. The same bytes
// also go through the streaming reader, in small blocks so that every join between blocks is
// reached, once with the size known (a file) and once without (a pipe): it must decide the same.

#include "SameNotes.h"

#include "core/io/Archive.h"
#include "core/outline/NoteArchive.h"
#include "core/outline/NoteList.h"

#include <QBuffer>
#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

QByteArray store(NoteList& list)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    Archive ar(&buffer);
    NoteArchive::writeNotes(ar, list);
    ar.flush();
    return buffer.data();
}

[[noreturn]] void fail(const char* why)
{
    std::fprintf(stderr, "fuzz_reader: %s\n", why);
    std::abort();
}

// Reads `data` as a stream in blocks of `blockSize`; false when it is refused.
bool readStreamed(const QByteArray& data, qsizetype blockSize, bool sizeKnown, NoteList& list)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    try {
        Archive ar(Archive::LoadFrom{&buffer, sizeKnown ? data.size() : -1, blockSize});
        NoteArchive::readNotes(ar, list);
        return true;
    } catch (const ArchiveException&) {
        if (!list.isEmpty())
            fail("a refused stream left notes behind");
        return false;
    }
}

void checkStreamed(const std::uint8_t* data, std::size_t size, const NoteList* accepted)
{
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    // The last byte picks the block size, from the smallest on up.
    const qsizetype blockSize = Archive::kMinBlockSize + (size ? data[size - 1] % 200 : 0);
    for (const bool sizeKnown : {true, false}) {
        NoteList streamed;
        const bool ok = readStreamed(bytes, blockSize, sizeKnown, streamed);
        if (ok != (accepted != nullptr))
            fail("the streaming reader decided otherwise than the block reader");
        if (ok && !sameNotes(*accepted, streamed))
            fail("the streaming reader read other notes than the block reader");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    NoteList first;
    try {
        Archive ar(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
        NoteArchive::readNotes(ar, first);
    } catch (const ArchiveException&) {
        if (!first.isEmpty())
            fail("a refused file left notes behind");
        checkStreamed(data, size, nullptr);
        return 0;
    }
    checkStreamed(data, size, &first);

    const QByteArray stored = store(first);
    NoteList second;
    try {
        Archive ar(stored.constData(), stored.size());
        NoteArchive::readNotes(ar, second);
    } catch (const ArchiveException&) {
        fail("the reader refused what the writer wrote");
    }
    if (!sameNotes(first, second))
        fail("notes changed on the way through the writer");
    // The writer has exactly one form, so writing what it wrote changes no byte.
    if (store(second) != stored)
        fail("writing the same notes twice gave different bytes");
    return 0;
}
