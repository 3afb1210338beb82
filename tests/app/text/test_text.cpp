// SPDX-License-Identifier: GPL-3.0-or-later
// The note text pane: the edit-control adapter, the selection protocol with the outline, the
// modified flag, the search primitives with the replace prompt, and the Edit commands routed by
// the keyboard focus.

#include "GuiTestMain.h"
#include "ScriptedPrompter.h"

#include "app/outline/OutlineView.h"
#include "app/text/NoteTextEdit.h"
#include "app/text/NoteTextView.h"
#include "app/text/ReplacePrompt.h"
#include "core/document/NoteDocument.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>
#include <memory>

namespace {

// "start-end" of the pane's selection.
QString sel(const NoteTextEdit& edit)
{
    // Both start at -1, a value no real selection has, so a getSelection() that failed to write
    // its results would show up as "-1--1". The lower offset comes first whichever end holds the
    // caret; a test that cares about the caret's end has to look at textCursor().position() as
    // well.
    int start = -1;
    int end = -1;
    edit.getSelection(start, end);
    return QStringLiteral("%1-%2").arg(start).arg(end);
}

// Puts the caret at a widget position, as a click would.
void placeCaret(NoteTextEdit& edit, int position)
{
    // The position is the widget's own, where each line break counts as one, not a note offset,
    // where CR LF counts as two. In "b\r\nc" the start of the second line is position 2 here but
    // offset 3 for setSelection() and sel().
    QTextCursor cursor = edit.textCursor();
    cursor.setPosition(position);
    edit.setTextCursor(cursor);
}

// Shows the widget's window, makes it the active one and gives the widget the keyboard focus.
void giveFocus(QWidget* widget)
{
    // A widget gets the keyboard focus only while its window is active, so the order matters:
    // show, wait until the window is exposed, activate, then set the focus. Window activation can
    // arrive later through the event loop, which is why the last check retries instead of testing
    // once. The test macros leave a function with a bare return, so this helper has to return
    // void.
    QWidget* window = widget->window();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    window->activateWindow();
    QApplication::setActiveWindow(window);
    widget->setFocus();
    QTRY_VERIFY(widget->hasFocus());
}

// Records, each time the replace prompt is asked, what the pane had selected.
class ReplaceScript : public ScriptedPrompter
{
public:
    // Only a reference to the pane is kept, so the script must be declared after the Panes it
    // watches and be destroyed first.
    explicit ReplaceScript(const NoteTextEdit& edit) : m_edit(edit) {}

    // The selection is recorded before the scripted answer is returned, because that answer is
    // what makes the pane replace the text. An entry reads like "1-3 XX": the offsets, a space,
    // then the selected text. Matches that are replaced without a question leave no entry, so the
    // length of the list is also the number of prompts.
    ReplaceAnswer askReplace() override
    {
        asked << sel(m_edit) + QLatin1Char(' ') + m_edit.selectedNoteText();
        return ScriptedPrompter::askReplace();
    }

    QStringList asked;

private:
    const NoteTextEdit& m_edit;
};

// A document of notes shown in a text pane, with the outline above it and one more field that is
// neither pane, all in one window. The outline is not given the document: the tests play its
// part of the selection protocol themselves.
class Panes
{
public:
    // The text at index i becomes note i + 1, because position 0 is the root. Panes({"first",
    // "second"}) is therefore used with select(1) and select(2), and its notes are read back with
    // doc.nodeText(1) and doc.nodeText(2).
    explicit Panes(const QStringList& texts = {})
    {
        for (qsizetype i = 0; i < texts.size(); ++i) {
            doc.insertNode(QStringLiteral("doc\\N%1").arg(i + 1), i, i + 1, texts.at(i), 0, 2);
        }
        // The layout and the three widgets are children of the window, which deletes them; the raw
        // pointers below must not be deleted by a test.
        auto* layout = new QVBoxLayout(&window);
        outline = new OutlineView(&window);
        view = new NoteTextView(&window);
        other = new QLineEdit(&window);
        layout->addWidget(outline);
        layout->addWidget(view);
        layout->addWidget(other);
        window.resize(300, 400);
        view->setNoteDocument(&doc);
    }

    // What the outline does when the selection moves to note `pos` (0: the root).
    void select(qsizetype pos)
    {
        // The document is told which note is being left, not which one is coming, before the pane
        // switches; m_current moves on only afterwards. With the order changed, the pane's old
        // text could be stored under the wrong note. Selecting the current note again goes through
        // the same steps, and several tests use that to show a note afresh.
        doc.setShownNote(m_current);
        view->showNote(pos);
        m_current = pos;
    }

    // Declared before the window so that it is destroyed after it: members go in reverse order,
    // and the pane inside the window still has its document while it is being torn down.
    NoteDocument doc;
    QWidget window;
    OutlineView* outline;
    NoteTextView* view;
    QLineEdit* other;

private:
    // Starts at the root, in line with a pane that has not shown a note yet, so the first select()
    // has no note to store text into.
    qsizetype m_current = 0;
};

} // namespace

