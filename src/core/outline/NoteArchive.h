// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class Archive;
class NoteList;

// The notes as a document file stores them: the count, then each note behind its class tag
// ("CTreeNode"), with title, text, level, icon and the reserved value. The archive knows only the
// byte-level pieces; what a note record is lives here.
class NoteArchive
{
public:
    // Replaces the contents of `notes` with the notes read from `ar`, which must be loading. An
    // empty source is an empty list. Throws what the archive throws; on a format error `notes`
    // is left empty.
    static void readNotes(Archive& ar, NoteList& notes);
    // Writes `notes` to `ar`, which must be storing.
    static void writeNotes(Archive& ar, const NoteList& notes);
};
