// The outline pane's note commands: insert, delete, rename, icons, expand, the catalogue and dates,
// run in the program's window with scripted answers. After every command the tree and the node
// list must tell the same outline.

#include "GuiTestMain.h"
#include "NoteFiles.h"
#include "NoteLists.h"
#include "ScriptedPrompter.h"

#include "document/CTallysmithDoc.h"
#include "document/CommandIds.h"
#include "document/DateText.h"
#include "document/RegistryValues.h"
#include "framework/ui/Resources.h"
#include "outline/CTallyView.h"
#include "shell/CMainFrame.h"
#include "shell/COutlinerApp.h"
#include "text/CDetailView.h"

#include <QAction>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Takes away the options an earlier test may have stored, such as the warning on delete, so that a
// test starts from the defaults whatever ran before it.
void ClearSettings()
{
    QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("CorvanneSoftware"),
              QStringLiteral("Jotterwick"))
        .clear();
}

// A(A1(A1a) A2) B C(C1), positions 1 to 7.
QList<Note> Fixture()
{
    // Each entry is title, text, level and icon, in reading order: a note's children follow it one
    // level deeper, so A2 at level 2 after A1a at level 3 goes back up to A. The icons run from 5
    // to 11 without a repeat, which lets VerifyAgree notice an icon that landed on the wrong note.
    return {{"A", "a", 1, 5},   {"A1", "a1", 2, 6}, {"A1a", "a1a", 3, 7}, {"A2", "a2", 2, 8},
            {"B", "b", 1, 9},   {"C", "c", 1, 10},  {"C1", "c1", 2, 11}};
}

// Answers the catalogue with one item.
std::function<bool(CatalogueRequest&)> Choose(const QString& name, int image)
{
    // Name and image are captured by value because the function outlives the arguments of this
    // call. It stays in place after use, so one assignment answers every catalogue request until
    // the test sets another.
    return [name, image](CatalogueRequest& request) {
        request.chosenName = name;
        request.chosenImage = image;
        return true;
    };
}

} // namespace

// Drives the real application object and window through command IDs. A test usually queues its
// answers in a local ScriptedPrompter, opens a document with Start, selects a note by position,
// routes a command, then compares the outline's shape and calls VerifyAgree. The prompter is
// local, so it is gone before cleanup destroys the application.
class TestOutline : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Empty between tests: Start or the test itself creates it, cleanup destroys it.
    std::unique_ptr<COutlinerApp> m_app;
    // Set by Start. Tests that create the application themselves, without a file, leave it alone.
    QString m_file;

    // These four accessors go through m_app without a check, so they may be used only once the
    // application exists.
    CTallysmithDoc* Doc() const { return m_app->GetDocument(); }
    CMainFrame* Frame() const { return m_app->GetMainFrame(); }
    CTallyView* Tree() const { return Frame()->GetTallyView(); }
    CDetailView* Text() const { return Frame()->GetDetailView(); }

    // Writes the notes to disk first and then has the application open that file, so the fixture
    // also passes through loading. The same file name is written over each time; it matters
    // because the root item's label is "outline.nte".
    void Start(const QList<Note>& notes = Fixture())
    {
        m_file = m_dir.filePath(QStringLiteral("outline.nte"));
        WriteNotes(m_file, notes);
        // cleanup has already emptied m_app. Assigning over a live one would construct the second
        // application before the first is destroyed.
        m_app = std::make_unique<COutlinerApp>();
        QVERIFY(m_app->InitInstance({m_file}));
        Tree()->OnExpandAll();
    }

    // Position 0 is the root and the notes count from 1 in reading order, the same numbers the
    // node list uses: ItemAt(3) steps root, A, A1, A1a. Past the last note the result is null.
    // Insertions and deletions shift positions, so look an item up again after a command.
    QTreeWidgetItem* ItemAt(int pos) const
    {
        QTreeWidgetItem* item = Tree()->GetRootItem();
        for (int i = 0; i < pos && item; ++i)
            item = Tree()->FindNextItem(item);
        return item;
    }

    // Goes through the tree's current item, as a click would, so the text pane follows and the
    // text shown before is written back to its note.
    void Select(int pos)
    {
        QTreeWidgetItem* item = ItemAt(pos);
        QVERIFY(item);
        Tree()->setCurrentItem(item);
    }

    // Titles in reading order with children in brackets after their parent, the root's own label
    // left out: the fixture gives "A(A1(A1a) A2) B C(C1)".
    QString Outline() const { return Shape(Tree()->GetRootItem()); }

    // The tree and the node list tell the same outline: one item per note, in order, with the
    // note's title as label, its level as depth and its icon as picture.
    void VerifyAgree() const
    {
        const NodeList& list = Doc()->GetNodeList();
        // The loop below walks the list's positions, so surplus items at the end of the tree would
        // escape it without this count.
        QCOMPARE(Tree()->CountDescendants(Tree()->GetRootItem()), unsigned(list.GetCount()));
        QTreeWidgetItem* item = Tree()->GetRootItem();
        for (qsizetype pos = 1; pos <= list.GetCount(); ++pos) {
            item = Tree()->FindNextItem(item);
            QVERIFY(item);
            const CTreeNode* node = list.GetAt(pos);
            QCOMPARE(item->text(0), node->GetTitle());
            quint32 depth = 0;
            // Counts the steps up to the root: A1a passes A1 and A, which makes 3, its level.
            // Top-level notes have depth 1.
            for (QTreeWidgetItem* up = item; up != Tree()->GetRootItem(); up = up->parent())
                ++depth;
            QCOMPARE(depth, node->GetLevel());
            // Equal cache keys mean the very same shared picture, not one that merely looks alike,
            // so the item must hold what IconStripPicture hands out. Two null icons both have key
            // 0 and agree as well.
            QCOMPARE(item->icon(0).cacheKey(), IconStripPicture(node->GetIcon()).cacheKey());
        }
    }

