// SPDX-License-Identifier: GPL-3.0-or-later
#include "CLoftsetDoc.h"

#include <QFile>

// Succeeds when the file opens for reading; it closes again on return.
bool CLoftsetDoc::OnOpenDocument(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly);
}
