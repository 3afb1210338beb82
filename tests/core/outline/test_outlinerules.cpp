// SPDX-License-Identifier: GPL-3.0-or-later
// The outline's rules without a window: where each arrange, paste, move, insert and import lands
// and when it is refused. Each case takes a small outline written as stored levels, asks the
// rule, carries out what it answered through the model, and compares the outline that results.

#include "core/outline/MoveNotesCommand.h"
#include "core/outline/MoveRunsCommand.h"
#include "core/outline/OutlineBranch.h"
#include "core/outline/OutlineModel.h"
#include "core/outline/OutlineRules.h"
#include "core/outline/RemoveNotesCommand.h"

#include <QTest>
#include <QUndoStack>

using Arrange = OutlineRules::Arrange;
using Place = OutlineRules::Place;

using DropZone = OutlineRules::DropZone;
using DropVerdict = OutlineRules::DropVerdict;

// Table-driven QtTest cases that feed small outlines to OutlineRules and OutlineBranch and compare
// the result as text such as "1(2 3) 4". A case builds a NoteList from levels or titles, hands its
// address to an OutlineModel and asks a rule for a Place, a verdict or a yes/no. Where notes are
// to move or go in, the model or an undo command then carries the answer out, and shown() prints
// the outline for comparison. Positions count from 1 in outline order and 0 is the root. An empty
// expected outline in the move tables means that the rule has to refuse.
Q_DECLARE_METATYPE(OutlineRules::Arrange)
Q_DECLARE_METATYPE(OutlineRules::DropZone)
Q_DECLARE_METATYPE(OutlineRules::DropVerdict)

namespace {

// Notes titled 1..n in order, with these stored levels, or with these titles at the top level.
NoteList listOfLevels(const std::vector<quint32>& levels)
{
    NoteList list;
    int n = 0;
    for (const quint32 level : levels) {
        auto node = std::make_unique<Note>();
        // The counter is raised before it is used, so a note's title equals its position in the
        // outline as first built. In an expected text such as "4 1(2 3) 5" each title therefore
        // tells where that note started.
        node->setTitle(QString::number(++n));
        // The level is stored as given, gaps included: {1, 1, 3} keeps a 3 even though that note
        // is shown only two deep.
        node->setLevel(level);
        // The list takes ownership of the note. The tests declare the list before the model that
        // is given its address, so the model is destroyed first and does not outlive the notes.
        list.addTail(std::move(node));
    }
    return list;
}

NoteList listOfTitles(const QStringList& titles)
{
    // With level 1 throughout, each title becomes a child of the root, so sorting the children of
    // position 0 covers the whole list.
    NoteList list;
    for (const QString& title : titles) {
        auto node = std::make_unique<Note>();
        node->setTitle(title);
        node->setLevel(1);
        list.addTail(std::move(node));
    }
    return list;
}

// "1(2 3) 4": titles in outline order, each note's children in brackets after it.
QString shown(const OutlineModel& model, qsizetype parentPos = 0)
{
    // Walks the children of one parent by row and calls itself for a child that has children of
    // its own. The root's title is not printed. Levels {1, 2, 2, 1} give position 1 with children
    // 2 and 3, then position 4: "1(2 3) 4". An empty outline gives an empty text, so that text can
    // stand for a refusal in tables whose accepted moves leave at least one note.
    QStringList parts;
    for (int row = 0; row < model.childCount(parentPos); ++row) {
        const qsizetype pos = model.childAt(parentPos, row);
        QString part = model.nodeAt(pos)->title();
        if (model.childCount(pos) > 0)
            part += QLatin1Char('(') + shown(model, pos) + QLatin1Char(')');
        parts << part;
    }
    return parts.join(QLatin1Char(' '));
}

// Puts a new note "x" at `place` and returns the outline then; `at` gets where it went.
QString insertedAt(OutlineModel& model, const Place& place, qsizetype* at = nullptr)
{
    auto node = std::make_unique<Note>();
    node->setTitle(QStringLiteral("x"));
    // The raw pointer is taken before the note is moved into the run, because `node` is null
    // afterwards. It is the key for finding the note again by identity, whatever position it lands
    // on.
    const Note* inserted = node.get();
    std::vector<std::unique_ptr<Note>> run;
    run.push_back(std::move(node));
    // A place the model turns down yields a text that matches no expected outline, so the
    // comparison in the caller fails with a readable reason. `at` is left as the caller set it in
    // that case.
    if (!model.insertRun(place.parentPos, place.row, std::move(run), {1}))
        return QStringLiteral("<did not fit>");
    if (at)
        *at = model.positionOfNode(inserted);
    return shown(model);
}

} // namespace

// QtTest calls a slot's `_data` partner first to fill a table, then runs the slot once for each
// row. removeSiblingRun and branchPlaces have no such partner and run once. A new test has to be a
// private slot here to be picked up.
class TestOutlineRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void arrange_data();
    void arrange();
    void sortChildren_data();
    void sortChildren();
    void canMove_data();
    void canMove();
    void dropPlace_data();
    void dropPlace();
    void pastePlace_data();
    void pastePlace();
    void newNotePlaces_data();
    void newNotePlaces();
    void topMostAndRuns_data();
    void topMostAndRuns();
    void arrangeSeveral_data();
    void arrangeSeveral();
    void moveSeveral_data();
    void moveSeveral();
    void removeSiblingRun();
    void branchArrange_data();
    void branchArrange();
    void branchPlaces();
};

