// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Prompter.h"

namespace {

// Until the program installs its own, questions get their default answer: nothing is shown and
// nothing is chosen. This keeps tools and tests that never meant to ask anything quiet.
class SilentPrompter : public Prompter
{
public:
    MessageAnswer messageBox(const QString&, const QString&, MessageButtons buttons,
                             MessageIcon) override
    {
        switch (buttons) {
        case MessageButtons::YesNo:
        case MessageButtons::YesNoCancel:
            return MessageAnswer::No;
        case MessageButtons::OkCancel:
            return MessageAnswer::Cancel;
        case MessageButtons::Ok:
            break;
        }
        return MessageAnswer::Ok;
    }
    bool FileDialog(const FileDialogRequest&, QString&) override { return false; }
    bool NewDocument(NewDocumentRequest&) override { return false; }
    void EditOptions(Preferences&) override {}
    ReplaceAnswer AskReplace() override { return ReplaceAnswer::Skip; }
    FailedSaveAnswer AskAfterFailedSave(const QString&) override
    {
        return FailedSaveAnswer::Cancel;
    }
    bool ItemCatalogue(CatalogueRequest&) override { return false; }
    bool RenameNote(QString&) override { return false; }
    bool ChangeNoteIcon(int&) override { return false; }
    bool SelectDate(QDate&, QDate&) override { return false; }
};

SilentPrompter g_silent;
Prompter* g_prompter = &g_silent;

} // namespace

Prompter& Prompter::Get()
{
    return *g_prompter;
}

Prompter* Prompter::Install(Prompter* prompter)
{
    Prompter* previous = g_prompter;
    g_prompter = prompter ? prompter : &g_silent;
    return previous;
}
