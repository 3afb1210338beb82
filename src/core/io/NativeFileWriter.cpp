// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/io/NativeFileWriter.h"

#include "core/io/NativeFile.h"

#include <cerrno>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>

// Unbuffered, so each write() reaches writeData at once and a failure shows in that call. The
// descriptor is never closed here.
NativeFileWriter::NativeFileWriter(int fd) : m_fd(fd)
{
    open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

qint64 NativeFileWriter::writeData(const char* data, qint64 size)
{
    qint64 done = 0;
    while (done < size) {
        if (NativeFileTesting::beforeSystemCall)
            NativeFileTesting::beforeSystemCall("write");
        const ssize_t wrote = ::write(m_fd, data + done, size_t(size - done));
        if (wrote < 0 && errno == EINTR)
            continue;
        // A write of 0 bytes sets no errno and could repeat for ever, so it ends as EIO.
        if (wrote <= 0) {
            m_error = wrote < 0 ? errno : EIO;
            setErrorString(qt_error_string(m_error));
            // Building the message may have changed errno.
            errno = m_error;
            return -1;
        }
        done += wrote;
    }
    // Reached only once the whole block is written; a failed block is not counted, even if part of
    // it reached the file.
    m_digest.add(data, done);
    m_written += done;
#ifdef Q_OS_LINUX
    constexpr qint64 kWriteBehind = 8 << 20;
    // With 3 MiB blocks, the third makes 9 MiB pending and all 9 are handed over.
    if (m_written - m_handedOver >= kWriteBehind) {
        ::sync_file_range(m_fd, m_handedOver, m_written - m_handedOver, SYNC_FILE_RANGE_WRITE);
        m_handedOver = m_written;
    }
#endif
    return done;
}

#else

NativeFileWriter::NativeFileWriter(int fd) : m_fd(fd)
{
    open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

qint64 NativeFileWriter::writeData(const char*, qint64)
{
    m_error = ENOSYS;
    return -1;
}

#endif
