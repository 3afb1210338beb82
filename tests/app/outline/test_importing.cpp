// SPDX-License-Identifier: GPL-3.0-or-later
// File > Import and Edit > Note > Insert Outline from File in the program's window, with the file
// prompt answered from a script.

#include "GuiTestMain.h"
#include "NoteFiles.h"
#include "NoteLists.h"
#include "ProgramWindow.h"
#include "ScriptedPrompter.h"

#include "app/DocumentController.h"
#include "app/MainWindow.h"
#include "app/outline/OutlineView.h"
#include "core/document/NoteDocument.h"
#include "core/document/RegistryValues.h"
#include "core/formats/OutlineFormats.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

#include <optional>

namespace {

// Three notes as title, text, level and, for Shopping, an icon. Fruit at level 2 is a child of
// Shopping; Work at level 1 is its sibling. In the tests' positions the root is 0, so these are 1,
// 2 and 3.
QList<TestNote> fixture()
{
    return {{"Shopping", "Milk", 1, 3}, {"Fruit", "", 2}, {"Work", "", 1}};
}

// The line break in the note is written as &#10; because XML turns a raw newline inside an
// attribute into a space. The head's title, T, differs from the file name, so a document called
// "trip" can only have taken its name from the file.
const QByteArray kTripOpml = "<?xml version=\"1.0\"?>\n<opml version=\"2.0\"><head><title>T</title>"
                             "</head><body>\n<outline text=\"Pack\" _note=\"Boots&#10;Map\">\n"
                             "<outline text=\"Tent\"/></outline>\n<outline text=\"Go\"/>\n"
                             "</body></opml>\n";

// The trip outline as the document holds it once imported.
QList<TestNote> trip(quint32 base = 0)
{
    // The base moves the whole outline down without changing its shape: trip() gives levels 1, 2,
    // 1 and trip(1) gives 2, 3, 2. The text's single line feed is expected back as CR LF.
    return {{"Pack", "Boots\r\nMap", base + 1, kImportedNoteIcon},
            {"Tent", "", base + 2, kImportedNoteIcon},
            {"Go", "", base + 1, kImportedNoteIcon}};
}

} // namespace

// Drives import and insertion through a real window. Each test calls start() to open the fixture
// from disk, puts answers in a local ScriptedPrompter, runs a command, then checks the document,
// the recorded prompts and the files. The temporary folder outlives the single tests, so cleanup()
// has to empty it between them.
class TestImporting : public QObject, ProgramWindow
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Set by start(). Tests compare it with docPath() to tell whether the fixture's document is
    // the one open, and read it back to see that its file is unchanged.
    QString m_file;

    void start()
    {
        clearSettings();
        keepQuietSaves();
        m_file = m_dir.filePath(QStringLiteral("outline.nte"));
        startOn(m_file, fixture());
        tree()->onExpandAll();
    }

    // Only builds the path; the file need not exist, so it also serves for names that a save or
    // export has yet to create.
    QString path(const QString& name) const { return m_dir.filePath(name); }

    // Returns the full path to hand to the prompter, or an empty string if the file cannot be
    // opened. The QFile closes as it goes out of scope, so the bytes are flushed before the
    // program reads them.
    QString write(const QString& name, const QByteArray& bytes) const
    {
        QFile file(path(name));
        if (!file.open(QIODevice::WriteOnly))
            return {};
        file.write(bytes);
        return file.fileName();
    }