void TestOutlineRules::arrange_data()
{
    // The column name and type have to match the QFETCH in arrange(): the lookup goes by name at
    // run time, so a mismatch shows only when the test runs, not when it compiles.
    QTest::addColumn<std::vector<quint32>>("levels");
    QTest::addColumn<Arrange>("move");
    QTest::addColumn<qsizetype>("pos");
    // The outline after the move, or empty when the rule refuses it.
    QTest::addColumn<QString>("after");

    const std::vector<quint32> flat{1, 2, 2, 1, 1}; // 1(2 3) 4 5
    QTest::newRow("up, first at the top") << flat << Arrange::Up << qsizetype(1) << QString();
    QTest::newRow("up, first child") << flat << Arrange::Up << qsizetype(2) << QString();
    // Up passes the whole previous sibling, not just the line above: 4 is row 1 at the top and
    // goes to row 0, above 1 and its children 2 and 3.
    QTest::newRow("up, past a sub-tree") << flat << Arrange::Up << qsizetype(4) << "4 1(2 3) 5";
    QTest::newRow("up, among children") << flat << Arrange::Up << qsizetype(3) << "1(3 2) 4 5";
    QTest::newRow("down, with its sub-tree")
        << flat << Arrange::Down << qsizetype(1) << "4 1(2 3) 5";
    QTest::newRow("down, among children") << flat << Arrange::Down << qsizetype(2) << "1(3 2) 4 5";
    // Note 4 follows 3 in outline order but is no sibling of it. Up and Down stay among the
    // children of one parent, so the last child has nowhere to go.
    QTest::newRow("down, last child") << flat << Arrange::Down << qsizetype(3) << QString();
    QTest::newRow("down, last at the top") << flat << Arrange::Down << qsizetype(5) << QString();
    // Indent makes the note the last child of its previous sibling: 4 goes under 1, behind 2 and
    // 3. Without a previous sibling there is no new parent, hence the refusals for positions 1 and
    // 2 below.
    QTest::newRow("indent, under a note with children")
        << flat << Arrange::Indent << qsizetype(4) << "1(2 3 4) 5";
    QTest::newRow("indent, under a leaf")
        << flat << Arrange::Indent << qsizetype(3) << "1(2(3)) 4 5";
    QTest::newRow("indent, first at the top")
        << flat << Arrange::Indent << qsizetype(1) << QString();
    QTest::newRow("indent, first child") << flat << Arrange::Indent << qsizetype(2) << QString();
    // The note lands behind its old parent's remaining sub-tree, so 3 stays with 1. Putting 2
    // directly after 1 would instead have made 3 a child of 2.
    QTest::newRow("outdent, past the parent's sub-tree")
        << flat << Arrange::Outdent << qsizetype(2) << "1(3) 2 4 5";
    QTest::newRow("outdent, last child")
        << flat << Arrange::Outdent << qsizetype(3) << "1(2) 3 4 5";
    QTest::newRow("outdent, at the top") << flat << Arrange::Outdent << qsizetype(4) << QString();

    const std::vector<quint32> deep{1, 2, 3, 1}; // 1(2(3)) 4
    // Outdenting climbs one level only: 3 leaves 2 and becomes the next child of 1, not a
    // top-level note.
    QTest::newRow("outdent, deep") << deep << Arrange::Outdent << qsizetype(3) << "1(2 3) 4";
    QTest::newRow("indent, under a deep sub-tree")
        << deep << Arrange::Indent << qsizetype(4) << "1(2(3) 4)";
    QTest::newRow("down, a deep sub-tree")
        << std::vector<quint32>{1, 2, 3, 1, 1} << Arrange::Down << qsizetype(1) << "4 1(2(3)) 5";
    // A file whose levels skip: the note shown as a child moves as one.
    QTest::newRow("up, levels that skip")
        << std::vector<quint32>{1, 1, 3} << Arrange::Up << qsizetype(2) << "2(3) 1";

    // Positions without a note to move are refused for every arrange: 0 is the root, 6 is one past
    // the five notes of `flat`, and 1 is already past the end of an empty outline. The number in
    // the row name keeps the names apart.
    for (const Arrange move : {Arrange::Up, Arrange::Down, Arrange::Indent, Arrange::Outdent}) {
        const QByteArray name = QByteArray::number(int(move));
        QTest::newRow("the root, " + name) << flat << move << qsizetype(0) << QString();
        QTest::newRow("past the last note, " + name) << flat << move << qsizetype(6) << QString();
        QTest::newRow("an empty outline, " + name)
            << std::vector<quint32>{} << move << qsizetype(1) << QString();
    }
}

void TestOutlineRules::arrange()
{
    QFETCH(std::vector<quint32>, levels);
    QFETCH(Arrange, move);
    QFETCH(qsizetype, pos);
    QFETCH(QString, after);

    NoteList list = listOfLevels(levels);
    OutlineModel model;
    model.setNodeList(&list);
    const QString before = shown(model);
    // The values -7 match no real place, so the check in the refused branch can tell that
    // arrangePlace left its output alone.
    Place place{-7, -7};
    const bool allowed = OutlineRules::arrangePlace(model, move, pos, place);
    // The yes/no question and the rule that computes the place have to agree on every row, or an
    // action could be offered that then does nothing.
    QCOMPARE(OutlineRules::canArrange(model, move, pos), allowed);
    QCOMPARE(allowed, !after.isEmpty());
    if (!allowed) {
        // The extra parentheses keep the comma inside the braces from being read by the
        // preprocessor as another macro argument.
        QCOMPARE(place, (Place{-7, -7}));
        return;
    }
    QUndoStack history;
    auto* step =
        new MoveNotesCommand(&model, QStringLiteral("Arrange"), pos, place.parentPos, place.row);
    // push() runs the command at once, so the next line already sees the moved outline. The stack
    // also takes ownership and keeps the command, which is why `step` can still be read
    // afterwards.
    history.push(step);
    QCOMPARE(shown(model), after);
    // 0 would be the root, so a note that was really moved has to report a position above it.
    QVERIFY(step->movedTo() > 0);
    history.undo();
    QCOMPARE(shown(model), before);
}

void TestOutlineRules::sortChildren_data()
{
    QTest::addColumn<QStringList>("titles");
    // The order the sort takes, or empty when there is nothing to sort.
    QTest::addColumn<std::vector<int>>("order");
    QTest::addColumn<bool>("canSort");

    QTest::newRow("none") << QStringList{} << std::vector<int>{} << false;
    QTest::newRow("one") << QStringList{"b"} << std::vector<int>{} << false;
    // The order is empty because nothing would change, yet sorting stays available: canSort asks
    // only for two or more children. The row also pins that case is ignored, since by character
    // code "B" would come before "a".
    QTest::newRow("in order already") << QStringList{"a", "B", "c"} << std::vector<int>{} << true;
    // Entry i names the old row of the note that goes to row i: "a" was in row 1, "b" in row 2 and
    // "c" in row 0, giving {1, 2, 0}. The inverse mapping would read {2, 0, 1}.
    QTest::newRow("out of order") << QStringList{"c", "a", "b"} << std::vector<int>{1, 2, 0}
                                  << true;
    // Compared as plain text "Note 10" would come first, because "1" sorts before "2". By value 2
    // is less than 10, so the two rows swap.
    QTest::newRow("numbers by value")
        << QStringList{"Note 10", "Note 2"} << std::vector<int>{1, 0} << true;
}

