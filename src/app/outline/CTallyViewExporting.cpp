// SPDX-License-Identifier: GPL-3.0-or-later
// The outline pane's export commands: the whole outline as a text file, as a note file, as text
// on the clipboard (with heading numbers when the options ask for them), as OPML or as Markdown.

#include "app/outline/CTallyView.h"

#include "core/document/CTallysmithDoc.h"
#include "core/document/SaveFilePrompt.h"
#include "core/formats/CNoteExporter.h"
#include "core/formats/OutlineFormats.h"
#include "core/document/Prompter.h"
#include "app/ui/WaitCursor.h"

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

void CTallyView::RegisterExportCommands(const ActionRegistry& actions)
{
    connectAction(actions, "exportText", [this] { OnExportTextFile(); });
    connectAction(actions, "exportNote", [this] { OnExportAsNote(); });
    connectAction(actions, "exportClipboard", [this] { OnExportToClipboard(); });
    connectAction(actions, "exportOpml", [this] { ExportNotes(CNoteExporter::OpmlFile); });
    connectAction(actions, "exportMarkdown", [this] { ExportNotes(CNoteExporter::MarkdownFile); });
}

bool CTallyView::OnExportTextFile()
{
    return ExportNotes(CNoteExporter::TextFile);
}

bool CTallyView::OnExportAsNote()
{
    return ExportNotes(CNoteExporter::NoteFile);
}

bool CTallyView::OnExportToClipboard()
{
    return ExportNotes(CNoteExporter::Clipboard);
}

bool CTallyView::ExportNotes(CNoteExporter::Kind kind)
{
    CTallysmithDoc* doc = GetDocument();
    if (!doc)
        return false;
    // The export shows what is on screen, including what was just typed into the note.
    SaveCurrentNote();

    QString path;
    if (kind != CNoteExporter::Clipboard &&
        !PromptSaveFile(FormatWriting(kind)->SaveType(), path, doc->DocumentFolder(),
                        doc->ProposedFileName()))
        return false;

    CNoteExporter exporter(doc->GetNodeList());
    exporter.SetNumberHeadings(doc->GetOptions().GetNumberAttributesOnExport());
    exporter.SetTitle(QFileInfo(doc->ProposedFileName()).completeBaseName());
    qint64 leftOut = 0;
    bool done = false;
    QString error;
    {
        const WaitCursor wait;
        if (kind == CNoteExporter::Clipboard) {
            QString text;
            done = exporter.BuildClipboardText(&text, &error) && CopyToClipboard(text, &error);
        } else {
            const CNoteExporter::ExportOutcome outcome = exporter.ExportToFile(kind, path);
            done = outcome.ok;
            leftOut = outcome.leftOut;
            if (!done)
                error = outcome.GetMessage(path);
        }
    }
    CPrompter& prompter = CPrompter::Get();
    if (!done) {
        prompter.MessageBox(error, QString(), MB::OK | MB::ICONEXCLAMATION);
        return false;
    }
    QString message = QStringLiteral("Exported Notes");
    if (leftOut > 0)
        message += QLatin1Char('\n') + FormatWriting(kind)->LeftOutNote(leftOut);
    prompter.MessageBox(message, QStringLiteral("Jotterwick"), MB::OK | MB::SETFOREGROUND);
    return true;
}
