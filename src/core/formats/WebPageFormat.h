// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QtGlobal>

class NoteList;
class QIODevice;

// Writes the outline as one self-contained HTML5 page, UTF-8, readable on a phone as on a desktop:
// `title` (the document's name; "Notes" when empty) as the page's title and first line, a table
// of contents linking to each note, then every note as a heading of its depth in the shown tree
// (h1 to h6; deeper notes are h6 headings indented a step per level, as far as ten steps) with its
// text below, whose line breaks and leading spaces show as typed. Titles and texts are escaped
// (& < > " '), a CR LF or CR becomes one LF, a surrogate without its partner becomes U+FFFD, and
// control characters other than the tab and line breaks are left out and counted in `leftOut`.
// Heading numbers are not written: the headings carry the levels. The notes are anchored as
// "n1", "n2", ... in outline order.
bool writeWebPage(const NoteList& nodes, const QString& title, QIODevice& out, QString& error,
                  qint64& leftOut);
