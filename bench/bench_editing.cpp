// SPDX-License-Identifier: GPL-3.0-or-later
// The note commands on a large outline, in the program's own window: Insert Note and Insert
// Sub-Note at the first, a middle and the last note, Delete Note of one note and of a sub-tree of
// 10,000 notes, Expand all, moving one note or that sub-tree by Cut and Paste, Copy and Paste
// or a drop, with Undo and redo, Indent of that sub-tree or of 10,000 siblings selected at once,
// and exporting the whole outline. Each is timed from the command to
// its outcome on screen (the new note selected and shown, the note before the deleted one shown,
// the outline drawn); what puts the outline back for the next round is not timed.

#include "GeneratedOutline.h"
#include "OutlineWindow.h"
#include "ProcessMemory.h"

#include "app/MainWindow.h"
#include "app/Prompter.h"
#include "app/outline/OutlineClipboard.h"
#include "app/outline/OutlineEditing.h"
#include "app/outline/OutlineView.h"
#include "core/document/NoteDocument.h"
#include "core/io/Archive.h"
#include "core/io/ArchiveFile.h"
#include "core/outline/NoteArchive.h"
#include "core/outline/OutlineModel.h"
#include "core/outline/OutlineRules.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

// The file the save prompt answers with; empty: the prompt is cancelled.
QString g_saveAnswer;
// The last message shown.
QString g_lastMessage;

// Answers the catalogue with one item, the save prompt with g_saveAnswer and every question with
// Yes.
class BenchPrompter : public Prompter
{
public:
    MessageAnswer messageBox(const QString& text, const QString&, MessageButtons,
                             MessageIcon) override
    {
        g_lastMessage = text;
        return MessageAnswer::Yes;
    }
    bool fileDialog(const FileDialogRequest&, QString& path) override
    {
        path = g_saveAnswer;
        return !path.isEmpty();
    }
    bool askNewDocument(NewDocumentRequest&) override { return false; }
    void runOptionsDialog(Preferences&) override {}
    ReplaceAnswer askReplace() override { return ReplaceAnswer::Skip; }
    FailedSaveAnswer askAfterFailedSave(const QString&) override
    {
        return FailedSaveAnswer::Cancel;
    }
    bool itemCatalogue(CatalogueRequest& request) override
    {
        request.chosenName = QStringLiteral("Inserted by the benchmark");
        request.chosenImage = 7;
        return true;
    }
    bool renameNote(QString&) override { return false; }
    bool changeNoteIcon(int&) override { return false; }
    bool selectDate(QDate&, QDate&) override { return false; }
};

// JOTTERWICK_BENCH_NOTES sets another size, such as a million, for one run.
const qsizetype kNotes = [] {
    const int notes = qEnvironmentVariableIntValue("JOTTERWICK_BENCH_NOTES");
    return notes > 0 ? qsizetype(notes) : qsizetype(100000);
}();

struct Fixture
{
    QTemporaryDir dir;
    QString path;
    std::unique_ptr<OutlineWindow> window;
};

// Notes g_subtreeAt.. make one sub-tree of kSubtreeSize notes: the first is a level-1 heading
// and the rest sit one level deeper than the generator put them. The heading is placed before a
// level-1 note, so the levels below it still step down one at a time.
constexpr qsizetype kSubtreeSize = 10000;
qsizetype g_subtreeAt = 0;

void writeFixture(const QString& path)
{
    NoteList list = makeOutline(kNotes);
    g_subtreeAt = kNotes * 2 / 5;
    while (list.at(g_subtreeAt + 1)->level() != 1)
        ++g_subtreeAt;
    list.at(g_subtreeAt)->setLevel(1);
    for (qsizetype pos = g_subtreeAt + 1; pos < g_subtreeAt + kSubtreeSize; ++pos)
        list.at(pos)->setLevel(list.at(pos)->level() + 1);
    list.at(g_subtreeAt + kSubtreeSize)->setLevel(1);
    if (!storeArchiveFile(path, [&](Archive& ar) { NoteArchive::writeNotes(ar, list); }).isOk())
        qFatal("cannot write the outline");
}

Fixture& shared()
{
    static Fixture fixture;
    return fixture;
}

