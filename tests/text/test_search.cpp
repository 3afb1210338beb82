// Find and replace across the notes in the program's window, with the find dialog and the
// replace prompt answered from a script.

#include "GuiTestMain.h"
#include "ProgramWindow.h"
#include "NoteFiles.h"
#include "NoteLists.h"
#include "ScriptedPrompter.h"

#include "document/CTallysmithDoc.h"
#include "document/CommandIds.h"
#include "document/RegistryValues.h"
#include "outline/CTallyView.h"
#include "shell/CMainFrame.h"
#include "shell/COutlinerApp.h"
#include "text/CDetailView.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Alpha(Beta(Gamma)) Delta Epsilon, positions 1 to 5.
QList<Note> Fixture()
{
    return {{"Alpha", "one alpha", 1},
            {"Beta", "beta two", 2},
            {"Gamma", "gamma", 3},
            {"Delta", "delta abc ABC", 1},
            {"Epsilon", "abc", 1}};
}

// Answers the find dialog as if the user typed `find` and pressed Find Next (or Replace).
std::function<bool(FindRequest&)> Answer(const QString& find, bool matchCase = false,
                                         const QString& replace = QString(), bool replace_ = false)
{
    return [=](FindRequest& request) {
        request.find = find;
        request.matchCase = matchCase;
        request.replace = replace;
        request.replaceChosen = replace_;
        if (!replace_ && request.addRecentFind)
            request.addRecentFind(find);
        return true;
    };
}

} // namespace

