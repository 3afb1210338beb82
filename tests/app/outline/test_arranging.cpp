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

class TestArranging : public QObject, ProgramWindow
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_file;
    QByteArray m_opened;

    void Start(const QList<TestNote>& notes = Fixture())
    {
        m_file = m_dir.filePath(QStringLiteral("arranging.nte"));
        StartOn(m_file, notes);
        m_opened = FileBytes(m_file);
        Tree()->OnExpandAll();
    }

    QString Outline() const { return Shape(Tree()->GetRootItem()); }
    QString Selected() const { return Tree()->currentIndex().data().toString(); }
    void Select(qsizetype pos) { Tree()->SelectPosition(pos); }

    bool FocusTree()
    {
        Tree()->setFocus();
        return QTest::qWaitFor([this] { return Tree()->hasFocus(); });
    }

    bool Undo() { return FocusTree() && Frame()->triggerAction("editUndo"); }
    bool Redo() { return FocusTree() && Frame()->triggerAction("editRedo"); }

    // The stored levels are the shown depths, and the model agrees with the node list.
    void VerifyLevels() const
    {
        const NoteList& list = Doc()->GetNodeList();
        QCOMPARE(Tree()->GetModel()->GetCount(), list.GetCount());
        for (qsizetype pos = 1; pos <= list.GetCount(); ++pos)
            QCOMPARE(list.GetAt(pos)->GetLevel(), Tree()->GetModel()->Depth(pos));
    }

    // The editor of the note whose title is being typed.
    QLineEdit* TitleEditor() const
    {
        return qobject_cast<QLineEdit*>(Tree()->indexWidget(Tree()->currentIndex()));
    }

    void TypeTitle(const QString& title, Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        QLineEdit* editor = TitleEditor();
        QVERIFY(editor);
        QTest::keyClicks(editor, title);
        QTest::keyClick(editor, key, modifiers);
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    void init() { ClearSettings(); }
    void cleanup() { app.reset(); }

    // --- moving, indenting, outdenting: (selected note, command) -> outline, then Undo, Redo

    void arrange_data()
    {
        QTest::addColumn<int>("selected");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("after"); // empty: the command is unavailable
        const QString up = QStringLiteral("noteMoveUp");
        const QString down = QStringLiteral("noteMoveDown");
        const QString indent = QStringLiteral("noteIndent");
        const QString outdent = QStringLiteral("noteOutdent");
        // A(A1(A1a) A2) B C(C1)
        QTest::newRow("up, a top-level note") << 5 << up << "B A(A1(A1a) A2) C(C1)";
        QTest::newRow("up, the last child") << 4 << up << "A(A2 A1(A1a)) B C(C1)";
        QTest::newRow("up, a note with a sub-tree") << 6 << up << "A(A1(A1a) A2) C(C1) B";
        QTest::newRow("up, the first sibling") << 1 << up << "";
        QTest::newRow("up, an only child") << 3 << up << "";
        QTest::newRow("up, the root") << 0 << up << "";
        QTest::newRow("down, a sub-tree over a leaf") << 1 << down << "B A(A1(A1a) A2) C(C1)";
        QTest::newRow("down, the first child") << 2 << down << "A(A2 A1(A1a)) B C(C1)";
        QTest::newRow("down, the last sibling") << 6 << down << "";
        QTest::newRow("down, an only child") << 7 << down << "";
        QTest::newRow("down, the root") << 0 << down << "";
        QTest::newRow("indent under a note with children")
            << 5 << indent << "A(A1(A1a) A2 B) C(C1)";
        QTest::newRow("indent a sub-tree under a leaf") << 6 << indent << "A(A1(A1a) A2) B(C(C1))";
        QTest::newRow("indent under a sibling's sub-tree")
            << 4 << indent << "A(A1(A1a A2)) B C(C1)";
        QTest::newRow("indent the first sibling") << 1 << indent << "";
        QTest::newRow("indent the root") << 0 << indent << "";
        QTest::newRow("outdent past the parent's later children")
            << 2 << outdent << "A(A2) A1(A1a) B C(C1)";
        QTest::newRow("outdent the deepest") << 3 << outdent << "A(A1 A1a A2) B C(C1)";
        QTest::newRow("outdent the last child of the last")
            << 7 << outdent << "A(A1(A1a) A2) B C C1";
        QTest::newRow("outdent a top-level note") << 5 << outdent << "";
        QTest::newRow("outdent the root") << 0 << outdent << "";
    }
    void arrange()
    {
        QFETCH(int, selected);
        QFETCH(QString, command);
        QFETCH(QString, after);
        ScriptedPrompter prompter;
        Start();
        const QString before = Outline();
        Select(selected);
        const QString title = Selected();
        QVERIFY(FocusTree());
        QCOMPARE(Frame()->isActionEnabled(command), !after.isEmpty());
        if (after.isEmpty())
            return;
        // By its key, as a user does it.
        const QKeySequence key = Frame()->action(command)->shortcut();
        QTest::keySequence(Tree(), key);
        QCOMPARE(Outline(), after);
        QCOMPARE(Selected(), title);
        QCOMPARE(Text()->GetText(), Doc()->GetNodeText(Tree()->GetCurrentPos()));
        QVERIFY(Doc()->IsModified());
        VerifyLevels();
        QCOMPARE(Doc()->GetHistory().count(), 1);

        QVERIFY(Undo());
        QCOMPARE(Outline(), before);
        QCOMPARE(Selected(), title);
        QVERIFY(!Doc()->IsModified());
        QVERIFY(Redo());
        QCOMPARE(Outline(), after);
        QCOMPARE(Selected(), title);
        VerifyLevels();
        QVERIFY(Undo());
        QVERIFY(Frame()->triggerAction("fileSave"));
        QCOMPARE(FileBytes(m_file), m_opened);
        QVERIFY(prompter.messages.isEmpty());
    }

    // Text typed into the note before a move is written back first, as its own step.
    void typingBeforeAMoveIsItsOwnStep()
    {
        ScriptedPrompter prompter;
        Start();
        Select(5);
        Text()->setPlainText(QStringLiteral("typed"));
        QVERIFY(Frame()->triggerAction("noteMoveUp"));
        QCOMPARE(Outline(), QStringLiteral("B A(A1(A1a) A2) C(C1)"));
        QCOMPARE(Doc()->GetNodeText(1), QStringLiteral("typed"));
        QCOMPARE(Text()->GetText(), QStringLiteral("typed"));
        QVERIFY(Undo());
        QCOMPARE(Outline(), QStringLiteral("A(A1(A1a) A2) B C(C1)"));
        QCOMPARE(Doc()->GetNodeText(5), QStringLiteral("typed"));
        QVERIFY(Undo());
        QCOMPARE(Doc()->GetNodeText(5), QStringLiteral("b"));
        QVERIFY(!Doc()->IsModified());
    }

    // A file whose levels skip: the sub-tree keeps its depths relative to its top, and Undo puts
    // back the levels the file had.
    void oddLevelsKeepTheirShape()
    {
        ScriptedPrompter prompter;
        Start({{"A", "a", 1, 5}, {"B", "b", 1, 6}, {"B1", "b1", 4, 7}, {"B1a", "b1a", 9, 8}});
        QCOMPARE(Outline(), QStringLiteral("A B(B1(B1a))"));
        Select(2);
        QVERIFY(Frame()->triggerAction("noteIndent"));
        QCOMPARE(Outline(), QStringLiteral("A(B(B1(B1a)))"));
        VerifyLevels();
        QVERIFY(Undo());
        QVERIFY(Frame()->triggerAction("fileSave"));
        QCOMPARE(FileBytes(m_file), m_opened);
    }

    // --- sorting

    void sortOrder_data()
    {
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QStringList>("sorted");
        QTest::newRow("case is ignored")
            << QStringList{"b", "C", "a", "B2"} << QStringList{"a", "b", "B2", "C"};
        QTest::newRow("numbers by value")
            << QStringList{"Note 10", "Note 2", "Note 1", "Note 100", "Note 9"}
            << QStringList{"Note 1", "Note 2", "Note 9", "Note 10", "Note 100"};
        QTest::newRow("accents next to their letter")
            << QStringList{"zebra", "Ecru", "Éclair", "Eagle", "émeu"}
            << QStringList{"Eagle", "Éclair", "Ecru", "émeu", "zebra"};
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
        for (const QString& t : std::as_const(titles))
            notes.append({t.section(QLatin1Char('#'), 0, 0), t, 2, 3});
        Start(notes);
        Select(1);
        QVERIFY(Frame()->triggerAction("noteSortChildren"));
        QStringList got;
        for (qsizetype pos = 2; pos <= Doc()->GetNodeList().GetCount(); ++pos)
            got << Doc()->GetNodeList().GetAt(pos)->GetText();
        QCOMPARE(got, sorted);
        QCOMPARE(Selected(), QStringLiteral("Top"));
    }

    // The children move with their sub-trees, in one step; the root sorts the top level; a level
    // in order already is no change.
    void sortKeepsSubtrees()
    {
        ScriptedPrompter prompter;
        Start({{"c", "", 1, 2},
               {"c2", "", 2, 2},
               {"c1", "", 2, 2},
               {"a", "", 1, 2},
               {"b", "", 1, 2},
               {"b1", "", 2, 2},
               {"b1x", "", 3, 2}});
        QCOMPARE(Outline(), QStringLiteral("c(c2 c1) a b(b1(b1x))"));
        Select(0);
        QVERIFY(Frame()->triggerAction("noteSortChildren"));
        QCOMPARE(Outline(), QStringLiteral("a b(b1(b1x)) c(c2 c1)"));
        VerifyLevels();
        QCOMPARE(Doc()->GetHistory().count(), 1);
        QVERIFY(Doc()->IsModified());
        // The sorted level is shown below the collapsed state it had.
        QVERIFY(Tree()->isExpanded(Tree()->IndexAt(2)));
        QVERIFY(Tree()->isExpanded(Tree()->IndexAt(5)));
        Select(1);
        QVERIFY(!Frame()->isActionEnabled("noteSortChildren"));
        Select(0);
        QVERIFY(Frame()->triggerAction("noteSortChildren"));
        QCOMPARE(Doc()->GetHistory().count(), 1);
        QVERIFY(Undo());
        QCOMPARE(Outline(), QStringLiteral("c(c2 c1) a b(b1(b1x))"));
        QVERIFY(!Doc()->IsModified());
        QVERIFY(Redo());
        QCOMPARE(Outline(), QStringLiteral("a b(b1(b1x)) c(c2 c1)"));
        Select(5);
        QVERIFY(Frame()->triggerAction("noteSortChildren"));
        QCOMPARE(Outline(), QStringLiteral("a b(b1(b1x)) c(c1 c2)"));
        QCOMPARE(Doc()->GetHistory().count(), 2);
    }

    // --- notes typed in place

    // Enter, Shift+Enter and Tab type a three-level outline without the mouse; Shift+Tab in
    // the text comes back to the outline.
    void typingAnOutline()
    {
        ScriptedPrompter prompter;
        Start({{"Top", "top", 1, 4}});
        Select(1);
        QVERIFY(FocusTree());
        QTest::keyClick(Tree(), Qt::Key_Return);
        TypeTitle(QStringLiteral("One"), Qt::Key_Return);
        TypeTitle(QStringLiteral("Two"), Qt::Key_Return, Qt::ShiftModifier);
        QVERIFY(Tree()->isExpanded(Tree()->IndexAt(3)));
        TypeTitle(QStringLiteral("Two a"), Qt::Key_Return, Qt::ShiftModifier);
        TypeTitle(QStringLiteral("Two a i"), Qt::Key_Tab);
        QTRY_VERIFY(Text()->hasFocus());
        QTest::keyClicks(Text(), QStringLiteral("deep"));
        QTest::keyClick(Text(), Qt::Key_Tab);
        QTest::keyClick(Text(), Qt::Key_Backtab, Qt::ShiftModifier);
        QTRY_VERIFY(Tree()->hasFocus());
        QCOMPARE(Selected(), QStringLiteral("Two a i"));
        QTest::keyClick(Tree(), Qt::Key_Return);
        TypeTitle(QStringLiteral("Two a ii"), Qt::Key_Return);
        // Enter on an empty title ends the list, leaving no note behind.
        QTest::keyClick(TitleEditor(), Qt::Key_Return);
        QTRY_VERIFY(Tree()->hasFocus());
        QCOMPARE(Outline(), QStringLiteral("Top One Two(Two a(Two a i Two a ii))"));
        QCOMPARE(Selected(), QStringLiteral("Two a ii"));
        QVERIFY(!TitleEditor());
        VerifyLevels();
        QCOMPARE(Doc()->GetNodeText(5), QStringLiteral("deep\t"));
        for (qsizetype pos = 2; pos <= 6; ++pos)
            QCOMPARE(Doc()->GetNodeList().GetAt(pos)->GetIcon(), 0u);
        QVERIFY(prompter.catalogueRequests.isEmpty());

        // Each note is a step with its title; the typed text is one more.
        QCOMPARE(Doc()->GetHistory().count(), 6);
        QVERIFY(FocusTree());
        for (int i = 0; i < 2; ++i)
            QVERIFY(Undo());
        QCOMPARE(Outline(), QStringLiteral("Top One Two(Two a(Two a i))"));
        QCOMPARE(Doc()->GetNodeText(5), QString());
        QVERIFY(Redo());
        QCOMPARE(Doc()->GetNodeText(5), QStringLiteral("deep\t"));
        QVERIFY(Redo());
        QCOMPARE(Outline(), QStringLiteral("Top One Two(Two a(Two a i Two a ii))"));
        while (Undo()) {
        }
        QCOMPARE(Outline(), QStringLiteral("Top"));
        QVERIFY(!Doc()->IsModified());
    }

    // How a started note ends: the key, and whether a title was typed.
    void startedNoteEnds_data()
    {
        QTest::addColumn<int>("selected");
        QTest::addColumn<bool>("sub");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("selectedAfter");
        const QString fixture = QStringLiteral("A(A1(A1a) A2) B C(C1)");
        QTest::newRow("Escape drops it")
            << 5 << false << "X" << int(Qt::Key_Escape) << fixture << "B";
        QTest::newRow("Enter on no title drops it")
            << 2 << true << "" << int(Qt::Key_Return) << fixture << "A1";
        QTest::newRow("focus leaving with no title drops it")
            << 5 << false << "" << int(Qt::Key_Escape + 1) << fixture << "B";
        QTest::newRow("after a whole sub-tree")
            << 1 << false << "X" << int(Qt::Key_Escape + 1) << "A(A1(A1a) A2) X B C(C1)"
            << "X";
        QTest::newRow("last child")
            << 2 << true << "X" << int(Qt::Key_Escape + 1) << "A(A1(A1a X) A2) B C(C1)"
            << "X";
        QTest::newRow("a child of a leaf")
            << 5 << true << "X" << int(Qt::Key_Escape + 1) << "A(A1(A1a) A2) B(X) C(C1)"
            << "X";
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
        Start();
        Select(selected);
        QVERIFY(FocusTree());
        QVERIFY(Frame()->triggerAction(sub ? "noteNewSub" : "noteNewBelow"));
        QLineEdit* editor = TitleEditor();
        QVERIFY(editor);
        QTRY_VERIFY(editor->hasFocus());
        QTest::keyClicks(editor, title);
        if (key == Qt::Key_Escape + 1) {
            // Another way out: the focus goes elsewhere, and the title stays.
            Text()->setFocus();
            QTRY_VERIFY(!TitleEditor());
        } else {
            QTest::keyClick(editor, Qt::Key(key));
        }
        QTRY_COMPARE(Outline(), after);
        QCOMPARE(Selected(), selectedAfter);
        VerifyLevels();
        const bool dropped = selectedAfter != QLatin1String("X");
        QCOMPARE(Doc()->IsModified(), !dropped);
        QCOMPARE(Doc()->GetHistory().count(), dropped ? 0 : 1);
        if (dropped)
            return;
        QVERIFY(Undo());
        QCOMPARE(Outline(), QStringLiteral("A(A1(A1a) A2) B C(C1)"));
        QVERIFY(Redo());
        QCOMPARE(Outline(), after);
    }

    // A save while the title is typed stores the note untitled: the title is then a change of
    // its own, and Escape after the save takes away a note the file holds, which is a change too.
    void saveWhileATitleIsTyped()
    {
        ScriptedPrompter prompter;
        Start();
        Select(5);
        QVERIFY(FocusTree());
        QTest::keyClick(Tree(), Qt::Key_Return);
        QVERIFY(TitleEditor());
        QVERIFY(Frame()->triggerAction("fileSave"));
        QVERIFY(!Doc()->IsModified());
        TypeTitle(QStringLiteral("X"), Qt::Key_Tab);
        QCOMPARE(Outline(), QStringLiteral("A(A1(A1a) A2) B X C(C1)"));
        QVERIFY(Doc()->IsModified());
        QVERIFY(Undo());
        QCOMPARE(Outline(), QStringLiteral("A(A1(A1a) A2) B  C(C1)"));
        QVERIFY(!Doc()->IsModified());

        QTest::keyClick(Tree(), Qt::Key_Return);
        QVERIFY(Frame()->triggerAction("fileSave"));
        QTest::keyClick(TitleEditor(), Qt::Key_Escape);
        QCOMPARE(Outline(), QStringLiteral("A(A1(A1a) A2) B  C(C1)"));
        QVERIFY(Doc()->IsModified());
    }

    // F2 keeps renaming as before: Enter commits, and starts nothing.
    void renameStartsNothing()
    {
        ScriptedPrompter prompter;
        Start();
        Select(5);
        QVERIFY(FocusTree());
        QTest::keyClick(Tree(), Qt::Key_F2);
        QLineEdit* editor = TitleEditor();
        QVERIFY(editor);
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("Bee"));
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_VERIFY(!TitleEditor());
        QCOMPARE(Outline(), QStringLiteral("A(A1(A1a) A2) Bee C(C1)"));
        QCOMPARE(Doc()->GetHistory().count(), 1);
    }

    // Tab goes from the outline to the note's text, and from a title being renamed there too,
    // keeping the title; Shift+Tab from the outline and Ctrl+Shift+F reach the filter field, and
    // Tab there comes back to the outline.
    void tabOrder()
    {
        ScriptedPrompter prompter;
        Start();
        Select(5);
        QWidget* field = Frame()->GetFilterField();
        // The outline has the focus as the window opens.
        QTRY_VERIFY(Tree()->hasFocus());
        QTest::keyClick(Tree(), Qt::Key_Tab);
        QTRY_VERIFY(Text()->hasFocus());
        QTest::keyClick(Text(), Qt::Key_Backtab, Qt::ShiftModifier);
        QTRY_VERIFY(Tree()->hasFocus());
        QTest::keyClick(Tree(), Qt::Key_Backtab, Qt::ShiftModifier);
        QTRY_VERIFY(field->hasFocus());
        QTest::keyClick(field, Qt::Key_Tab);
        QTRY_VERIFY(Tree()->hasFocus());
        QTest::keyClick(Tree(), Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
        QTRY_VERIFY(field->hasFocus());
        QVERIFY(FocusTree());
        QCOMPARE(Selected(), QStringLiteral("B"));
        QCOMPARE(Doc()->GetHistory().count(), 0);

        QTest::keyClick(Tree(), Qt::Key_F2);
        QLineEdit* editor = TitleEditor();
        QVERIFY(editor);
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("Bee"));
        QTest::keyClick(editor, Qt::Key_Tab);
        QTRY_VERIFY(Text()->hasFocus());
        QVERIFY(!TitleEditor());
        QCOMPARE(Outline(), QStringLiteral("A(A1(A1a) A2) Bee C(C1)"));
        QCOMPARE(Selected(), QStringLiteral("Bee"));
        QCOMPARE(Doc()->GetHistory().count(), 1);
        // No other title was opened for renaming on the way.
        QTRY_VERIFY(Tree()->findChildren<QLineEdit*>().isEmpty());
    }

    // --- folding and the context menu

    void collapseAllAndShiftClick()
    {
        ScriptedPrompter prompter;
        Start();
        Select(3);
        QVERIFY(Frame()->triggerAction("noteCollapseAll"));
        QVERIFY(Tree()->isExpanded(Tree()->GetRootItem()));
        for (const int pos : {1, 2, 6})
            QVERIFY(!Tree()->isExpanded(Tree()->IndexAt(pos)));
        QCOMPARE(Selected(), QStringLiteral("A"));

        // Shift+click on A's arrow opens its whole sub-tree, and folds it again.
        Tree()->scrollToTop();
        const QRect rect = Tree()->visualRect(Tree()->IndexAt(1));
        const QPoint arrow(rect.left() - Tree()->indentation() / 2, rect.center().y());
        QTest::mouseClick(Tree()->viewport(), Qt::LeftButton, Qt::ShiftModifier, arrow);
        QVERIFY(Tree()->isExpanded(Tree()->IndexAt(1)));
        QVERIFY(Tree()->isExpanded(Tree()->IndexAt(2)));
        QVERIFY(!Tree()->isExpanded(Tree()->IndexAt(6)));
        QTest::mouseClick(Tree()->viewport(), Qt::LeftButton, Qt::ShiftModifier, arrow);
        QVERIFY(!Tree()->isExpanded(Tree()->IndexAt(1)));
        QVERIFY(!Tree()->isExpanded(Tree()->IndexAt(2)));
        // A plain click opens one level, as before.
        QTest::mouseClick(Tree()->viewport(), Qt::LeftButton, {}, arrow);
        QVERIFY(Tree()->isExpanded(Tree()->IndexAt(1)));
        QVERIFY(!Tree()->isExpanded(Tree()->IndexAt(2)));
    }

    // A right-click selects the note and shows Edit > Note's commands, enabled for that note.
    void contextMenu()
    {
        ScriptedPrompter prompter;
        Start();
        Select(1);
        const QPoint at = Tree()->visualRect(Tree()->IndexAt(6)).center();
        Frame()->ShowNoteContextMenu(at);
        QMenu* menu = Frame()->NoteContextMenu();
        QVERIFY(menu);
        QTRY_VERIFY(menu->isVisible());
        QCOMPARE(Selected(), QStringLiteral("C"));
        QMenu* noteMenu = nullptr;
        for (QAction* action : Frame()->menuBar()->actions()) {
            for (QAction* item : action->menu()->actions()) {
                if (item->menu() && item->menu()->title() == QLatin1String(NoteMenu().title))
                    noteMenu = item->menu();
            }
        }
        QVERIFY(noteMenu);
        QCOMPARE(menu->actions().size(), noteMenu->actions().size());
        for (int i = 0; i < menu->actions().size(); ++i)
            QCOMPARE(menu->actions()[i]->objectName(), noteMenu->actions()[i]->objectName());
        QVERIFY(Frame()->action("noteMoveUp")->isEnabled());
        QVERIFY(!Frame()->action("noteMoveDown")->isEnabled());
        QVERIFY(!Frame()->action("noteOutdent")->isEnabled());
        QVERIFY(Frame()->action("noteIndent")->isEnabled());
        menu->hide();
    }
};

JOTTERWICK_GUI_TEST_MAIN(TestArranging)
#include "test_arranging.moc"
