// The outline pane's export commands: the whole outline as a text file, as a note file or as text
// on the clipboard, with heading numbers when the options ask for them.

#include "outline/CTallyView.h"

#include "document/CTallysmithDoc.h"
#include "document/CommandIds.h"
#include "document/SaveFilePrompt.h"
#include "export/CNoteExporter.h"
#include "framework/CmdTarget.h"
#include "framework/Prompter.h"
#include "framework/ui/WaitCursor.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

static_assert(int(CNoteExporter::TextFile) == SaveFileKind::TextFile &&
                  int(CNoteExporter::NoteFile) == SaveFileKind::NoteFile &&
                  int(CNoteExporter::HtmlFile) == SaveFileKind::HtmlFile,
              "the save prompt and the exporter number the file kinds alike");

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

void CTallyView::RegisterExportCommands()
{
    OnCommand(ID::EXPORT_TEXT, [this] { OnExportTextFile(); });
    OnCommand(ID::EXPORT_NOTE, [this] { OnExportAsNote(); });
    OnCommand(ID::EXPORT_CLIPBOARD, [this] { OnExportToClipboard(); });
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

bool CTallyView::ExportNotes(int kind)
{
    CTallysmithDoc* doc = GetDocument();
    if (!doc)
        return false;
    // The export shows what is on screen, including what was just typed into the note.
    SaveCurrentNote();

    QString path;
    if (kind != CNoteExporter::Clipboard &&
        !PromptSaveFile(kind, path, doc->DocumentFolder(), doc->ProposedFileName()))
        return false;

    CNoteExporter exporter(doc->GetNodeList());
    exporter.SetNumberHeadings(doc->GetOptions().GetNumberAttributesOnExport());
    bool done = false;
    QString error;
    {
        const WaitCursor wait;
        if (kind == CNoteExporter::Clipboard) {
            QString text;
            done = exporter.BuildClipboardText(&text, &error) && CopyToClipboard(text, &error);
        } else {
            const CNoteExporter::ExportOutcome outcome =
                exporter.ExportToFile(static_cast<CNoteExporter::Kind>(kind), path);
            done = outcome.ok;
            if (!done)
                error = outcome.GetMessage(path);
        }
    }
    CPrompter& prompter = CPrompter::Get();
    if (!done) {
        prompter.MessageBox(error, QString(), MB::OK | MB::ICONEXCLAMATION);
        return false;
    }
    prompter.MessageBox(QStringLiteral("Exported Notes"), QStringLiteral("Jotterwick"),
                        MB::OK | MB::SETFOREGROUND);
    return true;
}
