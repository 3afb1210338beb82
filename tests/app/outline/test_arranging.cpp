// SPDX-License-Identifier: GPL-3.0-or-later
// Arranging the outline from the keyboard, run in the program's window: notes typed in place,
// Move Up/Down, Indent/Outdent, Sort Sub-Notes, Collapse All and the outline's context menu.
// Every change is one step of the history, undone and redone exactly.

#include "GuiTestMain.h"
#include "NoteFiles.h"
#include "NoteLists.h"
#include "OutlineFixture.h"
#include "ProgramWindow.h"
#include "ScriptedPrompter.h"

#include "app/CommandTable.h"
#include "app/MainWindow.h"
#include "app/outline/FilterField.h"
#include "app/outline/OutlineView.h"
#include "app/text/NoteTextView.h"
#include "core/document/NoteDocument.h"
#include "core/outline/OutlineModel.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

// Opens a small outline in the real window for each test, acts through menu actions or keys, and
// compares the tree with a one-line shape such as "A(A1(A1a) A2) B C(C1)", where parentheses hold
// children. Notes are addressed by position in reading order: 0 is the root, then A 1, A1 2, A1a
// 3, A2 4, B 5, C 6, C1 7. Positions shift when notes move, so a number is good only for the
// outline of that moment. QObject has to stay the first base, as moc requires.
class TestArranging : public QObject, ProgramWindow
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // One path, used again by each start(). The temporary directory is removed together with the
    // test object.
    QString m_file;
    // The file's bytes as they were just after opening. A test that undoes its changes and saves
    // compares the file with these.
    QByteArray m_opened;

    // Begins a test on the given notes, or on the usual fixture, and has to run before any helper
    // below, since they work on the window it opens. Tests that check the prompter create it
    // before calling this.
    void start(const QList<TestNote>& notes = fixture())
    {
        m_file = m_dir.filePath(QStringLiteral("arranging.nte"));
        startOn(m_file, notes);
        // Read after startOn and before any change, so it is the state that Undo followed by Save
        // has to reproduce.
        m_opened = fileBytes(m_file);
        // Unfolding everything gives the tests a known start: the tests of folding and of sorting
        // both check which notes are open.
        tree()->onExpandAll();
    }

    QString outline() const { return shape(tree()->rootItem()); }
    // The title of the current note. Comparing titles instead of positions shows that the
    // selection followed a note that moved.
    QString selected() const { return tree()->currentIndex().data().toString(); }
    void select(qsizetype pos) { tree()->selectPosition(pos); }

    // Focus may arrive only after events have been handled, so this waits for it and returns false
    // if it does not come.
    bool focusTree()
    {
        tree()->setFocus();
        return QTest::qWaitFor([this] { return tree()->hasFocus(); });
    }

    // The focus goes to the outline first, so the command is triggered from there and not from the
    // text or a title editor. The result is false when the action cannot be triggered, and
    // typingAnOutline relies on that to end its loop.
    bool undo() { return focusTree() && frame()->triggerAction("editUndo"); }
    bool redo() { return focusTree() && frame()->triggerAction("editRedo"); }

    // The stored levels are the shown depths, and the model agrees with the node list.
    void verifyLevels() const
    {
        // Compares the two sizes first, then every note from position 1 on. The root at 0 has no
        // entry in the node list.
        const NoteList& list = doc()->nodeList();
        QCOMPARE(tree()->outlineModel()->count(), list.count());
        for (qsizetype pos = 1; pos <= list.count(); ++pos)
            QCOMPARE(list.at(pos)->level(), tree()->outlineModel()->depth(pos));
    }

    // The editor of the note whose title is being typed.
    QLineEdit* titleEditor() const
    {
        // Null when no title is being typed, which the tests use to check that an editor has
        // closed. The editor belongs to the current note, so it has to be fetched again after a
        // key that starts another one.
        return qobject_cast<QLineEdit*>(tree()->indexWidget(tree()->currentIndex()));
    }

    // Types a title and ends it with a key that decides what comes next: Enter starts a sibling,
    // Shift+Enter a child, and Tab goes on to the note's text.
    void typeTitle(const QString& title, Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        QLineEdit* editor = titleEditor();
        QVERIFY(editor);
        QTest::keyClicks(editor, title);
        QTest::keyClick(editor, key, modifiers);
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    void init() { clearSettings(); }
    // Runs after every test function and data row, failed ones included, so no window is carried
    // over to the next start().
    void cleanup() { app.reset(); }

    // --- moving, indenting, outdenting: (selected note, command) -> outline, then Undo, Redo

    void arrange_data()
    {
        // `selected` is a position in the fixture. An empty `after` makes arrange() stop once it
        // has checked that the command is disabled.
        QTest::addColumn<int>("selected");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("after"); // empty: the command is unavailable
        const QString up = QStringLiteral("noteMoveUp");
        const QString down = QStringLiteral("noteMoveDown");
        const QString indent = QStringLiteral("noteIndent");
        const QString outdent = QStringLiteral("noteOutdent");
        // A(A1(A1a) A2) B C(C1)
        QTest::newRow("up, a top-level note") << 5 << up << "B A(A1(A1a) A2) C(C1)";
        // A2 passes over A1 and A1a together: a move swaps neighbouring siblings with their
        // sub-trees, not neighbouring lines.
        QTest::newRow("up, the last child") << 4 << up << "A(A2 A1(A1a)) B C(C1)";
        QTest::newRow("up, a note with a sub-tree") << 6 << up << "A(A1(A1a) A2) C(C1) B";
        // A has no sibling above it, so there is nothing to swap with. The same goes for an only
        // child such as A1a, and the root has no siblings at all.
        QTest::newRow("up, the first sibling") << 1 << up << "";
        QTest::newRow("up, an only child") << 3 << up << "";
        QTest::newRow("up, the root") << 0 << up << "";
        QTest::newRow("down, a sub-tree over a leaf") << 1 << down << "B A(A1(A1a) A2) C(C1)";
        QTest::newRow("down, the first child") << 2 << down << "A(A2 A1(A1a)) B C(C1)";
        QTest::newRow("down, the last sibling") << 6 << down << "";
        QTest::newRow("down, an only child") << 7 << down << "";
        QTest::newRow("down, the root") << 0 << down << "";
        // The note becomes the last child of the sibling above it, here behind A2, so its place in
        // reading order stays the same and only its depth changes.
        QTest::newRow("indent under a note with children")
            << 5 << indent << "A(A1(A1a) A2 B) C(C1)";
        QTest::newRow("indent a sub-tree under a leaf") << 6 << indent << "A(A1(A1a) A2) B(C(C1))";
        QTest::newRow("indent under a sibling's sub-tree")
            << 4 << indent << "A(A1(A1a A2)) B C(C1)";
        // Indenting needs a sibling above to become the new parent, and the first sibling has
        // none.
        QTest::newRow("indent the first sibling") << 1 << indent << "";
        QTest::newRow("indent the root") << 0 << indent << "";
        // A1 becomes the next sibling of its parent A and takes A1a along. A2, which stood after
        // it, stays with A and is not pulled in under A1.
        QTest::newRow("outdent past the parent's later children")
            << 2 << outdent << "A(A2) A1(A1a) B C(C1)";
        QTest::newRow("outdent the deepest") << 3 << outdent << "A(A1 A1a A2) B C(C1)";
        QTest::newRow("outdent the last child of the last")
            << 7 << outdent << "A(A1(A1a) A2) B C C1";
        // A top-level note is already as far out as a note can be, since the level above belongs
        // to the root.
        QTest::newRow("outdent a top-level note") << 5 << outdent << "";
        QTest::newRow("outdent the root") << 0 << outdent << "";
    }
    void arrange()
    {
        QFETCH(int, selected);
        QFETCH(QString, command);
        QFETCH(QString, after);
        ScriptedPrompter prompter;
        start();
        const QString before = outline();
        select(selected);
        // The column variable hides the method of the same name, hence `this->`. The title is kept
        // because the note's position is about to change.
        const QString title = this->selected();
        QVERIFY(focusTree());
        QCOMPARE(frame()->isActionEnabled(command), !after.isEmpty());
        if (after.isEmpty())
            return;
        // By its key, as a user does it.
        const QKeySequence key = frame()->action(command)->shortcut();
        // The shortcut is read from the action, so the test follows a changed key assignment, and
        // the key has to work while the outline has the focus.
        QTest::keySequence(tree(), key);
        QCOMPARE(outline(), after);
        QCOMPARE(this->selected(), title);
        // The text view has to show the note at its new position, not whatever note now stands at
        // the old one.
        QCOMPARE(text()->text(), doc()->nodeText(tree()->currentPos()));
        QVERIFY(doc()->isModified());
        verifyLevels();
        // However many notes moved along, the move is one step. Here that also shows that the
        // selection and the focus added none.
        QCOMPARE(doc()->history().count(), 1);

        QVERIFY(undo());
        QCOMPARE(outline(), before);
        QCOMPARE(this->selected(), title);
        // Undoing the single step leads back to the state of the file, so the document counts as
        // unmodified again.
        QVERIFY(!doc()->isModified());
        QVERIFY(redo());
        QCOMPARE(outline(), after);
        QCOMPARE(this->selected(), title);
        verifyLevels();
        // Undone a second time, after a Redo, and then saved: equal bytes prove that the stored
        // data came back too, not just the shape on screen.
        QVERIFY(undo());
        QVERIFY(frame()->triggerAction("fileSave"));
        QCOMPARE(fileBytes(m_file), m_opened);
        QVERIFY(prompter.messages.isEmpty());
    }

    // Text typed into the note before a move is written back first, as its own step.
    void typingBeforeAMoveIsItsOwnStep()
    {
        ScriptedPrompter prompter;
        start();
        select(5);
        // The text is changed in the view alone and nothing is stored explicitly, so the move has
        // to write it to the note first.
        text()->setPlainText(QStringLiteral("typed"));
        QVERIFY(frame()->triggerAction("noteMoveUp"));
        QCOMPARE(outline(), QStringLiteral("B A(A1(A1a) A2) C(C1)"));
        // The typed text went with B to position 1. Had it been written back after the move by the
        // old position 5, it would have landed in another note.
        QCOMPARE(doc()->nodeText(1), QStringLiteral("typed"));
        QCOMPARE(text()->text(), QStringLiteral("typed"));
        // The first Undo takes back the move and leaves the typed text, the second takes back the
        // text. One joint step would fail at the first check.
        QVERIFY(undo());
        QCOMPARE(outline(), QStringLiteral("A(A1(A1a) A2) B C(C1)"));
        QCOMPARE(doc()->nodeText(5), QStringLiteral("typed"));
        QVERIFY(undo());
        QCOMPARE(doc()->nodeText(5), QStringLiteral("b"));
        QVERIFY(!doc()->isModified());
    }

    // A file whose levels skip: the sub-tree keeps its depths relative to its top, and Undo puts
    // back the levels the file had.
    void oddLevelsKeepTheirShape()
    {
        ScriptedPrompter prompter;
        // The third value is the level. Levels 1, 1, 4 and 9 show as depths 1, 1, 2 and 3, since a
        // deeper note sits directly under the one before it, however large the jump.
        start({{"A", "a", 1, 5}, {"B", "b", 1, 6}, {"B1", "b1", 4, 7}, {"B1a", "b1a", 9, 8}});
        QCOMPARE(outline(), QStringLiteral("A B(B1(B1a))"));
        select(2);
        QVERIFY(frame()->triggerAction("noteIndent"));
        QCOMPARE(outline(), QStringLiteral("A(B(B1(B1a)))"));
        // After the indent the stored levels are 1, 2, 3 and 4, equal to the depths, so the gaps
        // are gone.
        verifyLevels();
        // Undo has to bring back 4 and 9. The shape would look the same with 2 and 3, so the
        // comparison of the saved bytes is what proves it.
        QVERIFY(undo());
        QVERIFY(frame()->triggerAction("fileSave"));
        QCOMPARE(fileBytes(m_file), m_opened);
    }

    // --- sorting

    void sortOrder_data()
    {
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QStringList>("sorted");
        // With case ignored, "b" and "B2" stand next to each other and "C" comes last. By
        // character codes the capitals would all come before "a".
        QTest::newRow("case is ignored")
            << QStringList{"b", "C", "a", "B2"} << QStringList{"a", "b", "B2", "C"};
        // Runs of digits compare as numbers, so 9 comes before 10 and 100 comes last.
        QTest::newRow("numbers by value")
            << QStringList{"Note 10", "Note 2", "Note 1", "Note 100", "Note 9"}
            << QStringList{"Note 1", "Note 2", "Note 9", "Note 10", "Note 100"};
        // "É" ranks with "E", so "Éclair" goes between "Eagle" and "Ecru" by its later letters
        // instead of behind "zebra".
        QTest::newRow("accents next to their letter")
            << QStringList{"zebra", "Ecru", "Éclair", "Eagle", "émeu"}
            << QStringList{"Eagle", "Éclair", "Ecru", "émeu", "zebra"};
        // "x", "X" and "x" are equal once case is ignored, so they have to keep the order they
        // came in. The number after # shows whether they did.
        QTest::newRow("equal titles keep their order")
            << QStringList{"x#1", "a", "X#2", "x#3", "b"}
            << QStringList{"a", "b", "x#1", "X#2", "x#3"};
    }
    void sortOrder()
    {
        QFETCH(QStringList, titles);
        QFETCH(QStringList, sorted);
        ScriptedPrompter prompter;
        // "x#1" is a note titled "x" told apart by its text.
        QList<TestNote> notes{{"Top", "top", 1, 2}};
        // Title and text differ only where there is a #: "x#1" gives the title "x" and the text
        // "x#1". The notes are level 2 and so children of Top, whose sub-notes get sorted.
        for (const QString& t : std::as_const(titles))
            notes.append({t.section(QLatin1Char('#'), 0, 0), t, 2, 3});
        start(notes);
        select(1);
        QVERIFY(frame()->triggerAction("noteSortChildren"));
        QStringList got;
        // Top is at position 1, so its children begin at 2. Their texts are collected because
        // equal titles could not show which note is which.
        for (qsizetype pos = 2; pos <= doc()->nodeList().count(); ++pos)
            got << doc()->nodeList().at(pos)->text();
        QCOMPARE(got, sorted);
        QCOMPARE(selected(), QStringLiteral("Top"));
    }

    // The children move with their sub-trees, in one step; the root sorts the top level; a level
    // in order already is no change.
    void sortKeepsSubtrees()
    {
        ScriptedPrompter prompter;
        // In reading order: c 1, c2 2, c1 3, a 4, b 5, b1 6, b1x 7. Both the top level and the
        // children of c are out of order.
        start({{"c", "", 1, 2},
               {"c2", "", 2, 2},
               {"c1", "", 2, 2},
               {"a", "", 1, 2},
               {"b", "", 1, 2},
               {"b1", "", 2, 2},
               {"b1x", "", 3, 2}});
        QCOMPARE(outline(), QStringLiteral("c(c2 c1) a b(b1(b1x))"));
        // Sorting from the root touches the top level alone: c keeps its children as c2, c1.
        // Afterwards the positions are a 1, b 2, b1 3, b1x 4, c 5, c2 6, c1 7.
        select(0);
        QVERIFY(frame()->triggerAction("noteSortChildren"));
        QCOMPARE(outline(), QStringLiteral("a b(b1(b1x)) c(c2 c1)"));
        verifyLevels();
        QCOMPARE(doc()->history().count(), 1);
        QVERIFY(doc()->isModified());
        // The sorted level is shown below the collapsed state it had.
        QVERIFY(tree()->isExpanded(tree()->indexAtPosition(2)));
        // Position 5 is now c, which was at 1. Its unfolded state has to travel with the note, not
        // stay with the row.
        QVERIFY(tree()->isExpanded(tree()->indexAtPosition(5)));
        // The note a has no children, so there is nothing to sort and the command is disabled.
        select(1);
        QVERIFY(!frame()->isActionEnabled("noteSortChildren"));
        select(0);
        // The command is available and runs, but the level is in order already. The count stays at
        // 1, so Undo does not gain a step that does nothing.
        QVERIFY(frame()->triggerAction("noteSortChildren"));
        QCOMPARE(doc()->history().count(), 1);
        QVERIFY(undo());
        QCOMPARE(outline(), QStringLiteral("c(c2 c1) a b(b1(b1x))"));
        QVERIFY(!doc()->isModified());
        QVERIFY(redo());
        QCOMPARE(outline(), QStringLiteral("a b(b1(b1x)) c(c2 c1)"));
        // Position 5 is c after the Redo. This time its own children are sorted, which is a real
        // change and the second step.
        select(5);
        QVERIFY(frame()->triggerAction("noteSortChildren"));
        QCOMPARE(outline(), QStringLiteral("a b(b1(b1x)) c(c1 c2)"));
        QCOMPARE(doc()->history().count(), 2);
    }

    // --- notes typed in place

    // Enter, Shift+Enter and Tab type a three-level outline without the mouse; Shift+Tab in
    // the text comes back to the outline.
    void typingAnOutline()
    {
        ScriptedPrompter prompter;
        start({{"Top", "top", 1, 4}});
        select(1);
        QVERIFY(focusTree());
        // Enter in the outline starts a note below the current one and opens its title editor,
        // which typeTitle then picks up.
        QTest::keyClick(tree(), Qt::Key_Return);
        typeTitle(QStringLiteral("One"), Qt::Key_Return);
        typeTitle(QStringLiteral("Two"), Qt::Key_Return, Qt::ShiftModifier);
        // Shift+Enter on "Two", position 3, started a child. The parent has to be open, or the new
        // title editor would be hidden.
        QVERIFY(tree()->isExpanded(tree()->indexAtPosition(3)));
        typeTitle(QStringLiteral("Two a"), Qt::Key_Return, Qt::ShiftModifier);
        typeTitle(QStringLiteral("Two a i"), Qt::Key_Tab);
        QTRY_VERIFY(text()->hasFocus());
        QTest::keyClicks(text(), QStringLiteral("deep"));
        // Tab inside the text is an ordinary character and leaves the focus there, which is why
        // the stored text is "deep" followed by a tab. Shift+Tab is the key that leads back.
        QTest::keyClick(text(), Qt::Key_Tab);
        QTest::keyClick(text(), Qt::Key_Backtab, Qt::ShiftModifier);
        QTRY_VERIFY(tree()->hasFocus());
        QCOMPARE(selected(), QStringLiteral("Two a i"));
        QTest::keyClick(tree(), Qt::Key_Return);
        // Enter opens one more editor below this note. The next key press ends that one while it
        // is still empty.
        typeTitle(QStringLiteral("Two a ii"), Qt::Key_Return);
        // Enter on an empty title ends the list, leaving no note behind.
        QTest::keyClick(titleEditor(), Qt::Key_Return);
        QTRY_VERIFY(tree()->hasFocus());
        QCOMPARE(outline(), QStringLiteral("Top One Two(Two a(Two a i Two a ii))"));
        QCOMPARE(selected(), QStringLiteral("Two a ii"));
        QVERIFY(!titleEditor());
        verifyLevels();
        // The positions are now Top 1, One 2, Two 3, Two a 4, Two a i 5 and Two a ii 6.
        QCOMPARE(doc()->nodeText(5), QStringLiteral("deep\t"));
        for (qsizetype pos = 2; pos <= 6; ++pos)
            QCOMPARE(doc()->nodeList().at(pos)->icon(), 0u);
        QVERIFY(prompter.catalogueRequests.isEmpty());

        // Each note is a step with its title; the typed text is one more.
        QCOMPARE(doc()->history().count(), 6);
        // Six steps are five notes and one text. The note that was dropped for its empty title
        // left none.
        QVERIFY(focusTree());
        // Two steps back remove "Two a ii" and then the text of "Two a i", which itself remains.
        for (int i = 0; i < 2; ++i)
            QVERIFY(undo());
        QCOMPARE(outline(), QStringLiteral("Top One Two(Two a(Two a i))"));
        QCOMPARE(doc()->nodeText(5), QString());
        QVERIFY(redo());
        QCOMPARE(doc()->nodeText(5), QStringLiteral("deep\t"));
        QVERIFY(redo());
        QCOMPARE(outline(), QStringLiteral("Top One Two(Two a(Two a i Two a ii))"));
        // Undoes until nothing is left and undo() returns false. The loop needs that result to
        // end.
        while (undo()) {
        }
        QCOMPARE(outline(), QStringLiteral("Top"));
        QVERIFY(!doc()->isModified());
    }

    // How a started note ends: the key, and whether a title was typed.
    void startedNoteEnds_data()
    {
        // `sub` chooses between New Sub-Note and New Below. `key` is sent to the title editor,
        // except for the value Key_Escape + 1, a marker that makes the test move the focus away
        // instead of pressing a key.
        QTest::addColumn<int>("selected");
        QTest::addColumn<bool>("sub");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("selectedAfter");
        const QString fixture = QStringLiteral("A(A1(A1a) A2) B C(C1)");
        // A typed title does not save the note from Escape. The selection goes back to B, where
        // the command was started.
        QTest::newRow("Escape drops it")
            << 5 << false << "X" << int(Qt::Key_Escape) << fixture << "B";
        QTest::newRow("Enter on no title drops it")
            << 2 << true << "" << int(Qt::Key_Return) << fixture << "A1";
        QTest::newRow("focus leaving with no title drops it")
            << 5 << false << "" << int(Qt::Key_Escape + 1) << fixture << "B";
        // X is a sibling of A, so it has to go behind all of A's descendants, at position 5.
        // Directly behind A it would separate A from its children.
        QTest::newRow("after a whole sub-tree")
            << 1 << false << "X" << int(Qt::Key_Escape + 1) << "A(A1(A1a) A2) X B C(C1)"
            << "X";
        QTest::newRow("last child")
            << 2 << true << "X" << int(Qt::Key_Escape + 1) << "A(A1(A1a X) A2) B C(C1)"
            << "X";
        QTest::newRow("a child of a leaf")
            << 5 << true << "X" << int(Qt::Key_Escape + 1) << "A(A1(A1a) A2) B(X) C(C1)"
            << "X";
        // The root can have no sibling, so New Below puts the note first at the top level, while
        // New Sub-Note, in the next row, puts it last.
        QTest::newRow("root: first at the top")
            << 0 << false << "X" << int(Qt::Key_Escape + 1) << "X A(A1(A1a) A2) B C(C1)"
            << "X";
        QTest::newRow("root: last at the top")
            << 0 << true << "X" << int(Qt::Key_Escape + 1) << "A(A1(A1a) A2) B C(C1) X"
            << "X";
    }
    void startedNoteEnds()
    {
        QFETCH(int, selected);
        QFETCH(bool, sub);
        QFETCH(QString, title);
        QFETCH(int, key);
        QFETCH(QString, after);
        QFETCH(QString, selectedAfter);
        ScriptedPrompter prompter;
        start();
        select(selected);
        QVERIFY(focusTree());
        QVERIFY(frame()->triggerAction(sub ? "noteNewSub" : "noteNewBelow"));
        QLineEdit* editor = titleEditor();
        QVERIFY(editor);
        // The title is typed only once the editor has the focus. The rows in which the focus
        // leaves would prove nothing if it had never been there.
        QTRY_VERIFY(editor->hasFocus());
        QTest::keyClicks(editor, title);
        if (key == Qt::Key_Escape + 1) {
            // Another way out: the focus goes elsewhere, and the title stays.
            text()->setFocus();
            // Waits for the editor to close, which is what commits or drops the note when the
            // focus leaves.
            QTRY_VERIFY(!titleEditor());
        } else {
            QTest::keyClick(editor, Qt::Key(key));
        }
        QTRY_COMPARE(outline(), after);
        QCOMPARE(this->selected(), selectedAfter);
        verifyLevels();
        // In the rows that keep the note, it ends up selected with its title X. Any other selected
        // title means that it was dropped, so the table needs no column for it.
        const bool dropped = selectedAfter != QLatin1String("X");
        QCOMPARE(doc()->isModified(), !dropped);
        // A dropped note leaves no trace, neither a modified document nor a step to undo. A kept
        // one is a single step with its title.
        QCOMPARE(doc()->history().count(), dropped ? 0 : 1);
        if (dropped)
            return;
        QVERIFY(undo());
        QCOMPARE(outline(), QStringLiteral("A(A1(A1a) A2) B C(C1)"));
        QVERIFY(redo());
        QCOMPARE(outline(), after);
    }

    // A save while the title is typed stores the note untitled: the title is then a change of
    // its own, and Escape after the save takes away a note the file holds, which is a change too.
    void saveWhileATitleIsTyped()
    {
        ScriptedPrompter prompter;
        start();
        select(5);
        QVERIFY(focusTree());
        QTest::keyClick(tree(), Qt::Key_Return);
        QVERIFY(titleEditor());
        // The title editor is still open here. The save stores the new note without a title and
        // leaves the document unmodified.
        QVERIFY(frame()->triggerAction("fileSave"));
        QVERIFY(!doc()->isModified());
        typeTitle(QStringLiteral("X"), Qt::Key_Tab);
        QCOMPARE(outline(), QStringLiteral("A(A1(A1a) A2) B X C(C1)"));
        QVERIFY(doc()->isModified());
        // Takes back the title but not the note, since the save came between the two. The untitled
        // note shows as two spaces in a row in the outline.
        QVERIFY(undo());
        QCOMPARE(outline(), QStringLiteral("A(A1(A1a) A2) B  C(C1)"));
        // The file holds the untitled note, so this state is the saved one again.
        QVERIFY(!doc()->isModified());

        QTest::keyClick(tree(), Qt::Key_Return);
        // The file now holds two untitled notes. Escape removes the second, so the document
        // differs from the file and has to count as modified, unlike after Escape on a note that
        // was never saved.
        QVERIFY(frame()->triggerAction("fileSave"));
        QTest::keyClick(titleEditor(), Qt::Key_Escape);
        QCOMPARE(outline(), QStringLiteral("A(A1(A1a) A2) B  C(C1)"));
        QVERIFY(doc()->isModified());
    }

    // F2 keeps renaming as before: Enter commits, and starts nothing.
    void renameStartsNothing()
    {
        ScriptedPrompter prompter;
        start();
        select(5);
        QVERIFY(focusTree());
        QTest::keyClick(tree(), Qt::Key_F2);
        QLineEdit* editor = titleEditor();
        QVERIFY(editor);
        // Selecting the old title makes the typed one replace it, whatever the editor had selected
        // as it opened.
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("Bee"));
        QTest::keyClick(editor, Qt::Key_Return);
        // Enter also starts a further note when it ends the title of a new one. After a rename no
        // editor may be open, and the single step in the history shows that no note was added.
        QTRY_VERIFY(!titleEditor());
        QCOMPARE(outline(), QStringLiteral("A(A1(A1a) A2) Bee C(C1)"));
        QCOMPARE(doc()->history().count(), 1);
    }

    // Tab goes from the outline to the note's text, and from a title being renamed there too,
    // keeping the title; Shift+Tab from the outline and Ctrl+Shift+F reach the filter field, and
    // Tab there comes back to the outline.
    void tabOrder()
    {
        ScriptedPrompter prompter;
        start();
        select(5);
        QWidget* field = frame()->filterField();
        // The outline has the focus as the window opens.
        QTRY_VERIFY(tree()->hasFocus());
        QTest::keyClick(tree(), Qt::Key_Tab);
        QTRY_VERIFY(text()->hasFocus());
        // Qt reports Shift+Tab as Key_Backtab with the Shift modifier, so this is the pair a real
        // key press delivers.
        QTest::keyClick(text(), Qt::Key_Backtab, Qt::ShiftModifier);
        QTRY_VERIFY(tree()->hasFocus());
        QTest::keyClick(tree(), Qt::Key_Backtab, Qt::ShiftModifier);
        QTRY_VERIFY(field->hasFocus());
        QTest::keyClick(field, Qt::Key_Tab);
        QTRY_VERIFY(tree()->hasFocus());
        QTest::keyClick(tree(), Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
        QTRY_VERIFY(field->hasFocus());
        QVERIFY(focusTree());
        // Going round with the keys must neither move the selection nor add a step to the history.
        QCOMPARE(selected(), QStringLiteral("B"));
        QCOMPARE(doc()->history().count(), 0);

        QTest::keyClick(tree(), Qt::Key_F2);
        QLineEdit* editor = titleEditor();
        QVERIFY(editor);
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("Bee"));
        // Tab both commits the rename and moves the focus to the text. The default of an item
        // view, opening the next item's editor, must not happen, and the last check of this test
        // looks for such an editor.
        QTest::keyClick(editor, Qt::Key_Tab);
        QTRY_VERIFY(text()->hasFocus());
        QVERIFY(!titleEditor());
        QCOMPARE(outline(), QStringLiteral("A(A1(A1a) A2) Bee C(C1)"));
        QCOMPARE(selected(), QStringLiteral("Bee"));
        QCOMPARE(doc()->history().count(), 1);
        // No other title was opened for renaming on the way.
        QTRY_VERIFY(tree()->findChildren<QLineEdit*>().isEmpty());
    }

    // --- folding and the context menu

    void collapseAllAndShiftClick()
    {
        ScriptedPrompter prompter;
        start();
        // A1a lies two levels below A, so folding hides it. The selection has to move to a note
        // that can still be seen, which is A.
        select(3);
        QVERIFY(frame()->triggerAction("noteCollapseAll"));
        // The root stays open, or the whole outline would disappear.
        QVERIFY(tree()->isExpanded(tree()->rootItem()));
        // Positions 1, 2 and 6 are A, A1 and C, the notes of the fixture that have children.
        for (const int pos : {1, 2, 6})
            QVERIFY(!tree()->isExpanded(tree()->indexAtPosition(pos)));
        QCOMPARE(selected(), QStringLiteral("A"));

        // Shift+click on A's arrow opens its whole sub-tree, and folds it again.
        tree()->scrollToTop();
        const QRect rect = tree()->visualRect(tree()->indexAtPosition(1));
        // The visual rectangle of an item begins right of its indentation, so the arrow is half an
        // indentation left of it: with 20 pixels of indentation, 10 pixels left of the edge.
        const QPoint arrow(rect.left() - tree()->indentation() / 2, rect.center().y());
        QTest::mouseClick(tree()->viewport(), Qt::LeftButton, Qt::ShiftModifier, arrow);
        QVERIFY(tree()->isExpanded(tree()->indexAtPosition(1)));
        QVERIFY(tree()->isExpanded(tree()->indexAtPosition(2)));
        // C is outside A's sub-tree and has to stay folded.
        QVERIFY(!tree()->isExpanded(tree()->indexAtPosition(6)));
        QTest::mouseClick(tree()->viewport(), Qt::LeftButton, Qt::ShiftModifier, arrow);
        QVERIFY(!tree()->isExpanded(tree()->indexAtPosition(1)));
        // A1 itself has to be folded again, not merely hidden under A. The plain click below
        // depends on it: it opens A and finds A1 closed.
        QVERIFY(!tree()->isExpanded(tree()->indexAtPosition(2)));
        // A plain click opens one level, as before.
        QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {}, arrow);
        QVERIFY(tree()->isExpanded(tree()->indexAtPosition(1)));
        QVERIFY(!tree()->isExpanded(tree()->indexAtPosition(2)));
    }

    // A right-click selects the note and shows Edit > Note's commands, enabled for that note.
    void contextMenu()
    {
        ScriptedPrompter prompter;
        start();
        select(1);
        // Position 6 is C, while A is selected. The selection has to change to the note under the
        // pointer.
        const QPoint at = tree()->visualRect(tree()->indexAtPosition(6)).center();
        frame()->showNoteContextMenu(at);
        QMenu* menu = frame()->noteContextMenu();
        QVERIFY(menu);
        QTRY_VERIFY(menu->isVisible());
        QCOMPARE(selected(), QStringLiteral("C"));
        QMenu* noteMenu = nullptr;
        // Looks for the Note submenu one level below the menu bar, by the title given in the
        // command table. The local variable hides the function noteMenu(), hence the `::`.
        for (QAction* action : frame()->menuBar()->actions()) {
            for (QAction* item : action->menu()->actions()) {
                if (item->menu() && item->menu()->title() == QLatin1String(::noteMenu().title))
                    noteMenu = item->menu();
            }
        }
        QVERIFY(noteMenu);
        // Equal sizes are checked first, so the loop can use one index for both menus. The object
        // names then show that both hold the same commands in the same order.
        QCOMPARE(menu->actions().size(), noteMenu->actions().size());
        for (int i = 0; i < menu->actions().size(); ++i)
            QCOMPARE(menu->actions()[i]->objectName(), noteMenu->actions()[i]->objectName());
        // C is the last top-level note, with B above it: it can move up and be indented under B,
        // but it cannot move down or out. Had the commands still been set for A, Move Up would be
        // disabled.
        QVERIFY(frame()->action("noteMoveUp")->isEnabled());
        QVERIFY(!frame()->action("noteMoveDown")->isEnabled());
        QVERIFY(!frame()->action("noteOutdent")->isEnabled());
        QVERIFY(frame()->action("noteIndent")->isEnabled());
        // Closes the popup before cleanup() takes the window away.
        menu->hide();
    }
};

JOTTERWICK_GUI_TEST_MAIN(TestArranging)
#include "test_arranging.moc"
