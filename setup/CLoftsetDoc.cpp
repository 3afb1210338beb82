/*
 * Accepts a document when its file can be opened for reading.
 */
#include "CLoftsetDoc.h"

#include <QFile>

bool CLoftsetDoc::OnOpenDocument(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly);
}