void TestOutlineRules::sortChildren()
{
    QFETCH(QStringList, titles);
    QFETCH(std::vector<int>, order);
    QFETCH(bool, canSort);

    NoteList list = listOfTitles(titles);
    OutlineModel model;
    model.setNodeList(&list);
    QCOMPARE(OutlineRules::canSortChildren(model, 0), canSort);
    QCOMPARE(OutlineRules::sortOrder(model, 0), order);
    // A note's own children, and a leaf's none.
    QVERIFY(!OutlineRules::canSortChildren(model, 1));
    // In the row "none" position 1 lies past the last note, and both questions have to answer with
    // nothing to sort there as well.
    QVERIFY(OutlineRules::sortOrder(model, 1).empty());
}

void TestOutlineRules::canMove_data()
{
    QTest::addColumn<qsizetype>("source");
    QTest::addColumn<qsizetype>("target");
    QTest::addColumn<bool>("targetOpen");
    QTest::addColumn<bool>("allowed");

    // On 1(2 3) 4 5.
    QTest::newRow("onto itself") << qsizetype(1) << qsizetype(1) << true << false;
    // Note 3 lies below 1, so moving 1 there would put a sub-tree inside itself. Whether the
    // target is open makes no difference to that.
    QTest::newRow("into its own sub-tree") << qsizetype(1) << qsizetype(3) << false << false;
    QTest::newRow("onto its parent") << qsizetype(2) << qsizetype(1) << true << true;
    QTest::newRow("onto the root") << qsizetype(4) << qsizetype(0) << false << true;
    // A closed target means a place after it, as in pastePlace. Right after 2 is where 3 already
    // stands, so the move is refused; with 2 open it would go below 2, which is a change.
    QTest::newRow("onto the previous leaf, closed")
        << qsizetype(3) << qsizetype(2) << false << false;
    QTest::newRow("onto the previous leaf, open") << qsizetype(3) << qsizetype(2) << true << true;
    // After the closed sub-tree of 1 comes row 1 at the top, which 4 already holds.
    QTest::newRow("onto the previous sub-tree, closed")
        << qsizetype(4) << qsizetype(1) << false << false;
    QTest::newRow("onto the previous sub-tree, open")
        << qsizetype(4) << qsizetype(1) << true << true;
    // Here the place is after 3, among the children of 1. Note 4 is next in outline order already,
    // but it would change parent, so the move counts.
    QTest::newRow("onto the last note of the previous sub-tree")
        << qsizetype(4) << qsizetype(3) << false << true;
    QTest::newRow("onto the next note") << qsizetype(4) << qsizetype(5) << false << true;
    QTest::newRow("out of its parent, onto another")
        << qsizetype(2) << qsizetype(5) << false << true;
    QTest::newRow("the root") << qsizetype(0) << qsizetype(4) << false << false;
    // Positions of -1, or past the last note as in the row for 6, are valid questions with the
    // answer no; callers need not filter them out.
    QTest::newRow("no source") << qsizetype(-1) << qsizetype(4) << false << false;
    QTest::newRow("no target") << qsizetype(4) << qsizetype(-1) << false << false;
    QTest::newRow("past the last note") << qsizetype(6) << qsizetype(1) << false << false;
}

void TestOutlineRules::canMove()
{
    QFETCH(qsizetype, source);
    QFETCH(qsizetype, target);
    QFETCH(bool, targetOpen);
    QFETCH(bool, allowed);

    NoteList list = listOfLevels({1, 2, 2, 1, 1});
    OutlineModel model;
    model.setNodeList(&list);
    QCOMPARE(OutlineRules::canMove(model, source, target, targetOpen), allowed);
}

