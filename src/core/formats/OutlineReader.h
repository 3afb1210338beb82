// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QtGlobal>

class NoteList;
class QIODevice;

// Why a file could not be read as an outline. Line and column are 1-based and 0 where the reader
// has no position to give (a missing element, a database error).
struct OutlineReadError
{
    QString message;
    qint64 line = 0;
    qint64 column = 0;
    // What the user is told even when the import succeeds: what the reader had to change.
    QString notice;
};

// The picture an imported note gets: the first of the icon strip, as a note made without the
// catalogue.
constexpr quint32 kImportedNoteIcon = 0;

// A reader turns a file of another program into notes appended to `nodes`: level 1 at the top,
// each note at most one level deeper than the note before it, texts with CR LF line breaks (as the
// text pane stores them), icon kImportedNoteIcon, reserved value 0. `in` is open for reading;
// `sourceName` is the file's path (or what stands for standard input), used in messages, for a
// title taken from the file's name, and by readers that need a real file (a database) when `in`
// is no file. On failure it returns false with the reason in `error`; `nodes` may then hold part
// of the outline and the caller drops it.
using OutlineReaderFn = bool (*)(QIODevice& in, const QString& sourceName, NoteList& nodes,
                                 OutlineReadError& error);
