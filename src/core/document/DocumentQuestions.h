// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/document/ChangedOnDiskQuestion.h"
#include "core/document/SaveOutcome.h"

#include <QString>

class NoteDocument;

// What a document cannot decide alone and the application settles for it, mostly by asking the
// user. A document nobody answers for takes the answer that shows and chooses nothing.
class DocumentQuestions
{
public:
    virtual ~DocumentQuestions() = default;

    enum class SaveChanges
    {
        Save,
        Discard,
        Cancel
    };
    // `document` has unsaved changes and is about to be replaced or closed.
    virtual SaveChanges askSaveChanges(const NoteDocument& document) = 0;

    enum class FailedSave
    {
        SaveElsewhere,
        Discard,
        Cancel
    };
    // The changes could not be saved for `reason` and the document is about to go.
    virtual FailedSave askAfterFailedSave(const QString& reason) = 0;

    enum class LockedElsewhere
    {
        OpenAnyway,
        ReadOnly,
        Cancel
    };
    // The file being opened is locked by another copy, `holder`, on another computer.
    virtual LockedElsewhere askLockedElsewhere(const QString& holder) = 0;

    enum class ChangedOnDisk
    {
        Reload,
        KeepMine,
        SaveElsewhere,
        Cancel
    };
    // Another program changed the document's file (see ChangedOnDiskQuestion for what may be
    // offered).
    virtual ChangedOnDisk askChangedOnDisk(const ChangedOnDiskQuestion& question) = 0;

    enum class UnverifiedFile
    {
        Replace,
        SaveElsewhere,
        Cancel
    };
    // Recovered changes are about to be saved over `path`, which is there although nothing
    // records how it was when they were made.
    virtual UnverifiedFile askReplaceUnverifiedFile(const QString& path) = 0;

    // The user chose, in the middle of a step, to keep the changes under another name: Save As,
    // which asks for the name and saves the document there (NoteDocument::saveAs). Not saved,
    // and no reason, when the user gave it up.
    virtual SaveOutcome saveElsewhere() = 0;
};
