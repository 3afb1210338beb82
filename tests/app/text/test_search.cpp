// SPDX-License-Identifier: GPL-3.0-or-later
// Find and replace across the notes in the program's window, through the find bar, with the
// replace prompt answered from a script.

#include "FindBarInput.h"
#include "GuiTestMain.h"
#include "NoteFiles.h"
#include "NoteLists.h"
#include "ProgramWindow.h"
#include "ScriptedPrompter.h"

#include "app/Application.h"
#include "app/MainWindow.h"
#include "app/outline/OutlineView.h"
#include "app/text/FindBar.h"
#include "app/text/NoteTextView.h"
#include "app/text/SearchProgress.h"
#include "core/document/NoteDocument.h"
#include "core/document/RegistryValues.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QSet>
#include <QSettings>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Alpha(Beta(Gamma)) Delta Epsilon, positions 1 to 5.
QList<TestNote> fixture()
{
    return {{"Alpha", "one alpha", 1},
            {"Beta", "beta two alphabet", 2},
            {"Gamma", "gamma", 3},
            {"Delta", "delta abc ABC", 1},
            {"Epsilon", "abc abcd", 1}};
}

// A text on which the regular expression (a+)+b makes the matcher give up: a long run of a's that
// the nested repetition splits every way before failing. A plain a+b finds "ab" in it.
QString tooComplexText()
{
    return QString(5000, QLatin1Char('a')) + QStringLiteral("! ab");
}

QString tooComplexMessage(const QString& title)
{
    return QStringLiteral("The pattern is too complex to search \"%1\"; simplify it.").arg(title);
}

// Every search shows its progress at once, for as long as it lives.
struct ProgressAtOnce
{
    int previous = SearchProgress::setDelayForTesting(0);
    ~ProgressAtOnce() { SearchProgress::setDelayForTesting(previous); }
};

// Watches, while the program handles events, for the progress dialog of a search; when `cancel`,
// it presses the dialog's Cancel as the user would.
class ProgressWatcher
{
public:
    explicit ProgressWatcher(bool cancel) : m_cancel(cancel)
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { look(); });
        m_timer.start(0);
    }

    QStringList labels; // of each dialog seen
    bool modal = true;  // each one seen was the window's modal dialog

private:
    void look()
    {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QProgressDialog*>(w);
            if (!dialog || !dialog->isVisible() || m_seen.contains(dialog))
                continue;
            m_seen << dialog;
            labels << dialog->labelText();
            modal = modal && QApplication::activeModalWidget() == dialog;
            if (m_cancel) {
                auto* button = dialog->findChild<QPushButton*>();
                QVERIFY(button);
                QCOMPARE(button->text(), QStringLiteral("Cancel"));
                QTest::mouseClick(button, Qt::LeftButton);
            }
        }
    }

    bool m_cancel;
    QTimer m_timer;
    QList<QWidget*> m_seen;
};

} // namespace

