// SPDX-License-Identifier: GPL-3.0-or-later
// The outline pane with large outlines, in the program's own window: opening a document, clicking
// a note, the pane's walks over its items, and saving. Each benchmark takes the note count as its
// first argument; the files are generated once per count and shape.

#include "GeneratedOutline.h"
#include "OutlineWindow.h"
#include "WindowBenchmarkMain.h"

#include "app/MainWindow.h"
#include "app/outline/OutlineView.h"
#include "app/text/NoteTextView.h"
#include "core/document/NoteDocument.h"
#include "core/io/Archive.h"
#include "core/io/ArchiveFile.h"
#include "core/outline/NoteArchive.h"
#include "core/outline/OutlineModel.h"

#include <QApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <utility>

namespace {

enum class Shape
{
    Nested, // levels 1 to 6, as GeneratedOutline makes them
    Flat,   // the same notes all at level 1: a long list without headings
};

qint64 writeFlatOutlineFile(const QString& path, qsizetype count)
{
    NoteList list = makeOutline(count);
    for (qsizetype pos = 1; pos <= list.count(); ++pos)
        list.at(pos)->setLevel(1);
    if (!storeArchiveFile(path, [&](Archive& ar) { NoteArchive::writeNotes(ar, list); }).isOk())
        throw std::runtime_error("cannot write " + path.toStdString());
    return QFileInfo(path).size();
}

struct OutlineFiles
{
    QTemporaryDir dir;
    std::map<std::pair<qsizetype, Shape>, qint64> sizes;

    QString pathFor(qsizetype count, Shape shape) const
    {
        return dir.filePath(
            QStringLiteral("%1-%2.nte")
                .arg(shape == Shape::Flat ? QStringLiteral("flat") : QStringLiteral("outline"))
                .arg(count));
    }

