#pragma once

#include <QString>

// The program's one save-file prompt, for the three export files and the document's Save As.
// The kinds' numbers are the exporter's (1 to 3) and 4 for the document itself.
namespace SaveFileKind {
enum : int
{
    TextFile = 1,
    NoteFile = 2,
    HtmlFile = 3,
    Document = 4,
};
} // namespace SaveFileKind

// The file dialog filter of `kind`, "Name (*.ext)|*.ext||".
QString FileKindFilter(int kind);

// Asks where to save a file of `kind`, starting in `folder` and proposing `documentName` (the
// document's file name) with the kind's extension in place of its own. Confirming a file that
// exists first asks whether to replace it. True with `path` set to the chosen file; false, with
// `path` unchanged, when the user cancels.
bool PromptSaveFile(int kind, QString& path, const QString& folder, const QString& documentName);