void TestOutlineRules::dropPlace_data()
{
    QTest::addColumn<qsizetype>("target");
    QTest::addColumn<DropZone>("zone");
    QTest::addColumn<int>("depth"); // the pointer's
    QTest::addColumn<bool>("targetOpen");
    QTest::addColumn<QString>("after"); // with a note "x" put where the drop lands
    QTest::addColumn<qsizetype>("source");
    QTest::addColumn<DropVerdict>("verdict"); // for the sub-tree at `source` dropped there

    const auto onto = DropZone::Onto;
    const auto before = DropZone::Before;
    const auto after = DropZone::After;
    const auto moves = DropVerdict::Moves;
    const auto unchanged = DropVerdict::Unchanged;
    const auto refused = DropVerdict::IntoItself;
    // On 1(2(3) 4) 5(6(7)).
    QTest::newRow("onto a leaf") << qsizetype(4) << onto << 0 << false << "1(2(3) 4(x)) 5(6(7))"
                                 << qsizetype(5) << moves;
    QTest::newRow("onto a note with children, open")
        << qsizetype(1) << onto << 0 << true << "1(2(3) 4 x) 5(6(7))" << qsizetype(5) << moves;
    QTest::newRow("onto a note with children, closed")
        << qsizetype(5) << onto << 0 << false << "1(2(3) 4) 5(6(7) x)" << qsizetype(3) << moves;
    // The root takes the drop as its last child. Note 5 is the last one at the top already, so
    // nothing would move.
    QTest::newRow("onto the root")
        << qsizetype(0) << onto << 0 << true << "1(2(3) 4) 5(6(7)) x" << qsizetype(5) << unchanged;
    // dropPlace is not told what is being dragged, so it still names a place inside 2. Only
    // dropVerdict compares that place with the source and finds it inside the source's own
    // sub-tree.
    QTest::newRow("onto itself") << qsizetype(2) << onto << 0 << false << "1(2(3 x) 4) 5(6(7))"
                                 << qsizetype(2) << refused;
    QTest::newRow("onto its own child")
        << qsizetype(3) << onto << 0 << false << "1(2(3(x)) 4) 5(6(7))" << qsizetype(2) << refused;
    QTest::newRow("onto its parent, last already")
        << qsizetype(1) << onto << 0 << true << "1(2(3) 4 x) 5(6(7))" << qsizetype(4) << unchanged;
    // Before takes the target's own parent and row; the pointer's depth of 3 plays no part.
    QTest::newRow("before the first note")
        << qsizetype(1) << before << 3 << false << "x 1(2(3) 4) 5(6(7))" << qsizetype(5) << moves;
    QTest::newRow("before a child, at its depth whatever the pointer's")
        << qsizetype(4) << before << 1 << false << "1(2(3) x 4) 5(6(7))" << qsizetype(2)
        << unchanged;
    QTest::newRow("before the next sibling")
        << qsizetype(4) << before << 2 << false << "1(2(3) x 4) 5(6(7))" << qsizetype(3) << moves;
    QTest::newRow("before the root") << qsizetype(0) << before << 0 << true << "x 1(2(3) 4) 5(6(7))"
                                     << qsizetype(1) << unchanged;
    QTest::newRow("after the root")
        << qsizetype(0) << after << 1 << true << "x 1(2(3) 4) 5(6(7))" << qsizetype(7) << moves;
    // Below an open note the next line shown is its first child, so the gap belongs to the
    // children even though the pointer's depth is 1.
    QTest::newRow("after an open note: its first child")
        << qsizetype(2) << after << 1 << true << "1(2(x 3) 4) 5(6(7))" << qsizetype(2) << refused;
    QTest::newRow("after a closed note with children")
        << qsizetype(2) << after << 2 << false << "1(2(3) x 4) 5(6(7))" << qsizetype(4)
        << unchanged;
    // The deepest level on offer after a closed note is its own. Depth 6 is cut down to 2, the
    // depth of note 2, and the note goes between 2 and 4.
    QTest::newRow("after a closed note, the pointer deeper")
        << qsizetype(2) << after << 6 << false << "1(2(3) x 4) 5(6(7))" << qsizetype(7) << moves;
    // The note that follows sets the shallowest level. After 3 comes 4 at depth 2, so a pointer
    // depth of 1 is raised to 2; going out to the top here would leave 4 without its place below
    // 1.
    QTest::newRow("after a leaf, the pointer shallower than the next note")
        << qsizetype(3) << after << 1 << false << "1(2(3) x 4) 5(6(7))" << qsizetype(4)
        << unchanged;
    QTest::newRow("after the last child, at its depth")
        << qsizetype(3) << after << 3 << false << "1(2(3 x) 4) 5(6(7))" << qsizetype(4) << moves;
    // Between 4 at depth 2 and 5 at depth 1 both depths are possible, and the pointer picks: 1
    // puts the note at the top, behind the whole sub-tree of 1.
    QTest::newRow("after the last child, a level out")
        << qsizetype(4) << after << 1 << false << "1(2(3) 4) x 5(6(7))" << qsizetype(2) << moves;
    QTest::newRow("after the last note, at its depth")
        << qsizetype(7) << after << 3 << false << "1(2(3) 4) 5(6(7 x))" << qsizetype(1) << moves;
    // Source and target are the same note, yet this is a real move: at depth 2 the place belongs
    // to 5, outside the sub-tree of 7, so 7 leaves 6.
    QTest::newRow("after the last note, a level out: the note itself outdents")
        << qsizetype(7) << after << 2 << false << "1(2(3) 4) 5(6(7) x)" << qsizetype(7) << moves;
    // Nothing follows 7, so any depth from 1 to 3 is open. The pointer's 0 is raised to 1, the top
    // level.
    QTest::newRow("after the last note, at the top")
        << qsizetype(7) << after << 0 << false << "1(2(3) 4) 5(6(7)) x" << qsizetype(6) << moves;
    QTest::newRow("after the last note, from inside its own sub-tree")
        << qsizetype(7) << after << 2 << false << "1(2(3) 4) 5(6(7) x)" << qsizetype(5) << refused;
}

void TestOutlineRules::dropPlace()
{
    QFETCH(qsizetype, target);
    QFETCH(DropZone, zone);
    QFETCH(int, depth);
    QFETCH(bool, targetOpen);
    QFETCH(QString, after);
    QFETCH(qsizetype, source);
    QFETCH(DropVerdict, verdict);

    NoteList list = listOfLevels({1, 2, 3, 2, 1, 2, 3});
    OutlineModel model;
    model.setNodeList(&list);
    const Place place = OutlineRules::dropPlace(model, target, zone, depth, targetOpen);
    QCOMPARE(OutlineRules::dropVerdict(model, source, place), verdict);
    // A move that is allowed ends elsewhere; one that is not would have nothing to undo.
    if (verdict != DropVerdict::IntoItself) {
        // The move runs on a second outline because the first has to stay as built for the
        // insertion check at the end, whose expected text shows nothing else moved.
        NoteList copy = listOfLevels({1, 2, 3, 2, 1, 2, 3});
        OutlineModel moved;
        moved.setNodeList(&copy);
        const QString before = shown(moved);
        // The run is the note and all its descendants: for source 5 that is 5, 6 and 7, three
        // notes. The call has to succeed for the Unchanged rows too. `place.row` is counted with
        // the source still in place: row 1 under note 1 for source 2, which holds row 0, means
        // just before 4, where it already is.
        QVERIFY(
            moved.moveRun(source, moved.descendantCount(source) + 1, place.parentPos, place.row));
        // One comparison covers both verdicts: Moves demands a different outline and Unchanged
        // demands the same one.
        QCOMPARE(shown(moved) != before, verdict == DropVerdict::Moves);
    }
    QCOMPARE(insertedAt(model, place), after);
}

