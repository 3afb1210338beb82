// SPDX-License-Identifier: GPL-3.0-or-later
// Peak memory of loading and of saving a generated outline, relative to the file's size.
//
//   bench_notefile_memory [COUNT]      generates a COUNT-note file (default 100000), then measures
//                                      a load and a save, each in a fresh process of its own
//
// Linux only (see ProcessMemory.h).

#include "GeneratedOutline.h"
#include "ProcessMemory.h"

#include "core/io/Archive.h"
#include "core/io/ArchiveFile.h"
#include "core/outline/NoteArchive.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {

void loadOrDie(const QString& path, NoteList& list)
{
    if (!loadArchiveFile(path, [&](Archive& ar) { NoteArchive::readNotes(ar, list); }).isOk()) {
        std::fprintf(stderr, "cannot load %s\n", qPrintable(path));
        std::exit(1);
    }
}

// Child: the peak over the process as it was just before the load, and what stays resident.
int measureLoad(const QString& path)
{
    const bool reset = resetPeak();
    const qint64 before = readMemory().rss;
    NoteList list;
    loadOrDie(path, list);
    const Memory after = readMemory();
    std::printf("%d %lld %lld\n", int(reset), after.peak - before, after.rss - before);
    return 0;
}

// Child: the peak of the save on top of the loaded outline, and counted from before the load.
int measureSave(const QString& path, const QString& target)
{
    const qint64 before = readMemory().rss;
    NoteList list;
    loadOrDie(path, list);
    const bool reset = resetPeak();
    const qint64 loaded = readMemory().rss;
    if (!storeArchiveFile(target, [&](Archive& ar) { NoteArchive::writeNotes(ar, list); }).isOk()) {
        std::fprintf(stderr, "cannot save %s\n", qPrintable(target));
        return 1;
    }
    const qint64 peak = readMemory().peak;
    std::printf("%d %lld %lld\n", int(reset), peak - loaded, peak - before);
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() == 2 && args[0] == QLatin1String("load"))
        return measureLoad(args[1]);
    if (args.size() == 3 && args[0] == QLatin1String("save"))
        return measureSave(args[1], args[2]);

    const qsizetype count = args.isEmpty() ? 100000 : args[0].toLongLong();
    if (count <= 0) {
        std::fprintf(stderr, "usage: bench_notefile_memory [COUNT]\n");
        return 2;
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("outline.nte"));
    const qint64 size = writeOutlineFile(path, count);

    const QList<qint64> load = runChild({QStringLiteral("load"), path});
    const QList<qint64> save =
        runChild({QStringLiteral("save"), path, dir.filePath(QStringLiteral("saved.nte"))});
    if (load.size() != 3 || save.size() != 3)
        return 1;

    std::printf("notes %lld, file %.1f MB\n", static_cast<long long>(count), megabytes(size));
    std::printf("load: peak %.1f MB = %.2f x file (%.1f MB stays resident as the outline)\n",
                megabytes(load[1]), double(load[1]) / double(size), megabytes(load[2]));
    std::printf("save: peak %.1f MB = %.2f x file, outline included (%.1f MB over the outline)\n",
                megabytes(save[2]), double(save[2]) / double(size), megabytes(save[1]));
    if (!load[0] || !save[0])
        std::printf("warning: could not reset the peak; the figures include earlier peaks\n");
    return 0;
}
