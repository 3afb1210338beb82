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

    static QList<TestNote> Shopping()
    {
        return {{"Shopping", "Milk", 1, 3}, {"Fruit", "", 2, 0}, {"Work", "Call Bob\r\nEmail", 1}};
    }

    void Start()
    {
        StartOn(m_dir.filePath(QStringLiteral("clip.nte")), Shopping());
        Frame()->show();
        QVERIFY(QTest::qWaitForWindowExposed(Frame()));
        Frame()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Frame()));
        Tree()->OnExpandAll();
    }

    void Select(qsizetype pos) { Tree()->setCurrentIndex(Tree()->IndexAt(pos)); }

    static bool Focus(QWidget* pane)
    {
        pane->setFocus();
        return QTest::qWaitFor([pane] { return pane->hasFocus(); });
    }

    QMenu* EditMenu() const
    {
        for (QAction* title : Frame()->menuBar()->actions()) {
            if (title->text() == QLatin1String("&Edit"))
                return title->menu();
        }
        return nullptr;
    }

    // Cut, Copy or Paste in `pane`, by its key there or by the Edit menu opened from the menu
    // bar (the pane that had the focus before is the one served). False when the command was
    // unavailable: the key did nothing, the menu item was greyed.
    bool Do(const QString& id, QWidget* pane, bool byKeys)
    {
        if (!Focus(pane))
            return false;
        QAction* action = Frame()->action(id);
        if (byKeys) {
            const bool enabled = action->isEnabled();
            QTest::keySequence(pane, action->shortcut());
            return enabled;
        }
        QMenuBar* bar = Frame()->menuBar();
        bar->setFocus(Qt::MenuBarFocusReason);
        if (!QTest::qWaitFor([bar] { return bar->hasFocus(); }))
            return false;
        QMenu* menu = EditMenu();
        menu->popup(Frame()->mapToGlobal(QPoint(0, 0)));
        if (!QTest::qWaitFor([menu] { return menu->isVisible(); }))
            return false;
        const bool enabled = action->isEnabled();
        if (enabled)
            action->trigger();
        menu->close();
        return enabled && Focus(pane);
    }

    QString Clipboard() const { return QApplication::clipboard()->text(); }

private Q_SLOTS:
    void init()
    {
        ClearSettings();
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
        Registry::NumberAttributesOnExport.Set(numbered ? 1 : 0);
        ScriptedPrompter prompter;
        Start();
        // The export's text of the whole outline holds the same lines.
        QVERIFY(Frame()->triggerAction("exportClipboard"));
        QVERIFY(Clipboard().contains(text));
        QApplication::clipboard()->clear();

        Select(pos);
        QVERIFY(Do(command, Tree(), byKeys));
        QCOMPARE(Clipboard(), text);
        // The outline's own Paste is ready too.
        QVERIFY(NoteClipboard()->canPaste());

        Select(3);
        Text()->moveCursor(QTextCursor::End);
        QVERIFY(Do("editPaste", Text(), byKeys));
        QCOMPARE(Text()->GetText(), QStringLiteral("Call Bob\r\nEmail") + text);
        QCOMPARE(Doc()->GetNodeList().GetCount(), 3); // no note came or went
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
        Start();
        Select(3);
        for (const bool byKeys : {true, false}) {
            auto* data = new QMimeData;
            for (qsizetype i = 0; i + 1 < formats.size(); i += 2)
                data->setData(formats.at(i), formats.at(i + 1).toUtf8());
            QApplication::clipboard()->setMimeData(data);
            Text()->SetSel(0, 0);
            const bool enabled = Do("editPaste", Text(), byKeys);
            QCOMPARE(enabled, !pasted.isEmpty());
            QCOMPARE(Text()->GetText(),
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
        Start();
        QApplication::clipboard()->setText(QStringLiteral("from elsewhere"));
        Select(2); // Fruit
        if (outline == QLatin1String("delete"))
            QVERIFY(Frame()->triggerAction("noteDelete"));
        else
            QVERIFY(Do(outline == QLatin1String("cut") ? "editCut" : "editCopy", Tree(), byKeys));
        // A Delete leaves the clipboard as it was.
        if (outline == QLatin1String("delete"))
            QCOMPARE(Clipboard(), QStringLiteral("from elsewhere"));
        const qsizetype count = Doc()->GetNodeList().GetCount();
        Select(3 - (outline == QLatin1String("delete")));
        QVERIFY(Focus(Tree()));
        QVERIFY(Frame()->action("editPaste")->isEnabled());

        // Text copied in the text pane.
        Select(1);
        Text()->SetSel(0, 3);
        QVERIFY(Do("editCopy", Text(), byKeys));
        QCOMPARE(Clipboard(), QStringLiteral("Mil"));
        QCOMPARE(Tree()->GetModel()->GetCutNote(), qsizetype(0));
        QVERIFY(!Do("editPaste", Tree(), byKeys));
        QCOMPARE(Doc()->GetNodeList().GetCount(), count);
        QVERIFY(!NoteClipboard()->canPaste());
        // Back in the text pane the copied text pastes.
        Text()->moveCursor(QTextCursor::End);
        QVERIFY(Do("editPaste", Text(), byKeys));
        QCOMPARE(Text()->GetText(), QStringLiteral("MilkMil"));

        // A new Copy in the outline pastes notes again.
        Select(1);
        QVERIFY(Do("editCopy", Tree(), byKeys));
        QVERIFY(Do("editPaste", Tree(), byKeys));
        QVERIFY(Doc()->GetNodeList().GetCount() > count);
        QVERIFY(prompter.messages.isEmpty());
    }

    // A clipboard keeper may take the text over from the program: the same text is still the
    // notes, and Paste still pastes them.
    void theSameTextKeepsTheNotes()
    {
        Start();
        Select(3);
        QVERIFY(Do("editCopy", Tree(), true));
        const QString text = Clipboard();
        QApplication::clipboard()->setText(QString(text));
        QVERIFY(NoteClipboard()->canPaste());
        QVERIFY(Do("editPaste", Tree(), true));
        QCOMPARE(Doc()->GetNodeList().GetCount(), 4);
    }

    // With the root selected there is nothing to copy: Copy is greyed, and its key puts nothing
    // on the clipboard (the tree's own Copy would put the document's name there).
    void nothingToCopyCopiesNothing()
    {
        Start();
        QApplication::clipboard()->setText(QStringLiteral("kept"));
        Select(0);
        QVERIFY(!Do("editCopy", Tree(), true));
        QCOMPARE(Clipboard(), QStringLiteral("kept"));
    }
};

JOTTERWICK_GUI_TEST_MAIN(TestClipboard)
#include "test_clipboard.moc"
