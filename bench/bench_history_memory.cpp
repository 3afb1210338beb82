// SPDX-License-Identifier: GPL-3.0-or-later
// What the history keeps: the whole outline deleted, one top-level sub-tree a step, then every
// step undone. The peak memory of both is compared with the deleted notes' own size (each note
// with its title and text), which a history that moves the notes out of the list, rather than
// copying them, stays within.

#include "GeneratedOutline.h"
#include "ProcessMemory.h"

#include "core/outline/OutlineModel.h"
#include "core/outline/RemoveNotesCommand.h"

#include <QUndoStack>

#include <cstdio>

namespace {

qint64 ownSize(const NoteList& list)
{
    qint64 bytes = 0;
    for (const Note& node : list) {
        bytes += qint64(sizeof(Note));
        bytes += node.title().capacity() * qint64(sizeof(QChar));
        bytes += node.text().capacity() * qint64(sizeof(QChar));
    }
    return bytes;
}

} // namespace

int main(int argc, char* argv[])
{
    const qsizetype count = argc > 1 ? QByteArray(argv[1]).toLongLong() : 100000;
    NoteList list = makeOutline(count);
    OutlineModel model;
    model.setNodeList(&list);
    model.childCount(0);
    const qint64 own = ownSize(list);
    const bool reset = resetPeak();
    const qint64 before = readMemory().rss;

    QUndoStack history;
    int steps = 0;
    while (model.count() > 0) {
        history.push(new RemoveNotesCommand(&model, QStringLiteral("Delete Note"), 1));
        ++steps;
    }
    model.childCount(0);
    const Memory deleted = readMemory();
    while (history.canUndo())
        history.undo();
    model.childCount(0);
    const Memory undone = readMemory();

    std::printf("notes %lld in %d steps, their own size %.1f MB\n", static_cast<long long>(count),
                steps, megabytes(own));
    std::printf("all deleted: peak +%.1f MB; all undone: peak +%.1f MB (%.2f x their size)\n",
                megabytes(deleted.peak - before), megabytes(undone.peak - before),
                double(undone.peak - before) / double(own));
    if (!reset)
        std::printf("warning: could not reset the peak; the figures include earlier peaks\n");
    return model.count() == count ? 0 : 1;
}
