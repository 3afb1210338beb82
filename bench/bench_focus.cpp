// SPDX-License-Identifier: GPL-3.0-or-later
// Focusing the outline pane on a branch, in the program's window: an outline of 100,000 notes
// in ten top-level branches of 10,000 each; Focus on Note on the fifth branch, and Focus Out
// from it, each timed until the pane has laid its rows out.

#include "GeneratedOutline.h"
#include "OutlineWindow.h"
#include "WindowBenchmarkMain.h"

#include "app/outline/OutlineView.h"
#include "core/io/ArchiveFile.h"
#include "core/outline/NoteArchive.h"
#include "core/outline/OutlineModel.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

std::unique_ptr<OutlineWindow>& window()
{
    static std::unique_ptr<OutlineWindow> window;
    return window;
}

// The window with `branches` top-level notes of `perBranch` notes each open, or null.
OutlineWindow* windowWith(benchmark::State& state, qsizetype branches, qsizetype perBranch)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("branches-%1.nte").arg(branches * perBranch));
    if (!window()) {
        NoteList list = makeOutline(branches * perBranch);
        // Each branch: its top, then headings at level 2 with three notes each below them.
        for (qsizetype pos = 1; pos <= list.count(); ++pos) {
            const qsizetype k = (pos - 1) % perBranch;
            list.at(pos)->setLevel(k == 0 ? 1 : (k % 4 == 1 ? 2 : 3));
        }
        if (!storeArchiveFile(path, [&](Archive& ar) {
                 NoteArchive::writeNotes(ar, list);
             }).isOk()) {
            state.SkipWithError("cannot write the outline");
            return nullptr;
        }
        window() = std::make_unique<OutlineWindow>(false);
        window()->newDocument();
        if (!window()->open(path)) {
            state.SkipWithError("cannot open the outline");
            return nullptr;
        }
        settle();
    }
    return window().get();
}

void BM_FocusOnBranch(benchmark::State& state)
{
    const qsizetype perBranch = state.range(1);
    OutlineWindow* w = windowWith(state, state.range(0) / perBranch, perBranch);
    if (!w)
        return;
    OutlineView* tree = w->tree();
    const qsizetype top = 4 * perBranch + 1;
    state.counters["branch_notes"] = double(tree->outlineModel()->descendantCount(top) + 1);
    for (auto _ : state) {
        tree->focusOn(top);
        settle();
        state.PauseTiming();
        tree->focusOn(0);
        settle();
        state.ResumeTiming();
    }
}

void BM_FocusOut(benchmark::State& state)
{
    const qsizetype perBranch = state.range(1);
    OutlineWindow* w = windowWith(state, state.range(0) / perBranch, perBranch);
    if (!w)
        return;
    OutlineView* tree = w->tree();
    const qsizetype top = 4 * perBranch + 1;
    for (auto _ : state) {
        state.PauseTiming();
        tree->focusOn(top);
        settle();
        state.ResumeTiming();
        tree->focusOn(0);
        settle();
    }
}

} // namespace

BENCHMARK(BM_FocusOnBranch)
    ->ArgNames({"notes", "branch"})
    ->Args({100000, 10000})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_FocusOut)
    ->ArgNames({"notes", "branch"})
    ->Args({100000, 10000})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

int main(int argc, char** argv)
{
    return runWindowBenchmarks(argc, argv, [] { window().reset(); });
}
