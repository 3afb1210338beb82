// SPDX-License-Identifier: GPL-3.0-or-later
// The outline's filter field in the program's window: one keystroke, from the string before it
// to the outline laid out and painted with the notes that hold the new one. The outlines are the
// generated ones of 100,000 and 1,000,000 notes; one note in a thousand also holds "quokka" in
// its text. "meet" is held by nearly every note (all of them shown, expanded), "quok" by those
// few (a search of every text at the first letter, then of the few found).

#include "GeneratedOutline.h"
#include "OutlineWindow.h"
#include "WindowBenchmarkMain.h"

#include "app/outline/OutlineFilter.h"
#include "app/outline/OutlineFilterModel.h"
#include "app/outline/OutlineView.h"
#include "core/io/Archive.h"
#include "core/io/ArchiveFile.h"
#include "core/outline/NoteArchive.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace {

struct Fixture
{
    QTemporaryDir dir;
    std::map<qsizetype, QString> paths;
    std::unique_ptr<OutlineWindow> window;
    qsizetype shown = 0;
};

Fixture& shared()
{
    static Fixture fixture;
    return fixture;
}

OutlineWindow& opened(qsizetype notes)
{
    Fixture& f = shared();
    QString& path = f.paths[notes];
    if (path.isEmpty()) {
        path = f.dir.filePath(QStringLiteral("filter-%1.nte").arg(notes));
        NoteList list = makeOutline(notes);
        for (qsizetype pos = 1; pos <= list.count(); pos += 1000)
            list.at(pos)->setText(list.at(pos)->text() + QStringLiteral(" quokka"));
        if (!storeArchiveFile(path, [&](Archive& ar) { NoteArchive::writeNotes(ar, list); }).isOk())
            qFatal("cannot write the outline");
    }
    if (!f.window)
        f.window = std::make_unique<OutlineWindow>(false);
    if (f.shown != notes) {
        f.window->reopen(path);
        f.shown = notes;
    }
    f.window->filter()->clear();
    settle();
    return *f.window;
}

const QString kWords[] = {QStringLiteral("meet"), QStringLiteral("quok")};

// Args: notes, word (0 "meet", 1 "quok"), letters typed with the timed keystroke (1 to 4).
void BM_FilterKeystroke(benchmark::State& state)
{
    const qsizetype notes = state.range(0);
    const QString word = kWords[state.range(1)];
    const int letters = int(state.range(2));
    OutlineWindow& window = opened(notes);
    OutlineView* tree = window.tree();
    OutlineFilter* filter = window.filter();
    for (auto _ : state) {
        state.PauseTiming();
        filter->clear();
        for (int k = 1; k < letters; ++k)
            filter->setText(word.left(k));
        settle();
        state.ResumeTiming();

        filter->setText(word.left(letters));
        settle();
    }
    state.counters["matches"] = double(tree->filterModel()->matchCount());
    filter->clear();
}

// Backspace from the whole word: the shorter string is looked for in every note again.
void BM_FilterBackspace(benchmark::State& state)
{
    const QString word = kWords[state.range(1)];
    OutlineWindow& window = opened(state.range(0));
    OutlineFilter* filter = window.filter();
    for (auto _ : state) {
        state.PauseTiming();
        filter->setText(word);
        settle();
        state.ResumeTiming();

        filter->setText(word.left(word.size() - 1));
        settle();
    }
    filter->clear();
}

// Escape: the whole outline back, expanded as before, the note selected in sight.
void BM_FilterEscape(benchmark::State& state)
{
    const QString word = kWords[state.range(1)];
    OutlineWindow& window = opened(state.range(0));
    OutlineFilter* filter = window.filter();
    for (auto _ : state) {
        state.PauseTiming();
        filter->setText(word);
        settle();
        state.ResumeTiming();

        filter->clear();
        settle();
    }
}

void keystrokeArgs(benchmark::internal::Benchmark* b)
{
    for (const qsizetype notes : {100000, 1000000})
        for (int word = 0; word < 2; ++word)
            for (int letters = 1; letters <= 4; ++letters)
                b->Args({notes, word, letters});
}

void wordArgs(benchmark::internal::Benchmark* b)
{
    for (const qsizetype notes : {100000, 1000000})
        for (int word = 0; word < 2; ++word)
            b->Args({notes, word});
}

} // namespace

BENCHMARK(BM_FilterKeystroke)->Apply(keystrokeArgs)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FilterBackspace)->Apply(wordArgs)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FilterEscape)->Apply(wordArgs)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    return runWindowBenchmarks(argc, argv, [] { shared().window.reset(); });
}
