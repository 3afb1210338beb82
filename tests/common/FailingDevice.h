// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A buffer that refuses every write that would take it past `limit` bytes: a disk that fills up
// part-way through a save or an export.

#include <QBuffer>

class FailingDevice : public QBuffer
{
public:
    explicit FailingDevice(qint64 limit) : m_limit(limit) {}

protected:
    qint64 writeData(const char* data, qint64 len) override
    {
        if (size() + len > m_limit)
            return -1;
        return QBuffer::writeData(data, len);
    }

private:
    qint64 m_limit;
};
