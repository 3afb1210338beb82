// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/io/NativeFile.h"

#include <QObject>
#include <QString>
#include <QtGlobal>

class Archive;
struct FileOutcome;

// The document of a single-document program: contents, the modified flag, the file it came from,
// and the new, open, save and close steps the program's own document builds on.
class Document : public QObject
{
    Q_OBJECT

public:
    Document() = default;
    ~Document() override;

    bool IsModified() const { return m_bModified; }
    void SetModifiedFlag(bool modified = true);

    const QString& GetPathName() const { return m_strPathName; }
    void SetPathName(const QString& path) { m_strPathName = path; }

    virtual void Serialize(Archive& ar) = 0;
    virtual void DeleteContents() {}
    // Empties the document for a new one.
    virtual bool OnNewDocument();
    // Loads `path`. A file that cannot be opened leaves the document as it was; one that fails
    // while being read leaves it emptied (see ContentsLost). Failures are reported to the user.
    virtual bool OnOpenDocument(const QString& path);
    // Writes `path` in full, replacing the file only once everything is written.
    virtual bool OnSaveDocument(const QString& path);
    virtual void OnCloseDocument();
    // Asked before the document is replaced or closed; false stops that.
    virtual bool SaveModified() { return true; }

    // The File New step: ask about changes, empty the document, tell the panes (notesReset).
    bool OnFileNew();
    // The open step of the program's File Open: ask about changes, load, tell the panes. A
    // path that is already the document's file only brings the window forward.
    bool OpenDocumentFile(const QString& path);

    // The file as the last open or save that worked read or wrote it.
    const NativeFileIdentity& GetFileIdentity() const { return m_fileIdentity; }
    // The digest of the bytes it read or wrote then (see NativeDigest).
    const QByteArray& GetFileDigest() const { return m_fileDigest; }

    // Whether the last failed OnOpenDocument had already thrown the old contents away.
    bool ContentsLost() const { return m_bContentsLost; }

    // The message of the last failed save; empty once a save has worked.
    const QString& GetLastSaveError() const { return m_strLastSaveError; }
    void ClearLastSaveError() { m_strLastSaveError.clear(); }
    // While held, a failed save is recorded but not shown: the caller asks the user itself.
    void HoldSaveReports(bool hold) { m_bHoldSaveReports = hold; }

    // Reports a load or save failure the way every such failure is reported.
    void ReportSaveLoadException(const FileOutcome& outcome, const QString& path, bool loading);

Q_SIGNALS:
    // The notes were replaced wholesale (new, open, revert, reload, recovered): whatever shows
    // them rebuilds from the document.
    void notesReset();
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

private:
    bool m_bModified = false;
    bool m_bHoldSaveReports = false;
    QString m_strLastSaveError;
    bool m_bContentsLost = false;
    QString m_strPathName;
    NativeFileIdentity m_fileIdentity;
    QByteArray m_fileDigest;
};
