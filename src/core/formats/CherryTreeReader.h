// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/formats/OutlineReader.h"

// CherryTree documents as outlines: each node a note, nested as in the file, titled by its name;
// the text with its formatting dropped, code boxes and tables as their plain text where they
// stand, images and embedded files as "[image]" and "[file: name]". The signature of every
// outline reader (see OutlineReader.h).

// A .ctd document (XML), read as a stream.
bool readCherryTreeXml(QIODevice& in, const QString& sourceName, NoteList& nodes,
                       OutlineReadError& error);
// A .ctb document (SQLite), opened read-only; from a device that is no file, through a temporary
// copy.
bool readCherryTreeDb(QIODevice& in, const QString& sourceName, NoteList& nodes,
                      OutlineReadError& error);
// A password-protected .ctz or .ctx document: refused, saying how to get a copy that can be read.
bool readCherryTreeProtected(QIODevice& in, const QString& sourceName, NoteList& nodes,
                             OutlineReadError& error);
