// SPDX-License-Identifier: GPL-3.0-or-later
// The outline pane's import commands: another program's outline as a new document (File >
// Import) or below the selected note (Insert Outline from File).

#include "app/outline/OutlineView.h"

#include "app/Prompter.h"
#include "app/ui/WaitCursor.h"
#include "core/document/NoteDocument.h"
#include "core/document/RegistryValues.h"
#include "core/formats/OutlineFormats.h"
#include "core/io/NativePath.h"
#include "core/outline/InsertNotesCommand.h"
#include "core/outline/OutlineModel.h"
#include "core/outline/OutlineRules.h"

#include <QDir>
#include <QFileInfo>

void OutlineView::RegisterImportCommands(const ActionRegistry& actions)
{
    connectAction(actions, "fileImport", [this] { OnFileImport(); });
    m_actions.insertOutline =
        connectAction(actions, "noteInsertOutline", [this] { OnInsertOutlineFromFile(); });
}

bool OutlineView::PromptImportFile(const QString& title, NoteList& nodes, QString& path)
{
    NoteDocument* doc = GetDocument();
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

bool OutlineView::OnFileImport()
{
    NoteDocument* doc = GetDocument();
    if (!doc)
        return false;
    NoteList nodes;
    QString path;
    if (!PromptImportFile(QStringLiteral("Import"), nodes, path))
        return false;
    return doc->OpenImported(std::move(nodes), path).done();
}

bool OutlineView::OnInsertOutlineFromFile()
{
    NoteDocument* doc = GetDocument();
    if (!doc || !doc->IsDocumentOpen())
        return false;
    NoteList nodes;
    QString path;
    if (!PromptImportFile(QStringLiteral("Insert Outline from File"), nodes, path))
        return false;
    // The text being typed is the note's before anything moves.
    SaveCurrentNote();

    // The outline follows the selected note and its sub-tree, at its level; with the root
    // selected it goes to the end, at the top.
    const OutlineRules::Place place = OutlineRules::importPlace(*m_pModel, m_nCurrentPos);
    const qsizetype newPos = OutlineRules::positionAt(*m_pModel, place);
    const std::vector<quint32> depths = OutlineModel::ShapeFromLevels(nodes, false);
    const quint32 base = m_pModel->Depth(place.parentPos);
    std::vector<std::unique_ptr<Note>> run;
    run.reserve(depths.size());
    for (qsizetype pos = 1; pos <= nodes.GetCount(); ++pos) {
        auto node = std::make_unique<Note>();
        node->CopyFrom(*nodes.GetAt(pos));
        node->SetLevel(base + depths[size_t(pos - 1)]);
        run.push_back(std::move(node));
    }
    nodes.RemoveAll();
    const qsizetype before = m_pModel->GetCount();
    Push(new InsertNotesCommand(m_pModel, QStringLiteral("Insert Outline from File"),
                                place.parentPos, place.row, std::move(run), depths));
    if (m_pModel->GetCount() == before)
        return false;
    doc->SetShownNote(m_nCurrentPos);
    setCurrentIndex(IndexAt(newPos));
    return true;
}
