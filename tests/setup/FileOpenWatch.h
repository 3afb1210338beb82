// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

#ifdef Q_OS_LINUX
// Sees which files in some folders are opened, through inotify.
class FileOpenWatch
{
public:
    explicit FileOpenWatch(const QStringList& folders);
    ~FileOpenWatch();
    FileOpenWatch(const FileOpenWatch&) = delete;
    FileOpenWatch& operator=(const FileOpenWatch&) = delete;

    // Names of the files opened in the watched folders since the watch began.
    QStringList opened();

private:
    int m_fd = -1;
    QStringList m_opened;
};
#endif
