// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/document/RecentFiles.h"

#include "core/document/RegistryValues.h"

#include <QFileInfo>
#include <QSet>

namespace {

void store(QStringList paths)
{
    // The qMin matters because resize() also grows a list: 3 paths would be padded to 10 with
    // empty strings. Cutting from the end drops the oldest.
    paths.resize(qMin<qsizetype>(paths.size(), RecentFiles::kMaxCount));
    Settings::writeStrings(Registry::RecentFiles, paths);
}

} // namespace

QStringList RecentFiles::paths()
{
    QStringList paths = Settings::strings(Registry::RecentFiles);
    paths.removeAll(QString());
    return paths;
}

QString RecentFiles::storedPath(const QString& path)
{
    const QFileInfo info(path);
    const QString real = info.canonicalFilePath();
    return real.isEmpty() ? QFileInfo(info.absoluteFilePath()).filePath() : real;
}

void RecentFiles::add(const QString& path)
{
    if (path.isEmpty())
        return;
    const QString entry = storedPath(path);
    QStringList list = paths();
    // Already first, so the settings are not written again. On an empty list value(0) gives an
    // empty string, which never equals an entry.
    if (list.value(0) == entry)
        return;
    list.removeAll(entry);
    list.prepend(entry);
    store(std::move(list));
}

// Compares the text as given, without storedPath(): pass the spelling that paths() or check()
// returned.
void RecentFiles::remove(const QString& path)
{
    QStringList list = paths();
    if (list.removeAll(path) > 0)
        store(std::move(list));
}

void RecentFiles::clear()
{
    store({});
}

// With x, a link to x and a missing y stored, the result is x and y (not existing), and only x
// stays in the store.
QList<RecentFiles::Entry> RecentFiles::check()
{
    const QStringList stored = paths();
    QList<Entry> entries;
    QStringList kept;
    QSet<QString> seen;
    for (const QString& path : stored) {
        const QFileInfo info(path);
        const QString real = info.canonicalFilePath();
        // canonicalFilePath() is empty for a missing file or a dangling link; a folder counts as
        // gone too.
        const bool exists = !real.isEmpty() && !info.isDir();
        // The same file under another spelling (stored before it was linked, say) counts once.
        if (exists && (seen.contains(real) || seen.contains(path)))
            continue;
        if (exists) {
            seen.insert(real);
            seen.insert(path);
            kept << path;
        }
        entries.push_back({path, exists});
    }
    if (kept != stored)
        store(kept);
    return entries;
}
