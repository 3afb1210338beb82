// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/outline/OutlineTransfer.h"

#include "app/ActionRegistry.h"
#include "app/Prompter.h"
#include "app/SaveFilePrompt.h"
#include "app/outline/OutlineView.h"
#include "app/ui/WaitCursor.h"
#include "core/document/NoteDocument.h"
#include "core/document/RegistryValues.h"
#include "core/formats/OutlineFormats.h"
#include "core/io/NativePath.h"
#include "core/outline/InsertNotesCommand.h"
#include "core/outline/OutlineModel.h"
#include "core/outline/OutlineRules.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QUndoStack>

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

OutlineTransfer::OutlineTransfer(OutlineView* view, QObject* parent) : QObject(parent), m_view(view)
{
    connect(view, &OutlineView::stateChanged, this, &OutlineTransfer::updateActions);
}

NoteDocument* OutlineTransfer::document() const
{
    return m_view->GetDocument();
}

void OutlineTransfer::connectActions(const ActionRegistry& actions)
{
    const auto on = [&](const char* id, auto run) {
        QAction* action = actions.action(id);
        connect(action, &QAction::triggered, this, [this, run] {
            run();
            m_view->updateActions();
        });
        return action;
    };
    on("exportText", [this] { exportTextFile(); });
    on("exportNote", [this] { exportAsNote(); });
    on("exportClipboard", [this] { exportToClipboard(); });
    on("exportOpml", [this] { exportNotes(OutlineExporter::OpmlFile); });
    on("exportMarkdown", [this] { exportNotes(OutlineExporter::MarkdownFile); });
    on("exportWebPage", [this] { exportNotes(OutlineExporter::WebFile); });
    on("fileImport", [this] { importFile(); });
    m_insertOutline = on("noteInsertOutline", [this] { insertOutlineFromFile(); });
    updateActions();
}

void OutlineTransfer::updateActions()
{
    if (!m_insertOutline)
        return;
    const NoteDocument* doc = document();
    m_insertOutline->setEnabled(doc && doc->IsDocumentOpen());
}

bool OutlineTransfer::exportNotes(OutlineExporter::Kind kind)
{
    NoteDocument* doc = document();
    if (!doc)
        return false;
    // The export shows what is on screen, including what was just typed into the note.
    m_view->SaveCurrentNote();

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
    // Done is said in passing; only what was lost on the way needs an answer.
    doc->ShowStatus(
        kind == OutlineExporter::Clipboard
            ? QStringLiteral("Exported Notes to the clipboard")
            : QStringLiteral("Exported Notes to %1").arg(QDir::toNativeSeparators(path)));
    if (leftOut > 0)
        prompter.showMessage(FormatWriting(kind)->LeftOutNote(leftOut));
    return true;
}

bool OutlineTransfer::promptImportFile(const QString& title, NoteList& nodes, QString& path)
{
    NoteDocument* doc = document();
    if (!doc)
        return false;
    // The dialog starts where the user last opened a file, as File > Open does.
    QString folder = Registry::OpenFolder.Get();
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = doc->DocumentFolder();
    FileDialogRequest request;
    request.title = title;
    request.filter = ImportDialogFilter();
    request.initialFolder = folder;
    request.mustExist = true;
    Prompter& prompter = Prompter::Get();
    if (!prompter.FileDialog(request, path) || path.isEmpty())
        return false;
    Registry::OpenFolder.Set(QFileInfo(path).absolutePath());

    const OutlineFormat* format = FormatForReading(path);
    if (!format) {
        QStringList known;
        for (const OutlineFormat& f : OutlineFormats()) {
            if (f.CanRead())
                known << QStringLiteral(".") + f.Extensions().join(QStringLiteral(", ."));
        }
        prompter.showMessage(
            QStringLiteral("%1 cannot be imported: its name does not say which "
                           "kind of outline it holds. Outlines are read from "
                           "files ending in %2.")
                .arg(QDir::toNativeSeparators(path), known.join(QStringLiteral(", "))));
        return false;
    }
    OutlineImport imported;
    {
        const WaitCursor wait;
        // A pipe is refused: the window would wait, frozen, for something to write into it.
        imported = ImportOutline(*format, NativePath::FromString(path), nodes, true);
    }
    if (!imported.ok) {
        prompter.showMessage(imported.message);
        return false;
    }
    if (!imported.notice.isEmpty())
        prompter.showMessage(imported.notice, MessageIcon::Information);
    return true;
}

bool OutlineTransfer::importFile()
{
    NoteDocument* doc = document();
    if (!doc)
        return false;
    NoteList nodes;
    QString path;
    if (!promptImportFile(QStringLiteral("Import"), nodes, path))
        return false;
    return doc->OpenImported(std::move(nodes), path).done();
}

bool OutlineTransfer::insertOutlineFromFile()
{
    NoteDocument* doc = document();
    if (!doc || !doc->IsDocumentOpen())
        return false;
    NoteList nodes;
    QString path;
    if (!promptImportFile(QStringLiteral("Insert Outline from File"), nodes, path))
        return false;
    // The text being typed is the note's before anything moves.
    m_view->SaveCurrentNote();

    OutlineModel* model = m_view->GetModel();
    // The outline follows the selected note and its sub-tree, at its level; with the root
    // selected it goes to the end, at the top.
    const OutlineRules::Place place = OutlineRules::importPlace(*model, m_view->GetCurrentPos());
    const qsizetype newPos = OutlineRules::positionAt(*model, place);
    const std::vector<quint32> depths = OutlineModel::ShapeFromLevels(nodes, false);
    const quint32 base = model->Depth(place.parentPos);
    std::vector<std::unique_ptr<Note>> run;
    run.reserve(depths.size());
    for (qsizetype pos = 1; pos <= nodes.GetCount(); ++pos) {
        auto node = std::make_unique<Note>();
        node->CopyFrom(*nodes.GetAt(pos));
        node->SetLevel(base + depths[size_t(pos - 1)]);
        run.push_back(std::move(node));
    }
    nodes.RemoveAll();
    const qsizetype before = model->GetCount();
    doc->GetHistory().push(new InsertNotesCommand(model, QStringLiteral("Insert Outline from File"),
                                                  place.parentPos, place.row, std::move(run),
                                                  depths));
    if (model->GetCount() == before)
        return false;
    doc->SetShownNote(m_view->GetCurrentPos());
    m_view->setCurrentIndex(m_view->IndexAt(newPos));
    return true;
}
