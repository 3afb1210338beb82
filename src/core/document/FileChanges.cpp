// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/document/FileChanges.h"

#include "core/io/Archive.h"
#include "core/outline/NoteArchive.h"

#include <QFileInfo>

#include <utility>

namespace {

// Calls `visit` with each note's position and its titles from the top, in outline order, until
// it returns false.
template <typename Visit> void walkTitlePaths(const NoteList& list, Visit visit)
{
    // Holds the current note's ancestors, levels strictly rising, in step with titles. With levels
    // 0, 1, 1 the third note pops the second, so its path is the first title and its own.
    QList<std::pair<quint32, QString>> stack;
    QStringList titles;
    for (qsizetype pos = 1; pos <= list.count(); ++pos) {
        const Note* node = list.at(pos);
        while (!stack.isEmpty() && stack.last().first >= node->level()) {
            stack.removeLast();
            titles.removeLast();
        }
        stack.append({node->level(), node->title()});
        titles.append(node->title());
        if (!visit(pos, titles))
            return;
    }
}

} // namespace

// Walks twice: first for the target's titles, then over the notes before it to count equal paths.
// A position outside 1..count gives an empty path, which findTitlePath answers with 0.
TitlePath titlePathOf(const NoteList& list, qsizetype target)
{
    TitlePath where;
    if (target <= 0 || target > list.count())
        return where;
    walkTitlePaths(list, [&](qsizetype pos, const QStringList& titles) {
        if (pos < target)
            return true;
        where.titles = titles;
        return false;
    });
    walkTitlePaths(list, [&](qsizetype pos, const QStringList& titles) {
        if (pos >= target)
            return false;
        if (titles == where.titles)
            ++where.occurrence;
        return true;
    });
    return where;
}

// Takes the path by value because each failed round drops its last title to search for the parent
// instead.
qsizetype findTitlePath(const NoteList& list, TitlePath where)
{
    while (!where.titles.isEmpty()) {
        qsizetype found = 0;
        qsizetype first = 0;
        int count = 0;
        walkTitlePaths(list, [&](qsizetype pos, const QStringList& titles) {
            if (titles != where.titles)
                return true;
            if (first == 0)
                first = pos;
            // The count is compared before it grows, so occurrence 1 stops at the second match. If
            // only one match is left, the first is used.
            if (count++ == where.occurrence) {
                found = pos;
                return false;
            }
            return true;
        });
        if (found || first)
            return found ? found : first;
        where.titles.removeLast();
        where.occurrence = 0;
    }
    return 0;
}

void FileChanges::inSync(const NativeFileIdentity& identity, const QByteArray& digest)
{
    unknown = false;
    known = identity;
    knownDigest = digest;
    declined = {};
    declinedDigest.clear();
    declinedLink.clear();
    unreadable = {};
    deletionNoted = false;
}

void FileChanges::takeAsRead(const FileOnDisk& look, bool reloaded)
{
    known = look.identity;
    knownDigest = look.digest;
    declined = {};
    declinedDigest.clear();
    declinedLink.clear();
    if (reloaded)
        unreadable = {};
}

void FileChanges::decline(const FileOnDisk& look)
{
    declined = look.identity;
    declinedDigest = look.digest;
    declinedLink = look.linkTarget;
}

FileOnDisk FileChanges::lookAt(const QString& path) const
{
    FileOnDisk look;
    look.identity = identityOfFile(NativePath::fromString(path));
    // With no existing file on record the result is Same even if a file is there now; an unchanged
    // identity spares reading the notes.
    if (!known.exists || look.identity == known)
        return look;
    // Must come before the deletion test: a new link that leads nowhere would otherwise count as
    // Deleted.
    if (!known.link && QFileInfo(path).isSymLink() &&
        (look.identity.device != known.device || look.identity.inode != known.inode ||
         !look.identity.exists)) {
        look.change = FileOnDisk::NowALink;
        look.linkTarget = QFileInfo(path).symLinkTarget();
        return look;
    }
    if (!look.identity.exists) {
        look.change = FileOnDisk::Deleted;
        return look;
    }
    NativeReadOptions options;
    options.refusePipes = true;
    const FileOutcome outcome = loadArchiveFile(
        path, [&](Archive& ar) { NoteArchive::readNotes(ar, look.loaded); }, options);
    if (!outcome.isOk()) {
        look.change = FileOnDisk::Unreadable;
        look.failure = outcome;
        look.loaded.removeAll();
        return look;
    }
    // Identity and digest both come from the read, so they belong together even if the file
    // changed after the first look.
    look.identity = outcome.identity;
    look.digest = outcome.digest;
    // An empty digest proves nothing, so it counts as a change. A file rewritten with the same
    // digest stays Same but carries its new identity.
    if (look.digest.isEmpty() || look.digest != knownDigest)
        look.change = FileOnDisk::Changed;
    return look;
}
