// SPDX-License-Identifier: GPL-3.0-or-later
// Focusing the outline on one note's branch, in the program's window: the rows shown, the
// breadcrumb above them, Focus Out and a breadcrumb click, the commands that keep to the branch
// and those refused because they would take a note out of it.

#include "FindBarInput.h"
#include "GuiTestMain.h"
#include "NoteFiles.h"
#include "NoteLists.h"
#include "OutlineFixture.h"
#include "ProgramWindow.h"
#include "ScriptedPrompter.h"

#include "app/MainWindow.h"
#include "app/outline/FilterField.h"
#include "app/outline/GoToNoteDialog.h"
#include "app/outline/OutlineClipboard.h"
#include "app/outline/OutlineFilter.h"
#include "app/outline/OutlineFocusing.h"
#include "app/outline/OutlineView.h"
#include "app/text/FindBar.h"
#include "core/document/NoteDocument.h"
#include "core/outline/OutlineModel.h"

#include <QAction>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

class TestFocus : public QObject, ProgramWindow
{
    Q_OBJECT

    QTemporaryDir m_dir;

    void start(const QList<TestNote>& notes = fixture())
    {
        startOn(m_dir.filePath(QStringLiteral("focus.nte")), notes);
        tree()->onExpandAll();
        frame()->show();
        QVERIFY(QTest::qWaitForWindowExposed(frame()));
    }

