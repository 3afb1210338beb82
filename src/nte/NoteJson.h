// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

class QIODevice;

class NoteList;

// The outline as JSON: {"notes":[{"title":...,"text":...,"level":...,"icon":...,"reserved":...}]}.
// Strings are UTF-8. A UTF-16 surrogate without its partner, and the noncharacters (U+FEFF,
// U+FFFE, U+FFFF, U+FDD0..U+FDEF and U+nFFFE/U+nFFFF) that readers tend to drop or replace, are
// written as \uXXXX escapes, so the note's exact code units come back when the JSON is read again.
//
// Writes it to `out` a block at a time; false when a write fails (the device says why), and
// nothing more is written after that.
bool writeNodeListJson(const NoteList& nodes, QIODevice& out);
// The same JSON in memory.
QByteArray nodeListToJson(const NoteList& nodes);

// Why JSON was refused.
struct JsonError
{
    // Where a syntax error lies, both counted from 1 (the column in bytes); 0 when the JSON is
    // well-formed but a note has the wrong shape, which `what` then locates as "notes[N].key".
    qint64 line = 0;
    qint64 column = 0;
    QString what;
    // errno of a read that failed; the JSON itself was then not judged and `what` is empty.
    int readError = 0;

    // "FILE:LINE:COLUMN: what" or "FILE: what".
    QString message(const QString& fileName) const;
};

// How much of the JSON is read at a time.
const qsizetype kJsonBlockSize = 1 << 20;

// Fills `nodes` from JSON of that shape ("reserved" may be left out), read from `in` a block of
// `blockSize` bytes at a time, so the JSON is never held whole. Only strict JSON (RFC 8259) is
// read: no comments, no trailing commas, no raw control characters in strings, no unknown
// escapes, valid UTF-8 only. A \uXXXX escape of a lone surrogate is read as that single code
// unit. A key given twice in one object is refused. On failure returns false, leaves `nodes`
// empty and says in `error` what is wrong.
// Throws std::bad_alloc when memory runs out.
bool nodeListFromJson(QIODevice& in, NoteList& nodes, JsonError& error,
                      qsizetype blockSize = kJsonBlockSize);
// The same from JSON in memory.
bool nodeListFromJson(const QByteArray& json, NoteList& nodes, JsonError& error);

// What readPlainJson made of its input.
enum class PlainJson
{
    Read,       // the notes are in `nodes`
    NotPlain,   // not for this reader: nodeListFromJson must read the input from its start
    ReadFailed, // `readError` is the errno of the read that failed
};

// Reads the form dump writes, and JSON close to it (any white space, keys in any order, escapes
// anywhere in strings), several times as fast as nodeListFromJson and with the same result. What
// it does not take as plainly correct (errors included) it leaves to nodeListFromJson, which then
// reads the input again and says what is wrong, if anything is. `nodes` is left empty unless
// the notes were read.
// Throws std::bad_alloc when memory runs out.
PlainJson readPlainJson(QIODevice& in, NoteList& nodes, int& readError,
                        qsizetype blockSize = kJsonBlockSize);
