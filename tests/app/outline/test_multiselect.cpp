// SPDX-License-Identifier: GPL-3.0-or-later
// Several notes selected at once, in the program's window: selecting with Shift, Ctrl and Ctrl+A
// by keys and mouse, and each command that acts on a selection doing so on all of its notes (a
// note with one of its descendants once, with its sub-tree) as one step of the history.

#include "GuiTestMain.h"
#include "NoteFiles.h"
#include "NoteLists.h"
#include "OutlineFixture.h"
#include "ProgramWindow.h"
#include "ScriptedPrompter.h"

#include "app/MainWindow.h"
#include "app/outline/FilterField.h"
#include "app/outline/OutlineClipboard.h"
#include "app/outline/OutlineView.h"
#include "app/text/NoteTextView.h"
#include "core/document/NoteDocument.h"
#include "core/document/RegistryValues.h"
#include "core/outline/OutlineModel.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

class TestMultiSelect : public QObject, ProgramWindow
{
    Q_OBJECT

    QTemporaryDir m_dir;

    void start(const QList<TestNote>& notes = fixture())
    {
        startOn(m_dir.filePath(QStringLiteral("several.nte")), notes);
        tree()->onExpandAll();
    }

    QString outline() const { return shape(tree()->rootItem()); }
    QModelIndex itemAt(qsizetype pos) const { return tree()->indexAtPosition(pos); }
    QPoint centre(qsizetype pos) const { return tree()->visualRect(itemAt(pos)).center(); }

    // The selected notes' titles in outline order, as "A1 B".
    QString selection() const
    {
        QStringList titles;
        for (const qsizetype pos : tree()->selectedPositions())
            titles << doc()->nodeList().at(pos)->title();
        return titles.join(QLatin1Char(' '));
    }

    bool focusTree()
    {
        tree()->setFocus();
        return QTest::qWaitFor([this] { return tree()->hasFocus(); });
    }

    void click(qsizetype pos, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mouseClick(tree()->viewport(), Qt::LeftButton, modifiers, centre(pos));
    }

    // Selects the notes at `positions` as a user does: a click on the first, Ctrl+click on the
    // others; the last clicked is the current note.
    void choose(const QList<int>& positions)
    {
        click(positions.first());
        for (const int pos : positions.mid(1))
            click(pos, Qt::ControlModifier);
    }

    bool undo() { return focusTree() && frame()->triggerAction("editUndo"); }
    bool redo() { return focusTree() && frame()->triggerAction("editRedo"); }

