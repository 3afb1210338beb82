// SPDX-License-Identifier: GPL-3.0-or-later
// The system clipboard between the panes: the outline's Cut and Copy put the notes' text there,
// the text pane pastes text only, and the outline's Paste pastes notes only while nothing else has
// been copied since. By the keys and by the Edit menu.

#include "GuiTestMain.h"
#include "NoteFiles.h"
#include "NoteLists.h"
#include "ProgramWindow.h"
#include "ScriptedPrompter.h"

#include "core/document/RegistryValues.h"
#include "core/outline/OutlineModel.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>

class TestClipboard : public QObject, public ProgramWindow
{
    Q_OBJECT

    QTemporaryDir m_dir;

    static QList<TestNote> shopping()
    {
        return {{"Shopping", "Milk", 1, 3}, {"Fruit", "", 2, 0}, {"Work", "Call Bob\r\nEmail", 1}};
    }

    void start()
    {
        startOn(m_dir.filePath(QStringLiteral("clip.nte")), shopping());
        frame()->show();
        QVERIFY(QTest::qWaitForWindowExposed(frame()));
        frame()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(frame()));
        tree()->onExpandAll();
    }

    void select(qsizetype pos) { tree()->setCurrentIndex(tree()->indexAtPosition(pos)); }

    static bool focus(QWidget* pane)
    {
        pane->setFocus();
        return QTest::qWaitFor([pane] { return pane->hasFocus(); });
    }

    QMenu* editMenu() const
    {
        for (QAction* title : frame()->menuBar()->actions()) {
            if (title->text() == QLatin1String("&Edit"))
                return title->menu();
        }
        return nullptr;
    }

    // Cut, Copy or Paste in `pane`, by its key there or by the Edit menu opened from the menu
    // bar (the pane that had the focus before is the one served). False when the command was
    // unavailable: the key did nothing, the menu item was greyed.
    bool runCommand(const QString& id, QWidget* pane, bool byKeys)
    {
        if (!focus(pane))
            return false;
        QAction* action = frame()->action(id);
        if (byKeys) {
            const bool enabled = action->isEnabled();
            QTest::keySequence(pane, action->shortcut());
            return enabled;
        }
        QMenuBar* bar = frame()->menuBar();
        bar->setFocus(Qt::MenuBarFocusReason);
        if (!QTest::qWaitFor([bar] { return bar->hasFocus(); }))
            return false;
        QMenu* menu = editMenu();
        menu->popup(frame()->mapToGlobal(QPoint(0, 0)));
        if (!QTest::qWaitFor([menu] { return menu->isVisible(); }))
            return false;
        const bool enabled = action->isEnabled();
        if (enabled)
            action->trigger();
        menu->close();
        return enabled && focus(pane);
    }

    QString clipboard() const { return QApplication::clipboard()->text(); }

