// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/io/ArchiveFile.h"
#include "core/outline/NoteList.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class SafeLockFile;

// The recovery data of one document, kept in the user's recovery folder while the document has
// changes not yet saved: `<base>.nte`, the notes as an ordinary document file; `<base>.info`, the
// document's own path (none for an untitled document); `<base>.lock`, held by the program that
// keeps the entry up to date, so that no other start offers or removes it while that one runs.
class RecoveryEntry
{
public:
    RecoveryEntry();
    ~RecoveryEntry();
    RecoveryEntry(RecoveryEntry&&) noexcept;
    RecoveryEntry& operator=(RecoveryEntry&&) noexcept;

    // The folder of every entry: "recovery" in the program's data folder of the user.
    static QString folder();
    // Makes the folder, open to the user alone. False, with the reason, when it cannot, or when
    // the folder there belongs to another user or others may change what is in it: such a folder
    // is not used at all.
    static bool makeFolder(QString* error);
    // Why the folder there is not used ("it belongs to another user"); empty when it is the
    // user's own, or there is none.
    static QString folderProblem();

    // Takes the entry for the document at `docPath` (empty: an untitled document) for this
    // program: one entry per path, named after the whole path so that two "notes.nte" in
    // different folders never share one. The folder must exist. Null when no entry can be locked.
    static std::unique_ptr<RecoveryEntry> create(const QString& docPath, QString* error);

    // Every entry in the folder that no running program holds, each now held by this one, the
    // newest first. Entries without notes (a program ended before its first write) are removed.
    // An entry with a file that is not a regular file (a pipe, a link, a device), or an `.info`
    // larger than any the program writes, is left alone: `skipped` gets the file's name and what
    // it is instead ("a1b2.nte (a pipe)"). A folder that is not the user's own (folderProblem())
    // gives no entries at all.
    static std::vector<std::unique_ptr<RecoveryEntry>> claimOrphans(QStringList* skipped = nullptr);

    const QString& base() const { return m_base; }
    QString notesFile() const { return m_base + QLatin1String(".nte"); }
    QString infoFile() const { return m_base + QLatin1String(".info"); }
    QString lockFile() const { return m_base + QLatin1String(".lock"); }
    // The document's own path; empty for an untitled one.
    const QString& documentPath() const { return m_docPath; }
    // When the notes were last written.
    QDateTime writtenAt() const;
    // "notes.nte in /home/u/Documents", or "An untitled document".
    QString documentDescription() const;
    // "14:02 today", "9:15 yesterday", or the date and the time.
    static QString describeTime(const QDateTime& time, const QDateTime& now);

    // What the document knew of its own file when its notes were copied: the file as it last
    // read or wrote it, and the digest of its bytes. A recovered document starts from this, so
    // that a change made to the file after the crash is not overwritten without a question.
    struct KnownFile
    {
        NativeFileIdentity identity;
        QByteArray digest;
        bool operator==(const KnownFile&) const = default;
    };

    // Writes the notes, and beside them the document's path and `known` when they are not there
    // yet, through the safe writer: a write that is cut off leaves the previous notes whole. Safe
    // to call on another thread while the entry stays alive. `notes` are only read.
    FileOutcome write(NoteList& notes, const KnownFile& known = {});
    // As the entry's last write recorded it (none for an entry that predates the record).
    const KnownFile& known() const { return m_known; }
    // Reads the notes in full.
    FileOutcome read(NoteList& notes) const;

    // Deletes the entry's files and lets go of it.
    void remove();

private:
    bool lock();
    // The first of the entry's files that is there but not a regular file, as "name (a pipe)".
    QString unusual() const;

    QString m_base;
    QString m_docPath;
    bool m_infoWritten = false;
    KnownFile m_known;
    std::unique_ptr<SafeLockFile> m_lock;
    bool m_lockHeld = false; // the last failed lock() found the entry held by another
};
