// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QtGlobal>

// A running digest of the bytes a read or a write passes (64 bits, fast enough to cost nothing
// beside the disk), so that a file written again with the same bytes is known for what it is
// without being read a second time. Digests of the same bytes are equal however they were cut.
class NativeDigest
{
public:
    NativeDigest();
    ~NativeDigest();
    NativeDigest(const NativeDigest&) = delete;
    NativeDigest& operator=(const NativeDigest&) = delete;
    void add(const char* data, qint64 size);
    // Eight bytes; empty when no state could be had.
    QByteArray result() const;

private:
    void* m_state;
};
