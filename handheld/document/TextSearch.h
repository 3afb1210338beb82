#pragma once

#include <QString>

// Searching note texts the way the note text pane does: without Match Case each character is
// compared by its capital, one character at a time, so that an offset in the capitalised text is
// the same offset in the original (a character whose capital would change the length stays as it
// is). Every search of note texts goes through here, so they all find the same matches.

QString UpperSameLength(const QString& text);

// Where `find` first occurs in `text` at or after `from`, or -1. An empty `find` matches nothing.
qsizetype IndexInText(const QString& text, const QString& find, qsizetype from, bool matchCase);

// Replaces each occurrence of `find` in `text`, left to right, with `replace`: every occurrence
// of the original text once, even when `replace` contains `find`. Returns how many.
qsizetype ReplaceAllInText(QString& text, const QString& find, const QString& replace,
                           bool matchCase);
