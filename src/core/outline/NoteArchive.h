// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class Archive;
class NoteList;

// The notes as a document file stores them: the count, then each note behind its class tag
// ("CTreeNode"), with title, text, level, icon and the reserved value. The archive knows only the
// byte-level pieces; what a note record is lives here.
//
// After the last record comes the note block (docs/nte-format.md): each note's id, times and
// done mark, in sections a later version can add to. Readers that stop after the records never
// see it. The block names the records it belongs to by their count and a digest of their bytes,
// so a block left behind by a program that rewrote the records is known and set aside.
class NoteArchive
{
public:
    // What was found after the records.
    enum class Block
    {
        None,    // nothing, or bytes that are no block (ignored, not written back)
        Read,    // a block that belongs to these records: the notes carry its data
        Stale,   // a sound block written for other records: set aside
        Damaged, // a block cut short or otherwise broken: set aside
    };

    // Replaces the contents of `notes` with the notes read from `ar`, which must be loading. An
    // empty source is an empty list. Throws what the archive throws; on a format error `notes`
    // is left empty. A block after the records never makes the read fail: one that does not
    // fit is set aside and the notes open without its data.
    static Block readNotes(Archive& ar, NoteList& notes);
    // Writes `notes` to `ar`, which must be storing, and the block after them.
    static void writeNotes(Archive& ar, const NoteList& notes);
    // The records alone, as programs that know no block write them (the benchmarks' baseline).
    static void writeRecords(Archive& ar, const NoteList& notes);
};