    // The stored levels are the shown depths.
    void verifyLevels() const
    {
        const NoteList& list = doc()->nodeList();
        QCOMPARE(tree()->outlineModel()->count(), list.count());
        for (qsizetype pos = 1; pos <= list.count(); ++pos)
            QCOMPARE(list.at(pos)->level(), tree()->outlineModel()->depth(pos));
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    void init() { clearSettings(); }
    void cleanup() { app.reset(); }

    // Shift+Up/Down, Shift+click and Ctrl+click build the selection; the text pane follows the
    // current note; Ctrl+A takes every note in the outline and only the text in the text pane.
    void selectingByKeysAndMouse()
    {
        ScriptedPrompter prompter;
        start();
        QVERIFY(focusTree());
        click(1);
        QTest::keyClick(tree(), Qt::Key_Down, Qt::ShiftModifier);
        QTest::keyClick(tree(), Qt::Key_Down, Qt::ShiftModifier);
        QCOMPARE(selection(), QStringLiteral("A A1 A1a"));
        QCOMPARE(tree()->currentPos(), 3u);
        QCOMPARE(text()->text(), QStringLiteral("a1a"));
        // Only A stands for them all: the others are in its sub-tree.
        QCOMPARE(tree()->selectedTops(), std::vector<qsizetype>{1});
        QTest::keyClick(tree(), Qt::Key_Up, Qt::ShiftModifier);
        QCOMPARE(selection(), QStringLiteral("A A1"));

        click(4);
        click(7, Qt::ShiftModifier);
        QCOMPARE(selection(), QStringLiteral("A2 B C C1"));
        QCOMPARE(text()->text(), QStringLiteral("c1"));
        click(5, Qt::ControlModifier);
        QCOMPARE(selection(), QStringLiteral("A2 C C1"));
        click(2, Qt::ControlModifier);
        QCOMPARE(selection(), QStringLiteral("A1 A2 C C1"));
        QCOMPARE(text()->text(), QStringLiteral("a1"));
        QCOMPARE(tree()->selectedTops(), (std::vector<qsizetype>{2, 4, 6}));

        // Shift+click on an arrow folds the sub-tree and leaves the selection alone.
        const QRect row = tree()->visualRect(itemAt(1));
        QTest::mouseClick(tree()->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                          QPoint(row.left() - tree()->indentation() / 2, row.center().y()));
        QVERIFY(!tree()->isExpanded(itemAt(1)));
        QVERIFY(!tree()->isExpanded(itemAt(2)));
        QCOMPARE(selection(), QStringLiteral("A1 A2 C C1"));
        tree()->onExpandAll();

        // Ctrl+A in the text pane selects its text, and the outline keeps its selection.
        text()->setFocus();
        QVERIFY(QTest::qWaitFor([this] { return text()->hasFocus(); }));
        QTest::keySequence(text(), QKeySequence::SelectAll);
        QCOMPARE(text()->textCursor().selectedText(), QStringLiteral("a1"));
        QCOMPARE(selection(), QStringLiteral("A1 A2 C C1"));
        // In the outline it selects every note, not the root.
        QVERIFY(focusTree());
        QTest::keySequence(tree(), QKeySequence::SelectAll);
        QCOMPARE(selection(), QStringLiteral("A A1 A1a A2 B C C1"));
        QVERIFY(!tree()->selectionModel()->isSelected(tree()->rootItem()));
        QCOMPARE(tree()->selectedTops(), (std::vector<qsizetype>{1, 5, 6}));
        // Rename still acts on the current note alone.
        QVERIFY(frame()->isActionEnabled("noteRename"));
        QVERIFY(prompter.messages.isEmpty());
    }

    // Each command on a selection: the outline after, the notes still selected after a move, and
    // one step that Undo takes back whole and Redo makes again.
    void commandsOnSeveral_data()
    {
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("after"); // empty: the command is unavailable
        QTest::addColumn<QString>("selectedAfter");
        // A(A1(A1a) A2) B C(C1)
        const QString del = QStringLiteral("noteDelete");
        QTest::newRow("delete notes of two parents") << QList<int>{2, 5} << del << "A(A2) C(C1)"
                                                     << "A";
        QTest::newRow("delete a note with its descendant and another")
            << QList<int>{3, 1, 7} << del << "B C"
            << "";
        QTest::newRow("move up a block")
            << QList<int>{5, 6} << QStringLiteral("noteMoveUp") << "B C(C1) A(A1(A1a) A2)"
            << "B C";
        QTest::newRow("move down notes of two parents")
            << QList<int>{2, 5} << QStringLiteral("noteMoveDown") << "A(A2 A1(A1a)) C(C1) B"
            << "A1 B";
        QTest::newRow("indent a block under the note before it")
            << QList<int>{6, 5} << QStringLiteral("noteIndent") << "A(A1(A1a) A2 B C(C1))"
            << "B C";
        QTest::newRow("outdent notes of two parents, with a descendant")
            << QList<int>{2, 3, 7} << QStringLiteral("noteOutdent") << "A(A2) A1(A1a) B C C1"
            << "A1 C1";
        QTest::newRow("move up, one of them first")
            << QList<int>{1, 5} << QStringLiteral("noteMoveUp") << ""
            << "";
        QTest::newRow("indent, one of them first")
            << QList<int>{5, 1} << QStringLiteral("noteIndent") << ""
            << "";
        QTest::newRow("outdent, one of them at the top")
            << QList<int>{2, 5} << QStringLiteral("noteOutdent") << ""
            << "";
    }
    void commandsOnSeveral()
    {
        QFETCH(QList<int>, selected);
        QFETCH(QString, command);
        QFETCH(QString, after);
        QFETCH(QString, selectedAfter);
        ScriptedPrompter prompter;
        Registry::WarningOnDelete.setValue(0);
        start();
        const QString before = outline();
        QVERIFY(focusTree());
        choose(selected);
        QCOMPARE(frame()->isActionEnabled(command), !after.isEmpty());
        if (after.isEmpty())
            return;
        QVERIFY(frame()->triggerAction(command));
        QCOMPARE(outline(), after);
        if (!selectedAfter.isEmpty())
            QCOMPARE(selection(), selectedAfter);
        verifyLevels();
        QCOMPARE(doc()->history().count(), 1);
        QCOMPARE(text()->text(), doc()->nodeText(tree()->currentPos()));

        QVERIFY(undo());
        QCOMPARE(outline(), before);
        verifyLevels();
        QVERIFY(!doc()->isModified());
        // Notes that moved together are selected together again.
        if (command != QLatin1String("noteDelete"))
            QCOMPARE(selection(), selectedAfter);
        QVERIFY(redo());
        QCOMPARE(outline(), after);
        QVERIFY(undo());
        QCOMPARE(outline(), before);
        QVERIFY(prompter.messages.isEmpty());
    }

    // Delete asks once for all of them; No keeps them. What it took out pastes back whole.
    void deleteAsksOnceAndPastesBack()
    {
        ScriptedPrompter prompter;
        Registry::WarningOnDelete.setValue(1);
        start();
        QVERIFY(focusTree());
        choose({2, 5});
        QVERIFY(frame()->triggerAction("noteDelete"));
        QCOMPARE(prompter.messages,
                 QStringList{QStringLiteral("Delete 2 notes ?\n(including subordinates)")});
        QCOMPARE(outline(), QStringLiteral("A(A1(A1a) A2) B C(C1)"));
        prompter.messageAnswers = {MessageAnswer::Yes};
        QVERIFY(frame()->triggerAction("noteDelete"));
        QCOMPARE(outline(), QStringLiteral("A(A2) C(C1)"));
        click(3); // C, where it now stands
        QVERIFY(focusTree());
        QVERIFY(frame()->triggerAction("editPaste"));
        // Side by side as first children of the open note, each with its own sub-tree.
        QCOMPARE(outline(), QStringLiteral("A(A2) C(A1(A1a) B C1)"));
        verifyLevels();
    }

    // Cut and Copy of several: the paste moves or copies each top-most note once, side by side
    // in outline order, in one step; into the sub-tree of one of them is refused.
    void cutCopyAndPasteSeveral_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<int>("target");
        QTest::addColumn<QString>("after"); // empty: refused
        // A(A1(A1a) A2) B C(C1)
        QTest::newRow("cut onto an open note")
            << QStringLiteral("editCut") << QList<int>{5, 2} << 6 << "A(A2) C(A1(A1a) B C1)";
        QTest::newRow("cut, descendant and ancestor, after a leaf")
            << QStringLiteral("editCut") << QList<int>{3, 2, 7} << 5 << "A(A2) B A1(A1a) C1 C";
        QTest::newRow("copy after a leaf")
            << QStringLiteral("editCopy") << QList<int>{3, 5} << 7 << "A(A1(A1a) A2) B C(C1 A1a B)";
        QTest::newRow("cut into one's own sub-tree")
            << QStringLiteral("editCut") << QList<int>{1, 6} << 3 << "";
    }
    void cutCopyAndPasteSeveral()
    {
        QFETCH(QString, command);
        QFETCH(QList<int>, selected);
        QFETCH(int, target);
        QFETCH(QString, after);
        ScriptedPrompter prompter;
        start();
        const QString before = outline();
        QVERIFY(focusTree());
        choose(selected);
        const std::vector<qsizetype> tops = tree()->selectedTops();
        QVERIFY(frame()->triggerAction(command));
        // A cut greys every note it will move, and nothing else.
        const bool cut = command == QLatin1String("editCut");
        const auto greyed = [this] {
            QList<qsizetype> marked;
            for (qsizetype pos = 1; pos <= doc()->nodeList().count(); ++pos) {
                if (itemAt(pos).data(OutlineModel::CutRole).toBool())
                    marked << pos;
            }
            return marked;
        };
        QCOMPARE(greyed(), cut ? QList<qsizetype>(tops.begin(), tops.end()) : QList<qsizetype>{});
        click(target);
        QVERIFY(focusTree());
        QVERIFY(frame()->triggerAction("editPaste"));
        if (after.isEmpty()) {
            QCOMPARE(prompter.messages,
                     QStringList{QStringLiteral("Cannot cut and paste within one's self!")});
            QCOMPARE(outline(), before);
            QCOMPARE(doc()->history().count(), 0);
            return;
        }
        QCOMPARE(outline(), after);
        QCOMPARE(greyed(), QList<qsizetype>{});
        verifyLevels();
        QCOMPARE(doc()->history().count(), 1);
        QVERIFY(undo());
        QCOMPARE(outline(), before);
        QVERIFY(!doc()->isModified());
        QVERIFY(prompter.messages.isEmpty());
    }

