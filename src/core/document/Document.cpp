// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/document/Document.h"

#include "core/io/ArchiveFile.h"
#include "core/io/HeapPolicy.h"

Document::~Document() = default;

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
        ReportSaveLoadException(outcome, path, true);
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

bool Document::OnFileNew()
{
    if (!SaveModified())
        return false;
    if (!OnNewDocument())
        return false;
    Q_EMIT notesReset();
    return true;
}

bool Document::OpenDocumentFile(const QString& path)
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
            Q_EMIT notesReset();
        }
        return false;
    }
    m_strPathName = path;
    Q_EMIT notesReset();
    return true;
}

void Document::ReportSaveLoadException(const FileOutcome& outcome, const QString& path,
                                       bool loading)
{
    Q_EMIT failureReported(outcome.GetMessage(path, loading));
}

void Document::ReportSaveFailure(const QString& message)
{
    m_strLastSaveError = message;
    if (!m_bHoldSaveReports)
        Q_EMIT failureReported(message);
}