void TestOutlineRules::pastePlace_data()
{
    QTest::addColumn<qsizetype>("target");
    QTest::addColumn<bool>("intoTarget");
    QTest::addColumn<QString>("after");

    // On 1(2 3) 4.
    QTest::newRow("the root") << qsizetype(0) << false << "x 1(2 3) 4";
    QTest::newRow("the root, into") << qsizetype(0) << true << "x 1(2 3) 4";
    QTest::newRow("a closed sub-tree") << qsizetype(1) << false << "1(2 3) x 4";
    // Into a note means first among its children, directly below it. Without that the new note
    // goes behind the whole sub-tree, as in the row before.
    QTest::newRow("an open sub-tree") << qsizetype(1) << true << "1(x 2 3) 4";
    QTest::newRow("a child") << qsizetype(2) << false << "1(2 x 3) 4";
    QTest::newRow("the last child") << qsizetype(3) << false << "1(2 3 x) 4";
    QTest::newRow("a leaf, into") << qsizetype(3) << true << "1(2 3(x)) 4";
    QTest::newRow("the last note") << qsizetype(4) << false << "1(2 3) 4 x";
}

void TestOutlineRules::pastePlace()
{
    QFETCH(qsizetype, target);
    QFETCH(bool, intoTarget);
    QFETCH(QString, after);

    NoteList list = listOfLevels({1, 2, 2, 1});
    OutlineModel model;
    model.setNodeList(&list);
    const Place place = OutlineRules::pastePlace(model, target, intoTarget);
    // The position has to be asked before the insertion, since the new note shifts the ones behind
    // it. For "1(2 3) x 4" the place is row 1 at the top, which is position 4, and that is where
    // "x" has to be found.
    const qsizetype expectedAt = OutlineRules::positionAt(model, place);
    qsizetype at = 0;
    QCOMPARE(insertedAt(model, place, &at), after);
    QCOMPARE(at, expectedAt);
}

void TestOutlineRules::newNotePlaces_data()
{
    QTest::addColumn<std::vector<quint32>>("levels");
    QTest::addColumn<qsizetype>("selected");
    // Insert Note, Insert Sub-Note, Enter, Shift+Enter, Insert Outline from File.
    QTest::addColumn<QStringList>("after");
    // The stored level of a note after the selected one, and of a sub-note.
    QTest::addColumn<quint32>("level");
    QTest::addColumn<quint32>("subLevel");

    const std::vector<quint32> outline{1, 2, 2, 1}; // 1(2 3) 4
    // With the root selected the rules part ways: both inserts and Enter put the note first, while
    // Shift+Enter and the import put it last. Both levels are 1, because a note below the root is
    // a top-level note.
    QTest::newRow("the root") << outline << qsizetype(0)
                              << QStringList{"x 1(2 3) 4", "x 1(2 3) 4", "x 1(2 3) 4", "1(2 3) 4 x",
                                             "1(2 3) 4 x"}
                              << 1u << 1u;
    // Insert Sub-Note and Shift+Enter both go below 1 but at opposite ends: the first ahead of 2,
    // the second behind 3. On a leaf, as in the next row, the two cannot be told apart.
    QTest::newRow("a note with children")
        << outline << qsizetype(1)
        << QStringList{"1(2 3) x 4", "1(x 2 3) 4", "1(2 3) x 4", "1(2 3 x) 4", "1(2 3) x 4"} << 1u
        << 2u;
    QTest::newRow("a child") << outline << qsizetype(2)
                             << QStringList{"1(2 x 3) 4", "1(2(x) 3) 4", "1(2 x 3) 4",
                                            "1(2(x) 3) 4", "1(2 x 3) 4"}
                             << 2u << 3u;
    QTest::newRow("the last note")
        << outline << qsizetype(4)
        << QStringList{"1(2 3) 4 x", "1(2 3) 4(x)", "1(2 3) 4 x", "1(2 3) 4(x)", "1(2 3) 4 x"} << 1u
        << 2u;
    QTest::newRow("an empty outline") << std::vector<quint32>{} << qsizetype(0)
                                      << QStringList{"x", "x", "x", "x", "x"} << 1u << 1u;
    // The new note follows the selected note's stored level, even where it skips.
    QTest::newRow("levels that skip")
        << std::vector<quint32>{1, 3} << qsizetype(2)
        << QStringList{"1(2 x)", "1(2(x))", "1(2 x)", "1(2(x))", "1(2 x)"} << 3u << 4u;
}

void TestOutlineRules::newNotePlaces()
{
    QFETCH(std::vector<quint32>, levels);
    QFETCH(qsizetype, selected);
    QFETCH(QStringList, after);
    QFETCH(quint32, level);
    QFETCH(quint32, subLevel);

    // Each rule gets an outline of its own, because the insertion changes it and the next rule has
    // to start from the same state. A wrong position is returned as text in place of the outline,
    // so it turns up in the list comparison together with its numbers.
    const auto landed = [&](const std::function<Place(const OutlineModel&)>& rule) {
        NoteList list = listOfLevels(levels);
        OutlineModel model;
        model.setNodeList(&list);
        const Place place = rule(model);
        const qsizetype expectedAt = OutlineRules::positionAt(model, place);
        qsizetype at = 0;
        const QString shown = insertedAt(model, place, &at);
        return at == expectedAt ? shown : QStringLiteral("<at %1, not %2>").arg(at).arg(expectedAt);
    };
    const QStringList got{
        landed(
            [&](const OutlineModel& m) { return OutlineRules::insertPlace(m, selected, false); }),
        landed([&](const OutlineModel& m) { return OutlineRules::insertPlace(m, selected, true); }),
        landed(
            [&](const OutlineModel& m) { return OutlineRules::newNotePlace(m, selected, false); }),
        landed(
            [&](const OutlineModel& m) { return OutlineRules::newNotePlace(m, selected, true); }),
        landed([&](const OutlineModel& m) { return OutlineRules::importPlace(m, selected); }),
    };
    QCOMPARE(got, after);

    // The outlines used above went away with each call, so the level checks start from an
    // untouched one.
    NoteList list = listOfLevels(levels);
    OutlineModel model;
    model.setNodeList(&list);
    QCOMPARE(OutlineRules::newNoteLevel(model, selected, false), level);
    QCOMPARE(OutlineRules::newNoteLevel(model, selected, true), subLevel);
}

// --- several notes selected at once

