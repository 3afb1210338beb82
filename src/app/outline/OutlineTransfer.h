// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/outline/OutlineCommands.h"
#include "core/formats/OutlineExporter.h"

#include <QObject>
#include <QString>

class ActionRegistry;
class NoteDocument;
class NoteList;
class OutlineView;
class QAction;

// The outline's import and export commands. Export writes the whole outline as a text file, a
// note file, text on the clipboard (with heading numbers when the options ask for them), OPML,
// Markdown or a web page, asking for the file first (not for the clipboard); it says "Exported
// Notes to <file>" in the status bar once it is done, or why it failed in a box. Import takes
// another program's outline as a new document (File > Import) or below the selected note as one
// step of the history (Insert Outline from File); a file that cannot be read is reported and
// changes nothing.
class OutlineTransfer : public OutlineCommands
{
    Q_OBJECT

public:
    explicit OutlineTransfer(OutlineView* view, QObject* parent = nullptr);

    void connectActions(const ActionRegistry& actions);
    void updateActions();

    // True when the outline was exported.
    bool exportTextFile() { return exportNotes(OutlineExporter::TextFile); }
    bool exportAsNote() { return exportNotes(OutlineExporter::NoteFile); }
    bool exportToClipboard() { return exportNotes(OutlineExporter::Clipboard); }
    bool exportNotes(OutlineExporter::Kind kind);

    // True when the notes were taken in.
    bool importFile();
    bool insertOutlineFromFile();

private:
    // Asks for a file of a readable format and reads it whole into `nodes`; false, after any
    // message, when there is nothing to take in.
    bool promptImportFile(const QString& title, NoteList& nodes, QString& path);

    QAction* m_insertOutline = nullptr;
};