private Q_SLOTS:
    // When this check fails Qt Test skips the test functions, which would have nowhere to put
    // their files.
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    // Qt Test calls this before every data row too, so an option set in one row does not reach the
    // next.
    void init() { ClearSettings(); }
    void cleanup()
    {
        m_app.reset();
        // The flag is a global and outlives the application object. It is cleared after the reset
        // so that anything set while closing down is wiped as well.
        g_bExitRequested = false;
    }

    // --- inserting

    void insert_data()
    {
        // selected is the position before the command, newPos and level are where the new note
        // must be afterwards.
        QTest::addColumn<int>("selected");
        QTest::addColumn<bool>("sub");
        QTest::addColumn<QString>("shape");
        QTest::addColumn<int>("newPos");
        QTest::addColumn<int>("level");
        // The root can have no siblings, so with it selected both commands do the same: a first
        // note at level 1, position 1.
        QTest::newRow("note, root selected")
            << 0 << false << "New A(A1(A1a) A2) B C(C1)" << 1 << 1;
        QTest::newRow("sub-note, root selected")
            << 0 << true << "New A(A1(A1a) A2) B C(C1)" << 1 << 1;
        // A occupies 1 and its descendants 2 to 4, so the next sibling goes to 5. Putting it at 2
        // would tear A from its children.
        QTest::newRow("note after a whole sub-tree")
            << 1 << false << "A(A1(A1a) A2) New B C(C1)" << 5 << 1;
        QTest::newRow("note in the middle")
            << 2 << false << "A(A1(A1a) New A2) B C(C1)" << 4 << 2;
        // A sub-note comes directly behind its parent, 2 + 1 = 3, and pushes A1a to 4.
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
        // The prompter is not handed to the application anywhere: constructing it is all a test
        // does to have the dialogs answered.
        ScriptedPrompter prompter;
        prompter.catalogue = Choose(QStringLiteral("New"), 12);
        Start();
        Select(selected);
        // The root has no note text to type into. For a note, the typed text is still only in the
        // pane when the command runs, so inserting has to store it before the selection moves on.
        if (selected != 0)
            Text()->setPlainText(QStringLiteral("typed before"));
        QVERIFY(Frame()->RouteCommand(sub ? ID::NOTE_INSERT_SUB : ID::NOTE_INSERT));

        QCOMPARE(prompter.catalogueRequests.size(), 1);
        QCOMPARE(prompter.catalogueRequests[0].title,
                 sub ? QStringLiteral("Insert Sub-Item") : QStringLiteral("Insert Note"));
        QVERIFY(prompter.catalogueRequests[0].insertEnabled);
        QCOMPARE(Outline(), shape);
        VerifyAgree();
        const CTreeNode* added = Doc()->GetNodeList().GetAt(newPos);
        QCOMPARE(added->GetTitle(), QStringLiteral("New"));
        QCOMPARE(added->GetLevel(), quint32(level));
        QCOMPARE(added->GetIcon(), 12u);
        QVERIFY(added->GetText().isEmpty());
        // The new note is selected and shown; the text typed into the old one was kept.
        QCOMPARE(Tree()->currentItem(), ItemAt(newPos));
        QCOMPARE(Tree()->GetCurrentPos(), unsigned(newPos));
        QVERIFY(Text()->toPlainText().isEmpty());
        QVERIFY(!Text()->isReadOnly());
        // An insertion shifts only the notes behind it: with 2 selected and the new note at 4, the
        // typed text is still found at 2.
        if (selected != 0)
            QCOMPARE(Doc()->GetNodeText(selected < newPos ? selected : selected + 1),
                     QStringLiteral("typed before"));
        QVERIFY(Doc()->IsModified());
    }

    void insertIntoAnEmptyDocument()
    {
        ScriptedPrompter prompter;
        prompter.catalogue = Choose(QStringLiteral("First"), 3);
        m_app = std::make_unique<COutlinerApp>();
        QVERIFY(m_app->InitInstance({}));
        // The first command meets the root and makes a top-level note, which becomes selected. The
        // second goes below that one, and the third, a plain insert, becomes the second's sibling,
        // hence First(First First).
        Frame()->RouteCommand(ID::NOTE_INSERT_SUB);
        Frame()->RouteCommand(ID::NOTE_INSERT_SUB);
        Frame()->RouteCommand(ID::NOTE_INSERT);
        QCOMPARE(Outline(), QStringLiteral("First(First First)"));
        VerifyAgree();
    }

    // Blank asks for a title and then an icon; only both confirmed make a note.
    void blankNotes_data()
    {
        // An absent value means the dialog was cancelled, which differs from an empty string: an
        // empty name that is confirmed still makes a note, titled "<No Title>".
        QTest::addColumn<std::optional<QString>>("name");
        QTest::addColumn<std::optional<int>>("icon");
        QTest::addColumn<QString>("title"); // empty: nothing inserted
        QTest::addColumn<int>("iconDialogs");
        QTest::newRow("named") << std::optional<QString>("Plans") << std::optional<int>(19)
                               << "Plans" << 1;
        QTest::newRow("empty name") << std::optional<QString>("") << std::optional<int>(7)
                                    << "<No Title>" << 1;
        QTest::newRow("icon cancelled")
            << std::optional<QString>("Plans") << std::optional<int>() << "" << 1;
        // An icon answer is waiting here, but the count of 0 shows that cancelling the name ends
        // the command before the icon is asked for.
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
        // The name "Blank" is what sets off the two further dialogs. The 5 given here must not
        // reach the note, whose icon comes from the icon dialog.
        prompter.catalogue = Choose(QStringLiteral("Blank"), 5);
        prompter.renameAnswers << name;
        prompter.iconAnswers << icon;
        Start();
        Select(5);
        Frame()->RouteCommand(ID::NOTE_INSERT);
        // The name is asked for once, starting from an empty text.
        QCOMPARE(prompter.renameRequests, QStringList{QString()});
        QCOMPARE(prompter.iconRequests, iconDialogs);
        if (title.isEmpty()) {
            QCOMPARE(Outline(), QStringLiteral("A(A1(A1a) A2) B C(C1)"));
            QVERIFY(!Doc()->IsModified());
            // Leaving here also keeps the icon below from being read when the dialog was cancelled
            // and there is no value.
            return;
        }
        QCOMPARE(Outline(), QStringLiteral("A(A1(A1a) A2) B %1 C(C1)").arg(title));
        // B is a leaf at 5, so the new note is at 6 and C moves to 7.
        QCOMPARE(Doc()->GetNodeList().GetAt(6)->GetIcon(), quint32(*icon));
        VerifyAgree();
    }

    void cancelledCatalogueInsertsNothing()
    {
        // No catalogue function is set: the request is still recorded, but the dialog counts as
        // cancelled.
        ScriptedPrompter prompter;
        Start();
        Select(1);
        Frame()->RouteCommand(ID::NOTE_INSERT);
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
        // These two names must not bring up the date dialog. An answer is queued all the same, so
        // a dialog opened by mistake would leave a date in the text and show up twice over.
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
        // Without a queued answer the date dialog counts as cancelled; the note is then kept with
        // empty text.
        if (picked)
            prompter.dateAnswers << std::make_pair(first, last);
        Start();
        Select(5);
        Frame()->RouteCommand(ID::NOTE_INSERT);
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
        // clipped lists the titles expected on the note clipboard, the deleted note first and its
        // descendants behind it in reading order.
        QTest::addColumn<int>("selected");
        QTest::addColumn<QString>("shape");
        QTest::addColumn<QStringList>("clipped");
        QTest::addColumn<QString>("selectedAfter");
        // A has no sibling before it, so the selection goes to its parent, the root, whose label
        // is the file name.
        QTest::newRow("with its sub-tree, first below the root")
            << 1 << "B C(C1)" << QStringList{"A", "A1", "A1a", "A2"} << "outline.nte";
        QTest::newRow("first child: its parent is selected")
            << 2 << "A(A2) B C(C1)" << QStringList{"A1", "A1a"} << "A";
        QTest::newRow("later child: the sibling before it")
            << 4 << "A(A1(A1a)) B C(C1)" << QStringList{"A2"} << "A1";
        QTest::newRow("deepest leaf") << 3 << "A(A1 A2) B C(C1)" << QStringList{"A1a"} << "A1";
        // The selection goes to the sibling before, not to the note just above: B gives way to A
        // although A2 stands directly over it.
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
        // Fetched before the command, because the item at this position is a different one, or
        // none, afterwards.
        QTreeWidgetItem* parent = ItemAt(selected)->parent();
        // What is being typed goes onto the note clipboard with the note.
        Text()->setPlainText(QStringLiteral("typed"));
        QVERIFY(Frame()->IsCommandEnabled(ID::NOTE_DELETE));
        QVERIFY(Frame()->RouteCommand(ID::NOTE_DELETE));

        QVERIFY(prompter.messages.isEmpty()); // the warning option is off
        QCOMPARE(Outline(), shape);
        VerifyAgree();
        // Deleting A takes four notes along and leaves 3, deleting a leaf leaves 6.
        QCOMPARE(Doc()->GetNodeList().GetCount(), 7 - clipped.size());
        QStringList titles;
        for (const CTreeNode& n : Doc()->GetClipList())
            titles << n.GetTitle();
        QCOMPARE(titles, clipped);
        // Clipboard positions count from 1 as well. Finding the typed text here shows that the
        // pane was written back to the note before the note was copied.
        QCOMPARE(Doc()->GetClipList().GetAt(1)->GetText(), QStringLiteral("typed"));
        QCOMPARE(Tree()->currentItem()->text(0), selectedAfter);
        // The view keeps its own record of the selected item and its position beside Qt's current
        // item. All of them have to move together, or the next command would work on the wrong
        // note.
        QCOMPARE(Tree()->GetSelectedItem(), Tree()->currentItem());
        QCOMPARE(Tree()->GetCurrentPos(), Tree()->GetItemPosition(Tree()->currentItem()));
        const unsigned shownPos = Tree()->GetCurrentPos();
        // Position 0 is the root, which has no note text, so the pane must be empty then.
        QCOMPARE(Text()->GetText(), shownPos ? Doc()->GetNodeText(shownPos) : QString());
        // A completed delete leaves state 4, a declined one leaves 0. The parent kept with it must
        // be the one the note had, and the anchor the item selected now.
        QCOMPARE(Tree()->GetUndoState(), 4);
        QCOMPARE(Tree()->GetDeletedParent(), parent);
        QCOMPARE(Tree()->GetUndoAnchor(), Tree()->currentItem());
        QVERIFY(Doc()->IsModified());
    }

    void deleteAsksWhenTheOptionSaysSo_data()
    {
        // An answer of 0 means that none is queued, as no question is expected. left is the number
        // of notes remaining: A goes with three descendants, 7 - 4 = 3, while B goes alone, 7 - 1
        // = 6.
        QTest::addColumn<int>("option");
        QTest::addColumn<int>("selected");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("question");
        QTest::addColumn<int>("left");
        QTest::newRow("with children, No") << 1 << 1 << int(IDNO)
                                           << "Delete note 'A' ?\n(including subordinates)" << 7;
        QTest::newRow("with children, Yes") << 1 << 1 << int(IDYES)
                                            << "Delete note 'A' ?\n(including subordinates)" << 3;
        // B has no children, so the question lacks the second line about subordinates.
        QTest::newRow("a leaf, Yes") << 1 << 5 << int(IDYES) << "Delete note 'B' ?" << 6;
        QTest::newRow("option off") << 0 << 1 << 0 << "" << 3;
    }
    void deleteAsksWhenTheOptionSaysSo()
    {
        QFETCH(int, option);
        QFETCH(int, selected);
        QFETCH(int, answer);
        QFETCH(QString, question);
        QFETCH(int, left);
        // init has just cleared the settings, so the row's value is the one in force for this run.
        Registry::WarningOnDelete.Set(option);
        ScriptedPrompter prompter;
        if (answer)
            prompter.messageAnswers << answer;
        Start();
        Select(selected);
        Frame()->RouteCommand(ID::NOTE_DELETE);
        QCOMPARE(prompter.messages, question.isEmpty() ? QStringList() : QStringList{question});
        if (!question.isEmpty())
            QCOMPARE(prompter.messageTypes[0], unsigned(MB::YESNO | MB::ICONQUESTION));
        QCOMPARE(Doc()->GetNodeList().GetCount(), left);
        VerifyAgree();
        // Declined: nothing changed, not even the note clipboard or the undo state.
        if (left == 7) {
            QVERIFY(Doc()->GetClipList().IsEmpty());
            QCOMPARE(Tree()->GetUndoState(), 0);
            QVERIFY(!Doc()->IsModified());
        }
    }

    void theRootCannotBeDeleted()
    {
        ScriptedPrompter prompter;
        Start();
        Select(0);
        QVERIFY(!Frame()->IsCommandEnabled(ID::NOTE_DELETE));
        // Called directly because the command is disabled for the root; this reaches the method's
        // own refusal, which shows a message and deletes nothing.
        Tree()->OnDeleteNote();
        QCOMPARE(prompter.messages, QStringList{QStringLiteral("You cannot the root item!")});
        QCOMPARE(prompter.messageTypes[0], unsigned(MB::OK | MB::ICONEXCLAMATION));
        QCOMPARE(Doc()->GetNodeList().GetCount(), 7);
    }

    void deleteChildrenKeepsTheParent()
    {
        Start();
        // Takes A1, A1a and A2, so A2 shows that it does not stop after the first child's
        // sub-tree. The node list has to lose the same three.
        Tree()->DeleteChildren(ItemAt(1));
        QCOMPARE(Outline(), QStringLiteral("A B C(C1)"));
        VerifyAgree();
    }

    // --- renaming

    void rename_data()
    {
        QTest::addColumn<int>("selected");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("label");
        QTest::newRow("a new name") << 2 << "Renamed" << "Renamed";
        QTest::newRow("empty") << 2 << "" << "A1";
        // Only the part behind the last backslash becomes the title.
        QTest::newRow("with a backslash") << 2 << "one\\two" << "two";
        // Nothing is left behind the backslash, so this counts as an empty name and the old title
        // stays.
        QTest::newRow("ending in a backslash") << 2 << "one\\" << "A1";
        QTest::newRow("the root") << 0 << "Renamed" << "outline.nte";
    }
    void rename()
    {
        QFETCH(int, selected);
        QFETCH(QString, name);
        QFETCH(QString, label);
        Start();
        Select(selected);
        Tree()->RenameSelected(name);
        QCOMPARE(ItemAt(selected)->text(0), label);
        VerifyAgree();
        // True when the expected label is the part of the name after its last backslash: "one\two"
        // gives "two" and counts as a change, while "one\" gives an empty string, which is not
        // "A1". The root's label is unaffected by a rename.
        const bool changed = label == name.section(QLatin1Char('\\'), -1) && selected != 0;
        QCOMPARE(Doc()->IsModified(), changed);
        if (changed) {
            Frame()->RouteCommand(ID::FILE_SAVE);
            // The list read back counts from 0 while positions count from 1, so the note at 2 is
            // entry 1.
            QCOMPARE(ReadNotes(m_file).value(selected - 1).title, label);
        }
    }

    // F2 (the Rename command) edits the label in place; Return keeps the new name, Escape the old.
    void renameInPlace()
    {
        Start();
        Select(5);
        Tree()->setFocus();
        QVERIFY(Frame()->IsCommandEnabled(ID::NOTE_RENAME));
        Frame()->RouteCommand(ID::NOTE_RENAME);
        // Qt's item view creates the line edit as a descendant of the tree when editing starts, so
        // it can be found by type.
        auto* editor = Tree()->findChild<QLineEdit*>();
        QTRY_VERIFY(editor && editor->isVisible());
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("Bee"));
        QTest::keyClick(editor, Qt::Key_Return);
        // Polls while events run, as the new name reaches the item through the view's own handling
        // of Return.
        QTRY_COMPARE(ItemAt(5)->text(0), QStringLiteral("Bee"));
        QCOMPARE(Doc()->GetNodeList().GetAt(5)->GetTitle(), QStringLiteral("Bee"));
        QVERIFY(Doc()->IsModified());

        Frame()->RouteCommand(ID::NOTE_RENAME);
        // The first editor is finished with and Qt deletes it later, so the editor is looked up
        // again on each try and must be visible, not a leftover.
        QTRY_VERIFY((editor = Tree()->findChild<QLineEdit*>()) && editor->isVisible());
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("Wasp"));
        QTest::keyClick(editor, Qt::Key_Escape);
        QTRY_VERIFY(!editor || !editor->isVisible());
        QCOMPARE(ItemAt(5)->text(0), QStringLiteral("Bee"));
        QCOMPARE(Doc()->GetNodeList().GetAt(5)->GetTitle(), QStringLiteral("Bee"));
        // The root is barred from editing by its item flags, so the view itself opens no editor on
        // it.
        QVERIFY(!(ItemAt(0)->flags() & Qt::ItemIsEditable));
    }

    // --- icons

    void changeIcon()
    {
        ScriptedPrompter prompter;
        // Two icon dialogs follow: the first picks 2, the second is cancelled.
        prompter.iconAnswers << 2 << std::nullopt;
        Start();
        Select(0);
        QVERIFY(!Frame()->IsCommandEnabled(ID::NOTE_CHANGE_ICON));
        Select(5);
        QVERIFY(Frame()->RouteCommand(ID::NOTE_CHANGE_ICON));
        QCOMPARE(Doc()->GetNodeList().GetAt(5)->GetIcon(), 2u);
        QVERIFY(Doc()->IsModified());
        VerifyAgree();
        // Saving also clears the modified flag; only then can the last check tell that the
        // cancelled dialog set nothing.
        Frame()->RouteCommand(ID::FILE_SAVE);
        QCOMPARE(ReadNotes(m_file).value(4).icon, 2u);
        // Cancelled: nothing changes.
        Frame()->RouteCommand(ID::NOTE_CHANGE_ICON);
        QCOMPARE(Doc()->GetNodeList().GetAt(5)->GetIcon(), 2u);
        QVERIFY(!Doc()->IsModified());
    }

    // Icons a foreign file may hold: shown as nothing, never a crash, saved back as they were.
    void iconsOutsideTheStrip()
    {
        Start({{"Neg", "", 1, 0xFFFFFFFFu}, {"Big", "", 1, 40}, {"Huge", "", 1, 100000}});
        // Such icons give null pictures on both sides, so the comparison of keys still holds.
        VerifyAgree();
        QVERIFY(ItemAt(1)->icon(0).isNull());
        // The mark would normally switch to the picture 19 further on; for 40 there is none to
        // switch to, and the item has to stay without a picture.
        Tree()->MarkItem(ItemAt(2), true);
        QVERIFY(ItemAt(2)->icon(0).isNull());
        // No command has changed the document, so it is marked as modified by hand before saving.
        Doc()->SetModifiedFlag();
        Frame()->RouteCommand(ID::FILE_SAVE);
        QList<quint32> icons;
        for (const Note& n : ReadNotes(m_file))
            icons << n.icon;
        QCOMPARE(icons, (QList<quint32>{0xFFFFFFFFu, 40, 100000}));
    }

    // A cut note's picture is the grey copy 19 further on, its own while selected; icons
    // without a grey copy keep their picture.
    void markItem_data()
    {
        // An expected grey equal to the icon itself stands for "no grey copy". For the others it
        // is the icon plus 19: 2 gives 21, 12 gives 31 and 20 gives 39.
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
        QTreeWidgetItem* item = ItemAt(1);
        // The picture of a cut note combines two strip pictures, so its cache key matches neither;
        // the pixels are compared instead, one icon mode at a time.
        const auto picture = [](const QIcon& i, QIcon::Mode mode) {
            return i.pixmap(16, 16, mode).toImage();
        };
        Tree()->MarkItem(item, true);
        if (grey == int(icon)) {
            QCOMPARE(item->icon(0).cacheKey(), IconStripPicture(icon).cacheKey());
        } else {
            QCOMPARE(picture(item->icon(0), QIcon::Normal),
                     picture(IconStripPicture(grey), QIcon::Normal));
            // The strip's own picture is taken in Normal mode here, since a selected cut note must
            // show exactly those colours.
            QCOMPARE(picture(item->icon(0), QIcon::Selected),
                     picture(IconStripPicture(icon), QIcon::Normal));
        }
        Tree()->MarkItem(item, false);
        // Unmarking puts the shared picture itself back, which the cache key can prove;
        // VerifyAgree depends on that.
        QCOMPARE(item->icon(0).cacheKey(), IconStripPicture(icon).cacheKey());
    }

    // --- expanding, the catalogue, dates in the text

    void expand()
    {
        Start();
        // Start has expanded everything, so both levels are closed first to give the command
        // something to open.
        ItemAt(1)->setExpanded(false);
        ItemAt(2)->setExpanded(false);
        Select(1);
        Frame()->RouteCommand(ID::NOTE_EXPAND);
        QVERIFY(ItemAt(1)->isExpanded());
        // The command toggles the selected note alone: A opens while A1 below it stays closed, and
        // a second call closes A again.
        QVERIFY(!ItemAt(2)->isExpanded());
        Frame()->RouteCommand(ID::NOTE_EXPAND);
        QVERIFY(!ItemAt(1)->isExpanded());
        Frame()->RouteCommand(ID::NOTE_EXPAND_ALL);
        // Notes without children are exempt, as there is nothing to expand; position 0 takes in
        // the root.
        for (int pos = 0; pos <= 7; ++pos)
            QVERIFY(ItemAt(pos)->childCount() == 0 || ItemAt(pos)->isExpanded());
    }

    void itemCatalogueOnlyBrowses()
    {
        ScriptedPrompter prompter;
        // The scripted answer confirms a choice, so the test shows that even a confirmed one
        // inserts nothing when the catalogue is opened for browsing.
        prompter.catalogue = Choose(QStringLiteral("Ignored"), 3);
        Start();
        QVERIFY(Frame()->RouteCommand(ID::NOTE_CATALOGUE));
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
        // Used up in this order by the three Specify commands: a single day, a range of days, and
        // a cancelled dialog.
        prompter.dateAnswers << std::make_pair(day, day) << std::make_pair(day, day.addDays(4))
                             << std::nullopt;
        Start({{"Note", "Meet on X here", 1}});
        Select(0);
        QVERIFY(!Frame()->IsCommandEnabled(ID::DATES_SPECIFY)); // no note shown
        QVERIFY(Frame()->IsCommandEnabled(ID::DATES_CALENDAR));
        Select(1);
        // The tree gets the focus first so that finding it in the text pane later proves the
        // command moved it.
        Tree()->setFocus();
        // A selection is replaced; the pane takes the focus.
        Text()->SetSel(8, 9);
        // In "Meet on X here" the X is character 8, so the selection from 8 to 9 covers just that
        // letter. Equal first and last days are written as one date.
        QVERIFY(Frame()->RouteCommand(ID::DATES_SPECIFY));
        QCOMPARE(Text()->GetText(), QStringLiteral("Meet on March 5, 2001 here"));
        QTRY_VERIFY(Text()->hasFocus());
        // Without one the date goes in at the caret.
        Text()->SetSel(4, 4);
        // The caret is right behind "Meet" and no space is added, hence "MeetMarch 5". Four days
        // on from March 5 gives March 9 as the end of the range.
        Frame()->RouteCommand(ID::DATES_SPECIFY);
        QCOMPARE(Text()->GetText(),
                 QStringLiteral("MeetMarch 5, 2001 to March 9, 2001 on March 5, 2001 here"));
        // Cancelled: the text stays as it is.
        Frame()->RouteCommand(ID::DATES_SPECIFY);
        QCOMPARE(Text()->GetText(),
                 QStringLiteral("MeetMarch 5, 2001 to March 9, 2001 on March 5, 2001 here"));
        QVERIFY(Doc()->IsModified());
        // Calendar... only shows the calendar.
        prompter.dateAnswers << std::make_pair(day, day);
        // A real answer is queued for this dialog too, so the unchanged text shows that the
        // command drops it. With the three before it that makes 4 requests.
        Frame()->RouteCommand(ID::DATES_CALENDAR);
        QCOMPARE(prompter.dateRequests, 4);
        QCOMPARE(Text()->GetText(),
                 QStringLiteral("MeetMarch 5, 2001 to March 9, 2001 on March 5, 2001 here"));
    }

    // An outline made from nothing with the commands alone is saved as it was made.
    void saveWritesWhatTheCommandsMade()
    {
        ScriptedPrompter prompter;
        m_app = std::make_unique<COutlinerApp>();
        QVERIFY(m_app->InitInstance({}));
        prompter.catalogue = Choose(QStringLiteral("Holiday details"), 12);
        Frame()->RouteCommand(ID::NOTE_INSERT);
        Text()->setPlainText(QStringLiteral("Pack"));
        prompter.catalogue = Choose(QStringLiteral("Blank"), 12);
        prompter.renameAnswers << QStringLiteral("Tickets");
        prompter.iconAnswers << 7;
        // Lands below "Holiday details", because each insertion leaves the new note selected. The
        // "Date" note that follows goes one level deeper for the same reason, to level 3.
        Frame()->RouteCommand(ID::NOTE_INSERT_SUB);
        prompter.catalogue = Choose(QStringLiteral("Date"), 9);
        prompter.dateAnswers << std::make_pair(QDate(2026, 12, 30), QDate(2027, 1, 3));
        Frame()->RouteCommand(ID::NOTE_INSERT_SUB);
        prompter.catalogue = Choose(QStringLiteral("Friends"), 10);
        // With the first note selected, "Friends" goes behind its whole sub-tree, to position 4 at
        // level 1.
        Select(1);
        Frame()->RouteCommand(ID::NOTE_INSERT);
        Select(2);
        Tree()->RenameSelected(QStringLiteral("Train tickets"));
        prompter.iconAnswers << 18;
        Frame()->RouteCommand(ID::NOTE_CHANGE_ICON);
        prompter.catalogue = Choose(QStringLiteral("Jobs"), 16);
        Frame()->RouteCommand(ID::NOTE_INSERT);
        // "Jobs" was selected by its insertion, so it is the note removed at once, without a
        // question since the option is off. Nothing of it may appear in the saved file.
        Frame()->RouteCommand(ID::NOTE_DELETE);
        VerifyAgree();

        const QString target = m_dir.filePath(QStringLiteral("made.nte"));
        // The document was not opened from a file, so the save command has to ask for a name.
        prompter.fileAnswers << target;
        Frame()->RouteCommand(ID::FILE_SAVE);
        // "Train tickets" has 18 from the last icon dialog, neither the catalogue's 12 nor the 7
        // picked when it was made.
        QCOMPARE(ReadNotes(target),
                 (QList<Note>{{"Holiday details", "Pack", 1, 12},
                              {"Train tickets", "", 2, 18},
                              {"Date", "December 30, 2026 to January 3, 2027", 3, 9},
                              {"Friends", "", 1, 10}}));
    }
};

// The .moc include after this holds the meta-object code that Q_OBJECT needs when the class is
// defined in a .cpp file; it has to come after the class.
JOTTERWICK_GUI_TEST_MAIN(TestOutline)
#include "test_outline.moc"
