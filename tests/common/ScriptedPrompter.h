// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Answers the program's questions from a script and records what was asked.

#include "app/Prompter.h"

#include <QDate>
#include <QList>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>

// How a message box looked: its buttons and icon.
struct MessageStyle
{
    MessageButtons buttons = MessageButtons::Ok;
    MessageIcon icon = MessageIcon::None;
    bool operator==(const MessageStyle&) const = default;
};

class ScriptedPrompter : public Prompter
{
public:
    ScriptedPrompter() { m_previous = Prompter::install(this); }
    ~ScriptedPrompter() override { Prompter::install(m_previous); }

    // --- the script
    // Taken in order; when empty Ok for an OK box, No for Yes and No, else Cancel.
    QList<MessageAnswer> messageAnswers;
    QList<std::optional<QString>> fileAnswers; // nullopt: Cancel
    std::function<bool(NewDocumentRequest&)> newDocument;
    std::function<void(Preferences&)> editOptions;
    QList<ReplaceAnswer> replaceAnswers;                 // taken in order; Skip (No) when empty
    QList<FailedSaveAnswer> failedSaveAnswers;           // taken in order; Cancel when empty
    QList<FailedSaveAnswer> saveElsewhereAnswers;        // taken in order; Cancel when empty
    QList<LockedElsewhereAnswer> lockedElsewhereAnswers; // taken in order; ReadOnly when empty
    QList<ChangedOnDiskAnswer> changedOnDiskAnswers;     // taken in order; Cancel when empty
    QList<RecoveryAnswer> recoveryAnswers;               // taken in order; Later when empty
    // Each dialog's answers are taken in order; an empty list, or std::nullopt, cancels.
    std::function<bool(CatalogueRequest&)> catalogue;
    QList<std::optional<QString>> renameAnswers;
    QList<std::optional<int>> iconAnswers;
    QList<std::optional<std::pair<QDate, QDate>>> dateAnswers;

    // --- what was asked
    QStringList messages;
    QList<MessageStyle> messageStyles;
    QList<FileDialogRequest> fileRequests;
    QList<NewDocumentRequest> newDocumentRequests;
    QStringList failedSaveReasons;
    QStringList saveElsewhereReasons; // what each "Save failed: Save As?" question said
    QStringList lockHolders;          // what each "held on another computer" question named
    QStringList changedFiles;         // the file each "changed by another program" question named
    QStringList changedLinks; // where the name led, for one that had become a link; else empty
    QList<ChangedOnDiskQuestion> changedQuestions;
    QList<RecoveryQuestion> recoveryQuestions;
    QList<CatalogueRequest> catalogueRequests;
    QStringList renameRequests; // the name each Rename Note dialog showed
    int iconRequests = 0;
    QList<int> iconsShown; // the picture each Change Note Icon dialog opened on
    int dateRequests = 0;

    MessageAnswer messageBox(const QString& text, const QString&, MessageButtons buttons,
                             MessageIcon icon) override
    {
        messages << text;
        messageStyles << MessageStyle{buttons, icon};
        if (!messageAnswers.isEmpty())
            return messageAnswers.takeFirst();
        return buttons == MessageButtons::Ok      ? MessageAnswer::Ok
               : buttons == MessageButtons::YesNo ? MessageAnswer::No
                                                  : MessageAnswer::Cancel;
    }
    bool fileDialog(const FileDialogRequest& request, QString& path) override
    {
        fileRequests << request;
        if (fileAnswers.isEmpty())
            return false;
        const std::optional<QString> answer = fileAnswers.takeFirst();
        if (!answer)
            return false;
        path = *answer;
        return true;
    }
    bool askNewDocument(NewDocumentRequest& request) override
    {
        newDocumentRequests << request;
        return newDocument ? newDocument(request) : false;
    }
    void runOptionsDialog(Preferences& options) override
    {
        if (editOptions)
            editOptions(options);
    }
    ReplaceAnswer askReplace() override
    {
        return replaceAnswers.isEmpty() ? ReplaceAnswer::Skip : replaceAnswers.takeFirst();
    }

    FailedSaveAnswer askAfterFailedSave(const QString& reason) override
    {
        failedSaveReasons << reason;
        return failedSaveAnswers.isEmpty() ? FailedSaveAnswer::Cancel
                                           : failedSaveAnswers.takeFirst();
    }

    FailedSaveAnswer askSaveElsewhere(const QString& reason) override
    {
        saveElsewhereReasons << reason;
        return saveElsewhereAnswers.isEmpty() ? FailedSaveAnswer::Cancel
                                              : saveElsewhereAnswers.takeFirst();
    }

    LockedElsewhereAnswer askLockedElsewhere(const QString& holder) override
    {
        lockHolders << holder;
        return lockedElsewhereAnswers.isEmpty() ? LockedElsewhereAnswer::ReadOnly
                                                : lockedElsewhereAnswers.takeFirst();
    }

    ChangedOnDiskAnswer askChangedOnDisk(const ChangedOnDiskQuestion& question) override
    {
        changedFiles << question.path;
        changedLinks << question.nowLinkTo;
        changedQuestions << question;
        return changedOnDiskAnswers.isEmpty() ? ChangedOnDiskAnswer::Cancel
                                              : changedOnDiskAnswers.takeFirst();
    }
    RecoveryAnswer askRecovery(const RecoveryQuestion& question) override
    {
        recoveryQuestions << question;
        return recoveryAnswers.isEmpty() ? RecoveryAnswer::Later : recoveryAnswers.takeFirst();
    }

    bool itemCatalogue(CatalogueRequest& request) override
    {
        catalogueRequests << request;
        return catalogue ? catalogue(request) : false;
    }
    bool renameNote(QString& name) override
    {
        renameRequests << name;
        const std::optional<QString> answer =
            renameAnswers.isEmpty() ? std::nullopt : renameAnswers.takeFirst();
        if (answer)
            name = *answer;
        return answer.has_value();
    }
    bool changeNoteIcon(int& image) override
    {
        ++iconRequests;
        iconsShown << image;
        const std::optional<int> answer =
            iconAnswers.isEmpty() ? std::nullopt : iconAnswers.takeFirst();
        if (answer)
            image = *answer;
        return answer.has_value();
    }
    bool selectDate(QDate& first, QDate& last) override
    {
        ++dateRequests;
        const auto answer = dateAnswers.isEmpty() ? std::nullopt : dateAnswers.takeFirst();
        if (answer) {
            first = answer->first;
            last = answer->second;
        }
        return answer.has_value();
    }

private:
    Prompter* m_previous = nullptr;
};
