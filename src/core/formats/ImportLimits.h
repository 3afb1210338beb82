// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

// How far an import may grow beyond the file it reads: a small file must never become a huge
// outline without a word, nor fill the memory before it is refused. Each reader checks these as
// it reads, not after.

// The outline may cost at most this many times the bytes read, plus a fixed allowance (which lets
// any outline of a few hundred thousand short notes through, however small its file).
constexpr qint64 kImportGrowth = 16;
constexpr qint64 kImportAllowance = qint64(64) << 20;
// What one note costs in memory and in the document besides its texts: the node, its place in the
// list, the headers of its two strings.
constexpr qint64 kImportNoteCost = 128;
// A compressed file may unpack to at most this many times its compressed size, plus the
// allowance.
constexpr qint64 kImportUnpackGrowth = 64;
// No element of an XML file may carry more attributes than this: the XML reader checks them for
// duplicates in a time that grows with the square of their number.
constexpr qint64 kImportMostAttributes = 1000;
