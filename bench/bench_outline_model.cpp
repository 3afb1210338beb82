// SPDX-License-Identifier: GPL-3.0-or-later
// The outline model on its own, without a window: taking a generated outline (shaping it from its
// levels), the first question after a change (which derives the shape again), the questions a
// view asks of every row it lays out, and inserting and removing one note.

#include "GeneratedOutline.h"

#include "core/outline/OutlineModel.h"

#include <benchmark/benchmark.h>

#include <map>

namespace {

NoteList& outline(qsizetype count)
{
    static std::map<qsizetype, NoteList> outlines;
    auto it = outlines.find(count);
    if (it == outlines.end())
        it = outlines.emplace(count, makeOutline(count)).first;
    return it->second;
}

// Taking the list and answering the first question: the whole shape is derived.
void BM_ModelTakeList(benchmark::State& state)
{
    NoteList& list = outline(state.range(0));
    OutlineModel model;
    for (auto _ : state) {
        model.setNodeList(&list);
        benchmark::DoNotOptimize(model.childCount(0));
    }
}

// What a view asks for each row: the index of a child, its parent, whether it has children, its
// label; here for every child of the root and of its last child.
void BM_ModelRowQuestions(benchmark::State& state)
{
    NoteList& list = outline(state.range(0));
    OutlineModel model;
    model.setNodeList(&list);
    const QModelIndex root = model.indexAt(0);
    const int rows = model.rowCount(root);
    for (auto _ : state) {
        for (int row = 0; row < rows; ++row) {
            const QModelIndex index = model.index(row, 0, root);
            benchmark::DoNotOptimize(model.parent(index));
            benchmark::DoNotOptimize(model.hasChildren(index));
        }
    }
    state.SetItemsProcessed(state.iterations() * rows);
}

// The position of the last note, asked through its index right after a note went in at the top
// and came out again: the hints of every note behind it are corrected.
void BM_ModelPositionAfterEdit(benchmark::State& state)
{
    NoteList& list = outline(state.range(0));
    OutlineModel model;
    model.setNodeList(&list);
    const QModelIndex last = model.indexAt(model.count());
    for (auto _ : state) {
        state.PauseTiming();
        auto node = std::make_unique<Note>();
        node->setLevel(1);
        std::vector<std::unique_ptr<Note>> run;
        run.push_back(std::move(node));
        model.insertRun(0, 0, std::move(run), {1});
        model.removeRun(1, 1);
        model.childCount(0);
        state.ResumeTiming();
        benchmark::DoNotOptimize(model.positionOf(last));
    }
}

// One note in at the top and out again, each followed by the first question a view asks, which
// derives the shape.
void BM_ModelInsertRemoveOne(benchmark::State& state)
{
    NoteList& list = outline(state.range(0));
    OutlineModel model;
    model.setNodeList(&list);
    for (auto _ : state) {
        auto node = std::make_unique<Note>();
        node->setLevel(1);
        std::vector<std::unique_ptr<Note>> run;
        run.push_back(std::move(node));
        model.insertRun(0, 0, std::move(run), {1});
        benchmark::DoNotOptimize(model.childCount(0));
        model.removeRun(1, 1);
        benchmark::DoNotOptimize(model.childCount(0));
    }
}

} // namespace

BENCHMARK(BM_ModelTakeList)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ModelRowQuestions)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ModelPositionAfterEdit)
    ->Arg(100000)
    ->Arg(1000000)
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ModelInsertRemoveOne)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
