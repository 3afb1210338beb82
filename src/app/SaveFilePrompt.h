// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/formats/SaveFileType.h"

#include <QString>

// The program's one save-file prompt, for the export files and the document's Save As. Asks
// where to save a file of `type`, starting in `folder` and proposing `documentName` (the
// document's file name; an export puts its own extension in place of ".nte"). Confirming a file
// that exists first asks whether to replace it. True with `path` set to the chosen file; false,
// with `path` unchanged, when the user cancels.
bool promptSaveFile(const SaveFileType& type, QString& path, const QString& folder,
                    const QString& documentName);
