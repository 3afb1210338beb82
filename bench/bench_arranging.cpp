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
NoteList MakeArrangedOutline(qsizetype count, qsizetype subtree, quint32 level)
{
    NoteList list = MakeOutline(count);
    list.GetAt(1)->SetLevel(1);
    list.GetAt(2)->SetLevel(level);
    for (qsizetype pos = 3; pos <= subtree + 2 && pos <= list.GetCount(); ++pos)
        list.GetAt(pos)->SetLevel(list.GetAt(pos)->GetLevel() + level);
    if (subtree + 3 <= list.GetCount())
        list.GetAt(subtree + 3)->SetLevel(1);
    return list;
}

void BM_Arrange(benchmark::State& state)
{
    const auto move = Move(state.range(2));
    NoteList list =
        MakeArrangedOutline(state.range(0), state.range(1), move == Move::Outdent ? 2 : 1);
    OutlineModel model;
    model.SetNodeList(&list);
    OutlineRules::Place place;
    if (!OutlineRules::arrangePlace(model, move, 2, place)) {
        state.SkipWithError("the note cannot go there");
        return;
    }
    QUndoStack history;
    state.counters["notes"] = double(model.DescendantCount(2) + 1);
    for (auto _ : state) {
        history.push(
            new MoveNotesCommand(&model, QStringLiteral("Move"), 2, place.parentPos, place.row));
        benchmark::DoNotOptimize(model.ChildCount(0));
        state.PauseTiming();
        history.undo();
        model.ChildCount(0);
        state.ResumeTiming();
    }
}

// The top level sorted by title: the order found, the notes rearranged, the shape derived.
void BM_SortTopLevel(benchmark::State& state)
{
    NoteList list = MakeOutline(state.range(0));
    for (qsizetype pos = 1; pos <= list.GetCount(); ++pos)
        list.GetAt(pos)->SetLevel(1);
    OutlineModel model;
    model.SetNodeList(&list);
    QUndoStack history;
    for (auto _ : state) {
        history.push(new ReorderChildrenCommand(&model, QStringLiteral("Sort"), 0,
                                                ReorderChildrenCommand::TitleOrder(model, 0)));
        benchmark::DoNotOptimize(model.ChildCount(0));
        state.PauseTiming();
        history.undo();
        model.ChildCount(0);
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
