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
bool copyToClipboard(const QString& text, QString* error)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard) {
        clipboard->setText(text);
        const QMimeData* data = clipboard->mimeData();
        if (data && data->hasText()) {
            const QString held = data->text();
            // Another program may have put its own text there in the meantime, so finding some
            // text is not enough. Comparing the sizes first avoids a full comparison when they
            // differ.
            if (held.size() == text.size() && held == text)
                return true;
        }
    }
    *error = QStringLiteral("The notes could not be put on the clipboard: it did not take the "
                            "text. Try the export again, or export to a file.");
    return false;
}

} // namespace

OutlineTransfer::OutlineTransfer(OutlineView* view, QObject* parent) : OutlineCommands(view, parent)
{
    // What can be done depends on the open document, so the action is looked at again whenever the
    // view reports a change.
    connect(view, &OutlineView::stateChanged, this, &OutlineTransfer::updateActions);
}

void OutlineTransfer::connectActions(const ActionRegistry& actions)
{
    const auto on = [&](const char* id, auto run) { return onAction(actions, id, run); };
    on("exportText", [this] { exportTextFile(); });
    on("exportNote", [this] { exportAsNote(); });
    on("exportClipboard", [this] { exportToClipboard(); });
    on("exportOpml", [this] { exportNotes(OutlineExporter::OpmlFile); });
    on("exportMarkdown", [this] { exportNotes(OutlineExporter::MarkdownFile); });
    on("exportWebPage", [this] { exportNotes(OutlineExporter::WebFile); });
    on("fileImport", [this] { importFile(); });
    // Only this action is kept, because it is the only one switched on and off here; the others
    // check for a document when they run.
    m_insertOutline = on("noteInsertOutline", [this] { insertOutlineFromFile(); });
    updateActions();
}

void OutlineTransfer::updateActions()
{
    // Null until connectActions has run, while the view may already be sending signals.
    if (!m_insertOutline)
        return;
    const NoteDocument* doc = document();
    m_insertOutline->setEnabled(doc && doc->isDocumentOpen());
}

bool OutlineTransfer::exportNotes(OutlineExporter::Kind kind)
{
    NoteDocument* doc = document();
    if (!doc)
        return false;
    // The export shows what is on screen, including what was just typed into the note.
    m_view->saveCurrentNote();

    QString path;
    // The clipboard needs no file, so no dialog opens for it and the path stays empty. A cancelled
    // dialog ends the export without a message.
    if (kind != OutlineExporter::Clipboard &&
        !promptSaveFile(formatWriting(kind)->saveType(), path, doc->documentFolder(),
                        doc->proposedFileName()))
        return false;

    OutlineExporter exporter(doc->nodeList());
    exporter.setNumberHeadings(doc->options().numberAttributesOnExport());
    exporter.setTitle(QFileInfo(doc->proposedFileName()).completeBaseName());
    qint64 leftOut = 0;
    bool done = false;
    QString error;
    {
        // The block ends the wait cursor before any message is shown, so the user does not answer
        // a prompt under it.
        const WaitCursor wait;
        if (kind == OutlineExporter::Clipboard) {
            QString text;
            // The text goes to the clipboard only when it was built whole; otherwise the error
            // from building it is the one reported.
            done = exporter.buildClipboardText(&text, &error) && copyToClipboard(text, &error);
        } else {
            const OutlineExporter::ExportOutcome outcome = exporter.exportToFile(kind, path);
            done = outcome.ok;
            leftOut = outcome.leftOut;
            if (!done)
                error = outcome.message(path);
        }
    }
    Prompter& prompter = Prompter::instance();
    if (!done) {
        prompter.showMessage(error);
        return false;
    }
    // Done is said in passing; only what was lost on the way needs an answer.
    doc->showStatus(
        kind == OutlineExporter::Clipboard
            ? QStringLiteral("Exported Notes to the clipboard")
            : QStringLiteral("Exported Notes to %1").arg(QDir::toNativeSeparators(path)));
    // Stays 0 for the clipboard. The export still counts as done when something was left out, and
    // the user is told what the file lacks.
    if (leftOut > 0)
        prompter.showMessage(formatWriting(kind)->leftOutNote(leftOut));
    return true;
}

