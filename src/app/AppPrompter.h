// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/Prompter.h"

// Asks the user with real dialogs, owned by the program's active window.
class AppPrompter : public Prompter
{
public:
    MessageAnswer messageBox(const QString& text, const QString& caption, MessageButtons buttons,
                             MessageIcon icon) override;
    bool FileDialog(const FileDialogRequest& request, QString& path) override;
    bool NewDocument(NewDocumentRequest& request) override;
    void EditOptions(Preferences& options) override;
    ReplaceAnswer AskReplace() override;
    FailedSaveAnswer AskAfterFailedSave(const QString& reason) override;
    FailedSaveAnswer AskSaveElsewhere(const QString& reason) override;
    LockedElsewhereAnswer AskLockedElsewhere(const QString& holder) override;
    ChangedOnDiskAnswer AskChangedOnDisk(const ChangedOnDiskQuestion& question) override;
    RecoveryAnswer AskRecovery(const RecoveryQuestion& question) override;
    bool ItemCatalogue(CatalogueRequest& request) override;
    bool RenameNote(QString& name) override;
    bool ChangeNoteIcon(int& image) override;
    bool SelectDate(QDate& first, QDate& last) override;

    // "Name (*.ext)|*.ext|Other (*.x)|*.x||" as Qt writes filters: "Name (*.ext);;Other (*.x)".
    static QString QtFilter(const QString& filter);
};
