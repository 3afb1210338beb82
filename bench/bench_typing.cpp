// SPDX-License-Identifier: GPL-3.0-or-later
// Typing a list of notes in place in the program's window: at a note in the middle of an outline
// of 100,000 notes, Enter starts a note, and each of 50 titles is ended with Enter, which keeps it
// and starts the next. Each round is one such Enter, timed until the window has drawn the new
// note with its title being edited; the slowest of the 50 is reported too.

#include "GeneratedOutline.h"
#include "OutlineWindow.h"
#include "WindowBenchmarkMain.h"

#include "app/MainWindow.h"
#include "app/outline/OutlineView.h"
#include "core/document/NoteDocument.h"
#include "core/io/Archive.h"
#include "core/io/ArchiveFile.h"
#include "core/outline/NoteArchive.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

constexpr qsizetype kNotes = 100000;

void BM_TypeList(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("outline.nte"));
    NoteList list = makeOutline(kNotes);
    if (!storeArchiveFile(path, [&](Archive& ar) { NoteArchive::writeNotes(ar, list); }).isOk()) {
        state.SkipWithError("cannot write the outline");
        return;
    }
    OutlineWindow window(false);
    window.reopen(path);
    OutlineView* tree = window.tree();
    tree->selectPosition(kNotes / 2);
    settle();
    window.frame()->triggerAction("noteNewBelow");
    settle();
    qint64 slowest = 0;
    int typed = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        QWidget* editor = tree->indexWidget(tree->startedNote());
        if (!editor) {
            state.SkipWithError("no note was started");
            break;
        }
        tree->endStartedTitle(editor, QStringLiteral("Typed %1").arg(++typed),
                              OutlineView::TitleEnd::Next);
        settle();
        slowest = std::max(slowest, clock.nsecsElapsed());
    }
    state.counters["slowest_ms"] = double(slowest) / 1e6;
    state.counters["notes"] = double(window.doc()->nodeList().count());
}

} // namespace

BENCHMARK(BM_TypeList)->Iterations(50)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    return runWindowBenchmarks(argc, argv);
}