class TestSearch : public QObject, ProgramWindow
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_file;

    void Start(const QList<Note>& notes = Fixture())
    {
        m_file = m_dir.filePath(QStringLiteral("search.nte"));
        StartOn(m_file, notes);
    }

    // Where the search stands: the note shown and the selection in it, "3:6-9".
    QString Where() const
    {
        int start = 0;
        int end = 0;
        Text()->GetSel(start, end);
        return QStringLiteral("%1:%2-%3").arg(Tree()->GetCurrentPos()).arg(start).arg(end);
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    void init() { ClearSettings(); }
    void cleanup() { app.reset(); }

    // Each Find next goes on from the last match: in the note, then in later notes, then back
    // to the first note without a message; the next one starts from there.
    void findNext_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<QString>("find");
        QTest::addColumn<bool>("matchCase");
        QTest::addColumn<QStringList>("steps");
        QTest::newRow("within a note, then on")
            << 1 << "abc" << false << QStringList{"4:6-9", "4:10-13", "5:0-3", "1:0-0", "4:6-9"};
        QTest::newRow("match case") << 1 << "ABC" << true << QStringList{"4:10-13", "1:0-0"};
        QTest::newRow("from the deepest note to the next top-level one")
            << 3 << "delta" << false << QStringList{"4:0-5"};
        QTest::newRow("only before the current note")
            << 5 << "alpha" << false << QStringList{"1:0-0", "1:4-9"};
        QTest::newRow("nowhere") << 2 << "zebra" << false << QStringList{"1:0-0", "1:0-0"};
        QTest::newRow("from the root: the first note on")
            << 0 << "one" << false << QStringList{"1:0-3"};
    }
    void findNext()
    {
        QFETCH(int, start);
        QFETCH(QString, find);
        QFETCH(bool, matchCase);
        QFETCH(QStringList, steps);
        ScriptedPrompter prompter;
        prompter.findText = Answer(find, matchCase);
        Start();
        Tree()->SelectPosition(start);
        QCOMPARE(Frame()->IsCommandEnabled(ID::EDIT_FIND), start != 0);
        // The first search comes from the dialog; then Find next goes on.
        if (start == 0)
            QVERIFY(Frame()->RouteCommand(ID::FIND_NEXT)); // no string yet: the dialog
        else
            QVERIFY(Frame()->RouteCommand(ID::EDIT_FIND));
        QCOMPARE(prompter.findRequests.size(), 1);
        QStringList where{Where()};
        for (int i = 1; i < steps.size(); ++i) {
            QVERIFY(Frame()->RouteCommand(ID::FIND_NEXT));
            where << Where();
        }
        QCOMPARE(where, steps);
        QCOMPARE(prompter.findRequests.size(), 1);
        QVERIFY(prompter.messages.isEmpty());
    }

    // The scan through the node list matches exactly as the pane does: capitals one character
    // at a time, so a sharp s never equals SS.
    void notesMatchAsThePaneDoes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("find");
        QTest::addColumn<bool>("found");
        QTest::newRow("accented capital") << "Café" << "CAFÉ" << true;
        QTest::newRow("sharp s is not SS") << "Maße" << "MASSE" << false;
        QTest::newRow("Greek") << "λόγος" << "ΛΌΓΟΣ" << true;
    }
    void notesMatchAsThePaneDoes()
    {
        QFETCH(QString, text);
        QFETCH(QString, find);
        QFETCH(bool, found);
        ScriptedPrompter prompter;
        prompter.findText = Answer(find);
        Start({{"First", "nothing", 1}, {"Second", text, 1}});
        Tree()->SelectPosition(1);
        Frame()->RouteCommand(ID::EDIT_FIND);
        QCOMPARE(Tree()->GetCurrentPos(), found ? 2u : 1u);
        // And the pane itself, on the same note.
        Tree()->SelectPosition(2);
        QCOMPARE(Text()->FindNextInText(find, false), found);
    }

    void findStartsWithTheSelectedText()
    {
        ScriptedPrompter prompter;
        Start();
        Tree()->SelectPosition(4);
        Text()->SetSel(6, 9);
        prompter.findText = [](FindRequest&) { return true; }; // OK as it is
        Frame()->RouteCommand(ID::EDIT_FIND);
        QCOMPARE(prompter.findRequests.value(0).find, QStringLiteral("abc"));
        QVERIFY(!prompter.findRequests.value(0).replaceMode);
        QCOMPARE(Where(), QStringLiteral("4:6-9")); // found from the start of the note
        // Cancel keeps the string for Find next.
        prompter.findText = nullptr;
        Frame()->RouteCommand(ID::EDIT_FIND);
        QVERIFY(Frame()->RouteCommand(ID::FIND_NEXT));
        QCOMPARE(Where(), QStringLiteral("4:10-13"));
        QCOMPARE(Text()->GetRecentFinds().List(), QStringList{"abc"});
    }

    // Replace: Yes, No and Cancel one match at a time; All replaces every later match without
    // asking and stops at the end of the outline, leaving the matches before the start alone.
    void replace_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<int>("steps"); // Replace next after the dialog
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<int>("prompts");
        QTest::newRow("Yes, Yes") << 4 << QList<int>{ID_REPLACE_YES, ID_REPLACE_YES} << 1
                                  << QStringList{"one alpha", "delta X X", "abc"} << 2;
        QTest::newRow("No, Yes") << 4 << QList<int>{ID_REPLACE_NO, ID_REPLACE_YES} << 1
                                 << QStringList{"one alpha", "delta abc X", "abc"} << 2;
        QTest::newRow("Cancel goes on like No") << 4 << QList<int>{IDCANCEL, ID_REPLACE_YES} << 1
                                                << QStringList{"one alpha", "delta abc X", "abc"}
                                                << 2;
        QTest::newRow("All") << 4 << QList<int>{ID_REPLACE_ALL} << 0
                             << QStringList{"one alpha", "delta X X", "X"} << 1;
        QTest::newRow("No, then All")
            << 4 << QList<int>{ID_REPLACE_NO, ID_REPLACE_ALL} << 1
            << QStringList{"one alpha", "delta abc X", "X"} << 2;
    }
    void replace()
    {
        QFETCH(int, start);
        QFETCH(QList<int>, answers);
        QFETCH(int, steps);
        QFETCH(QStringList, texts);
        QFETCH(int, prompts);
        ScriptedPrompter prompter;
        prompter.findText = Answer(QStringLiteral("abc"), false, QStringLiteral("X"), true);
        prompter.replaceAnswers = answers;
        Start({{"One", "one alpha", 1}, {"Delta", "delta abc ABC", 1}, {"Last", "abc", 1}});
        Tree()->SelectPosition(start == 4 ? 2 : start);
        QVERIFY(Frame()->RouteCommand(ID::EDIT_REPLACE));
        for (int i = 0; i < steps; ++i)
            QVERIFY(Frame()->RouteCommand(ID::REPLACE_NEXT));
        Tree()->SelectPosition(1); // writes the shown text back
        QStringList got;
        for (const CTreeNode& n : Doc()->GetNodeList())
            got << n.GetText();
        QCOMPARE(got, texts);
        QCOMPARE(prompts, answers.size() - prompter.replaceAnswers.size());
        QCOMPARE(Doc()->IsModified(), texts != QStringList({"one alpha", "delta abc ABC", "abc"}));
    }

    // All stops at the end of the outline: the first note is shown, earlier matches are left,
    // and the next Replace next asks again instead of replacing from the top without a prompt.
    void allEndsWithItsRun()
    {
        ScriptedPrompter prompter;
        prompter.findText = Answer(QStringLiteral("a"), false, QStringLiteral("aa"), true);
        prompter.replaceAnswers << ID_REPLACE_ALL;
        Start({{"Before", "a", 1}, {"Start", "xa a", 1}, {"After", "banana", 1}});
        Tree()->SelectPosition(2);
        QVERIFY(Frame()->RouteCommand(ID::EDIT_REPLACE));
        QCOMPARE(Tree()->GetCurrentPos(), 1u);
        QCOMPARE(Doc()->GetNodeText(2), QStringLiteral("xaa aa"));
        QCOMPARE(Doc()->GetNodeText(3), QStringLiteral("baanaanaa")); // each one once
        QCOMPARE(Doc()->GetNodeText(1), QStringLiteral("a"));
        // A later Replace next, from the first note, asks.
        prompter.replaceAnswers << ID_REPLACE_NO;
        QVERIFY(Frame()->RouteCommand(ID::REPLACE_NEXT));
        QVERIFY(prompter.replaceAnswers.isEmpty());
        QCOMPARE(Doc()->GetNodeText(1), QStringLiteral("a"));

        // Saved, the file holds what was replaced.
        Frame()->RouteCommand(ID::FILE_SAVE);
        QCOMPARE(ReadNotes(m_file).value(2).text, QStringLiteral("baanaanaa"));
    }

    // Typing in the shown note is searched and replaced in place.
    void theTextBeingTypedIsSearched()
    {
        ScriptedPrompter prompter;
        prompter.findText = Answer(QStringLiteral("new"), false, QStringLiteral("old"), true);
        prompter.replaceAnswers << ID_REPLACE_YES;
        Start({{"Only", "text", 1}});
        Tree()->SelectPosition(1);
        Text()->setPlainText(QStringLiteral("brand new"));
        QVERIFY(Frame()->RouteCommand(ID::EDIT_REPLACE));
        QCOMPARE(Text()->GetText(), QStringLiteral("brand old"));
        QVERIFY(Doc()->IsModified());
    }

    // Without a string, Find next and Replace next open the dialog, also with the root selected,
    // where Find and Replace themselves are unavailable.
    void nextWithoutAStringOpensTheDialog()
    {
        ScriptedPrompter prompter;
        Start();
        Tree()->SelectPosition(0);
        QVERIFY(!Frame()->IsCommandEnabled(ID::EDIT_FIND));
        QVERIFY(!Frame()->IsCommandEnabled(ID::EDIT_REPLACE));
        QVERIFY(Frame()->RouteCommand(ID::FIND_NEXT));
        QVERIFY(Frame()->RouteCommand(ID::REPLACE_NEXT));
        QCOMPARE(prompter.findRequests.size(), 2);
        QVERIFY(!prompter.findRequests[0].replaceMode);
        QVERIFY(prompter.findRequests[1].replaceMode);
    }

    // Replace next after a dialog ended by Find Next, or cancelled, replaces nothing.
    void replaceNextNeedsTheReplaceButton()
    {
        ScriptedPrompter prompter;
        prompter.findText = Answer(QStringLiteral("abc"));
        Start();
        Tree()->SelectPosition(1);
        Frame()->RouteCommand(ID::EDIT_REPLACE); // ended by Find Next: finds only
        QCOMPARE(Where(), QStringLiteral("4:6-9"));
        QVERIFY(Frame()->RouteCommand(ID::REPLACE_NEXT));
        QCOMPARE(Where(), QStringLiteral("4:6-9"));
        QCOMPARE(Doc()->GetNodeText(4), QStringLiteral("delta abc ABC"));
    }
};

JOTTERWICK_GUI_TEST_MAIN(TestSearch)
#include "test_search.moc"
