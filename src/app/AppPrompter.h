// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/Prompter.h"

// Asks the user with real dialogs, owned by the program's active window.
class AppPrompter : public Prompter
{
public:
    MessageAnswer messageBox(const QString& text, const QString& caption, MessageButtons buttons,
                             MessageIcon icon) override;
    bool fileDialog(const FileDialogRequest& request, QString& path) override;
    bool askNewDocument(NewDocumentRequest& request) override;
    void runOptionsDialog(Preferences& options) override;
    ReplaceAnswer askReplace() override;
    FailedSaveAnswer askAfterFailedSave(const QString& reason) override;
    FailedSaveAnswer askSaveElsewhere(const QString& reason) override;
    LockedElsewhereAnswer askLockedElsewhere(const QString& holder) override;
    ChangedOnDiskAnswer askChangedOnDisk(const ChangedOnDiskQuestion& question) override;
    RecoveryAnswer askRecovery(const RecoveryQuestion& question) override;
    bool itemCatalogue(CatalogueRequest& request) override;
    bool renameNote(QString& name) override;
    bool changeNoteIcon(int& image) override;
    bool selectDate(QDate& first, QDate& last) override;

    // "Name (*.ext)|*.ext|Other (*.x)|*.x||" as Qt writes filters: "Name (*.ext);;Other (*.x)".
    static QString qtFilter(const QString& filter);
};