bool OutlineTransfer::promptImportFile(const QString& title, NoteList& nodes, QString& path)
{
    // Asks for the file, finds its format and reads it into `nodes`. Each failure is reported here
    // and a cancelled dialog is silent, so the callers need only stop on false.
    NoteDocument* doc = document();
    if (!doc)
        return false;
    // The dialog starts where the user last opened a file, as File > Open does.
    QString folder = Registry::OpenFolder.value();
    // The remembered folder may have been deleted or be on a drive that is gone; the document's
    // folder is used then.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = doc->documentFolder();
    FileDialogRequest request;
    request.title = title;
    request.filter = importDialogFilter();
    request.initialFolder = folder;
    request.mustExist = true;
    Prompter& prompter = Prompter::instance();
    if (!prompter.fileDialog(request, path) || path.isEmpty())
        return false;
    // Remembered as soon as a file is chosen, so the next dialog opens there even when this file
    // turns out to be unreadable.
    Registry::OpenFolder.setValue(QFileInfo(path).absolutePath());

    const OutlineFormat* format = formatForReading(path);
    if (!format) {
        QStringList known;
        for (const OutlineFormat& f : outlineFormats()) {
            // The leading dot and the separator together give each ending its dot: "md" and
            // "markdown" become ".md, .markdown".
            if (f.canRead())
                known << QStringLiteral(".") + f.extensionList().join(QStringLiteral(", ."));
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
        imported = importOutline(*format, NativePath::fromString(path), nodes, true);
    }
    if (!imported.ok) {
        prompter.showMessage(imported.message);
        return false;
    }
    // The import worked, but there is something to tell about it; it does not stop the caller.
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
    return doc->openImported(std::move(nodes), path).done();
}

bool OutlineTransfer::insertOutlineFromFile()
{
    NoteDocument* doc = document();
    // Unlike Import, which opens the file as a document, this adds to the open one and so needs it
    // before asking for a file.
    if (!doc || !doc->isDocumentOpen())
        return false;
    NoteList nodes;
    QString path;
    if (!promptImportFile(QStringLiteral("Insert Outline from File"), nodes, path))
        return false;
    // The text being typed is the note's before anything moves.
    m_view->saveCurrentNote();

    OutlineModel* model = m_view->outlineModel();
    // The outline follows the selected note and its sub-tree, at its level; with the root
    // selected it goes to the end, at the top.
    const OutlineRules::Place place =
        m_view->keptInBranch(OutlineRules::importPlace(*model, m_view->currentPos()));
    // Worked out before the insertion, from the outline the place refers to. Afterwards the first
    // inserted note stands at this position, and the selection below uses it.
    const qsizetype newPos = OutlineRules::positionAt(*model, place);
    const std::vector<quint32> depths = OutlineModel::shapeFromLevels(nodes, false);
    const quint32 base = model->depth(place.parentPos);
    std::vector<std::unique_ptr<Note>> run;
    run.reserve(depths.size());
    // Notes are counted from 1 and the depths from 0, hence pos - 1. Levels are shifted by the
    // depth of the new parent: with a base of 2, a note of depth 1 in the file gets level 3, and
    // one of depth 2 gets level 4.
    for (qsizetype pos = 1; pos <= nodes.count(); ++pos) {
        auto node = std::make_unique<Note>();
        // The list keeps its own notes, so each one is copied. The new id is set after the copy,
        // so that it is the one that lasts.
        node->copyFrom(*nodes.at(pos));
        // An imported note is a new note here, whatever file it came from.
        node->setId(Note::newId());
        node->setLevel(base + depths[size_t(pos - 1)]);
        run.push_back(std::move(node));
    }
    nodes.removeAll();
    const qsizetype before = model->count();
    // The undo stack takes ownership of the command and runs it during push, so the notes are in
    // the outline when push returns.
    doc->history().push(new InsertNotesCommand(model, QStringLiteral("Insert Outline from File"),
                                               place.parentPos, place.row, std::move(run), depths));
    // An unchanged count means nothing was inserted, as with a file that holds no notes; the
    // selection is then left alone.
    if (model->count() == before)
        return false;
    doc->setShownNote(m_view->currentPos());
    m_view->setCurrentIndex(m_view->indexAtPosition(newPos));
    return true;
}
