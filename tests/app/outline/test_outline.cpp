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

    void start(const QList<TestNote>& notes = fixture())
    {
        m_file = m_dir.filePath(QStringLiteral("outline.nte"));
        startOn(m_file, notes);
        tree()->onExpandAll();
    }

    QModelIndex itemAt(int pos) const
    {
        QModelIndex item = tree()->rootItem();
        for (int i = 0; i < pos && item.isValid(); ++i)
            item = tree()->findNextItem(item);
        return item;
    }

    void select(int pos)
    {
        const QModelIndex item = itemAt(pos);
        QVERIFY(item.isValid());
        tree()->setCurrentIndex(item);
    }

    QString outline() const { return shape(tree()->rootItem()); }

    // The level of the deepest expanded item anywhere in the tree (0: the root).
    int deepestExpandedLevel() const
    {
        int deepest = 0;
        const QAbstractItemModel* model = tree()->model();
        std::vector<std::pair<QModelIndex, int>> pending{{tree()->rootItem(), 0}};
        while (!pending.empty()) {
            const auto [item, level] = pending.back();
            pending.pop_back();
            if (tree()->isExpanded(item))
                deepest = qMax(deepest, level);
            for (int i = 0; i < model->rowCount(item); ++i)
                pending.emplace_back(model->index(i, 0, item), level + 1);
        }
        return deepest;
    }

    // The status bar says that expanding stopped short, once for each check; the next check
    // expects it to be said again.
    bool saidExpandStopped() const
    {
        const bool said = frame()->statusBar()->currentMessage().contains(
            QStringLiteral("more than %1 levels deep").arg(OutlineView::kMaxExpandLevel));
        frame()->statusBar()->clearMessage();
        return said;
    }

    // The tree and the node list tell the same outline: one item per note, in order, with the
    // note's title as label, its level as depth and its icon as picture.
    void verifyAgree() const
    {
        const NoteList& list = doc()->nodeList();
        QCOMPARE(tree()->countDescendants(tree()->rootItem()), unsigned(list.count()));
        QModelIndex item = tree()->rootItem();
        for (qsizetype pos = 1; pos <= list.count(); ++pos) {
            item = tree()->findNextItem(item);
            QVERIFY(item.isValid());
            QCOMPARE(tree()->itemPosition(item), pos);
            const Note* node = list.at(pos);
            QCOMPARE(item.data().toString(), node->title());
            quint32 depth = 0;
            for (QModelIndex up = item; up != tree()->rootItem(); up = up.parent())
                ++depth;
            QCOMPARE(depth, node->level());
            QCOMPARE(tree()->pictureOf(item).cacheKey(), iconStripPicture(node->icon()).cacheKey());
        }
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    void init() { clearSettings(); }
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
        prompter.catalogue = choose(QStringLiteral("New"), 12);
        start();
        select(selected);
        if (selected != 0)
            text()->setPlainText(QStringLiteral("typed before"));
        QVERIFY(frame()->triggerAction(sub ? "noteInsertSub" : "noteInsert"));

        QCOMPARE(prompter.catalogueRequests.size(), 1);
        QCOMPARE(prompter.catalogueRequests[0].title,
                 sub ? QStringLiteral("Insert Sub-Item") : QStringLiteral("Insert Note"));
        QVERIFY(prompter.catalogueRequests[0].insertEnabled);
        QCOMPARE(outline(), shape);
        verifyAgree();
        const Note* added = doc()->nodeList().at(newPos);
        QCOMPARE(added->title(), QStringLiteral("New"));
        QCOMPARE(added->level(), quint32(level));
        QCOMPARE(added->icon(), 12u);
        QVERIFY(added->text().isEmpty());
        // The new note is selected and shown; the text typed into the old one was kept.
        QCOMPARE(tree()->currentIndex(), itemAt(newPos));
        QCOMPARE(tree()->currentPos(), unsigned(newPos));
        QVERIFY(text()->toPlainText().isEmpty());
        QVERIFY(!text()->isReadOnly());
        if (selected != 0)
            QCOMPARE(doc()->nodeText(selected < newPos ? selected : selected + 1),
                     QStringLiteral("typed before"));
        QVERIFY(doc()->isModified());
    }

    void insertIntoAnEmptyDocument()
    {
        ScriptedPrompter prompter;
        prompter.catalogue = choose(QStringLiteral("First"), 3);
        app = std::make_unique<Application>();
        QVERIFY(app->initInstance({}));
        frame()->triggerAction("noteInsertSub");
        frame()->triggerAction("noteInsertSub");
        frame()->triggerAction("noteInsert");
        QCOMPARE(outline(), QStringLiteral("First(First First)"));
        verifyAgree();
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
        prompter.catalogue = choose(QStringLiteral("Blank"), 5);
        prompter.renameAnswers << name;
        prompter.iconAnswers << icon;
        start();
        select(5);
        frame()->triggerAction("noteInsert");
        QCOMPARE(prompter.renameRequests, QStringList{QString()});
        QCOMPARE(prompter.iconRequests, iconDialogs);
        // The icon dialog opens on the plain note picture, not on the catalogue's row.
        QCOMPARE(prompter.iconsShown, iconDialogs ? QList<int>{0} : QList<int>{});
        if (title.isEmpty()) {
            QCOMPARE(outline(), QStringLiteral("A(A1(A1a) A2) B C(C1)"));
            QVERIFY(!doc()->isModified());
            return;
        }
        QCOMPARE(outline(), QStringLiteral("A(A1(A1a) A2) B %1 C(C1)").arg(title));
        QCOMPARE(doc()->nodeList().at(6)->icon(), quint32(*icon));
        verifyAgree();
    }

    // A catalogue name is a title, whatever backslashes it holds, in the tree and in the file.
    void catalogueNameWithABackslash()
    {
        ScriptedPrompter prompter;
        prompter.catalogue = choose(QStringLiteral("Mon\\Fri opening hours"), 4);
        start();
        select(7);
        QVERIFY(frame()->triggerAction("noteInsertSub"));
        QCOMPARE(doc()->nodeList().at(8)->title(), QStringLiteral("Mon\\Fri opening hours"));
        verifyAgree();
        frame()->triggerAction("fileSave");
        QCOMPARE(readNotes(m_file).value(7).title, QStringLiteral("Mon\\Fri opening hours"));
    }

    void cancelledCatalogueInsertsNothing()
    {
        ScriptedPrompter prompter;
        start();
        select(1);
        frame()->triggerAction("noteInsert");
        QCOMPARE(prompter.catalogueRequests.size(), 1);
        QCOMPARE(doc()->nodeList().count(), 7);
        QVERIFY(!doc()->isModified());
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
        prompter.catalogue = choose(name, 9);
        const QDate first(2002, 5, 3);
        const QDate last(2002, 5, 7);
        if (picked)
            prompter.dateAnswers << std::make_pair(first, last);
        start();
        select(5);
        frame()->triggerAction("noteInsert");
        QCOMPARE(prompter.dateRequests, asked ? 1 : 0);
        const QString expected = asked && picked ? formatDateRange(first, last) : QString();
        QCOMPARE(doc()->nodeText(6), expected);
        QCOMPARE(text()->toPlainText(), expected);
        // Selecting another note writes the shown text back, unchanged.
        select(1);
        QCOMPARE(doc()->nodeText(6), expected);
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
        start();
        select(selected);
        const QPersistentModelIndex parent = itemAt(selected).parent();
        // What is being typed goes onto the note clipboard with the note.
        const QString original = doc()->nodeText(selected);
        text()->setPlainText(QStringLiteral("typed"));
        QVERIFY(frame()->isActionEnabled("noteDelete"));
        QVERIFY(frame()->triggerAction("noteDelete"));

        QVERIFY(prompter.messages.isEmpty()); // the warning option is off
        QCOMPARE(outline(), shape);
        verifyAgree();
        QCOMPARE(doc()->nodeList().count(), 7 - clipped.size());
        QStringList titles;
        for (const Note& n : doc()->clipList())
            titles << n.title();
        QCOMPARE(titles, clipped);
        QCOMPARE(doc()->clipList().at(1)->text(), QStringLiteral("typed"));
        QCOMPARE(tree()->currentIndex().data().toString(), selectedAfter);
        QCOMPARE(tree()->selectedItem(), tree()->currentIndex());
        QCOMPARE(qsizetype(tree()->currentPos()), tree()->itemPosition(tree()->currentIndex()));
        const unsigned shownPos = tree()->currentPos();
        QCOMPARE(text()->text(), shownPos ? doc()->nodeText(shownPos) : QString());
        QCOMPARE(noteClipboard()->deletedParent(), QModelIndex(parent));
        QVERIFY(doc()->isModified());
        // Undo puts the notes back where they stood, the typed text with them, and shows it.
        QVERIFY(edit("editUndo"));
        QCOMPARE(outline(), QStringLiteral("A(A1(A1a) A2) B C(C1)"));
        verifyAgree();
        QCOMPARE(tree()->currentPos(), unsigned(selected));
        QCOMPARE(text()->text(), QStringLiteral("typed"));
        // The typing was a step of its own, before the delete.
        QVERIFY(doc()->isModified());
        QVERIFY(edit("editUndo"));
        QCOMPARE(text()->text(), original);
        QVERIFY(!doc()->isModified());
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
        Registry::WarningOnDelete.setValue(option);
        ScriptedPrompter prompter;
        if (answer)
            prompter.messageAnswers << *answer;
        start();
        select(selected);
        frame()->triggerAction("noteDelete");
        QCOMPARE(prompter.messages, question.isEmpty() ? QStringList() : QStringList{question});
        if (!question.isEmpty())
            QCOMPARE(prompter.messageStyles[0],
                     (MessageStyle{MessageButtons::YesNo, MessageIcon::Question}));
        QCOMPARE(doc()->nodeList().count(), left);
        verifyAgree();
        // Declined: nothing changed, not even the note clipboard or the history.
        if (left == 7) {
            QVERIFY(doc()->clipList().isEmpty());
            QVERIFY(!noteClipboard()->canUndo());
            QVERIFY(!doc()->isModified());
        }
    }

    void theRootCannotBeDeleted()
    {
        ScriptedPrompter prompter;
        start();
        select(0);
        QVERIFY(!frame()->isActionEnabled("noteDelete"));
        editing()->deleteSelected();
        QCOMPARE(prompter.messages, QStringList{QStringLiteral("You cannot the root item!")});
        QCOMPARE(prompter.messageStyles[0],
                 (MessageStyle{MessageButtons::Ok, MessageIcon::Warning}));
        QCOMPARE(doc()->nodeList().count(), 7);
    }

    void deleteChildrenKeepsTheParent()
    {
        start();
        select(3); // inside what goes: the selection moves to the parent
        text()->setPlainText(QStringLiteral("typed"));
        editing()->deleteChildren(itemAt(1));
        QCOMPARE(outline(), QStringLiteral("A B C(C1)"));
        verifyAgree();
        QCOMPARE(tree()->currentIndex(), itemAt(1));
        QCOMPARE(tree()->currentPos(), 1u);
        QCOMPARE(text()->text(), QStringLiteral("a"));
        // One step, undone at once.
        QVERIFY(edit("editUndo"));
        QCOMPARE(outline(), QStringLiteral("A(A1(A1a) A2) B C(C1)"));
        verifyAgree();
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
        start();
        select(selected);
        const QString before = itemAt(selected).data().toString();
        tree()->renameSelected(name);
        QCOMPARE(itemAt(selected).data().toString(), label);
        verifyAgree();
        const bool changed = label == name && selected != 0 && name != before;
        QCOMPARE(doc()->isModified(), changed);
        if (changed) {
            frame()->triggerAction("fileSave");
            QCOMPARE(readNotes(m_file).value(selected - 1).title, label);
        }
    }

    // F2 (the Rename command) edits the label in place; Return keeps the new name, Escape the old.
    void renameInPlace()
    {
        start();
        select(5);
        tree()->setFocus();
        QVERIFY(frame()->isActionEnabled("noteRename"));
        frame()->triggerAction("noteRename");
        auto* editor = tree()->findChild<QLineEdit*>();
        QTRY_VERIFY(editor && editor->isVisible());
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("Bee"));
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(itemAt(5).data().toString(), QStringLiteral("Bee"));
        QCOMPARE(doc()->nodeList().at(5)->title(), QStringLiteral("Bee"));
        QVERIFY(doc()->isModified());

        frame()->triggerAction("noteRename");
        QTRY_VERIFY((editor = tree()->findChild<QLineEdit*>()) && editor->isVisible());
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("Wasp"));
        QTest::keyClick(editor, Qt::Key_Escape);
        QTRY_VERIFY(!editor || !editor->isVisible());
        QCOMPARE(itemAt(5).data().toString(), QStringLiteral("Bee"));
        QCOMPARE(doc()->nodeList().at(5)->title(), QStringLiteral("Bee"));
        QVERIFY(!(itemAt(0).flags() & Qt::ItemIsEditable));
    }

    // While a title is being typed, the Edit commands offer and do what their keys do there: they
    // work on the title's text, also from the Edit menu, and leave the note where it is.
    void editCommandsWorkOnATitleBeingTyped()
    {
        start();
        QMenu* editMenu = frame()->menuBar()->actions().value(1)->menu();
        QVERIFY(editMenu);
        select(5);
        tree()->setFocus();
        QTRY_VERIFY(tree()->hasFocus());
        frame()->triggerAction("noteRename");
        // The box the title is typed in; a closed one may linger until it is deleted.
        const auto typing = [this]() -> QLineEdit* {
            for (QLineEdit* box : tree()->findChildren<QLineEdit*>()) {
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
                on += frame()->action(id)->isEnabled() ? u'1' : u'0';
            return on;
        };

        editor->setSelection(0, 1);
        editMenu->popup(frame()->mapToGlobal(QPoint(0, 0)));
        QTRY_VERIFY(editMenu->isVisible());
        QCOMPARE(state(), QStringLiteral("1100"));
        frame()->action("editCut")->trigger();
        editMenu->close();
        QTRY_VERIFY(editor->hasFocus());
        QCOMPARE(editor->text(), QString());
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("B"));
        QCOMPARE(state(), QStringLiteral("0011"));
        QVERIFY(frame()->triggerAction("editPaste"));
        QVERIFY(frame()->triggerAction("editPaste"));
        QCOMPARE(editor->text(), QStringLiteral("BB"));
        QVERIFY(frame()->triggerAction("editUndo"));
        QVERIFY(editor->text() != QStringLiteral("BB"));
        QTest::keyClick(editor, Qt::Key_Escape);
        QTRY_VERIFY(tree()->hasFocus());

        // The menu bar taking the keyboard ends the typing; the commands are the outline's again.
        frame()->triggerAction("noteRename");
        QTRY_VERIFY((editor = typing()));
        editor->setFocus();
        QTRY_VERIFY(editor->hasFocus());
        editor->setSelection(0, 1);
        frame()->menuBar()->setFocus(Qt::MenuBarFocusReason);
        QTRY_VERIFY(!typing());
        QCOMPARE(state(), QStringLiteral("1100"));

        // The note itself was neither cut nor moved, and no paste of notes waits.
        QVERIFY(!noteClipboard()->clipSource().isValid());
        QCOMPARE(notes(doc()->nodeList()), fixture());
    }

    // The toolbar's Edit button and the Edit menu show what the title's box can do as the user
    // selects and types in it, with no menu opened to bring the state up to date.
    void editCommandsFollowTheTitleAsItIsTyped()
    {
        start();
        select(5);
        tree()->setFocus();
        QTRY_VERIFY(tree()->hasFocus());
        QApplication::clipboard()->clear();
        QVERIFY(frame()->triggerAction("noteRename"));
        QLineEdit* editor = nullptr;
        QTRY_VERIFY((editor = tree()->renameBoxWithFocus()));
        editor->deselect();
        QVERIFY(!frame()->isActionEnabled("editCut"));
        QVERIFY(!frame()->isActionEnabled("editUndo"));
        editor->setSelection(0, 1);
        QVERIFY(frame()->isActionEnabled("editCut"));
        QVERIFY(frame()->isActionEnabled("editCopy"));
        QTest::keyClicks(editor, QStringLiteral("W"));
        QVERIFY(!frame()->isActionEnabled("editCopy"));
        QVERIFY(frame()->isActionEnabled("editUndo"));
        QTest::keyClick(editor, Qt::Key_Escape);
        QTRY_VERIFY(tree()->hasFocus());
        // Back in the outline the commands are the outline's again.
        QVERIFY(frame()->isActionEnabled("editCopy"));
    }

    // --- icons

    void changeIcon()
    {
        ScriptedPrompter prompter;
        prompter.iconAnswers << 2 << std::nullopt;
        start();
        select(0);
        QVERIFY(!frame()->isActionEnabled("noteChangeIcon"));
        select(5);
        const int own = int(doc()->nodeList().at(5)->icon());
        QVERIFY(frame()->triggerAction("noteChangeIcon"));
        QCOMPARE(doc()->nodeList().at(5)->icon(), 2u);
        QVERIFY(doc()->isModified());
        verifyAgree();
        frame()->triggerAction("fileSave");
        QCOMPARE(readNotes(m_file).value(4).icon, 2u);
        // Cancelled: nothing changes.
        frame()->triggerAction("noteChangeIcon");
        QCOMPARE(doc()->nodeList().at(5)->icon(), 2u);
        QVERIFY(!doc()->isModified());
        // Each time the dialog opens on the note's picture as it then is.
        QCOMPARE(prompter.iconsShown, (QList<int>{own, 2}));
    }

    // Icons a foreign file may hold: shown as nothing, never a crash, saved back as they were.
    void iconsOutsideTheStrip()
    {
        start({{"Neg", "", 1, 0xFFFFFFFFu}, {"Big", "", 1, 40}, {"Huge", "", 1, 100000}});
        verifyAgree();
        QVERIFY(tree()->pictureOf(itemAt(1)).isNull());
        tree()->markItem(itemAt(2), true);
        QVERIFY(tree()->pictureOf(itemAt(2)).isNull());
        doc()->setModifiedFlag();
        frame()->triggerAction("fileSave");
        QList<quint32> icons;
        for (const TestNote& n : readNotes(m_file))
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
        start({{"Cut", "", 1, icon}, {"Other", "", 1, 2}});
        const QModelIndex item = itemAt(1);
        const auto picture = [](const QIcon& i, QIcon::Mode mode) {
            return i.pixmap(16, 16, mode).toImage();
        };
        tree()->markItem(item, true);
        if (grey == int(icon)) {
            QCOMPARE(tree()->pictureOf(item).cacheKey(), iconStripPicture(icon).cacheKey());
        } else {
            QCOMPARE(picture(tree()->pictureOf(item), QIcon::Normal),
                     picture(iconStripPicture(grey), QIcon::Normal));
            QCOMPARE(picture(tree()->pictureOf(item), QIcon::Selected),
                     picture(iconStripPicture(icon), QIcon::Normal));
        }
        tree()->markItem(item, false);
        QCOMPARE(tree()->pictureOf(item).cacheKey(), iconStripPicture(icon).cacheKey());
    }

    // --- expanding, the catalogue, dates in the text

    void expand()
    {
        start();
        tree()->setExpanded(itemAt(1), false);
        tree()->setExpanded(itemAt(2), false);
        select(1);
        frame()->triggerAction("noteExpand");
        QVERIFY(tree()->isExpanded(itemAt(1)));
        QVERIFY(!tree()->isExpanded(itemAt(2)));
        frame()->triggerAction("noteExpand");
        QVERIFY(!tree()->isExpanded(itemAt(1)));
        frame()->triggerAction("noteExpandAll");
        for (int pos = 0; pos <= 7; ++pos)
            QVERIFY(tree()->model()->rowCount(itemAt(pos)) == 0 || tree()->isExpanded(itemAt(pos)));

        // '*' is Expand all as its menu item says, whichever note is selected: from the number
        // pad, and as the desktop's keyboard mapping hands it to shortcuts (without the keypad).
        for (const Qt::KeyboardModifier keypad : {Qt::KeypadModifier, Qt::NoModifier}) {
            tree()->setExpanded(itemAt(1), false);
            tree()->setExpanded(itemAt(2), false);
            tree()->setExpanded(itemAt(6), false);
            select(5); // B, no sub-notes
            tree()->setFocus();
            QTRY_VERIFY(tree()->hasFocus());
            QTest::keyClick(tree(), Qt::Key_Asterisk, keypad);
            QVERIFY(tree()->isExpanded(itemAt(1)));
            QVERIFY(tree()->isExpanded(itemAt(2)));
            QVERIFY(tree()->isExpanded(itemAt(6)));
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
        startOn(m_dir.filePath(QStringLiteral("wide.nte")), notes);
        frame()->resize(500, 600);
        QVERIFY(QTest::qWaitForWindowExposed(frame()));
        QScrollBar* across = tree()->horizontalScrollBar();
        // The rows in sight fit: nothing to scroll.
        QVERIFY(frame()->triggerAction("noteCollapseAll"));
        QTRY_COMPARE(across->maximum(), 0);
        tree()->onExpandAll();
        const auto titleInSight = [&](int pos) {
            const QRect rect = tree()->visualRect(itemAt(pos));
            const int width =
                tree()->fontMetrics().horizontalAdvance(itemAt(pos).data().toString());
            return rect.left() >= 0 && rect.left() + width < tree()->viewport()->width();
        };
        select(40);
        QTRY_VERIFY(across->maximum() > 0);
        QTRY_VERIFY(across->isVisible());
        QVERIFY(across->value() > 0);
        QVERIFY(titleInSight(40));
        select(41);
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
        Registry::AutoExpandOverview.setValue(1);
        startOn(m_dir.filePath(QStringLiteral("deep.nte")), notes);
        QVERIFY(QTest::qWaitForWindowExposed(frame()));
        QCOMPARE(deepestExpandedLevel(), limit - 1);
        QVERIFY(saidExpandStopped());
        const QPersistentModelIndex atLimit = itemAt(limit);
        // Laid out as a row (indented past the pane's width, so its rectangle has no width).
        QVERIFY(tree()->visualRect(atLimit).height() > 0);

        // Expand all, by the command and by its '*' key.
        tree()->setExpanded(itemAt(1), false);
        QVERIFY(frame()->triggerAction("noteExpandAll"));
        QCoreApplication::processEvents();
        QCOMPARE(deepestExpandedLevel(), limit - 1);
        QVERIFY(saidExpandStopped());
        tree()->setExpanded(itemAt(1), false);
        tree()->setFocus();
        select(1);
        QTest::keyClick(tree(), Qt::Key_Asterisk);
        QCoreApplication::processEvents();
        QCOMPARE(deepestExpandedLevel(), limit - 1);
        QVERIFY(saidExpandStopped());

        // One note by hand, by the command, the keys and the item itself.
        tree()->setCurrentIndex(atLimit);
        QVERIFY(frame()->triggerAction("noteExpand"));
        QTest::keyClick(tree(), Qt::Key_Plus);
        QTest::keyClick(tree(), Qt::Key_Right);
        tree()->expand(atLimit);
        QCoreApplication::processEvents();
        QVERIFY(!tree()->isExpanded(atLimit));
        QCOMPARE(deepestExpandedLevel(), limit - 1);
        QVERIFY(saidExpandStopped());

        // The deepest note selected: its text is shown, the outline shows its ancestor at the
        // limit.
        tree()->selectPosition(kDepth);
        QCoreApplication::processEvents();
        QCOMPARE(tree()->currentPos(), unsigned(kDepth));
        QCOMPARE(text()->text(), QStringLiteral("t%1").arg(kDepth));
        QCOMPARE(deepestExpandedLevel(), limit - 1);
        QVERIFY(saidExpandStopped());

        // A deep run pasted first among the children of an expanded note, and dropped on the root.
        select(limit - 10);
        QVERIFY(noteClipboard()->copy());
        select(limit - 1);
        QVERIFY(noteClipboard()->paste());
        QCoreApplication::processEvents();
        QCOMPARE(tree()->currentPos(), unsigned(limit));
        QCOMPARE(deepestExpandedLevel(), limit - 1);
        noteClipboard()->moveByDrop(itemAt(limit), tree()->rootItem());
        QCoreApplication::processEvents();
        QCOMPARE(tree()->indexAtPosition(1).data().toString(),
                 QStringLiteral("d%1").arg(limit - 10));
        QCOMPARE(doc()->nodeList().count(), 2 * kDepth - limit + 11);
        QVERIFY(deepestExpandedLevel() < limit);
        QCOMPARE(tree()->countDescendants(tree()->rootItem()), unsigned(doc()->nodeList().count()));
        QCOMPARE(doc()->nodeList().at(2)->level(), 2u);

        // Thrown away with the window.
        app.reset();
    }

    void itemCatalogueOnlyBrowses()
    {
        ScriptedPrompter prompter;
        prompter.catalogue = choose(QStringLiteral("Ignored"), 3);
        start();
        QVERIFY(frame()->triggerAction("noteCatalogue"));
        QCOMPARE(prompter.catalogueRequests.size(), 1);
        QCOMPARE(prompter.catalogueRequests[0].title, QStringLiteral("Note Item Catalogue"));
        QVERIFY(!prompter.catalogueRequests[0].insertEnabled);
        QCOMPARE(doc()->nodeList().count(), 7);
        QVERIFY(!doc()->isModified());
    }

    void specifyPutsTheDateAtTheCaret()
    {
        ScriptedPrompter prompter;
        const QDate day(2001, 3, 5);
        prompter.dateAnswers << std::make_pair(day, day) << std::make_pair(day, day.addDays(4))
                             << std::nullopt << std::make_pair(day, day);
        start({{"Note", "Meet on X here", 1}, {"Opening", "Library opens", 1}});
        select(0);
        QVERIFY(!frame()->isActionEnabled("datesSpecify")); // no note shown
        QVERIFY(frame()->isActionEnabled("datesCalendar"));
        select(1);
        tree()->setFocus();
        // A selection is replaced; the pane takes the focus.
        text()->setSelection(8, 9);
        QVERIFY(frame()->triggerAction("datesSpecify"));
        QCOMPARE(text()->text(), QStringLiteral("Meet on March 5, 2001 here"));
        QTRY_VERIFY(text()->hasFocus());
        // Without one the date goes in at the caret, apart from the word before it.
        text()->setSelection(4, 4);
        frame()->triggerAction("datesSpecify");
        const QString twice =
            QStringLiteral("Meet March 5, 2001 to March 9, 2001 on March 5, 2001 here");
        QCOMPARE(text()->text(), twice);
        // Cancelled: the text stays as it is.
        frame()->triggerAction("datesSpecify");
        QCOMPARE(text()->text(), twice);
        QVERIFY(doc()->isModified());

        // Picked from the outline: a note just selected there gets the date before its first
        // word, apart from it.
        select(2);
        tree()->setFocus();
        QTRY_VERIFY(tree()->hasFocus());
        QVERIFY(frame()->triggerAction("datesSpecify"));
        QCOMPARE(text()->text(), QStringLiteral("March 5, 2001 Library opens"));
        select(1);
        QCOMPARE(doc()->nodeText(2), QStringLiteral("March 5, 2001 Library opens"));
        QCOMPARE(doc()->nodeText(1), twice);

        // Calendar... only shows the calendar.
        prompter.dateAnswers << std::make_pair(day, day);
        frame()->triggerAction("datesCalendar");
        QCOMPARE(prompter.dateRequests, 5);
        QCOMPARE(text()->text(), twice);
    }

    // --- moving notes: Cut, Copy, Paste, Undo

    // The outline's Edit commands act while the outline has the keyboard focus.
    bool edit(const QString& id)
    {
        tree()->setFocus();
        if (!QTest::qWaitFor([this] { return tree()->hasFocus(); }))
            return false;
        return frame()->isActionEnabled(id) && frame()->triggerAction(id);
    }

    // When the document drops its notes (a failed open, a revert, closing), the pane lets go of
    // them first: drawing it afterwards reads no note that is gone.
    void theDocumentDropsItsNotesAfterThePaneLetsGo()
    {
        start();
        QVERIFY(tree()->outlineModel()->count() > 0);
        doc()->clearContents();
        QCOMPARE(tree()->outlineModel()->count(), 0);
        QVERIFY(!tree()->rootItem().isValid());
        QCOMPARE(tree()->currentPos(), 0u);
        tree()->grab();
        // The next rebuild shows the document again.
        tree()->onInitialUpdate();
        QVERIFY(tree()->rootItem().isValid());
        QCOMPARE(outline(), QString());
    }

    // Whatever changes the outline, the next ask gives the position a walk in outline order
    // gives, also when asked from a slot of the model's own signal while the pane is changing.
    void positionsFollowTheTree()
    {
        start();
        OutlineView* tree = this->tree();
        const auto positionsAreWalked = [&] {
            qsizetype pos = 0;
            for (QModelIndex item = tree->rootItem(); item.isValid();
                 item = tree->findNextItem(item)) {
                QCOMPARE(tree->itemPosition(item), pos);
                QCOMPARE(item.data().toString(),
                         pos ? doc()->nodeList().at(pos)->title() : QStringLiteral("outline.nte"));
                ++pos;
            }
            QCOMPARE(pos, doc()->nodeList().count() + 1);
        };
        positionsAreWalked();
        QList<qsizetype> asked;
        const QMetaObject::Connection watch =
            connect(tree->model(), &QAbstractItemModel::rowsInserted, this,
                    [&] { asked.append(tree->itemPosition(tree->findNextItem(itemAt(1)))); });
        select(1);
        QVERIFY(edit("editCopy"));
        select(0);
        QVERIFY(edit("editPaste"));
        disconnect(watch);
        QCOMPARE(asked, QList<qsizetype>{2});
        positionsAreWalked();
        // A move, a delete and its undo.
        noteClipboard()->moveByDrop(itemAt(2), itemAt(7));
        positionsAreWalked();
        select(3);
        QVERIFY(frame()->triggerAction("noteDelete"));
        positionsAreWalked();
        QVERIFY(edit("editUndo"));
        positionsAreWalked();
        verifyAgree();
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
        start();
        const QString title = itemAt(source).data().toString();
        const QString text = doc()->nodeText(source);
        select(source);
        QVERIFY(edit("editCut"));
        QVERIFY(!doc()->isModified()); // nothing moves yet
        QVERIFY(!noteClipboard()->canUndo());
        tree()->setExpanded(itemAt(target), targetExpanded);
        select(target);
        QVERIFY(edit("editPaste"));

        QVERIFY(prompter.messages.isEmpty());
        QCOMPARE(outline(), shape);
        verifyAgree();
        QCOMPARE(doc()->nodeList().at(movedTo)->title(), title);
        QCOMPARE(doc()->nodeList().at(movedTo)->level(), quint32(level));
        QCOMPARE(tree()->currentIndex(), itemAt(movedTo));
        QCOMPARE(tree()->currentPos(), unsigned(movedTo));
        QCOMPARE(this->text()->text(), text);
        QVERIFY(doc()->isModified());
        // The cut note is gone: there is nothing left to paste.
        QVERIFY(!noteClipboard()->canPaste());

        // Saved and opened again, the outline has the same shape.
        frame()->triggerAction("fileSave");
        app.reset();
        app = std::make_unique<Application>();
        QVERIFY(app->initInstance({m_file}));
        QCOMPARE(outline(), shape);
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
        start();
        tree()->setExpanded(itemAt(2), false);
        select(source);
        QVERIFY(edit("editCut"));
        select(target);
        QVERIFY(edit("editPaste"));
        QCOMPARE(prompter.messages, QStringList{"Cannot cut and paste within one's self!"});
        QCOMPARE(outline(), QStringLiteral("A(A1(A1a) A2) B C(C1)"));
        QVERIFY(noteClipboard()->canPaste()); // the cut stays pending
        QVERIFY(!doc()->isModified());
    }

    void copyAndPaste()
    {
        ScriptedPrompter prompter;
        start();
        select(1);
        text()->setPlainText(QStringLiteral("typed into A"));
        QVERIFY(edit("editCopy"));
        doc()->setModifiedFlag(false);
        // Right after Copy a copy may go onto the note itself: collapsed, it takes the copy
        // after its sub-tree.
        tree()->setExpanded(itemAt(1), false);
        QVERIFY(edit("editPaste"));
        QCOMPARE(outline(), QStringLiteral("A(A1(A1a) A2) A(A1(A1a) A2) B C(C1)"));
        verifyAgree();
        QCOMPARE(doc()->nodeText(5), QStringLiteral("typed into A"));
        QCOMPARE(tree()->currentPos(), 5u);
        QVERIFY(doc()->isModified());
        // A second Paste onto the copied note is refused.
        select(1);
        QVERIFY(edit("editPaste"));
        QCOMPARE(prompter.messages, QStringList{"Cannot cut and paste within one's self!"});
        QCOMPARE(doc()->nodeList().count(), 11);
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
        start();
        select(source);
        if (action == QLatin1String("delete")) {
            QVERIFY(frame()->triggerAction("noteDelete"));
        } else {
            QVERIFY(edit(action == QLatin1String("cut") ? "editCut" : "editCopy"));
            select(target);
            QVERIFY(edit("editPaste"));
        }
        QCOMPARE(outline(), after);
        for (int round = 0; round < 3; ++round) {
            QVERIFY(edit("editUndo"));
            QCOMPARE(outline(), before);
            verifyAgree();
            QVERIFY(!doc()->isModified());
            QVERIFY(!noteClipboard()->canUndo());
            QVERIFY(edit("editRedo"));
            QCOMPARE(outline(), after);
            verifyAgree();
            QVERIFY(doc()->isModified());
            QVERIFY(!noteClipboard()->canRedo());
        }
        QVERIFY(prompter.messages.isEmpty());
    }

    // Undo of a pasted copy takes it away without the question Delete Note asks.
    void undoOfACopyDoesNotAsk()
    {
        Registry::WarningOnDelete.setValue(1);
        ScriptedPrompter prompter;
        start();
        select(5);
        QVERIFY(edit("editCopy"));
        QVERIFY(edit("editPaste"));
        QCOMPARE(doc()->nodeList().count(), 8);
        QVERIFY(edit("editUndo"));
        QVERIFY(prompter.messages.isEmpty());
        QCOMPARE(outline(), QStringLiteral("A(A1(A1a) A2) B C(C1)"));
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
        start();
        select(2);
        QVERIFY(edit(cut ? "editCut" : "editCopy"));
        select(1);
        QVERIFY(frame()->triggerAction("noteDelete")); // A, and A1 with it
        if (undo)
            QVERIFY(edit("editUndo"));
        QCOMPARE(tree()->outlineModel()->cutNote(), qsizetype(0));
        select(undo ? 5 : 1); // B
        tree()->setFocus();
        QTRY_VERIFY(tree()->hasFocus());
        QVERIFY(noteClipboard()->canPaste());
        QVERIFY(frame()->isActionEnabled("editPaste"));
        QVERIFY(edit("editPaste"));
        QCOMPARE(outline(), shape);
        verifyAgree();
        QCOMPARE(tree()->currentIndex().data().toString(), QStringLiteral("A"));
        // Again: one more copy.
        const qsizetype count = doc()->nodeList().count();
        QVERIFY(frame()->isActionEnabled("editPaste"));
        QVERIFY(edit("editPaste"));
        QCOMPARE(doc()->nodeList().count(), count + 4);
        verifyAgree();
        // A drag in between moves notes but leaves the deleted ones to paste.
        noteClipboard()->moveByDrop(itemAt(1), itemAt(doc()->nodeList().count()));
        select(1);
        QVERIFY(edit("editPaste"));
        QCOMPARE(doc()->nodeList().count(), count + 8);
        QCOMPARE(tree()->currentIndex().data().toString(), QStringLiteral("A"));
        // So does a copy a drag drops: the next paste is still of the deleted notes.
        const qsizetype last = doc()->nodeList().count();
        noteClipboard()->dropAt(itemAt(last), {0, 0}, true);
        QCOMPARE(doc()->nodeList().count(), count + 9);
        select(1);
        QVERIFY(edit("editPaste"));
        QCOMPARE(doc()->nodeList().count(), count + 13);
        QCOMPARE(tree()->currentIndex().data().toString(), QStringLiteral("A"));
        QVERIFY(prompter.messages.isEmpty());
    }

    // What is being typed is a step of its own: Undo from the outline takes it back before the
    // change made before it, and Redo brings it again.
    void typingIsAStep()
    {
        start();
        select(5);
        QVERIFY(edit("editCopy"));
        QVERIFY(edit("editPaste"));
        text()->setPlainText(QStringLiteral("typed into the copy"));
        QVERIFY(edit("editUndo")); // the typing
        QCOMPARE(doc()->nodeText(6), QStringLiteral("b"));
        QCOMPARE(text()->text(), QStringLiteral("b"));
        QVERIFY(edit("editUndo")); // the copy
        QCOMPARE(doc()->nodeList().count(), 7);
        QVERIFY(edit("editRedo"));
        QVERIFY(edit("editRedo"));
        QCOMPARE(doc()->nodeText(6), QStringLiteral("typed into the copy"));
        QCOMPARE(tree()->currentPos(), 6u);
        QCOMPARE(text()->text(), QStringLiteral("typed into the copy"));
        select(7);
        text()->setPlainText(QStringLiteral("typed into C"));
        QVERIFY(frame()->triggerAction("noteDelete"));
        QVERIFY(edit("editUndo"));
        QCOMPARE(doc()->nodeText(7), QStringLiteral("typed into C"));
    }

    void cutShowsTheGreyPicture()
    {
        start({{"Travel", "", 1, 12}, {"Other", "", 1, 2}});
        select(1);
        QVERIFY(edit("editCut"));
        const auto normal = [this](const QModelIndex& item) {
            return tree()->pictureOf(item).pixmap(16, 16, QIcon::Normal).toImage();
        };
        QCOMPARE(normal(itemAt(1)), iconStripPicture(31).pixmap(16, 16).toImage());
        // A cut changes nothing: there is nothing to undo, and the note stays grey until the paste.
        QVERIFY(!frame()->isActionEnabled("editUndo"));
        QCOMPARE(normal(itemAt(1)), iconStripPicture(31).pixmap(16, 16).toImage());
        select(2);
        QVERIFY(edit("editPaste"));
        QCOMPARE(tree()->pictureOf(itemAt(2)).cacheKey(), iconStripPicture(12).cacheKey());
    }

    // --- dragging

    QPoint centre(int pos) const { return tree()->visualRect(itemAt(pos)).center(); }

    // Whether the dragged note's picture follows the pointer.
    bool dragPictureShown() const
    {
        const auto* picture = tree()->viewport()->findChild<QLabel*>(QStringLiteral("dragPicture"));
        return picture && picture->isVisible();
    }

    void drag(const QList<QPoint>& path, Qt::MouseButton button = Qt::LeftButton)
    {
        QWidget* viewport = tree()->viewport();
        QTest::mousePress(viewport, button, {}, path.first());
        for (const QPoint& at : path.mid(1))
            QTest::mouseMove(viewport, at);
        QTest::mouseRelease(viewport, button, {}, path.last());
    }

    // Where the pointer goes for a drop onto a row (its middle), or on the line at its top or
    // bottom edge, `levelsOut` levels left of its title.
    QPoint dropPoint(int pos, const QString& zone, int levelsOut = 0) const
    {
        // -1: the empty space below the last row, lined up with that row.
        const QRect rect = tree()->visualRect(itemAt(pos < 0 ? 7 : pos));
        const int x = rect.left() + 4 - levelsOut * tree()->indentation();
        if (pos < 0)
            return {x, tree()->viewport()->height() / 2 + rect.bottom() / 2};
        if (zone == QLatin1String("before"))
            return {x, rect.top() + 1};
        if (zone == QLatin1String("after"))
            return {x, rect.bottom() - 1};
        return rect.center();
    }

    // On A(A1(A1a) A2) B C(C1), all open: notes dragged before, after and onto rows, at the
    // depths the pointer picks, refused into their own sub-trees, and copied with Ctrl.
    void dragging_data()
    {
        QTest::addColumn<int>("source");
        QTest::addColumn<int>("target");
        QTest::addColumn<QString>("zone");
        QTest::addColumn<int>("levelsOut");
        QTest::addColumn<bool>("ctrl");
        QTest::addColumn<QString>("shape");
        QTest::addColumn<QString>("message");
        const QString refused = QStringLiteral("Cannot drag a note on top of itself!");
        QTest::newRow("before a note")
            << 5 << 2 << "before" << 0 << false << "A(B A1(A1a) A2) C(C1)"
            << "";
        QTest::newRow("after a note") << 5 << 3 << "after" << 0 << false << "A(A1(A1a B) A2) C(C1)"
                                      << "";
        QTest::newRow("onto a note without children")
            << 5 << 4 << "onto" << 0 << false << "A(A1(A1a) A2(B)) C(C1)"
            << "";
        QTest::newRow("onto a note with children: its last")
            << 7 << 2 << "onto" << 0 << false << "A(A1(A1a C1) A2) B C"
            << "";
        QTest::newRow("a sub-tree onto a note")
            << 2 << 5 << "onto" << 0 << false << "A(A2) B(A1(A1a)) C(C1)"
            << "";
        QTest::newRow("after the last child, a level out")
            << 7 << 4 << "after" << 1 << false << "A(A1(A1a) A2) C1 B C"
            << "";
        QTest::newRow("after a deep last child, a level out")
            << 7 << 3 << "after" << 1 << false << "A(A1(A1a) C1 A2) B C"
            << "";
        QTest::newRow("after a deep last child, no shallower than the next note")
            << 7 << 3 << "after" << 2 << false << "A(A1(A1a) C1 A2) B C"
            << "";
        QTest::newRow("left of the top level's start")
            << 1 << 7 << "after" << 2 << false << "B C(C1) A(A1(A1a) A2)"
            << "";
        QTest::newRow("below the last row, at the top level")
            << 2 << -1 << "after" << 1 << false << "A(A2) B C(C1) A1(A1a)"
            << "";
        QTest::newRow("below the last row, at its level")
            << 2 << -1 << "after" << 0 << false << "A(A2) B C(C1 A1(A1a))"
            << "";
        QTest::newRow("onto its own child")
            << 2 << 3 << "onto" << 0 << false << "A(A1(A1a) A2) B C(C1)" << refused;
        QTest::newRow("among its own children")
            << 1 << 4 << "after" << 0 << false << "A(A1(A1a) A2) B C(C1)" << refused;
        QTest::newRow("released where it started")
            << 5 << 5 << "onto" << 0 << false << "A(A1(A1a) A2) B C(C1)" << refused;
        QTest::newRow("onto its own place: nothing happens")
            << 5 << 4 << "after" << 1 << false << "A(A1(A1a) A2) B C(C1)"
            << "";
        QTest::newRow("Ctrl copies a note")
            << 5 << 7 << "onto" << 0 << true << "A(A1(A1a) A2) B C(C1(B))"
            << "";
        QTest::newRow("Ctrl copies a sub-tree")
            << 2 << 5 << "after" << 0 << true << "A(A1(A1a) A2) B A1(A1a) C(C1)"
            << "";
        QTest::newRow("Ctrl copies into its own sub-tree")
            << 2 << 3 << "after" << 0 << true << "A(A1(A1a A1(A1a)) A2) B C(C1)"
            << "";
    }
    void dragging()
    {
        QFETCH(int, source);
        QFETCH(int, target);
        QFETCH(QString, zone);
        QFETCH(int, levelsOut);
        QFETCH(bool, ctrl);
        QFETCH(QString, shape);
        QFETCH(QString, message);
        ScriptedPrompter prompter;
        start();
        frame()->resize(400, 600);
        frame()->show();
        QVERIFY(QTest::qWaitForWindowExposed(frame()));
        const QString before = outline();
        const QString dragged = itemAt(source).data().toString();
        const int steps = doc()->history().count();
        const QPoint at = dropPoint(target, zone, levelsOut);
        QWidget* viewport = tree()->viewport();
        QTest::mousePress(viewport, Qt::LeftButton, {}, centre(source));
        QTest::mouseMove(viewport, centre(source) + QPoint(0, 30));
        // Ctrl pressed on the way shows a copy, which may go anywhere.
        if (ctrl)
            QTest::keyPress(tree(), Qt::Key_Control);
        QTest::mouseMove(viewport, at);
        QVERIFY(dragPictureShown());
        QCOMPARE(noteClipboard()->dropCopies(), ctrl);
        // Mid-drag: the row lit for a drop onto it, otherwise a line at the row's edge that
        // starts where the notes' level starts; a refused drop shows neither.
        const QLine line = tree()->dropLine();
        const QRect rect = tree()->visualRect(itemAt(target < 0 ? 7 : target));
        if (!message.isEmpty() || shape == before) {
            QVERIFY(!noteClipboard()->dropTarget().isValid() || zone == QLatin1String("onto"));
        } else if (zone == QLatin1String("onto")) {
            QVERIFY(line.isNull());
            QCOMPARE(noteClipboard()->dropTarget(), QModelIndex(itemAt(target)));
        } else {
            QVERIFY(!noteClipboard()->dropTarget().isValid());
            QCOMPARE(line.y1(), zone == QLatin1String("before") ? rect.top() : rect.bottom() + 1);
        }
        QTest::mouseRelease(viewport, Qt::LeftButton, ctrl ? Qt::ControlModifier : Qt::NoModifier,
                            at);
        if (ctrl)
            QTest::keyRelease(tree(), Qt::Key_Control);
        QCOMPARE(prompter.messages, message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(outline(), shape);
        verifyAgree();
        QVERIFY(!dragPictureShown());
        QVERIFY(!noteClipboard()->dropTarget().isValid());
        QVERIFY(tree()->dropLine().isNull());
        if (shape == before) {
            QCOMPARE(doc()->history().count(), steps);
            return;
        }
        // The dropped note is selected, and its row starts where the line did.
        QCOMPARE(tree()->currentIndex().data().toString(), dragged);
        if (!line.isNull())
            QCOMPARE(tree()->visualRect(tree()->currentIndex()).left(), line.x1());
        // One step of the history, which one Undo takes back.
        QCOMPARE(doc()->history().count(), steps + 1);
        QVERIFY(doc()->isModified());
        QVERIFY(edit("editUndo"));
        QCOMPARE(outline(), before);
    }

    // Escape ends the drag where it is: nothing moves, nothing is lit, and the rest of the
    // press drags nothing; the next press drags again.
    void escapeCancelsADrag()
    {
        ScriptedPrompter prompter;
        start();
        frame()->show();
        QVERIFY(QTest::qWaitForWindowExposed(frame()));
        select(5);
        QWidget* viewport = tree()->viewport();
        QTest::mousePress(viewport, Qt::LeftButton, {}, centre(5));
        QTest::mouseMove(viewport, centre(5) + QPoint(0, 30));
        QTest::mouseMove(viewport, dropPoint(2, QStringLiteral("before")));
        QVERIFY(!tree()->dropLine().isNull());
        QTest::keyClick(tree(), Qt::Key_Escape);
        QVERIFY(!tree()->isDragging());
        QVERIFY(!dragPictureShown());
        QVERIFY(tree()->dropLine().isNull());
        QTest::mouseMove(viewport, centre(7));
        QVERIFY(!noteClipboard()->dropTarget().isValid());
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, centre(7));
        QCOMPARE(outline(), QStringLiteral("A(A1(A1a) A2) B C(C1)"));
        QCOMPARE(tree()->currentIndex().data().toString(), QStringLiteral("B"));
        QCOMPARE(doc()->history().count(), 0);
        QVERIFY(prompter.messages.isEmpty());
        drag({centre(5), centre(5) + QPoint(0, 30), centre(7)});
        QCOMPARE(outline(), QStringLiteral("A(A1(A1a) A2) C(C1(B))"));
    }

    // A folded note the pointer rests on opens after a moment, and its children take drops; one
    // passed over on the way stays folded.
    void restingOnAFoldedNoteOpensIt()
    {
        start();
        frame()->resize(400, 600);
        frame()->show();
        QVERIFY(QTest::qWaitForWindowExposed(frame()));
        tree()->collapse(itemAt(2));
        tree()->collapse(itemAt(5));
        QWidget* viewport = tree()->viewport();
        // Rows: root, A, A1 (folded), A2, B, C (folded).
        const QPoint overA1 = tree()->visualRect(itemAt(2)).center();
        const QPoint overC = tree()->visualRect(itemAt(6)).center();
        QTest::mousePress(viewport, Qt::LeftButton, {}, centre(4));
        QTest::mouseMove(viewport, centre(4) + QPoint(0, 30));
        QTest::mouseMove(viewport, overA1);
        QTest::mouseMove(viewport, overC);
        QTRY_VERIFY(tree()->isExpanded(itemAt(6)));
        QVERIFY(!tree()->isExpanded(itemAt(2)));
        QTest::mouseMove(viewport, centre(7));
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, centre(7));
        QCOMPARE(outline(), QStringLiteral("A(A1(A1a)) B C(C1(A2))"));
    }
    // A click that wobbles less than the drag distance is a click; the other button never drags.
    void clicksAreNotDrags()
    {
        ScriptedPrompter prompter;
        start();
        frame()->show();
        QVERIFY(QTest::qWaitForWindowExposed(frame()));
        drag({centre(5), centre(5) + QPoint(1, 1), centre(5) + QPoint(2, 0)});
        drag({centre(5), centre(5) + QPoint(0, 40), centre(7)}, Qt::RightButton);
        QVERIFY(prompter.messages.isEmpty());
        QCOMPARE(outline(), QStringLiteral("A(A1(A1a) A2) B C(C1)"));
        QVERIFY(!dragPictureShown());
    }

    // Starting a drag gives a pending cut its picture back; the cut stays and still pastes.
    void dragClearsTheCutMark()
    {
        start({{"Travel", "", 1, 12}, {"Other", "", 1, 2}, {"Third", "", 1, 2}});
        frame()->show();
        QVERIFY(QTest::qWaitForWindowExposed(frame()));
        select(1);
        QVERIFY(edit("editCut"));
        QWidget* viewport = tree()->viewport();
        QTest::mousePress(viewport, Qt::LeftButton, {}, centre(3));
        QTest::mouseMove(viewport, centre(3) + QPoint(0, -40));
        QVERIFY(dragPictureShown());
        QCOMPARE(tree()->pictureOf(itemAt(1)).cacheKey(), iconStripPicture(12).cacheKey());
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, centre(3) + QPoint(0, -40));
        QCOMPARE(outline(), QStringLiteral("Travel(Third) Other")); // dropped onto Travel
        select(3);
        QVERIFY(edit("editPaste"));
        QCOMPARE(outline(), QStringLiteral("Other Travel(Third)"));
    }

    // Held near the pane's bottom or top edge, a drag scrolls it until the pointer leaves the edge.
    void dragScrolls()
    {
        QList<TestNote> notes;
        for (int i = 1; i <= 200; ++i)
            notes.append({QStringLiteral("n%1").arg(i), QString(), 1});
        start(notes);
        frame()->resize(300, 400);
        frame()->show();
        QVERIFY(QTest::qWaitForWindowExposed(frame()));
        QWidget* viewport = tree()->viewport();
        QScrollBar* bar = tree()->verticalScrollBar();
        QTest::mousePress(viewport, Qt::LeftButton, {}, centre(2));
        QTest::mouseMove(viewport, QPoint(20, viewport->height() - 3));
        QTRY_VERIFY(bar->value() >= 5 * bar->singleStep());
        // The note under the pointer is the one to drop onto, scrolled in or not.
        QTest::mouseMove(viewport, QPoint(20, viewport->height() / 2));
        const int held = bar->value();
        QTest::qWait(150);
        QCOMPARE(bar->value(), held);
        const QModelIndex under = tree()->indexAt(QPoint(20, viewport->height() / 2));
        QCOMPARE(noteClipboard()->dropTarget(), QModelIndex(under));
        QTest::mouseMove(viewport, QPoint(20, 2));
        QTRY_VERIFY(bar->value() < held);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(20, viewport->height() / 2));
        QVERIFY(!tree()->isDragging());
    }

    // An outline made from nothing with the commands alone is saved as it was made.
    void saveWritesWhatTheCommandsMade()
    {
        ScriptedPrompter prompter;
        app = std::make_unique<Application>();
        QVERIFY(app->initInstance({}));
        prompter.catalogue = choose(QStringLiteral("Holiday details"), 12);
        frame()->triggerAction("noteInsert");
        text()->setPlainText(QStringLiteral("Pack"));
        prompter.catalogue = choose(QStringLiteral("Blank"), 12);
        prompter.renameAnswers << QStringLiteral("Tickets");
        prompter.iconAnswers << 7;
        frame()->triggerAction("noteInsertSub");
        prompter.catalogue = choose(QStringLiteral("Date"), 9);
        prompter.dateAnswers << std::make_pair(QDate(2026, 12, 30), QDate(2027, 1, 3));
        frame()->triggerAction("noteInsertSub");
        prompter.catalogue = choose(QStringLiteral("Friends"), 10);
        select(1);
        frame()->triggerAction("noteInsert");
        select(2);
        tree()->renameSelected(QStringLiteral("Train tickets"));
        prompter.iconAnswers << 18;
        frame()->triggerAction("noteChangeIcon");
        prompter.catalogue = choose(QStringLiteral("Jobs"), 16);
        frame()->triggerAction("noteInsert");
        frame()->triggerAction("noteDelete");
        verifyAgree();

        const QString target = m_dir.filePath(QStringLiteral("made.nte"));
        prompter.fileAnswers << target;
        frame()->triggerAction("fileSave");
        QCOMPARE(readNotes(target),
                 (QList<TestNote>{{"Holiday details", "Pack", 1, 12},
                                  {"Train tickets", "", 2, 18},
                                  {"Date", "December 30, 2026 to January 3, 2027", 3, 9},
                                  {"Friends", "", 1, 10}}));
    }
};

JOTTERWICK_GUI_TEST_MAIN(TestOutline)
#include "test_outline.moc"