namespace {

std::vector<qsizetype> positionsOf(const QList<int>& list)
{
    // The tables hold plain int lists, which are short to write, while the rules take qsizetype;
    // the iterator constructor converts each element.
    return std::vector<qsizetype>(list.begin(), list.end());
}

QString joined(const std::vector<qsizetype>& positions)
{
    QStringList parts;
    for (const qsizetype pos : positions)
        parts << QString::number(pos);
    return parts.join(QLatin1Char(' '));
}

// The stored levels are the shown depths.
bool levelsAreDepths(const OutlineModel& model)
{
    // Starts at 1 to leave out the root. With levels {1, 3} note 2 is stored at 3 but shown at
    // depth 2, so the answer is false; the check therefore suits only outlines built without gaps.
    // It catches a move that puts a note in the right place but leaves its old level behind.
    for (qsizetype pos = 1; pos <= model.count(); ++pos) {
        if (model.nodeAt(pos)->level() != model.depth(pos))
            return false;
    }
    return true;
}

} // namespace

void TestOutlineRules::topMostAndRuns_data()
{
    QTest::addColumn<std::vector<quint32>>("levels");
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<QString>("tops");
    QTest::addColumn<QString>("runs"); // pos:siblings:count each
    // 1(2(3) 4) 5 6(7) 8
    const std::vector<quint32> levels{1, 2, 3, 2, 1, 1, 2, 1};
    QTest::newRow("one note") << levels << QList<int>{5} << "5"
                              << "5:1:1";
    // The input may come straight from a selection: 0, 99 and -1 name no note that could move, the
    // second 5 adds nothing, and the rest comes back in outline order.
    QTest::newRow("unsorted, repeated, the root and strays left out")
        << levels << QList<int>{8, 0, 5, 5, 99, -1} << "5 8"
        << "5:1:1 8:1:1";
    QTest::newRow("an ancestor and its descendants") << levels << QList<int>{3, 1, 4, 2} << "1"
                                                     << "1:1:4";
    QTest::newRow("a descendant, then a later sibling of its ancestor")
        << levels << QList<int>{3, 5} << "3 5"
        << "3:1:1 5:1:1";
    // The count includes sub-trees: 1 brings four notes, 5 one, 6 two and 8 one, so four siblings
    // make eight notes.
    QTest::newRow("side by side top-level notes make one run")
        << levels << QList<int>{1, 5, 6, 8} << "1 5 6 8"
        << "1:4:8";
    QTest::newRow("a gap splits the run") << levels << QList<int>{1, 6} << "1 6"
                                          << "1:1:4 6:1:2";
    // Position 5 follows 4 directly, but 4 is a child of 1 and 5 is at the top. A run needs one
    // shared parent as well as neighbouring rows.
    QTest::newRow("next in outline order but of another parent")
        << levels << QList<int>{4, 5} << "4 5"
        << "4:1:1 5:1:1";
    // 2 with its child 3, and 4, make one run of two siblings and three notes. Note 3 lies between
    // them in outline order but does not split the run.
    QTest::newRow("a child inside a selected sibling's run")
        << levels << QList<int>{2, 4, 7} << "2 4 7"
        << "2:2:3 7:1:1";
}

void TestOutlineRules::topMostAndRuns()
{
    QFETCH(std::vector<quint32>, levels);
    QFETCH(QList<int>, selected);
    QFETCH(QString, tops);
    QFETCH(QString, runs);
    NoteList list = listOfLevels(levels);
    OutlineModel model;
    model.setNodeList(&list);
    const std::vector<qsizetype> top = OutlineRules::topMost(model, positionsOf(selected));
    QCOMPARE(joined(top), tops);
    QStringList parts;
    // siblingRuns is given what topMost returned, already sorted and free of descendants, not the
    // raw selection.
    for (const OutlineRules::Run& run : OutlineRules::siblingRuns(model, top))
        parts << QStringLiteral("%1:%2:%3").arg(run.pos).arg(run.siblings).arg(run.count);
    QCOMPARE(parts.join(QLatin1Char(' ')), runs);
}

void TestOutlineRules::arrangeSeveral_data()
{
    QTest::addColumn<std::vector<quint32>>("levels");
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<Arrange>("move");
    QTest::addColumn<QString>("after"); // empty: unavailable
    // 1(2(3) 4) 5 6(7) 8
    const std::vector<quint32> levels{1, 2, 3, 2, 1, 1, 2, 1};
    QTest::newRow("up, a block of siblings")
        << levels << QList<int>{5, 6} << Arrange::Up << "5 6(7) 1(2(3) 4) 8";
    // The two notes form separate runs, and each takes its own step: 4 passes 2(3) below 1, and
    // 6(7) passes 5 at the top.
    QTest::newRow("up, notes apart, each passes its own sibling")
        << levels << QList<int>{4, 6} << Arrange::Up << "1(4 2(3)) 6(7) 5 8";
    // The arrange is all or nothing. Note 5 alone could go up, but 2 has no sibling above it, so
    // the whole selection is refused.
    QTest::newRow("up, one of them first among its siblings")
        << levels << QList<int>{2, 5} << Arrange::Up << "";
    // topMost drops 7 because 6 carries it along. Moving it a second time would be impossible
    // anyway, as it is an only child.
    QTest::newRow("up, an ancestor with its descendant moves once")
        << levels << QList<int>{6, 7} << Arrange::Up << "1(2(3) 4) 6(7) 5 8";
    QTest::newRow("down, a block keeps its order")
        << levels << QList<int>{5, 6} << Arrange::Down << "1(2(3) 4) 8 5 6(7)";
    QTest::newRow("down, notes apart")
        << levels << QList<int>{2, 6} << Arrange::Down << "1(4 2(3)) 5 8 6(7)";
    QTest::newRow("down, one of them last") << levels << QList<int>{1, 8} << Arrange::Down << "";
    QTest::newRow("indent, a block goes under the note before it, in order")
        << levels << QList<int>{5, 6, 8} << Arrange::Indent << "1(2(3) 4 5 6(7) 8)";
    // 5 goes under 1, and 8 under 6, its previous sibling. Note 6 is not selected and stays at the
    // top, which keeps the two apart.
    QTest::newRow("indent, notes apart, each under its own")
        << levels << QList<int>{5, 8} << Arrange::Indent << "1(2(3) 4 5) 6(7 8)";
    QTest::newRow("indent, the first sibling among them")
        << levels << QList<int>{1, 5} << Arrange::Indent << "";
    // Both notes land behind 1 as a block. Outdenting them one by one in outline order, each right
    // after 1, would turn them round to 4 2(3).
    QTest::newRow("outdent, a block keeps its order")
        << levels << QList<int>{2, 4} << Arrange::Outdent << "1 2(3) 4 5 6(7) 8";
    QTest::newRow("outdent, from two parents")
        << levels << QList<int>{3, 7} << Arrange::Outdent << "1(2 3 4) 5 6 7 8";
    QTest::newRow("outdent, one of them at the top")
        << levels << QList<int>{2, 5} << Arrange::Outdent << "";
}