// The window with the generated outline freshly opened.
OutlineWindow& reopened()
{
    Fixture& f = shared();
    if (f.path.isEmpty()) {
        f.path = f.dir.filePath(QStringLiteral("outline.nte"));
        writeFixture(f.path);
    }
    if (!f.window)
        f.window = std::make_unique<OutlineWindow>(false);
    f.window->reopen(f.path);
    return *f.window;
}

QPersistentModelIndex itemAt(const OutlineView* tree, qsizetype pos)
{
    return tree->indexAtPosition(pos);
}

enum Where
{
    First,
    Middle,
    Last
};

qsizetype positionOf(Where where)
{
    return where == First ? 1 : where == Middle ? kNotes / 2 : kNotes;
}

void insert(benchmark::State& state, bool sub)
{
    OutlineWindow& window = reopened();
    OutlineView* tree = window.tree();
    const QPersistentModelIndex target = itemAt(tree, positionOf(Where(state.range(0))));
    const qsizetype before = window.doc()->nodeList().count();
    for (auto _ : state) {
        state.PauseTiming();
        tree->setCurrentIndex(target);
        settle();
        state.ResumeTiming();

        window.frame()->triggerAction(sub ? "noteInsertSub" : "noteInsert");
        settle();

        state.PauseTiming();
        const QModelIndex inserted = tree->currentIndex();
        if (inserted == target || window.doc()->nodeList().count() != before + 1) {
            state.SkipWithError("no note was inserted");
            break;
        }
        window.editing()->deleteNote(inserted, false);
        settle();
        state.ResumeTiming();
    }
}

void BM_InsertNote(benchmark::State& state)
{
    insert(state, false);
}

void BM_InsertSubNote(benchmark::State& state)
{
    insert(state, true);
}

// One note in the middle; a note is inserted in its place again between rounds.
void BM_DeleteNote(benchmark::State& state)
{
    OutlineWindow& window = reopened();
    OutlineView* tree = window.tree();
    const qsizetype pos = kNotes / 2;
    // A note without children, so that one note goes.
    const QAbstractItemModel* model = tree->model();
    QPersistentModelIndex leaf = itemAt(tree, pos);
    while (model->rowCount(leaf) > 0)
        leaf = model->index(0, 0, leaf);
    // Its sibling before it, or its parent when it is the first: the place to insert it again.
    const QPersistentModelIndex parent = leaf.parent();
    const QPersistentModelIndex before =
        leaf.row() > 0 ? model->index(leaf.row() - 1, 0, parent) : QModelIndex(parent);
    for (auto _ : state) {
        state.PauseTiming();
        tree->setCurrentIndex(leaf);
        settle();
        const qsizetype count = window.doc()->nodeList().count();
        state.ResumeTiming();

        window.frame()->triggerAction("noteDelete");
        settle();

        state.PauseTiming();
        if (window.doc()->nodeList().count() != count - 1) {
            state.SkipWithError("the note was not deleted");
            break;
        }
        // Put a note back where it was, to delete next time.
        tree->setCurrentIndex(before);
        window.frame()->triggerAction(before == parent ? "noteInsertSub" : "noteInsert");
        leaf = tree->currentIndex();
        settle();
        state.ResumeTiming();
    }
}

// The sub-tree of 10,000 notes; the outline is opened again between rounds.
void BM_DeleteSubtree(benchmark::State& state)
{
    qsizetype removed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        OutlineWindow& window = reopened();
        OutlineView* tree = window.tree();
        tree->setCurrentIndex(itemAt(tree, g_subtreeAt));
        settle();
        const qsizetype count = window.doc()->nodeList().count();
        state.ResumeTiming();

        window.frame()->triggerAction("noteDelete");
        settle();

        state.PauseTiming();
        removed = count - window.doc()->nodeList().count();
        if (removed != kSubtreeSize) {
            state.SkipWithError(
                ("the sub-tree was not deleted whole: " + std::to_string(removed)).c_str());
            break;
        }
        state.ResumeTiming();
    }
    state.counters["notes_deleted"] = double(removed);
}

void BM_ExpandAll(benchmark::State& state)
{
    OutlineWindow& window = reopened();
    OutlineView* tree = window.tree();
    for (auto _ : state) {
        state.PauseTiming();
        tree->collapseAll();
        settle();
        state.ResumeTiming();

        window.frame()->triggerAction("noteExpandAll");
        settle();
    }
    if (!tree->isExpanded(itemAt(tree, kNotes).parent()))
        state.SkipWithError("not everything was expanded");
}

