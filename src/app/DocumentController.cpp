// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/DocumentController.h"

#include "core/document/NoteDocument.h"
#include "core/document/Prompter.h"
#include "core/document/RegistryValues.h"
#include "core/formats/SaveFileType.h"

#include <QDir>
#include <QFileInfo>

DocumentController::DocumentController(NoteDocument* document, QObject* parent)
    : QObject(parent), m_document(document)
{}

void DocumentController::openFile()
{
    // The dialog starts where the user last opened a file, or else beside the document.
    QString folder = Registry::OpenFolder.Get();
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = m_document->DocumentFolder();
    const FileDialogRequest request{true,
                                    QStringLiteral("Jotterwick document"),
                                    DocumentSaveType().filter,
                                    QStringLiteral("nte"),
                                    {},
                                    folder,
                                    OFN::FILEMUSTEXIST | OFN::EXPLORER | OFN::LONGNAMES};
    QString path;
    if (!Prompter::Get().FileDialog(request, path))
        return;
    Registry::OpenFolder.Set(
        QFileInfo(NoteDocument::WithoutTrailingSeparator(path)).absolutePath());
    openChosenFile(path);
}

void DocumentController::openChosenFile(const QString& path)
{
    if (path == m_document->GetDocPath()) {
        const QString question = QStringLiteral("Do you want to revert to the saved file\n'%1'?")
                                     .arg(m_document->GetDocPath());
        if (Prompter::Get().MessageBox(question, QString(), MB::YESNO | MB::ICONQUESTION) != IDYES)
            return;
    }
    m_document->OpenChosenFile(path);
}

bool DocumentController::newDocument()
{
    const QDir dir(NoteDocument::TemplateFolder());
    NewDocumentRequest request;
    request.templates = dir.entryList({QStringLiteral("*.nte")}, QDir::Files, QDir::Unsorted);
    request.templatesFound = !request.templates.isEmpty();
    if (!Prompter::Get().NewDocument(request))
        return false;
    // "From Template" with no template picked starts an empty document rather than trying to
    // open the folder.
    const bool fromTemplate =
        request.templatesFound && request.fromTemplate && !request.templateName.isEmpty();
    m_document->ChooseNew(fromTemplate ? dir.filePath(request.templateName) : QString());
    return m_document->OnFileNew();
}

void DocumentController::save()
{
    if (m_document->NeedsNameToSave()) {
        saveAs();
        return;
    }
    const SaveOutcome outcome = m_document->SaveToOwnFile();
    if (!outcome.saved && !outcome.reason.isEmpty() &&
        Prompter::Get().AskSaveElsewhere(outcome.reason) == ID_SAVE_ELSEWHERE)
        saveAs();
}

bool DocumentController::saveAs()
{
    return m_document->OnFileSaveAs();
}

void DocumentController::revertToBackup()
{
    const QString newestPath = m_document->NewestBackupPath();
    if (newestPath.isEmpty())
        return;
    const QFileInfo newest(newestPath);
    const QString patterns = QStringLiteral("%1 %1*~").arg(
        newest.fileName().replace(QLatin1Char(' '), QLatin1Char('?')));
    FileDialogRequest request;
    request.title = QStringLiteral("Revert to Backup");
    request.filter = QStringLiteral("Backups of %1 (%2)|%2|All files (*)|*||")
                         .arg(QFileInfo(m_document->GetDocPath()).fileName(), patterns);
    request.fileName = newest.fileName();
    request.initialFolder = newest.absolutePath();
    request.flags = OFN::FILEMUSTEXIST | OFN::EXPLORER | OFN::LONGNAMES;
    QString path;
    if (!Prompter::Get().FileDialog(request, path) || path.isEmpty())
        return;
    m_document->RevertToBackup(path);
}

void DocumentController::editPreferences()
{
    // The sheet writes its check boxes back into the raw values, 0 or 1 each.
    Preferences& options = m_document->GetOptions();
    Prompter::Get().EditOptions(options);
    options.Save();
}