void TestOutlineRules::arrangeSeveral()
{
    QFETCH(std::vector<quint32>, levels);
    QFETCH(QList<int>, selected);
    QFETCH(Arrange, move);
    QFETCH(QString, after);
    NoteList list = listOfLevels(levels);
    OutlineModel model;
    model.setNodeList(&list);
    const QString before = shown(model);
    const std::vector<qsizetype> tops = OutlineRules::topMost(model, positionsOf(selected));
    QCOMPARE(OutlineRules::canArrangeAll(model, move, tops), !after.isEmpty());
    if (after.isEmpty())
        return;
    QUndoStack history;
    auto* command = new MoveRunsCommand(&model, QStringLiteral("Move"), move, tops);
    // The notes are remembered by pointer before the command runs, so that the loop below can find
    // the same objects again after their positions have changed.
    const std::vector<const Note*> moved = command->movedNotes();
    history.push(command);
    // However many runs move, the user gets a single step to undo.
    QCOMPARE(history.count(), 1);
    QCOMPARE(shown(model), after);
    QVERIFY(levelsAreDepths(model));
    // The moved notes are still the same notes, in the same order.
    qsizetype last = 0;
    for (const Note* node : moved) {
        // Starting from 0, each position has to be greater than the last. That proves both that
        // each note is still in the model and that their order held.
        QVERIFY(model.positionOfNode(node) > last);
        last = model.positionOfNode(node);
    }
    history.undo();
    QCOMPARE(shown(model), before);
    QVERIFY(levelsAreDepths(model));
    // Going round once more shows that undo left behind a state from which the command can run
    // again.
    history.redo();
    QCOMPARE(shown(model), after);
    history.undo();
    QCOMPARE(shown(model), before);
}

void TestOutlineRules::moveSeveral_data()
{
    QTest::addColumn<std::vector<quint32>>("levels");
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<int>("target");
    QTest::addColumn<bool>("into");
    QTest::addColumn<QString>("after"); // empty: refused
    // 1(2(3) 4) 5 6(7) 8
    const std::vector<quint32> levels{1, 2, 3, 2, 1, 1, 2, 1};
    // Notes from three different parents end up side by side, in the order they had in the
    // outline. Their former parents 1, 2 and 6 stay where they were.
    QTest::newRow("notes of several parents after a leaf, in outline order")
        << levels << QList<int>{3, 5, 7} << 8 << false << "1(2 4) 6 8 3 5 7";
    QTest::newRow("into a note, first among its children")
        << levels << QList<int>{5, 8} << 6 << true << "1(2(3) 4) 6(5 8 7)";
    QTest::newRow("onto the root: first at the top")
        << levels << QList<int>{4, 8} << 0 << true << "4 8 1(2(3)) 5 6(7)";
    QTest::newRow("ancestor and descendant move once, with its sub-tree")
        << levels << QList<int>{2, 3, 7} << 5 << false << "1(4) 5 2(3) 7 6 8";
    // The place is row 1 at the top, which 5 holds already. For 5 alone that would be no move, but
    // 8 does change its place, so the selection as a whole is accepted.
    QTest::newRow("a note already in its place stays, the next joins it")
        << levels << QList<int>{5, 8} << 1 << false << "1(2(3) 4) 5 8 6(7)";
    // Note 3 belongs to the sub-tree of 1, so the target would travel with the notes. That 6 could
    // go there does not help: one impossible note refuses them all.
    QTest::newRow("into the sub-tree of one of them")
        << levels << QList<int>{1, 6} << 3 << false << "";
    QTest::newRow("onto one of them") << levels << QList<int>{1, 6} << 6 << false << "";
}

void TestOutlineRules::moveSeveral()
{
    QFETCH(std::vector<quint32>, levels);
    QFETCH(QList<int>, selected);
    QFETCH(int, target);
    QFETCH(bool, into);
    QFETCH(QString, after);
    NoteList list = listOfLevels(levels);
    OutlineModel model;
    model.setNodeList(&list);
    const QString before = shown(model);
    const std::vector<qsizetype> tops = OutlineRules::topMost(model, positionsOf(selected));
    QCOMPARE(OutlineRules::canMoveAll(model, tops, target, into), !after.isEmpty());
    if (after.isEmpty())
        return;
    QUndoStack history;
    // The place is worked out on the outline before anything leaves it, so its row still counts
    // the selected notes. After 8 it is row 4 at the top; with 5 taken out, the block begins at
    // row 3. The command has to allow for that difference.
    history.push(new MoveRunsCommand(&model, QStringLiteral("Paste"), tops,
                                     OutlineRules::pastePlace(model, target, into)));
    QCOMPARE(history.count(), 1);
    QCOMPARE(shown(model), after);
    QVERIFY(levelsAreDepths(model));
    history.undo();
    QCOMPARE(shown(model), before);
    QVERIFY(levelsAreDepths(model));
    history.redo();
    QCOMPARE(shown(model), after);
}

// A run of siblings leaves and comes back in one step, with its sub-trees.
void TestOutlineRules::removeSiblingRun()
{
    NoteList list = listOfLevels({1, 2, 3, 2, 2, 1});
    OutlineModel model;
    model.setNodeList(&list);
    QCOMPARE(shown(model), QStringLiteral("1(2(3) 4 5) 6"));
    QUndoStack history;
    // The last two arguments are the first position and the number of siblings, not of notes: 2
    // with its child 3, and 4, go, three notes in all.
    history.push(new RemoveNotesCommand(&model, QStringLiteral("Delete"), 2, 2));
    QCOMPARE(shown(model), QStringLiteral("1(5) 6"));
    history.undo();
    QCOMPARE(shown(model), QStringLiteral("1(2(3) 4 5) 6"));
    QVERIFY(levelsAreDepths(model));
}