// Qt Test runs each private slot as a test, in the order of declaration. A slot with the suffix
// _data fills a table first, and the test of the same name then runs once per row and reads its
// columns by name with QFETCH, so column names and types must agree between the two. The tests
// build their own panes, but the clipboard is shared by the whole application: a test that depends
// on its content has to set it first.
class TestText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // --- the edit-control adapter

    void textComesBackExactlyAsSet_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QString();
        // Beside the usual CR LF, the rows hold breaks that a text widget would normally fold into
        // one kind. The adapter has to remember which characters stood at each break, or a note
        // would change merely by being shown.
        QTest::newRow("CR LF") << QStringLiteral("one\r\ntwo\r\n");
        QTest::newRow("lone LF") << QStringLiteral("one\ntwo\n\nthree");
        QTest::newRow("lone CR") << QStringLiteral("one\rtwo\r");
        QTest::newRow("CR CR LF") << QStringLiteral("one\r\r\ntwo");
        QTest::newRow("LF CR") << QStringLiteral("one\n\rtwo");
        QTest::newRow("mixed") << QStringLiteral("\ra\r\nb\nc\r\r\n\r\n");
        // QTextDocument uses these characters for its own structure, and
        // QPlainTextEdit::toPlainText() gives them back as line feeds. The adapter has to return
        // them as they were, as it does the no-break space below, which toPlainText() turns into
        // an ordinary space.
        QTest::newRow("separators") << QString::fromUtf16(u"a\u2029b\u2028c\ufdd0d\ufdd1e");
        QTest::newRow("no-break space") << QString::fromUtf16(u"a\u00a0b");
        // The length is passed because fromUtf16() without one stops at the first NUL, which would
        // leave just "a".
        QTest::newRow("NUL and tab") << QString::fromUtf16(u"a\0b\tc", 5);
        QTest::newRow("surrogate pairs") << QString::fromUtf16(u"\U0001F600\r\nx\U00010428");
        QTest::newRow("lone surrogate") << QString::fromUtf16(u"a\xd800\nb");
    }
    void textComesBackExactlyAsSet()
    {
        QFETCH(QString, text);
        NoteTextEdit edit;
        edit.setNoteText(text);
        QCOMPARE(edit.noteText(), text);
        QCOMPARE(edit.noteTextLength(), int(text.size()));

        // Every offset that is not inside a CR LF lands where it says.
        for (int k = 0; k <= text.size(); ++k) {
            // In "one\r\ntwo" offset 4 lies between CR and LF. The widget has one position for the
            // whole break and cannot put a caret there, so such an offset is moved to another
            // place and the comparisons below would not hold for it.
            if (k > 0 && k < text.size() && text.at(k - 1) == u'\r' && text.at(k) == u'\n')
                continue;
            // An end of -1 stands for the end of the text, so this selects everything from k on.
            // Together with the selection from 0 to k below, each offset is tried once as a start
            // and once as an end.
            edit.setSelection(k, -1);
            QCOMPARE(sel(edit), QStringLiteral("%1-%2").arg(k).arg(text.size()));
            QCOMPARE(edit.selectedNoteText(), text.mid(k));
            edit.setSelection(0, k);
            QCOMPARE(edit.selectedNoteText(), text.left(k));
        }
    }

    // The text holds 12 code units: the surrogate pair at 0 and 1, b at 2, CR LF at 3 and 4, c and
    // d at 5 and 6, two more CR LF pairs from 7 to 10, and e at 11. The widget counts each pair of
    // break characters as one, so e is at widget position 8. The numbers below all come from these
    // two ways of counting.
    void offsetsCountCrLfAndCodeUnits()
    {
        NoteTextEdit edit;
        edit.setNoteText(QString::fromUtf16(u"\U0001F600b\r\ncd\r\n\r\ne"));
        // The caret the user puts at the start of the second line is after the CR LF.
        placeCaret(edit, 4);
        QCOMPARE(sel(edit), QStringLiteral("5-5"));
        placeCaret(edit, 8);
        QCOMPARE(sel(edit), QStringLiteral("11-11"));

        edit.setSelection(5, 7);
        QCOMPARE(edit.selectedNoteText(), QStringLiteral("cd"));
        // The widget's own cursor is compared too, so the right text cannot come from the
        // adapter's arithmetic alone while something else is highlighted.
        QCOMPARE(edit.textCursor().selectedText(), QStringLiteral("cd"));
        edit.setSelection(2, 5);
        QCOMPARE(edit.selectedNoteText(), QStringLiteral("b\r\n"));
        // Between CR and LF is before the break; past the end is the end.
        edit.setSelection(4, 99);
        QCOMPARE(sel(edit), QStringLiteral("3-12"));
        // The caret goes to the end given second.
        edit.setSelection(7, 5);
        // Offset 5 is widget position 4, as one CR LF comes before it. The reported selection is
        // still "5-7", so only the cursor shows that the caret sits at the lower end.
        QCOMPARE(edit.textCursor().position(), 4);
        QCOMPARE(sel(edit), QStringLiteral("5-7"));
        // A start of -1 drops the selection and leaves the caret where it was, at offset 5; the
        // second argument does not move it to 0.
        edit.setSelection(-1, 0);
        QCOMPARE(sel(edit), QStringLiteral("5-5"));
    }

    // A note may mix kinds of line break. Breaks that were already there keep their characters
    // while text is edited around them, and a break typed by the user is stored as CR LF, whether
    // it came from Return or from Shift+Return.
    void typedBreaksAreCrLfAndOldBreaksStay()
    {
        NoteTextEdit edit;
        giveFocus(&edit);
        edit.setNoteText(QStringLiteral("a\nb\r\nc\rd"));
        // After "b": type, and break the line as the user does.
        placeCaret(edit, 3);
        QTest::keyClicks(&edit, QStringLiteral("X"));
        QTest::keyClick(&edit, Qt::Key_Return);
        QTest::keyClick(&edit, Qt::Key_Return, Qt::ShiftModifier);
        QCOMPARE(edit.noteText(), QStringLiteral("a\nbX\r\n\r\n\r\nc\rd"));
        // Deleting a lone break takes just that one character.
        placeCaret(edit, 2);
        QTest::keyClick(&edit, Qt::Key_Backspace);
        QCOMPARE(edit.noteText(), QStringLiteral("abX\r\n\r\n\r\nc\rd"));
        QCOMPARE(sel(edit), QStringLiteral("1-1"));
        // Offsets after the edit still count the kept lone CR as one.
        edit.setSelection(11, 12);
        QCOMPARE(edit.selectedNoteText(), QStringLiteral("d"));
    }

    void replaceSel_data()
    {
        QTest::addColumn<bool>("canUndo");
        QTest::newRow("undoable") << true;
        QTest::newRow("not undoable") << false;
    }
    // The undoable replacement joins the edits the user can take back. The other kind also
    // discards the earlier history, so the "2" typed before it can no longer be undone either.
    void replaceSel()
    {
        QFETCH(bool, canUndo);
        NoteTextEdit edit;
        giveFocus(&edit);
        edit.setNoteText(QStringLiteral("one\ntwo three"));
        QVERIFY(!edit.isUndoAvailable());
        edit.setSelection(4, 7);
        QTest::keyClicks(&edit, QStringLiteral("2"));
        QCOMPARE(edit.noteText(), QStringLiteral("one\n2 three"));
        QVERIFY(edit.isUndoAvailable());

        // After the typed "2" the text is "one\n2 three", with "three" at 6 to 11. The replacement
        // is five code units long, so the caret ends at 6 + 5 = 11, which is the end of the text.
        edit.setSelection(6, 11);
        edit.replaceSelection(QStringLiteral("3\n4\r\n"), canUndo);
        QCOMPARE(edit.noteText(), QStringLiteral("one\n2 3\n4\r\n"));
        QCOMPARE(sel(edit), QStringLiteral("11-11"));
        // No selection: inserted at the caret.
        edit.setSelection(0, 0);
        edit.replaceSelection(QStringLiteral("0 "), canUndo);
        QCOMPARE(edit.noteText(), QStringLiteral("0 one\n2 3\n4\r\n"));

        QCOMPARE(edit.isUndoAvailable(), canUndo);
        if (canUndo) {
            // The typing and the two replacements may make up several undo steps, so Undo is
            // repeated until the history is empty. The lone LF in the first line has to survive
            // all of them.
            while (edit.isUndoAvailable())
                edit.undoIfAvailable();
            QCOMPARE(edit.noteText(), QStringLiteral("one\ntwo three"));
        } else {
            edit.undoIfAvailable();
            QCOMPARE(edit.noteText(), QStringLiteral("0 one\n2 3\n4\r\n"));
        }
    }

    // --- the selection protocol

    void rootAfterNoteStoresTextThenLocksThePane()
    {
        Panes p({QStringLiteral("first"), QStringLiteral("second")});
        giveFocus(p.view);
        p.select(1);
        QCOMPARE(p.view->text(), QStringLiteral("first"));
        QVERIFY(!p.view->isReadOnly());
        p.view->moveCursor(QTextCursor::End);
        QTest::keyClicks(p.view, QStringLiteral(" edit"));

        // Leaving the note stores what was typed. The root has no text of its own here, so the
        // pane is emptied and made read-only.
        p.select(0);
        QCOMPARE(p.doc.nodeText(1), QStringLiteral("first edit"));
        QVERIFY(p.view->text().isEmpty());
        QVERIFY(p.view->isReadOnly());
        // Typing " edit" marked the document, so the flag is cleared first; otherwise the check
        // below could not tell whether the keys pressed in the locked pane had marked it again.
        p.doc.setModifiedFlag(false);
        QTest::keyClicks(p.view, QStringLiteral("typed"));
        QTest::keyClick(p.view, Qt::Key_Return);
        QVERIFY(p.view->text().isEmpty());
        QVERIFY(!p.doc.isModified());

        // Nothing is written into a note for the root, and the next note is editable.
        p.select(2);
        QCOMPARE(p.doc.nodeText(1), QStringLiteral("first edit"));
        QCOMPARE(p.view->text(), QStringLiteral("second"));
        QVERIFY(!p.view->isReadOnly());
        QTest::keyClicks(p.view, QStringLiteral(">"));
        QCOMPARE(p.view->text(), QStringLiteral(">second"));
    }

    // The pane does not compare its text with the note before storing it: whatever it holds wins
    // when the note is left. Storing alone does not set the modified flag, since only edits made
    // in the pane do that.
    void textIsWrittenBackEvenUnchanged()
    {
        Panes p({QStringLiteral("shown"), QStringLiteral("next")});
        p.select(1);
        // Changed behind the pane's back: leaving the note puts the pane's text back.
        p.doc.setNodeText(1, QStringLiteral("elsewhere"));
        p.select(2);
        QCOMPARE(p.doc.nodeText(1), QStringLiteral("shown"));
        QCOMPARE(p.doc.nodeText(2), QStringLiteral("next"));
        QVERIFY(!p.doc.isModified());
    }

    // First the note is shown and left untouched, then it is extended at the end. In both cases
    // its lone CR, lone LF and CR CR LF must come through as they were, and only the break typed
    // last is a new CR LF.
    void deviceNoteKeepsItsBytes()
    {
        const QString note = QStringLiteral("list:\ra\nb\r\r\nc\r\n");
        Panes p({note, QString()});
        giveFocus(p.view);
        p.select(1);
        p.select(2);
        QCOMPARE(p.doc.nodeText(1), note);

        p.select(1);
        p.view->moveCursor(QTextCursor::End);
        QTest::keyClicks(p.view, QStringLiteral("d"));
        QTest::keyClick(p.view, Qt::Key_Return);
        p.select(2);
        QCOMPARE(p.doc.nodeText(1), note + QStringLiteral("d\r\n"));
    }

    // Pane and note are made to differ on purpose, so a copy in either direction would be seen
    // when the document announces a reset. The pane keeps its text and the note keeps its own
    // until the next change of selection.
    void refreshWritesNothing()
    {
        Panes p({QStringLiteral("note")});
        p.select(1);
        p.view->setNoteText(QStringLiteral("in the pane"));
        Q_EMIT p.doc.notesReset();
        QCOMPARE(p.doc.nodeText(1), QStringLiteral("note"));
        QCOMPARE(p.view->text(), QStringLiteral("in the pane"));
        QVERIFY(!p.view->isReadOnly());
    }

    void withoutDocumentNothingHappens_data()
    {
        QTest::addColumn<bool>("documentGone");
        QTest::newRow("never given") << false;
        QTest::newRow("gone before the pane") << true;
    }

    // Both rows must end the same way: a pane whose document was destroyed behaves like one that
    // never had a document. Showing the root normally empties and locks the pane, but here the
    // text stays and can still be edited.
    void withoutDocumentNothingHappens()
    {
        QFETCH(bool, documentGone);
        NoteTextView view;
        if (documentGone) {
            auto doc = std::make_unique<NoteDocument>();
            doc->insertNode(QStringLiteral("doc\\N1"), 0, 1, QStringLiteral("note"), 0, 2);
            view.setNoteDocument(doc.get());
            view.showNote(1);
            // The document goes while the pane still shows one of its notes. The pane must notice
            // this by itself and report no document, instead of keeping a pointer to a deleted
            // object.
            doc.reset();
            QCOMPARE(view.noteDocument(), nullptr);
        }
        view.setNoteText(QStringLiteral("kept"));
        view.showNote(0);
        view.showNote(1);
        QCOMPARE(view.text(), QStringLiteral("kept"));
        QVERIFY(!view.isReadOnly());
        // Typing marks no document modified.
        QTest::keyClicks(&view, QStringLiteral("x"));
        QVERIFY(view.text().contains(QLatin1Char('x')));
    }

    // --- the modified flag

    void userEditsMarkTheDocument_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::newRow("typing") << "typing";
        QTest::newRow("cut") << "cut";
        QTest::newRow("paste") << "paste";
        QTest::newRow("undo") << "undo";
        QTest::newRow("replace") << "replace";
    }
    void userEditsMarkTheDocument()
    {
        QFETCH(QString, edit);
        Panes p({QStringLiteral("abc"), QStringLiteral("def")});
        giveFocus(p.view);
        QApplication::clipboard()->setText(QStringLiteral("clip"));
        p.select(1);
        QVERIFY(!p.doc.isModified());
        if (edit == QLatin1String("undo")) {
            QTest::keyClicks(p.view, QStringLiteral("x"));
            // The "x" typed just above gives Undo something to take back. That typing also marks
            // the document, so the flag is cleared to leave Undo as the only thing that can set
            // it.
            p.doc.setModifiedFlag(false);
        }
        // Taken after the preparation for the undo row, where it is "xabc" and not "abc". Taken
        // earlier, it would equal the text after the undo and the comparison below would fail.
        const QString before = p.view->text();
        p.view->setSelection(1, 2);

        // The prompter is not handed to the pane: while it exists, it answers the questions the
        // pane asks. Only the replace row uses its answer.
        ScriptedPrompter prompter;
        prompter.replaceAnswers = {ReplaceAnswer::Replace};
        bool atEnd = false;
        if (edit == QLatin1String("typing"))
            QTest::keyClicks(p.view, QStringLiteral("x"));
        else if (edit == QLatin1String("cut"))
            p.view->runEditCommand(EditCommand::Cut);
        else if (edit == QLatin1String("paste"))
            p.view->runEditCommand(EditCommand::Paste);
        else if (edit == QLatin1String("undo"))
            p.view->runEditCommand(EditCommand::Undo);
        else
            QVERIFY(
                p.view->replaceNextInText(QStringLiteral("c"), true, QStringLiteral("C"), atEnd));
        QVERIFY(p.view->text() != before);
        QVERIFY(p.doc.isModified());

        // Showing another note or the root is not an edit.
        p.doc.setModifiedFlag(false);
        p.select(2);
        p.select(0);
        p.select(1);
        QVERIFY(!p.doc.isModified());
    }

    // --- search primitives

    void findNext_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("find");
        QTest::addColumn<bool>("matchCase");
        QTest::addColumn<QStringList>("matches"); // the selections, in order

        QTest::newRow("any case") << "xABCx"
                                  << "abc" << false << QStringList{"1-4"};
        // The selections are note offsets. In the row "after CR LF" below, "one" and its break
        // take offsets 0 to 4, so the first match is 5-8; the second starts at 10, after another
        // two-unit break.
        QTest::newRow("matching case") << "xABCx"
                                       << "abc" << true << QStringList{};
        QTest::newRow("one after the other") << "a a"
                                             << "a" << true << QStringList{"0-1", "2-3"};
        // The search goes on from the end of a match, not one character after its start. "aaaa"
        // therefore gives 0-2 and 2-4, without 1-3.
        QTest::newRow("overlaps are skipped") << "aaaa"
                                              << "aa" << true << QStringList{"0-2", "2-4"};
        QTest::newRow("after CR LF") << "one\r\nTWO\r\ntwo"
                                     << "two" << false << QStringList{"5-8", "10-13"};
        QTest::newRow("after lone breaks") << "a\nb\rb"
                                           << "b" << true << QStringList{"2-3", "4-5"};
        QTest::newRow("across a break") << "a\r\nb"
                                        << "a\r\nb" << true << QStringList{"0-4"};
        // The first character takes two code units, so the match starts at 2. It ends at 5, as "e"
        // is one unit and the letter after it two. The letter searched for is the capital of the
        // one in the text, so ignoring case has to work on whole surrogate pairs.
        QTest::newRow("after a surrogate pair")
            << QString::fromUtf16(u"\U0001F600e\U00010428") << QString::fromUtf16(u"e\U00010400")
            << false << QStringList{"2-5"};
        QTest::newRow("accents") << QString::fromUtf16(u"caf\u00e9 CAF\u00c9")
                                 << QString::fromUtf16(u"caf\u00c9") << false
                                 << QStringList{"0-4", "5-9"};
        // The sharp s has no single capital: it matches itself, never SS.
        QTest::newRow("sharp s") << QString::fromUtf16(u"stra\u00dfe STRASSE x") << "x" << false
                                 << QStringList{"15-16"};
        QTest::newRow("sharp s itself")
            << QString::fromUtf16(u"STRASSE stra\u00dfe") << QString::fromUtf16(u"\u00dfE") << false
            << QStringList{"12-14"};
    }
    // The pane is searched until nothing more is found, and each selection is collected on the
    // way. Each match is also read back through selectedNoteText(), which ties the reported
    // offsets to the actual text.
    void findNext()
    {
        QFETCH(QString, text);
        QFETCH(QString, find);
        QFETCH(bool, matchCase);
        QFETCH(QStringList, matches);
        Panes p({text});
        p.select(1);
        QStringList found;
        while (p.view->findNextInText(find, matchCase)) {
            found << sel(*p.view);
            QVERIFY(p.view->selectedNoteText().compare(find, matchCase ? Qt::CaseSensitive
                                                                       : Qt::CaseInsensitive) == 0);
            // Stops a search that fails to move forward: without this limit it would find the same
            // match forever and the loop would not end.
            QVERIFY(found.size() <= matches.size());
        }
        QCOMPARE(found, matches);
        // Not found: the selection stays, and so does the search.
        const QString last = sel(*p.view);
        QVERIFY(!p.view->findNextInText(find, matchCase));
        QCOMPARE(sel(*p.view), last);
        QCOMPARE(p.view->text(), text);
    }

    // A prompt's selection is counted in the text as it is after the replacements before it. The
    // last column has one digit per match found, 1 when the match reached the end of the text and
    // 0 otherwise, whether or not it was replaced.
    void replaceNext_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("find");
        QTest::addColumn<QString>("replace");
        QTest::addColumn<QList<ReplaceAnswer>>("answers");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QStringList>("asked"); // the selection at each prompt
        QTest::addColumn<QString>("atEnd");     // per match

        const ReplaceAnswer yes = ReplaceAnswer::Replace;
        const ReplaceAnswer no = ReplaceAnswer::Skip;
        const ReplaceAnswer all = ReplaceAnswer::ReplaceAll;
        const ReplaceAnswer cancel = ReplaceAnswer::Cancel;
        // The first replacement turns "aXXbXXc" into "aYbXXc", one unit shorter, so the second
        // match is asked about at 3-5 and not at 4-6.
        QTest::newRow("shorter") << "aXXbXXc"
                                 << "XX"
                                 << "Y" << QList<ReplaceAnswer>{yes, yes} << "aYbYc"
                                 << QStringList{"1-3 XX", "3-5 XX"} << "00";
        QTest::newRow("longer") << "aXbXc"
                                << "X"
                                << "YY" << QList<ReplaceAnswer>{yes, yes} << "aYYbYYc"
                                << QStringList{"1-2 X", "4-5 X"} << "00";
        // Declining leaves the text alone, so the second X is still at 3-4. In the row above, the
        // longer replacement had pushed it to 4-5.
        QTest::newRow("no, then yes") << "aXbXc"
                                      << "X"
                                      << "YY" << QList<ReplaceAnswer>{no, yes} << "aXbYYc"
                                      << QStringList{"1-2 X", "3-4 X"} << "00";
        // Cancel acts like No at this level: the call still reports a match, and the next call
        // goes on behind it. Ending the whole command is left to whoever calls replaceNextInText()
        // in a loop.
        QTest::newRow("cancel goes on") << "aXbX"
                                        << "X"
                                        << "YY" << QList<ReplaceAnswer>{cancel, yes} << "aXbYY"
                                        << QStringList{"1-2 X", "3-4 X"} << "01";
        // The one answer covers three matches: the second and third are replaced without a prompt.
        // An empty replacement deletes the match, and the last X stands at the end of the text,
        // which gives "001".
        QTest::newRow("all asks once")
            << "XaXbX"
            << "x"
            << "" << QList<ReplaceAnswer>{all} << "ab" << QStringList{"0-1 X"} << "001";
        QTest::newRow("match at the end")
            << "abX"
            << "X"
            << "Y" << QList<ReplaceAnswer>{yes} << "abY" << QStringList{"2-3 X"} << "1";
        QTest::newRow("declined at the end")
            << "abX"
            << "X"
            << "Y" << QList<ReplaceAnswer>{no} << "abX" << QStringList{"2-3 X"} << "1";
        // The last X is followed by CR LF and so is not at the end of the text: all three digits
        // are 0. The first replacement adds one unit, which moves the second match from 2-3 to
        // 3-4.
        QTest::newRow("lone breaks kept")
            << "X\nX\rX\r\n"
            << "X"
            << "YY" << QList<ReplaceAnswer>{yes, no, yes} << "YY\nX\rYY\r\n"
            << QStringList{"0-1 X", "3-4 X", "5-6 X"} << "000";
        QTest::newRow("any case") << "xAbx"
                                  << "aB"
                                  << "Q" << QList<ReplaceAnswer>{yes} << "xQx"
                                  << QStringList{"1-3 Ab"} << "0";
    }
    // The call returns true for each match, including a declined one, so the number of rounds
    // equals the number of matches and not the number of replacements.
    void replaceNext()
    {
        QFETCH(QString, text);
        QFETCH(QString, find);
        QFETCH(QString, replace);
        QFETCH(QList<ReplaceAnswer>, answers);
        QFETCH(QString, result);
        QFETCH(QStringList, asked);
        QFETCH(QString, atEnd);
        Panes p({text});
        p.select(1);
        ReplaceScript prompter(*p.view);
        prompter.replaceAnswers = answers;
        QString ends;
        bool end = false;
        while (p.view->replaceNextInText(find, false, replace, end)) {
            ends += end ? u'1' : u'0';
            // Ends the loop if a replacement is found again as a new match or the search does not
            // move forward.
            QVERIFY(ends.size() <= atEnd.size());
        }
        QCOMPARE(p.view->text(), result);
        QCOMPARE(prompter.asked, asked);
        QCOMPARE(ends, atEnd);
        // Nothing left to find: atEnd is not touched.
        end = true;
        QVERIFY(!p.view->replaceNextInText(find, false, replace, end));
        QVERIFY(end);
        QCOMPARE(prompter.asked.size(), asked.size());

        // The note gets the result when it is left, and the pane's Undo cannot take it back.
        QVERIFY(!p.view->isUndoAvailable());
        p.select(0);
        QCOMPARE(p.doc.nodeText(1), result);
    }

    // The answer All outlives the note in which it was given: it belongs to the pane until
    // setReplaceAll(false). Two answers are scripted for four matches, the first used in note 1
    // and the second only after the reset, in note 3.
    void replaceAllHoldsUntilCleared()
    {
        Panes p({QStringLiteral("X1X"), QStringLiteral("2X"), QStringLiteral("X3")});
        ReplaceScript prompter(*p.view);
        prompter.replaceAnswers = {ReplaceAnswer::ReplaceAll, ReplaceAnswer::Replace};
        bool atEnd = false;
        p.select(1);
        QVERIFY(!p.view->isReplaceAll());
        // The body is empty because the call itself does the work: both X of the first note are
        // replaced, the first after the prompt and the second without one.
        while (p.view->replaceNextInText(QStringLiteral("X"), true, QStringLiteral("-"), atEnd)) {
        }
        QVERIFY(p.view->isReplaceAll());
        p.select(2);
        QVERIFY(p.view->replaceNextInText(QStringLiteral("X"), true, QStringLiteral("-"), atEnd));
        // The X in "2X" is the last character of its note, so the match is reported as the end.
        QVERIFY(atEnd);
        QCOMPARE(prompter.asked.size(), 1);

        // The next Replace command starts asking again.
        p.view->setReplaceAll(false);
        p.select(3);
        QVERIFY(p.view->replaceNextInText(QStringLiteral("X"), true, QStringLiteral("-"), atEnd));
        QCOMPARE(prompter.asked.size(), 2);
        p.select(0);
        QCOMPARE(p.doc.nodeText(1), QStringLiteral("-1-"));
        QCOMPARE(p.doc.nodeText(2), QStringLiteral("2-"));
        QCOMPARE(p.doc.nodeText(3), QStringLiteral("-3"));
    }

    // The search does not follow edits made in the pane: the "c" typed after the first match stays
    // unfound until resetSearch() takes up the current text.
    void searchSeesTheTextAsItWasWhenReset()
    {
        Panes p({QStringLiteral("a b")});
        giveFocus(p.view);
        p.select(1);
        QVERIFY(p.view->findNextInText(QStringLiteral("a"), true));
        p.view->moveCursor(QTextCursor::End);
        QTest::keyClicks(p.view, QStringLiteral(" c"));
        QVERIFY(!p.view->findNextInText(QStringLiteral("c"), true));
        p.view->resetSearch();
        // The caret is behind the typed "c" at this point, at offset 5, and still the match at 4-5
        // is found. After a reset the search does not start from the caret.
        QVERIFY(p.view->findNextInText(QStringLiteral("c"), true));
        QCOMPARE(sel(*p.view), QStringLiteral("4-5"));
        // Showing the note again starts over too.
        p.select(1);
        QVERIFY(p.view->findNextInText(QStringLiteral("a"), true));
        QCOMPARE(sel(*p.view), QStringLiteral("0-1"));
    }

    void textNotFound_data()
    {
        QTest::addColumn<MessageAnswer>("answer");
        QTest::addColumn<bool>("startsAgain");
        QTest::newRow("yes") << MessageAnswer::Yes << true;
        QTest::newRow("no") << MessageAnswer::No << false;
    }
    // The only match is used up first, so the last line depends on the answer alone: Yes lets the
    // same word be found once more, No leaves the search at its end.
    void textNotFound()
    {
        QFETCH(MessageAnswer, answer);
        QFETCH(bool, startsAgain);
        Panes p({QStringLiteral("find me")});
        p.select(1);
        QVERIFY(p.view->findNextInText(QStringLiteral("me"), true));
        QVERIFY(!p.view->findNextInText(QStringLiteral("me"), true));
        ScriptedPrompter prompter;
        prompter.messageAnswers = {answer};
        p.view->onTextNotFound(QStringLiteral("me"));
        QCOMPARE(prompter.messages, QStringList{QStringLiteral("'me' not found!\nStart again?")});
        QCOMPARE(prompter.messageStyles,
                 (QList<MessageStyle>{{MessageButtons::YesNo, MessageIcon::Question}}));
        QCOMPARE(p.view->findNextInText(QStringLiteral("me"), true), startsAgain);
    }

    // --- Edit commands

    void commandsAreEnabledByTheFocusedPane_data()
    {
        // The columns selection and typed prepare the text pane even in the rows where another
        // widget gets the focus afterwards. This shows that the pane's own state has no influence
        // there.
        QTest::addColumn<QString>("focus");
        QTest::addColumn<bool>("selection");
        QTest::addColumn<bool>("typed");
        QTest::addColumn<bool>("before");     // the commands' state before the update
        QTest::addColumn<QString>("clip");    // what the clipboard holds
        QTest::addColumn<QString>("enabled"); // cut, copy, paste, undo

        // With the text focused, the earlier state does not count: the row starts from true and
        // still gets "0010". Cut and Copy need a selection, Paste needs text on the clipboard, and
        // Undo needs an earlier edit.
        QTest::newRow("text, nothing selected") << "text" << false << false << true << "clip"
                                                << "0010";
        QTest::newRow("text, selection") << "text" << true << false << false << "clip"
                                         << "1110";
        QTest::newRow("text, after typing") << "text" << false << true << false << "clip"
                                            << "0011";
        // Only text can be pasted into a note.
        QTest::newRow("text, empty clipboard") << "text" << true << true << true << ""
                                               << "1101";
        QTest::newRow("outline") << "outline" << true << true << true << "clip"
                                 << "0000";
        // With the focus in neither pane, each command keeps the state it had, so Paste stays
        // enabled here even with an empty clipboard.
        QTest::newRow("neither, enabled") << "other" << true << true << true << ""
                                          << "1111";
        QTest::newRow("neither, disabled") << "other" << true << true << false << "clip"
                                           << "0000";
    }
    void commandsAreEnabledByTheFocusedPane()
    {
        QFETCH(QString, focus);
        QFETCH(bool, selection);
        QFETCH(bool, typed);
        QFETCH(bool, before);
        QFETCH(QString, clip);
        QFETCH(QString, enabled);
        Panes p({QStringLiteral("some text")});
        if (clip.isEmpty())
            QApplication::clipboard()->clear();
        else
            QApplication::clipboard()->setText(clip);
        p.select(1);
        // The text pane gets the focus first, for the typing and the selection, and only then does
        // the focus move to the widget named by the row.
        giveFocus(p.view);
        if (typed)
            QTest::keyClicks(p.view, QStringLiteral("x"));
        if (selection)
            p.view->setSelection(0, 4);
        giveFocus(focus == QLatin1String("text")      ? static_cast<QWidget*>(p.view)
                  : focus == QLatin1String("outline") ? static_cast<QWidget*>(p.outline)
                                                      : p.other);

        QString state;
        // The order of this list gives the order of the digits in the column enabled.
        for (EditCommand command :
             {EditCommand::Cut, EditCommand::Copy, EditCommand::Paste, EditCommand::Undo})
            state += p.view->isEditCommandEnabled(command, before) ? u'1' : u'0';
        QCOMPARE(state, enabled);
    }

    void commandsActOnTheTextWhenItHasTheFocus()
    {
        Panes p({QStringLiteral("one\r\ntwo")});
        p.select(1);
        giveFocus(p.view);
        QClipboard* clipboard = QApplication::clipboard();

        p.view->setSelection(0, 5);
        p.view->runEditCommand(EditCommand::Copy);
        // The clipboard text has plain line feeds, so they are widened before the comparison.
        // Pasting it back below gives CR LF again, as with a typed break.
        QCOMPARE(clipboard->text().replace(QLatin1Char('\n'), QLatin1String("\r\n")),
                 QStringLiteral("one\r\n"));
        p.view->runEditCommand(EditCommand::Cut);
        QCOMPARE(p.view->text(), QStringLiteral("two"));
        p.view->setSelection(3, 3);
        p.view->runEditCommand(EditCommand::Paste);
        QCOMPARE(p.view->text(), QStringLiteral("twoone\r\n"));
        p.view->runEditCommand(EditCommand::Undo);
        QCOMPARE(p.view->text(), QStringLiteral("two"));

        // Nothing to undo: Undo does nothing.
        p.select(1);
        p.view->setSelection(1, 1);
        p.view->runEditCommand(EditCommand::Undo);
        QCOMPARE(p.view->text(), QStringLiteral("two"));
        QCOMPARE(sel(*p.view), QStringLiteral("1-1"));
    }

    void commandsLeaveTheTextAloneWithoutItsFocus_data()
    {
        QTest::addColumn<bool>("outline");
        QTest::newRow("outline") << true;
        QTest::newRow("neither") << false;
    }
    // Everything is prepared so that a command reaching the pane would leave a trace: the typed
    // "x" could be undone, the selection could be cut, copied or pasted over, and "clip" differs
    // from the selected text. The flag is cleared to catch an edit that would otherwise go unseen.
    void commandsLeaveTheTextAloneWithoutItsFocus()
    {
        QFETCH(bool, outline);
        Panes p({QStringLiteral("abc")});
        p.select(1);
        giveFocus(p.view);
        QTest::keyClicks(p.view, QStringLiteral("x"));
        p.doc.setModifiedFlag(false);
        p.view->setSelection(0, 2);
        QApplication::clipboard()->setText(QStringLiteral("clip"));
        giveFocus(outline ? static_cast<QWidget*>(p.outline) : p.other);

        for (EditCommand command :
             {EditCommand::Cut, EditCommand::Copy, EditCommand::Paste, EditCommand::Undo})
            p.view->runEditCommand(command);
        QCOMPARE(p.view->text(), QStringLiteral("xabc"));
        QCOMPARE(sel(*p.view), QStringLiteral("0-2"));
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("clip"));
        QVERIFY(p.other->text().isEmpty());
        QVERIFY(!p.doc.isModified());
    }

    // --- dates

    // Dates, Specify... puts the date between the words around the caret or selection: a space
    // keeps it apart from a letter or digit it would touch, and nothing is added where a space,
    // punctuation, a line break or the end of the text already separates it.
    void specifiedDateKeepsApartFromWords_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<QString>("expected"); // D stands for the date

        // The offsets are those of the note, so a CR LF counts as two: in the row "start of a
        // line" the second line begins at 5.
        QTest::newRow("before the first word") << "Library opens" << 0 << 0 << "D Library opens";
        QTest::newRow("after the last word") << "Meet" << 4 << 4 << "Meet D";
        QTest::newRow("inside a word") << "Meethere" << 4 << 4 << "Meet D here";
        QTest::newRow("after a digit") << "Room 12" << 7 << 7 << "Room 12 D";
        QTest::newRow("space before, word after") << "Meet here" << 5 << 5 << "Meet D here";
        QTest::newRow("word before, space after") << "Meet here" << 4 << 4 << "Meet D here";
        QTest::newRow("selection between spaces") << "on X here" << 3 << 4 << "on D here";
        QTest::newRow("selection inside a word") << "aXYb" << 1 << 3 << "a D b";
        QTest::newRow("whole text selected") << "old" << 0 << 3 << "D";
        QTest::newRow("punctuation") << "due:." << 4 << 4 << "due:D.";
        QTest::newRow("brackets") << "()" << 1 << 1 << "(D)";
        QTest::newRow("start of a line") << "one\r\ntwo" << 5 << 5 << "one\r\nD two";
        QTest::newRow("end of a line") << "one\r\ntwo" << 3 << 3 << "one D\r\ntwo";
        QTest::newRow("empty note") << "" << 0 << 0 << "D";
        // The combining accent at offset 4 counts as part of the word, although it is not a letter
        // itself, so a space is still needed after it.
        QTest::newRow("accented letter") << "cafe\u0301" << 5 << 5 << "cafe\u0301 D";
        // These letters and symbols are surrogate pairs, so the character beside the caret must be
        // read as a whole pair; half of one is neither letter nor digit. The letter gets a space,
        // the symbol in the next row does not, and the last row looks at the pair after the caret.
        QTest::newRow("letter beyond 16 bits")
            << QString::fromUtf8("x\U0001D400") << 3 << 3 << QString::fromUtf8("x\U0001D400 D");
        QTest::newRow("symbol beyond 16 bits")
            << QString::fromUtf8("\U0001F600") << 2 << 2 << QString::fromUtf8("\U0001F600D");
        QTest::newRow("letter beyond 16 bits after")
            << QString::fromUtf8("\U0001D400") << 0 << 0 << QString::fromUtf8("D \U0001D400");
    }
    // The texts must not contain a capital D of their own, as each one in the expected text is
    // replaced by the date.
    void specifiedDateKeepsApartFromWords()
    {
        QFETCH(QString, text);
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(QString, expected);
        const QDate day(2001, 3, 5);
        ScriptedPrompter prompter;
        prompter.dateAnswers << std::make_pair(day, day);
        Panes p({text});
        p.select(1);
        giveFocus(p.view);
        p.view->setSelection(start, end);
        p.view->onDatesSpecify();
        expected.replace(u'D', QLatin1String("March 5, 2001"));
        QCOMPARE(p.view->text(), expected);
        // The caret follows what went in, spaces included; one Undo takes all of it back.
        const int inserted = int(expected.size() - (text.size() - (end - start)));
        QCOMPARE(sel(*p.view), QStringLiteral("%1-%1").arg(start + inserted));
        QVERIFY(p.view->isUndoAvailable());
        p.view->undoIfAvailable();
        QCOMPARE(p.view->text(), text);
    }

    // --- the pane as the user sees it

    void paneWrapsAndKeepsItsSelectionInView()
    {
        Panes p({QStringLiteral("word ").repeated(400)});
        p.select(1);
        giveFocus(p.view);
        QCOMPARE(p.view->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        QCOMPARE(p.view->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        // The text holds no line break and is a single block, so more than one line in it can only
        // come from wrapping at the window's width.
        QVERIFY(p.view->document()->firstBlock().layout()->lineCount() > 10);

        // This is the last of the 400 words, 399 × 5 = 1995, far below the visible part, so the
        // pane must have scrolled for the caret to be in view.
        p.view->setSelection(1995, 1999);
        const QRect caret = p.view->cursorRect();
        QVERIFY(p.view->viewport()->rect().intersects(caret));

        // With the focus elsewhere the selection is drawn just as with it.
        const QPalette pal = p.view->palette();
        QCOMPARE(pal.color(QPalette::Inactive, QPalette::Highlight),
                 pal.color(QPalette::Active, QPalette::Highlight));
        QCOMPARE(pal.color(QPalette::Inactive, QPalette::HighlightedText),
                 pal.color(QPalette::Active, QPalette::HighlightedText));
        // A palette with its own inactive highlight is set from outside, and the pane must again
        // give the inactive selection the active colour. Fixing the colours once when the pane is
        // created would not be enough.
        QPalette pale = pal;
        pale.setColor(QPalette::Inactive, QPalette::Highlight, Qt::lightGray);
        p.view->setPalette(pale);
        QCOMPARE(p.view->palette().color(QPalette::Inactive, QPalette::Highlight),
                 pal.color(QPalette::Active, QPalette::Highlight));
    }

    // --- the replace prompt

    void replacePromptButtons_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<ReplaceAnswer>("result");
        QTest::newRow("Yes") << "Yes" << ReplaceAnswer::Replace;
        QTest::newRow("No") << "No" << ReplaceAnswer::Skip;
        QTest::newRow("All") << "All" << ReplaceAnswer::ReplaceAll;
        QTest::newRow("Cancel") << "Cancel" << ReplaceAnswer::Cancel;
        // Two values of this column are not button labels: the empty string presses Esc, and "\r"
        // presses Return.
        QTest::newRow("Esc") << "" << ReplaceAnswer::Cancel;
        QTest::newRow("Enter") << "\r" << ReplaceAnswer::Replace;
    }
    void replacePromptButtons()
    {
        QFETCH(QString, button);
        QFETCH(ReplaceAnswer, result);
        QWidget owner;
        owner.setGeometry(100, 100, 400, 300);
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));

        QStringList buttons;
        QString text;
        bool frameless = false;
        // runReplacePrompt() does not return before the prompt is closed, so the prompt is handled
        // from a timer set beforehand, which fires inside the prompt's own event loop. The
        // captured locals are still alive then, as this function is waiting in that call.
        QTimer::singleShot(0, [&] {
            auto* prompt = qobject_cast<ReplacePrompt*>(QApplication::activeModalWidget());
            if (!prompt)
                return;
            // The prompt's look is noted before it is answered, because it may be gone once
            // runReplacePrompt() returns.
            frameless = prompt->windowFlags().testFlag(Qt::FramelessWindowHint);
            text = prompt->findChild<QLabel*>()->text();
            for (QPushButton* b : prompt->findChildren<QPushButton*>())
                buttons << b->objectName() + QLatin1Char('=') + b->text();
            if (button.isEmpty())
                QTest::keyClick(prompt, Qt::Key_Escape);
            else if (button == QLatin1String("\r"))
                QTest::keyClick(prompt->focusWidget() ? prompt->focusWidget() : prompt,
                                Qt::Key_Return);
            else
                for (QPushButton* b : prompt->findChildren<QPushButton*>())
                    if (b->text() == button)
                        b->click();
        });
        QCOMPARE(runReplacePrompt(&owner), result);
        QCOMPARE(text, QStringLiteral("Replace the selected text?"));
        // The children are listed in the order they were added, so this checks the order of the
        // buttons along with their names and labels.
        QCOMPARE(
            buttons,
            (QStringList{QStringLiteral("yesButton=Yes"), QStringLiteral("noButton=No"),
                         QStringLiteral("allButton=All"), QStringLiteral("cancelButton=Cancel")}));
        QVERIFY(frameless);
    }

    void replacePromptPosition_data()
    {
        QTest::addColumn<QRect>("owner");
        QTest::addColumn<QSize>("prompt");
        QTest::addColumn<QPoint>("at");
        // Across, the prompt is centred: 100 + (400 - 200) / 2 = 200. Down, it starts 100 below
        // the owner's top, where exact centring would give (300 - 60) / 2 = 120.
        QTest::newRow("centred, above the middle")
            << QRect(100, 50, 400, 300) << QSize(200, 60) << QPoint(200, 150);
        QTest::newRow("odd sizes round down")
            << QRect(0, 0, 401, 301) << QSize(200, 60) << QPoint(100, 100);
        // Centring a prompt 200 wide over an owner 100 wide would start it 50 to the left of the
        // owner. It is kept at the owner's top left corner instead.
        QTest::newRow("small owner") << QRect(30, 40, 100, 70) << QSize(200, 60) << QPoint(30, 40);
    }
    void replacePromptPosition()
    {
        QFETCH(QRect, owner);
        QFETCH(QSize, prompt);
        QFETCH(QPoint, at);
        QCOMPARE(ReplacePrompt::positionOver(owner, prompt), at);
    }

    // Checks that the prompt on screen really uses positionOver(), with the owner's frame
    // including its title bar. Closing the prompt without pressing a button counts as Cancel.
    void replacePromptShowsOverItsOwner()
    {
        QWidget owner;
        owner.setGeometry(120, 80, 500, 400);
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        QRect shown;
        QTimer::singleShot(0, [&] {
            if (QWidget* prompt = QApplication::activeModalWidget()) {
                // Read before closing. If no prompt came up, the rectangle stays empty and the
                // check after the call fails.
                shown = prompt->frameGeometry();
                prompt->close();
            }
        });
        QCOMPARE(runReplacePrompt(&owner), ReplaceAnswer::Cancel);
        QVERIFY(!shown.isEmpty());
        QCOMPARE(shown.topLeft(), ReplacePrompt::positionOver(owner.frameGeometry(), shown.size()));
        QVERIFY(owner.frameGeometry().contains(shown));
    }
};

// The test class is declared in a .cpp file, so the code generated for its Q_OBJECT macro has to
// be included below, after the full class definition.
JOTTERWICK_GUI_TEST_MAIN(TestText)

#include "test_text.moc"
