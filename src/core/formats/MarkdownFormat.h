// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/formats/OutlineReader.h"

#include <QString>

class NoteList;
class QIODevice;

// One Markdown file as an outline. Each heading outside lists and quotes (ATX or Setext, found
// by a CommonMark parser, so a '#' line in a code block stays text) is a note at its level,
// counted from the shallowest level in the file; a heading more than one level deeper than the
// note before it becomes that note's child. A note's text is the source lines under its heading
// up to the next one, as they are, without the blank line the writer puts around them, with the
// writer's escaping backslash taken away again and, outside code and HTML, the two spaces of a
// hard break taken off a paragraph's line that its paragraph goes on after. A title's "&#32;",
// "&#9;" and "&amp;" are a space, a tab and '&'. Text before the first heading is a first note
// titled after the file's name.
bool readMarkdown(QIODevice& in, const QString& sourceName, NoteList& nodes,
                  OutlineReadError& error);

// Writes each note as a heading of its depth ("## Title"), then a blank line, its text and
// another blank line. Notes deeper than six levels are level-6 headings with their outline
// number before the title ("###### 1.2.3.4.5.6.1. Title"). A title's spaces and tabs at either
// end are written as "&#32;" and "&#9;" (a heading drops them), and an '&' that would begin one
// of these or "&amp;" as "&amp;". A note's text is Markdown as the note has it, parsed before it
// is written: a line gets one backslash in front only where it would make a heading of the
// outline, open a code fence or HTML block that would run on into the next note, or begin with a
// backslash that the reader would take for the writer's; code and HTML blocks are written as they
// are; a paragraph's line that the paragraph goes on after ends in two spaces, a hard break, so
// the note's line breaks show. UTF-8, LF line breaks.
bool writeMarkdown(const NoteList& nodes, QIODevice& out, QString& error);