// Focused on the note at `top`: which arranges stay inside its branch. Outline
// "1 2(3(4 5) 6) 7": focused on 2, its children 3 and 6 may not be outdented past it, and 2
// itself stands still; inside the branch everything else works as usual.
void TestOutlineRules::branchArrange_data()
{
    QTest::addColumn<qsizetype>("top");
    QTest::addColumn<Arrange>("move");
    QTest::addColumn<qsizetype>("pos");
    QTest::addColumn<bool>("allowed");

    QTest::newRow("top moves not up") << qsizetype(2) << Arrange::Up << qsizetype(2) << false;
    QTest::newRow("top moves not down") << qsizetype(2) << Arrange::Down << qsizetype(2) << false;
    QTest::newRow("top indents not") << qsizetype(2) << Arrange::Indent << qsizetype(2) << false;
    // Outdented, 3 would land behind 2 at the top and drop out of the focused branch. 6 is refused
    // for the same reason.
    QTest::newRow("child outdents not")
        << qsizetype(2) << Arrange::Outdent << qsizetype(3) << false;
    QTest::newRow("last child outdents not")
        << qsizetype(2) << Arrange::Outdent << qsizetype(6) << false;
    // 5 leaves 3 and lands below 2, still inside the branch, so this outdent is allowed.
    QTest::newRow("grandchild outdents")
        << qsizetype(2) << Arrange::Outdent << qsizetype(5) << true;
    QTest::newRow("child moves down") << qsizetype(2) << Arrange::Down << qsizetype(3) << true;
    QTest::newRow("child indents") << qsizetype(2) << Arrange::Indent << qsizetype(6) << true;
    // Without a focus 1 could move down past 2. It is refused here only because it lies outside
    // the branch.
    QTest::newRow("outside the branch") << qsizetype(2) << Arrange::Down << qsizetype(1) << false;
    // The limit goes with the focus, not with a fixed depth: with 3 on top, 4 would come out below
    // 2, which is outside.
    QTest::newRow("deeper top: its child outdents not")
        << qsizetype(3) << Arrange::Outdent << qsizetype(4) << false;
    // A top of 0 means no focus, and the moves refused above for 3 and 2 are judged by the general
    // rules again.
    QTest::newRow("no focus: as ever") << qsizetype(0) << Arrange::Outdent << qsizetype(3) << true;
    QTest::newRow("no focus: top moves") << qsizetype(0) << Arrange::Up << qsizetype(2) << true;
}

void TestOutlineRules::branchArrange()
{
    QFETCH(qsizetype, top);
    QFETCH(Arrange, move);
    QFETCH(qsizetype, pos);
    QFETCH(bool, allowed);

    NoteList list = listOfLevels({1, 1, 2, 3, 3, 2, 1});
    OutlineModel model;
    model.setNodeList(&list);
    QCOMPARE(shown(model), QStringLiteral("1 2(3(4 5) 6) 7"));
    QCOMPARE(OutlineBranch::canArrangeAll(model, top, move, {pos}), allowed);
}

// The branch's range, what it holds, where notes headed outside it go instead, and the
// breadcrumb's chain of ancestors.
void TestOutlineRules::branchPlaces()
{
    NoteList list = listOfLevels({1, 1, 2, 3, 3, 2, 1});
    OutlineModel model;
    model.setNodeList(&list);

    // The end of the range is exclusive: 2 with 3, 4, 5 and 6 gives (2, 7), and the leaf 4 gives
    // (4, 5). For the root it spans position 0 and all seven notes, so it ends at 8.
    QCOMPARE(OutlineBranch::range(model, 2), (std::pair<qsizetype, qsizetype>(2, 7)));
    QCOMPARE(OutlineBranch::range(model, 4), (std::pair<qsizetype, qsizetype>(4, 5)));
    QCOMPARE(OutlineBranch::range(model, 0), (std::pair<qsizetype, qsizetype>(0, 8)));
    for (qsizetype pos = 0; pos <= 7; ++pos)
        QCOMPARE(OutlineBranch::contains(model, 2, pos), pos >= 2 && pos <= 6);

    // A paste onto the folded top lands after its sub-tree, outside: it goes first below the top.
    const Place after = OutlineRules::pastePlace(model, 2, false);
    QVERIFY(!OutlineBranch::holds(model, 2, after));
    // The paste place is row 2 at the top, whose parent is the root and not in the branch. It is
    // replaced by row 0 below 2, so the pasted note stays in view.
    QCOMPARE(OutlineBranch::keptInside(model, 2, after), (Place{2, 0}));
    QCOMPARE(insertedAt(model, OutlineBranch::keptInside(model, 2, after)),
             QStringLiteral("1 2(x 3(4 5) 6) 7"));
    // A place inside stays as it is; so does any place with no focus.
    const Place inside{3, 1};
    QCOMPARE(OutlineBranch::keptInside(model, 2, inside), inside);
    // `after` was refused as outside for top 2; with top 0 the very same place has to come back
    // unchanged.
    QCOMPARE(OutlineBranch::keptInside(model, 0, after), after);
    // Notes inserted before the top's sub-tree shift it: the range follows.
    QCOMPARE(OutlineBranch::range(model, 2), (std::pair<qsizetype, qsizetype>(2, 8)));

    // The "x" inserted above took position 3, so position 5 is now the note titled 4 and its
    // parent, titled 3, is at 4. The chain runs from the root inwards and leaves out the note
    // itself.
    QCOMPARE(OutlineBranch::ancestors(model, 5), (std::vector<qsizetype>{0, 2, 4}));
    QCOMPARE(OutlineBranch::ancestors(model, 1), (std::vector<qsizetype>{0}));
    // The root has nothing above it, so its chain is empty, while a top-level note still lists the
    // root.
    QVERIFY(OutlineBranch::ancestors(model, 0).empty());
}

// Supplies main() with a core application only, so the tests run without a display. The class with
// Q_OBJECT is defined in this source file, which is why its generated moc file has to be included
// at the end.
QTEST_GUILESS_MAIN(TestOutlineRules)
#include "test_outlinerules.moc"