    // Ctrl+click can leave the current note out of the selection: Delete and Change Icon act on
    // the note still selected, never on the current one.
    void currentNoteLeftOutOfTheSelection()
    {
        ScriptedPrompter prompter;
        prompter.iconAnswers = {std::optional<int>(12)};
        Registry::WarningOnDelete.setValue(0);
        start();
        QVERIFY(focusTree());
        choose({4, 5, 4});
        QCOMPARE(selection(), QStringLiteral("B"));
        QCOMPARE(tree()->currentPos(), 4u);
        QVERIFY(frame()->triggerAction("noteChangeIcon"));
        QCOMPARE(doc()->nodeList().at(5)->icon(), 12u);
        QCOMPARE(doc()->nodeList().at(4)->icon(), 8u);
        choose({4, 5, 4});
        QVERIFY(frame()->triggerAction("noteDelete"));
        QCOMPARE(outline(), QStringLiteral("A(A1(A1a) A2) C(C1)"));
    }

    // Every selected note takes the picture, its sub-notes keep theirs; one step.
    void changeIconOfSeveral()
    {
        ScriptedPrompter prompter;
        prompter.iconAnswers = {std::optional<int>(7)};
        start();
        QVERIFY(focusTree());
        choose({1, 3, 5});
        QVERIFY(frame()->triggerAction("noteChangeIcon"));
        const NoteList& list = doc()->nodeList();
        QCOMPARE(prompter.iconsShown, QList<int>{9});
        for (const qsizetype pos : {1, 3, 5})
            QCOMPARE(list.at(pos)->icon(), 7u);
        QCOMPARE(list.at(2)->icon(), 6u);
        QCOMPARE(doc()->history().count(), 1);
        QVERIFY(undo());
        QCOMPARE(list.at(1)->icon(), 5u);
        QCOMPARE(list.at(3)->icon(), 7u); // its own picture already
        QCOMPARE(list.at(5)->icon(), 9u);
        QVERIFY(!doc()->isModified());
    }