private Q_SLOTS:
    void init()
    {
        clearSettings();
        QApplication::clipboard()->clear();
    }
    void cleanup() { app.reset(); }

    // Copy and Cut in the outline put the notes' text on the clipboard, the very lines the
    // clipboard export writes for them; a paste into the text pane inserts it there.
    void outlineNotesPasteIntoTheText_data()
    {
        QTest::addColumn<bool>("byKeys");
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("numbered");
        QTest::addColumn<int>("pos");
        QTest::addColumn<QString>("text");
        const QString shopping = QStringLiteral("Shopping\r\nMilk\r\n\r\nFruit\r\n\r\n\r\n");
        QTest::newRow("keys, copy") << true << QStringLiteral("editCopy") << false << 1 << shopping;
        QTest::newRow("menu, copy")
            << false << QStringLiteral("editCopy") << false << 1 << shopping;
        QTest::newRow("keys, cut") << true << QStringLiteral("editCut") << false << 1 << shopping;
        QTest::newRow("menu, cut") << false << QStringLiteral("editCut") << false << 1 << shopping;
        QTest::newRow("numbered, a sub-note")
            << true << QStringLiteral("editCopy") << true << 2 << "1.1.\tFruit\r\n\r\n\r\n";
        QTest::newRow("numbered, a later note") << false << QStringLiteral("editCut") << true << 3
                                                << "2.\tWork\r\nCall Bob\r\nEmail\r\n\r\n";
    }
    void outlineNotesPasteIntoTheText()
    {
        QFETCH(bool, byKeys);
        QFETCH(QString, command);
        QFETCH(bool, numbered);
        QFETCH(int, pos);
        QFETCH(QString, text);
        Registry::NumberAttributesOnExport.setValue(numbered ? 1 : 0);
        ScriptedPrompter prompter;
        start();
        // The export's text of the whole outline holds the same lines.
        QVERIFY(frame()->triggerAction("exportClipboard"));
        QVERIFY(clipboard().contains(text));
        QApplication::clipboard()->clear();

        select(pos);
        QVERIFY(runCommand(command, tree(), byKeys));
        QCOMPARE(clipboard(), text);
        // The outline's own Paste is ready too.
        QVERIFY(noteClipboard()->canPaste());

        select(3);
        this->text()->moveCursor(QTextCursor::End);
        QVERIFY(runCommand("editPaste", this->text(), byKeys));
        QCOMPARE(this->text()->text(), QStringLiteral("Call Bob\r\nEmail") + text);
        QCOMPARE(doc()->nodeList().count(), 3); // no note came or went
    }

    // The text pane pastes the text of what is on the clipboard, exactly, and nothing when it
    // holds none. Qt's own reading of a clipboard offering no format at all crashed the program;
    // Markdown or HTML beside the text was parsed into something else.
    void theTextPastesTextOnly_data()
    {
        QTest::addColumn<QStringList>("formats"); // format, data, ...
        QTest::addColumn<QString>("pasted");
        QTest::newRow("nothing") << QStringList() << "";
        QTest::newRow("an image only") << QStringList{"image/png", "\x89PNG"} << "";
        QTest::newRow("Markdown first")
            << QStringList{"text/markdown", "**not bold** # x", "text/plain", "**not bold** # x"}
            << "**not bold** # x";
        QTest::newRow("HTML beside the text")
            << QStringList{"text/html", "<b>a</b> &amp; b", "text/plain", "<b>a</b> &amp; b"}
            << "<b>a</b> &amp; b";
    }
    void theTextPastesTextOnly()
    {
        QFETCH(QStringList, formats);
        QFETCH(QString, pasted);
        start();
        select(3);
        for (const bool byKeys : {true, false}) {
            auto* data = new QMimeData;
            for (qsizetype i = 0; i + 1 < formats.size(); i += 2)
                data->setData(formats.at(i), formats.at(i + 1).toUtf8());
            QApplication::clipboard()->setMimeData(data);
            text()->setSelection(0, 0);
            const bool enabled = runCommand("editPaste", text(), byKeys);
            QCOMPARE(enabled, !pasted.isEmpty());
            QCOMPARE(text()->text(),
                     (byKeys ? QString() : pasted) + pasted + QStringLiteral("Call Bob\r\nEmail"));
        }
    }

    // Text copied in the text pane (or anywhere) after notes were copied, cut or deleted in the
    // outline is what the clipboard holds: the outline's Paste has no notes to paste then, is
    // greyed, and its key does nothing; a pending cut is given up. A later Copy in the outline
    // makes it paste again.
    void textCopiedAfterNotesTakesTheirPlace_data()
    {
        QTest::addColumn<bool>("byKeys");
        QTest::addColumn<QString>("outline"); // what the outline did
        QTest::newRow("keys, after a copy") << true << "copy";
        QTest::newRow("menu, after a copy") << false << "copy";
        QTest::newRow("keys, after a cut") << true << "cut";
        QTest::newRow("menu, after a cut") << false << "cut";
        QTest::newRow("keys, after a delete") << true << "delete";
        QTest::newRow("menu, after a delete") << false << "delete";
    }
    void textCopiedAfterNotesTakesTheirPlace()
    {
        QFETCH(bool, byKeys);
        QFETCH(QString, outline);
        ScriptedPrompter prompter;
        start();
        QApplication::clipboard()->setText(QStringLiteral("from elsewhere"));
        select(2); // Fruit
        if (outline == QLatin1String("delete"))
            QVERIFY(frame()->triggerAction("noteDelete"));
        else
            QVERIFY(runCommand(outline == QLatin1String("cut") ? "editCut" : "editCopy", tree(),
                               byKeys));
        // A Delete leaves the clipboard as it was.
        if (outline == QLatin1String("delete"))
            QCOMPARE(clipboard(), QStringLiteral("from elsewhere"));
        const qsizetype count = doc()->nodeList().count();
        select(3 - (outline == QLatin1String("delete")));
        QVERIFY(focus(tree()));
        QVERIFY(frame()->action("editPaste")->isEnabled());

        // Text copied in the text pane.
        select(1);
        text()->setSelection(0, 3);
        QVERIFY(runCommand("editCopy", text(), byKeys));
        QCOMPARE(clipboard(), QStringLiteral("Mil"));
        QCOMPARE(tree()->outlineModel()->cutNote(), qsizetype(0));
        QVERIFY(!runCommand("editPaste", tree(), byKeys));
        QCOMPARE(doc()->nodeList().count(), count);
        QVERIFY(!noteClipboard()->canPaste());
        // Back in the text pane the copied text pastes.
        text()->moveCursor(QTextCursor::End);
        QVERIFY(runCommand("editPaste", text(), byKeys));
        QCOMPARE(text()->text(), QStringLiteral("MilkMil"));

        // A new Copy in the outline pastes notes again.
        select(1);
        QVERIFY(runCommand("editCopy", tree(), byKeys));
        QVERIFY(runCommand("editPaste", tree(), byKeys));
        QVERIFY(doc()->nodeList().count() > count);
        QVERIFY(prompter.messages.isEmpty());
    }

    // A clipboard keeper may take the text over from the program: the same text is still the
    // notes, and Paste still pastes them.
    void theSameTextKeepsTheNotes()
    {
        start();
        select(3);
        QVERIFY(runCommand("editCopy", tree(), true));
        const QString text = clipboard();
        QApplication::clipboard()->setText(QString(text));
        QVERIFY(noteClipboard()->canPaste());
        QVERIFY(runCommand("editPaste", tree(), true));
        QCOMPARE(doc()->nodeList().count(), 4);
    }

    // With the root selected there is nothing to copy: Copy is greyed, and its key puts nothing
    // on the clipboard (the tree's own Copy would put the document's name there).
    void nothingToCopyCopiesNothing()
    {
        start();
        QApplication::clipboard()->setText(QStringLiteral("kept"));
        select(0);
        QVERIFY(!runCommand("editCopy", tree(), true));
        QCOMPARE(clipboard(), QStringLiteral("kept"));
    }
};

JOTTERWICK_GUI_TEST_MAIN(TestClipboard)
#include "test_clipboard.moc"
