// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/io/NativePath.h"

#include <QFile>

NativePath NativePath::fromString(const QString& path)
{
    NativePath result;
    result.m_bytes = QFile::encodeName(path);
    result.m_display = path;
    return result;
}

NativePath NativePath::fromBytes(const QByteArray& bytes)
{
    NativePath result;
    result.m_bytes = bytes;
    // Decoding can lose bytes that are invalid in the encoding, so only m_bytes is fit for opening
    // the file.
    result.m_display = QFile::decodeName(bytes);
    return result;
}
