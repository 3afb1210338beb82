// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/SaveFilePrompt.h"

#include "app/Prompter.h"

#include <QFileInfo>

bool promptSaveFile(const SaveFileType& type, QString& path, const QString& folder,
                    const QString& documentName)
{
    // The document keeps its own name; an export takes the document's name with its own
    // extension ("Notes.nte" proposes "Notes.txt").
    QString name = documentName;
    if (!type.document && !name.isEmpty()) {
        const QString suffix = QFileInfo(name).suffix();
        if (suffix.compare(QLatin1String(kDocumentExtension), Qt::CaseInsensitive) == 0)
            name.chop(suffix.size() + 1);
        name += QLatin1Char('.') + type.extension;
    }
    FileDialogRequest request;
    request.open = false;
    request.title = type.title;
    request.filter = type.filter;
    request.defaultExtension = type.extension;
    request.fileName = name;
    request.initialFolder = folder;
    request.confirmOverwrite = true;
    QString chosen;
    if (!Prompter::instance().fileDialog(request, chosen))
        return false;
    path = chosen;
    return true;
}
