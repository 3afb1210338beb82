// SPDX-License-Identifier: GPL-3.0-or-later
// The history on the outline model, without a window: Undo and Redo of one note at the top of a
// large outline, and Undo of deleting a large sub-tree. Each step is followed by the first question
// a view asks, which derives the shape again.

#include "GeneratedOutline.h"

#include "core/outline/InsertNotesCommand.h"
#include "core/outline/OutlineModel.h"
#include "core/outline/RemoveNotesCommand.h"

#include <QUndoStack>

#include <benchmark/benchmark.h>

namespace {

// One note inserted at the top, then taken back and made again.
void BM_HistoryUndoRedoOneNote(benchmark::State& state)
{
    NoteList list = makeOutline(state.range(0));
    OutlineModel model;
    model.setNodeList(&list);
    QUndoStack history;
    auto node = std::make_unique<Note>();
    node->setLevel(1);
    std::vector<std::unique_ptr<Note>> run;
    run.push_back(std::move(node));
    history.push(
        new InsertNotesCommand(&model, QStringLiteral("Insert Note"), 0, 0, std::move(run), {1}));
    model.childCount(0);
    for (auto _ : state) {
        history.undo();
        benchmark::DoNotOptimize(model.childCount(0));
        history.redo();
        benchmark::DoNotOptimize(model.childCount(0));
    }
    // Each iteration is two steps.
    state.SetItemsProcessed(state.iterations() * 2);
}

// The first note made the head of a sub-tree of about `range(1)` notes, which is deleted; only
// the Undo that puts it back is timed.
void BM_HistoryUndoDeleteSubtree(benchmark::State& state)
{
    NoteList list = makeOutline(state.range(0));
    const qsizetype wanted = state.range(1);
    for (qsizetype pos = 2; pos <= wanted + 1 && pos <= list.count(); ++pos)
        list.at(pos)->setLevel(list.at(pos)->level() + 1);
    OutlineModel model;
    model.setNodeList(&list);
    const qsizetype count = model.descendantCount(1) + 1;
    QUndoStack history;
    history.push(new RemoveNotesCommand(&model, QStringLiteral("Delete Note"), 1));
    model.childCount(0);
    for (auto _ : state) {
        history.undo();
        benchmark::DoNotOptimize(model.childCount(0));
        state.PauseTiming();
        history.redo();
        model.childCount(0);
        state.ResumeTiming();
    }
    state.counters["notes"] = double(count);
}

} // namespace

BENCHMARK(BM_HistoryUndoRedoOneNote)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HistoryUndoDeleteSubtree)
    ->Args({100000, 10000})
    ->Args({1000000, 10000})
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
