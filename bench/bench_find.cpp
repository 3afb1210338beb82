// SPDX-License-Identifier: GPL-3.0-or-later
// Find and replace across a large outline in the program's window: a Find next whose only match
// is in the last note, plain and as a regular expression, and Replace with All over notes that
// each hold one match (all of them, or every tenth). The outline is the generated 100,000-note
// one; every note's text ends in " findme", every tenth note's also in " tenth", and the last
// note's also holds "onlyhere".

#include "GeneratedOutline.h"
#include "OutlineWindow.h"
#include "WindowBenchmarkMain.h"

#include "app/MainWindow.h"
#include "app/outline/OutlineView.h"
#include "app/text/FindBar.h"
#include "app/text/NoteTextView.h"
#include "core/document/NoteDocument.h"
#include "core/io/Archive.h"
#include "core/io/ArchiveFile.h"
#include "core/outline/NoteArchive.h"
#include "core/outline/SearchPattern.h"

#include <QApplication>
#include <QComboBox>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr qsizetype kNotes = 100000;

struct Fixture
{
    QTemporaryDir dir;
    QString path;
    std::unique_ptr<OutlineWindow> window;
};

Fixture& shared()
{
    static Fixture fixture;
    return fixture;
}

OutlineWindow& reopened()
{
    Fixture& f = shared();
    if (f.path.isEmpty()) {
        f.path = f.dir.filePath(QStringLiteral("find.nte"));
        NoteList list = makeOutline(kNotes);
        for (qsizetype pos = 1; pos <= list.count(); ++pos) {
            list.at(pos)->setText(list.at(pos)->text() + QStringLiteral(" findme"));
            if (pos % 10 == 0)
                list.at(pos)->setText(list.at(pos)->text() + QStringLiteral(" tenth"));
        }
        list.at(kNotes)->setText(list.at(kNotes)->text() + QStringLiteral(" onlyhere"));
        if (!storeArchiveFile(f.path, [&](Archive& ar) {
                 NoteArchive::writeNotes(ar, list);
             }).isOk())
            qFatal("cannot write the outline");
    }
    if (!f.window)
        f.window = std::make_unique<OutlineWindow>(false);
    f.window->reopen(f.path);
    return *f.window;
}

SearchOptions options(bool regex)
{
    SearchOptions options;
    options.regex = regex;
    return options;
}

// From the first note: the match is found in the last one, selected and shown. With a regular
// expression (state.range(0) = 1) that finds the same.
void BM_FindInLastNote(benchmark::State& state)
{
    OutlineWindow& window = reopened();
    const bool regex = state.range(0) != 0;
    const SearchPattern pattern(regex ? QStringLiteral("ONLY[H]ERE") : QStringLiteral("ONLYHERE"),
                                options(regex));
    for (auto _ : state) {
        state.PauseTiming();
        window.tree()->selectPosition(1);
        window.text()->resetSearch();
        settle();
        state.ResumeTiming();

        const bool found = window.text()->findInNotes(pattern, false);
        settle();

        if (!found || window.tree()->currentPos() != unsigned(kNotes)) {
            state.SkipWithError("the match in the last note was not found");
            break;
        }
    }
}

// Find next as the window runs it (F3), from the first note, with the find bar open (Next, with
// its highlights and the place in the count redone; state.range(0) = 1) or closed (0).
void BM_FindNextInWindow(benchmark::State& state)
{
    OutlineWindow& window = reopened();
    const bool bar = state.range(0) != 0;
    FindBar* findBar = window.frame()->findBar();
    window.tree()->selectPosition(1);
    findBar->open(false);
    findBar->findChild<QComboBox*>(QStringLiteral("findField"))
        ->setEditText(QStringLiteral("ONLYHERE"));
    // The count of the matches in the background is done before the timing starts.
    do
        settle();
    while (findBar->isCounting());
    if (!bar)
        findBar->close();
    for (auto _ : state) {
        state.PauseTiming();
        window.tree()->selectPosition(1);
        window.text()->resetSearch();
        settle();
        state.ResumeTiming();

        if (bar)
            findBar->findNext();
        else
            window.frame()->triggerAction("findNext");
        settle();

        if (window.tree()->currentPos() != unsigned(kNotes)) {
            state.SkipWithError("the match in the last note was not found");
            break;
        }
    }
    if (bar && findBar->countText() != QStringLiteral("1 of 1"))
        state.SkipWithError("the bar did not count the match");
    findBar->close();
}

// The part of it that selects the last note and shows it.
void BM_SelectLastByPosition(benchmark::State& state)
{
    OutlineWindow& window = reopened();
    for (auto _ : state) {
        state.PauseTiming();
        window.tree()->selectPosition(1);
        settle();
        state.ResumeTiming();
        window.tree()->selectPosition(kNotes);
        settle();
    }
}

// Replace with All from the first match: every match replaced as one step of the history, the
// pane showing the note it started from. Arguments: every note (0) or every tenth (1); a plain
// string (0) or a regular expression (1).
void BM_ReplaceAll(benchmark::State& state)
{
    const bool tenth = state.range(0) != 0;
    const bool regex = state.range(1) != 0;
    const QString plain = tenth ? QStringLiteral("tenth") : QStringLiteral("findme");
    const SearchPattern pattern(regex ? QStringLiteral("\\b%1\\b").arg(plain) : plain,
                                options(regex));
    const qsizetype expected = tenth ? kNotes / 10 : kNotes;
    qsizetype replaced = 0;
    for (auto _ : state) {
        state.PauseTiming();
        OutlineWindow& window = reopened();
        window.tree()->selectPosition(1);
        window.text()->resetSearch();
        settle();
        NoteTextView* text = window.text();
        text->findInNotes(pattern, false);
        settle();
        state.ResumeTiming();

        replaced = text->replaceAllInNotes(pattern, false, QStringLiteral("found")).replacements;
        settle();

        if (replaced != expected)
            state.SkipWithError("not every match was replaced");
    }
    state.counters["replaced"] = double(replaced);
}

} // namespace

BENCHMARK(BM_FindInLastNote)
    ->ArgName("regex")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_FindNextInWindow)
    ->ArgName("bar")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_SelectLastByPosition)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReplaceAll)
    ->ArgNames({"tenth", "regex"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

int main(int argc, char** argv)
{
    return runWindowBenchmarks(argc, argv, [] { shared().window.reset(); });
}
