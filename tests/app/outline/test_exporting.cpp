// SPDX-License-Identifier: GPL-3.0-or-later
// The Tools, Export commands in the program's window: what they ask, what they write, and what
// the user is told, with the save prompt answered from a script.

#include "FilePrivileges.h"
#include "GuiTestMain.h"
#include "NoteFiles.h"
#include "NoteLists.h"
#include "ProgramWindow.h"
#include "ScriptedPrompter.h"

#include "app/DocumentController.h"
#include "app/MainWindow.h"
#include "app/outline/OutlineView.h"
#include "app/text/NoteTextView.h"
#include "core/document/NoteDocument.h"
#include "core/document/RegistryValues.h"
#include "core/io/FileException.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Runs a real program window over small outlines and compares what comes out, byte for byte or in
// fragments, with expected content worked out from the notes below. A test opens its document in a
// temporary directory, puts a scripted prompter in place, triggers a command, then looks at the
// recorded requests and messages, the status bar and the written file or clipboard. The prompter's
// answers have to be set before the command runs. The directory is shared by the tests, so
// cleanup() empties it between them.
QList<TestNote> fixture()
{
    return {{"Shopping", "Milk", 1, 3},
            {"Fruit", "", 2},
            {QStringLiteral(u"Caf\u00e9"), "Call\r\nBob", 1}};
}

// Each note is its title, CR LF, a lone LF, its text, then CR LF twice and LF twice. Fruit has no
// text but keeps all the separators. The é is the single byte E9.
const QByteArray kPlain = "Shopping\r\n\nMilk\r\n\r\n\n\n"
                          "Fruit\r\n\n\r\n\r\n\n\n"
                          "Caf\xE9\r\n\nCall\r\nBob\r\n\r\n\n\n";
// The numbers follow the levels: Fruit at level 2 under the first note becomes 1.1., and the next
// level 1 note becomes 2. A tab separates number and title, and the rest equals kPlain.
const QByteArray kNumbered = "1.\tShopping\r\n\nMilk\r\n\r\n\n\n"
                             "1.1.\tFruit\r\n\n\r\n\r\n\n\n"
                             "2.\tCaf\xE9\r\n\nCall\r\nBob\r\n\r\n\n\n";

// Nesting carries the levels, so Fruit sits inside Shopping, and an empty text gets no _note
// attribute. The line break in the text is written as character references because an XML parser
// would turn a literal one in an attribute into a space. The notes for which the fixture gives no
// icon come out with 2.
const QByteArray kOpml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<opml version=\"2.0\">\n"
                         "  <head>\n    <title>outline</title>\n  </head>\n  <body>\n"
                         "    <outline text=\"Shopping\" _note=\"Milk\" jotterwickIcon=\"3\">\n"
                         "      <outline text=\"Fruit\" jotterwickIcon=\"2\"/>\n    </outline>\n"
                         "    <outline text=\"Caf\xC3\xA9\" _note=\"Call&#13;&#10;Bob\" "
                         "jotterwickIcon=\"2\"/>\n"
                         "  </body>\n</opml>\n";
// The level becomes the count of hash signs, and a note without text leaves only its heading. The
// two spaces after Call make a hard line break, without which Markdown would join Call and Bob
// into one line.
const QByteArray kMarkdown = "# Shopping\n\nMilk\n\n## Fruit\n\n# Caf\xC3\xA9\n\nCall  \nBob\n\n";

} // namespace

// QObject has to stay the first base class, since moc requires it.
class TestExporting : public QObject, ProgramWindow
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_file;

    // Opens the fixture as outline.nte, whose base name returns in the suggested file names and in
    // the OPML and HTML titles. The numbering option is set after the settings are cleared and
    // before the window starts, so only the argument decides it.
    void start(bool numbered = false)
    {
        clearSettings();
        Registry::NumberAttributesOnExport.setValue(numbered ? 1 : 0);
        m_file = m_dir.filePath(QStringLiteral("outline.nte"));
        startOn(m_file, fixture());
        tree()->onExpandAll();
    }

    QString out(const QString& name) const { return m_dir.filePath(name); }
    QString status() const { return frame()->statusBar()->currentMessage(); }

