// SPDX-License-Identifier: GPL-3.0-or-later
// The outline pane's note commands: insert, delete, rename, icons, expand, the catalogue and dates,
// run in the program's window with scripted answers. After every command the tree and the node
// list must tell the same outline.

#include "GuiTestMain.h"
#include "NoteFiles.h"
#include "NoteLists.h"
#include "OutlineFixture.h"
#include "ProgramWindow.h"
#include "ScriptedPrompter.h"

#include "app/Application.h"
#include "app/MainWindow.h"
#include "app/outline/OutlineView.h"
#include "app/text/NoteTextView.h"
#include "app/ui/Resources.h"
#include "core/document/NoteDocument.h"
#include "core/document/RegistryValues.h"
#include "core/outline/DateText.h"
#include "core/outline/OutlineModel.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QSettings>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

class TestOutline : public QObject, ProgramWindow
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_file;

    void Start(const QList<TestNote>& notes = Fixture())
    {
        m_file = m_dir.filePath(QStringLiteral("outline.nte"));
        StartOn(m_file, notes);
        Tree()->OnExpandAll();
    }

    QModelIndex ItemAt(int pos) const
    {
        QModelIndex item = Tree()->GetRootItem();
        for (int i = 0; i < pos && item.isValid(); ++i)
            item = Tree()->FindNextItem(item);
        return item;
    }

    void Select(int pos)
    {
        const QModelIndex item = ItemAt(pos);
        QVERIFY(item.isValid());
        Tree()->setCurrentIndex(item);
    }

    QString Outline() const { return Shape(Tree()->GetRootItem()); }

    // The level of the deepest expanded item anywhere in the tree (0: the root).
    int DeepestExpandedLevel() const
    {
        int deepest = 0;
        const QAbstractItemModel* model = Tree()->model();
        std::vector<std::pair<QModelIndex, int>> pending{{Tree()->GetRootItem(), 0}};
        while (!pending.empty()) {
            const auto [item, level] = pending.back();
            pending.pop_back();
            if (Tree()->isExpanded(item))
                deepest = qMax(deepest, level);
            for (int i = 0; i < model->rowCount(item); ++i)
                pending.emplace_back(model->index(i, 0, item), level + 1);
        }
        return deepest;
    }

    // The status bar says that expanding stopped short, once for each check; the next check
    // expects it to be said again.
    bool SaidExpandStopped() const
    {
        const bool said = Frame()->statusBar()->currentMessage().contains(
            QStringLiteral("more than %1 levels deep").arg(OutlineView::kMaxExpandLevel));
        Frame()->statusBar()->clearMessage();
        return said;
    }

    // The tree and the node list tell the same outline: one item per note, in order, with the
    // note's title as label, its level as depth and its icon as picture.
    void VerifyAgree() const
    {
        const NoteList& list = Doc()->GetNodeList();
        QCOMPARE(Tree()->CountDescendants(Tree()->GetRootItem()), unsigned(list.GetCount()));
        QModelIndex item = Tree()->GetRootItem();
        for (qsizetype pos = 1; pos <= list.GetCount(); ++pos) {
            item = Tree()->FindNextItem(item);
            QVERIFY(item.isValid());
            QCOMPARE(Tree()->GetItemPosition(item), pos);
            const Note* node = list.GetAt(pos);
            QCOMPARE(item.data().toString(), node->GetTitle());
            quint32 depth = 0;
            for (QModelIndex up = item; up != Tree()->GetRootItem(); up = up.parent())
                ++depth;
            QCOMPARE(depth, node->GetLevel());
            QCOMPARE(Tree()->PictureOf(item).cacheKey(),
                     IconStripPicture(node->GetIcon()).cacheKey());
        }
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    void init() { ClearSettings(); }
    void cleanup() { app.reset(); }

    // --- inserting

    void insert_data()
    {
        QTest::addColumn<int>("selected");
        QTest::addColumn<bool>("sub");
        QTest::addColumn<QString>("shape");
        QTest::addColumn<int>("newPos");
        QTest::addColumn<int>("level");
        QTest::newRow("note, root selected") << 0 << false << "New A(A1(A1a) A2) B C(C1)" << 1 << 1;
        QTest::newRow("sub-note, root selected")
            << 0 << true << "New A(A1(A1a) A2) B C(C1)" << 1 << 1;
        QTest::newRow("note after a whole sub-tree")
            << 1 << false << "A(A1(A1a) A2) New B C(C1)" << 5 << 1;
        QTest::newRow("note in the middle") << 2 << false << "A(A1(A1a) New A2) B C(C1)" << 4 << 2;
        QTest::newRow("sub-note first among children")
            << 2 << true << "A(A1(New A1a) A2) B C(C1)" << 3 << 3;
        QTest::newRow("sub-note of a leaf") << 3 << true << "A(A1(A1a(New)) A2) B C(C1)" << 4 << 4;
        QTest::newRow("note after the last") << 7 << false << "A(A1(A1a) A2) B C(C1 New)" << 8 << 2;
    }
    void insert()
    {
        QFETCH(int, selected);
        QFETCH(bool, sub);
        QFETCH(QString, shape);
        QFETCH(int, newPos);
        QFETCH(int, level);
        ScriptedPrompter prompter;
        prompter.catalogue = Choose(QStringLiteral("New"), 12);
        Start();
        Select(selected);
        if (selected != 0)
            Text()->setPlainText(QStringLiteral("typed before"));
        QVERIFY(Frame()->triggerAction(sub ? "noteInsertSub" : "noteInsert"));

        QCOMPARE(prompter.catalogueRequests.size(), 1);
        QCOMPARE(prompter.catalogueRequests[0].title,
                 sub ? QStringLiteral("Insert Sub-Item") : QStringLiteral("Insert Note"));
        QVERIFY(prompter.catalogueRequests[0].insertEnabled);
        QCOMPARE(Outline(), shape);
        VerifyAgree();
        const Note* added = Doc()->GetNodeList().GetAt(newPos);
        QCOMPARE(added->GetTitle(), QStringLiteral("New"));
        QCOMPARE(added->GetLevel(), quint32(level));
        QCOMPARE(added->GetIcon(), 12u);
        QVERIFY(added->GetText().isEmpty());
        // The new note is selected and shown; the text typed into the old one was kept.
        QCOMPARE(Tree()->currentIndex(), ItemAt(newPos));
        QCOMPARE(Tree()->GetCurrentPos(), unsigned(newPos));
        QVERIFY(Text()->toPlainText().isEmpty());
        QVERIFY(!Text()->isReadOnly());
        if (selected != 0)
            QCOMPARE(Doc()->GetNodeText(selected < newPos ? selected : selected + 1),
                     QStringLiteral("typed before"));
        QVERIFY(Doc()->IsModified());
    }

    void insertIntoAnEmptyDocument()
    {
        ScriptedPrompter prompter;
        prompter.catalogue = Choose(QStringLiteral("First"), 3);
        app = std::make_unique<Application>();
        QVERIFY(app->InitInstance({}));
        Frame()->triggerAction("noteInsertSub");
        Frame()->triggerAction("noteInsertSub");
        Frame()->triggerAction("noteInsert");
        QCOMPARE(Outline(), QStringLiteral("First(First First)"));
        VerifyAgree();
    }

    // Blank asks for a title and then an icon; only both confirmed make a note.
    void blankNotes_data()
    {
        QTest::addColumn<std::optional<QString>>("name");
        QTest::addColumn<std::optional<int>>("icon");
        QTest::addColumn<QString>("title"); // empty: nothing inserted
        QTest::addColumn<int>("iconDialogs");
        QTest::newRow("named") << std::optional<QString>("Plans") << std::optional<int>(19)
                               << "Plans" << 1;
        QTest::newRow("empty name")
            << std::optional<QString>("") << std::optional<int>(7) << "<No Title>" << 1;
        QTest::newRow("with a backslash")
            << std::optional<QString>("Mon\\Fri") << std::optional<int>(7) << "Mon\\Fri" << 1;
        QTest::newRow("icon cancelled")
            << std::optional<QString>("Plans") << std::optional<int>() << "" << 1;
        QTest::newRow("name cancelled")
            << std::optional<QString>() << std::optional<int>(7) << "" << 0;
    }
    void blankNotes()
    {
        QFETCH(std::optional<QString>, name);
        QFETCH(std::optional<int>, icon);
        QFETCH(QString, title);
        QFETCH(int, iconDialogs);
        ScriptedPrompter prompter;
        prompter.catalogue = Choose(QStringLiteral("Blank"), 5);
        prompter.renameAnswers << name;
        prompter.iconAnswers << icon;
        Start();
        Select(5);
        Frame()->triggerAction("noteInsert");
        QCOMPARE(prompter.renameRequests, QStringList{QString()});
        QCOMPARE(prompter.iconRequests, iconDialogs);
        // The icon dialog opens on the plain note picture, not on the catalogue's row.
        QCOMPARE(prompter.iconsShown, iconDialogs ? QList<int>{0} : QList<int>{});
        if (title.isEmpty()) {
            QCOMPARE(Outline(), QStringLiteral("A(A1(A1a) A2) B C(C1)"));
            QVERIFY(!Doc()->IsModified());
            return;
        }
        QCOMPARE(Outline(), QStringLiteral("A(A1(A1a) A2) B %1 C(C1)").arg(title));
        QCOMPARE(Doc()->GetNodeList().GetAt(6)->GetIcon(), quint32(*icon));
        VerifyAgree();
    }

    // A catalogue name is a title, whatever backslashes it holds, in the tree and in the file.
    void catalogueNameWithABackslash()
    {
        ScriptedPrompter prompter;
        prompter.catalogue = Choose(QStringLiteral("Mon\\Fri opening hours"), 4);
        Start();
        Select(7);
        QVERIFY(Frame()->triggerAction("noteInsertSub"));
        QCOMPARE(Doc()->GetNodeList().GetAt(8)->GetTitle(),
                 QStringLiteral("Mon\\Fri opening hours"));
        VerifyAgree();
        Frame()->triggerAction("fileSave");
        QCOMPARE(ReadNotes(m_file).value(7).title, QStringLiteral("Mon\\Fri opening hours"));
    }

    void cancelledCatalogueInsertsNothing()
    {
        ScriptedPrompter prompter;
        Start();
        Select(1);
        Frame()->triggerAction("noteInsert");
        QCOMPARE(prompter.catalogueRequests.size(), 1);
        QCOMPARE(Doc()->GetNodeList().GetCount(), 7);
        QVERIFY(!Doc()->IsModified());
    }

    // A note named exactly "Date" gets the date picked as its text.
    void dateNotes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("picked");
        QTest::newRow("Date") << "Date" << true << true;
        QTest::newRow("Date, cancelled") << "Date" << true << false;
        QTest::newRow("date") << "date" << false << true;
        QTest::newRow("Dates") << "Dates" << false << true;
    }
    void dateNotes()
    {
        QFETCH(QString, name);
        QFETCH(bool, asked);
        QFETCH(bool, picked);
        ScriptedPrompter prompter;
        prompter.catalogue = Choose(name, 9);
        const QDate first(2002, 5, 3);
        const QDate last(2002, 5, 7);
        if (picked)
            prompter.dateAnswers << std::make_pair(first, last);
        Start();
        Select(5);
        Frame()->triggerAction("noteInsert");
        QCOMPARE(prompter.dateRequests, asked ? 1 : 0);
        const QString expected = asked && picked ? FormatDateRange(first, last) : QString();
        QCOMPARE(Doc()->GetNodeText(6), expected);
        QCOMPARE(Text()->toPlainText(), expected);
        // Selecting another note writes the shown text back, unchanged.
        Select(1);
        QCOMPARE(Doc()->GetNodeText(6), expected);
    }

    // --- deleting

    void deleteNote_data()
    {
        QTest::addColumn<int>("selected");
        QTest::addColumn<QString>("shape");
        QTest::addColumn<QStringList>("clipped");
        QTest::addColumn<QString>("selectedAfter");
        QTest::newRow("with its sub-tree, first below the root")
            << 1 << "B C(C1)" << QStringList{"A", "A1", "A1a", "A2"} << "outline.nte";
        QTest::newRow("first child: its parent is selected")
            << 2 << "A(A2) B C(C1)" << QStringList{"A1", "A1a"} << "A";
        QTest::newRow("later child: the sibling before it")
            << 4 << "A(A1(A1a)) B C(C1)" << QStringList{"A2"} << "A1";
        QTest::newRow("deepest leaf") << 3 << "A(A1 A2) B C(C1)" << QStringList{"A1a"} << "A1";
        QTest::newRow("between sub-trees") << 5 << "A(A1(A1a) A2) C(C1)" << QStringList{"B"} << "A";
        QTest::newRow("the last note") << 7 << "A(A1(A1a) A2) B C" << QStringList{"C1"} << "C";
    }
    void deleteNote()
    {
        QFETCH(int, selected);
        QFETCH(QString, shape);
        QFETCH(QStringList, clipped);
        QFETCH(QString, selectedAfter);
        ScriptedPrompter prompter;
        Start();
        Select(selected);
        const QPersistentModelIndex parent = ItemAt(selected).parent();
        // What is being typed goes onto the note clipboard with the note.
        const QString original = Doc()->GetNodeText(selected);
        Text()->setPlainText(QStringLiteral("typed"));
        QVERIFY(Frame()->isActionEnabled("noteDelete"));
        QVERIFY(Frame()->triggerAction("noteDelete"));

        QVERIFY(prompter.messages.isEmpty()); // the warning option is off
        QCOMPARE(Outline(), shape);
        VerifyAgree();
        QCOMPARE(Doc()->GetNodeList().GetCount(), 7 - clipped.size());
        QStringList titles;
        for (const Note& n : Doc()->GetClipList())
            titles << n.GetTitle();
        QCOMPARE(titles, clipped);
        QCOMPARE(Doc()->GetClipList().GetAt(1)->GetText(), QStringLiteral("typed"));
        QCOMPARE(Tree()->currentIndex().data().toString(), selectedAfter);
        QCOMPARE(Tree()->GetSelectedItem(), Tree()->currentIndex());
        QCOMPARE(qsizetype(Tree()->GetCurrentPos()),
                 Tree()->GetItemPosition(Tree()->currentIndex()));
        const unsigned shownPos = Tree()->GetCurrentPos();
        QCOMPARE(Text()->GetText(), shownPos ? Doc()->GetNodeText(shownPos) : QString());
        QCOMPARE(NoteClipboard()->deletedParent(), QModelIndex(parent));
        QVERIFY(Doc()->IsModified());
        // Undo puts the notes back where they stood, the typed text with them, and shows it.
        QVERIFY(Edit("editUndo"));
        QCOMPARE(Outline(), QStringLiteral("A(A1(A1a) A2) B C(C1)"));
        VerifyAgree();
        QCOMPARE(Tree()->GetCurrentPos(), unsigned(selected));
        QCOMPARE(Text()->GetText(), QStringLiteral("typed"));
        // The typing was a step of its own, before the delete.
        QVERIFY(Doc()->IsModified());
        QVERIFY(Edit("editUndo"));
        QCOMPARE(Text()->GetText(), original);
        QVERIFY(!Doc()->IsModified());
    }

    void deleteAsksWhenTheOptionSaysSo_data()
    {
        QTest::addColumn<int>("option");
        QTest::addColumn<int>("selected");
        using Answer = std::optional<MessageAnswer>; // none: not asked
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<QString>("question");
        QTest::addColumn<int>("left");
        QTest::newRow("with children, No") << 1 << 1 << Answer(MessageAnswer::No)
                                           << "Delete note 'A' ?\n(including subordinates)" << 7;
        QTest::newRow("with children, Yes") << 1 << 1 << Answer(MessageAnswer::Yes)
                                            << "Delete note 'A' ?\n(including subordinates)" << 3;
        QTest::newRow("a leaf, Yes")
            << 1 << 5 << Answer(MessageAnswer::Yes) << "Delete note 'B' ?" << 6;
        QTest::newRow("option off") << 0 << 1 << Answer() << "" << 3;
    }
    void deleteAsksWhenTheOptionSaysSo()
    {
        QFETCH(int, option);
        QFETCH(int, selected);
        QFETCH(std::optional<MessageAnswer>, answer);
        QFETCH(QString, question);
        QFETCH(int, left);
        Registry::WarningOnDelete.Set(option);
        ScriptedPrompter prompter;
        if (answer)
            prompter.messageAnswers << *answer;
        Start();
        Select(selected);
        Frame()->triggerAction("noteDelete");
        QCOMPARE(prompter.messages, question.isEmpty() ? QStringList() : QStringList{question});
        if (!question.isEmpty())
            QCOMPARE(prompter.messageStyles[0],
                     (MessageStyle{MessageButtons::YesNo, MessageIcon::Question}));
        QCOMPARE(Doc()->GetNodeList().GetCount(), left);
        VerifyAgree();
        // Declined: nothing changed, not even the note clipboard or the history.
        if (left == 7) {
            QVERIFY(Doc()->GetClipList().IsEmpty());
            QVERIFY(!NoteClipboard()->canUndo());
            QVERIFY(!Doc()->IsModified());
        }
    }

    void theRootCannotBeDeleted()
    {
        ScriptedPrompter prompter;
        Start();
        Select(0);
        QVERIFY(!Frame()->isActionEnabled("noteDelete"));
        Editing()->deleteSelected();
        QCOMPARE(prompter.messages, QStringList{QStringLiteral("You cannot the root item!")});
        QCOMPARE(prompter.messageStyles[0],
                 (MessageStyle{MessageButtons::Ok, MessageIcon::Warning}));
        QCOMPARE(Doc()->GetNodeList().GetCount(), 7);
    }

    void deleteChildrenKeepsTheParent()
    {
        Start();
        Select(3); // inside what goes: the selection moves to the parent
        Text()->setPlainText(QStringLiteral("typed"));
        Editing()->deleteChildren(ItemAt(1));
        QCOMPARE(Outline(), QStringLiteral("A B C(C1)"));
        VerifyAgree();
        QCOMPARE(Tree()->currentIndex(), ItemAt(1));
        QCOMPARE(Tree()->GetCurrentPos(), 1u);
        QCOMPARE(Text()->GetText(), QStringLiteral("a"));
        // One step, undone at once.
        QVERIFY(Edit("editUndo"));
        QCOMPARE(Outline(), QStringLiteral("A(A1(A1a) A2) B C(C1)"));
        VerifyAgree();
    }

    // --- renaming

    void rename_data()
    {
        QTest::addColumn<int>("selected");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("label");
        QTest::newRow("a new name") << 2 << "Renamed"
                                    << "Renamed";
        QTest::newRow("empty") << 2 << ""
                               << "A1";
        // Backslashes join the labels of an item path, but a title keeps every one it is given.
        QTest::newRow("with a backslash") << 2 << "Mon\\Fri opening hours"
                                          << "Mon\\Fri opening hours";
        QTest::newRow("ending in a backslash") << 2 << "one\\"
                                               << "one\\";
        QTest::newRow("only a backslash") << 2 << "\\"
                                          << "\\";
        QTest::newRow("the root") << 0 << "Renamed"
                                  << "outline.nte";
        // An edit closed without typing (a click on the selected note, then a menu) is no change.
        QTest::newRow("the same name") << 2 << "A1"
                                       << "A1";
    }
    void rename()
    {
        QFETCH(int, selected);
        QFETCH(QString, name);
        QFETCH(QString, label);
        Start();
        Select(selected);
        const QString before = ItemAt(selected).data().toString();
        Tree()->RenameSelected(name);
        QCOMPARE(ItemAt(selected).data().toString(), label);
        VerifyAgree();
        const bool changed = label == name && selected != 0 && name != before;
        QCOMPARE(Doc()->IsModified(), changed);
        if (changed) {
            Frame()->triggerAction("fileSave");
            QCOMPARE(ReadNotes(m_file).value(selected - 1).title, label);
        }
    }

    // F2 (the Rename command) edits the label in place; Return keeps the new name, Escape the old.
    void renameInPlace()
    {
        Start();
        Select(5);
        Tree()->setFocus();
        QVERIFY(Frame()->isActionEnabled("noteRename"));
        Frame()->triggerAction("noteRename");
        auto* editor = Tree()->findChild<QLineEdit*>();
        QTRY_VERIFY(editor && editor->isVisible());
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("Bee"));
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(ItemAt(5).data().toString(), QStringLiteral("Bee"));
        QCOMPARE(Doc()->GetNodeList().GetAt(5)->GetTitle(), QStringLiteral("Bee"));
        QVERIFY(Doc()->IsModified());

        Frame()->triggerAction("noteRename");
        QTRY_VERIFY((editor = Tree()->findChild<QLineEdit*>()) && editor->isVisible());
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("Wasp"));
        QTest::keyClick(editor, Qt::Key_Escape);
        QTRY_VERIFY(!editor || !editor->isVisible());
        QCOMPARE(ItemAt(5).data().toString(), QStringLiteral("Bee"));
        QCOMPARE(Doc()->GetNodeList().GetAt(5)->GetTitle(), QStringLiteral("Bee"));
        QVERIFY(!(ItemAt(0).flags() & Qt::ItemIsEditable));
    }

    // While a title is being typed, the Edit commands offer and do what their keys do there: they
    // work on the title's text, also from the Edit menu, and leave the note where it is.
    void editCommandsWorkOnATitleBeingTyped()
    {
        Start();
        QMenu* editMenu = Frame()->menuBar()->actions().value(1)->menu();
        QVERIFY(editMenu);
        Select(5);
        Tree()->setFocus();
        QTRY_VERIFY(Tree()->hasFocus());
        Frame()->triggerAction("noteRename");
        // The box the title is typed in; a closed one may linger until it is deleted.
        const auto typing = [this]() -> QLineEdit* {
            for (QLineEdit* box : Tree()->findChildren<QLineEdit*>()) {
                if (box->isVisible())
                    return box;
            }
            return nullptr;
        };
        QLineEdit* editor = nullptr;
        QTRY_VERIFY((editor = typing()));
        editor->setFocus();
        QTRY_VERIFY(editor->hasFocus());
        QApplication::clipboard()->clear();
        const auto state = [this] {
            QString on;
            for (const char* id : {"editCut", "editCopy", "editPaste", "editUndo"})
                on += Frame()->action(id)->isEnabled() ? u'1' : u'0';
            return on;
        };

        editor->setSelection(0, 1);
        editMenu->popup(Frame()->mapToGlobal(QPoint(0, 0)));
        QTRY_VERIFY(editMenu->isVisible());
        QCOMPARE(state(), QStringLiteral("1100"));
        Frame()->action("editCut")->trigger();
        editMenu->close();
        QTRY_VERIFY(editor->hasFocus());
        QCOMPARE(editor->text(), QString());
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("B"));
        QCOMPARE(state(), QStringLiteral("0011"));
        QVERIFY(Frame()->triggerAction("editPaste"));
        QVERIFY(Frame()->triggerAction("editPaste"));
        QCOMPARE(editor->text(), QStringLiteral("BB"));
        QVERIFY(Frame()->triggerAction("editUndo"));
        QVERIFY(editor->text() != QStringLiteral("BB"));
        QTest::keyClick(editor, Qt::Key_Escape);
        QTRY_VERIFY(Tree()->hasFocus());

        // The menu bar taking the keyboard ends the typing; the commands are the outline's again.
        Frame()->triggerAction("noteRename");
        QTRY_VERIFY((editor = typing()));
        editor->setFocus();
        QTRY_VERIFY(editor->hasFocus());
        editor->setSelection(0, 1);
        Frame()->menuBar()->setFocus(Qt::MenuBarFocusReason);
        QTRY_VERIFY(!typing());
        QCOMPARE(state(), QStringLiteral("1100"));

        // The note itself was neither cut nor moved, and no paste of notes waits.
        QVERIFY(!NoteClipboard()->clipSource().isValid());
        QCOMPARE(Notes(Doc()->GetNodeList()), Fixture());
    }

    // The toolbar's Edit button and the Edit menu show what the title's box can do as the user
    // selects and types in it, with no menu opened to bring the state up to date.
    void editCommandsFollowTheTitleAsItIsTyped()
    {
        Start();
        Select(5);
        Tree()->setFocus();
        QTRY_VERIFY(Tree()->hasFocus());
        QApplication::clipboard()->clear();
        QVERIFY(Frame()->triggerAction("noteRename"));
        QLineEdit* editor = nullptr;
        QTRY_VERIFY((editor = Tree()->RenameBoxWithFocus()));
        editor->deselect();
        QVERIFY(!Frame()->isActionEnabled("editCut"));
        QVERIFY(!Frame()->isActionEnabled("editUndo"));
        editor->setSelection(0, 1);
        QVERIFY(Frame()->isActionEnabled("editCut"));
        QVERIFY(Frame()->isActionEnabled("editCopy"));
        QTest::keyClicks(editor, QStringLiteral("W"));
        QVERIFY(!Frame()->isActionEnabled("editCopy"));
        QVERIFY(Frame()->isActionEnabled("editUndo"));
        QTest::keyClick(editor, Qt::Key_Escape);
        QTRY_VERIFY(Tree()->hasFocus());
        // Back in the outline the commands are the outline's again.
        QVERIFY(Frame()->isActionEnabled("editCopy"));
    }

    // --- icons

    void changeIcon()
    {
        ScriptedPrompter prompter;
        prompter.iconAnswers << 2 << std::nullopt;
        Start();
        Select(0);
        QVERIFY(!Frame()->isActionEnabled("noteChangeIcon"));
        Select(5);
        const int own = int(Doc()->GetNodeList().GetAt(5)->GetIcon());
        QVERIFY(Frame()->triggerAction("noteChangeIcon"));
        QCOMPARE(Doc()->GetNodeList().GetAt(5)->GetIcon(), 2u);
        QVERIFY(Doc()->IsModified());
        VerifyAgree();
        Frame()->triggerAction("fileSave");
        QCOMPARE(ReadNotes(m_file).value(4).icon, 2u);
        // Cancelled: nothing changes.
        Frame()->triggerAction("noteChangeIcon");
        QCOMPARE(Doc()->GetNodeList().GetAt(5)->GetIcon(), 2u);
        QVERIFY(!Doc()->IsModified());
        // Each time the dialog opens on the note's picture as it then is.
        QCOMPARE(prompter.iconsShown, (QList<int>{own, 2}));
    }

    // Icons a foreign file may hold: shown as nothing, never a crash, saved back as they were.
    void iconsOutsideTheStrip()
    {
        Start({{"Neg", "", 1, 0xFFFFFFFFu}, {"Big", "", 1, 40}, {"Huge", "", 1, 100000}});
        VerifyAgree();
        QVERIFY(Tree()->PictureOf(ItemAt(1)).isNull());
        Tree()->MarkItem(ItemAt(2), true);
        QVERIFY(Tree()->PictureOf(ItemAt(2)).isNull());
        Doc()->SetModifiedFlag();
        Frame()->triggerAction("fileSave");
        QList<quint32> icons;
        for (const TestNote& n : ReadNotes(m_file))
            icons << n.icon;
        QCOMPARE(icons, (QList<quint32>{0xFFFFFFFFu, 40, 100000}));
    }

    // A cut note's picture is the grey copy 19 further on, its own while selected; icons
    // without a grey copy keep their picture.
    void markItem_data()
    {
        QTest::addColumn<quint32>("icon");
        QTest::addColumn<int>("grey");
        QTest::newRow("first note icon") << 2u << 21;
        QTest::newRow("Travel") << 12u << 31;
        QTest::newRow("last note icon") << 20u << 39;
        QTest::newRow("the document's picture") << 0u << 0;
        QTest::newRow("a grey copy itself") << 25u << 25;
    }
    void markItem()
    {
        QFETCH(quint32, icon);
        QFETCH(int, grey);
        Start({{"Cut", "", 1, icon}, {"Other", "", 1, 2}});
        const QModelIndex item = ItemAt(1);
        const auto picture = [](const QIcon& i, QIcon::Mode mode) {
            return i.pixmap(16, 16, mode).toImage();
        };
        Tree()->MarkItem(item, true);
        if (grey == int(icon)) {
            QCOMPARE(Tree()->PictureOf(item).cacheKey(), IconStripPicture(icon).cacheKey());
        } else {
            QCOMPARE(picture(Tree()->PictureOf(item), QIcon::Normal),
                     picture(IconStripPicture(grey), QIcon::Normal));
            QCOMPARE(picture(Tree()->PictureOf(item), QIcon::Selected),
                     picture(IconStripPicture(icon), QIcon::Normal));
        }
        Tree()->MarkItem(item, false);
        QCOMPARE(Tree()->PictureOf(item).cacheKey(), IconStripPicture(icon).cacheKey());
    }

    // --- expanding, the catalogue, dates in the text

    void expand()
    {
        Start();
        Tree()->setExpanded(ItemAt(1), false);
        Tree()->setExpanded(ItemAt(2), false);
        Select(1);
        Frame()->triggerAction("noteExpand");
        QVERIFY(Tree()->isExpanded(ItemAt(1)));
        QVERIFY(!Tree()->isExpanded(ItemAt(2)));
        Frame()->triggerAction("noteExpand");
        QVERIFY(!Tree()->isExpanded(ItemAt(1)));
        Frame()->triggerAction("noteExpandAll");
        for (int pos = 0; pos <= 7; ++pos)
            QVERIFY(Tree()->model()->rowCount(ItemAt(pos)) == 0 || Tree()->isExpanded(ItemAt(pos)));

        // '*' is Expand all as its menu item says, whichever note is selected: from the number
        // pad, and as the desktop's keyboard mapping hands it to shortcuts (without the keypad).
        for (const Qt::KeyboardModifier keypad : {Qt::KeypadModifier, Qt::NoModifier}) {
            Tree()->setExpanded(ItemAt(1), false);
            Tree()->setExpanded(ItemAt(2), false);
            Tree()->setExpanded(ItemAt(6), false);
            Select(5); // B, no sub-notes
            Tree()->setFocus();
            QTRY_VERIFY(Tree()->hasFocus());
            QTest::keyClick(Tree(), Qt::Key_Asterisk, keypad);
            QVERIFY(Tree()->isExpanded(ItemAt(1)));
            QVERIFY(Tree()->isExpanded(ItemAt(2)));
            QVERIFY(Tree()->isExpanded(ItemAt(6)));
        }
    }

    // Deep notes run wider than the pane: it scrolls across to the selected note's title, and
    // back when a note near the left is selected. Only the rows in sight are measured.
    void deepNotesScrollAcross()
    {
        QList<TestNote> notes{{"Top", "", 1}};
        for (quint32 level = 2; level <= 40; ++level)
            notes.append({QStringLiteral("A rather long title for the note at level %1").arg(level),
                          QString(), level});
        notes.append({"Last", "", 1});
        StartOn(m_dir.filePath(QStringLiteral("wide.nte")), notes);
        Frame()->resize(500, 600);
        QVERIFY(QTest::qWaitForWindowExposed(Frame()));
        QScrollBar* across = Tree()->horizontalScrollBar();
        // The rows in sight fit: nothing to scroll.
        QVERIFY(Frame()->triggerAction("noteCollapseAll"));
        QTRY_COMPARE(across->maximum(), 0);
        Tree()->OnExpandAll();
        const auto titleInSight = [&](int pos) {
            const QRect rect = Tree()->visualRect(ItemAt(pos));
            const int width =
                Tree()->fontMetrics().horizontalAdvance(ItemAt(pos).data().toString());
            return rect.left() >= 0 && rect.left() + width < Tree()->viewport()->width();
        };
        Select(40);
        QTRY_VERIFY(across->maximum() > 0);
        QTRY_VERIFY(across->isVisible());
        QVERIFY(across->value() > 0);
        QVERIFY(titleInSight(40));
        Select(41);
        QTRY_VERIFY(titleInSight(41));
        QCOMPARE(across->value(), 0);
    }

    // The tree view lays out expanded items recursively and runs out of stack some 26,000 levels
    // deep. A document 100,000 levels deep opens expanded, and every way of expanding keeps to
    // the limit, however the deep notes are reached.
    void veryDeepOutlineExpandsOnlyToTheLimit()
    {
        constexpr int kDepth = 100000;
        const int limit = OutlineView::kMaxExpandLevel;
        QList<TestNote> notes;
        for (int i = 1; i <= kDepth; ++i)
            notes.append({QStringLiteral("d%1").arg(i), QStringLiteral("t%1").arg(i), quint32(i)});
        Registry::AutoExpandOverview.Set(1);
        StartOn(m_dir.filePath(QStringLiteral("deep.nte")), notes);
        QVERIFY(QTest::qWaitForWindowExposed(Frame()));
        QCOMPARE(DeepestExpandedLevel(), limit - 1);
        QVERIFY(SaidExpandStopped());
        const QPersistentModelIndex atLimit = ItemAt(limit);
        // Laid out as a row (indented past the pane's width, so its rectangle has no width).
        QVERIFY(Tree()->visualRect(atLimit).height() > 0);

        // Expand all, by the command and by its '*' key.
        Tree()->setExpanded(ItemAt(1), false);
        QVERIFY(Frame()->triggerAction("noteExpandAll"));
        QCoreApplication::processEvents();
        QCOMPARE(DeepestExpandedLevel(), limit - 1);
        QVERIFY(SaidExpandStopped());
        Tree()->setExpanded(ItemAt(1), false);
        Tree()->setFocus();
        Select(1);
        QTest::keyClick(Tree(), Qt::Key_Asterisk);
        QCoreApplication::processEvents();
        QCOMPARE(DeepestExpandedLevel(), limit - 1);
        QVERIFY(SaidExpandStopped());

        // One note by hand, by the command, the keys and the item itself.
        Tree()->setCurrentIndex(atLimit);
        QVERIFY(Frame()->triggerAction("noteExpand"));
        QTest::keyClick(Tree(), Qt::Key_Plus);
        QTest::keyClick(Tree(), Qt::Key_Right);
        Tree()->expand(atLimit);
        QCoreApplication::processEvents();
        QVERIFY(!Tree()->isExpanded(atLimit));
        QCOMPARE(DeepestExpandedLevel(), limit - 1);
        QVERIFY(SaidExpandStopped());

        // The deepest note selected: its text is shown, the outline shows its ancestor at the
        // limit.
        Tree()->SelectPosition(kDepth);
        QCoreApplication::processEvents();
        QCOMPARE(Tree()->GetCurrentPos(), unsigned(kDepth));
        QCOMPARE(Text()->GetText(), QStringLiteral("t%1").arg(kDepth));
        QCOMPARE(DeepestExpandedLevel(), limit - 1);
        QVERIFY(SaidExpandStopped());

        // A deep run pasted first among the children of an expanded note, and dropped on the root.
        Select(limit - 10);
        QVERIFY(NoteClipboard()->copy());
        Select(limit - 1);
        QVERIFY(NoteClipboard()->paste());
        QCoreApplication::processEvents();
        QCOMPARE(Tree()->GetCurrentPos(), unsigned(limit));
        QCOMPARE(DeepestExpandedLevel(), limit - 1);
        NoteClipboard()->moveByDrop(ItemAt(limit), Tree()->GetRootItem());
        QCoreApplication::processEvents();
        QCOMPARE(Tree()->IndexAt(1).data().toString(), QStringLiteral("d%1").arg(limit - 10));
        QCOMPARE(Doc()->GetNodeList().GetCount(), 2 * kDepth - limit + 11);
        QVERIFY(DeepestExpandedLevel() < limit);
        QCOMPARE(Tree()->CountDescendants(Tree()->GetRootItem()),
                 unsigned(Doc()->GetNodeList().GetCount()));
        QCOMPARE(Doc()->GetNodeList().GetAt(2)->GetLevel(), 2u);

        // Thrown away with the window.
        app.reset();
    }

    void itemCatalogueOnlyBrowses()
    {
        ScriptedPrompter prompter;
        prompter.catalogue = Choose(QStringLiteral("Ignored"), 3);
        Start();
        QVERIFY(Frame()->triggerAction("noteCatalogue"));
        QCOMPARE(prompter.catalogueRequests.size(), 1);
        QCOMPARE(prompter.catalogueRequests[0].title, QStringLiteral("Note Item Catalogue"));
        QVERIFY(!prompter.catalogueRequests[0].insertEnabled);
        QCOMPARE(Doc()->GetNodeList().GetCount(), 7);
        QVERIFY(!Doc()->IsModified());
    }

    void specifyPutsTheDateAtTheCaret()
    {
        ScriptedPrompter prompter;
        const QDate day(2001, 3, 5);
        prompter.dateAnswers << std::make_pair(day, day) << std::make_pair(day, day.addDays(4))
                             << std::nullopt << std::make_pair(day, day);
        Start({{"Note", "Meet on X here", 1}, {"Opening", "Library opens", 1}});
        Select(0);
        QVERIFY(!Frame()->isActionEnabled("datesSpecify")); // no note shown
        QVERIFY(Frame()->isActionEnabled("datesCalendar"));
        Select(1);
        Tree()->setFocus();
        // A selection is replaced; the pane takes the focus.
        Text()->SetSel(8, 9);
        QVERIFY(Frame()->triggerAction("datesSpecify"));
        QCOMPARE(Text()->GetText(), QStringLiteral("Meet on March 5, 2001 here"));
        QTRY_VERIFY(Text()->hasFocus());
        // Without one the date goes in at the caret, apart from the word before it.
        Text()->SetSel(4, 4);
        Frame()->triggerAction("datesSpecify");
        const QString twice =
            QStringLiteral("Meet March 5, 2001 to March 9, 2001 on March 5, 2001 here");
        QCOMPARE(Text()->GetText(), twice);
        // Cancelled: the text stays as it is.
        Frame()->triggerAction("datesSpecify");
        QCOMPARE(Text()->GetText(), twice);
        QVERIFY(Doc()->IsModified());

        // Picked from the outline: a note just selected there gets the date before its first
        // word, apart from it.
        Select(2);
        Tree()->setFocus();
        QTRY_VERIFY(Tree()->hasFocus());
        QVERIFY(Frame()->triggerAction("datesSpecify"));
        QCOMPARE(Text()->GetText(), QStringLiteral("March 5, 2001 Library opens"));
        Select(1);
        QCOMPARE(Doc()->GetNodeText(2), QStringLiteral("March 5, 2001 Library opens"));
        QCOMPARE(Doc()->GetNodeText(1), twice);

        // Calendar... only shows the calendar.
        prompter.dateAnswers << std::make_pair(day, day);
        Frame()->triggerAction("datesCalendar");
        QCOMPARE(prompter.dateRequests, 5);
        QCOMPARE(Text()->GetText(), twice);
    }

    // --- moving notes: Cut, Copy, Paste, Undo

    // The outline's Edit commands act while the outline has the keyboard focus.
    bool Edit(const QString& id)
    {
        Tree()->setFocus();
        if (!QTest::qWaitFor([this] { return Tree()->hasFocus(); }))
            return false;
        return Frame()->isActionEnabled(id) && Frame()->triggerAction(id);
    }

    // When the document drops its notes (a failed open, a revert, closing), the pane lets go of
    // them first: drawing it afterwards reads no note that is gone.
    void theDocumentDropsItsNotesAfterThePaneLetsGo()
    {
        Start();
        QVERIFY(Tree()->GetModel()->GetCount() > 0);
        Doc()->clearContents();
        QCOMPARE(Tree()->GetModel()->GetCount(), 0);
        QVERIFY(!Tree()->GetRootItem().isValid());
        QCOMPARE(Tree()->GetCurrentPos(), 0u);
        Tree()->grab();
        // The next rebuild shows the document again.
        Tree()->OnInitialUpdate();
        QVERIFY(Tree()->GetRootItem().isValid());
        QCOMPARE(Outline(), QString());
    }

    // Whatever changes the outline, the next ask gives the position a walk in outline order
    // gives, also when asked from a slot of the model's own signal while the pane is changing.
    void positionsFollowTheTree()
    {
        Start();
        OutlineView* tree = Tree();
        const auto positionsAreWalked = [&] {
            qsizetype pos = 0;
            for (QModelIndex item = tree->GetRootItem(); item.isValid();
                 item = tree->FindNextItem(item)) {
                QCOMPARE(tree->GetItemPosition(item), pos);
                QCOMPARE(item.data().toString(), pos ? Doc()->GetNodeList().GetAt(pos)->GetTitle()
                                                     : QStringLiteral("outline.nte"));
                ++pos;
            }
            QCOMPARE(pos, Doc()->GetNodeList().GetCount() + 1);
        };
        positionsAreWalked();
        QList<qsizetype> asked;
        const QMetaObject::Connection watch =
            connect(tree->model(), &QAbstractItemModel::rowsInserted, this,
                    [&] { asked.append(tree->GetItemPosition(tree->FindNextItem(ItemAt(1)))); });
        Select(1);
        QVERIFY(Edit("editCopy"));
        Select(0);
        QVERIFY(Edit("editPaste"));
        disconnect(watch);
        QCOMPARE(asked, QList<qsizetype>{2});
        positionsAreWalked();
        // A move, a delete and its undo.
        NoteClipboard()->moveByDrop(ItemAt(2), ItemAt(7));
        positionsAreWalked();
        Select(3);
        QVERIFY(Frame()->triggerAction("noteDelete"));
        positionsAreWalked();
        QVERIFY(Edit("editUndo"));
        positionsAreWalked();
        VerifyAgree();
    }

    void cutAndPaste_data()
    {
        QTest::addColumn<int>("source");
        QTest::addColumn<int>("target");
        QTest::addColumn<bool>("targetExpanded");
        QTest::addColumn<QString>("shape");
        QTest::addColumn<int>("movedTo");
        QTest::addColumn<int>("level");
        QTest::newRow("onto a collapsed note: after its sub-tree")
            << 5 << 6 << false << "A(A1(A1a) A2) C(C1) B" << 7 << 1;
        QTest::newRow("onto an expanded note: first among its children")
            << 2 << 6 << true << "A(A2) B C(A1(A1a) C1)" << 5 << 2;
        QTest::newRow("onto a collapsed note with children")
            << 2 << 6 << false << "A(A2) B C(C1) A1(A1a)" << 6 << 1;
        QTest::newRow("onto the root: first below it")
            << 6 << 0 << true << "C(C1) A(A1(A1a) A2) B" << 1 << 1;
        QTest::newRow("a deep note up to the top level")
            << 3 << 5 << false << "A(A1 A2) B A1a C(C1)" << 5 << 1;
        QTest::newRow("onto the next sibling")
            << 2 << 4 << false << "A(A2 A1(A1a)) B C(C1)" << 3 << 2;
    }
    void cutAndPaste()
    {
        QFETCH(int, source);
        QFETCH(int, target);
        QFETCH(bool, targetExpanded);
        QFETCH(QString, shape);
        QFETCH(int, movedTo);
        QFETCH(int, level);
        ScriptedPrompter prompter;
        Start();
        const QString title = ItemAt(source).data().toString();
        const QString text = Doc()->GetNodeText(source);
        Select(source);
        QVERIFY(Edit("editCut"));
        QVERIFY(!Doc()->IsModified()); // nothing moves yet
        QVERIFY(!NoteClipboard()->canUndo());
        Tree()->setExpanded(ItemAt(target), targetExpanded);
        Select(target);
        QVERIFY(Edit("editPaste"));

        QVERIFY(prompter.messages.isEmpty());
        QCOMPARE(Outline(), shape);
        VerifyAgree();
        QCOMPARE(Doc()->GetNodeList().GetAt(movedTo)->GetTitle(), title);
        QCOMPARE(Doc()->GetNodeList().GetAt(movedTo)->GetLevel(), quint32(level));
        QCOMPARE(Tree()->currentIndex(), ItemAt(movedTo));
        QCOMPARE(Tree()->GetCurrentPos(), unsigned(movedTo));
        QCOMPARE(Text()->GetText(), text);
        QVERIFY(Doc()->IsModified());
        // The cut note is gone: there is nothing left to paste.
        QVERIFY(!NoteClipboard()->canPaste());

        // Saved and opened again, the outline has the same shape.
        Frame()->triggerAction("fileSave");
        app.reset();
        app = std::make_unique<Application>();
        QVERIFY(app->InitInstance({m_file}));
        QCOMPARE(Outline(), shape);
    }

    void refusedMoves_data()
    {
        QTest::addColumn<int>("source");
        QTest::addColumn<int>("target");
        QTest::newRow("onto itself") << 1 << 1;
        QTest::newRow("onto its own child") << 1 << 2;
        QTest::newRow("onto a deeper descendant") << 1 << 3;
        QTest::newRow("onto the collapsed note before it") << 4 << 2;
    }
    void refusedMoves()
    {
        QFETCH(int, source);
        QFETCH(int, target);
        ScriptedPrompter prompter;
        Start();
        Tree()->setExpanded(ItemAt(2), false);
        Select(source);
        QVERIFY(Edit("editCut"));
        Select(target);
        QVERIFY(Edit("editPaste"));
        QCOMPARE(prompter.messages, QStringList{"Cannot cut and paste within one's self!"});
        QCOMPARE(Outline(), QStringLiteral("A(A1(A1a) A2) B C(C1)"));
        QVERIFY(NoteClipboard()->canPaste()); // the cut stays pending
        QVERIFY(!Doc()->IsModified());
    }

    void copyAndPaste()
    {
        ScriptedPrompter prompter;
        Start();
        Select(1);
        Text()->setPlainText(QStringLiteral("typed into A"));
        QVERIFY(Edit("editCopy"));
        Doc()->SetModifiedFlag(false);
        // Right after Copy a copy may go onto the note itself: collapsed, it takes the copy
        // after its sub-tree.
        Tree()->setExpanded(ItemAt(1), false);
        QVERIFY(Edit("editPaste"));
        QCOMPARE(Outline(), QStringLiteral("A(A1(A1a) A2) A(A1(A1a) A2) B C(C1)"));
        VerifyAgree();
        QCOMPARE(Doc()->GetNodeText(5), QStringLiteral("typed into A"));
        QCOMPARE(Tree()->GetCurrentPos(), 5u);
        QVERIFY(Doc()->IsModified());
        // A second Paste onto the copied note is refused.
        Select(1);
        QVERIFY(Edit("editPaste"));
        QCOMPARE(prompter.messages, QStringList{"Cannot cut and paste within one's self!"});
        QCOMPARE(Doc()->GetNodeList().GetCount(), 11);
    }

    // Undo takes the last change back, Redo makes it again, as often as asked: notes are never
    // inserted twice, they come back exactly where they were even where the placement rule of a
    // paste would put them elsewhere, and back at the opened state nothing is left to save.
    void undoAndRedoAlternate_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("source");
        QTest::addColumn<int>("target");
        QTest::addColumn<QString>("after");
        QTest::newRow("cut and paste") << "cut" << 4 << 5 << "A(A1(A1a)) B A2 C(C1)";
        QTest::newRow("cut and paste a first child down")
            << "cut" << 2 << 4 << "A(A2 A1(A1a)) B C(C1)";
        QTest::newRow("copy and paste") << "copy" << 5 << 7 << "A(A1(A1a) A2) B C(C1 B)";
        QTest::newRow("delete a first child") << "delete" << 2 << 0 << "A(A2) B C(C1)";
        QTest::newRow("delete after an expanded sibling")
            << "delete" << 4 << 0 << "A(A1(A1a)) B C(C1)";
        QTest::newRow("delete a top-level note") << "delete" << 6 << 0 << "A(A1(A1a) A2) B";
    }
    void undoAndRedoAlternate()
    {
        QFETCH(QString, action);
        QFETCH(int, source);
        QFETCH(int, target);
        QFETCH(QString, after);
        const QString before = QStringLiteral("A(A1(A1a) A2) B C(C1)");
        ScriptedPrompter prompter;
        Start();
        Select(source);
        if (action == QLatin1String("delete")) {
            QVERIFY(Frame()->triggerAction("noteDelete"));
        } else {
            QVERIFY(Edit(action == QLatin1String("cut") ? "editCut" : "editCopy"));
            Select(target);
            QVERIFY(Edit("editPaste"));
        }
        QCOMPARE(Outline(), after);
        for (int round = 0; round < 3; ++round) {
            QVERIFY(Edit("editUndo"));
            QCOMPARE(Outline(), before);
            VerifyAgree();
            QVERIFY(!Doc()->IsModified());
            QVERIFY(!NoteClipboard()->canUndo());
            QVERIFY(Edit("editRedo"));
            QCOMPARE(Outline(), after);
            VerifyAgree();
            QVERIFY(Doc()->IsModified());
            QVERIFY(!NoteClipboard()->canRedo());
        }
        QVERIFY(prompter.messages.isEmpty());
    }

    // Undo of a pasted copy takes it away without the question Delete Note asks.
    void undoOfACopyDoesNotAsk()
    {
        Registry::WarningOnDelete.Set(1);
        ScriptedPrompter prompter;
        Start();
        Select(5);
        QVERIFY(Edit("editCopy"));
        QVERIFY(Edit("editPaste"));
        QCOMPARE(Doc()->GetNodeList().GetCount(), 8);
        QVERIFY(Edit("editUndo"));
        QVERIFY(prompter.messages.isEmpty());
        QCOMPARE(Outline(), QStringLiteral("A(A1(A1a) A2) B C(C1)"));
    }

    // After Delete Note, Paste pastes the deleted notes, a copy each time, placed as any paste
    // is; a cut or copied note that went with them is never reached, and its cut mark is gone.
    void pasteAfterDelete_data()
    {
        QTest::addColumn<bool>("cut");
        QTest::addColumn<bool>("undo");
        QTest::addColumn<QString>("shape");
        QTest::newRow("copy, delete") << false << false << "B A(A1(A1a) A2) C(C1)";
        QTest::newRow("copy, delete, undo")
            << false << true << "A(A1(A1a) A2) B A(A1(A1a) A2) C(C1)";
        QTest::newRow("cut, delete") << true << false << "B A(A1(A1a) A2) C(C1)";
        QTest::newRow("cut, delete, undo") << true << true << "A(A1(A1a) A2) B A(A1(A1a) A2) C(C1)";
    }
    void pasteAfterDelete()
    {
        QFETCH(bool, cut);
        QFETCH(bool, undo);
        QFETCH(QString, shape);
        ScriptedPrompter prompter;
        Start();
        Select(2);
        QVERIFY(Edit(cut ? "editCut" : "editCopy"));
        Select(1);
        QVERIFY(Frame()->triggerAction("noteDelete")); // A, and A1 with it
        if (undo)
            QVERIFY(Edit("editUndo"));
        QCOMPARE(Tree()->GetModel()->GetCutNote(), qsizetype(0));
        Select(undo ? 5 : 1); // B
        Tree()->setFocus();
        QTRY_VERIFY(Tree()->hasFocus());
        QVERIFY(NoteClipboard()->canPaste());
        QVERIFY(Frame()->isActionEnabled("editPaste"));
        QVERIFY(Edit("editPaste"));
        QCOMPARE(Outline(), shape);
        VerifyAgree();
        QCOMPARE(Tree()->currentIndex().data().toString(), QStringLiteral("A"));
        // Again: one more copy.
        const qsizetype count = Doc()->GetNodeList().GetCount();
        QVERIFY(Frame()->isActionEnabled("editPaste"));
        QVERIFY(Edit("editPaste"));
        QCOMPARE(Doc()->GetNodeList().GetCount(), count + 4);
        VerifyAgree();
        // A drag in between moves notes but leaves the deleted ones to paste.
        NoteClipboard()->moveByDrop(ItemAt(1), ItemAt(Doc()->GetNodeList().GetCount()));
        Select(1);
        QVERIFY(Edit("editPaste"));
        QCOMPARE(Doc()->GetNodeList().GetCount(), count + 8);
        QCOMPARE(Tree()->currentIndex().data().toString(), QStringLiteral("A"));
        QVERIFY(prompter.messages.isEmpty());
    }

    // What is being typed is a step of its own: Undo from the outline takes it back before the
    // change made before it, and Redo brings it again.
    void typingIsAStep()
    {
        Start();
        Select(5);
        QVERIFY(Edit("editCopy"));
        QVERIFY(Edit("editPaste"));
        Text()->setPlainText(QStringLiteral("typed into the copy"));
        QVERIFY(Edit("editUndo")); // the typing
        QCOMPARE(Doc()->GetNodeText(6), QStringLiteral("b"));
        QCOMPARE(Text()->GetText(), QStringLiteral("b"));
        QVERIFY(Edit("editUndo")); // the copy
        QCOMPARE(Doc()->GetNodeList().GetCount(), 7);
        QVERIFY(Edit("editRedo"));
        QVERIFY(Edit("editRedo"));
        QCOMPARE(Doc()->GetNodeText(6), QStringLiteral("typed into the copy"));
        QCOMPARE(Tree()->GetCurrentPos(), 6u);
        QCOMPARE(Text()->GetText(), QStringLiteral("typed into the copy"));
        Select(7);
        Text()->setPlainText(QStringLiteral("typed into C"));
        QVERIFY(Frame()->triggerAction("noteDelete"));
        QVERIFY(Edit("editUndo"));
        QCOMPARE(Doc()->GetNodeText(7), QStringLiteral("typed into C"));
    }

    void cutShowsTheGreyPicture()
    {
        Start({{"Travel", "", 1, 12}, {"Other", "", 1, 2}});
        Select(1);
        QVERIFY(Edit("editCut"));
        const auto normal = [this](const QModelIndex& item) {
            return Tree()->PictureOf(item).pixmap(16, 16, QIcon::Normal).toImage();
        };
        QCOMPARE(normal(ItemAt(1)), IconStripPicture(31).pixmap(16, 16).toImage());
        // A cut changes nothing: there is nothing to undo, and the note stays grey until the paste.
        QVERIFY(!Frame()->isActionEnabled("editUndo"));
        QCOMPARE(normal(ItemAt(1)), IconStripPicture(31).pixmap(16, 16).toImage());
        Select(2);
        QVERIFY(Edit("editPaste"));
        QCOMPARE(Tree()->PictureOf(ItemAt(2)).cacheKey(), IconStripPicture(12).cacheKey());
    }

    // --- dragging

    QPoint Centre(int pos) const { return Tree()->visualRect(ItemAt(pos)).center(); }

    // Whether the dragged note's picture follows the pointer.
    bool DragPictureShown() const
    {
        const auto* picture = Tree()->viewport()->findChild<QLabel*>(QStringLiteral("dragPicture"));
        return picture && picture->isVisible();
    }

    void Drag(const QList<QPoint>& path, Qt::MouseButton button = Qt::LeftButton)
    {
        QWidget* viewport = Tree()->viewport();
        QTest::mousePress(viewport, button, {}, path.first());
        for (const QPoint& at : path.mid(1))
            QTest::mouseMove(viewport, at);
        QTest::mouseRelease(viewport, button, {}, path.last());
    }

    void dragging_data()
    {
        QTest::addColumn<int>("source");
        QTest::addColumn<QList<int>>("over"); // the notes the pointer passes, the last released on
        QTest::addColumn<QString>("shape");
        QTest::addColumn<QString>("message");
        QTest::newRow("onto the next sibling") << 5 << QList<int>{6} << "A(A1(A1a) A2) C(C1) B"
                                               << "";
        QTest::newRow("onto an expanded note") << 7 << QList<int>{4, 1} << "A(C1 A1(A1a) A2) B C"
                                               << "";
        QTest::newRow("onto the collapsed note before it")
            << 6 << QList<int>{5} << "A(A1(A1a) A2) B C(C1)"
            << "Cannot drag a note on top of itself!";
        QTest::newRow("released where it started") << 5 << QList<int>{} << "A(A1(A1a) A2) B C(C1)"
                                                   << "Cannot drag a note on top of itself!";
        QTest::newRow("released over empty space: the last note passed")
            << 2 << QList<int>{7, -1} << "A(A2) B C(C1 A1(A1a))"
            << "";
    }
    void dragging()
    {
        QFETCH(int, source);
        QFETCH(QList<int>, over);
        QFETCH(QString, shape);
        QFETCH(QString, message);
        ScriptedPrompter prompter;
        Start();
        Tree()->setExpanded(ItemAt(5), false);
        Tree()->setExpanded(ItemAt(6), false);
        Tree()->setExpanded(ItemAt(6), over != QList<int>{6}); // collapsed when dropped on
        Frame()->resize(400, 600);
        Frame()->show();
        QVERIFY(QTest::qWaitForWindowExposed(Frame()));
        QList<QPoint> path{Centre(source), Centre(source) + QPoint(0, 30)};
        for (int pos : over)
            path << (pos < 0 ? QPoint(20, Tree()->viewport()->height() - 5) : Centre(pos));
        if (over.isEmpty())
            path << Centre(source) + QPoint(1, 0);
        Drag(path);
        QCOMPARE(prompter.messages, message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(Outline(), shape);
        VerifyAgree();
        QVERIFY(!DragPictureShown());
        QVERIFY(!NoteClipboard()->dropTarget().isValid());
        if (message.isEmpty()) {
            QVERIFY(Doc()->IsModified());
            // Undo moves it back where it was.
            QVERIFY(Edit("editUndo"));
            QCOMPARE(Outline(), QStringLiteral("A(A1(A1a) A2) B C(C1)"));
        }
    }

    // A click that wobbles less than the drag distance is a click; the other button never drags.
    void clicksAreNotDrags()
    {
        ScriptedPrompter prompter;
        Start();
        Frame()->show();
        QVERIFY(QTest::qWaitForWindowExposed(Frame()));
        Drag({Centre(5), Centre(5) + QPoint(1, 1), Centre(5) + QPoint(2, 0)});
        Drag({Centre(5), Centre(5) + QPoint(0, 40), Centre(7)}, Qt::RightButton);
        QVERIFY(prompter.messages.isEmpty());
        QCOMPARE(Outline(), QStringLiteral("A(A1(A1a) A2) B C(C1)"));
        QVERIFY(!DragPictureShown());
    }

    // Starting a drag gives a pending cut its picture back; the cut stays and still pastes.
    void dragClearsTheCutMark()
    {
        Start({{"Travel", "", 1, 12}, {"Other", "", 1, 2}, {"Third", "", 1, 2}});
        Frame()->show();
        QVERIFY(QTest::qWaitForWindowExposed(Frame()));
        Select(1);
        QVERIFY(Edit("editCut"));
        QWidget* viewport = Tree()->viewport();
        QTest::mousePress(viewport, Qt::LeftButton, {}, Centre(3));
        QTest::mouseMove(viewport, Centre(3) + QPoint(0, -40));
        QVERIFY(DragPictureShown());
        QCOMPARE(Tree()->PictureOf(ItemAt(1)).cacheKey(), IconStripPicture(12).cacheKey());
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, Centre(3) + QPoint(0, -40));
        QCOMPARE(Outline(), QStringLiteral("Travel Third Other")); // dropped after Travel
        Select(3);
        QVERIFY(Edit("editPaste"));
        QCOMPARE(Outline(), QStringLiteral("Third Other Travel"));
    }

    // Dragging past the top or bottom of the pane scrolls it one line per move.
    void dragScrolls()
    {
        QList<TestNote> notes;
        for (int i = 1; i <= 200; ++i)
            notes.append({QStringLiteral("n%1").arg(i), QString(), 1});
        Start(notes);
        Frame()->resize(300, 400);
        Frame()->show();
        QVERIFY(QTest::qWaitForWindowExposed(Frame()));
        QWidget* viewport = Tree()->viewport();
        QScrollBar* bar = Tree()->verticalScrollBar();
        QTest::mousePress(viewport, Qt::LeftButton, {}, Centre(2));
        const QPoint below(20, viewport->height() + 10);
        for (int i = 0; i < 5; ++i)
            QTest::mouseMove(viewport, below + QPoint(0, i));
        QCOMPARE(bar->value(), 5 * bar->singleStep());
        QTest::mouseMove(viewport, QPoint(20, -10));
        QCOMPARE(bar->value(), 4 * bar->singleStep());
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(20, -10));
    }

    // An outline made from nothing with the commands alone is saved as it was made.
    void saveWritesWhatTheCommandsMade()
    {
        ScriptedPrompter prompter;
        app = std::make_unique<Application>();
        QVERIFY(app->InitInstance({}));
        prompter.catalogue = Choose(QStringLiteral("Holiday details"), 12);
        Frame()->triggerAction("noteInsert");
        Text()->setPlainText(QStringLiteral("Pack"));
        prompter.catalogue = Choose(QStringLiteral("Blank"), 12);
        prompter.renameAnswers << QStringLiteral("Tickets");
        prompter.iconAnswers << 7;
        Frame()->triggerAction("noteInsertSub");
        prompter.catalogue = Choose(QStringLiteral("Date"), 9);
        prompter.dateAnswers << std::make_pair(QDate(2026, 12, 30), QDate(2027, 1, 3));
        Frame()->triggerAction("noteInsertSub");
        prompter.catalogue = Choose(QStringLiteral("Friends"), 10);
        Select(1);
        Frame()->triggerAction("noteInsert");
        Select(2);
        Tree()->RenameSelected(QStringLiteral("Train tickets"));
        prompter.iconAnswers << 18;
        Frame()->triggerAction("noteChangeIcon");
        prompter.catalogue = Choose(QStringLiteral("Jobs"), 16);
        Frame()->triggerAction("noteInsert");
        Frame()->triggerAction("noteDelete");
        VerifyAgree();

        const QString target = m_dir.filePath(QStringLiteral("made.nte"));
        prompter.fileAnswers << target;
        Frame()->triggerAction("fileSave");
        QCOMPARE(ReadNotes(target),
                 (QList<TestNote>{{"Holiday details", "Pack", 1, 12},
                                  {"Train tickets", "", 2, 18},
                                  {"Date", "December 30, 2026 to January 3, 2027", 3, 9},
                                  {"Friends", "", 1, 10}}));
    }
};

JOTTERWICK_GUI_TEST_MAIN(TestOutline)
#include "test_outline.moc"
