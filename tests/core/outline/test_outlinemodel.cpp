// SPDX-License-Identifier: GPL-3.0-or-later
// The outline model over a node list: the shape it reads from stored levels, its answers about
// parents, children and sub-trees, and its operations, checked against a plain tree the test
// keeps while a model tester watches every signal.

#include "core/outline/MoveNotesCommand.h"
#include "core/outline/NoteValueCommand.h"
#include "core/outline/OutlineModel.h"

#include <QAbstractItemModelTester>
#include <QRandomGenerator>
#include <QTest>
#include <QThread>
#include <QUndoStack>

#include <functional>

namespace {

// A plain outline: what the model should show.
struct RefNode
{
    // The text compared with the model's display role. In the random test each title is made from
    // a counter, so a note in the wrong place shows up as a wrong name.
    QString title;
    quint32 icon = 0;
    // Owned through pointers so that a node keeps its address when its siblings shift or it moves
    // to another parent. The raw pointers in Flat rely on this during a move.
    std::vector<std::unique_ptr<RefNode>> children;
};

// The reference in outline order: each note with its parent and depth; entry 0 is the root.
struct Flat
{
    // Both pointers are borrowed from the tree. They stay usable while the nodes live, but parent
    // and depth describe the shape at the time of flattening and go stale once the tree is edited.
    RefNode* node;
    RefNode* parent;
    // 0 for the root and 1 for a top-level note, so for real notes it equals the level the model
    // should have stored.
    quint32 depth;
};

// Walks the tree parent first, which makes an entry's index in the result equal to the note's
// position in the model. For 1(2 3) 4 the entries are root, 1, 2, 3, 4 with depths 0, 1, 2, 2, 1.
std::vector<Flat> flatten(RefNode& root)
{
    std::vector<Flat> out{{&root, nullptr, 0}};
    // A std::function rather than auto, because the lambda has to call itself by name.
    std::function<void(RefNode&, quint32)> walk = [&](RefNode& node, quint32 depth) {
        for (auto& child : node.children) {
            out.push_back({child.get(), &node, depth + 1});
            walk(*child, depth + 1);
        }
    };
    walk(root, 0);
    return out;
}

std::unique_ptr<Note> makeNode(const QString& title, quint32 level, quint32 icon = 0)
{
    auto node = std::make_unique<Note>();
    node->setTitle(title);
    node->setLevel(level);
    node->setIcon(icon);
    return node;
}

// Builds one note per level, titled by its 1-based place. A title in an expected string is
// therefore also the position the note had at the start, which still identifies it after a move.
NoteList listOfLevels(const std::vector<quint32>& levels)
{
    NoteList list;
    int n = 0;
    for (const quint32 level : levels)
        list.addTail(makeNode(QString::number(++n), level));
    return list;
}

// "title(children) title ..." as the model shows it, read only through index/parent/rowCount.
QString shown(const QAbstractItemModel& model, const QModelIndex& parent)
{
    QStringList parts;
    for (int row = 0; row < model.rowCount(parent); ++row) {
        // The child's parent() must lead back to the index it was reached from. A mismatch is
        // returned as text, so the caller's string comparison fails and names the note.
        const QModelIndex child = model.index(row, 0, parent);
        if (child.parent() != parent)
            return QStringLiteral("<wrong parent at %1>").arg(child.data().toString());
        QString part = child.data().toString();
        if (model.rowCount(child) > 0)
            part += QLatin1Char('(') + shown(model, child) + QLatin1Char(')');
        parts << part;
    }
    return parts.join(QLatin1Char(' '));
}

// Starts at the index of position 0, the root, so the root's own label is not part of the string
// and the top-level notes come first.
QString shown(const OutlineModel& model)
{
    return shown(model, model.indexAt(0));
}

} // namespace

