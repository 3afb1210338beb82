// SPDX-License-Identifier: GPL-3.0-or-later
// The outline pane's export commands: the whole outline as a text file, as a note file, as text
// on the clipboard (with heading numbers when the options ask for them), as OPML or as Markdown.

#include "app/outline/OutlineView.h"

#include "app/Prompter.h"
#include "app/SaveFilePrompt.h"
#include "app/ui/WaitCursor.h"
#include "core/document/NoteDocument.h"
#include "core/formats/OutlineExporter.h"
#include "core/formats/OutlineFormats.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>

namespace {

// Hands `text` to the system clipboard in one step. Whether it took it shows only by asking for
// it back: a clipboard that another program holds, or none at all, gives something else.
bool CopyToClipboard(const QString& text, QString* error)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard) {
        clipboard->setText(text);
        const QMimeData* data = clipboard->mimeData();
        if (data && data->hasText()) {
            const QString held = data->text();
            if (held.size() == text.size() && held == text)
                return true;
        }
    }
    *error = QStringLiteral("The notes could not be put on the clipboard: it did not take the "
                            "text. Try the export again, or export to a file.");
    return false;
}

} // namespace

void OutlineView::RegisterExportCommands(const ActionRegistry& actions)
{
    connectAction(actions, "exportText", [this] { OnExportTextFile(); });
    connectAction(actions, "exportNote", [this] { OnExportAsNote(); });
    connectAction(actions, "exportClipboard", [this] { OnExportToClipboard(); });
    connectAction(actions, "exportOpml", [this] { ExportNotes(OutlineExporter::OpmlFile); });
    connectAction(actions, "exportMarkdown",
                  [this] { ExportNotes(OutlineExporter::MarkdownFile); });
}

bool OutlineView::OnExportTextFile()
{
    return ExportNotes(OutlineExporter::TextFile);
}

bool OutlineView::OnExportAsNote()
{
    return ExportNotes(OutlineExporter::NoteFile);
}

bool OutlineView::OnExportToClipboard()
{
    return ExportNotes(OutlineExporter::Clipboard);
}

bool OutlineView::ExportNotes(OutlineExporter::Kind kind)
{
    NoteDocument* doc = GetDocument();
    if (!doc)
        return false;
    // The export shows what is on screen, including what was just typed into the note.
    SaveCurrentNote();

    QString path;
    if (kind != OutlineExporter::Clipboard &&
        !PromptSaveFile(FormatWriting(kind)->SaveType(), path, doc->DocumentFolder(),
                        doc->ProposedFileName()))
        return false;

    OutlineExporter exporter(doc->GetNodeList());
    exporter.SetNumberHeadings(doc->GetOptions().GetNumberAttributesOnExport());
    exporter.SetTitle(QFileInfo(doc->ProposedFileName()).completeBaseName());
    qint64 leftOut = 0;
    bool done = false;
    QString error;
    {
        const WaitCursor wait;
        if (kind == OutlineExporter::Clipboard) {
            QString text;
            done = exporter.BuildClipboardText(&text, &error) && CopyToClipboard(text, &error);
        } else {
            const OutlineExporter::ExportOutcome outcome = exporter.ExportToFile(kind, path);
            done = outcome.ok;
            leftOut = outcome.leftOut;
            if (!done)
                error = outcome.GetMessage(path);
        }
    }
    Prompter& prompter = Prompter::Get();
    if (!done) {
        prompter.showMessage(error);
        return false;
    }
    QString message = QStringLiteral("Exported Notes");
    if (leftOut > 0)
        message += QLatin1Char('\n') + FormatWriting(kind)->LeftOutNote(leftOut);
    prompter.messageBox(message, QStringLiteral("Jotterwick"), MessageButtons::Ok,
                        MessageIcon::None);
    return true;
}
