// SPDX-License-Identifier: GPL-3.0-or-later
// The history of changes, run in the program's window: every change a user makes to the outline
// or to a note is one step, Undo and Redo walk the steps as far as they go, and the document is
// unmodified exactly in the state it was opened or last saved in.

#include "FindBarInput.h"
#include "GuiTestMain.h"
#include "NoteFiles.h"
#include "NoteLists.h"
#include "OutlineFixture.h"
#include "ProgramWindow.h"
#include "ScriptedPrompter.h"

#include "app/MainWindow.h"
#include "app/outline/OutlineView.h"
#include "app/text/NoteTextView.h"
#include "core/document/NoteDocument.h"
#include "core/outline/OutlineModel.h"
#include "core/outline/OutlineRules.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QCollator>
#include <QFile>
#include <QLocale>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <optional>
#include <string>
#include <vector>

namespace {

// The outline the test keeps by itself: notes in outline order with their depth below the root.
struct RefNote
{
    QString title;
    QString text;
    quint32 icon;
    // 1 for a top-level note. The root has depth 0 and is not stored, so the note at index i sits
    // at outline position i + 1.
    quint32 depth;
    // Lets the sort step compare whole runs of notes and tell whether the order really changed.
    bool operator==(const RefNote&) const = default;
};
using RefOutline = std::vector<RefNote>;

// One past the sub-tree of the note at index `i`.
size_t subtreeEnd(const RefOutline& notes, size_t i)
{
    // The scan stops at the first later note that is no deeper. With the depths 1 2 3 2 1 1 2 of
    // A(A1(A1a) A2) B C(C1), the sub-tree of index 0 ends at 4, that of index 1 at 3, and that of
    // the last note at the size, 7.
    size_t end = i + 1;
    while (end < notes.size() && notes[end].depth > notes[i].depth)
        ++end;
    return end;
}

} // namespace

// Each test opens a file through start(), changes the outline through the window's actions or its
// objects, and compares the result with what it expects. The random test keeps its own list of
// past states to compare with; the scripted one takes its expectations from the rows of
// cases_data(). QObject has to be the first base class for moc, and the private slots are what Qt
// Test runs.
class TestHistory : public QObject, ProgramWindow
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // The same path for every test, in a directory that lasts as long as the test object.
    QString m_file;
    // The file's bytes as read by start(), before any change; undoing to the beginning and saving
    // has to give them again.
    QByteArray m_opened;

    // Has to run before anything else touches the window. The tree is expanded because where a
    // paste or a drop lands depends on whether the target shows its children.
    void start(const QList<TestNote>& notes = fixture())
    {
        m_file = m_dir.filePath(QStringLiteral("history.nte"));
        startOn(m_file, notes);
        m_opened = fileBytes(m_file);
        tree()->onExpandAll();
    }

    QString outline() const { return shape(tree()->rootItem()); }
    // Positions count from 1 in outline order; 0 stands for the root.
    QModelIndex at(qsizetype pos) const { return tree()->indexAtPosition(pos); }
    void select(qsizetype pos) { tree()->selectPosition(pos); }

    // Triggers an edit action with the keyboard focus in the outline, and returns false if the
    // focus does not arrive or the action is disabled. That makes `!edit(id)` usable as a check
    // that an action is unavailable.
    bool edit(const char* id)
    {
        // Focus may arrive only after events have been processed, hence the wait before the action
        // is looked at.
        tree()->setFocus();
        if (!QTest::qWaitFor([this] { return tree()->hasFocus(); }))
            return false;
        return frame()->isActionEnabled(id) && frame()->triggerAction(id);
    }

    // The model, the node list, the shown text and the reference tell the same outline.
    void verifyAgree(const RefOutline& ref) const
    {
        const NoteList& list = doc()->nodeList();
        const OutlineModel* model = tree()->outlineModel();
        // The counts come first: a failed QCOMPARE returns from this function, so the loop below
        // does not ask for positions past the end. The return leaves only this function, so a
        // caller that must stop has to look at QTest::currentTestFailed().
        QCOMPARE(list.count(), qsizetype(ref.size()));
        QCOMPARE(model->count(), qsizetype(ref.size()));
        for (size_t i = 0; i < ref.size(); ++i) {
            const qsizetype pos = qsizetype(i) + 1;
            const Note* node = list.at(pos);
            QCOMPARE(node->title(), ref[i].title);
            QCOMPARE(node->text(), ref[i].text);
            QCOMPARE(node->icon(), ref[i].icon);
            QCOMPARE(node->level(), ref[i].depth);
            QCOMPARE(model->depth(pos), ref[i].depth);
        }
        // The tree as a view walks it: the same notes at the same depths.
        std::vector<std::pair<QString, quint32>> walked;
        // A std::function held by name, because the lambda calls itself for the children.
        const std::function<void(const QModelIndex&, quint32)> walk = [&](const QModelIndex& at,
                                                                          quint32 depth) {
            for (int row = 0; row < model->rowCount(at); ++row) {
                const QModelIndex child = model->index(row, 0, at);
                // The depth recorded here comes from the nesting, not from the stored level. The
                // two agree only while no level is skipped, which holds for every outline the
                // reference builds from the fixture.
                walked.emplace_back(child.data().toString(), depth);
                walk(child, depth + 1);
            }
        };
        walk(tree()->rootItem(), 1);
        QCOMPARE(walked.size(), ref.size());
        for (size_t i = 0; i < ref.size(); ++i) {
            QCOMPARE(walked[i].first, ref[i].title);
            QCOMPARE(walked[i].second, ref[i].depth);
        }
        // Position 0 means that no note is current, and then there is no reference text to compare
        // with.
        if (const unsigned shown = tree()->currentPos())
            QCOMPARE(text()->text(), ref[shown - 1].text);
    }

    static RefOutline fromNotes(const QList<TestNote>& notes)
    {
        RefOutline ref;
        for (const TestNote& n : notes)
            ref.push_back({n.title, n.text, n.icon, n.level});
        return ref;
    }

