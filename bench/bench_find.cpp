// Find and replace across a large outline in the program's window: a Find next whose only match
// is in the last note, and Replace with All over notes that each hold one match. The outline is
// the generated 100,000-note one; every note's text ends in " findme", and the last note's also
// holds "onlyhere".

#include "GeneratedOutline.h"
#include "OutlineWindow.h"

#include "document/CTallysmithDoc.h"
#include "framework/Archive.h"
#include "framework/ArchiveFile.h"
#include "outline/CTallyView.h"
#include "text/CDetailView.h"

#include <QApplication>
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

Fixture& Shared()
{
    static Fixture fixture;
    return fixture;
}

OutlineWindow& Reopened()
{
    Fixture& f = Shared();
    if (f.path.isEmpty()) {
        f.path = f.dir.filePath(QStringLiteral("find.nte"));
        NodeList list = MakeOutline(kNotes);
        for (qsizetype pos = 1; pos <= list.GetCount(); ++pos)
            list.GetAt(pos)->SetText(list.GetAt(pos)->GetText() + QStringLiteral(" findme"));
        list.GetAt(kNotes)->SetText(list.GetAt(kNotes)->GetText() + QStringLiteral(" onlyhere"));
        if (!StoreArchiveFile(f.path, [&](CArchive& ar) { list.Serialize(ar); }).IsOk())
            qFatal("cannot write the outline");
    }
    if (!f.window)
        f.window = std::make_unique<OutlineWindow>(false);
    f.window->Reopen(f.path);
    return *f.window;
}

// From the first note: the match is found in the last one, selected and shown.
void BM_FindInLastNote(benchmark::State& state)
{
    OutlineWindow& window = Reopened();
    for (auto _ : state) {
        state.PauseTiming();
        window.Tree()->SelectPosition(1);
        window.Text()->ResetSearch();
        Settle();
        state.ResumeTiming();

        const bool found = window.Text()->FindInNotes(QStringLiteral("ONLYHERE"), false);
        Settle();

        if (!found || window.Tree()->GetCurrentPos() != unsigned(kNotes)) {
            state.SkipWithError("the match in the last note was not found");
            break;
        }
    }
}

// The part of it that selects the last note and shows it.
void BM_SelectLastByPosition(benchmark::State& state)
{
    OutlineWindow& window = Reopened();
    for (auto _ : state) {
        state.PauseTiming();
        window.Tree()->SelectPosition(1);
        Settle();
        state.ResumeTiming();
        window.Tree()->SelectPosition(kNotes);
        Settle();
    }
}

// Replace with All from the first note: every note's match replaced, the first note shown.
void BM_ReplaceAll(benchmark::State& state)
{
    qsizetype replaced = 0;
    for (auto _ : state) {
        state.PauseTiming();
        OutlineWindow& window = Reopened();
        window.Tree()->SelectPosition(1);
        window.Text()->ResetSearch();
        Settle();
        state.ResumeTiming();

        CDetailView* text = window.Text();
        text->SetReplaceAll(true);
        while (!text->ReplaceInNotes(QStringLiteral("findme"), false, QStringLiteral("found")))
            ;
        Settle();

        state.PauseTiming();
        replaced = 0;
        for (const CTreeNode& node : window.Doc()->GetNodeList())
            replaced += node.GetText().endsWith(QLatin1String(" found")) ||
                        node.GetText().endsWith(QLatin1String(" found onlyhere"));
        if (replaced != kNotes)
            state.SkipWithError("not every note was replaced");
        state.ResumeTiming();
    }
    state.counters["notes_replaced"] = double(replaced);
}

} // namespace

BENCHMARK(BM_FindInLastNote)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SelectLastByPosition)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReplaceAll)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

int main(int argc, char** argv)
{
    TemporaryHome home;
    QApplication app(argc, argv);
    UseProgramSettings();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Shared().window.reset();
    return 0;
}
