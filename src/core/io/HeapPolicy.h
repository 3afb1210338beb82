// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

// A large document lives in many small allocations: every note's title and text take one each.
// The system hands fresh memory over a 4 KiB page at a time, one page fault per page, and on a
// large document those faults cost more than reading the file. These calls let the work that
// fills memory in bulk ask for it in bulk.
namespace HeapPolicy {

// Before work that will allocate about `bytes` in small blocks that stay (a document being
// loaded): grows the heap for them in one step and asks the system to back that part with large
// pages, so a fault brings in 2 MiB instead of 4 KiB. Nothing is touched, so nothing becomes
// resident before it is used. The memory stays with the process until returnFreeMemory, so a
// document that replaces another reuses the other's memory without faults. Does nothing for a
// small amount, or where the allocator or the system offers no way to do it.
void prepareFor(qint64 bytes);

// After a document's contents are gone for good (the document closed, or replaced by an empty
// one): gives the memory the allocator holds free back to the system.
void returnFreeMemory();

} // namespace HeapPolicy
