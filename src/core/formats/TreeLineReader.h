// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/formats/OutlineReader.h"

// Reads a TreeLine document (.trln: JSON, plain or gzip-compressed) as an outline: each node a
// note in the order TreeLine shows them (a node shown under several parents becomes a note under
// each), the title as TreeLine shows it, the other fields as the note's text. An encrypted file
// is refused. The signature of every outline reader (see OutlineReader.h).
bool readTreeLine(QIODevice& in, const QString& sourceName, NoteList& nodes,
                  OutlineReadError& error);
