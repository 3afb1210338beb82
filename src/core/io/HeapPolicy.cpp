// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/io/HeapPolicy.h"

// Only the C library's own allocator on Linux is steered; under a sanitizer the allocator is the
// sanitizer's, which keeps freed blocks aside, so growing the heap ahead would only hold memory.
#if defined(__linux__) && defined(__GLIBC__)
#define JOTTERWICK_HEAP_POLICY 1
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#undef JOTTERWICK_HEAP_POLICY
#endif
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) ||                         \
    __has_feature(memory_sanitizer)
#undef JOTTERWICK_HEAP_POLICY
#endif
#endif

#ifdef JOTTERWICK_HEAP_POLICY
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace HeapPolicy {

#ifdef JOTTERWICK_HEAP_POLICY

namespace {

const qint64 kMiB = 1024 * 1024;
// Below this a load takes a few thousand faults at most; the preparation would cost as much.
const qint64 kSmallest = 16 * kMiB;
// The largest block the allocator will take from the heap rather than map on its own. Blocks up
// to it come from the heap, so a large buffer freed and asked for again is reused, not mapped
// and faulted in afresh.
const int kLargestHeapBlock = 32 * 1024 * 1024;
// The heap is grown in blocks of this size, each below the limit above.
const qint64 kPiece = 24 * kMiB;

uintptr_t pageSize()
{
    static const uintptr_t size = [] {
        const long page = sysconf(_SC_PAGESIZE);
        return page > 0 ? static_cast<uintptr_t>(page) : uintptr_t(4096);
    }();
    return size;
}

qint64 physicalMemory()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    return pages > 0 ? static_cast<qint64>(pages) * static_cast<qint64>(pageSize()) : 0;
}

// Inward to whole pages, as madvise wants them.
void advise(uintptr_t begin, uintptr_t end)
{
    const uintptr_t page = pageSize();
    begin = (begin + page - 1) & ~(page - 1);
    end &= ~(page - 1);
    // Large pages back whole 2 MiB stretches only; a shorter range gains nothing.
    if (end <= begin || end - begin < uintptr_t(2 * kMiB))
        return;
    ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

} // namespace

void prepareFor(qint64 bytes)
{
    if (bytes < kSmallest)
        return;
    // Never more than half the machine: the heap's growth is counted against what the system
    // promises to processes, even while no page of it is used.
    const qint64 physical = physicalMemory();
    if (physical > 0)
        bytes = qMin(bytes, physical / 2);

    static const bool heapTakesLargeBlocks = ::mallopt(M_MMAP_THRESHOLD, kLargestHeapBlock) == 1;
    if (!heapTakesLargeBlocks)
        return;
    // The free memory at the heap's end is given back to the system as soon as it exceeds the
    // trim threshold, which would undo the growth below the moment it is freed. So the threshold
    // is set as high as it goes, once; returnFreeMemory gives the memory back when the document
    // is gone. The threshold is an int, which bounds what can be prepared.
    static const bool keepsFreeMemory = ::mallopt(M_TRIM_THRESHOLD, INT_MAX) == 1;
    if (!keepsFreeMemory)
        return;
    bytes = qMin(bytes, qint64(INT_MAX) - 64 * kMiB);

    // Taking blocks that together hold `bytes` makes the heap grow to hold them; freed again,
    // they join the free end of the heap, where the allocations that follow are carved from.
    std::vector<void*> pieces;
    pieces.reserve(static_cast<size_t>(bytes / kPiece + 1));
    uintptr_t low = UINTPTR_MAX;
    uintptr_t high = 0;
    for (qint64 taken = 0; taken < bytes; taken += kPiece) {
        void* piece = std::malloc(static_cast<size_t>(kPiece));
        if (!piece)
            break;
        pieces.push_back(piece);
        const auto at = reinterpret_cast<uintptr_t>(piece);
        low = qMin(low, at);
        high = qMax(high, at + static_cast<uintptr_t>(kPiece));
    }
    // The blocks normally lie end to end; the advice is only a hint, so should one have come from
    // elsewhere in the heap, advising what lies between does no harm.
    if (!pieces.empty())
        advise(low, high);
    for (auto it = pieces.rbegin(); it != pieces.rend(); ++it)
        std::free(*it);
}

void returnFreeMemory()
{
    ::malloc_trim(0);
}

#else

void prepareFor(qint64) {}
void returnFreeMemory() {}

#endif

} // namespace HeapPolicy
