// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/io/NativeFile.h"

#include <QString>

#include <functional>
#include <memory>

class QFileSystemWatcher;
class QTimer;

// Tells when the file at a path may have been changed by someone else. Editors and sync tools
// write in several steps (a temporary file, a rename, a touch), so the signals of one change are
// gathered: `onSettled` is called once they have stopped for a short moment. What changed, if
// anything, is for the caller to find out.
//
// The folder is watched too: a file replaced by a rename or deleted and written anew is a new
// file, which a watch on the old one never hears of.
class FileWatch
{
public:
    FileWatch();
    ~FileWatch();
    FileWatch(const FileWatch&) = delete;
    FileWatch& operator=(const FileWatch&) = delete;

    // Watches `path` from now on; an empty path watches nothing.
    void watch(const QString& path);
    const QString& path() const { return m_path; }
    // Calls `onSettled` after the quiet moment, as if the file had just changed: to look again
    // when the caller could not act on a change at once.
    void checkSoon();

    std::function<void()> onSettled;

    // How long the signals must stop before `onSettled` is called, in milliseconds.
    static constexpr int kQuietMs = 300;

private:
    // A watch on the file's old inode ends when the file is replaced: put it on the new one.
    void rearm();

    std::unique_ptr<QFileSystemWatcher> m_watcher;
    std::unique_ptr<QTimer> m_timer;
    QString m_path;
    QString m_folder;
    NativeFileIdentity m_watched; // the file the watch is on
};
