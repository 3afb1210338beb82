// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/io/ArchiveFile.h"
#include "core/io/NativeFile.h"
#include "core/outline/NoteList.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// What became of the document's file since the document read or wrote it.
struct FileOnDisk
{
    enum Change
    {
        Same,       // as read, or touched with the same notes in it
        Deleted,    // no file there
        Changed,    // other notes: `loaded` holds them
        Unreadable, // something there that cannot be read now: `failure` says why
        // The name that was no link has become one to another file (`linkTarget`): whoever
        // put it there chose what a save would replace.
        NowALink,
    };
    Change change = Same;
    NativeFileIdentity identity;
    QByteArray digest;
    NoteList loaded;
    FileOutcome failure;
    QString linkTarget;
};

// What a document knows of its own file as it read or last wrote it, and of the changes other
// programs made to it since: the record a save compares against, and what the questions about a
// change were answered. Plain values; the document decides what to do with them.
struct FileChanges
{
    NativeFileIdentity known;    // the file as read or written; none for no file
    QByteArray knownDigest;      // of the notes it then held
    bool unknown = false;        // recovered without a record of the file: ask first
    NativeFileIdentity declined; // the change the user last chose to leave for now
    QByteArray declinedDigest;
    QString declinedLink;          // where the name led then, when it had become a link
    NativeFileIdentity unreadable; // the last state that could not be reloaded
    bool deletionNoted = false;

    // Another file: nothing is known of it.
    void forget() { *this = {}; }
    // The file as read or written now holds what the document holds.
    void inSync(const NativeFileIdentity& identity, const QByteArray& digest);
    // The file holds `look`'s notes from now on (reloaded, or taken as read though the document
    // keeps its own); `reloaded` also forgets what could not be read.
    void takeAsRead(const FileOnDisk& look, bool reloaded);
    // The user chose to leave the change `look` found for now.
    void decline(const FileOnDisk& look);
    // Looks at the file at `path` (without a separator at its end) against what is known.
    FileOnDisk lookAt(const QString& path) const;
};

// The titles from the top of the outline down to the note at `pos`, and how many notes before it
// have the same titles: where that note is, in words that survive other notes coming and going.
struct TitlePath
{
    QStringList titles;
    int occurrence = 0;
};
TitlePath titlePathOf(const NoteList& list, qsizetype target);
// The position of the note `where` names, or else of its nearest ancestor still there; 0 when
// none is.
qsizetype findTitlePath(const NoteList& list, TitlePath where);
