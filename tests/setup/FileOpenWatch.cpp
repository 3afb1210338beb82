// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileOpenWatch.h"

#ifdef Q_OS_LINUX
#include <QFile>

#include <sys/inotify.h>
#include <unistd.h>

// Collects inotify open events for a set of folders. The descriptor is non-blocking, so opened()
// drains whatever is queued, adds it to the names from earlier calls and returns at once.
FileOpenWatch::FileOpenWatch(const QStringList& folders)
    : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
{
    for (const QString& folder : folders)
        inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), IN_OPEN);
}

FileOpenWatch::~FileOpenWatch()
{
    if (m_fd >= 0)
        close(m_fd);
}

QStringList FileOpenWatch::opened()
{
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t length = read(m_fd, buffer, sizeof buffer);
        if (length <= 0)
            break;
        for (ssize_t at = 0; at < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            if (event->len > 0)
                m_opened << QFile::decodeName(event->name);
            // Records vary in length: a fixed header is followed by len bytes of name, padding
            // included, so the step adds both.
            at += ssize_t(sizeof(inotify_event)) + event->len;
        }
    }
    return m_opened;
}
#endif
