// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/formats/OutlineExporter.h"
#include "core/formats/OutlineReader.h"
#include "core/formats/SaveFileType.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <vector>

class NativePath;

// One outline format the program reads or writes. The window's file dialogs, Tools > Export,
// File > Import and nte all read the table of them, so a new format is one row.
struct OutlineFormat
{
    // The name scripts give it (nte's --format); unique in the table.
    const char* name;
    // What the file dialogs call its files ("OPML files").
    const char* label;
    // Its file extensions without the dot, separated by spaces, the one a save proposes first;
    // empty for the clipboard.
    const char* extensions;
    // The title of the save prompt that exports it.
    const char* saveTitle;
    // What nte's help says the format's export writes, and what its import reads (null where
    // there is no reader).
    const char* writeHelp;
    const char* readHelp;
    // Turns a file of the format into notes; null where the format is only written.
    OutlineReaderFn read;
    // Writes it, as the exporter's kind; NoWriter where the format is only read.
    int writeKind;

    static constexpr int NoWriter = -1;

    bool canRead() const { return read != nullptr; }
    bool canWrite() const { return writeKind != NoWriter; }
    OutlineExporter::Kind kind() const { return static_cast<OutlineExporter::Kind>(writeKind); }
    QStringList extensionList() const;
    // "OPML files (*.opml)|*.opml||", the form the program's file prompts take.
    QString dialogFilter() const;
    // What the save prompt asks for when the format is exported.
    SaveFileType saveType() const;
    // What the user is told when an export had to leave out `count` characters.
    QString leftOutNote(qint64 count) const;
};

// Every format, the document's own first.
const std::vector<OutlineFormat>& outlineFormats();
// The .nte document: its row gives the document's dialogs their filter and extension.
const OutlineFormat& documentFormat();
// The row named `name`, or null.
const OutlineFormat* findOutlineFormat(QByteArrayView name);
// The row that writes the exporter's `kind`, or null.
const OutlineFormat* formatWriting(OutlineExporter::Kind kind);
// The readable row whose extensions hold that of `path` (case-insensitive), or null.
const OutlineFormat* formatForReading(const QString& path);
// The names of the rows that can be read, or written, in the table's order.
std::vector<const char*> readableFormatNames();
std::vector<const char*> writableFormatNames();
// What each of them is, for nte's help, in the same order.
std::vector<const char*> readableFormatHelp();
std::vector<const char*> writableFormatHelp();
// The filter of the import prompt: "All outlines" with every readable extension, then one entry
// per readable format.
QString importDialogFilter();

// How reading a file as an outline ended.
struct OutlineImport
{
    bool ok = false;
    // The message for the user when not ok: why, and where in the file when the reader knows.
    QString message;
    // When ok, what the user is still told: what the reader had to change (empty when nothing).
    QString notice;
};

// Reads the file named by `path` as `format` (a regular file, or a pipe unless `refusePipes`)
// into `nodes`, which is left empty on failure; a file without a single note fails too. The message
// names the file as `display`.
OutlineImport importOutline(const OutlineFormat& format, const NativePath& path, NoteList& nodes,
                            bool refusePipes);
// The same for an open device, such as standard input.
OutlineImport importOutline(const OutlineFormat& format, QIODevice& in, const QString& display,
                            NoteList& nodes);
