// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/document/FileWatch.h"

#include "core/io/NativeFile.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QTimer>

FileWatch::FileWatch() = default;

FileWatch::~FileWatch() = default;

void FileWatch::watch(const QString& path)
{
    const QString folder = path.isEmpty() ? QString() : QFileInfo(path).absolutePath();
    if (path == m_path && m_watcher)
        return;
    if (m_watcher) {
        if (!m_watcher->files().isEmpty())
            m_watcher->removePaths(m_watcher->files());
        if (!m_watcher->directories().isEmpty())
            m_watcher->removePaths(m_watcher->directories());
    }
    if (m_timer)
        m_timer->stop();
    m_path = path;
    m_folder = folder;
    m_watched = {};
    // Watching needs the event loop of a running program.
    if (m_path.isEmpty() || !QCoreApplication::instance())
        return;
    if (!m_watcher) {
        m_watcher = std::make_unique<QFileSystemWatcher>();
        m_timer = std::make_unique<QTimer>();
        m_timer->setSingleShot(true);
        m_timer->setInterval(kQuietMs);
        QObject::connect(m_timer.get(), &QTimer::timeout, m_timer.get(), [this] {
            rearm();
            if (onSettled)
                onSettled();
        });
        const auto changed = [this] {
            rearm();
            m_timer->start();
        };
        QObject::connect(m_watcher.get(), &QFileSystemWatcher::fileChanged, m_timer.get(), changed);
        QObject::connect(m_watcher.get(), &QFileSystemWatcher::directoryChanged, m_timer.get(),
                         changed);
    }
    rearm();
}

void FileWatch::checkSoon()
{
    if (m_timer && !m_path.isEmpty())
        m_timer->start();
}

void FileWatch::rearm()
{
    if (!m_watcher || m_path.isEmpty())
        return;
    // A file replaced while its old self lives on (as a backup's link, say) leaves the watch on
    // the old one, with the path still listed: it is put on the file the path names now.
    const NativeFileIdentity now = identityOfFile(NativePath::fromString(m_path));
    const bool listed = m_watcher->files().contains(m_path);
    if (listed && (now.device != m_watched.device || now.inode != m_watched.inode))
        m_watcher->removePath(m_path);
    if ((!listed || now.device != m_watched.device || now.inode != m_watched.inode) && now.exists)
        m_watcher->addPath(m_path);
    m_watched = now;
    if (!m_watcher->directories().contains(m_folder) && QFileInfo(m_folder).isDir())
        m_watcher->addPath(m_folder);
}