private Q_SLOTS:
    // Qt Test calls this after every test function and every data row. The program goes first, so
    // that it is gone before its document is deleted. Only plain files directly in the directory
    // are removed, which is enough for cancelExportsNothing() to find nothing but its own
    // document.
    void cleanup()
    {
        app.reset();
        for (const QString& name : QDir(m_dir.path()).entryList(QDir::Files))
            QFile::remove(m_dir.filePath(name));
    }

    // Both file commands ask where, write the whole outline and then say so.
    void exportToFile_data()
    {
        // The rows below must stream their values in the order and with the types of these
        // columns. Plain string literals are stored as QString.
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("numbered");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("expected");
        const QString text = QStringLiteral("Text files (*.txt)|*.txt||");
        const QString note = QStringLiteral("Note files (*.pwi)|*.pwi||");
        QTest::newRow("text") << QStringLiteral("exportText") << false << "Export Notes as text"
                              << text << "outline.txt" << kPlain;
        QTest::newRow("text numbered")
            << QStringLiteral("exportText") << true << "Export Notes as text" << text
            << "outline.txt" << kNumbered;
        // The note document gets the same bytes as the text file; only the dialog title, the
        // filter and the extension differ.
        QTest::newRow("note") << QStringLiteral("exportNote") << false << "Export to note document"
                              << note << "outline.pwi" << kPlain;
        QTest::newRow("note numbered")
            << QStringLiteral("exportNote") << true << "Export to note document" << note
            << "outline.pwi" << kNumbered;
        // OPML and Markdown are UTF-8 and number nothing: their structure carries the levels.
        QTest::newRow("OPML") << QStringLiteral("exportOpml") << true << "Export Notes as OPML"
                              << "OPML files (*.opml)|*.opml||"
                              << "outline.opml" << kOpml;
        QTest::newRow("Markdown") << QStringLiteral("exportMarkdown") << true
                                  << "Export Notes as Markdown"
                                  << "Markdown files (*.md *.markdown)|*.md *.markdown||"
                                  << "outline.md" << kMarkdown;
    }

    void exportToFile()
    {
        QFETCH(QString, command);
        QFETCH(bool, numbered);
        QFETCH(QString, title);
        QFETCH(QString, filter);
        QFETCH(QString, name);
        QFETCH(QByteArray, expected);
        start(numbered);
        ScriptedPrompter prompter;
        // The local variable hides the method of the same name, so the call needs this->.
        const QString out = this->out(name);
        prompter.fileAnswers = {out};
        QVERIFY(frame()->triggerAction(command));

        QCOMPARE(prompter.fileRequests.size(), 1);
        const FileDialogRequest& request = prompter.fileRequests[0];
        QVERIFY(!request.open);
        QCOMPARE(request.title, title);
        QCOMPARE(request.filter, filter);
        // Takes everything after the first dot, so outline.txt gives txt, without the dot.
        QCOMPARE(request.defaultExtension, name.section(QLatin1Char('.'), 1));
        QCOMPARE(request.fileName, name);
        QCOMPARE(request.initialFolder, m_dir.path());
        QVERIFY(request.confirmOverwrite);
        QCOMPARE(fileBytes(out), expected);
        QVERIFY(prompter.messages.isEmpty());
        QCOMPARE(status(), QStringLiteral("Exported Notes to ") + out);
        QVERIFY2(!doc()->isModified(), "an export does not change the document");
    }

    // The text being typed into the shown note is exported with it, and an existing file is
    // replaced whole, even when it was longer.
    void exportShowsTypedTextAndReplacesFile()
    {
        start();
        const QString out = this->out(QStringLiteral("old.txt"));
        {
            QFile old(out);
            QVERIFY(old.open(QIODevice::WriteOnly));
            // Far longer than the export, so any bytes left over from the old file would show in
            // the size check. The enclosing block closes the file before the export opens it.
            old.write(QByteArray(10000, 'x'));
        }
        // The first row after the root is Shopping, so the typing goes on after Milk.
        tree()->setCurrentIndex(tree()->findNextItem(tree()->rootItem()));
        text()->setFocus();
        text()->moveCursor(QTextCursor::End);
        QTest::keyClicks(text(), QStringLiteral(" and eggs"));

        ScriptedPrompter prompter;
        prompter.fileAnswers = {out};
        QVERIFY(transfer()->exportTextFile());
        QVERIFY(fileBytes(out).startsWith("Shopping\r\n\nMilk and eggs\r\n\r\n\n\nFruit"));
        // The typed " and eggs" adds 9 bytes to the 57 of kPlain, so exactly 66 must remain of the
        // file that held 10000.
        QCOMPARE(fileBytes(out).size(), kPlain.size() + 9);
    }

    // Cancel in the prompt: nothing written, nothing said.
    void cancelExportsNothing()
    {
        start();
        ScriptedPrompter prompter;
        // An empty optional stands for Cancel.
        prompter.fileAnswers = {std::nullopt};
        QVERIFY(!transfer()->exportAsNote());
        QCOMPARE(prompter.fileRequests.size(), 1);
        QVERIFY(prompter.messages.isEmpty());
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files), QStringList{"outline.nte"});
        QVERIFY(status().isEmpty());
    }

    // A file that cannot be created is reported with its reason, never as exported.
    void failedExportIsReported()
    {
        start();
        QTemporaryDir locked;
        const QString out = QDir(locked.path()).filePath(QStringLiteral("out.txt"));
        // Without write permission on the directory, its owner cannot create a file in it.
        QVERIFY(QFile::setPermissions(locked.path(), QFile::ReadOwner | QFile::ExeOwner));
        ScriptedPrompter prompter;
        // The answers are used up in order: the first export gets the locked directory, the second
        // a folder that does not exist.
        prompter.fileAnswers = {out, this->out(QStringLiteral("missing/out.txt"))};
        {
            // Permission bits do not stop a superuser, so the refusal is provoked only while this
            // object lives.
            WithoutFilePrivileges restricted;
            QVERIFY(!transfer()->exportTextFile());
        }
        // Write access comes back so that the temporary directory and anything in it can be
        // removed at the end of the test.
        QFile::setPermissions(locked.path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(!transfer()->exportTextFile());

        QCOMPARE(
            prompter.messages,
            (QStringList{FileException::messageFor(FileException::accessDenied, out),
                         FileException::messageFor(FileException::fileNotFound,
                                                   this->out(QStringLiteral("missing/out.txt")))}));
        QCOMPARE(prompter.messageStyles[0].icon, MessageIcon::Warning);
        // The refused export must not leave even an empty file behind.
        QVERIFY(QDir(locked.path()).isEmpty());
        QVERIFY(status().isEmpty());
    }

    // The clipboard takes the UTF-16 text with CR LF line ends, without asking for a file.
    void exportToClipboard_data()
    {
        QTest::addColumn<bool>("numbered");
        QTest::addColumn<QString>("expected");
        // Unlike the file, the clipboard text has no lone LF. Fruit's empty text still takes its
        // own line, hence three CR LF in a row after the title.
        QTest::newRow("plain") << false
                               << QStringLiteral(u"Shopping\r\nMilk\r\n\r\nFruit\r\n\r\n\r\n"
                                                 u"Caf\u00e9\r\nCall\r\nBob\r\n\r\n");
        QTest::newRow("numbered") << true
                                  << QStringLiteral(
                                         u"1.\tShopping\r\nMilk\r\n\r\n1.1.\tFruit\r\n\r\n\r\n"
                                         u"2.\tCaf\u00e9\r\nCall\r\nBob\r\n\r\n");
    }

    void exportToClipboard()
    {
        QFETCH(bool, numbered);
        QFETCH(QString, expected);
        start(numbered);
        // A known content makes sure that the text found later was put there by this export and
        // not by an earlier row.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        ScriptedPrompter prompter;
        QVERIFY(frame()->triggerAction("exportClipboard"));
        QVERIFY(prompter.fileRequests.isEmpty());
        QCOMPARE(QGuiApplication::clipboard()->text(), expected);
        QVERIFY(prompter.messages.isEmpty());
        QCOMPARE(status(), QStringLiteral("Exported Notes to the clipboard"));
    }

    // A note from a foreign file too deep to number: the export says why instead of "Exported".
    void tooDeepToNumber()
    {
        clearSettings();
        Registry::NumberAttributesOnExport.setValue(1);
        m_file = m_dir.filePath(QStringLiteral("deep.nte"));
        // The second note jumps from level 1 straight to 5000, a depth the message has to name.
        startOn(m_file, {{"Top", "", 1}, {"Deep", "", 5000}});
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        ScriptedPrompter prompter;
        prompter.fileAnswers = {out(QStringLiteral("deep.txt"))};
        QVERIFY(!transfer()->exportToClipboard());
        QVERIFY(!transfer()->exportTextFile());
        QCOMPARE(prompter.messages.size(), 2);
        QVERIFY(prompter.messages[0].contains(QLatin1String("5000")));
        QCOMPARE(prompter.messages[1], prompter.messages[0]);
        // Both targets are as they were: the old clipboard text survives and no file, not even a
        // partial one, appears.
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
        QVERIFY(!QFile::exists(out(QStringLiteral("deep.txt"))));
    }

    // A character beyond Latin-1 anywhere makes the whole file UTF-8, so nothing is lost; the
    // Latin-1 fixture above stays single-byte.
    void exportBeyondLatin1IsUtf8()
    {
        clearSettings();
        m_file = m_dir.filePath(QStringLiteral("wide.nte"));
        startOn(m_file, {{QStringLiteral(u"Caf\u00e9"), QString(), 1},
                         {QStringLiteral("Trip"), QStringLiteral(u"\u65e5\u672c 5 \u20ac"), 2}});
        ScriptedPrompter prompter;
        const QString out = this->out(QStringLiteral("wide.txt"));
        prompter.fileAnswers = {out};
        QVERIFY(transfer()->exportTextFile());
        // Compared as hex so that a failure shows the differing bytes. The é that is E9 in kPlain
        // is C3 A9 here, although only the second note holds characters beyond Latin-1.
        QCOMPARE(fileBytes(out).toHex(' '),
                 QByteArray("Caf\xC3\xA9\r\n\n\r\n\r\n\n\n"
                            "Trip\r\n\n\xE6\x97\xA5\xE6\x9C\xAC 5 \xE2\x82\xAC\r\n\r\n\n\n")
                     .toHex(' '));
        QVERIFY(prompter.messages.isEmpty());
        QCOMPARE(status(), QStringLiteral("Exported Notes to ") + out);
    }

    // Save As goes through the same prompt: the document's kind, name and folder.
    void saveAsUsesTheSamePrompt()
    {
        start();
        ScriptedPrompter prompter;
        const QString copy = out(QStringLiteral("copy.nte"));
        prompter.fileAnswers = {copy};
        QVERIFY(frame()->documentController()->saveAs());
        QCOMPARE(prompter.fileRequests.size(), 1);
        const FileDialogRequest& request = prompter.fileRequests[0];
        QCOMPARE(request.title, QStringLiteral("Save Notes as"));
        QCOMPARE(request.filter, QStringLiteral("Jotterwick files (*.nte)|*.nte||"));
        QCOMPARE(request.fileName, QStringLiteral("outline.nte"));
        QCOMPARE(request.initialFolder, m_dir.path());
        // Reads the copy back and compares the notes themselves, so the saved file must hold the
        // whole outline.
        QCOMPARE(readNotes(copy), fixture());
    }

    // Characters OPML cannot carry are left out, and the message counts them.
    void opmlExportCountsWhatItLeftOut()
    {
        clearSettings();
        m_file = m_dir.filePath(QStringLiteral("bell.nte"));
        // The text holds two control characters that XML 1.0 does not allow, 07 and 01. The file
        // therefore keeps "ab" and the message counts 2.
        startOn(m_file, {{QStringLiteral("Ring"), QStringLiteral(u"a\u0007b\u0001"), 1}});
        ScriptedPrompter prompter;
        const QString out = this->out(QStringLiteral("bell.opml"));
        prompter.fileAnswers = {out};
        QVERIFY(frame()->triggerAction("exportOpml"));
        QVERIFY(
            fileBytes(out).contains("<outline text=\"Ring\" _note=\"ab\" jotterwickIcon=\"2\"/>"));
        // What was lost needs an answer; that the export is done only goes by in the status bar.
        QCOMPARE(prompter.messages,
                 QStringList{QStringLiteral("2 characters that OPML cannot carry "
                                            "(control characters) were left out.")});
        QCOMPARE(prompter.messageStyles[0].icon, MessageIcon::Warning);
        QCOMPARE(status(), QStringLiteral("Exported Notes to ") + out);
    }

    // Tools > Export > Web Page... asks for an .html file and writes the page of the outline as
    // shown, the text being typed included, named after the document.
    void exportWebPage()
    {
        // Numbering is on, yet the headings expected below have no numbers.
        start(true);
        tree()->setCurrentIndex(tree()->findNextItem(tree()->rootItem()));
        text()->setFocus();
        text()->moveCursor(QTextCursor::End);
        // These characters have a meaning in HTML and must arrive escaped.
        QTest::keyClicks(text(), QStringLiteral(" & <eggs>"));
        QAction* command = frame()->action("exportWebPage");
        QCOMPARE(command->text(), QStringLiteral("&Web Page..."));
        QVERIFY(command->shortcuts().isEmpty());
        ScriptedPrompter prompter;
        const QString out = this->out(QStringLiteral("outline.html"));
        prompter.fileAnswers = {out};
        QVERIFY(frame()->triggerAction("exportWebPage"));

        QCOMPARE(prompter.fileRequests.size(), 1);
        const FileDialogRequest& request = prompter.fileRequests[0];
        QCOMPARE(request.title, QStringLiteral("Export Notes as a Web Page"));
        QCOMPARE(request.filter, QStringLiteral("Web pages (*.html *.htm)|*.html *.htm||"));
        QCOMPARE(request.fileName, QStringLiteral("outline.html"));
        QCOMPARE(request.defaultExtension, QStringLiteral("html"));
        QVERIFY(request.confirmOverwrite);
        const QByteArray page = fileBytes(out);
        QVERIFY(page.contains("<title>outline</title>"));
        // Fruit is the second note, so its entry links to n2, the id its heading carries further
        // down.
        QVERIFY(page.contains("<li class=\"t1\"><a href=\"#n2\">Fruit</a></li>\n"));
        // Heading numbers are the flat forms' business: the page's headings carry the levels.
        QVERIFY2(page.contains("<main>\n<h1 id=\"n1\">Shopping</h1>\n"
                               "<div class=\"text\">Milk &amp; &lt;eggs&gt;</div>\n"
                               "<h2 id=\"n2\">Fruit</h2>\n<h1 id=\"n3\">Caf\xC3\xA9</h1>\n"
                               "<div class=\"text\">Call\nBob</div>\n</main>\n"),
                 page.constData());
        QVERIFY(prompter.messages.isEmpty());
        QCOMPARE(status(), QStringLiteral("Exported Notes to ") + out);
    }
};

JOTTERWICK_GUI_TEST_MAIN(TestExporting)
#include "test_exporting.moc"