    // The rows in sight, top to bottom, as the keys walk them.
    QString rows() const
    {
        QModelIndex row = tree()->rootItem();
        while (tree()->indexAbove(row).isValid())
            row = tree()->indexAbove(row);
        QStringList titles;
        for (; row.isValid(); row = tree()->indexBelow(row))
            titles << row.data().toString();
        return titles.join(QLatin1Char(' '));
    }
    QString selected() const { return tree()->currentIndex().data().toString(); }
    OutlineBreadcrumb* crumb() const { return frame()->findChild<OutlineBreadcrumb*>(); }
    bool enabled(const char* id) const { return frame()->isActionEnabled(id); }
    void focusOn(qsizetype pos)
    {
        tree()->selectPosition(pos);
        QVERIFY(frame()->triggerAction("noteFocusIn"));
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    void init() { clearSettings(); }
    void cleanup() { app.reset(); }

    // A(A1(A1a) A2) B C(C1): focus on A, then A1; the breadcrumb names the levels above; Focus
    // Out and a breadcrumb click go back up; Escape leaves the focus alone.
    void focusOutAndBreadcrumb()
    {
        start();
        QCOMPARE(rows(), QStringLiteral("focus.nte A A1 A1a A2 B C C1"));
        QVERIFY(crumb()->isHidden());
        QVERIFY(!enabled("noteFocusOut"));
        tree()->selectPosition(0);
        QVERIFY(!enabled("noteFocusIn")); // the document row is the whole outline already

        focusOn(1);
        QCOMPARE(tree()->focusPos(), 1);
        QCOMPARE(rows(), QStringLiteral("A A1 A1a A2"));
        QCOMPARE(tree()->rootItem().data().toString(), QStringLiteral("A"));
        QVERIFY(crumb()->isVisible());
        QVERIFY(crumb()->text().contains(QStringLiteral("<a href=\"0\">focus.nte</a>")));
        QVERIFY(crumb()->text().contains(QStringLiteral("<b>A</b>")));
        QVERIFY(!enabled("noteFocusIn")); // A is focused on already
        QVERIFY(enabled("noteFocusOut"));

        focusOn(2);
        QCOMPARE(rows(), QStringLiteral("A1 A1a"));
        QVERIFY(crumb()->text().contains(QStringLiteral("<a href=\"1\">A</a>")));

        // Escape keeps its meaning in the outline: the focus stays.
        tree()->setFocus();
        QTest::keyClick(tree(), Qt::Key_Escape);
        QCOMPARE(tree()->focusPos(), 2);

        QVERIFY(frame()->triggerAction("noteFocusOut"));
        QCOMPARE(rows(), QStringLiteral("A A1 A1a A2"));
        QCOMPARE(selected(), QStringLiteral("A1")); // the selection stays where it was

        focusOn(3);
        QCOMPARE(rows(), QStringLiteral("A1a"));
        // A click on the document's name shows the whole outline straight away.
        Q_EMIT crumb()->linkActivated(QStringLiteral("0"));
        QCOMPARE(tree()->focusPos(), 0);
        QCOMPARE(rows(), QStringLiteral("focus.nte A A1 A1a A2 B C C1"));
        QVERIFY(crumb()->isHidden());

        // A rename of the focused note shows in the breadcrumb.
        focusOn(2);
        tree()->renameSelected(QStringLiteral("Alpha"));
        QCOMPARE(tree()->rootItem().data().toString(), QStringLiteral("Alpha"));
        QVERIFY(crumb()->text().contains(QStringLiteral("<b>Alpha</b>")));
    }

    // The keys of both commands, the second of each needing no AltGr.
    void keys()
    {
        start();
        tree()->selectPosition(6);
        tree()->setFocus();
        QVERIFY(QTest::qWaitFor([this] { return tree()->hasFocus(); }));
        QTest::keyClick(tree(), Qt::Key_BracketRight, Qt::ControlModifier);
        QCOMPARE(tree()->focusPos(), 6);
        QTest::keyClick(tree(), Qt::Key_BracketLeft, Qt::ControlModifier);
        QCOMPARE(tree()->focusPos(), 0);
        tree()->selectPosition(1);
        QTest::keyClick(tree(), Qt::Key_Right, Qt::AltModifier);
        QCOMPARE(tree()->focusPos(), 1);
        QTest::keyClick(tree(), Qt::Key_Left, Qt::AltModifier);
        QCOMPARE(tree()->focusPos(), 0);
    }

    // The notes shown afresh end the focus: nothing is left hidden.
    void newDocumentEndsTheFocus()
    {
        start();
        focusOn(6);
        // What New, Open, Revert and Reload send once the notes are replaced.
        Q_EMIT doc()->notesReset();
        QCOMPARE(tree()->focusPos(), 0);
        QCOMPARE(rows(), QStringLiteral("focus.nte A B C")); // folded, as after any open
        QVERIFY(crumb()->isHidden());
        QVERIFY(tree()->rootItem().isValid());
        QVERIFY(!tree()->rootItem().parent().isValid());
    }

    // Select All, Collapse All, Expand All, the filter's first match and Go to Note keep to the
    // branch.
    void commandsKeepToTheBranch()
    {
        start();
        focusOn(1);
        tree()->selectAll();
        QCOMPARE(tree()->selectedPositions(), (std::vector<qsizetype>{2, 3, 4}));

        tree()->selectPosition(3);
        QVERIFY(frame()->triggerAction("noteCollapseAll"));
        QVERIFY(tree()->isExpanded(tree()->rootItem()));
        QCOMPARE(rows(), QStringLiteral("A A1 A2"));
        QCOMPARE(selected(), QStringLiteral("A1")); // its top note below the branch's top
        tree()->collapse(tree()->indexAtPosition(6));
        QVERIFY(frame()->triggerAction("noteExpandAll"));
        QCOMPARE(rows(), QStringLiteral("A A1 A1a A2"));
        QVERIFY(!tree()->isExpanded(tree()->indexAtPosition(6))); // C, outside, stays folded

        // "1" is in A1, A1a and C1: focused on C, Enter in the filter goes to C1.
        Q_EMIT crumb()->linkActivated(QStringLiteral("0"));
        focusOn(6);
        QLineEdit* field = frame()->filterField();
        field->setFocus();
        QTest::keyClicks(field, QStringLiteral("1"));
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(selected(), QStringLiteral("C1"));
        QCOMPARE(tree()->focusPos(), 6);
        QCOMPARE(rows(), QStringLiteral("C C1"));

        // Outside the branch nothing shows through any change of the string: A1, A1a and C1
        // hold "1", but focused on A, C stays out of sight as the string widens from "x".
        Q_EMIT crumb()->linkActivated(QStringLiteral("0"));
        focusOn(1);
        frame()->filterField()->setText(QStringLiteral("x"));
        QVERIFY(!rows().contains(QLatin1Char('C')));
        frame()->filterField()->setText(QStringLiteral("1"));
        QVERIFY(!rows().contains(QLatin1Char('C')));
        QCOMPARE(shape(tree()->rootItem()), QStringLiteral("A1(A1a)"));
        QCOMPARE(shape(tree()->rootIndex()), QStringLiteral("A(A1(A1a))"));
        frame()->filterField()->setText(QString());
        QTRY_VERIFY(tree()->model() == tree()->outlineModel());
        QCOMPARE(shape(tree()->rootItem()), QStringLiteral("A1(A1a) A2"));
        QVERIFY(!rows().contains(QLatin1Char('C')) && !rows().contains(QLatin1Char('B')));

        const OutlineModel& model = *tree()->outlineModel();
        QCOMPARE(GoToNoteDialog::matches(model, QString(), 1, 5),
                 (std::vector<qsizetype>{1, 2, 3, 4}));
        QCOMPARE(GoToNoteDialog::matches(model, QStringLiteral("1"), 6, 8),
                 (std::vector<qsizetype>{7}));
    }

    // Nothing leaves the branch: its top stands still, its children are not outdented past it,
    // and a note started below the top lands inside.
    void movesOutOfTheBranchAreRefused()
    {
        start();
        focusOn(1);
        tree()->selectPosition(1);
        for (const char* id :
             {"noteMoveUp", "noteMoveDown", "noteIndent", "noteOutdent", "noteDelete", "editCut"})
            QVERIFY2(!enabled(id), id);
        tree()->selectPosition(2);
        QVERIFY(!enabled("noteOutdent"));
        QVERIFY(enabled("noteMoveDown"));
        tree()->selectPosition(3);
        QVERIFY(enabled("noteOutdent")); // A1a goes out of A1, still inside A
        tree()->selectPosition(4);
        QVERIFY(!enabled("noteOutdent"));
        QVERIFY(enabled("noteMoveUp"));

        // Enter on the top starts a note right after its sub-tree: below the top instead.
        tree()->selectPosition(1);
        tree()->setFocus();
        QVERIFY(frame()->triggerAction("noteNewBelow"));
        auto* editor = qobject_cast<QLineEdit*>(tree()->indexWidget(tree()->currentIndex()));
        QVERIFY(editor);
        QTest::keyClicks(editor, QStringLiteral("x"));
        QTest::keyClick(editor, Qt::Key_Tab);
        QCOMPARE(shape(tree()->outlineModel()->indexAt(0)),
                 QStringLiteral("A(x A1(A1a) A2) B C(C1)"));
        QCOMPARE(rows(), QStringLiteral("A x A1 A1a A2"));
    }

    // "All notes" in the find bar means the branch's notes: Find goes round inside it, the count
    // and Replace All cover it alone.
    void findAndReplaceKeepToTheBranch()
    {
        ScriptedPrompter prompter;
        start({{"one", "cat", 1},
               {"two", "cat", 1},
               {"t1", "cat", 2},
               {"t2", "cat cat", 2},
               {"three", "cat", 1}});
        focusOn(2);
        FindBar* bar = fillFindBar(frame(), false, QStringLiteral("cat"));
        QVERIFY(bar);
        QTRY_COMPARE(bar->countText(), QStringLiteral("4 matches")); // six in the document
        QStringList visited;
        for (int i = 0; i < 5; ++i) {
            QVERIFY(pressFindBar(bar, "findNextButton"));
            visited << selected();
        }
        // From two's own match on to t1, t2 twice, and round to two: never one or three.
        QCOMPARE(visited, (QStringList{"two", "t1", "t2", "t2", "two"}));
        QVERIFY(pressFindBar(bar, "findPreviousButton"));
        QCOMPARE(selected(), QStringLiteral("t2"));

        bar = fillFindBar(frame(), true, QStringLiteral("cat"), QString(), QStringLiteral("dog"));
        QVERIFY(pressFindBar(bar, "replaceAllButton"));
        tree()->selectPosition(2); // writes the shown text back
        QStringList texts;
        for (const Note& n : doc()->nodeList())
            texts << n.text();
        QCOMPARE(texts, (QStringList{"cat", "dog", "dog", "dog dog", "cat"}));
    }

    // A drop that would land outside the branch, moved or copied, is refused with a word and
    // changes nothing; one inside it moves as ever.
    void dropsOutsideTheBranchAreRefused()
    {
        ScriptedPrompter prompter;
        start();
        focusOn(1);
        OutlineClipboard* clipboard = frame()->outlineClipboard();
        const QString before = shape(tree()->outlineModel()->indexAt(0));
        using Place = OutlineRules::Place;
        for (const bool copy : {false, true}) {
            clipboard->dropAt(tree()->indexAtPosition(4), Place{0, 0}, copy); // before A
            clipboard->dropAt(tree()->indexAtPosition(4), Place{0, 2}, copy); // after B
            clipboard->dropAt(tree()->indexAtPosition(1), Place{2, 0}, copy); // the top itself
        }
        QCOMPARE(shape(tree()->outlineModel()->indexAt(0)), before);
        QCOMPARE(prompter.messages.size(), 6);
        QVERIFY(prompter.messages.front().contains(QStringLiteral("branch")));
        clipboard->dropAt(tree()->indexAtPosition(4), Place{2, 0}, false); // into A1
        QCOMPARE(shape(tree()->outlineModel()->indexAt(0)),
                 QStringLiteral("A(A1(A2 A1a)) B C(C1)"));
    }

    // A note that comes in beside the branch stays out of sight; an Undo that goes to a note
    // outside the branch shows the whole outline.
    void notesOutsideTheBranch()
    {
        start();
        tree()->selectPosition(5);
        QVERIFY(frame()->triggerAction("noteDelete"));
        focusOn(1);
        QVERIFY(frame()->triggerAction("editUndo"));
        QCOMPARE(tree()->focusPos(), 0);
        QCOMPARE(selected(), QStringLiteral("B"));
        QCOMPARE(rows(), QStringLiteral("focus.nte A A1 A1a A2 B C C1"));

        // Put in by the model itself, as a reload of part of the notes would.
        focusOn(1);
        std::vector<std::unique_ptr<Note>> run;
        run.push_back(std::make_unique<Note>());
        run.back()->setTitle(QStringLiteral("beside"));
        QVERIFY(tree()->outlineModel()->insertRun(0, 0, std::move(run), {1}));
        QCOMPARE(rows(), QStringLiteral("A A1 A1a A2"));
        Q_EMIT crumb()->linkActivated(QStringLiteral("0"));
        QCOMPARE(rows(), QStringLiteral("focus.nte beside A A1 A1a A2 B C C1"));
    }

    // An undo that takes the focused note away shows the whole outline again.
    void undoOfTheFocusedNoteEndsTheFocus()
    {
        start();
        tree()->selectPosition(5);
        QVERIFY(frame()->triggerAction("noteNewBelow"));
        auto* editor = qobject_cast<QLineEdit*>(tree()->indexWidget(tree()->currentIndex()));
        QVERIFY(editor);
        QTest::keyClicks(editor, QStringLiteral("New"));
        QTest::keyClick(editor, Qt::Key_Tab);
        tree()->setFocus();
        focusOn(6);
        QCOMPARE(rows(), QStringLiteral("New"));
        QVERIFY(frame()->triggerAction("editUndo"));
        QCOMPARE(tree()->focusPos(), 0);
        QVERIFY(crumb()->isHidden());
        QCOMPARE(rows(), QStringLiteral("focus.nte A A1 A1a A2 B C C1"));
    }
};

JOTTERWICK_GUI_TEST_MAIN(TestFocus)
#include "test_focus.moc"