    // The file for `count` notes, written on first use; its size goes to `size`.
    QString fileFor(qsizetype count, qint64* size, Shape shape = Shape::Nested)
    {
        const QString path = pathFor(count, shape);
        auto it = sizes.find({count, shape});
        if (it == sizes.end()) {
            const qint64 written = shape == Shape::Flat ? writeFlatOutlineFile(path, count)
                                                        : writeOutlineFile(path, count);
            it = sizes.emplace(std::make_pair(count, shape), written).first;
        }
        *size = it->second;
        return path;
    }
};

OutlineFiles& files()
{
    static OutlineFiles files;
    return files;
}

// One window per overview setting, kept between benchmarks: making one and opening a large
// outline in it is not what most of them measure.
std::map<bool, std::unique_ptr<OutlineWindow>>& windows()
{
    static std::map<bool, std::unique_ptr<OutlineWindow>> windows;
    return windows;
}

OutlineWindow& windowFor(bool autoExpand)
{
    std::unique_ptr<OutlineWindow>& window = windows()[autoExpand];
    if (!window)
        window = std::make_unique<OutlineWindow>(autoExpand);
    return *window;
}

// The window with the `count`-note file open in it, or null after reporting why not.
OutlineWindow* windowWith(benchmark::State& state, qsizetype count, bool autoExpand)
{
    qint64 size = 0;
    const QString path = files().fileFor(count, &size);
    OutlineWindow& window = windowFor(autoExpand);
    if (window.doc()->pathName() != path) {
        window.newDocument();
        if (!window.open(path)) {
            state.SkipWithError("cannot open the outline");
            return nullptr;
        }
        settle();
    }
    state.counters["file_MB"] = double(size) / 1e6;
    return &window;
}

// File Open's step after the dialog, in a window that shows an empty document as after the start:
// load, rebuild the outline pane, select and show the first note, and draw the window.
void open(benchmark::State& state, Shape shape)
{
    const qsizetype count = state.range(0);
    const bool autoExpand = state.range(1) != 0;
    qint64 size = 0;
    const QString path = files().fileFor(count, &size, shape);
    OutlineWindow& window = windowFor(autoExpand);
    for (auto _ : state) {
        // Throwing the previous outline away belongs to closing it.
        state.PauseTiming();
        window.newDocument();
        settle();
        state.ResumeTiming();

        if (!window.open(path)) {
            state.SkipWithError("cannot open the outline");
            break;
        }
        settle();
    }
    const OutlineView* tree = window.tree();
    if (tree->countDescendants(tree->rootItem()) != unsigned(count) || tree->currentPos() != 1)
        state.SkipWithError("the outline pane does not show every note, the first selected");
    state.counters["file_MB"] = double(size) / 1e6;
}

void BM_Open(benchmark::State& state)
{
    open(state, Shape::Nested);
}

// Every note is a sibling of the one before it: the shape that makes the pane's work per note
// depend most on how many siblings came before.
void BM_OpenFlat(benchmark::State& state)
{
    open(state, Shape::Flat);
}

// A click on one note after another: the pane finds the note's position, the text pane stores the
// text it showed and shows the new note's text, and the window is drawn. `to` is timed, `from` is
// where each click starts and is not.
void selectBetween(benchmark::State& state, OutlineWindow& window, const QModelIndex& from,
                   const QModelIndex& to)
{
    OutlineView* tree = window.tree();
    // The first click on the last note also expands its collapsed parents; later clicks find them
    // open, as a user who could see the note would.
    tree->setCurrentIndex(to);
    tree->setCurrentIndex(from);
    settle();
    for (auto _ : state) {
        tree->setCurrentIndex(to);
        settle();

        state.PauseTiming();
        tree->setCurrentIndex(from);
        settle();
        state.ResumeTiming();
    }
    const qsizetype pos = tree->itemPosition(from);
    if (tree->selectedItem() != from || qsizetype(tree->currentPos()) != pos ||
        window.text()->text() != window.doc()->nodeText(pos))
        state.SkipWithError("the selection or the text shown did not follow");
}

void BM_SelectLast(benchmark::State& state)
{
    OutlineWindow* window = windowWith(state, state.range(0), state.range(1) != 0);
    if (!window)
        return;
    const QModelIndex first = window->tree()->indexAtPosition(1);
    selectBetween(state, *window, first, lastItem(window->tree()));
}

void BM_SelectFirst(benchmark::State& state)
{
    OutlineWindow* window = windowWith(state, state.range(0), state.range(1) != 0);
    if (!window)
        return;
    const QModelIndex first = window->tree()->indexAtPosition(1);
    selectBetween(state, *window, lastItem(window->tree()), first);
}

// The first ask for a position after the outline changed, and the first click after it: a note
// put in at the top and taken out again, with the layout that follows (untimed), is the change;
// then the last note's position is asked (BM_ItemPosition) or the last note clicked, until its
// text shows and the window is drawn (BM_ClickAfterEdit).
void editAtTheTop(OutlineWindow& window)
{
    OutlineModel* model = window.tree()->outlineModel();
    std::vector<std::unique_ptr<Note>> run;
    run.push_back(std::make_unique<Note>());
    run.back()->setLevel(1);
    model->insertRun(0, 0, std::move(run), {1});
    model->removeRun(1, 1);
    settle();
}

void BM_ItemPosition(benchmark::State& state)
{
    const qsizetype count = state.range(0);
    OutlineWindow* window = windowWith(state, count, false);
    if (!window)
        return;
    OutlineView* tree = window->tree();
    const QModelIndex last = lastItem(tree);
    qsizetype pos = 0;
    for (auto _ : state) {
        state.PauseTiming();
        editAtTheTop(*window);
        state.ResumeTiming();
        pos = tree->itemPosition(last);
        benchmark::DoNotOptimize(pos);
    }
    if (pos != count)
        state.SkipWithError("wrong position");
}

void BM_ClickAfterEdit(benchmark::State& state)
{
    const qsizetype count = state.range(0);
    OutlineWindow* window = windowWith(state, count, false);
    if (!window)
        return;
    OutlineView* tree = window->tree();
    const QModelIndex first = tree->indexAtPosition(1);
    const QModelIndex last = lastItem(tree);
    // The first click on the last note opens its collapsed parents; that one is not timed.
    tree->setCurrentIndex(last);
    for (auto _ : state) {
        state.PauseTiming();
        tree->setCurrentIndex(first);
        settle();
        editAtTheTop(*window);
        state.ResumeTiming();
        tree->setCurrentIndex(last);
        settle();
    }
    if (qsizetype(tree->currentPos()) != count ||
        window->text()->text() != window->doc()->nodeText(count))
        state.SkipWithError("the selection or the text shown did not follow");
}

void BM_CountDescendants(benchmark::State& state)
{
    const qsizetype count = state.range(0);
    OutlineWindow* window = windowWith(state, count, false);
    if (!window)
        return;
    const OutlineView* tree = window->tree();
    unsigned found = 0;
    for (auto _ : state) {
        found = tree->countDescendants(tree->rootItem());
        benchmark::DoNotOptimize(found);
    }
    if (found != unsigned(count))
        state.SkipWithError("wrong count");
}

// File Save from the window, on a document that has its file: the shown text is stored into its
// note, the document written and flushed to the disk, and the commands brought up to date.
void BM_Save(benchmark::State& state)
{
    const qsizetype count = state.range(0);
    OutlineWindow* window = windowWith(state, count, false);
    if (!window)
        return;
    const QString path = window->doc()->pathName();
    const qint64 size = QFileInfo(path).size();
    for (auto _ : state) {
        if (!window->frame()->triggerAction("fileSave")) {
            state.SkipWithError("the save command was not taken");
            break;
        }
    }
    // Nothing was edited, so the file is written back as it was read.
    if (QFileInfo(path).size() != size)
        state.SkipWithError("the saved file differs in size from the opened one");
    state.SetBytesProcessed(state.iterations() * size);
}

void countsAndOverview(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"notes", "expand"});
    for (const int count : {1000, 100000})
        for (const int expand : {0, 1})
            b->Args({count, expand});
}

// With a count in between, so that the growth of the time with the count shows.
void flatCountsAndOverview(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"notes", "expand"});
    for (const int count : {1000, 10000, 100000})
        for (const int expand : {0, 1})
            b->Args({count, expand});
}

void counts(benchmark::internal::Benchmark* b)
{
    b->ArgName("notes")->Arg(1000)->Arg(100000);
}

} // namespace

BENCHMARK(BM_Open)->Apply(countsAndOverview)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenFlat)->Apply(flatCountsAndOverview)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SelectLast)->Apply(countsAndOverview)->Unit(benchmark::kMillisecond)->UseRealTime();
// The largest outline the program is made for, collapsed as it opens by default.
BENCHMARK(BM_SelectLast)
    ->ArgNames({"notes", "expand"})
    ->Args({1000000, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_SelectFirst)->Apply(countsAndOverview)->Unit(benchmark::kMillisecond)->UseRealTime();
// The untimed edit costs far more than the timed ask: a fixed number of rounds.
BENCHMARK(BM_ItemPosition)
    ->Apply(counts)
    ->Arg(1000000)
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_ClickAfterEdit)
    ->Apply(counts)
    ->Arg(1000000)
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_CountDescendants)->Apply(counts)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Save)->Apply(counts)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    return runWindowBenchmarks(argc, argv, [] { windows().clear(); });
}
