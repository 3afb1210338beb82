#pragma once

#include "export/OutlineReader.h"

#include <QString>

class NodeList;
class QIODevice;

// One Markdown file as an outline. Each heading outside lists and quotes (ATX or Setext, found
// by a CommonMark parser, so a '#' line in a code block stays text) is a note at its level,
// counted from the shallowest level in the file; a heading more than one level deeper than the
// note before it becomes that note's child. A note's text is the source lines under its heading
// up to the next one, as they are, without the blank line the writer puts around them and with
// the writer's escaping backslash taken away again. Text before the first heading is a first
// note titled after the file's name.
bool ReadMarkdown(QIODevice& in, const QString& sourceName, NodeList& nodes,
                  OutlineReadError& error);

// Writes each note as a heading of its depth ("## Title"), then a blank line, its text and
// another blank line. Notes deeper than six levels are level-6 headings with their outline
// number before the title ("###### 1.2.3.4.5.6.1. Title"). A text line that a reader would take
// for a heading or a heading's underline gets one backslash in front. UTF-8, LF line breaks.
bool WriteMarkdown(const NodeList& nodes, QIODevice& out, QString& error);
