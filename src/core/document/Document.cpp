// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/document/Document.h"

#include "core/io/ArchiveFile.h"
#include "core/io/HeapPolicy.h"
#include "core/document/Prompter.h"

CView::~CView()
{
    if (m_pDocument)
        m_pDocument->RemoveView(this);
}

void CView::OnUpdate(CView*, qintptr) {}

CDocument::~CDocument()
{
    for (CView* view : std::as_const(m_views))
        view->m_pDocument = nullptr;
}

void CDocument::AddView(CView* view)
{
    if (view->m_pDocument)
        view->m_pDocument->RemoveView(view);
    m_views.append(view);
    view->m_pDocument = this;
}

void CDocument::RemoveView(CView* view)
{
    m_views.removeAll(view);
    view->m_pDocument = nullptr;
}

void CDocument::UpdateAllViews(CView* sender, qintptr hint)
{
    // Copied: an update may add or remove views.
    const QList<CView*> views = m_views;
    for (CView* view : views) {
        if (view != sender)
            view->OnUpdate(sender, hint);
    }
}

void CDocument::InitialUpdateAllViews()
{
    const QList<CView*> views = m_views;
    for (CView* view : views)
        view->OnInitialUpdate();
}

void CDocument::SetModifiedFlag(bool modified)
{
    if (m_bModified == modified)
        return;
    m_bModified = modified;
    OnModifiedChanged(modified);
    Q_EMIT modifiedChanged(modified);
}

bool CDocument::OnNewDocument()
{
    DeleteContents();
    HeapPolicy::ReturnFreeMemory();
    m_strPathName.clear();
    SetModifiedFlag(false);
    return true;
}

bool CDocument::OnOpenDocument(const QString& path)
{
    m_bContentsLost = false;
    // A pipe is refused: the window would wait, frozen, for something to write into it.
    NativeReadOptions options;
    options.refusePipes = true;
    const FileOutcome outcome = LoadArchiveFile(
        path,
        [this](CArchive& ar) {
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
        ReportSaveLoadException(outcome, path, true);
        return false;
    }
    m_bContentsLost = false;
    m_fileIdentity = outcome.identity;
    m_fileDigest = outcome.digest;
    SetModifiedFlag(false);
    return true;
}

bool CDocument::OnSaveDocument(const QString& path)
{
    const FileOutcome outcome = StoreArchiveFile(
        path, [this](CArchive& ar) { Serialize(ar); }, BackupsForSave(), ExpectedFileForSave(path));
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

void CDocument::OnCloseDocument()
{
    DeleteContents();
    HeapPolicy::ReturnFreeMemory();
}

bool CDocument::OnFileNew()
{
    if (!SaveModified())
        return false;
    if (!OnNewDocument())
        return false;
    InitialUpdateAllViews();
    return true;
}

bool CDocument::OpenDocumentFile(const QString& path)
{
    if (!m_strPathName.isEmpty() && path == m_strPathName) {
        Q_EMIT activateRequested();
        return true;
    }
    if (!SaveModified())
        return false;
    // An open given up before reading (a Cancel) has lost nothing, whatever an earlier one did.
    m_bContentsLost = false;
    if (!OnOpenDocument(path)) {
        if (m_bContentsLost) {
            // What was read is gone and the old contents with it: carry on with a new document.
            m_strPathName.clear();
            OnNewDocument();
            InitialUpdateAllViews();
        }
        return false;
    }
    m_strPathName = path;
    InitialUpdateAllViews();
    return true;
}

void CDocument::ReportSaveLoadException(const FileOutcome& outcome, const QString& path,
                                        bool loading)
{
    AfxMessageBox(outcome.GetMessage(path, loading), MB::OK | MB::ICONEXCLAMATION);
}

void CDocument::ReportSaveFailure(const QString& message)
{
    m_strLastSaveError = message;
    if (!m_bHoldSaveReports)
        AfxMessageBox(message, MB::OK | MB::ICONEXCLAMATION);
}
