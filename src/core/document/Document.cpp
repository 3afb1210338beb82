// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/document/Document.h"

#include "core/io/ArchiveFile.h"
#include "core/io/HeapPolicy.h"

#include <utility>

DocumentView::~DocumentView()
{
    if (m_pDocument)
        m_pDocument->RemoveView(this);
}

void DocumentView::OnUpdate(DocumentView*, qintptr) {}

Document::~Document()
{
    for (DocumentView* view : std::as_const(m_views))
        view->m_pDocument = nullptr;
}

void Document::AddView(DocumentView* view)
{
    if (view->m_pDocument)
        view->m_pDocument->RemoveView(view);
    m_views.append(view);
    view->m_pDocument = this;
}

void Document::RemoveView(DocumentView* view)
{
    m_views.removeAll(view);
    view->m_pDocument = nullptr;
}

void Document::UpdateAllViews(DocumentView* sender, qintptr hint)
{
    // Copied: an update may add or remove views.
    const QList<DocumentView*> views = m_views;
    for (DocumentView* view : views) {
        if (view != sender)
            view->OnUpdate(sender, hint);
    }
}

void Document::InitialUpdateAllViews()
{
    const QList<DocumentView*> views = m_views;
    for (DocumentView* view : views)
        view->OnInitialUpdate();
}

void Document::SetModifiedFlag(bool modified)
{
    if (m_bModified == modified)
        return;
    m_bModified = modified;
    OnModifiedChanged(modified);
    Q_EMIT modifiedChanged(modified);
}

bool Document::OnNewDocument()
{
    DeleteContents();
    HeapPolicy::ReturnFreeMemory();
    m_strPathName.clear();
    SetModifiedFlag(false);
    return true;
}

bool Document::OnOpenDocument(const QString& path)
{
    m_bContentsLost = false;
    // A pipe is refused: the window would wait, frozen, for something to write into it.
    NativeReadOptions options;
    options.refusePipes = true;
    const FileOutcome outcome = LoadArchiveFile(
        path,
        [this](Archive& ar) {
            // Only now is the file open and read: from here on the old contents are gone.
            DeleteContents();
            m_bContentsLost = true;
            SetModifiedFlag(true);
            Serialize(ar);
        },
        options);
    if (!outcome.IsOk()) {
        if (m_bContentsLost)
            DeleteContents();
        ReportOpenFailure(outcome.GetMessage(path, true));
        return false;
    }
    m_bContentsLost = false;
    m_fileIdentity = outcome.identity;
    m_fileDigest = outcome.digest;
    SetModifiedFlag(false);
    return true;
}

bool Document::OnSaveDocument(const QString& path)
{
    const FileOutcome outcome = StoreArchiveFile(
        path, [this](Archive& ar) { Serialize(ar); }, BackupsForSave(), ExpectedFileForSave(path));
    if (!outcome.IsOk()) {
        ReportSaveFailure(outcome.GetMessage(path, false));
        return false;
    }
    if (const QString note = outcome.BackupNote(); !note.isEmpty())
        ShowSaveNote(note);
    m_strLastSaveError.clear();
    m_fileIdentity = outcome.identity;
    m_fileDigest = outcome.digest;
    SetModifiedFlag(false);
    return true;
}

void Document::OnCloseDocument()
{
    DeleteContents();
    HeapPolicy::ReturnFreeMemory();
}

void Document::BeginOpenStep()
{
    m_openFailures.clear();
    m_bContentsLost = false;
    m_bOpenCancelled = false;
}

OpenOutcome Document::EndOpenStep(bool done)
{
    OpenOutcome outcome;
    outcome.reasons = std::exchange(m_openFailures, {});
    outcome.contentsLost = m_bContentsLost;
    if (!done)
        outcome.result =
            m_bOpenCancelled ? OpenOutcome::Result::Cancelled : OpenOutcome::Result::Failed;
    else if (!outcome.reasons.isEmpty())
        outcome.result = OpenOutcome::Result::Failed;
    m_bContentsLost = false;
    m_bOpenCancelled = false;
    return outcome;
}

OpenOutcome Document::OnFileNew()
{
    if (!SaveModified())
        return OpenOutcome::cancel();
    BeginOpenStep();
    OnNewDocument();
    InitialUpdateAllViews();
    OpenOutcome outcome = EndOpenStep(true);
    // Whatever was to fill the new document and could not be read, the old contents are gone.
    if (outcome.failed())
        outcome.contentsLost = true;
    return outcome;
}

OpenOutcome Document::OpenDocumentFile(const QString& path)
{
    if (!m_strPathName.isEmpty() && path == m_strPathName) {
        Q_EMIT activateRequested();
        return {};
    }
    if (!SaveModified())
        return OpenOutcome::cancel();
    // An open given up before reading (a Cancel) has lost nothing, whatever an earlier one did.
    BeginOpenStep();
    if (!OnOpenDocument(path)) {
        const bool lost = m_bContentsLost;
        if (lost) {
            // What was read is gone and the old contents with it: carry on with a new document.
            m_strPathName.clear();
            OnNewDocument();
            InitialUpdateAllViews();
        }
        OpenOutcome outcome = EndOpenStep(false);
        outcome.contentsLost = lost;
        return outcome;
    }
    m_strPathName = path;
    InitialUpdateAllViews();
    return EndOpenStep(true);
}

void Document::ReportSaveFailure(const QString& message)
{
    m_strLastSaveError = message;
    if (!m_bHoldSaveReports)
        Q_EMIT failureReported(message);
}
