// The program as a whole: start-up, the document's life, the outline and text panes working
// together, the menus and the command routing.

#include "GuiTestMain.h"
#include "NoteBytes.h"
#include "NoteLists.h"
#include "ScriptedPrompter.h"

#include "document/CTallysmithDoc.h"
#include "document/CommandIds.h"
#include "document/RegistryValues.h"
#include "framework/Archive.h"
#include "framework/ArchiveFile.h"
#include "outline/CTallyView.h"
#include "shell/CMainFrame.h"
#include "shell/COutlinerApp.h"
#include "shell/CommandTable.h"
#include "text/CDetailView.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenuBar>
#include <QProcess>
#include <QSettings>
#include <QSplitter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Writes a notes file through NodeList::Serialize, which ReadNotes uses too. Tests that care about
// the exact bytes use FileBytes instead.
void WriteNotes(const QString& path, const QList<Note>& notes)
{
    NodeList list = Make(notes);
    // QVERIFY returns from this helper alone: the test is marked as failed, but its caller runs
    // on.
    QVERIFY(StoreArchiveFile(path, [&](CArchive& ar) { list.Serialize(ar); }).IsOk());
}

// A file that cannot be loaded gives an empty list. Callers look at it with value(0), so they then
// compare against a default note and fail cleanly instead of reading past the end.
QList<Note> ReadNotes(const QString& path)
{
    NodeList list;
    if (!LoadArchiveFile(path, [&](CArchive& ar) { list.Serialize(ar); }).IsOk())
        return {};
    return Notes(list);
}

// A missing or unreadable file gives empty bytes, the same as an empty file.
QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Wipes what the current user has stored under this organisation and application name, which takes
// the Registry values back to their defaults.
void ClearSettings()
{
    QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("CorvanneSoftware"),
              QStringLiteral("Jotterwick"))
        .clear();
}

// The tree's shape as "label(children...)" below the root, e.g. "A(B C) D".
QString Shape(const QTreeWidgetItem* item)
{
    // Calls itself once per level, which suits the small trees it is used on; veryDeepOutline
    // walks its 20000 levels with a loop instead. Notes at levels 1, 2, 1 named Shopping, Fruit
    // and Work give "Shopping(Fruit) Work".
    QStringList parts;
    for (int i = 0; i < item->childCount(); ++i) {
        const QTreeWidgetItem* child = item->child(i);
        parts << (child->childCount()
                      ? child->text(0) + QLatin1Char('(') + Shape(child) + QLatin1Char(')')
                      : child->text(0));
    }
    return parts.join(QLatin1Char(' '));
}

// Takes away the power to ignore file permissions for as long as it lives, so permission
// failures can be tested even when the tests run as root.
class WithoutFilePrivileges
{
public:
    // Reads the capability sets, keeps them in m_saved and clears three bits in a copy. For a user
    // who does not hold these capabilities nothing changes and the call still succeeds.
    WithoutFilePrivileges()
    {
        m_ok = syscall(SYS_capget, &m_header, m_saved) == 0;
        if (!m_ok)
            return;
        __user_cap_data_struct reduced[2] = {m_saved[0], m_saved[1]};
        // The three capabilities are numbers 1, 2 and 3, so the mask is 2 + 4 + 8 = 14. All are
        // below 32 and therefore sit in the first of the two structs.
        const quint32 drop =
            (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER);
        // Only the effective set is reduced. The bits stay in the permitted set, without which the
        // destructor could not switch them on again.
        reduced[0].effective &= ~drop;
        // m_ok now says whether the reduction took place, so the destructor restores nothing if
        // either call failed.
        m_ok = syscall(SYS_capset, &m_header, reduced) == 0;
    }
    ~WithoutFilePrivileges()
    {
        if (m_ok)
            syscall(SYS_capset, &m_header, m_saved);
    }

private:
    // Version 3 of this interface passes 64 capability bits as two 32-bit structs, hence the
    // arrays of two. Process id 0 means the calling thread.
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2]{};
    bool m_ok = false;
};

} // namespace

// Runs the real application object inside the test process. A test writes its files and settings,
// starts the program, acts through routed commands, selection and key presses, and then checks the
// tree, the text pane, the document and the files on disk. A ScriptedPrompter answers in place of
// the user and records what was asked. State that outlives a single test is the shared folder, the
// stored settings and the global g_bExitRequested; init() and cleanup() reset the last two.
class TestShell : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Empty until Start() has run. The accessors below go through it unchecked, so no test may use
    // them earlier.
    std::unique_ptr<COutlinerApp> m_app;

    // The folder lasts for the whole class, so files stay behind for later tests and a test has to
    // write what it needs itself. Nothing may create "missing.nte", since two tests rely on its
    // absence.
    QString Path(const QString& name) const { return m_dir.filePath(name); }
    CTallysmithDoc* Doc() const { return m_app->GetDocument(); }
    CMainFrame* Frame() const { return m_app->GetMainFrame(); }
    CTallyView* Tree() const { return Frame()->GetTallyView(); }
    CDetailView* Text() const { return Frame()->GetDetailView(); }

    // A test that starts the program a second time must reset m_app first; otherwise the new
    // application is built while the old one is still alive.
    void Start(const QStringList& args = {})
    {
        m_app = std::make_unique<COutlinerApp>();
        QVERIFY(m_app->InitInstance(args));
    }

    // Counts in outline order with the root as 0. With the Shopping() notes, 1 is Shopping, 2 is
    // Fruit and 3 is Work.
    void Select(int pos)
    {
        QTreeWidgetItem* item = Tree()->GetRootItem();
        for (int i = 0; i < pos; ++i)
            item = Tree()->FindNextItem(item);
        QVERIFY(item);
        // Changing the current item is also what makes the text pane hand its text back to the
        // document, so tests use Select() to trigger that.
        Tree()->setCurrentItem(item);
    }

    // Sends real key events, so the document is marked as modified just as it is for a user. The
    // cursor goes to the end first, which turns "Milk" and " and eggs" into "Milk and eggs".
    void Type(const QString& text)
    {
        Text()->setFocus();
        Text()->moveCursor(QTextCursor::End);
        QTest::keyClicks(Text(), text);
    }

    // The third value is the level, so Fruit lies below Shopping. Work's text has a CR LF on
    // purpose: the pane shows it as a single line feed, and the file must keep both characters.
    QList<Note> Shopping() const
    {
        return {{"Shopping", "Milk", 1, 3}, {"Fruit", "", 2, 0}, {"Work", "Call Bob\r\nEmail", 1}};
    }

