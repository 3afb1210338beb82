// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/document/OpenOutcome.h"
#include "core/io/NativeFile.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtGlobal>

class Archive;
class Document;
struct FileOutcome;

// A view shows a document. The document tells its views when its contents change (with a hint
// saying what changed) and when it has been created or loaded anew.
class DocumentView
{
public:
    virtual ~DocumentView();

    Document* GetDocument() const { return m_pDocument; }

    // A document was created or opened: rebuild from it. By default a general refresh.
    virtual void OnInitialUpdate() { OnUpdate(nullptr, 0); }
    virtual void OnUpdate(DocumentView* sender, qintptr hint);

private:
    friend class Document;
    Document* m_pDocument = nullptr;
};

// The document of a single-document program: contents, the modified flag, the file it came from,
// and the new, open, save and close steps the program's own document builds on.
class Document : public QObject
{
    Q_OBJECT

public:
    Document() = default;
    ~Document() override;

    void AddView(DocumentView* view);
    void RemoveView(DocumentView* view);
    const QList<DocumentView*>& GetViews() const { return m_views; }
    void UpdateAllViews(DocumentView* sender, qintptr hint = 0);
    void InitialUpdateAllViews();

    bool IsModified() const { return m_bModified; }
    void SetModifiedFlag(bool modified = true);

    const QString& GetPathName() const { return m_strPathName; }
    void SetPathName(const QString& path) { m_strPathName = path; }

    virtual void Serialize(Archive& ar) = 0;
    virtual void DeleteContents() {}
    // Empties the document for a new one.
    virtual bool OnNewDocument();
    // Loads `path`. A file that cannot be opened leaves the document as it was; one that fails
    // while being read leaves it emptied. Failures are kept for the outcome of the step.
    virtual bool OnOpenDocument(const QString& path);
    // Writes `path` in full, replacing the file only once everything is written.
    virtual bool OnSaveDocument(const QString& path);
    virtual void OnCloseDocument();
    // Asked before the document is replaced or closed; false stops that.
    virtual bool SaveModified() { return true; }

    // The File New step: ask about changes, empty the document, rebuild the views. Cancelled
    // when the document stayed; failed when what was to fill the new document (a template, the
    // last document) could not be read, leaving it empty.
    OpenOutcome OnFileNew();
    // The open step of the program's File Open: ask about changes, load, rebuild the views. A
    // path that is already the document's file only brings the window forward. A file that
    // failed while being read leaves a new document in place of the old one (contentsLost).
    OpenOutcome OpenDocumentFile(const QString& path);

    // The file as the last open or save that worked read or wrote it.
    const NativeFileIdentity& GetFileIdentity() const { return m_fileIdentity; }
    // The digest of the bytes it read or wrote then (see NativeDigest).
    const QByteArray& GetFileDigest() const { return m_fileDigest; }

    // The message of the last failed save; empty once a save has worked.
    const QString& GetLastSaveError() const { return m_strLastSaveError; }
    void ClearLastSaveError() { m_strLastSaveError.clear(); }
    // While held, a failed save is recorded but not shown: the caller asks the user itself.
    void HoldSaveReports(bool hold) { m_bHoldSaveReports = hold; }
    bool saveReportsHeld() const { return m_bHoldSaveReports; }

Q_SIGNALS:
    // The modified flag changed, e.g. for the window title.
    void modifiedChanged(bool modified);
    // The document's file was opened again: the window showing it comes forward.
    void activateRequested();
    // Something the user asked for failed: `message` says what and why, for the user to read
    // before anything else happens.
    void failureReported(const QString& message);

protected:
    // The modified flag changed; called before the window hears of it.
    virtual void OnModifiedChanged(bool) {}
    // The backups a save of the document keeps of the file it replaces; none here.
    virtual NativeBackups BackupsForSave() const { return {}; }
    // The file a save to `path` is to replace, as last read or written; none here.
    virtual NativeFileIdentity ExpectedFileForSave(const QString& path) const
    {
        Q_UNUSED(path);
        return {};
    }
    // Shows a passing note about a save that worked, such as a backup it could not keep.
    virtual void ShowSaveNote(const QString&) {}
    // Records a failed save and reports it, unless reports are held.
    void ReportSaveFailure(const QString& message);
    // Keeps the failure of a load for the outcome of the step that is opening.
    void ReportOpenFailure(const QString& message) { m_openFailures.append(message); }
    // The open step under way was given up by the user (before anything was read).
    void SetOpenCancelled() { m_bOpenCancelled = true; }
    // Starts an open step: no failure met, nothing lost, nothing given up.
    void BeginOpenStep();
    // The outcome of the open step begun last; `done` when it did what it was asked.
    OpenOutcome EndOpenStep(bool done);

private:
    QList<DocumentView*> m_views;
    bool m_bModified = false;
    bool m_bHoldSaveReports = false;
    QString m_strLastSaveError;
    bool m_bContentsLost = false;
    bool m_bOpenCancelled = false;
    QStringList m_openFailures;
    QString m_strPathName;
    NativeFileIdentity m_fileIdentity;
    QByteArray m_fileDigest;
};
