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

Fixture& Shared()
{
    static Fixture fixture;
    return fixture;
}

OutlineWindow& Opened(qsizetype notes)
{
    Fixture& f = Shared();
    QString& path = f.paths[notes];
    if (path.isEmpty()) {
        path = f.dir.filePath(QStringLiteral("filter-%1.nte").arg(notes));
        NoteList list = MakeOutline(notes);
        for (qsizetype pos = 1; pos <= list.GetCount(); pos += 1000)
            list.GetAt(pos)->SetText(list.GetAt(pos)->GetText() + QStringLiteral(" quokka"));
        if (!StoreArchiveFile(path, [&](Archive& ar) { NoteArchive::writeNotes(ar, list); }).IsOk())
            qFatal("cannot write the outline");
    }
    if (!f.window)
        f.window = std::make_unique<OutlineWindow>(false);
    if (f.shown != notes) {
        f.window->Reopen(path);
        f.shown = notes;
    }
    f.window->Filter()->clear();
    Settle();
    return *f.window;
}

const QString kWords[] = {QStringLiteral("meet"), QStringLiteral("quok")};

// Args: notes, word (0 "meet", 1 "quok"), letters typed with the timed keystroke (1 to 4).
void BM_FilterKeystroke(benchmark::State& state)
{
    const qsizetype notes = state.range(0);
    const QString word = kWords[state.range(1)];
    const int letters = int(state.range(2));
    OutlineWindow& window = Opened(notes);
    OutlineView* tree = window.Tree();
    OutlineFilter* filter = window.Filter();
    for (auto _ : state) {
        state.PauseTiming();
        filter->clear();
        for (int k = 1; k < letters; ++k)
            filter->setText(word.left(k));
        Settle();
        state.ResumeTiming();

        filter->setText(word.left(letters));
        Settle();
    }
    state.counters["matches"] = double(tree->GetFilterModel()->MatchCount());
    filter->clear();
}

// Backspace from the whole word: the shorter string is looked for in every note again.
void BM_FilterBackspace(benchmark::State& state)
{
    const QString word = kWords[state.range(1)];
    OutlineWindow& window = Opened(state.range(0));
    OutlineFilter* filter = window.Filter();
    for (auto _ : state) {
        state.PauseTiming();
        filter->setText(word);
        Settle();
        state.ResumeTiming();

        filter->setText(word.left(word.size() - 1));
        Settle();
    }
    filter->clear();
}

// Escape: the whole outline back, expanded as before, the note selected in sight.
void BM_FilterEscape(benchmark::State& state)
{
    const QString word = kWords[state.range(1)];
    OutlineWindow& window = Opened(state.range(0));
    OutlineFilter* filter = window.Filter();
    for (auto _ : state) {
        state.PauseTiming();
        filter->setText(word);
        Settle();
        state.ResumeTiming();

        filter->clear();
        Settle();
    }
}

void KeystrokeArgs(benchmark::internal::Benchmark* b)
{
    for (const qsizetype notes : {100000, 1000000})
        for (int word = 0; word < 2; ++word)
            for (int letters = 1; letters <= 4; ++letters)
                b->Args({notes, word, letters});
}

void WordArgs(benchmark::internal::Benchmark* b)
{
    for (const qsizetype notes : {100000, 1000000})
        for (int word = 0; word < 2; ++word)
            b->Args({notes, word});
}

} // namespace

BENCHMARK(BM_FilterKeystroke)->Apply(KeystrokeArgs)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FilterBackspace)->Apply(WordArgs)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FilterEscape)->Apply(WordArgs)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    return RunWindowBenchmarks(argc, argv, [] { Shared().window.reset(); });
}