    // A right-click on a row of the selection keeps it: the menu's commands act on them all. On
    // a row outside it, that row alone is selected.
    void contextMenuOnSeveral()
    {
        ScriptedPrompter prompter;
        start();
        QVERIFY(focusTree());
        choose({2, 5});
        frame()->showNoteContextMenu(centre(2));
        QMenu* menu = frame()->noteContextMenu();
        QVERIFY(menu);
        QTRY_VERIFY(menu->isVisible());
        QCOMPARE(selection(), QStringLiteral("A1 B"));
        QCOMPARE(tree()->currentPos(), 2u);
        menu->hide();
        frame()->showNoteContextMenu(centre(6));
        QTRY_VERIFY(menu->isVisible());
        QCOMPARE(selection(), QStringLiteral("C"));
        menu->hide();
    }

    // With the filter on, the rows shown are selected and moved as they are without it.
    void severalUnderTheFilter()
    {
        ScriptedPrompter prompter;
        start();
        frame()->filterField()->setText(QStringLiteral("1"));
        QTRY_VERIFY(tree()->isFiltered());
        QVERIFY(focusTree());
        choose({2, 7});
        QCOMPARE(selection(), QStringLiteral("A1 C1"));
        QVERIFY(frame()->triggerAction("noteOutdent"));
        QCOMPARE(selection(), QStringLiteral("A1 C1"));
        QCOMPARE(doc()->history().count(), 1);
        frame()->filterField()->clear();
        QTRY_VERIFY(!tree()->isFiltered());
        QCOMPARE(outline(), QStringLiteral("A(A2) A1(A1a) B C C1"));
        verifyLevels();
    }

