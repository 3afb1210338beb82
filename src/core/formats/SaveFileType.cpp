// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/formats/SaveFileType.h"

// Builds the document's save type from the shared constants; the filter reads "Jotterwick files
// (*.nte)|*.nte||".
SaveFileType documentSaveType()
{
    const QString extension = QLatin1String(kDocumentExtension);
    return {QLatin1String(kDocumentSaveTitle),
            QStringLiteral("%1 (*.%2)|*.%2||").arg(QLatin1String(kDocumentFileLabel), extension),
            extension, true};
}