class TestSearch : public QObject, ProgramWindow
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_file;

    void start(const QList<TestNote>& notes = fixture())
    {
        m_file = m_dir.filePath(QStringLiteral("search.nte"));
        startOn(m_file, notes);
    }

    // Where the search stands: the note shown and the selection in it, "3:6-9", or "3:title"
    // with nothing selected in the text, as a match in the title leaves it.
    QString where() const
    {
        int start = 0;
        int end = 0;
        text()->getSelection(start, end);
        if (start == end)
            return QStringLiteral("%1:title").arg(tree()->currentPos());
        return QStringLiteral("%1:%2-%3").arg(tree()->currentPos()).arg(start).arg(end);
    }

    FindBar* bar() const { return frame()->findBar(); }

    // Find from the Edit menu, the bar filled in, and its Next (or Previous) pressed.
    bool findWithBar(const QString& find, const QString& options = QString(), bool backward = false)
    {
        FindBar* bar = fillFindBar(frame(), false, find, options);
        return bar && pressFindBar(bar, backward ? "findPreviousButton" : "findNextButton");
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    void init() { clearSettings(); }
    void cleanup() { app.reset(); }

    // Find next and Find previous go from the current match to the next (or previous) one in
    // the note, then in the other notes in outline order, round past the end (which the status
    // bar tells). A title searched too is its note's first match, before the text. A string
    // found nowhere is said so, and nothing moves.
    void findNext_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<QString>("find");
        QTest::addColumn<QString>("options");
        QTest::addColumn<QString>("moves"); // the bar's button, then F3 (n) or Shift+F3 (p)
        QTest::addColumn<QStringList>("steps");
        QTest::newRow("within a note, then on, then round")
            << 1 << "abc"
            << ""
            << "nnnnn" << QStringList{"4:6-9", "4:10-13", "5:0-3", "5:4-7", "4:6-9 wrapped"};
        QTest::newRow("back, then round")
            << 5 << "abc"
            << ""
            << "nppppp"
            << QStringList{"5:0-3", "4:10-13", "4:6-9", "5:4-7 wrapped", "5:0-3", "4:10-13"};
        QTest::newRow("Previous in the bar") << 5 << "abc"
                                             << ""
                                             << "p" << QStringList{"4:10-13"};
        QTest::newRow("match case") << 1 << "ABC"
                                    << "case"
                                    << "nn" << QStringList{"4:10-13", "4:10-13 wrapped"};
        QTest::newRow("from the deepest note to the next top-level one")
            << 3 << "delta"
            << ""
            << "n" << QStringList{"4:0-5"};
        QTest::newRow("only before the current note")
            << 5 << "alpha"
            << ""
            << "nn" << QStringList{"1:4-9 wrapped", "2:9-14"};
        QTest::newRow("nowhere") << 2 << "zebra"
                                 << ""
                                 << "nnp" << QStringList{"not found", "not found", "not found"};
        QTest::newRow("from the root: the first note on") << 0 << "one"
                                                          << ""
                                                          << "n" << QStringList{"1:0-3"};
        QTest::newRow("from the root, back: the last match first")
            << 0 << "abc"
            << ""
            << "pp" << QStringList{"5:4-7", "5:0-3"};
        QTest::newRow("titles off: only texts") << 1 << "delta"
                                                << ""
                                                << "nn" << QStringList{"4:0-5", "4:0-5 wrapped"};
        QTest::newRow("titles on: the title first")
            << 1 << "delta"
            << "titles"
            << "nnn" << QStringList{"4:title", "4:0-5", "4:title wrapped"};
        QTest::newRow("titles on, back: the text, then the title")
            << 5 << "delta"
            << "titles"
            << "pppp" << QStringList{"4:0-5", "4:title", "4:0-5 wrapped", "4:title"};
        QTest::newRow("a title only") << 1 << "epsilon"
                                      << "titles"
                                      << "nn" << QStringList{"5:title", "5:title wrapped"};
        QTest::newRow("whole words skip a longer word")
            << 1 << "alpha"
            << "words"
            << "nn" << QStringList{"1:4-9", "1:4-9 wrapped"};
        QTest::newRow("whole words, several in a note")
            << 4 << "abc"
            << "words"
            << "nnnn" << QStringList{"4:6-9", "4:10-13", "5:0-3", "4:6-9 wrapped"};
        QTest::newRow("regular expression, any case")
            << 2 << R"(\bal\w+)"
            << "regex"
            << "nnp" << QStringList{"2:9-17", "1:4-9 wrapped", "2:9-17 wrapped"};
        QTest::newRow("regular expression with a group and a line start")
            << 1 << "^(g|d)a"
            << "regex,case"
            << "nn" << QStringList{"3:0-2", "3:0-2 wrapped"};
        QTest::newRow("regular expression, whole words")
            << 4 << "ab."
            << "regex,words"
            << "nnn" << QStringList{"4:6-9", "4:10-13", "5:0-3"};
        QTest::newRow("regular expression in titles")
            << 1 << "^[BG]"
            << "regex,titles,case"
            << "nnn" << QStringList{"2:title", "3:title", "2:title wrapped"};
        QTest::newRow("invalid regular expression") << 1 << "a("
                                                    << "regex"
                                                    << "n" << QStringList{"invalid"};
    }
    void findNext()
    {
        QFETCH(int, start);
        QFETCH(QString, find);
        QFETCH(QString, options);
        QFETCH(QString, moves);
        QFETCH(QStringList, steps);
        ScriptedPrompter prompter;
        this->start();
        tree()->selectPosition(start);
        QVERIFY(frame()->isActionEnabled("editFind"));
        QStringList where;
        for (int i = 0; i < moves.size(); ++i) {
            const QString before = this->where();
            const qsizetype messages = prompter.messages.size();
            frame()->statusBar()->clearMessage();
            if (i == 0) {
                if (!findWithBar(find, options, moves.startsWith(u'p'))) {
                    // The bar says what is wrong with the pattern, and searches nothing.
                    const auto* error = bar()->findChild<QWidget*>(QStringLiteral("patternError"));
                    QVERIFY(error && !error->isHidden() && this->where() == before);
                    where << "invalid";
                    continue;
                }
            } else
                QVERIFY(frame()->triggerAction(moves.at(i) == u'p' ? "findPrevious" : "findNext"));
            if (prompter.messages.size() > messages) {
                const QString message = prompter.messages.constLast();
                if (message == QStringLiteral("Cannot find \"%1\".").arg(find))
                    where << (this->where() == before ? "not found"
                                                      : "not found, moved to " + this->where());
                else
                    where << (message.contains("regular expression") ? "invalid" : message);
                continue;
            }
            const QString status = frame()->statusBar()->currentMessage();
            QString step = this->where();
            if (status == QStringLiteral("Passed the end of the notes; continued from the top.") ||
                status ==
                    QStringLiteral("Passed the beginning of the notes; continued from the bottom."))
                step += " wrapped";
            else if (!status.isEmpty())
                step += " status " + status;
            where << step;
        }
        QCOMPARE(where, steps);
        // The bar stays open through the matches.
        QVERIFY(bar()->isVisible());
        // The title option is remembered for the next start; the others for this run.
        QCOMPARE(Registry::FindInTitles.value() != 0, options.contains("titles"));
    }

    // After the user clicks or selects elsewhere in the text, Find next and Find previous go
    // from there rather than from the last match.
    void searchGoesOnFromWhereTheUserMovedTo()
    {
        ScriptedPrompter prompter;
        start();
        tree()->selectPosition(4);
        QVERIFY(findWithBar(QStringLiteral("abc")));
        QCOMPARE(where(), QStringLiteral("4:6-9"));
        text()->setSelection(11, 11); // inside the second match: it is behind the caret
        QVERIFY(frame()->triggerAction("findNext"));
        QCOMPARE(where(), QStringLiteral("5:0-3"));
        tree()->selectPosition(4);
        text()->setSelection(8, 12);
        QVERIFY(frame()->triggerAction("findPrevious"));
        QCOMPARE(where(), QStringLiteral("4:6-9"));
        text()->setSelection(13, 13);
        QVERIFY(frame()->triggerAction("findPrevious"));
        QCOMPARE(where(), QStringLiteral("4:10-13"));
        QVERIFY(prompter.messages.isEmpty());
    }

    // The scan through the node list matches exactly as the pane does: capitals one character
    // at a time, so a sharp s never equals SS.
    void notesMatchAsThePaneDoes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("find");
        QTest::addColumn<bool>("found");
        QTest::newRow("accented capital") << "Café"
                                          << "CAFÉ" << true;
        QTest::newRow("sharp s is not SS") << "Maße"
                                           << "MASSE" << false;
        QTest::newRow("Greek") << "λόγος"
                               << "ΛΌΓΟΣ" << true;
    }
    void notesMatchAsThePaneDoes()
    {
        QFETCH(QString, text);
        QFETCH(QString, find);
        QFETCH(bool, found);
        ScriptedPrompter prompter;
        start({{"First", "nothing", 1}, {"Second", text, 1}});
        tree()->selectPosition(1);
        QVERIFY(findWithBar(find));
        QCOMPARE(tree()->currentPos(), found ? 2u : 1u);
        // And the pane itself, on the same note.
        tree()->selectPosition(2);
        QCOMPARE(this->text()->findNextInText(find, false), found);
    }

    void findStartsWithTheSelectedText()
    {
        ScriptedPrompter prompter;
        start();
        tree()->selectPosition(4);
        text()->setSelection(6, 9);
        frame()->triggerAction("editFind");
        auto* field = bar()->findChild<QComboBox*>(QStringLiteral("findField"));
        QCOMPARE(field->currentText(), QStringLiteral("abc"));
        QVERIFY(!bar()->isReplaceMode());
        QTest::keyClick(field->lineEdit(), Qt::Key_Return); // Enter as it is
        QCOMPARE(where(), QStringLiteral("4:6-9"));         // found from the start of the note
        // Closed, the bar leaves the string for Find next.
        QTest::keyClick(field->lineEdit(), Qt::Key_Escape);
        QVERIFY(bar()->isHidden());
        QVERIFY(frame()->triggerAction("findNext"));
        QCOMPARE(where(), QStringLiteral("4:10-13"));
        QCOMPARE(text()->recentFinds().list(), QStringList{"abc"});
    }

    // Replace: Yes, No and Cancel one match at a time; All replaces every later match without
    // asking and stops at the end of the outline, leaving the matches before the start alone.
    void replace_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<QList<ReplaceAnswer>>("answers");
        QTest::addColumn<int>("steps"); // Replace next after the first one
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<int>("prompts");
        QTest::newRow("Yes, Yes") << 4
                                  << QList<ReplaceAnswer>{ReplaceAnswer::Replace,
                                                          ReplaceAnswer::Replace}
                                  << 1 << QStringList{"one alpha", "delta X X", "abc"} << 2;
        QTest::newRow("No, Yes") << 4
                                 << QList<ReplaceAnswer>{ReplaceAnswer::Skip,
                                                         ReplaceAnswer::Replace}
                                 << 1 << QStringList{"one alpha", "delta abc X", "abc"} << 2;
        QTest::newRow("Cancel goes on like No")
            << 4 << QList<ReplaceAnswer>{ReplaceAnswer::Cancel, ReplaceAnswer::Replace} << 1
            << QStringList{"one alpha", "delta abc X", "abc"} << 2;
        QTest::newRow("All") << 4 << QList<ReplaceAnswer>{ReplaceAnswer::ReplaceAll} << 0
                             << QStringList{"one alpha", "delta X X", "X"} << 1;
        // All takes every match in the notes, the one declined before too.
        QTest::newRow("No, then All")
            << 4 << QList<ReplaceAnswer>{ReplaceAnswer::Skip, ReplaceAnswer::ReplaceAll} << 1
            << QStringList{"one alpha", "delta X X", "X"} << 2;
    }
    void replace()
    {
        QFETCH(int, start);
        QFETCH(QList<ReplaceAnswer>, answers);
        QFETCH(int, steps);
        QFETCH(QStringList, texts);
        QFETCH(int, prompts);
        ScriptedPrompter prompter;
        prompter.replaceAnswers = answers;
        this->start({{"One", "one alpha", 1}, {"Delta", "delta abc ABC", 1}, {"Last", "abc", 1}});
        tree()->selectPosition(start == 4 ? 2 : start);
        QVERIFY(fillFindBar(frame(), true, QStringLiteral("abc"), QString(), QStringLiteral("X")));
        QVERIFY(frame()->triggerAction("replaceNext"));
        for (int i = 0; i < steps; ++i)
            QVERIFY(frame()->triggerAction("replaceNext"));
        tree()->selectPosition(1); // writes the shown text back
        QStringList got;
        for (const Note& n : doc()->nodeList())
            got << n.text();
        QCOMPARE(got, texts);
        QCOMPARE(prompts, answers.size() - prompter.replaceAnswers.size());
        QCOMPARE(doc()->isModified(), texts != QStringList({"one alpha", "delta abc ABC", "abc"}));
    }

    // All replaces every match in the notes once, from the current one to the end and then
    // round from the first note, as one step of the history, and says how many it replaced.
    void allGoesRoundOnce()
    {
        ScriptedPrompter prompter;
        start({{"Before", "a", 1}, {"Start", "xa a", 1}, {"After", "banana", 1}});
        tree()->selectPosition(2);
        const int steps = doc()->history().count();
        QVERIFY(pressFindBar(
            fillFindBar(frame(), true, QStringLiteral("a"), QString(), QStringLiteral("aa")),
            "replaceAllButton"));
        QCOMPARE(tree()->currentPos(), 2u);
        QCOMPARE(text()->text(), QStringLiteral("xaa aa"));
        QCOMPARE(doc()->nodeText(2), QStringLiteral("xaa aa"));
        QCOMPARE(doc()->nodeText(3), QStringLiteral("baanaanaa")); // each one once
        QCOMPARE(doc()->nodeText(1), QStringLiteral("aa"));
        QCOMPARE(prompter.messages, QStringList{"6 replacements in 3 notes."});
        QCOMPARE(frame()->statusBar()->currentMessage(),
                 QStringLiteral("6 replacements in 3 notes."));
        QCOMPARE(doc()->history().count(), steps + 1);
        // The bar counts the notes as they are now, and again after the Undo below.
        const auto total = [this] {
            const QString count = bar()->countText();
            return count.contains(" of ") ? count.section(' ', 2, 2) : count.section(' ', 0, 0);
        };
        QTRY_COMPARE(total(), QStringLiteral("12"));

        // Saved, the file holds what was replaced.
        frame()->triggerAction("fileSave");
        QCOMPARE(readNotes(m_file).value(2).text, QStringLiteral("baanaanaa"));

        // One Undo takes it all back, and the count goes from the status bar with it.
        QVERIFY(noteClipboard()->undo());
        QCOMPARE(frame()->statusBar()->currentMessage(), QString());
        tree()->selectPosition(1);
        QCOMPARE(doc()->nodeText(1), QStringLiteral("a"));
        QCOMPARE(doc()->nodeText(2), QStringLiteral("xa a"));
        QCOMPARE(doc()->nodeText(3), QStringLiteral("banana"));
        QTRY_COMPARE(total(), QStringLiteral("6"));
    }

    // All with the bar's options: whole words, a regular expression with groups, titles.
    void replaceAll_data()
    {
        QTest::addColumn<QString>("find");
        QTest::addColumn<QString>("options");
        QTest::addColumn<QString>("replace");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("report");
        const QStringList titles{"cat", "Cats", "dog"};
        const QStringList texts{"cat catalog", "a cat, the cat", "hot-dog cat\r\n"};
        QTest::newRow("plain") << "cat"
                               << ""
                               << "X" << titles
                               << QStringList{"X Xalog", "a X, the X", "hot-dog X\r\n"}
                               << "5 replacements in 3 notes.";
        QTest::newRow("whole words")
            << "cat"
            << "words"
            << "X" << titles << QStringList{"X catalog", "a X, the X", "hot-dog X\r\n"}
            << "4 replacements in 3 notes.";
        QTest::newRow("titles too") << "cat"
                                    << "words,titles"
                                    << "X" << QStringList{"X", "Cats", "dog"}
                                    << QStringList{"X catalog", "a X, the X", "hot-dog X\r\n"}
                                    << "5 replacements in 3 notes.";
        QTest::newRow("titles, any case") << "cat"
                                          << "titles"
                                          << "X" << QStringList{"X", "Xs", "dog"}
                                          << QStringList{"X Xalog", "a X, the X", "hot-dog X\r\n"}
                                          << "7 replacements in 3 notes.";
        QTest::newRow("regular expression with groups")
            << R"((\w+)-(\w+))"
            << "regex"
            << R"(\2 \1\n)" << titles
            << QStringList{"cat catalog", "a cat, the cat", "dog hot\r\n cat\r\n"}
            << "1 replacement in 1 note.";
        QTest::newRow("regular expression over line ends")
            << "t$"
            << "regex,case,titles"
            << "T" << QStringList{"caT", "Cats", "dog"}
            << QStringList{"cat catalog", "a cat, the caT", "hot-dog caT\r\n"}
            << "3 replacements in 3 notes.";
    }
    void replaceAll()
    {
        QFETCH(QString, find);
        QFETCH(QString, options);
        QFETCH(QString, replace);
        QFETCH(QStringList, titles);
        QFETCH(QStringList, texts);
        QFETCH(QString, report);
        ScriptedPrompter prompter;
        const QList<TestNote> notes{{"cat", "cat catalog", 1},
                                    {"Cats", "a cat, the cat", 1},
                                    {"dog", "hot-dog cat\r\n", 1}};
        start(notes);
        tree()->selectPosition(2);
        QVERIFY(
            pressFindBar(fillFindBar(frame(), true, find, options, replace), "replaceAllButton"));
        QCOMPARE(prompter.messages, QStringList{report});
        tree()->selectPosition(1); // writes the shown text back
        QStringList gotTitles;
        QStringList gotTexts;
        for (const Note& n : doc()->nodeList()) {
            gotTitles << n.title();
            gotTexts << n.text();
        }
        QCOMPARE(gotTitles, titles);
        QCOMPARE(gotTexts, texts);
        QVERIFY(doc()->isModified());

        QVERIFY(noteClipboard()->undo());
        tree()->selectPosition(1);
        for (int i = 0; i < notes.size(); ++i) {
            QCOMPARE(doc()->nodeList().at(i + 1)->title(), notes[i].title);
            QCOMPARE(doc()->nodeText(i + 1), notes[i].text);
        }
        QVERIFY(!doc()->isModified());
    }

    // Yes on a match in a title renames the note, one step of the history like any rename.
    void replaceInATitleRenames()
    {
        ScriptedPrompter prompter;
        prompter.replaceAnswers << ReplaceAnswer::Replace << ReplaceAnswer::Replace;
        start();
        tree()->selectPosition(1);
        QVERIFY(fillFindBar(frame(), true, QStringLiteral("Delta"), QStringLiteral("titles,case"),
                            QStringLiteral("Omega")));
        QVERIFY(frame()->triggerAction("replaceNext"));
        QCOMPARE(tree()->currentPos(), 4u);
        QCOMPARE(doc()->nodeList().at(4)->title(), QStringLiteral("Omega"));
        QCOMPARE(tree()->currentIndex().data().toString(), QStringLiteral("Omega"));
        QCOMPARE(doc()->nodeText(4), QStringLiteral("delta abc ABC")); // case matters
        QVERIFY(noteClipboard()->undo());
        QCOMPARE(doc()->nodeList().at(4)->title(), QStringLiteral("Delta"));
        QVERIFY(!doc()->isModified());
    }

    // Typing in the shown note is searched and replaced in place.
    void theTextBeingTypedIsSearched()
    {
        ScriptedPrompter prompter;
        prompter.replaceAnswers << ReplaceAnswer::Replace;
        start({{"Only", "text", 1}});
        tree()->selectPosition(1);
        text()->setPlainText(QStringLiteral("brand new"));
        QVERIFY(
            fillFindBar(frame(), true, QStringLiteral("new"), QString(), QStringLiteral("old")));
        QVERIFY(frame()->triggerAction("replaceNext"));
        QCOMPARE(text()->text(), QStringLiteral("brand old"));
        QVERIFY(doc()->isModified());
    }

    // Without a string, Find next and Replace next open the bar (Replace next with its replace
    // row), also with the root selected.
    void nextWithoutAStringOpensTheBar()
    {
        ScriptedPrompter prompter;
        start();
        tree()->selectPosition(0);
        QVERIFY(frame()->triggerAction("findNext"));
        QVERIFY(bar()->isVisible());
        QVERIFY(!bar()->isReplaceMode());
        bar()->close();
        QVERIFY(frame()->triggerAction("replaceNext"));
        QVERIFY(bar()->isVisible());
        QVERIFY(bar()->isReplaceMode());
        QVERIFY(prompter.messages.isEmpty());
    }

    // With the document's top row selected, Ctrl+F and Ctrl+H open the bar, with the focus in
    // its field, and search from the first note, by the keys and by the Edit menu's items.
    void findAndReplaceFromTheTopRow_data()
    {
        QTest::addColumn<bool>("replace");
        QTest::addColumn<bool>("byKey");
        QTest::newRow("Find, Ctrl+F") << false << true;
        QTest::newRow("Find, the menu item") << false << false;
        QTest::newRow("Replace, Ctrl+H") << true << true;
        QTest::newRow("Replace, the menu item") << true << false;
    }
    void findAndReplaceFromTheTopRow()
    {
        QFETCH(bool, replace);
        QFETCH(bool, byKey);
        ScriptedPrompter prompter;
        prompter.replaceAnswers << ReplaceAnswer::Replace;
        start();
        frame()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(frame()));
        tree()->selectPosition(0);
        tree()->setFocus();
        QTRY_VERIFY(tree()->hasFocus());
        const char* id = replace ? "editReplace" : "editFind";
        QVERIFY(frame()->isActionEnabled(id));
        if (byKey) {
            QTest::keyClick(tree(), replace ? Qt::Key_H : Qt::Key_F, Qt::ControlModifier);
        } else {
            QAction* item = frame()->action(id);
            QVERIFY(item->isEnabled());
            item->trigger();
        }
        QVERIFY(bar()->isVisible());
        QCOMPARE(bar()->isReplaceMode(), replace);
        auto* field = bar()->findChild<QComboBox*>(QStringLiteral("findField"));
        QTRY_VERIFY(field->hasFocus());
        QTest::keyClicks(field->lineEdit(), QStringLiteral("abc"));
        if (replace) {
            auto* with = bar()->findChild<QLineEdit*>(QStringLiteral("replaceEdit"));
            with->setText(QStringLiteral("X"));
            QVERIFY(frame()->triggerAction("replaceNext"));
        } else {
            QTest::keyClick(field->lineEdit(), Qt::Key_Return);
        }
        QVERIFY(field->hasFocus()); // the bar keeps it
        QVERIFY(prompter.messages.isEmpty());
        if (replace) {
            QCOMPARE(tree()->currentPos(), 4u);
            QCOMPARE(text()->text(), QStringLiteral("delta X ABC"));
            QVERIFY(doc()->isModified());
        } else {
            QCOMPARE(where(), QStringLiteral("4:6-9"));
        }
        // The status bar has nothing to tell: the search did not go round.
        QVERIFY(frame()->statusBar()->currentMessage().isEmpty());
    }

    // A regular expression whose matcher gives up on a note is not taken as "no match": the
    // search stops there and says so, nothing moves and nothing is replaced (Replace All
    // changes no note, the ones before the note either, and leaves no step in the history).
    void tooComplexStopsTheSearch_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<QString>("command"); // next, previous, replace (Yes), all
        // Notes: 1 "First", 2 "Heavy" (given up on), 3 "Later"; the first and the last match.
        QTest::newRow("Find next, in a later note") << 1 << "next";
        QTest::newRow("Find next, in the note shown") << 2 << "next";
        QTest::newRow("Find previous") << 3 << "previous";
        QTest::newRow("Replace next") << 1 << "replace";
        QTest::newRow("Replace All, from a match before it") << 1 << "all";
        QTest::newRow("Replace All, in the note shown") << 2 << "all";
    }
    void tooComplexStopsTheSearch()
    {
        QFETCH(int, start);
        QFETCH(QString, command);
        const QList<TestNote> notes{
            {"First", "xab", 1}, {"Heavy", tooComplexText(), 1}, {"Later", "ab", 1}};
        ScriptedPrompter prompter;
        const QString pattern = QStringLiteral("(a+)+b");
        const bool replacing = command == "replace" || command == "all";
        prompter.replaceAnswers << (command == "all" ? ReplaceAnswer::ReplaceAll
                                                     : ReplaceAnswer::Replace)
                                << ReplaceAnswer::Replace;
        this->start(notes);
        tree()->selectPosition(start);
        const int steps = doc()->history().count();
        if (replacing) {
            QVERIFY(fillFindBar(frame(), true, pattern, "regex", "X"));
            QVERIFY(frame()->triggerAction("replaceNext"));
        } else {
            QVERIFY(findWithBar(pattern, "regex", command == "previous"));
        }
        if (start == 1) {
            // The first note's own match comes before the heavy note; the search goes on from it.
            if (command == "replace") {
                QCOMPARE(text()->text(), QStringLiteral("xX")); // answered Yes
                QVERIFY(frame()->triggerAction("replaceNext"));
            } else {
                QCOMPARE(where(), QStringLiteral("1:1-3"));
            }
            if (command == "next")
                QVERIFY(frame()->triggerAction("findNext"));
        }
        QCOMPARE(prompter.messages, QStringList{tooComplexMessage(QStringLiteral("Heavy"))});
        QVERIFY(frame()->statusBar()->currentMessage().isEmpty());
        QCOMPARE(tree()->currentPos(), unsigned(start));
        const bool yes = command == "replace";
        tree()->selectPosition(3); // writes the shown text back
        QCOMPARE(doc()->nodeText(1), yes ? QStringLiteral("xX") : notes[0].text);
        QCOMPARE(doc()->nodeText(2), notes[1].text);
        QCOMPARE(doc()->nodeText(3), notes[2].text);
        QCOMPARE(doc()->history().count(), yes ? steps + 1 : steps);
        QCOMPARE(doc()->isModified(), yes);
    }

    // A search that takes long shows its progress in a modal dialog with Cancel, and still
    // finds, or says it found nothing or gave up, with the dialog gone first. Cancel leaves
    // everything as it was: no note moved to, nothing said, nothing replaced, no history step.
    void longSearchShowsProgressAndCancels_data()
    {
        QTest::addColumn<QString>("command"); // next, previous, all
        QTest::addColumn<QString>("find");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<QString>("message"); // what the search ends by saying, if anything
        // 200 notes, "needle" in the first and the last, the one 150 too complex for (a+)+b;
        // the search starts at note 100 (Replace All at the first note).
        const QString heavy = tooComplexMessage(QStringLiteral("Note 150"));
        QTest::newRow("Find next") << "next"
                                   << "needle" << false << "";
        QTest::newRow("Find next, cancelled") << "next"
                                              << "needle" << true << "";
        QTest::newRow("Find previous, cancelled") << "previous"
                                                  << "needle" << true << "";
        QTest::newRow("Find next, found nowhere")
            << "next"
            << "haystack" << false << "Cannot find \"haystack\".";
        QTest::newRow("Find next, too complex far on") << "next"
                                                       << "needle|(a+)+b" << false << heavy;
        QTest::newRow("Replace All") << "all"
                                     << "needle" << false << "2 replacements in 2 notes.";
        QTest::newRow("Replace All, cancelled") << "all"
                                                << "needle" << true << "";
        QTest::newRow("Replace All, too complex far on") << "all"
                                                         << "needle|(a+)+b" << false << heavy;
    }
    void longSearchShowsProgressAndCancels()
    {
        QFETCH(QString, command);
        QFETCH(QString, find);
        QFETCH(bool, cancel);
        QFETCH(QString, message);
        const ProgressAtOnce atOnce;
        QList<TestNote> notes;
        for (int k = 1; k <= 200; ++k)
            notes.append({QStringLiteral("Note %1").arg(k), QStringLiteral("text %1").arg(k), 1});
        // Far apart, so that each search goes through many notes first.
        notes[0].text = "the needle first";
        notes[149].text = tooComplexText();
        notes[199].text = "the needle last";
        const QString options = find.contains('|') ? "regex" : "";
        // Records whether a progress dialog was still shown when a message was.
        struct ProgressPrompter : ScriptedPrompter
        {
            bool progressWithMessage = false;
            MessageAnswer messageBox(const QString& text, const QString& caption,
                                     MessageButtons buttons, MessageIcon icon) override
            {
                for (QWidget* w : QApplication::topLevelWidgets())
                    progressWithMessage |= qobject_cast<QProgressDialog*>(w) && w->isVisible();
                return ScriptedPrompter::messageBox(text, caption, buttons, icon);
            }
        } prompter;
        prompter.replaceAnswers << ReplaceAnswer::ReplaceAll;
        start(notes);
        const int start = command == "all" ? 1 : 100;
        tree()->selectPosition(start);
        const int steps = doc()->history().count();

        FindBar* bar = fillFindBar(frame(), command == "all", find, options, "pin");
        QVERIFY(bar);
        const ProgressWatcher watcher(cancel);
        if (command == "all")
            QVERIFY(frame()->triggerAction("replaceNext"));
        else
            QVERIFY(
                pressFindBar(bar, command == "previous" ? "findPreviousButton" : "findNextButton"));
        QCOMPARE(watcher.labels.size(), 1);
        QVERIFY2(watcher.labels[0].contains(find), qPrintable(watcher.labels[0]));
        QVERIFY(watcher.modal);
        // The dialog is gone with the search, and before anything was said.
        for (QWidget* w : QApplication::topLevelWidgets())
            QVERIFY(!qobject_cast<QProgressDialog*>(w) || !w->isVisible());
        QVERIFY(!prompter.progressWithMessage);
        QCOMPARE(prompter.messages, message.isEmpty() ? QStringList() : QStringList{message});

        const bool replaced = command == "all" && !cancel && message.startsWith("2 ");
        if (command == "all") {
            QCOMPARE(tree()->currentPos(), 1u);
            tree()->selectPosition(2); // writes the shown text back
        } else if (!cancel && message.isEmpty()) {
            QCOMPARE(where(), QStringLiteral("200:4-10"));
        } else {
            QCOMPARE(where(), QStringLiteral("100:title"));
        }
        QCOMPARE(doc()->nodeText(1), replaced ? "the pin first" : "the needle first");
        QCOMPARE(doc()->nodeText(200), replaced ? "the pin last" : "the needle last");
        QCOMPARE(doc()->history().count(), replaced ? steps + 1 : steps);
        QCOMPARE(doc()->isModified(), replaced);
    }

    // Replace next replaces only when the bar was last opened with its replace row.
    void replaceNextNeedsTheReplaceRow()
    {
        ScriptedPrompter prompter;
        prompter.replaceAnswers << ReplaceAnswer::Replace;
        start();
        tree()->selectPosition(1);
        QVERIFY(findWithBar(QStringLiteral("abc"))); // the find row only
        QCOMPARE(where(), QStringLiteral("4:6-9"));
        QVERIFY(frame()->triggerAction("replaceNext"));
        QCOMPARE(where(), QStringLiteral("4:6-9"));
        QCOMPARE(doc()->nodeText(4), QStringLiteral("delta abc ABC"));
    }

    // --- the find bar itself

    // Ctrl+F opens the bar with the focus in its field; Enter, Shift+Enter, F3 and Shift+F3 go
    // from match to match across the notes while the field keeps the focus; Escape in the bar
    // closes it and gives the text the focus, while Escape in the outline leaves it open.
    void barStaysOpenThroughTheMatches()
    {
        ScriptedPrompter prompter;
        start();
        frame()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(frame()));
        tree()->selectPosition(1);
        tree()->setFocus();
        QTRY_VERIFY(tree()->hasFocus());
        QTest::keyClick(tree(), Qt::Key_F, Qt::ControlModifier);
        QVERIFY(bar()->isVisible());
        auto* field = bar()->findChild<QComboBox*>(QStringLiteral("findField"));
        QTRY_VERIFY(field->hasFocus());
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("abc"));
        QCOMPARE(field->currentText(), QStringLiteral("abc"));
        QStringList where;
        const QList<QPair<int, Qt::KeyboardModifiers>> keys{
            {Qt::Key_Return, Qt::NoModifier}, {Qt::Key_Enter, Qt::KeypadModifier},
            {Qt::Key_F3, Qt::NoModifier},     {Qt::Key_Return, Qt::ShiftModifier},
            {Qt::Key_F3, Qt::ShiftModifier},  {Qt::Key_F3, Qt::NoModifier}};
        for (const auto& [key, mods] : keys) {
            // To the widget with the focus, as the keyboard sends them.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), mods);
            QVERIFY(field->hasFocus());
            QVERIFY(bar()->isVisible());
            where << this->where();
        }
        QCOMPARE(where, (QStringList{"4:6-9", "4:10-13", "5:0-3", "4:10-13", "4:6-9", "4:10-13"}));
        QVERIFY(prompter.messages.isEmpty());

        // Escape in the outline keeps its own meaning: the bar stays.
        tree()->setFocus();
        QTRY_VERIFY(tree()->hasFocus());
        QTest::keyClick(tree(), Qt::Key_Escape);
        QVERIFY(bar()->isVisible());
        // In the bar, it closes the bar, and the highlights go with it.
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(bar()->isHidden());
        QVERIFY(text()->extraSelections().isEmpty());
        // The focus goes back where it was when the bar opened: the outline here.
        QTRY_VERIFY(tree()->hasFocus());
        // Find next goes on with the string.
        QVERIFY(frame()->triggerAction("findNext"));
        QCOMPARE(this->where(), QStringLiteral("5:0-3"));
    }

    // Every match in the shown note's text is highlighted, as the text stands, and the bar says
    // how many there are in the scope and which one is selected, anew after typing in the field,
    // after a change of an option and after typing in the note.
    void highlightsAndCount()
    {
        ScriptedPrompter prompter;
        start();
        tree()->selectPosition(4); // "delta abc ABC"; "abc abcd" follows
        FindBar* bar = fillFindBar(frame(), false, QStringLiteral("abc"));
        QVERIFY(bar);
        const auto highlights = [this] {
            QStringList got;
            for (const QTextEdit::ExtraSelection& s : text()->extraSelections())
                got << QStringLiteral("%1-%2")
                           .arg(s.cursor.selectionStart())
                           .arg(s.cursor.selectionEnd());
            return got;
        };
        QTRY_COMPARE(bar->countText(), QStringLiteral("4 matches"));
        QCOMPARE(highlights(), (QStringList{"6-9", "10-13"}));
        QStringList counts;
        for (int i = 0; i < 4; ++i) {
            QVERIFY(pressFindBar(bar, "findNextButton"));
            QTRY_VERIFY(!bar->countText().isEmpty());
            QCoreApplication::processEvents();
            counts << where() + " " + bar->countText();
        }
        QCOMPARE(counts,
                 (QStringList{"4:6-9 1 of 4", "4:10-13 2 of 4", "5:0-3 3 of 4", "5:4-7 4 of 4"}));
        QTRY_COMPARE(highlights(), (QStringList{"0-3", "4-7"}));

        // Typed on: one match left, not the one selected.
        auto* field = bar->findChild<QComboBox*>(QStringLiteral("findField"));
        QTest::keyClick(field->lineEdit(), Qt::Key_End);
        QTest::keyClicks(field->lineEdit(), QStringLiteral("d"));
        QTRY_COMPARE(bar->countText(), QStringLiteral("1 match"));
        QCOMPARE(highlights(), QStringList{"4-8"});
        // Match case: "ABCD" nowhere.
        QTest::keyClick(field->lineEdit(), Qt::Key_Backspace);
        bar->findChild<QCheckBox*>(QStringLiteral("matchCaseCheck"))->setChecked(true);
        field->setEditText(QStringLiteral("ABC"));
        QTRY_COMPARE(bar->countText(), QStringLiteral("1 match"));
        QCOMPARE(highlights(), QStringList());
        field->setEditText(QStringLiteral("ZZZ"));
        QTRY_COMPARE(bar->countText(), QStringLiteral("No matches"));

        // Typing in the note counts at once, before it is stored.
        bar->findChild<QCheckBox*>(QStringLiteral("matchCaseCheck"))->setChecked(false);
        field->setEditText(QStringLiteral("abc"));
        text()->setSelection(0, 0);
        text()->replaceSelection(QStringLiteral("abc "), true);
        QTRY_COMPARE(bar->countText(), QStringLiteral("5 matches"));
        QCOMPARE(highlights(), (QStringList{"0-3", "4-7", "8-11"}));
        QVERIFY(prompter.messages.isEmpty());
    }

    // Beyond 10,000 notes the matches are counted between events: the count is not there at
    // once, the field takes typing meanwhile, and the count that comes is right and follows
    // the last string typed.
    void countInTheBackground()
    {
        QList<TestNote> notes;
        const QString filler(400, QLatin1Char('x'));
        for (qsizetype k = 1; k <= FindBar::kCountInBackgroundFrom + 2000; ++k)
            notes.append({QStringLiteral("N%1").arg(k), filler + QStringLiteral(" pin"), 1});
        notes.last().text += QStringLiteral(" pin pine");
        ScriptedPrompter prompter;
        start(notes);
        tree()->selectPosition(1);
        FindBar* bar = fillFindBar(frame(), false, QStringLiteral("pi"));
        QVERIFY(bar);
        for (int i = 0; i < 50 && !bar->isCounting(); ++i)
            QCoreApplication::processEvents();
        QVERIFY(bar->isCounting());
        QCOMPARE(bar->countText(), QString());
        auto* field = bar->findChild<QComboBox*>(QStringLiteral("findField"));
        QTest::keyClick(field->lineEdit(), Qt::Key_End);
        QTest::keyClicks(field->lineEdit(), QStringLiteral("ne"));
        QCOMPARE(field->currentText(), QStringLiteral("pine"));
        QTRY_VERIFY_WITH_TIMEOUT(!bar->isCounting(), 20000);
        QCOMPARE(bar->countText(), QStringLiteral("1 match"));
        QVERIFY(pressFindBar(bar, "findNextButton"));
        QCOMPARE(tree()->currentPos(), unsigned(notes.size()));
        QTRY_COMPARE(bar->countText(), QStringLiteral("1 of 1"));
    }

    // "This note" searches the shown note only, going round within it, and counts its
    // matches alone; Replace All there changes that note only, as one step of the history.
    void thisNoteScope()
    {
        ScriptedPrompter prompter;
        start();
        tree()->selectPosition(4);
        FindBar* bar =
            fillFindBar(frame(), true, QStringLiteral("abc"), QString(), QStringLiteral("X"));
        QVERIFY(bar);
        bar->findChild<QComboBox*>(QStringLiteral("scopeCombo"))->setCurrentIndex(1);
        QTRY_COMPARE(bar->countText(), QStringLiteral("2 matches"));
        QStringList where;
        for (int i = 0; i < 3; ++i) {
            frame()->statusBar()->clearMessage();
            QVERIFY(pressFindBar(bar, "findNextButton"));
            QCoreApplication::processEvents();
            where << this->where() + " " + bar->countText() + " " +
                         frame()->statusBar()->currentMessage();
        }
        QCOMPARE(where,
                 (QStringList{"4:6-9 1 of 2 ", "4:10-13 2 of 2 ",
                              "4:6-9 1 of 2 Passed the end of the note; continued from the top."}));
        QVERIFY(pressFindBar(bar, "findPreviousButton"));
        QCOMPARE(this->where(), QStringLiteral("4:10-13"));

        const int steps = doc()->history().count();
        QVERIFY(pressFindBar(bar, "replaceAllButton"));
        QCOMPARE(prompter.messages, QStringList{"2 replacements in 1 note."});
        QCOMPARE(text()->text(), QStringLiteral("delta X X"));
        QCOMPARE(doc()->nodeText(5), QStringLiteral("abc abcd"));
        QCOMPARE(doc()->history().count(), steps + 1);
        QVERIFY(noteClipboard()->undo());
        QCOMPARE(doc()->nodeText(4), QStringLiteral("delta abc ABC"));

        // Found nowhere in the note, though elsewhere: said so, nothing moves.
        bar->findChild<QComboBox*>(QStringLiteral("findField"))->setEditText("alpha");
        QVERIFY(pressFindBar(bar, "findNextButton"));
        QCOMPARE(prompter.messages.constLast(), QStringLiteral("Cannot find \"alpha\"."));
        QCOMPARE(tree()->currentPos(), 4u);
    }

    // Ctrl+H shows the replace row. Replace replaces the match selected and selects the next
    // one, without asking; with no match selected (or after a click elsewhere) it only finds.
    // Enter in the replacement is Replace.
    void replaceRow()
    {
        ScriptedPrompter prompter;
        start();
        tree()->selectPosition(1);
        FindBar* bar =
            fillFindBar(frame(), true, QStringLiteral("abc"), QString(), QStringLiteral("X"));
        QVERIFY(bar);
        QVERIFY(bar->findChild<QWidget*>(QStringLiteral("replaceRow"))->isVisible());
        const int steps = doc()->history().count();
        QVERIFY(pressFindBar(bar, "replaceButton")); // finds only
        QCOMPARE(where(), QStringLiteral("4:6-9"));
        QCOMPARE(text()->text(), QStringLiteral("delta abc ABC"));
        QVERIFY(pressFindBar(bar, "replaceButton"));
        QCOMPARE(text()->text(), QStringLiteral("delta X ABC"));
        QCOMPARE(where(), QStringLiteral("4:8-11"));
        text()->setSelection(0, 0); // elsewhere: the next Replace only finds
        QVERIFY(pressFindBar(bar, "replaceButton"));
        QCOMPARE(text()->text(), QStringLiteral("delta X ABC"));
        QCOMPARE(where(), QStringLiteral("4:8-11"));
        auto* with = bar->findChild<QLineEdit*>(QStringLiteral("replaceEdit"));
        QTest::keyClick(with, Qt::Key_Return);
        QCOMPARE(where(), QStringLiteral("5:0-3"));
        QCOMPARE(doc()->nodeText(4), QStringLiteral("delta X X"));
        QVERIFY(prompter.messages.isEmpty());
        QVERIFY(prompter.replaceAnswers.isEmpty()); // never asked
        QCOMPARE(doc()->history().count(), steps + 2);
        // Ctrl+F shows the find row alone.
        QVERIFY(frame()->triggerAction("editFind"));
        QVERIFY(!bar->findChild<QWidget*>(QStringLiteral("replaceRow"))->isVisible());
    }

    // The five recent strings are the field's drop-down, newest first, each once, kept for the
    // next start; picking one searches for it.
    void recentFindsInTheField()
    {
        ScriptedPrompter prompter;
        start();
        tree()->selectPosition(1);
        for (const char* find : {"one", "two", "abc", "delta", "gamma", "beta", "abc"})
            QVERIFY(findWithBar(QString::fromLatin1(find)));
        auto* field = bar()->findChild<QComboBox*>(QStringLiteral("findField"));
        QStringList items;
        for (int i = 0; i < field->count(); ++i)
            items << field->itemText(i);
        const QStringList recent{"abc", "beta", "gamma", "delta", "two"};
        QCOMPARE(items, recent);
        QCOMPARE(field->currentText(), QStringLiteral("abc"));

        app.reset();
        app = std::make_unique<Application>();
        QVERIFY(app->initInstance({m_file}));
        tree()->selectPosition(1);
        QVERIFY(frame()->triggerAction("editFind"));
        field = bar()->findChild<QComboBox*>(QStringLiteral("findField"));
        items.clear();
        for (int i = 0; i < field->count(); ++i)
            items << field->itemText(i);
        QCOMPARE(QSet<QString>(items.begin(), items.end()),
                 QSet<QString>(recent.begin(), recent.end()));
        field->setCurrentIndex(items.indexOf("delta"));
        QVERIFY(pressFindBar(bar(), "findNextButton"));
        QCOMPARE(where(), QStringLiteral("4:0-5"));
    }
};

JOTTERWICK_GUI_TEST_MAIN(TestSearch)
#include "test_search.moc"