// --- moving

enum Move
{
    CutPaste,
    CopyPaste,
    DragDrop
};

// The note or sub-tree a move takes: the 10,000-note heading, or a note without children near
// the middle. The target is a collapsed note near the end.
struct MoveCase
{
    QPersistentModelIndex source;
    QPersistentModelIndex target;
};

MoveCase pickMove(OutlineView* tree, bool large)
{
    MoveCase c;
    if (large) {
        c.source = itemAt(tree, g_subtreeAt);
    } else {
        c.source = itemAt(tree, kNotes / 2);
        while (tree->model()->rowCount(c.source) > 0)
            c.source = tree->model()->index(0, 0, c.source);
    }
    c.target = itemAt(tree, kNotes - kNotes / 10);
    tree->collapse(c.target);
    return c;
}

// Cut or Copy with the source selected, then the target selected: the clicks before a Paste.
void prepareMove(OutlineWindow& window, Move move, const MoveCase& c)
{
    OutlineView* tree = window.tree();
    if (move == DragDrop)
        return;
    tree->setCurrentIndex(c.source);
    move == CutPaste ? window.noteClipboard()->cut() : window.noteClipboard()->copy();
    tree->setCurrentIndex(c.target);
}

// The Paste command, or the drop that ends a drag.
void finishMove(OutlineWindow& window, Move move, const MoveCase& c)
{
    if (move == DragDrop) {
        // Released onto the middle of the collapsed target: its last child.
        OutlineView* tree = window.tree();
        const auto place =
            OutlineRules::dropPlace(*tree->outlineModel(), tree->itemPosition(c.target),
                                    OutlineRules::DropZone::Onto, 0, false);
        window.noteClipboard()->dropAt(c.source, place, false);
    } else {
        window.noteClipboard()->paste();
    }
}

void doMove(OutlineWindow& window, Move move, const MoveCase& c)
{
    prepareMove(window, move, c);
    finishMove(window, move, c);
}

// The Paste or the drop (timed), then Undo (not timed) to put the outline back.
void BM_Move(benchmark::State& state)
{
    const Move move = Move(state.range(0));
    const bool large = state.range(1) != 0;
    OutlineWindow& window = reopened();
    OutlineView* tree = window.tree();
    const qsizetype count = window.doc()->nodeList().count();
    for (auto _ : state) {
        state.PauseTiming();
        const MoveCase c = pickMove(tree, large);
        prepareMove(window, move, c);
        settle();
        state.ResumeTiming();

        finishMove(window, move, c);
        settle();

        state.PauseTiming();
        const qsizetype expected = count + (move == CopyPaste ? (large ? kSubtreeSize : 1) : 0);
        if (window.doc()->nodeList().count() != expected) {
            state.SkipWithError("the move did not give the expected outline");
            break;
        }
        window.noteClipboard()->undo();
        settle();
        state.ResumeTiming();
    }
}

// One pointer move of a drag under way (timed), over the rows around a note near the end of the
// outline, through each row's zones and across the levels: working out and showing where the
// drop lands must not walk the outline.
void BM_DragMove(benchmark::State& state)
{
    OutlineWindow& window = reopened();
    OutlineView* tree = window.tree();
    const MoveCase c = pickMove(tree, false);
    tree->scrollTo(c.target, QAbstractItemView::PositionAtCenter);
    settle();
    QWidget* viewport = tree->viewport();
    const QPoint from = tree->visualRect(c.target).center();
    const auto send = [viewport](QEvent::Type type, const QPoint& at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, viewport->mapToGlobal(at), Qt::LeftButton, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(viewport, &event);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton);
    send(QEvent::MouseMove, from + QPoint(0, 30), Qt::LeftButton);
    if (!tree->isDragging()) {
        state.SkipWithError("the drag did not start");
        return;
    }
    const int third = qMax(1, tree->visualRect(c.target).height() / 3);
    int i = 0;
    for (auto _ : state) {
        const QPoint at(from.x() + (i % 5 - 2) * tree->indentation(),
                        from.y() + (i % 13 - 6) * third);
        send(QEvent::MouseMove, at, Qt::LeftButton);
        ++i;
    }
    window.noteClipboard()->cancelDrag();
    send(QEvent::MouseButtonRelease, from, Qt::NoButton);
    settle();
}

