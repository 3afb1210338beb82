// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/formats/OutlineReader.h"

#include <QString>

class NoteList;
class QIODevice;

// OPML 1.0 and 2.0: each <outline> of the <body> a note, nested as in the file. The title is the
// `text` attribute (`title` where `text` is missing or empty), the note's text `_note`; an
// outline's `url`, `htmlUrl` and `xmlUrl` become lines of its text; `jotterwickIcon`, which this
// program writes, is the note's picture. Everything else is left.
bool readOpml(QIODevice& in, const QString& sourceName, NoteList& nodes, OutlineReadError& error);

// Writes OPML 2.0 in UTF-8: `title` in the head, each note an <outline text="..." _note="...">
// nested by the outline's shape, with jotterwickIcon="N" for a picture other than the first.
// Characters XML 1.0 cannot carry (control characters other than tab, CR and LF, lone surrogates,
// U+FFFE and U+FFFF) are left out and counted in `leftOut`. On a write failure returns false with
// the device's reason in `error`.
bool writeOpml(const NoteList& nodes, const QString& title, QIODevice& out, QString& error,
               qint64& leftOut);
