// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The document's own file type, as its dialogs and the table of outline formats name it.
inline constexpr const char* kDocumentFileLabel = "Jotterwick files";
inline constexpr const char* kDocumentExtension = "nte";
inline constexpr const char* kDocumentSaveTitle = "Save Notes as";

// A type of file a save prompt asks for.
struct SaveFileType
{
    QString title;     // of the prompt
    QString filter;    // "Name (*.ext)|*.ext||"
    QString extension; // without the dot
    bool document = false;
};

// The document's own type and its dialog filter.
SaveFileType documentSaveType();