    // Dragging a row of the selection takes every selected note along, in one step.
    void dragSeveral()
    {
        ScriptedPrompter prompter;
        start();
        QVERIFY(focusTree());
        choose({2, 5});
        QWidget* viewport = tree()->viewport();
        QTest::mousePress(viewport, Qt::LeftButton, {}, centre(5));
        QTest::mouseMove(viewport, centre(6) + QPoint(0, 2));
        QTest::mouseMove(viewport, centre(7));
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, centre(7));
        // Onto the middle of a row: its last sub-notes.
        QCOMPARE(outline(), QStringLiteral("A(A2) C(C1(A1(A1a) B))"));
        QCOMPARE(selection(), QStringLiteral("A1 B"));
        QCOMPARE(doc()->history().count(), 1);
        QVERIFY(undo());
        QCOMPARE(outline(), QStringLiteral("A(A1(A1a) A2) B C(C1)"));
        QCOMPARE(selection(), QStringLiteral("A1 B"));
        QVERIFY(prompter.messages.isEmpty());
    }

    // Ctrl at the drop copies every selected note with its sub-tree, side by side, as one step;
    // a drop into one of their own sub-trees is refused for a move.
    void dragSeveralCopiesOrRefuses()
    {
        ScriptedPrompter prompter;
        start();
        QVERIFY(focusTree());
        choose({2, 5});
        QWidget* viewport = tree()->viewport();
        QTest::mousePress(viewport, Qt::LeftButton, {}, centre(5));
        QTest::mouseMove(viewport, centre(6) + QPoint(0, 2));
        QTest::mouseMove(viewport, centre(7));
        QTest::mouseRelease(viewport, Qt::LeftButton, Qt::ControlModifier, centre(7));
        QCOMPARE(outline(), QStringLiteral("A(A1(A1a) A2) B C(C1(A1(A1a) B))"));
        QCOMPARE(doc()->history().count(), 1);
        QCOMPARE(doc()->history().undoText(), QStringLiteral("Copy Notes"));
        QVERIFY(undo());
        QCOMPARE(outline(), QStringLiteral("A(A1(A1a) A2) B C(C1)"));

        choose({2, 5});
        const int steps = doc()->history().index();
        QTest::mousePress(viewport, Qt::LeftButton, {}, centre(5));
        QTest::mouseMove(viewport, centre(4) + QPoint(0, 2));
        QTest::mouseMove(viewport, centre(3));
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, centre(3));
        QCOMPARE(outline(), QStringLiteral("A(A1(A1a) A2) B C(C1)"));
        QCOMPARE(doc()->history().index(), steps);
        QCOMPARE(prompter.messages.size(), 1);
    }
};

JOTTERWICK_GUI_TEST_MAIN(TestMultiSelect)
#include "test_multiselect.moc"