private Q_SLOTS:
    // Qt Test calls this before each test function, and before each row of a data-driven one, so
    // no row sees settings left by another.
    void init() { clearSettings(); }
    void cleanup() { app.reset(); }

    // Thousands of random changes, with random runs of Undo and Redo between them. After every
    // step the window and a plain reference outline agree, the document is modified exactly when
    // it is away from the state last saved, and undoing everything saves the opened bytes again.
    void randomChangesUndoAndRedo()
    {
        // A fixed seed gives the same sequence in every run. The failure messages print it
        // together with the step, so a failure can be repeated.
        const quint32 seed = 20261217;
        QRandomGenerator random(seed);
        ScriptedPrompter prompter;
        start();
        // Checks the model's signals and indexes during every change below and reports a problem
        // as a test failure, which the checks at the end of each step then notice. It needs the
        // model, so it comes after start().
        QAbstractItemModelTester watch(tree()->model(),
                                       QAbstractItemModelTester::FailureReportingMode::QtTest);

        // The history as the reference sees it: states[0] is the opened document, states[now] the
        // present one, and whatever follows `now` can be redone.
        std::vector<RefOutline> states{fromNotes(fixture())};
        size_t now = 0;
        // Index in `states` of the state last saved, or -1 once that state can no longer be
        // reached.
        qsizetype clean = 0;
        // Numbers the titles and typed words, so that a rename or typing differs from what was
        // there and makes a step.
        int named = 0;
        // Records one step: drops the states that could be redone, then appends the new one. This
        // may move the elements of `states`, so a reference into it must not be used afterwards.
        const auto changed = [&](RefOutline next) {
            states.resize(now + 1);
            states.push_back(std::move(next));
            ++now;
            // `now` has already moved on, so now - 1 is the state the change started from. Saved
            // at 5, undone to 3 and changed: now is 4, and 5 > 3 means the saved state is gone.
            // Had it been saved at 3, it would still be one undo away.
            if (clean > qsizetype(now) - 1)
                clean = -1; // the saved state was dropped with what could be redone
        };
        // A random position: 0 to count with the root, 1 to count without it. An empty outline
        // gives 0 in both cases, so the steps that need a note check for that first.
        const auto pick = [&](bool withRoot) -> qsizetype {
            const qsizetype count = qsizetype(states[now].size());
            if (count == 0)
                return 0;
            return withRoot ? random.bounded(count + 1) : 1 + random.bounded(count);
        };
        // Where a paste onto `target` puts notes, as the placement rule says, in reference terms:
        // the index the run goes to and the depth of its first note.
        const auto placeFor = [&](const RefOutline& ref, qsizetype target) {
            const QModelIndex item = at(target);
            // Read from the live tree, so this has to be called before the paste changes it. The
            // item given by deletedParent() takes the notes as first children even when it is
            // collapsed or has none.
            const bool firstChild =
                target == 0 ||
                (tree()->outlineModel()->childCount(target) > 0 && tree()->isExpanded(item)) ||
                item == noteClipboard()->deletedParent();
            // The root has no entry in the reference; without this return, target - 1 would wrap
            // to a huge index.
            if (target == 0)
                return std::pair<size_t, quint32>(0, 1);
            const size_t i = size_t(target - 1);
            // In the opened outline, a paste onto the expanded A gives index 1 at depth 2, before
            // A1. A paste onto B, which has no children, gives index 5 at depth 1, right after it.
            return firstChild ? std::pair<size_t, quint32>(i + 1, ref[i].depth + 1)
                              : std::pair<size_t, quint32>(subtreeEnd(ref, i), ref[i].depth);
        };
        // Moves or copies the sub-tree at `from`. `to` is an index in the list as it was before
        // anything is taken out, and `depth` is the new depth of the first note. For a move, `to`
        // must not lie inside the sub-tree; callers check that first.
        const auto moved = [&](RefOutline ref, size_t from, size_t to, quint32 depth, bool copy) {
            const size_t end = subtreeEnd(ref, from);
            RefOutline run(ref.begin() + qsizetype(from), ref.begin() + qsizetype(end));
            const quint32 first = run.front().depth;
            // The descendants keep their distance from the first note. Subtracting first is fine
            // for unsigned values, since no note in the run is shallower than its first.
            for (RefNote& n : run)
                n.depth = n.depth - first + depth;
            if (!copy) {
                ref.erase(ref.begin() + qsizetype(from), ref.begin() + qsizetype(end));
                // Taking the run out shifts what followed it. Moving A1 with A1a from index 1 to
                // index 7 leaves five notes, so the run goes in at 7 - 2 = 5, the end.
                if (to > from)
                    to -= run.size();
            }
            ref.insert(ref.begin() + qsizetype(to), run.begin(), run.end());
            return ref;
        };

        for (int step = 0; step < 2500; ++step) {
            // Refers into `states`, so it is valid only until changed() is called. Each case
            // finishes reading it, or copies what it needs, before that.
            const RefOutline& ref = states[now];
            // Above 40 notes only the first three kinds are drawn, deletes and runs of undo and
            // redo, which keeps pastes of whole sub-trees from growing the outline without limit.
            const int kind = ref.size() > 40 ? int(random.bounded(3)) : int(random.bounded(18));
            QString what;
            switch (kind) {
            case 0:
            case 1: { // delete
                if (ref.empty())
                    break;
                const qsizetype pos = pick(false);
                what = QStringLiteral("delete %1").arg(pos);
                RefOutline next = ref;
                const size_t i = size_t(pos - 1);
                next.erase(next.begin() + qsizetype(i),
                           next.begin() + qsizetype(subtreeEnd(ref, i)));
                select(pos);
                editing()->deleteSelected();
                changed(std::move(next));
                break;
            }
            case 2: { // undo and redo runs
                const int run = 1 + int(random.bounded(5));
                const bool back = random.bounded(2) == 0;
                what = QStringLiteral("%1 x%2").arg(back ? "undo" : "redo").arg(run);
                for (int i = 0; i < run; ++i) {
                    // Past either end of the history the call has to return false and leave the
                    // outline as it is, which the comparison with the unchanged states[now]
                    // checks.
                    const bool can = back ? now > 0 : now + 1 < states.size();
                    QCOMPARE(back ? noteClipboard()->undo() : noteClipboard()->redo(), can);
                    if (can)
                        now = back ? now - 1 : now + 1;
                    verifyAgree(states[now]);
                }
                break;
            }
            case 3:
            case 4: { // insert a note or a sub-note
                const qsizetype sel = pick(true);
                const bool sub = kind == 4;
                const QString title = QStringLiteral("N%1").arg(++named);
                // An icon from 2 to 20.
                const quint32 icon = 2 + random.bounded(19);
                what = QStringLiteral("insert %1 %2 at %3").arg(sub).arg(title).arg(sel);
                RefOutline next = ref;
                // Stays 0 at depth 1 when the root is selected, for a note and a sub-note alike.
                // This local hides the member function at() within the case.
                size_t at = 0;
                quint32 depth = 1;
                if (sel > 0 && sub) {
                    // Position sel is also the index right after the selected note, so a sub-note
                    // becomes its first child. With A selected, a sub-note goes to index 1 at
                    // depth 2, while a plain note goes behind the sub-tree, to index 4 at depth 1.
                    at = size_t(sel);
                    depth = ref[size_t(sel - 1)].depth + 1;
                } else if (sel > 0) {
                    at = subtreeEnd(ref, size_t(sel - 1));
                    depth = ref[size_t(sel - 1)].depth;
                }
                next.insert(next.begin() + qsizetype(at), RefNote{title, QString(), icon, depth});
                select(sel);
                // The answer has to be in place before the insert asks for it.
                prompter.catalogue = choose(title, int(icon));
                if (sub)
                    editing()->insertSubNote();
                else
                    editing()->insertNote();
                changed(std::move(next));
                break;
            }
            case 5: { // rename
                if (ref.empty())
                    break;
                const qsizetype pos = pick(false);
                const QString title = QStringLiteral("R%1").arg(++named);
                what = QStringLiteral("rename %1").arg(pos);
                RefOutline next = ref;
                next[size_t(pos - 1)].title = title;
                select(pos);
                tree()->renameSelected(title);
                changed(std::move(next));
                break;
            }
            case 6: { // change the icon
                if (ref.empty())
                    break;
                const qsizetype pos = pick(false);
                const quint32 icon = 2 + random.bounded(19);
                what = QStringLiteral("icon %1").arg(pos);
                select(pos);
                prompter.iconAnswers << int(icon);
                editing()->changeIcon();
                // Choosing the icon the note already has is no change and must not add a step.
                if (ref[size_t(pos - 1)].icon != icon) {
                    RefOutline next = ref;
                    next[size_t(pos - 1)].icon = icon;
                    changed(std::move(next));
                }
                break;
            }
            case 7:
            case 8: { // copy or cut, and paste
                if (ref.empty())
                    break;
                const bool copy = kind == 7;
                const qsizetype source = pick(false);
                const qsizetype target = pick(true);
                what = QStringLiteral("%1 %2 onto %3")
                           .arg(copy ? "copy" : "cut")
                           .arg(source)
                           .arg(target);
                select(source);
                QVERIFY(copy ? noteClipboard()->copy() : noteClipboard()->cut());
                // A copy may go anywhere, even into its own source. For a cut the program is
                // asked, after the cut and before the paste, while both positions still mean the
                // same notes.
                const bool valid = copy || noteClipboard()->isValidMove(at(source), at(target));
                const auto [to, depth] = placeFor(ref, target);
                select(target);
                // Emptied so that the check below counts only what this paste reports.
                prompter.messages.clear();
                noteClipboard()->paste();
                if (valid) {
                    changed(moved(ref, size_t(source - 1), to, depth, copy));
                    QVERIFY(prompter.messages.isEmpty());
                } else {
                    // A refused paste tells the user once and adds no step. The cut mark is then
                    // cleared so that it does not carry over into later steps.
                    QCOMPARE(prompter.messages.size(), 1);
                    noteClipboard()->clearCutMark();
                }
                break;
            }
            case 9: { // a drop: onto a row, or on the line before or after it at a depth
                if (ref.empty())
                    break;
                using Zone = OutlineRules::DropZone;
                const qsizetype source = pick(false);
                const qsizetype target = pick(true);
                const Zone zone = Zone(random.bounded(3));
                // The pointer's depth: near the row's own, now and then past either end.
                const int rowDepth = target == 0 ? 0 : int(ref[size_t(target - 1)].depth);
                // From one deeper than the row to two shallower, so it can be negative for the
                // root and for top-level rows.
                const int pointer = rowDepth + 1 - int(random.bounded(4));
                const bool copy = random.bounded(4) == 0;
                what = QStringLiteral("%1 %2 zone %3 depth %4 at %5")
                           .arg(copy ? "drop a copy of" : "drop")
                           .arg(source)
                           .arg(int(zone))
                           .arg(pointer)
                           .arg(target);
                // Read before the drop, since the same value decides both the expected place and
                // the one asked of dropPlace().
                const bool open = tree()->showsChildren(at(target));
                // Where it lands, in reference terms: the index and the depth of its first note.
                const size_t n = ref.size();
                const size_t i = size_t(qMax<qsizetype>(target - 1, 0));
                size_t to = 0;
                quint32 depth = 1;
                if (target == 0) {
                    // On the root, a drop onto it, or after it while it is closed, goes to the
                    // very end. The other zones go to the very beginning.
                    to = zone == Zone::Onto || (zone == Zone::After && !open) ? n : 0;
                } else if (zone == Zone::Onto) {
                    to = subtreeEnd(ref, i);
                    depth = ref[i].depth + 1;
                } else if (zone == Zone::Before) {
                    to = i;
                    depth = ref[i].depth;
                } else if (open) {
                    // Below an open row the line lies above its first child, so the drop becomes
                    // the new first child whatever the pointer's depth.
                    to = i + 1;
                    depth = ref[i].depth + 1;
                } else {
                    const size_t end = subtreeEnd(ref, i);
                    // The drop may not be shallower than the note that follows, which would
                    // otherwise become a child of the dropped one. At the end of the outline the
                    // limit is the top level.
                    const quint32 lowest = end < n ? ref[end].depth : 1;
                    // After A2, with B next, the limits are 1 and 2: a pointer at 1 lands behind
                    // A, one at 3 becomes a sibling of A2. A negative pointer turns into a huge
                    // number in the cast, but occurs here only for top-level rows, where both
                    // limits are 1.
                    depth = qBound(lowest, quint32(pointer), ref[i].depth);
                    to = i + 1;
                    // Passes the row's own sub-tree and anything else deeper than the chosen
                    // depth.
                    while (to < n && ref[to].depth > depth)
                        ++to;
                }
                const size_t from = size_t(source - 1);
                const size_t fromEnd = subtreeEnd(ref, from);
                // Either strictly between the note and the end of its sub-tree, or right at that
                // end but deeper, which would make the note its own descendant.
                const bool inside =
                    (from < to && to < fromEnd) || (to == fromEnd && depth > ref[from].depth);
                // Just before itself or just after its own sub-tree, at the same depth: nothing
                // would move, so no step and no message are expected.
                const bool unchanged = (to == from || to == fromEnd) && depth == ref[from].depth;
                const OutlineRules::Place place =
                    OutlineRules::dropPlace(*tree()->outlineModel(), target, zone, pointer, open);
                prompter.messages.clear();
                noteClipboard()->dropAt(at(source), place, copy);
                // Both conditions matter for a move only; a copy is a new run of notes wherever it
                // lands.
                if (copy || (!inside && !unchanged))
                    changed(moved(ref, from, to, depth, copy));
                // Only a move into itself is reported. One that changes nothing passes silently.
                QCOMPARE(prompter.messages.size(), !copy && inside ? 1 : 0);
                break;
            }
            case 10: { // typing, written back when another note is selected
                if (ref.empty())
                    break;
                const qsizetype pos = pick(false);
                const QString text =
                    ref[size_t(pos - 1)].text + QStringLiteral(" q%1").arg(++named);
                what = QStringLiteral("type into %1").arg(pos);
                select(pos);
                // this-> is needed because the local string hides the member function text().
                this->text()->setPlainText(text);
                RefOutline next = ref;
                next[size_t(pos - 1)].text = text;
                changed(std::move(next));
                // Picks from the state just recorded; 0 selects the root.
                select(pick(true));
                break;
            }
            case 11: { // Replace All from the first note, or a save now and then
                if (random.bounded(4) == 0) {
                    what = QStringLiteral("save");
                    QVERIFY(frame()->triggerAction("fileSave"));
                    // Saving adds no step and keeps what can be redone; only the state that counts
                    // as unmodified changes.
                    clean = qsizetype(now);
                    break;
                }
                if (ref.empty())
                    break;
                // Typed text contains "q", so replacing q by Q and Q by q in turn keeps giving the
                // search something to find. QString compares case here, in line with the option
                // set in the find bar.
                const bool up = random.bounded(2) == 0;
                const QString find = up ? QStringLiteral("q") : QStringLiteral("Q");
                const QString replace = up ? QStringLiteral("Q") : QStringLiteral("q");
                what = QStringLiteral("replace all %1").arg(find);
                RefOutline next = ref;
                // Without a match Replace All must not add a step. The look for a match comes
                // before the replacement, which would remove it.
                bool any = false;
                for (RefNote& n : next) {
                    any = any || n.text.contains(find);
                    n.text.replace(find, replace);
                }
                // Replace All is started from the first note.
                select(1);
                FindBar* bar = fillFindBar(frame(), true, find, QStringLiteral("case"), replace);
                QVERIFY(pressFindBar(bar, "replaceAllButton"));
                bar->close();
                if (any)
                    changed(std::move(next));
                break;
            }
            case 12:
            case 13:
            case 14:
            case 15: { // move up, move down, indent, outdent
                if (ref.empty())
                    break;
                const qsizetype pos = pick(false);
                const size_t i = size_t(pos - 1);
                const size_t end = subtreeEnd(ref, i);
                const quint32 depth = ref[i].depth;
                // The previous sibling, the next one and the parent, by index (npos: none).
                size_t previous = std::string::npos;
                // Walks back over deeper notes until one of the same depth turns up, and gives up
                // at a shallower one, the parent. For A2 at index 3 it passes A1a and finds A1 at
                // index 1.
                for (size_t j = i; j-- > 0 && ref[j].depth >= depth;) {
                    if (ref[j].depth == depth) {
                        previous = j;
                        break;
                    }
                }
                // What follows the sub-tree is either a sibling or something shallower that
                // belongs further up.
                const bool hasNext = end < ref.size() && ref[end].depth == depth;
                size_t parent = std::string::npos;
                for (size_t j = i; j-- > 0;) {
                    if (ref[j].depth < depth) {
                        parent = j;
                        break;
                    }
                }
                // In the order of the cases 12 to 15, since kind - 12 is the index.
                static const char* const ids[] = {"noteMoveUp", "noteMoveDown", "noteIndent",
                                                  "noteOutdent"};
                what = QStringLiteral("arrange %1 at %2").arg(kind - 12).arg(pos);
                // Empty when the outline allows no such move. Up goes to the previous sibling's
                // index, down behind the next sibling's sub-tree, and outdent behind the parent's.
                // Indent stays at index i one level deeper, which already makes the note the last
                // child of its previous sibling. Moving B down asks for index 7 and, with B taken
                // out, puts it at 6, behind C1.
                std::optional<RefOutline> next;
                if (kind == 12 && previous != std::string::npos)
                    next = moved(ref, i, previous, depth, false);
                else if (kind == 13 && hasNext)
                    next = moved(ref, i, subtreeEnd(ref, end), depth, false);
                else if (kind == 14 && previous != std::string::npos)
                    next = moved(ref, i, i, depth + 1, false);
                else if (kind == 15 && parent != std::string::npos)
                    next = moved(ref, i, subtreeEnd(ref, parent), depth - 1, false);
                select(pos);
                // The action has to be offered exactly when the reference finds a move.
                QCOMPARE(frame()->isActionEnabled(ids[kind - 12]), next.has_value());
                if (next) {
                    QVERIFY(frame()->triggerAction(ids[kind - 12]));
                    // The moved note stays selected. The title is compared before changed(), while
                    // `ref` is still valid.
                    QCOMPARE(tree()->currentIndex().data().toString(), ref[i].title);
                    changed(std::move(*next));
                }
                break;
            }
            case 16: { // sort the children of a note, or the top level
                const qsizetype pos = pick(true);
                what = QStringLiteral("sort %1").arg(pos);
                // The index right after the note at `pos`, where its first child is; for the root
                // it is 0, the start of the top level.
                const size_t first = size_t(pos);
                const size_t end = pos == 0 ? ref.size() : subtreeEnd(ref, size_t(pos - 1));
                std::vector<RefOutline> runs;
                // One run for each child, with its whole sub-tree, so that the descendants travel
                // with it.
                for (size_t j = first; j < end; j = subtreeEnd(ref, j))
                    runs.emplace_back(ref.begin() + qsizetype(j),
                                      ref.begin() + qsizetype(subtreeEnd(ref, j)));
                QCollator collator(QLocale(QLocale::English));
                collator.setCaseSensitivity(Qt::CaseInsensitive);
                // Compares digits as numbers, so N2 sorts before N10.
                collator.setNumericMode(true);
                std::vector<RefOutline> sorted = runs;
                // Stable, because copied notes share a title and have to keep their order.
                std::stable_sort(sorted.begin(), sorted.end(),
                                 [&](const RefOutline& a, const RefOutline& b) {
                                     return collator.compare(a.front().title, b.front().title) < 0;
                                 });
                select(pos);
                QCOMPARE(frame()->isActionEnabled("noteSortChildren"), runs.size() > 1);
                if (runs.size() < 2)
                    break;
                QVERIFY(frame()->triggerAction("noteSortChildren"));
                // Sorting what is already in order may be triggered, but must not add a step.
                if (sorted != runs) {
                    // The notes before the children and those after them stay where they are; only
                    // the runs between are put in the new order.
                    RefOutline next(ref.begin(), ref.begin() + qsizetype(first));
                    for (const RefOutline& run : sorted)
                        next.insert(next.end(), run.begin(), run.end());
                    next.insert(next.end(), ref.begin() + qsizetype(end), ref.end());
                    changed(std::move(next));
                }
                break;
            }
            case 17: { // a note typed in place, kept or dropped
                const qsizetype sel = pick(true);
                const bool sub = random.bounded(2) == 0;
                const bool keep = random.bounded(4) != 0;
                const QString title = QStringLiteral("T%1").arg(++named);
                what = QStringLiteral("type %1 %2 at %3").arg(sub).arg(keep).arg(sel);
                size_t at = 0;
                quint32 depth = 1;
                // With the root selected, a sub-note goes to the end of the top level and a plain
                // one to its beginning. Otherwise both go behind the selected note's sub-tree and
                // differ only in depth, so a sub-note becomes the last child, unlike the sub-note
                // of case 4.
                if (sel == 0)
                    at = sub ? ref.size() : 0;
                else
                    at = subtreeEnd(ref, size_t(sel - 1)), depth = ref[size_t(sel - 1)].depth + sub;
                select(sel);
                tree()->setFocus();
                QVERIFY(frame()->triggerAction(sub ? "noteNewSub" : "noteNewBelow"));
                // The title is still being edited at this point, so the tree must have an editor
                // widget for the started note.
                QWidget* editor = tree()->indexWidget(tree()->startedNote());
                QVERIFY(editor);
                // Ending with an empty title drops the note, even though the ending asks to keep
                // it.
                tree()->endStartedTitle(editor, keep ? title : QString(),
                                        OutlineView::TitleEnd::Keep);
                if (keep) {
                    RefOutline next = ref;
                    next.insert(next.begin() + qsizetype(at), RefNote{title, QString(), 0, depth});
                    changed(std::move(next));
                } else {
                    // What could be redone is gone, as after any change.
                    states.resize(now + 1);
                    // Compared with `now` itself, not now - 1 as in changed(), because no state
                    // was added.
                    if (clean > qsizetype(now))
                        clean = -1;
                }
                break;
            }
            default:
                break;
            }
            // Failures inside helpers return only from those helpers, so the loop has to look for
            // them here, before the next comparison adds more, and say which step it was.
            if (QTest::currentTestFailed()) {
                qWarning("seed %u, step %d: %s", seed, step, qPrintable(what));
                return;
            }
            verifyAgree(states[now]);
            if (QTest::currentTestFailed()) {
                qWarning("seed %u, step %d: %s", seed, step, qPrintable(what));
                return;
            }
            // With `clean` at -1 this expects a modified document in every state until the next
            // save.
            QCOMPARE(doc()->isModified(), qsizetype(now) != clean);
        }

        // Back to the start: the file the document was opened from, byte for byte.
        while (noteClipboard()->undo()) {
        }
        verifyAgree(states[0]);
        QVERIFY(frame()->triggerAction("fileSave"));
        QCOMPARE(fileBytes(m_file), m_opened);
    }

    // Scripted runs: each row a list of actions, then the outline, the text of the note shown,
    // whether the document is modified and whether Redo is offered.
    void cases_data()
    {
        QTest::addColumn<QStringList>("script");
        QTest::addColumn<QString>("outline");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("modified");
        QTest::addColumn<bool>("canRedo");
        const QString fixture = QStringLiteral("A(A1(A1a) A2) B C(C1)");
        // Positions in the opened outline are A 1, A1 2, A1a 3, A2 4, B 5, C 6, C1 7. The two
        // undos take back the insert and the delete, so the rename remains and the document is
        // still modified. Undoing the delete shows A1 again.
        QTest::newRow("several undos step back one change each")
            << QStringList{"select 5", "rename X", "select 2", "delete",
                           "select 1", "insert N", "undo",     "undo"}
            << "A(A1(A1a) A2) X C(C1)"
            << "a1" << true << true;
        QTest::newRow("as far back as the document goes")
            << QStringList{"select 5", "rename X", "select 2", "delete", "select 1",
                           "insert N", "undo",     "undo",     "undo"}
            << fixture << "b" << false << true;
        QTest::newRow("and Redo steps forward again")
            << QStringList{"select 5", "rename X", "select 2", "delete", "select 1", "insert N",
                           "undo",     "undo",     "undo",     "redo",   "redo",     "redo"}
            << "A(A2) N X C(C1)"
            << "" << true << false;
        QTest::newRow("a new change drops what could be redone")
            << QStringList{"select 5", "rename X", "select 6", "rename Y",
                           "undo",     "select 1", "rename Z"}
            << "Z(A1(A1a) A2) X C(C1)"
            << "a" << true << false;
        // Unmodified here means equal to the saved state, not to the opened one: the rename to X
        // stays.
        QTest::newRow("undo back to the saved state leaves nothing to save")
            << QStringList{"select 5", "rename X", "save", "select 6", "rename Y", "undo"}
            << "A(A1(A1a) A2) X C(C1)"
            << "c" << false << true;
        QTest::newRow("undo past the saved state is a change again")
            << QStringList{"select 5", "rename X", "save", "undo"} << fixture << "b" << true
            << true;
        // One undo restores everything, so the cut makes no step of its own; only the paste does.
        QTest::newRow("undo of a paste after cut")
            << QStringList{"select 2", "cut", "select 6", "paste", "undo"} << fixture << "a1"
            << false << true;
        QTest::newRow("undo of typing after switching notes")
            << QStringList{"select 5", "type typed", "select 7", "undo"} << fixture << "b" << false
            << true;
        // Selecting C writes the typing back as the first step, and the delete is the second. One
        // undo takes back the delete only, so the document stays modified.
        QTest::newRow("typing then a change: the typing is undone last")
            << QStringList{"select 5", "type typed", "select 6", "delete", "undo"} << fixture << "c"
            << true << true;
        // The text is the same again by the time the note is left, so there is no step and nothing
        // to redo.
        QTest::newRow("typed and typed back is no change")
            << QStringList{"select 5", "type typed", "type b", "select 6"} << fixture << "c"
            << false << false;
        // The text goes from a1 to z1 by the replacement and to z1typed by typing. A single undo
        // has to stop at z1.
        QTest::newRow("a replacement is a step apart from typing after it")
            << QStringList{"select 2", "replace a z", "type z1typed", "select 3", "undo"} << fixture
            << "z1" << true << true;
        QTest::newRow("Replace All is one step")
            << QStringList{"select 1", "replaceall a z", "undo"} << fixture << "a" << false << true;
        QTest::newRow("a drop and its undo")
            << QStringList{"drop 7 1", "undo"} << fixture << "c1" << false << true;
        QTest::newRow("a new icon and its undo")
            << QStringList{"select 3", "icon 15", "undo"} << fixture << "a1a" << false << true;
        // The undo takes back the date alone: the note stays, with an empty text.
        QTest::newRow("a date put into a new note is a step after the insert")
            << QStringList{"select 5", "insert Date", "undo"} << "A(A1(A1a) A2) B Date C(C1)"
            << "" << true << true;
        QTest::newRow("a sub-note, redone")
            << QStringList{"select 5", "insertsub S", "undo", "redo"} << "A(A1(A1a) A2) B(S) C(C1)"
            << "" << true << false;
    }
    void cases()
    {
        QFETCH(QStringList, script);
        QFETCH(QString, outline);
        QFETCH(QString, shown);
        QFETCH(bool, modified);
        QFETCH(bool, canRedo);
        ScriptedPrompter prompter;
        start();
        for (const QString& line : std::as_const(script)) {
            const QStringList words = line.split(QLatin1Char(' '));
            const QString& verb = words[0];
            const QString arg = words.value(1);
            // Positions refer to the outline as it is at that point of the script, after the
            // changes before it.
            if (verb == QLatin1String("select")) {
                select(arg.toInt());
            } else if (verb == QLatin1String("rename")) {
                tree()->renameSelected(arg);
            } else if (verb == QLatin1String("delete")) {
                QVERIFY(frame()->triggerAction("noteDelete"));
            } else if (verb == QLatin1String("insert") || verb == QLatin1String("insertsub")) {
                prompter.catalogue = choose(arg, 3);
                // Queued for every insert, whether or not the entry asks for a date; nothing
                // checks later that it was used.
                prompter.dateAnswers << std::make_pair(QDate(2026, 12, 17), QDate(2026, 12, 17));
                QVERIFY(frame()->triggerAction(verb == QLatin1String("insert") ? "noteInsert"
                                                                               : "noteInsertSub"));
            } else if (verb == QLatin1String("icon")) {
                prompter.iconAnswers << arg.toInt();
                QVERIFY(frame()->triggerAction("noteChangeIcon"));
            } else if (verb == QLatin1String("type")) {
                text()->setPlainText(arg);
            } else if (verb == QLatin1String("cut") || verb == QLatin1String("paste") ||
                       verb == QLatin1String("undo") || verb == QLatin1String("redo")) {
                const char* id = verb == QLatin1String("cut")     ? "editCut"
                                 : verb == QLatin1String("paste") ? "editPaste"
                                 : verb == QLatin1String("undo")  ? "editUndo"
                                                                  : "editRedo";
                // Goes through edit() so that the outline has the focus, and fails with the script
                // line if the action is disabled.
                QVERIFY2(edit(id), qPrintable(line));
            } else if (verb == QLatin1String("save")) {
                QVERIFY(frame()->triggerAction("fileSave"));
            } else if (verb == QLatin1String("drop")) {
                noteClipboard()->moveByDrop(at(arg.toInt()), at(words.value(2).toInt()));
            } else if (verb == QLatin1String("replace")) {
                FindBar* bar =
                    fillFindBar(frame(), true, arg, QStringLiteral("case"), words.value(2));
                QVERIFY(bar);
                // Exactly one answer, and it must be used up: the replacement has asked about one
                // match.
                prompter.replaceAnswers = {ReplaceAnswer::Replace};
                QVERIFY(frame()->triggerAction("replaceNext"));
                QVERIFY(prompter.replaceAnswers.isEmpty());
                bar->close();
            } else if (verb == QLatin1String("replaceall")) {
                FindBar* bar =
                    fillFindBar(frame(), true, arg, QStringLiteral("case"), words.value(2));
                QVERIFY(pressFindBar(bar, "replaceAllButton"));
                bar->close();
                // Position 4 is A2, away from the selected note, so this shows that the
                // replacement went beyond the note on display.
                QVERIFY(doc()->nodeText(4).startsWith(words.value(2)));
                // All says how many it replaced.
                QVERIFY(!prompter.messages.isEmpty() &&
                        prompter.messages.takeLast().contains(QLatin1String("replacement")));
            } else {
                QFAIL(qPrintable(line));
            }
        }
        // this-> reaches the member function; the fetched column of the same name hides it.
        QCOMPARE(this->outline(), outline);
        QCOMPARE(text()->text(), shown);
        QCOMPARE(doc()->isModified(), modified);
        QCOMPARE(noteClipboard()->canRedo(), canRedo);
        // Catches any message the script did not expect.
        QVERIFY(prompter.messages.isEmpty());
        if (!modified) {
            QVERIFY(frame()->triggerAction("fileSave"));
            // A script that saved on the way has a different file by design, so only the others
            // are compared with the opened bytes.
            if (!script.contains(QStringLiteral("save")))
                QCOMPARE(fileBytes(m_file), m_opened);
        }
    }

    // Undo and Redo name the change they act on in their status tips while the outline has the
    // focus, and are unavailable with nothing to act on.
    void statusTipsNameTheChange()
    {
        ScriptedPrompter prompter;
        start();
        // Nothing has been changed yet, so neither direction has a step to act on.
        QVERIFY(!edit("editUndo"));
        QVERIFY(!frame()->isActionEnabled("editRedo"));
        select(5);
        QVERIFY(frame()->triggerAction("noteDelete"));
        tree()->setFocus();
        QTRY_VERIFY(tree()->hasFocus());
        QCOMPARE(frame()->action("editUndo")->statusTip(), QStringLiteral("Undo Delete Note"));
        QVERIFY(edit("editUndo"));
        QCOMPARE(frame()->action("editRedo")->statusTip(), QStringLiteral("Redo Delete Note"));
        // The delete was the only step, so undoing it leaves nothing more to undo.
        QVERIFY(!frame()->isActionEnabled("editUndo"));
    }

    // Revert to Backup replaces the notes: the history starts again there, and stepping back to
    // that start is still a change to save, since the file holds other notes.
    void revertedNotesStartANewHistory()
    {
        ScriptedPrompter prompter;
        start();
        const QString backup = m_file + QLatin1Char('~');
        // QFile::copy does not overwrite an existing file, so a backup left at this path would
        // make the copy fail.
        QFile::remove(backup);
        QVERIFY(QFile::copy(m_file, backup));
        select(5);
        // Not saved, so the file and the backup still hold the same notes when the backup is
        // loaded.
        tree()->renameSelected(QStringLiteral("X"));
        prompter.fileAnswers << backup;
        QVERIFY(frame()->triggerAction("fileRevertToBackup"));
        QCOMPARE(outline(), QStringLiteral("A(A1(A1a) A2) B C(C1)"));
        QVERIFY(doc()->isModified());
        QVERIFY(!noteClipboard()->canUndo());
        select(6);
        tree()->renameSelected(QStringLiteral("Y"));
        // The rename to Y is the only step since the revert; undoing it returns to the reverted
        // notes, not to the X from before.
        QVERIFY(edit("editUndo"));
        QCOMPARE(outline(), QStringLiteral("A(A1(A1a) A2) B C(C1)"));
        QVERIFY(doc()->isModified());
    }

    // A move puts back the levels a file had, even where they skip, so undoing it saves the
    // same bytes.
    void undoOfAMoveKeepsTheFilesLevels()
    {
        ScriptedPrompter prompter;
        // Deep is at level 3 directly below A at level 1, so level 2 is skipped.
        start({{"A", "a", 1, 5}, {"Deep", "d", 3, 6}, {"B", "b", 1, 9}});
        noteClipboard()->moveByDrop(at(2), at(3));
        // B has no children, so Deep lands behind it as a sibling and its level goes from 3 to 1.
        QCOMPARE(outline(), QStringLiteral("A B Deep"));
        QCOMPARE(doc()->nodeList().at(3)->level(), 1u);
        QVERIFY(edit("editUndo"));
        // The shape would look the same with Deep at level 2. Only the comparison of the saved
        // bytes shows that level 3 came back.
        QCOMPARE(outline(), QStringLiteral("A(Deep) B"));
        QVERIFY(!doc()->isModified());
        QVERIFY(frame()->triggerAction("fileSave"));
        QCOMPARE(fileBytes(m_file), m_opened);
    }
};

// The class with Q_OBJECT is defined in this source file, so the moc output has to be included
// after it.
JOTTERWICK_GUI_TEST_MAIN(TestHistory)
#include "test_history.moc"
