// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The documents last opened or saved, newest first, kept in the settings so that every running
// copy shares them. Each is stored once, under the file's real path, so two spellings of one
// file or a link to it make one entry.
class RecentFiles
{
public:
    static constexpr int kMaxCount = 10;

    // One entry as the menu shows it: whether its file is still there.
    struct Entry
    {
        QString path;
        bool exists = false;
    };

    // The stored list, newest first; reads the settings only.
    static QStringList paths();
    // Puts `path` first, dropping any older entry for the same file and the oldest beyond ten.
    static void add(const QString& path);
    static void remove(const QString& path);
    static void clear();
    // The stored list with each file looked for; the files that are gone are dropped from the
    // store at once (shown this last time, they do not pile up), as are entries that name a
    // file an earlier one already names.
    static QList<Entry> check();
    // The spelling a file is stored under: its real path, or the clean absolute one while it
    // does not exist.
    static QString storedPath(const QString& path);
};
