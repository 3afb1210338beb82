// SPDX-License-Identifier: GPL-3.0-or-later
// Arranging a large outline on the model, without a window: Move Up, Move Down, Indent and
// Outdent of a note with a sub-tree of 10,000 notes in an outline of 1,000,000, and Sort Sub-Notes
// of 100,000 notes at the top. Each step is timed with the first question a view asks after it,
// which derives the shape again; the Undo that puts the outline back is not timed.

#include "GeneratedOutline.h"

#include "core/outline/MoveNotesCommand.h"
#include "core/outline/OutlineModel.h"
#include "core/outline/OutlineRules.h"
#include "core/outline/ReorderChildrenCommand.h"

#include <QUndoStack>

#include <benchmark/benchmark.h>

namespace {

using Move = OutlineRules::Arrange;

// A note at the top, then the note moved (at level `level`) with a sub-tree of `subtree` notes,
// then the rest of the outline, from the top level on.
NoteList makeArrangedOutline(qsizetype count, qsizetype subtree, quint32 level)
{
    NoteList list = makeOutline(count);
    list.at(1)->setLevel(1);
    list.at(2)->setLevel(level);
    for (qsizetype pos = 3; pos <= subtree + 2 && pos <= list.count(); ++pos)
        list.at(pos)->setLevel(list.at(pos)->level() + level);
    if (subtree + 3 <= list.count())
        list.at(subtree + 3)->setLevel(1);
    return list;
}

void BM_Arrange(benchmark::State& state)
{
    const auto move = Move(state.range(2));
    NoteList list =
        makeArrangedOutline(state.range(0), state.range(1), move == Move::Outdent ? 2 : 1);
    OutlineModel model;
    model.setNodeList(&list);
    OutlineRules::Place place;
    if (!OutlineRules::arrangePlace(model, move, 2, place)) {
        state.SkipWithError("the note cannot go there");
        return;
    }
    QUndoStack history;
    state.counters["notes"] = double(model.descendantCount(2) + 1);
    for (auto _ : state) {
        history.push(
            new MoveNotesCommand(&model, QStringLiteral("Move"), 2, place.parentPos, place.row));
        benchmark::DoNotOptimize(model.childCount(0));
        state.PauseTiming();
        history.undo();
        model.childCount(0);
        state.ResumeTiming();
    }
}

// The top level sorted by title: the order found, the notes rearranged, the shape derived.
void BM_SortTopLevel(benchmark::State& state)
{
    NoteList list = makeOutline(state.range(0));
    for (qsizetype pos = 1; pos <= list.count(); ++pos)
        list.at(pos)->setLevel(1);
    OutlineModel model;
    model.setNodeList(&list);
    QUndoStack history;
    for (auto _ : state) {
        history.push(new ReorderChildrenCommand(&model, QStringLiteral("Sort"), 0,
                                                ReorderChildrenCommand::titleOrder(model, 0)));
        benchmark::DoNotOptimize(model.childCount(0));
        state.PauseTiming();
        history.undo();
        model.childCount(0);
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_Arrange)
    ->ArgNames({"outline", "subtree", "move"})
    ->Args({1000000, 10000, int(Move::Up)})
    ->Args({1000000, 10000, int(Move::Down)})
    ->Args({1000000, 10000, int(Move::Indent)})
    ->Args({1000000, 10000, int(Move::Outdent)})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortTopLevel)->Arg(100000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
