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
        case MessageButtons::SaveDiscardCancel:
            // As No to "Save changes?" always was.
            return MessageAnswer::Discard;
        case MessageButtons::OkCancel:
            return MessageAnswer::Cancel;
        case MessageButtons::Ok:
            break;
        }
        return MessageAnswer::Ok;
    }
    bool fileDialog(const FileDialogRequest&, QString&) override { return false; }
    bool askNewDocument(NewDocumentRequest&) override { return false; }
    void runOptionsDialog(Preferences&) override {}
    ReplaceAnswer askReplace() override { return ReplaceAnswer::Skip; }
    FailedSaveAnswer askAfterFailedSave(const QString&) override
    {
        return FailedSaveAnswer::Cancel;
    }
    bool itemCatalogue(CatalogueRequest&) override { return false; }
    bool renameNote(QString&) override { return false; }
    bool changeNoteIcon(int&) override { return false; }
    bool selectDate(QDate&, QDate&) override { return false; }
};

SilentPrompter g_silent;
Prompter* g_prompter = &g_silent;

} // namespace

Prompter& Prompter::instance()
{
    return *g_prompter;
}

Prompter* Prompter::install(Prompter* prompter)
{
    Prompter* previous = g_prompter;
    g_prompter = prompter ? prompter : &g_silent;
    return previous;
}
