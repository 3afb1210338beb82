// SPDX-License-Identifier: GPL-3.0-or-later
// Throughput of loading and saving document files, against a plain read of the same file.
// Each benchmark takes the note count as its argument; the files are generated once per count.

#include "GeneratedOutline.h"

#include "core/io/Archive.h"
#include "core/io/ArchiveFile.h"
#include "core/outline/NoteArchive.h"

#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>

namespace {

struct OutlineFiles
{
    QTemporaryDir dir;
    std::map<qsizetype, qint64> sizes;

    QString pathFor(qsizetype count) const
    {
        return dir.filePath(QStringLiteral("outline-%1.nte").arg(count));
    }
    QString savePath() const { return dir.filePath(QStringLiteral("saved.nte")); }

    // The file for `count` notes, written on first use; its size goes to `size`.
    QString fileFor(qsizetype count, qint64* size)
    {
        auto it = sizes.find(count);
        if (it == sizes.end())
            it = sizes.emplace(count, writeOutlineFile(pathFor(count), count)).first;
        *size = it->second;
        return pathFor(count);
    }
};

OutlineFiles& files()
{
    static OutlineFiles files;
    return files;
}

void load(const QString& path, NoteList& list)
{
    const FileOutcome outcome =
        loadArchiveFile(path, [&](Archive& ar) { NoteArchive::readNotes(ar, list); });
    if (!outcome.isOk())
        std::abort();
}

void report(benchmark::State& state, qint64 fileSize)
{
    state.SetBytesProcessed(state.iterations() * fileSize);
    state.counters["file_MB"] = double(fileSize) / 1e6;
}

void BM_Load(benchmark::State& state)
{
    qint64 size = 0;
    const QString path = files().fileFor(state.range(0), &size);
    for (auto _ : state) {
        NoteList list;
        load(path, list);
        benchmark::DoNotOptimize(list.at(1));
        // Freeing the outline belongs to closing a document, not to loading one.
        state.PauseTiming();
        list.removeAll();
        state.ResumeTiming();
    }
    report(state, size);
}

void BM_Save(benchmark::State& state)
{
    qint64 size = 0;
    const QString path = files().fileFor(state.range(0), &size);
    NoteList list;
    load(path, list);
    const QString target = files().savePath();
    for (auto _ : state) {
        const FileOutcome outcome =
            storeArchiveFile(target, [&](Archive& ar) { NoteArchive::writeNotes(ar, list); });
        if (!outcome.isOk())
            state.SkipWithError("save failed");
    }
    report(state, size);
}

// Save as the window does with backups kept (three, beside the file): the old file is linked as
// the newest backup and the older ones renamed along, so it should cost about what Save does.
void BM_SaveWithBackups(benchmark::State& state)
{
    qint64 size = 0;
    const QString path = files().fileFor(state.range(0), &size);
    NoteList list;
    load(path, list);
    const QString target = files().savePath();
    NativeBackups backups;
    backups.count = 3;
    for (auto _ : state) {
        const FileOutcome outcome = storeArchiveFile(
            target, [&](Archive& ar) { NoteArchive::writeNotes(ar, list); }, backups);
        if (!outcome.isOk() || !outcome.backupNote().isEmpty())
            state.SkipWithError("save failed");
    }
    report(state, size);
}

// The floor for Load: the same file read into memory and nothing else.
void BM_ReadFile(benchmark::State& state)
{
    qint64 size = 0;
    const QString path = files().fileFor(state.range(0), &size);
    for (auto _ : state) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            state.SkipWithError("cannot open");
        const QByteArray bytes = file.readAll();
        benchmark::DoNotOptimize(bytes.constData());
    }
    report(state, size);
}

// The floor for Save: the same bytes written through the same replace-when-complete file, which
// waits for them to reach the disk.
void BM_WriteFile(benchmark::State& state)
{
    qint64 size = 0;
    const QString path = files().fileFor(state.range(0), &size);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        state.SkipWithError("cannot open");
    const QByteArray bytes = file.readAll();
    const QString target = files().savePath();
    for (auto _ : state) {
        QSaveFile out(target);
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
            state.SkipWithError("cannot write");
    }
    report(state, size);
}

} // namespace

// The same files and notes without the note block: what a load and a save cost before it.
void BM_LoadRecordsOnly(benchmark::State& state)
{
    qint64 size = 0;
    const QString withBlock = files().fileFor(state.range(0), &size);
    NoteList list;
    load(withBlock, list);
    const QString path = files().dir.filePath(QStringLiteral("records-%1.nte").arg(state.range(0)));
    if (!storeArchiveFile(path, [&](Archive& ar) { NoteArchive::writeRecords(ar, list); }).isOk())
        std::abort();
    list.removeAll();
    for (auto _ : state) {
        NoteList read;
        load(path, read);
        benchmark::DoNotOptimize(read.at(1));
        state.PauseTiming();
        read.removeAll();
        state.ResumeTiming();
    }
    report(state, size);
}

void BM_SaveRecordsOnly(benchmark::State& state)
{
    qint64 size = 0;
    const QString path = files().fileFor(state.range(0), &size);
    NoteList list;
    load(path, list);
    const QString target = files().savePath();
    for (auto _ : state) {
        const FileOutcome outcome =
            storeArchiveFile(target, [&](Archive& ar) { NoteArchive::writeRecords(ar, list); });
        if (!outcome.isOk())
            state.SkipWithError("save failed");
    }
    report(state, size);
}

BENCHMARK(BM_LoadRecordsOnly)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_SaveRecordsOnly)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_Load)
    ->Arg(1000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_Save)
    ->Arg(1000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_SaveWithBackups)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadFile)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WriteFile)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