// The Cut or Copy before a Paste (timed), which also puts the notes' text on the clipboard; the
// source is selected before, not timed.
void BM_CutCopy(benchmark::State& state)
{
    const Move move = Move(state.range(0));
    const bool large = state.range(1) != 0;
    OutlineWindow& window = reopened();
    OutlineView* tree = window.tree();
    for (auto _ : state) {
        state.PauseTiming();
        const MoveCase c = pickMove(tree, large);
        tree->setCurrentIndex(c.source);
        settle();
        state.ResumeTiming();

        move == CutPaste ? window.noteClipboard()->cut() : window.noteClipboard()->copy();
        settle();
    }
}

// Undo of a move (timed): the move is made again, not timed, before each round.
void BM_UndoMove(benchmark::State& state)
{
    const Move move = Move(state.range(0));
    const bool large = state.range(1) != 0;
    OutlineWindow& window = reopened();
    OutlineView* tree = window.tree();
    const qsizetype count = window.doc()->nodeList().count();
    for (auto _ : state) {
        state.PauseTiming();
        doMove(window, move, pickMove(tree, large));
        settle();
        state.ResumeTiming();

        window.noteClipboard()->undo();
        settle();

        state.PauseTiming();
        if (window.doc()->nodeList().count() != count) {
            state.SkipWithError("Undo did not give the outline back");
            break;
        }
        state.ResumeTiming();
    }
}

// Redo of a move (timed), after the move and its Undo.
void BM_RedoMove(benchmark::State& state)
{
    const Move move = Move(state.range(0));
    const bool large = state.range(1) != 0;
    OutlineWindow& window = reopened();
    OutlineView* tree = window.tree();
    for (auto _ : state) {
        state.PauseTiming();
        doMove(window, move, pickMove(tree, large));
        window.noteClipboard()->undo();
        settle();
        const qsizetype count = window.doc()->nodeList().count();
        state.ResumeTiming();

        window.noteClipboard()->redo();
        settle();

        state.PauseTiming();
        const qsizetype expected = count + (move == CopyPaste ? (large ? kSubtreeSize : 1) : 0);
        if (window.doc()->nodeList().count() != expected) {
            state.SkipWithError("Redo did not do the move again");
            break;
        }
        // Back to the outline as it was for the next round.
        window.noteClipboard()->undo();
        settle();
        state.ResumeTiming();
    }
}

// Resident memory after 20 rounds of pasting a copy of the 10,000-note sub-tree and taking it
// back with Undo, against after the first round.
void BM_PasteUndoMemory(benchmark::State& state)
{
    OutlineWindow& window = reopened();
    OutlineView* tree = window.tree();
    double first = 0;
    double last = 0;
    for (auto _ : state) {
        for (int round = 1; round <= 20; ++round) {
            doMove(window, CopyPaste, pickMove(tree, true));
            settle();
            window.noteClipboard()->undo();
            settle();
            const double rss = double(readMemory().rss);
            if (round == 1)
                first = rss;
            last = rss;
        }
    }
    state.counters["rss_first_MB"] = first / 1e6;
    state.counters["rss_after_20_MB"] = last / 1e6;
    state.counters["growth_percent"] = first > 0 ? (last / first - 1) * 100 : 0;
}

// Tools, Export of the whole outline, to a text file or to the clipboard, with or without heading
// numbers: from the command to the "Exported Notes" message (the save prompt answers at once).
void BM_Export(benchmark::State& state)
{
    OutlineWindow& window = reopened();
    const bool toClipboard = state.range(0) != 0;
    window.doc()->options().m_numberAttributesOnExport = int(state.range(1));
    const QString out = shared().dir.filePath(QStringLiteral("export.txt"));
    g_saveAnswer = out;
    const char* command = toClipboard ? "exportClipboard" : "exportText";
    for (auto _ : state) {
        g_lastMessage.clear();
        window.frame()->triggerAction(command);
        settle();
        if (g_lastMessage != QLatin1String("Exported Notes"))
            state.SkipWithError(qPrintable(QStringLiteral("export failed: ") + g_lastMessage));
    }
    if (!toClipboard)
        state.counters["file_MB"] = double(QFileInfo(out).size()) / 1e6;
    g_saveAnswer.clear();
    QFile::remove(out);
}