// Qt Test runs each private slot as a test of its own, and a slot named with _data supplies the
// rows for the slot it is named after. Nothing is shared between tests: each builds its own list
// and model. The list is declared before the model that points to it, so it is destroyed after the
// model.
class TestOutlineModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Title, text and icon changes move the modified time; undo and redo give back the very
    // times they replaced; a move changes neither the time nor the id.
    void valueChangesKeepTheirTimes()
    {
        for (const NoteValueCommand::Field field :
             {NoteValueCommand::Title, NoteValueCommand::Text, NoteValueCommand::Icon}) {
            NoteList list = listOfLevels({1, 1});
            // Small fixed times, far below the current clock, make it plain whether a later value
            // is the old one put back or a new stamp.
            list.at(1)->setModified(1'000);
            list.at(1)->setCreated(500);
            const quint64 id = list.at(1)->id();
            OutlineModel model;
            model.setNodeList(&list);
            QUndoStack history;
            // Read before the push, because QUndoStack::push() runs the command's redo() at once.
            // The new stamp can then be equal to or later than this value, but not earlier.
            const qint64 before = Note::now();
            // An icon is a number and the other two fields are text, hence the two constructors.
            // The note starts with icon 0, so 7 is a real change.
            history.push(field == NoteValueCommand::Icon
                             ? new NoteValueCommand(&model, QStringLiteral("Icon"), 1, 7)
                             : new NoteValueCommand(&model, QStringLiteral("Set"), 1, field,
                                                    QStringLiteral("new")));
            const qint64 changed = list.at(1)->modified();
            QVERIFY(changed >= before);
            QCOMPARE(list.at(1)->created(), 500);
            history.undo();
            QCOMPARE(list.at(1)->modified(), 1'000);
            // Lets the clock move on. Without the pause, a redo that stamped the current time
            // again could happen to match the first stamp and pass unnoticed.
            QThread::msleep(2);
            history.redo();
            QCOMPARE(list.at(1)->modified(), changed);
            // The neighbour was not edited. Its time is still unknown, which also shows that
            // building a note with setTitle() and setIcon() does not stamp it.
            QCOMPARE(list.at(2)->modified(), Note::kUnknownTime);

            // Moves note 1 to row 2 below the root. The row is counted with the note still in its
            // old place, so 2 means after the second note, and the moved note ends at position 2.
            history.push(new MoveNotesCommand(&model, QStringLiteral("Move"), 1, 0, 2));
            const Note* moved = list.at(2);
            QCOMPARE(moved->id(), id);
            QCOMPARE(moved->modified(), changed);
        }
    }

    // A pasted note keeps its id unless the document already has a note with it.
    void pastedNotesGetNewIdsOnlyWhenTaken()
    {
        NoteList into = listOfLevels({1, 1});
        const quint64 taken = into.at(1)->id();
        std::vector<std::unique_ptr<Note>> run;
        for (int i = 0; i < 4; ++i)
            run.push_back(makeNode(QStringLiteral("p"), 1));
        run[0]->setId(taken); // a copy of a note still there
        run[1]->setId(0x77);  // a cut note coming back
        run[2]->setId(0x77);  // ... pasted a second time in the same run
        // Ids are compared with the document and with the run itself. The first note holding 0x77
        // keeps it and the later one gets a fresh id, so order within the run matters.
        NoteList::renewTakenIds(into, run);
        QVERIFY(run[0]->idIfAny() != taken && run[0]->idIfAny() != 0);
        QCOMPARE(run[1]->idIfAny(), 0x77u);
        QVERIFY(run[2]->idIfAny() != 0x77 && run[2]->idIfAny() != 0);
        // A note that had no id is left without one; there was nothing to clash.
        QVERIFY(!run[3]->hasId());

        Note copy;
        // Copying takes the id along, so a copy and its source share one id until one of them is
        // renewed.
        copy.copyFrom(*run[1]);
        QCOMPARE(copy.idIfAny(), 0x77u);
    }

    // Expected strings use the titles from listOfLevels(): the number is the note's place in the
    // list, and brackets hold its children.
    void shapeFromStoredLevels_data()
    {
        QTest::addColumn<std::vector<quint32>>("levels");
        QTest::addColumn<QString>("shown");
        // Notes 2 and 3 are deeper than 1 and equal to each other, so they are siblings below it.
        // Level 1 returns to the top, and 5 goes below 4.
        QTest::newRow("plain") << std::vector<quint32>{1, 2, 2, 1, 2} << "1(2 3) 4(5)";
        // Level 3 straight after level 1 goes one step down, not two. The following level 2 has no
        // earlier note at that level and lands at the top.
        QTest::newRow("a skipped level makes a child") << std::vector<quint32>{1, 3, 2} << "1(2) 3";
        QTest::newRow("back to a level never met goes to the top")
            << std::vector<quint32>{1, 2, 5, 3} << "1(2(3)) 4";
        QTest::newRow("deeper than ten levels")
            << std::vector<quint32>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 12, 1}
            << "1(2(3(4(5(6(7(8(9(10(11(12 13))))))))))) 14";
        // The first note goes to the top whatever its level. The later level 3 joins it there, and
        // so does the even smaller level 1.
        QTest::newRow("first note below level 1") << std::vector<quint32>{3, 4, 3, 1} << "1(2) 3 4";
        QTest::newRow("level 0") << std::vector<quint32>{0, 1, 0} << "1(2) 3";
        // 0xFFFFFFFF is the largest quint32, so adding one to such a level would wrap to 0. The
        // shape has to come out as for small skipped levels.
        QTest::newRow("huge levels")
            << std::vector<quint32>{1, 0xFFFFFFFF, 0xFFFFFFFE, 1} << "1(2) 3 4";
        // The parent remembered for level 4 belongs to a branch that has been left; the note
        // stays in list order, below the deepest note it can reach.
        QTest::newRow("a parent from a branch left behind")
            << std::vector<quint32>{1, 2, 4, 1, 5, 3} << "1(2(3)) 4(5 6)";
    }

    void shapeFromStoredLevels()
    {
        QFETCH(std::vector<quint32>, levels);
        QFETCH(QString, shown);
        NoteList list = listOfLevels(levels);
        OutlineModel model;
        model.setNodeList(&list);
        // The fetched column is a local variable also called shown and hides the function, hence
        // the leading colons.
        QCOMPARE(::shown(model), shown);
        // Showing a file changes none of its levels.
        qsizetype i = 0;
        // Iterating the list starts at the first note, not the root, so levels[0] belongs to
        // position 1.
        for (const Note& node : list)
            QCOMPARE(node.level(), levels[size_t(i++)]);
    }

    void shapeOfACopiedRunStartsAtItsFirstLevel()
    {
        NoteList run = listOfLevels({3, 4, 5, 3, 4});
        // The run's first level, 3, becomes depth 1 and the rest follow: 4 gives 2 and 5 gives 3.
        // These depths have the form insertRun() takes, counted from the parent the run goes
        // below.
        QCOMPARE(OutlineModel::shapeFromLevels(run, true), (std::vector<quint32>{1, 2, 3, 1, 2}));
    }

    void answersAboutTheShape()
    {
        // 1(2(3) 4) 5 6(7(8))
        NoteList list = listOfLevels({1, 2, 3, 2, 1, 1, 2, 3});
        OutlineModel model;
        model.setNodeList(&list);
        model.setRootLabel(QStringLiteral("notes.nte"));
        QCOMPARE(model.count(), 8);
        QCOMPARE(model.indexAt(0).data().toString(), QStringLiteral("notes.nte"));
        QCOMPARE(model.childCount(0), 3);
        // The top-level notes are 1, 5 and 6, so row 2 is position 6. Row 3 is one too far and
        // gives -1.
        QCOMPARE(model.childAt(0, 2), 6);
        QCOMPARE(model.childAt(0, 3), -1);
        QCOMPARE(model.parentOf(4), 1);
        QCOMPARE(model.parentOf(5), 0);
        // Below note 1 the rows are 2 and 4. Note 3 lies between them in the list but is a child
        // of 2, so it does not count.
        QCOMPARE(model.rowOf(4), 1);
        QCOMPARE(model.rowOf(6), 2);
        // The end is exclusive: the sub-tree of 1 covers positions 1 to 4. For the last sub-tree
        // it is one past the last note, here 9.
        QCOMPARE(model.subtreeEnd(1), 5);
        QCOMPARE(model.descendantCount(0), 8);
        QCOMPARE(model.descendantCount(5), 0);
        QCOMPARE(model.subtreeEnd(6), 9);
        // Runs from 0 to 8 inclusive, so the root's index makes the round trip as well.
        for (qsizetype pos = 0; pos <= 8; ++pos) {
            const QModelIndex index = model.indexAt(pos);
            QCOMPARE(model.positionOf(index), pos);
            QCOMPARE(index.data(OutlineModel::PositionRole).toLongLong(), pos);
        }
        // An invalid index gives -1, which keeps it apart from the root at position 0. To a view
        // the root is the single row below the invalid index, so rowCount() is 1.
        QCOMPARE(model.positionOf(QModelIndex()), -1);
        QCOMPARE(model.rowCount(), 1);
        QVERIFY(!(model.flags(model.indexAt(0)) & Qt::ItemIsEditable));
        QVERIFY(model.flags(model.indexAt(3)) & Qt::ItemIsEditable);
    }

    void refusesRunsThatBreakTheOutline()
    {
        // 1(2(3) 4) 5
        NoteList list = listOfLevels({1, 2, 3, 2, 1});
        OutlineModel model;
        model.setNodeList(&list);
        const QString before = shown(model);
        // Gives the notes the same levels as the depths passed beside them, so that a refusal
        // comes from the one fault each line sets up.
        const auto run = [](std::vector<quint32> levels) {
            std::vector<std::unique_ptr<Note>> nodes;
            for (const quint32 level : levels)
                nodes.push_back(makeNode(QStringLiteral("x"), level));
            return nodes;
        };
        QVERIFY(!model.insertRun(0, 0, run({2}), {2}));       // does not start at 1
        QVERIFY(!model.insertRun(0, 0, run({1, 3}), {1, 3})); // skips a level
        // The top level holds notes 1 and 5, so rows 0 to 2 are valid places to insert and 3 is
        // not.
        QVERIFY(!model.insertRun(0, 3, run({1}), {1}));       // past the last row
        QVERIFY(!model.insertRun(9, 0, run({1}), {1}));       // no such parent
        QVERIFY(!model.insertRun(0, 0, run({1, 1}), {1}));    // depths do not match
        // Note 2 has child 3; taking 2 alone would leave 3 without its parent.
        QVERIFY(model.removeRun(2, 1).empty());               // half a sub-tree
        // Positions 3 and 4 are neighbours in the list, but 4 is a sibling of 2, not of 3. A run
        // has to consist of whole sub-trees under one parent.
        QVERIFY(model.removeRun(3, 2).empty());               // runs out of its parent
        QVERIFY(model.removeRun(0, 1).empty());               // the root
        QVERIFY(!model.moveRun(1, 4, 3, 0));                  // into itself
        QVERIFY(!model.moveRun(1, 4, 1, 0));                  // onto itself as parent
        QVERIFY(!model.moveRun(2, 1, 0, 0));                  // half a sub-tree
        QVERIFY(!model.moveRun(5, 1, 0, 3));                  // past the last row
        // A refused call must leave the model and the list as they were, not half changed.
        QCOMPARE(shown(model), before);
        QCOMPARE(list.count(), 5);
        // Onto its own place nothing changes, and that is no failure.
        QVERIFY(model.moveRun(2, 2, 1, 0));
        // Row 0 is where the run already is, and row 1 is the gap right behind it. Since rows are
        // counted before the run is taken out, both mean the same place.
        QVERIFY(model.moveRun(2, 2, 1, 1));
        QCOMPARE(shown(model), before);
    }

    void moveKeepsNotesAndGivesThemTheirNewLevels()
    {
        // 1(2(3(4))) 5: the level-3 note with its child goes onto the top, after 5.
        NoteList list = listOfLevels({1, 2, 3, 4, 1});
        const Note* moved = list.at(3);
        OutlineModel model;
        model.setNodeList(&list);
        // A persistent index on the child, not on the moved note itself, checks that indexes deep
        // inside the run are carried along too.
        QPersistentModelIndex kept(model.indexAt(4));
        QVERIFY(model.moveRun(3, 2, 0, 2));
        QCOMPARE(shown(model), QStringLiteral("1(2) 5 3(4)"));
        // Compares addresses: the move must relocate the same Note object, not replace it with a
        // copy.
        QCOMPARE(list.at(4), moved);
        // The run's levels shift together by the change in depth, here 3 and 4 to 1 and 2.
        QCOMPARE(list.at(4)->level(), 1u);
        QCOMPARE(list.at(5)->level(), 2u);
        QCOMPARE(model.positionOf(kept), 5);
        QCOMPARE(kept.parent(), model.indexAt(4));
    }

    void cutMarkFollowsItsNoteAndGoesWithIt()
    {
        NoteList list = listOfLevels({1, 1, 1});
        OutlineModel model;
        model.setNodeList(&list);
        model.setCutNote(3);
        QVERIFY(model.indexAt(3).data(OutlineModel::CutRole).toBool());
        QVERIFY(model.moveRun(3, 1, 0, 0));
        // The mark belongs to the note, so its position changes from 3 to 1 with the move.
        // Position 2 now holds the former first note, which must not be marked.
        QCOMPARE(model.cutNote(), 1);
        QVERIFY(model.indexAt(1).data(OutlineModel::CutRole).toBool());
        QVERIFY(!model.indexAt(2).data(OutlineModel::CutRole).toBool());
        QCOMPARE(model.removeRun(1, 1).size(), size_t(1));
        // 0 means that no note is marked. It is the root's position, which cannot be removed.
        QCOMPARE(model.cutNote(), 0);
    }

    // A few thousand random inserts, removals, moves, renames and icon changes, each checked
    // against a plain tree, with a model tester watching the signals.
    void randomEditsKeepModelAndListInStep()
    {
        NoteList list;
        OutlineModel model;
        model.setNodeList(&list);
        // Attached while the model is empty, so it sees the signals from the first insert on and
        // reports a violation as a test failure.
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        RefNode root;
        // The fixed seed repeats the same sequence of edits on each run, so a failing step number
        // can be reproduced.
        QRandomGenerator random(20261217);
        int made = 0;
        const auto bounded = [&](qsizetype below) {
            // Returns 0 for an empty range without drawing a number; otherwise the result lies
            // from 0 to below - 1.
            return below <= 0 ? qsizetype(0) : qsizetype(random.bounded(quint32(below)));
        };

        for (int step = 0; step < 3000; ++step) {
            // A snapshot from before the step. The edits below look up nodes, parents and depths
            // here while the tree itself is being changed.
            std::vector<Flat> flat = flatten(root);
            const qsizetype count = qsizetype(flat.size()) - 1;
            // Stops at the first shallower note, where the parent's sub-tree ends, and skips
            // deeper ones. In 1(2(3) 4) 5, position 2 gives 2 and 4.
            const auto siblingsAfter = [&](qsizetype pos) {
                // The positions of the note at `pos` and the siblings that follow it.
                std::vector<qsizetype> runs{pos};
                for (qsizetype q = pos + 1; q < qsizetype(flat.size()); ++q) {
                    if (flat[size_t(q)].depth < flat[size_t(pos)].depth)
                        break;
                    if (flat[size_t(q)].depth == flat[size_t(pos)].depth)
                        runs.push_back(q);
                }
                return runs;
            };
            // Works out the exclusive end independently of the model. It captures flat by
            // reference, so after the refresh at the end of a step it answers for the new shape.
            const auto subtreeEnd = [&](qsizetype pos) {
                qsizetype q = pos + 1;
                while (q < qsizetype(flat.size()) &&
                       flat[size_t(q)].depth > flat[size_t(pos)].depth)
                    ++q;
                return q;
            };
            // Below 20 notes the step inserts, so the other branches have notes to choose from. Up
            // to 300, kinds 0 and 6 both insert, 2 of 7; above that kind 6 drops out and inserting
            // is 1 of 6, which holds the size down.
            const int kind = count < 20 ? 0 : int(random.bounded(count > 300 ? 6 : 7));
            QString what;
            if (kind == 0 || kind == 6) {
                // A run of small sub-trees below a random parent.
                const qsizetype parentPos = bounded(count + 1);
                RefNode* parent = flat[size_t(parentPos)].node;
                const int row = int(bounded(qsizetype(parent->children.size()) + 1));
                std::vector<std::unique_ptr<Note>> nodes;
                std::vector<quint32> depths;
                std::vector<std::unique_ptr<RefNode>> refs;
                std::vector<RefNode*> chain;
                const int size = 1 + int(bounded(6));
                for (int i = 0; i < size; ++i) {
                    // The first depth is 1, and each later one lies between 1 and the previous
                    // depth plus one. After depth 2 it can be 1, 2 or 3, so the run skips no
                    // level.
                    const quint32 depth =
                        i == 0 ? 1 : 1 + quint32(bounded(qsizetype(depths.back()) + 1));
                    auto ref = std::make_unique<RefNode>();
                    ref->title = QStringLiteral("n%1").arg(++made);
                    ref->icon = quint32(bounded(30));
                    // The note stores its absolute level while depths holds the relative one:
                    // depth 2 below a parent at depth 3 gives level 5.
                    nodes.push_back(
                        makeNode(ref->title, flat[size_t(parentPos)].depth + depth, ref->icon));
                    depths.push_back(depth);
                    // chain holds the path to the latest note, one entry per depth. Cutting it to
                    // depth - 1 leaves the new note's parent at the back. Depth is at most one
                    // more than the old length, so the resize cannot add null entries.
                    chain.resize(depth - 1);
                    // Taken before the pointer is moved into its parent, because chain needs the
                    // address afterwards.
                    RefNode* raw = ref.get();
                    if (depth == 1)
                        refs.push_back(std::move(ref));
                    else
                        chain.back()->children.push_back(std::move(ref));
                    chain.push_back(raw);
                }
                what = QStringLiteral("insert %1 below %2 at row %3")
                           .arg(size)
                           .arg(parentPos)
                           .arg(row);
                QVERIFY2(model.insertRun(parentPos, row, std::move(nodes), depths),
                         qPrintable(what));
                // The reference is changed after the model has accepted the run, at the same row.
                parent->children.insert(parent->children.begin() + row,
                                        std::make_move_iterator(refs.begin()),
                                        std::make_move_iterator(refs.end()));
            } else if (kind == 1 || kind == 2) {
                // One or a few sibling sub-trees go.
                const qsizetype pos = 1 + bounded(count);
                const std::vector<qsizetype> runs = siblingsAfter(pos);
                const size_t trees =
                    1 + size_t(bounded(qsizetype(std::min<size_t>(runs.size(), 3))));
                // With two trees from position 2 in 1(2(3) 4) 5, the last root is 4 and its end is
                // 5, so n is 3: notes 2, 3 and 4.
                const qsizetype last = runs[trees - 1];
                const qsizetype n = subtreeEnd(last) - pos;
                what = QStringLiteral("remove %1 from %2").arg(n).arg(pos);
                std::vector<std::unique_ptr<Note>> taken = model.removeRun(pos, n);
                QVERIFY2(taken.size() == size_t(n), qPrintable(what));
                // flat still holds the shape from before the removal, so it names the note that
                // should come out first.
                QCOMPARE(taken.front()->title(), flat[size_t(pos)].node->title);
                RefNode* parent = flat[size_t(pos)].parent;
                auto first =
                    std::find_if(parent->children.begin(), parent->children.end(),
                                 [&](const auto& c) { return c.get() == flat[size_t(pos)].node; });
                // Erases whole children, and their descendants are destroyed with them, so trees
                // is counted in siblings and n in notes.
                parent->children.erase(first, first + qsizetype(trees));
            } else if (kind == 3 || kind == 4) {
                // Sibling sub-trees move to a random place outside themselves.
                const qsizetype pos = 1 + bounded(count);
                const std::vector<qsizetype> runs = siblingsAfter(pos);
                const size_t trees =
                    1 + size_t(bounded(qsizetype(std::min<size_t>(runs.size(), 3))));
                const qsizetype n = subtreeEnd(runs[trees - 1]) - pos;
                // Picks among the positions outside the run, the root included, then steps over
                // the run. With 8 notes, pos 3 and n 2, the draw is 0 to 6; 0 to 2 stay, and 3 to
                // 6 become 5 to 8.
                qsizetype target = bounded(count + 1 - n);
                if (target >= pos)
                    target += n;
                RefNode* newParent = flat[size_t(target)].node;
                // The row is drawn while the run still counts among the children, which is how
                // moveRun() reads it.
                const int row = int(bounded(qsizetype(newParent->children.size()) + 1));
                what = QStringLiteral("move %1 from %2 to %3 row %4")
                           .arg(n)
                           .arg(pos)
                           .arg(target)
                           .arg(row);
                QVERIFY2(model.moveRun(pos, n, target, row), qPrintable(what));
                RefNode* oldParent = flat[size_t(pos)].parent;
                auto first =
                    std::find_if(oldParent->children.begin(), oldParent->children.end(),
                                 [&](const auto& c) { return c.get() == flat[size_t(pos)].node; });
                const int oldRow = int(first - oldParent->children.begin());
                // Moving the pointers out leaves null entries behind, which the erase below then
                // removes. The nodes stay at their addresses, so newParent remains valid.
                std::vector<std::unique_ptr<RefNode>> moving(
                    std::make_move_iterator(first),
                    std::make_move_iterator(first + qsizetype(trees)));
                oldParent->children.erase(first, first + qsizetype(trees));
                int newRow = row;
                // Under the same parent, taking the run out shifts later rows down. With oldRow 1
                // and two trees, row 4 becomes 2. Row 2 lies inside the run and would give 0, so
                // it is held at oldRow, meaning no move.
                if (oldParent == newParent && row > oldRow)
                    newRow = std::max(oldRow, row - int(trees));
                newParent->children.insert(newParent->children.begin() + newRow,
                                           std::make_move_iterator(moving.begin()),
                                           std::make_move_iterator(moving.end()));
            } else {
                const qsizetype pos = 1 + bounded(count);
                if (random.bounded(2)) {
                    flat[size_t(pos)].node->title = QStringLiteral("r%1").arg(++made);
                    QVERIFY(model.setTitle(pos, flat[size_t(pos)].node->title));
                } else {
                    flat[size_t(pos)].node->icon = quint32(bounded(30));
                    QVERIFY(model.setIcon(pos, flat[size_t(pos)].node->icon));
                }
                what = QStringLiteral("data of %1").arg(pos);
            }

            // The model as walked through its indexes, the list and the position answers all
            // agree with the reference.
            flat = flatten(root);
            QCOMPARE(model.count(), qsizetype(flat.size()) - 1);
            QCOMPARE(list.count(), model.count());
            QCOMPARE(shown(model), shown(model, model.indexAt(0)));
            // Goes down the model and the reference together, checking row count, parent link,
            // title and icon at each level.
            std::function<void(const QModelIndex&, const RefNode&)> compare =
                [&](const QModelIndex& index, const RefNode& ref) {
                    QCOMPARE(model.rowCount(index), int(ref.children.size()));
                    for (int row = 0; row < int(ref.children.size()); ++row) {
                        const QModelIndex child = model.index(row, 0, index);
                        QCOMPARE(child.parent(), index);
                        QCOMPARE(child.data().toString(), ref.children[size_t(row)]->title);
                        QCOMPARE(child.data(OutlineModel::IconRole).toUInt(),
                                 ref.children[size_t(row)]->icon);
                        compare(child, *ref.children[size_t(row)]);
                    }
                };
            compare(model.indexAt(0), root);
            // A failed QCOMPARE inside compare returns from that lambda but not from the test, so
            // the failure is picked up here. The message adds the step and the edit that led to
            // it.
            if (QTest::currentTestFailed())
                QFAIL(qPrintable(QStringLiteral("after step %1: %2").arg(step).arg(what)));
            // Starting at 0 forces the first note to level 1. Later notes may go at most one level
            // deeper than the note before them, so stored levels have no gaps after an edit.
            quint32 previousLevel = 0;
            for (qsizetype pos = 1; pos < qsizetype(flat.size()); ++pos) {
                const Note* node = list.at(pos);
                QCOMPARE(node->title(), flat[size_t(pos)].node->title);
                QCOMPARE(node->level(), flat[size_t(pos)].depth);
                QVERIFY(node->level() >= 1 && node->level() <= previousLevel + 1);
                previousLevel = node->level();
                // Looks the note up by address, the reverse of list.at(pos), so positions left
                // over from before the edit would show here.
                QCOMPARE(model.positionOfNode(node), pos);
                QCOMPARE(model.depth(pos), flat[size_t(pos)].depth);
                QCOMPARE(model.subtreeEnd(pos), subtreeEnd(pos));
            }
        }
    }
};

// Runs the slots under a QCoreApplication, without a GUI. The .moc include after it is needed
// because the Q_OBJECT class is defined in this source file, not in a header.
QTEST_GUILESS_MAIN(TestOutlineModel)
#include "test_outlinemodel.moc"
