// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/formats/OutlineReader.h"

#include <QString>

class NoteList;
class QIODevice;

// Indented text: each line that is not blank a note titled with the line's text. Its level is
// its indentation: one level per tab, or per the smallest run of leading spaces in the file; a
// line more than one level deeper than the line before it becomes that line's child.
bool readIndentedText(QIODevice& in, const QString& sourceName, NoteList& nodes,
                      OutlineReadError& error);
