// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/io/NativeDigest.h"

#include <QByteArray>
#include <QIODevice>

// Writes to an open descriptor, each block whole, keeping the system's reason when a write fails.
// On Linux it hands every few megabytes to the disk as soon as they are written, so a flush at
// the end waits only for the last of them.
class NativeFileWriter : public QIODevice
{
public:
    explicit NativeFileWriter(int fd);
    bool isSequential() const override { return true; }
    // errno of the write that failed, or 0.
    int writeError() const { return m_error; }
    // How many bytes were written.
    qint64 written() const { return m_written; }
    // The digest of every byte written.
    QByteArray digest() const { return m_digest.result(); }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override;

private:
    int m_fd;
    int m_error = 0;
    qint64 m_written = 0;
    qint64 m_handedOver = 0;
    NativeDigest m_digest;
};