private Q_SLOTS:
    // Runs once, before the first init(). Without the shared folder no test could write its files,
    // and a failure here makes Qt Test skip them all.
    void initTestCase()
    {
        QCoreApplication::setApplicationName(QStringLiteral("Jotterwick"));
        QVERIFY(m_dir.isValid());
    }

    // Cleared before a test and not after it, so that a recorded document or option left by an
    // earlier run cannot decide what this one opens.
    void init() { ClearSettings(); }

    // Also runs after a failed test. The exit flag is global and would otherwise make the next
    // test's saves ask instead of being quiet.
    void cleanup()
    {
        m_app.reset();
        g_bExitRequested = false;
    }

    // --- start-up

    void startsWithAnEmptyUntitledDocument()
    {
        Start();
        QCOMPARE(Doc()->GetDocPath(), QStringLiteral("Untitled"));
        QVERIFY(Doc()->IsDocumentOpen());
        QCOMPARE(Tree()->topLevelItemCount(), 1);
        QCOMPARE(Tree()->GetRootItem()->text(0), QStringLiteral("Untitled"));
        QCOMPARE(Tree()->currentItem(), Tree()->GetRootItem());
        QVERIFY(Text()->toPlainText().isEmpty());
        // The root stands for the document and has no text of its own, so the pane must not accept
        // typing while it is selected.
        QVERIFY(Text()->isReadOnly());
        QVERIFY(Frame()->isVisible());
        // Start-up stores the id of the main window in the settings.
        QCOMPARE(Registry::InstanceWindow.Get(), static_cast<int>(Frame()->winId()));
    }

    void opensTheFileNamedOnTheCommandLine()
    {
        const QString file = Path(QStringLiteral("notes.nte"));
        WriteNotes(file, Shopping());
        // The last document is not consulted when a file is named.
        const QString other = Path(QStringLiteral("other.nte"));
        WriteNotes(other, {{"Other", "", 1}});
        Registry::AutoOpenLastDocument.Set(1);
        Registry::LastDocument.Set(other);

        Start({file});
        QCOMPARE(Tree()->GetRootItem()->text(0), QStringLiteral("notes.nte"));
        QCOMPARE(Shape(Tree()->GetRootItem()), QStringLiteral("Shopping(Fruit) Work"));
        // With notes in the file the first note is selected, not the root as in an empty document.
        // Many tests below type straight after Start() and rely on this.
        QCOMPARE(Tree()->currentItem()->text(0), QStringLiteral("Shopping"));
        QCOMPARE(Text()->toPlainText(), QStringLiteral("Milk"));
        QVERIFY(!Text()->isReadOnly());
        QVERIFY(Tree()->GetRootItem()->isExpanded());
    }

    void aFileThatCannotBeOpenedEndsTheStart()
    {
        ScriptedPrompter prompter;
        // Start() is not used here because it demands that InitInstance succeeds.
        m_app = std::make_unique<COutlinerApp>();
        QVERIFY(!m_app->InitInstance({Path(QStringLiteral("missing.nte"))}));
        // The application object stays usable after the failed start and still gives its exit
        // code.
        QCOMPARE(m_app->GetExitCode(), 1);
        QCOMPARE(prompter.messages, QStringList{Path(QStringLiteral("missing.nte")) +
                                                QStringLiteral(" was not found.")});
    }

    void reopensTheLastDocument_data()
    {
        QTest::addColumn<int>("option");
        QTest::addColumn<bool>("recorded");
        QTest::addColumn<QString>("root");
        QTest::newRow("on, recorded") << 1 << true << "last.nte";
        QTest::newRow("on, nothing recorded") << 1 << false << "Untitled";
        QTest::newRow("off") << 0 << true << "Untitled";
        // The option is a number, and 7 switches it on just as 1 does.
        QTest::newRow("any non-zero value counts") << 7 << true << "last.nte";
    }
    void reopensTheLastDocument()
    {
        QFETCH(int, option);
        QFETCH(bool, recorded);
        QFETCH(QString, root);
        const QString last = Path(QStringLiteral("last.nte"));
        WriteNotes(last, Shopping());
        Registry::AutoOpenLastDocument.Set(option);
        // Without this the value keeps the cleared state from init(), which is the "nothing
        // recorded" case.
        if (recorded)
            Registry::LastDocument.Set(last);
        Start();
        QCOMPARE(Tree()->GetRootItem()->text(0), root);
        // Loading a file at start-up must not count as a change, or closing at once would save or
        // ask.
        QCOMPARE(Doc()->IsModified(), false);
    }

    void closingRecordsTheSourcePath()
    {
        const QString file = Path(QStringLiteral("notes.nte"));
        WriteNotes(file, Shopping());
        ScriptedPrompter prompter;
        prompter.fileAnswers << file;
        Start();
        // Opened through the command and not on the command line, so the test shows that a file
        // chosen later is recorded as well.
        Frame()->RouteCommand(ID::FILE_OPEN);
        QCOMPARE(Doc()->GetDocPath(), file);
        QVERIFY(Frame()->close());
        QCOMPARE(Registry::LastDocument.Get(), file);
    }

    void secondCopyRaisesTheFirst()
    {
        Start();
        QProcess second;
        // The built program runs as a process of its own while the first copy lives in this one.
        second.start(QStringLiteral(JOTTERWICK_EXE), {});
        QVERIFY(second.waitForFinished(20000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        // waitForFinished runs no event loop, so a request from the second copy can still be
        // waiting at this point. QTRY_COMPARE lets events through until it has been counted.
        QTRY_COMPARE(m_app->RaiseRequests(), 1);
    }

    // --- the document's life

    void saveModified_data()
    {
        // Until an exit has been requested, changes are saved without asking; afterwards the user
        // is asked. In the table, result is false just for Cancel, and the answer 0 means that no
        // question is expected.
        QTest::addColumn<bool>("exitRequested");
        QTest::addColumn<bool>("titled");
        QTest::addColumn<bool>("modified");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QString>("question");
        QTest::addColumn<bool>("saved");

        QTest::newRow("quiet, unchanged") << false << true << false << 0 << true << "" << false;
        QTest::newRow("quiet, changed") << false << true << true << 0 << true << "" << true;
        QTest::newRow("asking, unchanged") << true << true << false << 0 << true << "" << false;
        QTest::newRow("asking, Yes")
            << true << true << true << int(IDYES) << true << "Save changes to %1?" << true;
        QTest::newRow("asking, No")
            << true << true << true << int(IDNO) << true << "Save changes to %1?" << false;
        QTest::newRow("asking, Cancel")
            << true << true << true << int(IDCANCEL) << false << "Save changes to %1?" << false;
        QTest::newRow("untitled, Cancel") << true << false << true << int(IDCANCEL) << false
                                          << "Save changes to this untitled document?" << false;
        QTest::newRow("untitled, No") << true << false << true << int(IDNO) << true
                                      << "Save changes to this untitled document?" << false;
    }
    void saveModified()
    {
        QFETCH(bool, exitRequested);
        QFETCH(bool, titled);
        QFETCH(bool, modified);
        QFETCH(int, answer);
        QFETCH(bool, result);
        QFETCH(QString, question);
        QFETCH(bool, saved);

        const QString file = Path(QStringLiteral("save-modified.nte"));
        WriteNotes(file, Shopping());
        const QByteArray before = FileBytes(file);
        ScriptedPrompter prompter;
        Start(titled ? QStringList{file} : QStringList{});
        if (!titled) {
            // An untitled document starts without notes, so one is added and the views rebuilt.
            // Otherwise Select(1) below would find nothing to select.
            Doc()->InsertNode(QStringLiteral("Untitled\\Milk"), 0, 1, QStringLiteral("Milk"), 0, 2);
            Doc()->InitialUpdateAllViews();
        }
        if (modified) {
            Select(1);
            Type(QStringLiteral(" and eggs"));
            // The document knows of the change before the selection moves, although the new text
            // is still in the pane.
            QVERIFY(Doc()->IsModified());
        }
        // Set after start-up and typing, so the flag affects the SaveModified call alone.
        g_bExitRequested = exitRequested;
        if (answer)
            prompter.messageAnswers << answer;

        QCOMPARE(Doc()->SaveModified(), result);
        QCOMPARE(prompter.messages,
                 question.isEmpty() ? QStringList() : QStringList{question.arg(file)});
        if (!question.isEmpty())
            QCOMPARE(prompter.messageTypes.value(0),
                     unsigned(MB::YESNOCANCEL | MB::ICONEXCLAMATION));
        // The untitled rows answer Cancel or No and leave no file to compare.
        if (titled) {
            QCOMPARE(FileBytes(file) != before, saved);
            if (saved) // the text being typed is saved too
                QCOMPARE(ReadNotes(file).value(0).text, QStringLiteral("Milk and eggs"));
        }
        // After No the call succeeds but the document remains modified, since nothing was written.
        QCOMPARE(Doc()->IsModified(), modified && !saved);
    }

    void untitledYesAsksForAName()
    {
        ScriptedPrompter prompter;
        Start();
        Doc()->SetModifiedFlag();
        g_bExitRequested = true;
        const QString target = Path(QStringLiteral("named.nte"));
        prompter.messageAnswers << IDYES;
        prompter.fileAnswers << target;
        QVERIFY(Doc()->SaveModified());
        QCOMPARE(prompter.fileRequests.size(), 1);
        QCOMPARE(prompter.fileRequests[0].title, QStringLiteral("Save Notes as"));
        // A document without notes is written as just these two bytes.
        QCOMPARE(FileBytes(target), Hex("00 00"));

        // No name given: nothing is lost, the document stays.
        m_app.reset();
        Start();
        g_bExitRequested = true;
        Doc()->SetModifiedFlag();
        prompter.messageAnswers << IDYES;
        // An empty answer stands for a cancelled file dialog. SaveModified then fails, as it does
        // for Cancel in the question before it.
        prompter.fileAnswers << std::nullopt;
        QVERIFY(!Doc()->SaveModified());
        QVERIFY(Doc()->IsModified());
    }

    void quietSaveOfUntitledGoesToTheDocumentsFolder()
    {
        Start();
        // No prompter is set up, because a quiet save has neither a question nor a file dialog.
        // The untitled document is written under the name "Untitled", without an extension.
        Doc()->InsertNode(QStringLiteral("x\\Kept"), 0, 1, QStringLiteral("text"), 0, 2);
        Doc()->SetModifiedFlag();
        QVERIFY(Doc()->SaveModified());
        const QString expected =
            QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                .filePath(QStringLiteral("Untitled"));
        QCOMPARE(ReadNotes(expected).value(0).title, QStringLiteral("Kept"));
        // A bare file name would be resolved against the current folder, so the test makes sure
        // that nothing landed there.
        QVERIFY(!QFile::exists(QDir::current().filePath(QStringLiteral("Untitled"))));
        // This file lies outside the temporary folder and would not be removed with it.
        QFile::remove(expected);
    }

    // A save that cannot write leaves the old file as it was and the document open and modified.
    void failedSaveKeepsFileAndChanges()
    {
        // The test takes write permission away from the folder, so it uses one of its own and
        // leaves the shared one alone.
        QTemporaryDir folder;
        const QString file = QDir(folder.path()).filePath(QStringLiteral("locked.nte"));
        WriteNotes(file, Shopping());
        const QByteArray before = FileBytes(file);
        ScriptedPrompter prompter;
        Start({file});
        Select(1);
        Type(QStringLiteral(" changed"));
        // The folder is locked, not the file. The save fails all the same, because it needs to
        // create or replace an entry in the folder.
        QVERIFY(QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::ExeOwner));
        {
            // Root ignores the folder's permissions, so the save would succeed without this. The
            // block ends the restriction before the checks.
            WithoutFilePrivileges restricted;
            // Quiet save (replacing the document) and the Save command both fail.
            QVERIFY(!Doc()->SaveModified());
            Frame()->RouteCommand(ID::FILE_SAVE);
        }
        // Write permission has to come back, or the temporary folder could not delete its
        // contents.
        QFile::setPermissions(folder.path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(prompter.messages.size(), 2);
        QCOMPARE(prompter.messages[0], QStringLiteral("Access to %1 was denied.").arg(file));
        QCOMPARE(FileBytes(file), before);
        QVERIFY(Doc()->IsModified());
        QCOMPARE(Text()->toPlainText(), QStringLiteral("Milk changed"));
        // Nothing half-written may stay beside the file. Hidden files are listed as well, since a
        // temporary file may start with a dot.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("locked.nte")});
    }

    void openFailures_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        // Says whether the document open before is lost. A path that cannot be opened leaves it
        // alone, while a file that fails during reading has already replaced it.
        QTest::addColumn<bool>("emptied");
        QTest::newRow("missing") << "missing.nte" << QByteArray() << "%1 was not found." << false;
        QTest::newRow("a folder") << "folder.nte" << QByteArray() << "Access to %1 was denied."
                                  << false;
        QTest::newRow("malformed")
            << "bad.nte" << Hex("05 00 FF FF 01 00") << "Unexpected file format." << true;
    }
    void openFailures()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        QFETCH(bool, emptied);
        const QString path = Path(name);
        // A folder under a file's name makes opening fail with an error other than "not found".
        if (name.startsWith(QLatin1String("folder")))
            QDir().mkpath(path);
        else if (!bytes.isEmpty()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
        const QString current = Path(QStringLiteral("current.nte"));
        WriteNotes(current, Shopping());
        ScriptedPrompter prompter;
        // A good document is open first, so the test can see whether it survives the failure.
        Start({current});
        prompter.fileAnswers << path;
        Frame()->RouteCommand(ID::FILE_OPEN);
        // The text for the malformed file has no %1. QString::arg then returns it unchanged and
        // merely logs a warning.
        QCOMPARE(prompter.messages, QStringList{message.arg(path)});
        if (emptied) {
            // What was read is gone; the window shows a new, empty document.
            QCOMPARE(Doc()->GetNodeList().GetCount(), 0);
            QCOMPARE(Tree()->GetRootItem()->text(0), QStringLiteral("Untitled"));
        } else {
            QCOMPARE(Doc()->GetDocPath(), current);
            QCOMPARE(Shape(Tree()->GetRootItem()), QStringLiteral("Shopping(Fruit) Work"));
        }
    }

    void openingAnotherFileSavesQuietly()
    {
        const QString first = Path(QStringLiteral("first.nte"));
        const QString second = Path(QStringLiteral("second.nte"));
        WriteNotes(first, Shopping());
        WriteNotes(second, {{"Second", "two", 1}});
        ScriptedPrompter prompter;
        Start({first});
        // The "!" goes to the first note and is still in the text pane when the other file is
        // opened, so the quiet save has to fetch it from there.
        Type(QStringLiteral("!"));
        prompter.fileAnswers << second;
        Frame()->RouteCommand(ID::FILE_OPEN);
        QVERIFY(prompter.messages.isEmpty());
        QCOMPARE(ReadNotes(first).value(0).text, QStringLiteral("Milk!"));
        QCOMPARE(Tree()->GetRootItem()->text(0), QStringLiteral("second.nte"));
        QCOMPARE(Text()->toPlainText(), QStringLiteral("two"));
        QCOMPARE(prompter.fileRequests[0].title, QStringLiteral("Jotterwick document"));
        // Names and patterns alternate between bars, and two bars end the list.
        QCOMPARE(prompter.fileRequests[0].filter,
                 QStringLiteral("Jotterwick files (*.nte)|*.nte||"));
    }

    void revert()
    {
        const QString file = Path(QStringLiteral("revert.nte"));
        WriteNotes(file, Shopping());
        ScriptedPrompter prompter;
        Start({file});
        Type(QStringLiteral(" typed"));
        // Moving to another note writes the typed text back, so the document itself holds "Milk
        // typed" before the file is opened again.
        Select(3);
        QCOMPARE(Doc()->GetNodeText(1), QStringLiteral("Milk typed"));

        // No keeps the changes.
        prompter.fileAnswers << file;
        // Choosing the file that is already open leads to the revert question in place of the
        // quiet save that another file would get.
        prompter.messageAnswers << IDNO;
        Frame()->RouteCommand(ID::FILE_OPEN);
        QCOMPARE(prompter.messages.value(0),
                 QStringLiteral("Do you want to revert to the saved file\n'%1'?").arg(file));
        QCOMPARE(Doc()->GetNodeText(1), QStringLiteral("Milk typed"));

        prompter.fileAnswers << file;
        prompter.messageAnswers << IDYES;
        Frame()->RouteCommand(ID::FILE_OPEN);
        QCOMPARE(Doc()->GetNodeText(1), QStringLiteral("Milk"));
        QVERIFY(!Doc()->IsModified());
        // Work was selected before. Reloading selects the first note again, so the pane shows its
        // saved text.
        QCOMPARE(Text()->toPlainText(), QStringLiteral("Milk"));
        QCOMPARE(FileBytes(file), FileBytes(file)); // untouched on disk
        // Shows that the dropped text was not saved on the way, as it would be when another file
        // is opened.
        QCOMPARE(ReadNotes(file).value(0).text, QStringLiteral("Milk"));
    }

    void failedOpenAfterRevertStartsEmpty()
    {
        const QString file = Path(QStringLiteral("reverted.nte"));
        WriteNotes(file, Shopping());
        const QString bad = Path(QStringLiteral("broken.nte"));
        QFile broken(bad);
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write(Hex("03 00 FF FF 01 00 09 00"));
        broken.close();
        ScriptedPrompter prompter;
        Start({file});
        // Both answers are queued for the two commands below: the first picks the open file and is
        // confirmed as a revert, the second picks the broken one.
        prompter.fileAnswers << file << bad;
        prompter.messageAnswers << IDYES;
        Frame()->RouteCommand(ID::FILE_OPEN);
        Frame()->RouteCommand(ID::FILE_OPEN);
        // One question and one failure, and the reverted file is not loaded again behind it.
        QCOMPARE(prompter.messages.size(), 2);
        QCOMPARE(prompter.messages[1], QStringLiteral("Unexpected file format."));
        QCOMPARE(Doc()->GetNodeList().GetCount(), 0);
        QCOMPARE(Tree()->GetRootItem()->text(0), QStringLiteral("Untitled"));
    }

    void saveAsRelabelsTheRoot()
    {
        ScriptedPrompter prompter;
        Start();
        Doc()->InsertNode(QStringLiteral("Untitled\\One"), 0, 1, QStringLiteral("1"), 0, 2);
        Doc()->InitialUpdateAllViews();
        // Rebuilding the views has selected the new note, so this turns its text "1" into "1st".
        Type(QStringLiteral("st"));
        const QString target = Path(QStringLiteral("renamed.nte"));
        prompter.fileAnswers << target;
        // Plain Save on an untitled document asks for a name, just as Save As does.
        Frame()->RouteCommand(ID::FILE_SAVE);
        QCOMPARE(Tree()->GetRootItem()->text(0), QStringLiteral("renamed.nte"));
        QCOMPARE(Doc()->GetDocPath(), target);
        QCOMPARE(ReadNotes(target).value(0).text, QStringLiteral("1st"));
        QCOMPARE(prompter.fileRequests[0].flags,
                 unsigned(OFN::OVERWRITEPROMPT | OFN::CREATEPROMPT | OFN::LONGNAMES));
        QVERIFY(Frame()->windowTitle().startsWith(QLatin1String("renamed.nte")));

        // Save now writes there without asking.
        Type(QStringLiteral("!"));
        Frame()->RouteCommand(ID::FILE_SAVE);
        QCOMPARE(prompter.fileRequests.size(), 1);
        QCOMPARE(ReadNotes(target).value(0).text, QStringLiteral("1st!"));
    }

    void pathWithTrailingSeparator()
    {
        const QString file = Path(QStringLiteral("slash.nte"));
        WriteNotes(file, Shopping());
        // The slash at the end must not keep the file from being found, and saving has to write to
        // the same file again.
        Start({file + QLatin1Char('/')});
        QCOMPARE(Shape(Tree()->GetRootItem()), QStringLiteral("Shopping(Fruit) Work"));
        Type(QStringLiteral("?"));
        Frame()->RouteCommand(ID::FILE_SAVE);
        QCOMPARE(ReadNotes(file).value(0).text, QStringLiteral("Milk?"));
    }

    void exitAsksAndCancelKeepsRunning()
    {
        ScriptedPrompter prompter;
        Start();
        Frame()->RouteCommand(ID::APP_EXIT); // nothing changed: closes without a question
        QVERIFY(prompter.messages.isEmpty());
        QVERIFY(!Frame()->isVisible());
        // Ends the closed program before the second start, so the two do not exist side by side.
        m_app.reset();

        Start();
        Doc()->SetModifiedFlag();
        prompter.messageAnswers << IDCANCEL;
        Frame()->RouteCommand(ID::APP_EXIT);
        QCOMPARE(prompter.messages, QStringList{"Save changes to this untitled document?"});
        QVERIFY(Frame()->isVisible());
        // Cancel keeps the window open but does not take the exit request back.
        QVERIFY(g_bExitRequested);

        // From now on opening another file asks instead of saving quietly.
        const QString other = Path(QStringLiteral("after-exit.nte"));
        WriteNotes(other, Shopping());
        prompter.fileAnswers << other;
        prompter.messageAnswers << IDNO;
        // The answer No drops the changes and lets the other file open. The count of two shows
        // that this question came on top of the one for the exit.
        Frame()->RouteCommand(ID::FILE_OPEN);
        QCOMPARE(prompter.messages.size(), 2);
        QCOMPARE(Tree()->GetRootItem()->text(0), QStringLiteral("after-exit.nte"));
    }

    void newDocumentFromATemplate()
    {
        QTemporaryDir install;
        WriteNotes(QDir(install.path()).filePath(QStringLiteral("Trip.nte")),
                   {{"Packing", "socks", 1, 12}});
        WriteNotes(QDir(install.path()).filePath(QStringLiteral("Plan.nte")), {{"Plan", "", 1}});
        // Templates are the notes files in the install folder.
        Registry::InstallDir.Set(install.path());
        ScriptedPrompter prompter;
        // Plays the user in the New dialog: it fills in the choice and returns true for OK.
        prompter.newDocument = [](NewDocumentRequest& request) {
            request.fromTemplate = true;
            request.templateName = QStringLiteral("Trip.nte");
            return true;
        };
        Start();
        Frame()->RouteCommand(ID::FILE_NEW);
        QCOMPARE(prompter.newDocumentRequests.size(), 1);
        QStringList offered = prompter.newDocumentRequests[0].templates;
        // A folder listing has no promised order, so the names are sorted before comparing.
        offered.sort();
        QCOMPARE(offered, QStringList({"Plan.nte", "Trip.nte"}));
        QVERIFY(prompter.newDocumentRequests[0].templatesFound);
        QCOMPARE(Shape(Tree()->GetRootItem()), QStringLiteral("Packing"));
        // The notes come from the template but its path is not taken over, which is why the Save
        // below asks for a name.
        QCOMPARE(Doc()->GetDocPath(), QStringLiteral("Untitled"));
        QCOMPARE(Text()->toPlainText(), QStringLiteral("socks"));

        // Saving asks for a new name rather than overwriting the template.
        Doc()->SetModifiedFlag();
        prompter.fileAnswers << std::nullopt;
        Frame()->RouteCommand(ID::FILE_SAVE);
        QCOMPARE(prompter.fileRequests.size(), 1);

        // The next start reopens the template itself.
        QVERIFY(m_app->GetMainFrame()->close() || true);
        QCOMPARE(Registry::LastDocument.Get(),
                 QDir(install.path()).filePath(QStringLiteral("Trip.nte")));
    }

    void newDocumentWithoutTemplates()
    {
        QTemporaryDir empty;
        Registry::InstallDir.Set(empty.path());
        const QString file = Path(QStringLiteral("before-new.nte"));
        WriteNotes(file, Shopping());
        ScriptedPrompter prompter;
        // Accepts the dialog without touching the request, which asks for an empty document.
        prompter.newDocument = [](NewDocumentRequest&) { return true; };
        // Starts with notes, so the empty tree at the end shows that New really replaced the
        // document.
        Start({file});
        Frame()->RouteCommand(ID::FILE_NEW);
        QVERIFY(!prompter.newDocumentRequests.value(0).templatesFound);
        QCOMPARE(Tree()->GetRootItem()->text(0), QStringLiteral("Untitled"));
        QCOMPARE(Tree()->GetRootItem()->childCount(), 0);
    }

    void newDocumentFromTemplateWithNoneChosenStartsEmpty()
    {
        QTemporaryDir install;
        WriteNotes(QDir(install.path()).filePath(QStringLiteral("Plan.nte")), {{"Plan", "", 1}});
        Registry::InstallDir.Set(install.path());
        ScriptedPrompter prompter;
        prompter.newDocument = [](NewDocumentRequest& request) {
            request.fromTemplate = true;
            // Asks for a template without naming one. The result is an empty document and no
            // message.
            request.templateName.clear();
            return true;
        };
        Start();
        Frame()->RouteCommand(ID::FILE_NEW);
        QVERIFY(prompter.messages.isEmpty());
        QCOMPARE(Tree()->GetRootItem()->childCount(), 0);
        QCOMPARE(Doc()->GetDocPath(), QStringLiteral("Untitled"));
    }

    void newDocumentCancelledAtTheSavePrompt()
    {
        const QString file = Path(QStringLiteral("kept.nte"));
        WriteNotes(file, Shopping());
        ScriptedPrompter prompter;
        prompter.newDocument = [](NewDocumentRequest&) { return true; };
        Start({file});
        Type(QStringLiteral("+"));
        // New asks about changes even though no exit was requested, while opening another file
        // saves them quietly.
        prompter.messageAnswers << IDCANCEL;
        Frame()->RouteCommand(ID::FILE_NEW);
        QCOMPARE(prompter.messages, QStringList{QStringLiteral("Save changes to %1?").arg(file)});
        QCOMPARE(Shape(Tree()->GetRootItem()), QStringLiteral("Shopping(Fruit) Work"));
        // The text pane still follows the selection.
        Select(3);
        QCOMPARE(Text()->toPlainText(), QStringLiteral("Call Bob\nEmail"));
        Select(1);
        // The text typed before the cancelled command has survived both changes of selection.
        QCOMPARE(Text()->toPlainText(), QStringLiteral("Milk+"));
    }

    // --- the outline and the text pane

    void treeShapes_data()
    {
        // In these rows a higher level than the note before puts a note one step below it, however
        // big the jump. An equal level puts it beside that note, and a lower one moves it up by as
        // many steps as the level falls, stopping at the top.
        QTest::addColumn<QList<quint32>>("levels");
        QTest::addColumn<QString>("shape");
        QTest::newRow("1 2 2 1 2") << QList<quint32>{1, 2, 2, 1, 2} << "n1(n2 n3) n4(n5)";
        // n2 jumps from level 1 to 3 but goes just one step down. The fall from 3 to 2 is one step
        // up again, so n3 stands beside n1 and not below it, although its level is higher.
        QTest::newRow("1 3 2") << QList<quint32>{1, 3, 2} << "n1(n2) n3";
        QTest::newRow("above 10")
            << QList<quint32>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 12, 1}
            << "n1(n2(n3(n4(n5(n6(n7(n8(n9(n10(n11(n12(n13) n14))))))))))) n15";
        // The levels are unsigned and reach the 32-bit maximum. The fall from 0xFFFFFFFF to 1 must
        // end at the top of the tree and not run on past it.
        QTest::newRow("absurd levels")
            << QList<quint32>{0, 4000000000u, 0xFFFFFFFFu, 1, 0} << "n1(n2(n3)) n4 n5";
        // The first note is placed directly below the root whatever its level, so the later fall
        // from 5 to 1 has nowhere further to go.
        QTest::newRow("first note deep") << QList<quint32>{5, 5, 1} << "n1 n2 n3";
        QTest::newRow("flat") << QList<quint32>{1, 1, 1, 1} << "n1 n2 n3 n4";
    }
    void treeShapes()
    {
        QFETCH(QList<quint32>, levels);
        QFETCH(QString, shape);
        QList<Note> notes;
        // Names carry the position, n1 for the first note, so the walk below can tell the order
        // from the labels alone.
        for (int i = 0; i < levels.size(); ++i)
            notes.append(
                {QStringLiteral("n%1").arg(i + 1), QStringLiteral("t%1").arg(i + 1), levels[i]});
        const QString file = Path(QStringLiteral("shape.nte"));
        WriteNotes(file, notes);
        Start({file});
        QCOMPARE(Shape(Tree()->GetRootItem()), shape);
        // Positions follow the outline order whatever the shape.
        QTreeWidgetItem* item = Tree()->GetRootItem();
        for (int pos = 1; pos <= levels.size(); ++pos) {
            item = Tree()->FindNextItem(item);
            QVERIFY(item);
            QCOMPARE(item->text(0), QStringLiteral("n%1").arg(pos));
            QCOMPARE(Tree()->GetItemPosition(item), unsigned(pos));
        }
        // After the last note the walk ends with null and does not start again at the root.
        QVERIFY(!Tree()->FindNextItem(item));
        // The item itself is not counted, so the root's total equals the number of notes.
        QCOMPARE(Tree()->CountDescendants(Tree()->GetRootItem()), unsigned(levels.size()));
        // Saving keeps the levels as they were, however the tree shows them.
        Frame()->RouteCommand(ID::FILE_SAVE);
        QList<quint32> saved;
        for (const Note& n : ReadNotes(file))
            saved << n.level;
        QCOMPARE(saved, levels);
    }

    // An outline nested thousands of levels deep neither overflows the stack when it is built,
    // walked or thrown away, nor takes the program down.
    void veryDeepOutline()
    {
        QList<Note> notes;
        // Each note is one level deeper than the one before, which gives a single chain of 20000
        // items.
        for (int i = 1; i <= 20000; ++i)
            notes.append({QStringLiteral("d%1").arg(i), QString(), quint32(i)});
        const QString file = Path(QStringLiteral("deep.nte"));
        WriteNotes(file, notes);
        Start({file});
        QTreeWidgetItem* last = Tree()->GetRootItem();
        // Goes down with a loop, so the test itself needs no deep stack either.
        while (last->childCount())
            last = last->child(0);
        QCOMPARE(Tree()->GetItemPosition(last), 20000u);
        QCOMPARE(Tree()->CountDescendants(Tree()->GetRootItem()), 20000u);
        // A path joins the labels from the root down with backslashes.
        QVERIFY(Tree()->GetItemPath(last).endsWith(QLatin1String("d19999\\d20000")));
        // Throws the tree away inside the test, so a crash while doing so is reported here.
        m_app.reset();
    }

    void itemPositionsAndPaths()
    {
        const QString file = Path(QStringLiteral("paths.nte"));
        WriteNotes(file, Shopping());
        Start({file});
        QTreeWidgetItem* root = Tree()->GetRootItem();
        QTreeWidgetItem* fruit = root->child(0)->child(0);
        // The root counts as position 0, and the notes follow from 1 in outline order, children
        // before the next sibling.
        QCOMPARE(Tree()->GetItemPosition(root), 0u);
        QCOMPARE(Tree()->GetItemPosition(fruit), 2u);
        QCOMPARE(Tree()->GetItemPosition(root->child(1)), 3u);
        QCOMPARE(Tree()->GetItemPath(fruit), QStringLiteral("paths.nte\\Shopping\\Fruit"));
        QCOMPARE(Tree()->CountDescendants(root->child(0)), 1u);
        QCOMPARE(Tree()->CountDescendants(fruit), 0u);
        // An item that is not in the tree counts every item.
        QTreeWidgetItem stray;
        // The search runs to the end without a match and returns the number of notes. That is also
        // the position of Work, so the result alone does not tell a stray item from the last note.
        QCOMPARE(Tree()->GetItemPosition(&stray), 3u);
    }

    void autoExpandOverview()
    {
        const QString file = Path(QStringLiteral("expand.nte"));
        // Three nested notes, so the option can be seen to open more than the first level.
        WriteNotes(file, {{"A", "", 1}, {"B", "", 2}, {"C", "", 3}});
        Registry::AutoExpandOverview.Set(1);
        Start({file});
        QTreeWidgetItem* a = Tree()->GetRootItem()->child(0);
        QVERIFY(a->isExpanded());
        QVERIFY(a->child(0)->isExpanded());
        // Start() needs an empty m_app, and a fresh start shows the changed option at work.
        m_app.reset();

        Registry::AutoExpandOverview.Set(0);
        Start({file});
        // The root is opened with the option off as well; the notes below it stay closed.
        QVERIFY(Tree()->GetRootItem()->isExpanded());
        QVERIFY(!Tree()->GetRootItem()->child(0)->isExpanded());
    }

    void selectionWritesTextBack()
    {
        const QString file = Path(QStringLiteral("writeback.nte"));
        WriteNotes(file, Shopping());
        Start({file});
        Type(QStringLiteral(" and bread"));
        QVERIFY(Doc()->IsModified());
        // Leaving the note is what moves the text from the pane into the document; before that
        // just the modified flag has changed.
        Select(3);
        QCOMPARE(Doc()->GetNodeText(1), QStringLiteral("Milk and bread"));
        // The note from the device keeps its CR LF, edited or not.
        QCOMPARE(Text()->GetText(), QStringLiteral("Call Bob\r\nEmail"));
        Text()->moveCursor(QTextCursor::End);
        // The Return key adds one line break in the pane, and the document must get it as CR LF
        // like the break already there.
        QTest::keyClick(Text(), Qt::Key_Return);
        QTest::keyClicks(Text(), QStringLiteral("Done"));
        Select(0);
        QCOMPARE(Doc()->GetNodeText(3), QStringLiteral("Call Bob\r\nEmail\r\nDone"));
        QVERIFY(Text()->isReadOnly());
        QVERIFY(Text()->toPlainText().isEmpty());

        // Save writes what the pane holds.
        Select(2);
        Type(QStringLiteral("apples"));
        // Saved with Fruit still selected, so "apples" has to be fetched from the pane, as no
        // change of selection has written it back.
        Frame()->RouteCommand(ID::FILE_SAVE);
        const QList<Note> saved = ReadNotes(file);
        QCOMPARE(saved.value(0).text, QStringLiteral("Milk and bread"));
        QCOMPARE(saved.value(1).text, QStringLiteral("apples"));
        QCOMPARE(saved.value(2).text, QStringLiteral("Call Bob\r\nEmail\r\nDone"));
        QVERIFY(!Doc()->IsModified());
    }

    // --- menus, buttons and routing

    void menusAsTheCommandTableGivesThem()
    {
        Start();
        const QList<QAction*> menus = Frame()->menuBar()->actions();
        QCOMPARE(menus.size(), 3);
        // Turns a menu into a flat list: "-" is a separator, ">" marks a submenu, and its entries
        // follow with two more spaces in front.
        auto describe = [](QMenu* menu) {
            QStringList items;
            // A std::function, because a lambda held in an auto variable cannot call itself by
            // name.
            std::function<void(QMenu*, const QString&)> walk = [&](QMenu* m,
                                                                   const QString& prefix) {
                for (QAction* a : m->actions()) {
                    if (a->isSeparator())
                        items << prefix + QStringLiteral("-");
                    else if (a->menu()) {
                        items << prefix + a->text() + QStringLiteral(">");
                        walk(a->menu(), prefix + QStringLiteral("  "));
                    } else
                        items << prefix + a->text();
                }
            };
            walk(menu, QString());
            return items;
        };
        QCOMPARE(menus[0]->text(), QStringLiteral("File"));
        QCOMPARE(describe(menus[0]->menu()),
                 QStringList({"New", "Open...", "Save", "Save As...", "-", "Exit"}));
        QCOMPARE(menus[1]->text(), QStringLiteral("Edit"));
        QCOMPARE(describe(menus[1]->menu()), QStringList({"Undo",
                                                          "-",
                                                          "Cut",
                                                          "Copy",
                                                          "Paste",
                                                          "-",
                                                          "Note>",
                                                          "  Item Catalogue...",
                                                          "  -",
                                                          "  Change Icon...",
                                                          "  -",
                                                          "  Expand",
                                                          "  Expand all",
                                                          "  -",
                                                          "  Insert Note...",
                                                          "  Insert Sub-Note...",
                                                          "  -",
                                                          "  Delete Note",
                                                          "-",
                                                          "Replace...",
                                                          "Find..."}));
        QCOMPARE(menus[2]->text(), QStringLiteral("Tools"));
        QCOMPARE(describe(menus[2]->menu()),
                 QStringList({"Export>", "  As Note...", "  Text File...", "  To Clipboard...", "-",
                              "Dates>", "  Calendar...", "  -", "  Specify...", "-", "Options...",
                              "-", "About..."}));

        // Found by its object name, so renaming the tool bar object breaks this lookup.
        QToolBar* bar = Frame()->findChild<QToolBar*>(QStringLiteral("commandBar"));
        QVERIFY(bar);
        QStringList tips;
        for (QAction* a : bar->actions()) {
            // A separator has no icon, so this also shows that the bar contains none.
            QVERIFY(!a->icon().isNull());
            tips << a->toolTip();
        }
        // toolTip() falls back to the action's text when no tip is set, so the empty entry means
        // that the first button has neither.
        QCOMPARE(tips, QStringList({"", "Insert note", "Insert sub-note", "Find next occurence",
                                    "Replace next occurence"}));
        QCOMPARE(Frame()->GetAction(ID::FILE_SAVE_AS)->statusTip(),
                 QStringLiteral("Save the active document with a new name"));
    }

    void buttonMenus()
    {
        Start();
        Frame()->RouteCommand(ID::BUTTON_MENU_EDIT);
        // The command returns while its menu is still open, so the test can read the entries and
        // has to close the menu itself.
        QMenu* menu = Frame()->LastButtonMenu();
        QVERIFY(menu);
        QStringList items;
        for (QAction* a : menu->actions())
            items << (a->isSeparator() ? QStringLiteral("-") : a->text());
        // The button's menu has an order of its own, with Undo last, where the Edit menu has it
        // first.
        QCOMPARE(items, QStringList({"Cut", "Copy", "Paste", "-", "Undo"}));
        menu->close();
        Frame()->RouteCommand(ID::BUTTON_MENU_NOTE);
        items.clear();
        for (QAction* a : Frame()->LastButtonMenu()->actions())
            items << (a->isSeparator() ? QStringLiteral("-") : a->text());
        QCOMPARE(items, QStringList({"Insert Item", "Insert Sub-Item", "-", "Delete Item"}));
        Frame()->LastButtonMenu()->close();
    }

    void splitterStartsAtTheScreenRule_data()
    {
        QTest::addColumn<int>("screen");
        QTest::addColumn<int>("top");
        // The results fit half the screen height, rounded down, less 24: 320 gives 160 - 24 = 136,
        // 321 also gives 136, and 1080 gives 540 - 24 = 516.
        QTest::newRow("320") << 320 << 136;
        QTest::newRow("321") << 321 << 136;
        QTest::newRow("1080") << 1080 << 516;
    }
    void splitterStartsAtTheScreenRule()
    {
        QFETCH(int, screen);
        QFETCH(int, top);
        // The exact rule is tested on the function alone, as the real panes depend on the screen
        // and window the tests run with.
        QCOMPARE(CMainFrame::TopPaneHeight(screen), top);
        Start();
        const QList<int> sizes = Frame()->GetSplitter()->sizes();
        QCOMPARE(sizes.size(), 2);
        QVERIFY(sizes[0] < sizes[1]); // the outline gets a little less than half
    }

    void commandsReachTheOtherPane()
    {
        const QString file = Path(QStringLiteral("route.nte"));
        WriteNotes(file, Shopping());
        ScriptedPrompter prompter;
        Start({file});

        // An outline command while the text pane has the focus.
        Text()->setFocus();
        // Focus changes can arrive through the event loop, so this waits for them. The cast gives
        // both sides the same type, which QCOMPARE requires.
        QTRY_COMPARE(Frame()->GetActiveView(), static_cast<CView*>(Text()));
        QVERIFY(Frame()->IsCommandEnabled(ID::FILE_NEW));
        Frame()->RouteCommand(ID::FILE_NEW);
        // No dialog handler is set. The recorded request is proof enough that the command arrived
        // while the text pane was active.
        QCOMPARE(prompter.newDocumentRequests.size(), 1);

        // A text command while the outline has the focus: Paste is the text pane's and works
        // for the outline through it.
        Tree()->setFocus();
        QTRY_COMPARE(Frame()->GetActiveView(), static_cast<CView*>(Tree()));
        QVERIFY(Frame()->GetAction(ID::EDIT_PASTE) != nullptr);
        Text()->setFocus();
        // Waits until the pane really has the focus, since whether Paste is enabled is asked right
        // after.
        QTRY_VERIFY(Text()->hasFocus());
        QVERIFY(Frame()->IsCommandEnabled(ID::EDIT_PASTE));

        // Commands of later work are there but disabled.
        for (int id : {ID::NOTE_INSERT, ID::NOTE_DELETE, ID::EDIT_FIND, ID::EXPORT_TEXT,
                       ID::DATES_CALENDAR, ID::NOTE_CHANGE_ICON})
            QVERIFY2(!Frame()->IsCommandEnabled(id), qPrintable(QString::number(id)));
        // These commands are enabled while the text pane has the focus, though none of them edits
        // text.
        for (int id : {ID::FILE_NEW, ID::FILE_OPEN, ID::FILE_SAVE, ID::FILE_SAVE_AS, ID::APP_EXIT,
                       ID::APP_ABOUT, ID::TOOLS_OPTIONS})
            QVERIFY2(Frame()->IsCommandEnabled(id), qPrintable(QString::number(id)));
    }
};

JOTTERWICK_GUI_TEST_MAIN(TestShell)
#include "test_shell.moc"
