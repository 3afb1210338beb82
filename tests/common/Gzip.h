// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Files compressed as the gzip tool writes them, for the readers that unpack them. Link ZLIB::ZLIB.

#include <QByteArray>

#include <zlib.h>

// `bytes` as one gzip member.
inline QByteArray gzip(const QByteArray& bytes)
{
    z_stream zip{};
    deflateInit2(&zip, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    QByteArray out(static_cast<qsizetype>(deflateBound(&zip, static_cast<uLong>(bytes.size()))),
                   Qt::Uninitialized);
    zip.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    zip.avail_in = static_cast<uInt>(bytes.size());
    zip.next_out = reinterpret_cast<Bytef*>(out.data());
    zip.avail_out = static_cast<uInt>(out.size());
    deflate(&zip, Z_FINISH);
    out.truncate(static_cast<qsizetype>(zip.total_out));
    deflateEnd(&zip);
    return out;
}
