#pragma once

// Answers the program's questions from a script and records what was asked.

#include "framework/Prompter.h"

#include <QList>
#include <QStringList>

#include <functional>
#include <optional>

class ScriptedPrompter : public CPrompter
{
public:
    ScriptedPrompter() { m_previous = CPrompter::Install(this); }
    ~ScriptedPrompter() override { CPrompter::Install(m_previous); }

    // --- the script
    QList<int> messageAnswers;                 // taken in order; IDOK/IDCANCEL when empty
    QList<std::optional<QString>> fileAnswers; // nullopt: Cancel
    std::function<bool(NewDocumentRequest&)> newDocument;
    std::function<void(COptions&)> editOptions;
    QList<int> replaceAnswers;
    QList<int> failedSaveAnswers; // taken in order; IDCANCEL when empty

    // --- what was asked
    QStringList messages;
    QList<unsigned> messageTypes;
    QList<FileDialogRequest> fileRequests;
    QList<NewDocumentRequest> newDocumentRequests;
    QStringList failedSaveReasons;

    int MessageBox(const QString& text, const QString&, unsigned type) override
    {
        messages << text;
        messageTypes << type;
        if (!messageAnswers.isEmpty())
            return messageAnswers.takeFirst();
        return (type & MB::TYPEMASK) == MB::OK ? IDOK : IDCANCEL;
    }
    bool FileDialog(const FileDialogRequest& request, QString& path) override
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
    bool NewDocument(NewDocumentRequest& request) override
    {
        newDocumentRequests << request;
        return newDocument ? newDocument(request) : false;
    }
    void EditOptions(COptions& options) override
    {
        if (editOptions)
            editOptions(options);
    }
    int AskReplace() override
    {
        return replaceAnswers.isEmpty() ? ID_REPLACE_NO : replaceAnswers.takeFirst();
    }

    int AskAfterFailedSave(const QString& reason) override
    {
        failedSaveReasons << reason;
        return failedSaveAnswers.isEmpty() ? IDCANCEL : failedSaveAnswers.takeFirst();
    }

private:
    CPrompter* m_previous = nullptr;
};