void exports(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"clipboard", "numbered"});
    for (const int clipboard : {0, 1})
        for (const int numbered : {0, 1})
            b->Args({clipboard, numbered});
}

void moves(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"move", "subtree"});
    for (const int move : {CutPaste, CopyPaste, DragDrop})
        for (const int large : {0, 1})
            b->Args({move, large});
}

void cutsAndCopies(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"move", "subtree"});
    for (const int move : {CutPaste, CopyPaste})
        for (const int large : {0, 1})
            b->Args({move, large});
}

void places(benchmark::internal::Benchmark* b)
{
    b->ArgName("at")->Arg(First)->Arg(Middle)->Arg(Last);
}

// --- several notes selected at once

// The shared outline, but with the kSubtreeSize notes after the heading all at the top level:
// kSubtreeSize siblings side by side, after a note they can go under.
QString g_siblingsPath;

OutlineWindow& reopenedWithSiblings()
{
    Fixture& f = shared();
    if (g_siblingsPath.isEmpty()) {
        reopened();
        g_siblingsPath = f.dir.filePath(QStringLiteral("siblings.nte"));
        NoteList list = makeOutline(kNotes);
        for (qsizetype pos = g_subtreeAt; pos <= g_subtreeAt + kSubtreeSize; ++pos)
            list.at(pos)->setLevel(1);
        if (!storeArchiveFile(g_siblingsPath, [&](Archive& ar) {
                 NoteArchive::writeNotes(ar, list);
             }).isOk())
            qFatal("cannot write the outline");
    }
    if (!f.window)
        f.window = std::make_unique<OutlineWindow>(false);
    f.window->reopen(g_siblingsPath);
    return *f.window;
}

// Indent (timed) of the 10,000-note sub-tree's heading alone (0), or of 10,000 siblings
// selected as Shift+click selects them, the selection included (1); Undo is not timed.
void BM_IndentSelection(benchmark::State& state)
{
    const bool several = state.range(0) != 0;
    OutlineWindow& window = several ? reopenedWithSiblings() : reopened();
    OutlineView* tree = window.tree();
    const qsizetype first = several ? g_subtreeAt + 1 : g_subtreeAt;
    const qsizetype last = several ? g_subtreeAt + kSubtreeSize : g_subtreeAt;
    const QModelIndex before = itemAt(tree, first).parent();
    for (auto _ : state) {
        state.PauseTiming();
        tree->setCurrentIndex(itemAt(tree, first));
        settle();
        state.ResumeTiming();

        if (several) {
            // Shift+click on the last: one range from the first, the last the current row.
            const QModelIndex end = itemAt(tree, last);
            tree->selectionModel()->setCurrentIndex(end, QItemSelectionModel::NoUpdate);
            tree->selectionModel()->select(QItemSelection(itemAt(tree, first), end),
                                           QItemSelectionModel::ClearAndSelect |
                                               QItemSelectionModel::Rows);
        }
        window.frame()->triggerAction("noteIndent");
        settle();

        state.PauseTiming();
        const QModelIndex moved = itemAt(tree, first);
        if (!moved.isValid() || moved.parent() == before ||
            qsizetype(tree->selectedTops().size()) != last - first + 1) {
            state.SkipWithError("the notes were not indented");
            break;
        }
        window.noteClipboard()->undo();
        settle();
        state.ResumeTiming();
    }
    state.counters["notes"] = double(kSubtreeSize);
}

} // namespace

BENCHMARK(BM_InsertNote)->Apply(places)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_InsertSubNote)->Apply(places)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DeleteNote)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DeleteSubtree)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_ExpandAll)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_IndentSelection)
    ->ArgNames({"several"})
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_Move)->Apply(moves)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DragMove)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_CutCopy)->Apply(cutsAndCopies)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_UndoMove)->Apply(moves)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RedoMove)->Apply(moves)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Export)->Apply(exports)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PasteUndoMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv)
{
    TemporaryHome home;
    QApplication app(argc, argv);
    useProgramSettings();
    BenchPrompter prompter;
    Prompter::install(&prompter);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The window cannot outlive the application.
    shared().window.reset();
    Prompter::install(nullptr);
    return 0;
}