private Q_SLOTS:
    // Qt Test runs this after each test and each data row, also when a check failed and the test
    // returned early.
    void cleanup()
    {
        // The test's own prompter is already destroyed here, so the changes are marked as dealt
        // with before the window goes, leaving no reason to ask about them.
        if (app)
            doc()->setModifiedFlag(false);
        // The window goes first, so that it no longer holds a document or its lock when the files
        // are removed.
        app.reset();
        // Lock files start with a dot, hence Hidden. A chosen.nte left from an earlier row would
        // be in the "before" listing of the next one but struck from its "after" listing, and the
        // comparison would fail.
        for (const QString& name : QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden))
            QFile::remove(m_dir.filePath(name));
    }

    // The outline opens as a new untitled document named after its source; the document it
    // replaces is left as it was on disk.
    void importOpensNewDocumentNamedAfterSource()
    {
        start();
        const QString source = write(QStringLiteral("trip.opml"), kTripOpml);
        ScriptedPrompter prompter;
        prompter.fileAnswers = {source};
        QVERIFY(frame()->triggerAction("fileImport"));

        QCOMPARE(prompter.fileRequests.size(), 1);
        const FileDialogRequest& request = prompter.fileRequests[0];
        QVERIFY(request.open);
        QCOMPARE(request.title, QStringLiteral("Import"));
        QCOMPARE(request.filter, importDialogFilter());
        QVERIFY(request.mustExist);
        QVERIFY2(prompter.messages.isEmpty(), qPrintable(prompter.messages.join(u'\n')));

        QCOMPARE(notes(doc()->nodeList()), trip());
        QCOMPARE(doc()->docPath(), QStringLiteral("Untitled"));
        QVERIFY(doc()->isModified());
        // The title is read back with Qt's raw [*] placeholder, which marks where the modified
        // sign is shown. The name comes from the source although docPath() is still "Untitled".
        QVERIFY2(frame()->windowTitle().startsWith(QStringLiteral("trip[*]")),
                 qPrintable(frame()->windowTitle()));
        QCOMPARE(tree()->model()->data(tree()->rootItem()).toString(), QStringLiteral("trip"));
        QCOMPARE(readNotes(m_file), fixture());

        // Save As proposes "<source name>.nte" beside the source.
        prompter.fileAnswers = {std::nullopt};
        // An empty answer stands for a dismissed dialog: saveAs() returns false, and only the name
        // and folder it proposed are checked.
        QVERIFY(!frame()->documentController()->saveAs());
        QCOMPARE(prompter.fileRequests.last().fileName, QStringLiteral("trip.nte"));
        QCOMPARE(prompter.fileRequests.last().initialFolder, m_dir.path());
        QCOMPARE(fileBytes(source), kTripOpml);
    }

    // An imported outline is never written where the user did not choose, whichever way its
    // changes are saved: leaving it asks, and Save asks for a name, proposing "<source>.nte"
    // beside the source. Nothing is written beside the source unasked, nor anywhere on Discard.
    void importedOutlineIsNeverSavedUnasked_data()
    {
        QTest::addColumn<bool>("ask");
        QTest::addColumn<bool>("openAnother");
        QTest::addColumn<MessageAnswer>("answer");
        QTest::addColumn<std::optional<QString>>("name"); // the file dialog's answer
        // Whether the imported document is really left. It stays for Cancel, and also for Save
        // when the file dialog is then dismissed.
        QTest::addColumn<bool>("goes");
        const std::optional<QString> none;
        const std::optional<QString> chosen = QStringLiteral("chosen.nte");
        // Two settings, two ways of leaving and four answers make 16 rows. The expected result
        // never depends on the setting: even with quiet saves an import must ask.
        for (const bool ask : {false, true}) {
            for (const bool open : {false, true}) {
                const char* mode = ask ? "ask" : "quiet";
                const char* how = open ? "open another" : "close";
                QTest::addRow("%s, %s, Save, named", mode, how)
                    << ask << open << MessageAnswer::Save << chosen << true;
                QTest::addRow("%s, %s, Save, no name", mode, how)
                    << ask << open << MessageAnswer::Save << none << false;
                QTest::addRow("%s, %s, Discard", mode, how)
                    << ask << open << MessageAnswer::Discard << none << true;
                QTest::addRow("%s, %s, Cancel", mode, how)
                    << ask << open << MessageAnswer::Cancel << none << false;
            }
        }
    }
    void importedOutlineIsNeverSavedUnasked()
    {
        QFETCH(bool, ask);
        QFETCH(bool, openAnother);
        QFETCH(MessageAnswer, answer);
        QFETCH(std::optional<QString>, name);
        QFETCH(bool, goes);
        start();
        // Set after start(), which clears the settings; the open document then has to load its
        // options again to take the new value.
        Registry::AskToSaveChanges.setValue(ask ? 1 : 0);
        doc()->options().load();
        const QString source = write(QStringLiteral("trip.opml"), kTripOpml);
        ScriptedPrompter prompter;
        prompter.fileAnswers = {source};
        QVERIFY(transfer()->importFile());
        // Taken after the import and before leaving, so any difference later comes from leaving
        // the document.
        const QStringList files = QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden);

        prompter.messageAnswers = {answer};
        // The explicit optional type is needed because a QString and nullopt have no common type
        // in a conditional expression.
        prompter.fileAnswers = {name ? std::optional<QString>(path(*name)) : std::nullopt};
        bool went = false;
        if (openAnother) {
            frame()->documentController()->openChosenFile(m_file);
            // Success is read from the document's path: it is "Untitled" while the import stays
            // open and m_file once the other file has replaced it.
            went = doc()->docPath() == m_file;
        } else {
            went = frame()->close();
        }
        QCOMPARE(went, goes);
        QCOMPARE(prompter.messages, QStringList{QStringLiteral("Save the outline imported from %1?")
                                                    .arg(QDir::toNativeSeparators(source))});
        // The first request is the import's own dialog; only Save adds a second.
        if (answer == MessageAnswer::Save) {
            QCOMPARE(prompter.fileRequests.size(), 2);
            QCOMPARE(prompter.fileRequests[1].fileName, QStringLiteral("trip.nte"));
            QCOMPARE(prompter.fileRequests[1].initialFolder, m_dir.path());
        } else {
            QCOMPARE(prompter.fileRequests.size(), 1);
        }
        QStringList now = QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden);
        if (name) {
            QCOMPARE(readNotes(path(*name)), trip());
            // The chosen file, and its lock while the window shows it.
            now.removeAll(*name);
            now.removeAll(QLatin1Char('.') + *name + QStringLiteral(".lock"));
        }
        // Opening outline.nte again brings back its lock, which was not there while the untitled
        // import was open.
        if (openAnother && went)
            now.removeAll(QStringLiteral(".outline.nte.lock"));
        QCOMPARE(now, files);
        QCOMPARE(fileBytes(source), kTripOpml);
        if (!goes) {
            QCOMPARE(notes(doc()->nodeList()), trip());
            QVERIFY(doc()->isModified());
            QCOMPARE(doc()->importSource(), source);
        }
    }

    // A document with changes is asked about first, as for New; Cancel keeps it.
    void changedDocumentIsAskedAboutFirst()
    {
        start();
        // Only the flag is set, so the notes still equal the fixture when the cancelled import is
        // checked.
        doc()->setModifiedFlag(true);
        const QString source = write(QStringLiteral("trip.opml"), kTripOpml);
        ScriptedPrompter prompter;
        // The source is given twice so that the second import finds an answer whether or not the
        // cancelled one used the first.
        prompter.fileAnswers = {source, source};
        prompter.messageAnswers = {MessageAnswer::Cancel, MessageAnswer::Discard};
        QVERIFY(!transfer()->importFile());
        QCOMPARE(prompter.messages.size(), 1);
        QVERIFY2(prompter.messages[0].startsWith(QStringLiteral("Save changes to")),
                 qPrintable(prompter.messages[0]));
        QCOMPARE(notes(doc()->nodeList()), fixture());
        QCOMPARE(doc()->docPath(), m_file);

        QVERIFY(transfer()->importFile());
        QCOMPARE(notes(doc()->nodeList()), trip());
        QCOMPARE(readNotes(m_file), fixture());

        // Leaving the imported outline asks about it by its source's name.
        doc()->setExitRequested(true);
        prompter.messageAnswers = {MessageAnswer::Cancel};
        QVERIFY(!doc()->saveModifiedOnClose());
        doc()->setExitRequested(false);
        QCOMPARE(prompter.messages.last(), QStringLiteral("Save the outline imported from %1?")
                                               .arg(QDir::toNativeSeparators(source)));
    }

    // A file that cannot be read says why and where, and opens nothing; so does a name that
    // says no format.
    void unreadableFileOpensNothing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        QTest::newRow("malformed")
            << "bad.opml" << QByteArray("<opml><body>\n<outline text=\"a\">\n</body>")
            << "bad.opml cannot be imported: it is not well-formed XML: Opening and ending tag "
               "mismatch (line 3, column 8).";
        QTest::newRow("no body") << "head.opml" << QByteArray("<opml><head/></opml>")
                                 << "head.opml cannot be imported: it is not a complete OPML "
                                    "file: it has no <body>.";
        QTest::newRow("unknown kind") << "notes.doc" << QByteArray("x")
                                      << "notes.doc cannot be imported: its name does not say";
    }

    void unreadableFileOpensNothing()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        start();
        const QString path = write(name, bytes);
        ScriptedPrompter prompter;
        // One answer for each command, as both the import and the insertion ask for a file.
        prompter.fileAnswers = {path, path};
        QVERIFY(!transfer()->importFile());
        QVERIFY(!transfer()->insertOutlineFromFile());
        QCOMPARE(prompter.messages.size(), 2);
        for (const QString& shown : prompter.messages)
            QVERIFY2(shown.contains(message), qPrintable(shown));
        QCOMPARE(doc()->docPath(), m_file);
        QCOMPARE(notes(doc()->nodeList()), fixture());
        QVERIFY(!doc()->isModified());
        // The failed insertion must not leave even an empty step to undo.
        QCOMPARE(doc()->history().count(), 0);
    }

    // The outline goes in below the selected note and its sub-tree, at its level, as one step
    // of the history.
    void insertOutlineBelowSelectedNote_data()
    {
        // The rows cast to qsizetype because QFETCH needs exactly the column's type.
        QTest::addColumn<qsizetype>("selected");
        QTest::addColumn<QList<TestNote>>("expected");
        const QList<TestNote> f = fixture();
        // Selecting Shopping skips past its child Fruit, so Pack lands at position 3 and the
        // levels run 1, 2, 1, 2, 1, 1.
        QTest::newRow("after a note with children")
            << qsizetype(1) << (QList<TestNote>{f[0], f[1]} + trip() + QList<TestNote>{f[2]});
        // Fruit is at level 2, so trip(1) follows it as further children of Shopping, with Work
        // still last.
        QTest::newRow("after a child, at its level")
            << qsizetype(2) << (QList<TestNote>{f[0], f[1]} + trip(1) + QList<TestNote>{f[2]});
        QTest::newRow("the root: at the end") << qsizetype(0) << (f + trip());
    }

    void insertOutlineBelowSelectedNote()
    {
        QFETCH(qsizetype, selected);
        QFETCH(QList<TestNote>, expected);
        start();
        const QString source = write(QStringLiteral("trip.opml"), kTripOpml);
        tree()->selectPosition(selected);
        ScriptedPrompter prompter;
        prompter.fileAnswers = {source};
        QVERIFY(frame()->triggerAction("noteInsertOutline"));
        QCOMPARE(prompter.fileRequests.size(), 1);
        QCOMPARE(prompter.fileRequests[0].filter, importDialogFilter());
        QCOMPARE(notes(doc()->nodeList()), expected);
        QCOMPARE(doc()->docPath(), m_file);
        QVERIFY(doc()->isModified());
        // The first inserted note is selected.
        QCOMPARE(doc()->nodeList().at(tree()->currentPos())->title(), QStringLiteral("Pack"));

        // Three notes go in as one step, so a single undo restores the fixture and the unmodified
        // state.
        QCOMPARE(doc()->history().count(), 1);
        doc()->history().undo();
        QCOMPARE(notes(doc()->nodeList()), fixture());
        QVERIFY(!doc()->isModified());
        doc()->history().redo();
        QCOMPARE(notes(doc()->nodeList()), expected);
    }

    // Exported to Markdown and OPML, then imported again: the same outline.
    void exportThenImportGivesTheSameOutline_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("name");
        QTest::newRow("OPML") << QStringLiteral("exportOpml") << "round.opml";
        QTest::newRow("Markdown") << QStringLiteral("exportMarkdown") << "round.md";
    }

    void exportThenImportGivesTheSameOutline()
    {
        QFETCH(QString, command);
        QFETCH(QString, name);
        start();
        ScriptedPrompter prompter;
        // The same path answers both dialogs: the export writes the file and the import reads it.
        prompter.fileAnswers = {path(name), path(name)};
        QVERIFY(frame()->triggerAction(command));
        QVERIFY(frame()->triggerAction("fileImport"));
        // Markdown has no place for a note's picture; OPML keeps it in an attribute.
        QList<TestNote> expected = fixture();
        // For Markdown, Shopping's icon 3 is expected to come back as the imported-note icon, like
        // the others.
        if (command == QStringLiteral("exportMarkdown")) {
            for (TestNote& note : expected)
                note.icon = kImportedNoteIcon;
        }
        QCOMPARE(notes(doc()->nodeList()), expected);
    }
};

JOTTERWICK_GUI_TEST_MAIN(TestImporting)
#include "test_importing.moc"
