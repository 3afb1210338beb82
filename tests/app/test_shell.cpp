// SPDX-License-Identifier: GPL-3.0-or-later
// The program as a whole: start-up, the document's life, the outline and text panes working
// together, the menus and the commands' actions.

#include "AnotherUser.h"
#include "FilePrivileges.h"
#include "FileSizeLimit.h"
#include "GuiTestMain.h"
#include "ModalDialogs.h"
#include "NoteBytes.h"
#include "NoteFiles.h"
#include "NoteLists.h"
#include "ProgramWindow.h"
#include "ScriptedPrompter.h"

#include "app/AppPrompter.h"
#include "app/Application.h"
#include "app/CommandTable.h"
#include "app/DocumentController.h"
#include "app/MainWindow.h"
#include "app/SingleInstance.h"
#include "app/outline/OutlineClipboard.h"
#include "app/outline/OutlineView.h"
#include "app/text/NoteTextView.h"
#include "core/document/NoteDocument.h"
#include "core/document/RegistryValues.h"
#include "core/io/Archive.h"
#include "core/io/ArchiveFile.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLocalSocket>
#include <QLockFile>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QSettings>
#include <QSignalSpy>
#include <QSplitter>
#include <QStandardPaths>
#include <QStatusBar>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolBar>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

namespace {

// A menu text as the user reads it: without the '&' that marks its mnemonic.
QString shown(QString text)
{
    // Qt writes a literal ampersand as "&&", so the pair is parked as character 1 before the
    // single marks are removed and put back as '&' at the end. "Cu&t" gives "Cut" and "A && B"
    // gives "A & B"; removing the marks first would lose the second one's ampersand.
    return text.replace(QLatin1String("&&"), QLatin1String("\x01"))
        .remove(QLatin1Char('&'))
        .replace(QLatin1Char('\x01'), QLatin1Char('&'));
}

// The folder the tests expect quiet saves of untitled documents to land in. Qt returns the path
// whether or not the folder exists, so a test that puts a file there itself has to create the
// folder first.
QString documentsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

// Removes the files earlier quiet saves left in the documents folder.
void clearDocumentsFolder()
{
    // This removes the folder itself along with its contents, so the next write there has to start
    // by creating it. A folder that is already gone is no error.
    QDir(documentsFolder()).removeRecursively();
}

// Builds the whole text the program shows when the folder, not the file, refuses a save, so tests
// compare the full message. Both parts are filled in by one call of arg(), so a '%' inside the
// file's path is not taken for a place marker.
QString folderRefusesMessage(const QString& file)
{
    return QStringLiteral("%1 cannot be saved: the folder %2 does not allow new files, and a save "
                          "writes the new copy there before it replaces the old one.\n"
                          "Use Save As to save the document in another folder.")
        .arg(file, QFileInfo(file).absolutePath());
}

// Sets an environment variable, or removes it when given a null value, for as long as it lives.
class EnvironmentVariable
{
public:
    // The initialisers read the old state before the body changes anything: first whether the
    // variable existed, then its value.
    EnvironmentVariable(const char* name, const QByteArray& value)
        : m_name(name), m_wasSet(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name))
    {
        // The test is for a null value, not an empty one: QByteArray() removes the variable, while
        // an empty but non-null array sets it to nothing. channelFolder uses the null form to run
        // without XDG_RUNTIME_DIR.
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    // Puts the old state back, also when a failed check leaves the test early. Several of these
    // objects in one scope are undone in reverse order, which matters if two name the same
    // variable.
    ~EnvironmentVariable()
    {
        if (m_wasSet)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    // The pointer is kept, not a copy of the text, so the name must outlive the object; the tests
    // pass string literals.
    const char* m_name;
    // Keeps a variable that was set to nothing apart from one that was not set at all, which the
    // old value alone would not show clearly.
    bool m_wasSet;
    QByteArray m_old;
};

// Names of everything in a folder but "." and "..". Hidden entries and system entries (sockets,
// pipes, links that lead nowhere) are asked for by name because QDir leaves them out otherwise,
// and a stray socket or lock is just what channelFolder looks for.
QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden |
                                  QDir::System);
}

// The address of a Unix socket at a path, for tests that talk to the channel with plain system
// calls instead of through SingleInstance.
sockaddr_un socketAddress(const QString& path)
{
    // The braces set the whole structure to zero, and the copy below relies on that for the zero
    // byte that ends the path.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(path);
    // One byte less than the field holds is copied at most, so the last byte stays zero and the
    // path is ended however long it was.
    std::memcpy(address.sun_path, native.constData(),
                std::min<size_t>(native.size(), sizeof address.sun_path - 1));
    return address;
}

// Another copy of the program in a session of its own (home, settings, runtime folder), so it
// does not hand its file to this one; it is ended when this object goes.
// The argument that makes a run of this program a child that opens a document (see main()).
constexpr const char* kOpenInWindow = "--open-in-window";

// The members' order matters: they are destroyed in reverse, so the process is gone before the
// temporary folder it uses as its home is deleted.
struct OtherCopy
{
    QTemporaryDir home;
    QProcess process;
    ~OtherCopy()
    {
        // Ending a process that has already ended does nothing, so a test may kill the copy
        // itself, as lockOfAKilledCopyIsTakenOver does. The wait after it makes sure nothing still
        // writes to the home folder when that is removed.
        process.kill();
        process.waitForFinished();
    }
};

} // namespace

// Qt Test runs the private slots in order. A slot whose name ends in _data fills a table, and the
// slot of the same name without the ending then runs once per row, with init() before and
// cleanup() after it. A test usually scripts the answers of a ScriptedPrompter, starts an
// Application in this process, drives it through the window's actions and panes, and then compares
// the window, the document and the files on disk. The temporary folder is shared by all tests, so
// a file written by one is still there for later ones.
class TestShell : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // The running program, or null between tests. doc(), frame(), tree() and text() go through it
    // at each call, so they follow a restart but must not be used before start() or after a reset.
    // Resetting it in the middle of a test stands for ending the program.
    std::unique_ptr<Application> m_app;

    QString path(const QString& name) const { return m_dir.filePath(name); }
    NoteDocument* doc() const { return m_app->document(); }
    MainWindow* frame() const { return m_app->mainFrame(); }
    OutlineView* tree() const { return frame()->tallyView(); }
    OutlineClipboard* noteClipboard() const { return frame()->outlineClipboard(); }
    NoteTextView* text() const { return frame()->detailView(); }

    // Starts the program in this process with the given arguments and expects that to succeed.
    // Tests that start a second time reset m_app first: the assignment builds the new Application
    // before it destroys the old one, so without the reset two would exist at once.
    void start(const QStringList& args = {})
    {
        m_app = std::make_unique<Application>();
        // A failing QVERIFY leaves just this helper, with the failure recorded; the test that
        // called it goes on. Tests of a start that must fail call initInstance() themselves.
        QVERIFY(m_app->initInstance(args));
    }

    // Makes a note current by its position in outline order, counted from the top: 0 is the root
    // that stands for the document, and in shopping() 1 is Shopping, 2 is Fruit and 3 is Work.
    // Leaving a note this way also writes its edited text back to the document.
    void select(int pos)
    {
        const QModelIndex item = tree()->indexAtPosition(pos);
        QVERIFY(item.isValid());
        tree()->setCurrentIndex(item);
    }

    // Adds text at the end of whatever note is selected, as key presses, so "Milk" with " typed"
    // becomes "Milk typed". It moves the keyboard focus to the text pane, which also decides where
    // the Edit commands go afterwards.
    void type(const QString& text)
    {
        // The parameter hides the method text(), so the pane has to be reached through this.
        this->text()->setFocus();
        this->text()->moveCursor(QTextCursor::End);
        QTest::keyClicks(this->text(), text);
    }

    // The document most tests use. Level 2 puts Fruit under Shopping, which shape() writes as
    // "Shopping(Fruit) Work". Work's text has a CR LF, so tests can see that line ends are kept in
    // the document although the text pane's plain text shows them as a single line feed.
    QList<TestNote> shopping() const
    {
        return {{"Shopping", "Milk", 1, 3}, {"Fruit", "", 2, 0}, {"Work", "Call Bob\r\nEmail", 1}};
    }

private Q_SLOTS:
    // Runs once, before the first test. QVERIFY here stops the whole class if the shared folder
    // could not be made, since nearly all tests write into it.
    void initTestCase()
    {
        // The name has to be set before any program object is made: the window titles, the message
        // box captions and the folder of the single-copy channel are compared with it.
        QCoreApplication::setApplicationName(QStringLiteral("Jotterwick"));
        QVERIFY(m_dir.isValid());
    }

    // Runs before each test and each row of a table, ahead of start(). A test that depends on a
    // setting therefore stores it in its own body, before it starts the program.
    void init()
    {
        clearSettings();
        keepQuietSaves();
    }

    // Runs after each row, also when a check failed half way, so no program object of one row is
    // left when the next one starts.
    void cleanup() { m_app.reset(); }

    // --- start-up

    void startsWithAnEmptyUntitledDocument()
    {
        start();
        // The name shown for a document that has no file yet; docPath() returns this word in place
        // of a path.
        QCOMPARE(doc()->docPath(), QStringLiteral("Untitled"));
        QVERIFY(doc()->isDocumentOpen());
        // The model's one top-level row is the root that stands for the document. Notes are rows
        // below it, so an empty document still counts one here.
        QCOMPARE(tree()->model()->rowCount(), 1);
        QCOMPARE(tree()->rootItem().data().toString(), QStringLiteral("Untitled"));
        QCOMPARE(tree()->currentIndex(), tree()->rootItem());
        QVERIFY(text()->toPlainText().isEmpty());
        // The root has no text of its own, so the pane takes no typing while the root is selected.
        QVERIFY(text()->isReadOnly());
        QVERIFY(frame()->isVisible());
        // The window's number is stored in the settings while the program runs.
        QCOMPARE(Registry::InstanceWindow.value(), static_cast<int>(frame()->winId()));
    }

    // Checks what a start with a file name leaves in the window, and that the name goes before the
    // remembered document.
    void opensTheFileNamedOnTheCommandLine()
    {
        const QString file = path(QStringLiteral("notes.nte"));
        writeNotes(file, shopping());
        // The last document is not consulted when a file is named.
        const QString other = path(QStringLiteral("other.nte"));
        writeNotes(other, {{"Other", "", 1}});
        // Both settings together would reopen other.nte on a start without arguments; see
        // reopensTheLastDocument. That makes the file named below the only reason for notes.nte to
        // appear.
        Registry::AutoOpenLastDocument.setValue(1);
        Registry::LastDocument.setValue(other);

        start({file});
        QCOMPARE(tree()->rootItem().data().toString(), QStringLiteral("notes.nte"));
        QCOMPARE(shape(tree()->rootItem()), QStringLiteral("Shopping(Fruit) Work"));
        // A document with notes starts with its first note selected, not the root as an empty one
        // does, so that note's text is shown and can be edited at once.
        QCOMPARE(tree()->currentIndex().data().toString(), QStringLiteral("Shopping"));
        QCOMPARE(text()->toPlainText(), QStringLiteral("Milk"));
        QVERIFY(!text()->isReadOnly());
        QVERIFY(tree()->isExpanded(tree()->rootItem()));
    }

    // "--" ends the options: the argument after it is the document, whatever its name.
    void endOfOptions_data()
    {
        // The second column is the label of the outline's root: the file's name without its
        // folder, or "Untitled" when no document was named.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("root");
        QTest::newRow("a file") << QStringList{"--", "notes.nte"} << "notes.nte";
        QTest::newRow("a file named like an option") << QStringList{"--", "-n.nte"} << "-n.nte";
        QTest::newRow("nothing after it") << QStringList{"--"} << "Untitled";
    }
    void endOfOptions()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, root);
        // Making the object is enough to have it answer the program's questions; it is handed to
        // nothing. It exists before start() so that a message shown during start-up is recorded
        // too, and it must outlive the questions a test provokes.
        ScriptedPrompter prompter;
        // The row with "--" alone has a single argument: no file is written for it, and the start
        // must give the untitled document. In the others the second argument is turned into the
        // full path of the file just written.
        if (args.size() > 1) {
            writeNotes(path(args[1]), shopping());
            args[1] = path(args[1]);
        }
        start(args);
        QVERIFY(prompter.messages.isEmpty());
        QCOMPARE(tree()->rootItem().data().toString(), root);
    }

    // However short the message, the box leaves its title bar room for the caption beside the
    // window's icon and buttons, so the window manager need not shorten "Jotterwick".
    void messageBoxesKeepRoomForTheCaption_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("OK") << 0;
        QTest::newRow("Yes and No") << 1;
        QTest::newRow("after a failed save") << 2;
    }
    void messageBoxesKeepRoomForTheCaption()
    {
        QFETCH(int, kind);
        AppPrompter prompter;
        int width = 0;
        QString caption;
        // The first function opens a box and does not return until it is answered; the second is
        // run on that box while it is open. What the first returns becomes the result of the call.
        withModal(
            [&] {
                // The two prompter methods return different enums, and a lambda's returns must all
                // have one type, so each result is turned into an int.
                if (kind == 0)
                    return int(prompter.messageBox(QStringLiteral("Exported Notes"), {},
                                                   MessageButtons::Ok, MessageIcon::None));
                if (kind == 1)
                    return int(prompter.messageBox(QStringLiteral("Go?"), {}, MessageButtons::YesNo,
                                                   MessageIcon::None));
                return int(prompter.askAfterFailedSave(QStringLiteral("Full.")));
            },
            [&](QDialog* box) {
                // Size and caption are read while the box is still open. Rejecting it below ends
                // its event loop and lets withModal() return.
                width = box->width();
                caption = box->windowTitle();
                box->reject();
            });
        QCOMPARE(caption, QStringLiteral("Jotterwick"));
        // The caption is measured in bold, which is usually wider than the plain face, so that a
        // title bar drawn in bold letters fits as well.
        QFont bold = QApplication::font("QMessageBox");
        bold.setBold(true);
        const QFontMetrics metrics(bold);
        // The icon, three buttons and the gaps between them take some five times 24 pixels.
        QVERIFY2(width >= metrics.horizontalAdvance(caption) + 5 * 24,
                 qPrintable(QString::number(width)));
    }

    // The real boxes offer exactly their answers: Keep mine only where the next save can
    // replace the file, and a failed Save only Save As. Enter is Save As, which loses nothing.
    void questionBoxesOfferTheirAnswers_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("key");
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<QVariant>("answer"); // a FailedSaveAnswer for kind 2, else ChangedOnDisk
        // The lists are in alphabetical order because the test sorts the buttons' texts before it
        // compares them.
        const QStringList changed{"Cancel", "Keep mine", "Reload", "Save As..."};
        const QStringList readOnly{"Cancel", "Reload", "Save As..."};
        QTest::newRow("changed, Enter") << 0 << int(Qt::Key_Return) << changed
                                        << QVariant::fromValue(ChangedOnDiskAnswer::SaveElsewhere);
        QTest::newRow("changed, read-only, Escape")
            << 1 << int(Qt::Key_Escape) << readOnly
            << QVariant::fromValue(ChangedOnDiskAnswer::Cancel);
        QTest::newRow("Save failed, Enter")
            << 2 << int(Qt::Key_Return) << QStringList{"Cancel", "Save As..."}
            << QVariant::fromValue(FailedSaveAnswer::SaveElsewhere);
        QTest::newRow("Save failed, Escape")
            << 2 << int(Qt::Key_Escape) << QStringList{"Cancel", "Save As..."}
            << QVariant::fromValue(FailedSaveAnswer::Cancel);
    }
    void questionBoxesOfferTheirAnswers()
    {
        QFETCH(int, kind);
        QFETCH(int, key);
        QFETCH(QStringList, buttons);
        QFETCH(QVariant, answer);
        AppPrompter prompter;
        ChangedOnDiskQuestion question;
        question.path = QStringLiteral("/home/u/notes.nte");
        // Kind 0 is a changed file that can still be replaced, kind 1 one that cannot, and kind 2
        // a failed Save, which asks another question and ignores this structure.
        question.offerKeepMine = kind == 0;
        // This list hides the function shown() for the rest of the test.
        QStringList shown;
        QString details;
        // The two questions answer with different enums; a QVariant holds either, so both can be
        // compared with the answer column in one place.
        const QVariant result = withModal(
            [&] {
                return kind == 2 ? QVariant::fromValue(
                                       prompter.askSaveElsewhere(QStringLiteral("Disk full.")))
                                 : QVariant::fromValue(prompter.askChangedOnDisk(question));
            },
            [&](QDialog* dialog) {
                auto* box = qobject_cast<QMessageBox*>(dialog);
                QVERIFY(box);
                // Texts and explanation are collected before the key is pressed, because the key
                // answers the box and closes it.
                for (const QAbstractButton* button : box->buttons())
                    shown << button->text();
                details = box->informativeText();
                QTest::keyClick(box, Qt::Key(key));
            });
        // Sorting makes the comparison independent of the order in which the box lists its
        // buttons. What is checked is the set: exactly these answers and no others.
        shown.sort();
        QCOMPARE(shown, buttons);
        QCOMPARE(result, answer);
        // The explanation names only what is offered.
        QCOMPARE(details.contains(QLatin1String("keep yours")), kind == 0);
        // For a failed Save the explanation is the reason handed to the prompter, unchanged.
        if (kind == 2)
            QCOMPARE(details, QStringLiteral("Disk full."));
    }

    // initInstance() is called directly because start() demands success. The Application is kept
    // although its start failed, so its exit code can be asked for.
    void aFileThatCannotBeOpenedEndsTheStart()
    {
        ScriptedPrompter prompter;
        m_app = std::make_unique<Application>();
        QVERIFY(!m_app->initInstance({path(QStringLiteral("missing.nte"))}));
        QCOMPARE(m_app->exitCode(), 1);
        QCOMPARE(prompter.messages, QStringList{path(QStringLiteral("missing.nte")) +
                                                QStringLiteral(" was not found.")});
    }

    void reopensTheLastDocument_data()
    {
        QTest::addColumn<int>("option");
        // Whether a path is stored in LastDocument before the start; a row without it leaves the
        // setting as init() left it.
        QTest::addColumn<bool>("recorded");
        QTest::addColumn<QString>("root");
        QTest::newRow("on, recorded") << 1 << true << "last.nte";
        QTest::newRow("on, nothing recorded") << 1 << false << "Untitled";
        QTest::newRow("off") << 0 << true << "Untitled";
        // The setting is a number used as yes or no, so 7 has to work like 1.
        QTest::newRow("any non-zero value counts") << 7 << true << "last.nte";
    }
    void reopensTheLastDocument()
    {
        QFETCH(int, option);
        QFETCH(bool, recorded);
        QFETCH(QString, root);
        const QString last = path(QStringLiteral("last.nte"));
        // The file is written for all rows, also those that expect "Untitled". There the reason
        // must be the setting, not a file that could not be found.
        writeNotes(last, shopping());
        Registry::AutoOpenLastDocument.setValue(option);
        if (recorded)
            Registry::LastDocument.setValue(last);
        start();
        QCOMPARE(tree()->rootItem().data().toString(), root);
        // Reading a document back is not a change, so closing straight away would have nothing to
        // save.
        QCOMPARE(doc()->isModified(), false);
    }

    // Here the document is opened through the command, not by the command line, and closing the
    // window must store its full path for the next start to find.
    void closingRecordsTheSourcePath()
    {
        const QString file = path(QStringLiteral("notes.nte"));
        writeNotes(file, shopping());
        ScriptedPrompter prompter;
        // Answers are queued: the next file dialog the program asks for returns this path at once.
        prompter.fileAnswers << file;
        start();
        frame()->triggerAction("fileOpen");
        QCOMPARE(doc()->docPath(), file);
        QVERIFY(frame()->close());
        QCOMPARE(Registry::LastDocument.value(), file);
    }

    void secondCopyRaisesTheFirst()
    {
        start();
        QProcess second;
        second.start(QStringLiteral(JOTTERWICK_EXE), {});
        // Waiting for a process does not run this program's event loop, so the second copy has to
        // finish without hearing back from the window. Its request is handled afterwards, while
        // QTRY_COMPARE runs the loop.
        QVERIFY(second.waitForFinished(20000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QTRY_COMPARE(m_app->raiseRequests(), 1);

        // A document opened from the desktop while the program runs opens in the running copy.
        const QString file = path(QStringLiteral("from-the-desktop.nte"));
        writeNotes(file, shopping());
        QProcess third;
        // The third copy gets a bare file name and runs in the file's folder. It has to turn the
        // name into a full path by its own folder before passing it on, since this copy may run in
        // another; the full path is what is expected below.
        third.setWorkingDirectory(m_dir.path());
        third.start(QStringLiteral(JOTTERWICK_EXE), {QStringLiteral("from-the-desktop.nte")});
        QVERIFY(third.waitForFinished(20000));
        QCOMPARE(third.exitCode(), 0);
        QTRY_COMPARE(doc()->docPath(), file);
        // Opening a document for another start brings the window forward as well, so the count
        // goes from 1 to 2.
        QCOMPARE(m_app->raiseRequests(), 2);
        QCOMPARE(shape(tree()->rootItem()), QStringLiteral("Shopping(Fruit) Work"));
    }

    // A message box shown while the first copy handles a second start's request runs its own event
    // loop; the second copy has long ended by then, so its connection closes and is cleaned up
    // while the box is open. Answering the box must leave the window running.
    void aBoxDuringASecondStartsRequestKeepsTheWindow()
    {
        const QString file = path(QStringLiteral("typed-into.nte"));
        writeNotes(file, shopping());
        const QString damaged = path(QStringLiteral("damaged.nte"));
        QFile bad(damaged);
        QVERIFY(bad.open(QIODevice::WriteOnly));
        // Bytes the reader refuses as a document; openFailures uses the same ones for its
        // malformed row.
        bad.write(hex("05 00 FF FF 01 00"));
        bad.close();

        // A box that, like a real one, handles events until it is answered.
        struct SpinningPrompter : ScriptedPrompter
        {
            MessageAnswer messageBox(const QString& text, const QString& caption,
                                     MessageButtons buttons, MessageIcon icon) override
            {
                // Waiting this way handles events, so the closed connection of the second copy is
                // dealt with inside the box. After 300 ms the base class records the text and
                // gives the scripted answer, as it would have done at once.
                QTest::qWait(300);
                return ScriptedPrompter::messageBox(text, caption, buttons, icon);
            }
        } prompter;
        start({file});
        select(1);
        // The change has to survive: opening the second copy's file first saves this document
        // quietly, which is checked after the box.
        type(QStringLiteral(" typed"));

        QProcess second;
        second.start(QStringLiteral(JOTTERWICK_EXE), {damaged});
        QVERIFY(second.waitForFinished(20000));
        QCOMPARE(second.exitCode(), 0);
        QTRY_COMPARE(prompter.messages, QStringList{QStringLiteral("Unexpected file format.")});
        // A little more time in the event loop, so that a window about to close or be destroyed
        // late would have done so before it is checked.
        QTest::qWait(100);
        QVERIFY(frame()->isVisible());
        QCOMPARE(readNotes(file).value(0).text, QStringLiteral("Milk typed"));

        // The channel still works after the box.
        QProcess third;
        // The damaged file left an empty document in the window. This start asks for the first one
        // again, and the text typed before must come back from the disk.
        third.start(QStringLiteral(JOTTERWICK_EXE), {file});
        QVERIFY(third.waitForFinished(20000));
        QTRY_COMPARE(doc()->docPath(), file);
        QCOMPARE(text()->toPlainText(), QStringLiteral("Milk typed"));
    }

    // --- the single-copy channel

    // Where the lock and the socket go, and what another user of the machine can do about it. The
    // temporary folder is open to everyone, as /tmp is.
    void channelFolder_data()
    {
        QTest::addColumn<QString>("runtime");  // the desktop's runtime folder
        QTest::addColumn<QString>("prepared"); // what waits in the temporary folder
        QTest::addColumn<QString>("expected"); // where the channel goes; empty: nowhere

        QTest::newRow("runtime folder") << "own"
                                        << ""
                                        << "runtime";
        QTest::newRow("no runtime folder") << "unset"
                                           << ""
                                           << "temporary";
        QTest::newRow("no runtime folder, the usual fallback taken") << "unset"
                                                                     << "fallback taken"
                                                                     << "temporary";
        QTest::newRow("runtime folder of another user") << "another user's"
                                                        << ""
                                                        << "temporary";
        QTest::newRow("runtime folder open to all") << "open"
                                                    << ""
                                                    << "temporary";
        // In these last rows the one name the program uses in the temporary folder is already
        // taken by something it will not use. There is no second choice after that, so the
        // expected folder is empty and the copy runs without a channel.
        QTest::newRow("our folder made by another user") << "unset"
                                                         << "taken"
                                                         << "";
        QTest::newRow("our folder open to all") << "unset"
                                                << "open"
                                                << "";
        QTest::newRow("our folder a link") << "unset"
                                           << "link"
                                           << "";
    }
    void channelFolder()
    {
        QFETCH(QString, runtime);
        QFETCH(QString, prepared);
        QFETCH(QString, expected);
        if (!canActAsAnotherUser())
            QSKIP("making files of another user needs root");
        QTemporaryDir temporary;
        QTemporaryDir runtimeDir;
        // Anyone may create entries here, but the leading 1 lets a user remove or rename only
        // their own ones; that is how a shared /tmp is set up.
        QCOMPARE(::chmod(QFile::encodeName(temporary.path()), 01777), 0);
        const QString name = QCoreApplication::applicationName();
        // The channel's folder carries the user's number, so the users of one machine do not meet
        // in it: for user 0 the name is "Jotterwick-0".
        const QString own = name + QLatin1Char('-') + QString::number(::geteuid());
        const QString ownTemporary = QDir(temporary.path()).filePath(own);
        const QByteArray ownNative = QFile::encodeName(ownTemporary);

        // The folder was made by this user with no access for others, so a row that names no
        // trouble has a usable one without any step here.
        if (runtime == QLatin1String("another user's"))
            QCOMPARE(::chown(QFile::encodeName(runtimeDir.path()), kAnotherUser, kAnotherUser), 0);
        else if (runtime == QLatin1String("open"))
            QCOMPARE(::chmod(QFile::encodeName(runtimeDir.path()), 0777), 0);
        if (prepared == QLatin1String("fallback taken")) {
            // "runtime-" and the user's name, in the temporary folder, is what Qt falls back to
            // when XDG_RUNTIME_DIR is not set. The row makes it belong to someone else, and the
            // program must still find a place of its own.
            const QByteArray fallback = QFile::encodeName(temporary.path()) + "/runtime-" +
                                        ::getpwuid(::geteuid())->pw_name;
            QCOMPARE(::mkdir(fallback, 0700), 0);
            QCOMPARE(::chown(fallback, kAnotherUser, kAnotherUser), 0);
        } else if (prepared == QLatin1String("taken") || prepared == QLatin1String("open")) {
            QCOMPARE(::mkdir(ownNative, 0777), 0);
            // mkdir() takes away the bits of the process's umask, so the mode is set again to be
            // really open to all.
            QCOMPARE(::chmod(ownNative, 0777), 0);
            if (prepared == QLatin1String("taken"))
                QCOMPARE(::chown(ownNative, kAnotherUser, kAnotherUser), 0);
        } else if (prepared == QLatin1String("link")) {
            // The link leads to a folder of this user that is closed to others. Nothing but its
            // being a link speaks against it, so the row tests just that.
            const QString elsewhere = QDir(runtimeDir.path()).filePath(QStringLiteral("elsewhere"));
            QCOMPARE(::mkdir(QFile::encodeName(elsewhere), 0700), 0);
            QVERIFY(QFile::link(elsewhere, ownTemporary));
        }
        // Taken after the row's preparations and before the first claim, so that whatever comes on
        // top was made by the program.
        const QStringList before = entries(temporary.path());

        // Both variables are changed before the SingleInstance objects are made, since these
        // choose their folder by them. They get their old values back at the end of the test, or
        // earlier if a check fails.
        EnvironmentVariable tmpdir("TMPDIR", QFile::encodeName(temporary.path()));
        EnvironmentVariable xdg("XDG_RUNTIME_DIR", runtime == QLatin1String("unset")
                                                       ? QByteArray()
                                                       : QFile::encodeName(runtimeDir.path()));
        QString folder;
        if (expected == QLatin1String("runtime"))
            folder = QDir(runtimeDir.path()).filePath(own);
        else if (expected == QLatin1String("temporary"))
            folder = ownTemporary;
        // The folder's path is escaped because its dots and other signs would otherwise be read as
        // part of the pattern.
        const QRegularExpression alone(QStringLiteral("no private folder .*%1.*runs on its own")
                                           .arg(QRegularExpression::escape(ownTemporary)));

        SingleInstance first(name);
        // The expected warning has to be announced before the call that prints it. Qt Test also
        // fails the test if the announced message does not come, so this checks that the user is
        // told.
        if (folder.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, alone);
        // Claiming succeeds even where no folder can be used: the copy then runs without being
        // found by later ones, and folder() is empty.
        QVERIFY(first.claim());
        QCOMPARE(first.folder(), folder);
        // Nothing of ours lies loose in the shared folder.
        QStringList added = entries(temporary.path());
        // Names that were there before are struck out one by one. What remains is the one folder
        // with the user's number when the temporary folder is used, and nothing at all otherwise.
        for (const QString& entry : before)
            added.removeOne(entry);
        QCOMPARE(added, expected == QLatin1String("temporary") ? QStringList{own} : QStringList());

        SingleInstance second(name);
        if (folder.isEmpty()) {
            // Another user's folder is told nothing, and a later start runs too.
            if (prepared != QLatin1String("link"))
                QCOMPARE(entries(ownTemporary), QStringList());
            QTest::ignoreMessage(QtWarningMsg, alone);
            // Without a channel a second copy cannot see the first, so its claim succeeds as well.
            // The checks after this need a folder and are left out.
            QVERIFY(second.claim());
            return;
        }
        struct stat info
        {
        };
        // lstat() looks at the entry itself, so a link put in place of the folder would show as a
        // link and fail the next check.
        QCOMPARE(::lstat(QFile::encodeName(folder), &info), 0);
        QVERIFY(S_ISDIR(info.st_mode));
        QCOMPARE(info.st_uid, ::geteuid());
        // The mask drops the file type and keeps all permission bits, the special ones too. The
        // result has to be exactly 0700, open to the owner and to no one else.
        QCOMPARE(info.st_mode & 07777, mode_t(0700));
        QVERIFY(first.socketPath().startsWith(folder + QLatin1Char('/')));
        QSignalSpy raised(&first, &SingleInstance::raiseRequested);
        // A false claim means another copy was found and told. Without a path the request is to
        // come forward, and it arrives once the event loop runs.
        QVERIFY(!second.claim());
        QTRY_COMPARE(raised.count(), 1);
    }

    // File names that would fall apart if the path were sent as it stands in a message of lines.
    void pathsArriveWhole_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("line break") << "two\nlines.nte";
        QTest::newRow("carriage returns and empty lines") << "a\r\n\n\rb.nte";
        QTest::newRow("letters of many scripts") << "Ünïcödé Ελλάδα 日本語 \U0001F642.nte";
        // The name holds lines that look like requests themselves. They must arrive as part of the
        // one path, with no raise and no second open.
        QTest::newRow("requests inside") << "x.nte\nraise\nopen-path Lw==\nopen /etc/passwd";
    }
    void pathsArriveWhole()
    {
        QFETCH(QString, name);
        SingleInstance first(QCoreApplication::applicationName());
        QVERIFY(first.claim());
        QSignalSpy raised(&first, &SingleInstance::raiseRequested);
        QSignalSpy opened(&first, &SingleInstance::openRequested);
        // The local name hides the helper path(), hence the explicit this.
        const QString path = this->path(name);
        // Both copies live in this process. The second loses the claim and sends its path over the
        // same socket a separate program would use.
        SingleInstance second(QCoreApplication::applicationName());
        QVERIFY(!second.claim(path));
        QTRY_COMPARE(opened.count(), 1);
        QCOMPARE(opened[0][0].toString(), path);
        // Time for a request that was wrongly split in two to arrive, so that the count of one
        // below means something.
        QTest::qWait(50);
        QCOMPARE(opened.count(), 1);
        QCOMPARE(raised.count(), 0);
    }

    // What a copy of this version never sends does nothing, and the channel goes on working.
    void strangeMessagesAreIgnored_data()
    {
        QTest::addColumn<QByteArray>("message");
        // Wraps bytes in a correctly encoded open request. These rows then fail for what the path
        // is, not for how it was sent.
        const auto open = [](const QByteArray& bytes) { return "open-path " + bytes.toBase64(); };
        QTest::newRow("the older one-line form") << QByteArray("open /tmp/notes.nte\n");
        QTest::newRow("not base64") << QByteArray("open-path /tmp/notes.nte\n");
        QTest::newRow("no path") << QByteArray("open-path \n");
        QTest::newRow("relative path") << open("notes.nte") + '\n';
        // The length is given because the text has a zero byte inside: 6 bytes of "/tmp/a", the
        // zero, and 5 of "b.nte" make 12. Without it the array would end at the zero.
        QTest::newRow("nul in the path") << open(QByteArray("/tmp/a\0b.nte", 12)) + '\n';
        // The bytes FF and FE do not occur in UTF-8 text at all.
        QTest::newRow("not UTF-8") << open("/tmp/\xff\xfe.nte") + '\n';
        QTest::newRow("unknown word") << QByteArray("RAISE\n");
        // The connection closes before the line is finished, and half a line must not be taken for
        // a request even if its text is a known word.
        QTest::newRow("no line end") << QByteArray("raise");
        // 102,400 bytes without a line end: the receiver must neither act on it nor be kept from
        // hearing the next connection.
        QTest::newRow("endless line") << QByteArray(100 * 1024, 'r');
    }
    void strangeMessagesAreIgnored()
    {
        QFETCH(QByteArray, message);
        SingleInstance first(QCoreApplication::applicationName());
        QVERIFY(first.claim());
        QSignalSpy raised(&first, &SingleInstance::raiseRequested);
        QSignalSpy opened(&first, &SingleInstance::openRequested);
        QLocalSocket strange;
        // The test connects to the socket itself, because SingleInstance would send nothing but
        // well-formed requests.
        strange.connectToServer(first.socketPath());
        QVERIFY(strange.waitForConnected(1000));
        strange.write(message);
        // Closing before everything is handed over could cut the message short, so the socket's
        // buffer is emptied first.
        QTRY_COMPARE(strange.bytesToWrite(), qint64(0));
        strange.disconnectFromServer();
        QTest::qWait(50);

        // A proper request on a new connection shows the channel is still open. It must be the one
        // thing heard: if the strange message had raised the window too, the count would be 2.
        QLocalSocket request;
        request.connectToServer(first.socketPath());
        QVERIFY(request.waitForConnected(1000));
        // An empty path makes the message that asks the first copy to come forward.
        request.write(SingleInstance::requestMessage({}));
        QVERIFY(request.waitForBytesWritten(1000));
        QTRY_COMPARE(raised.count(), 1);
        QTest::qWait(50);
        QCOMPARE(raised.count(), 1);
        QCOMPARE(opened.count(), 0);
    }

    // A document asked for while a dialog is open would open underneath it and change what the
    // dialog works on: it opens once the dialog is closed, and the window comes forward at once.
    void anOpenRequestWaitsForAnOpenDialog()
    {
        SingleInstance first(QCoreApplication::applicationName());
        QVERIFY(first.claim());
        QSignalSpy raised(&first, &SingleInstance::raiseRequested);
        QSignalSpy opened(&first, &SingleInstance::openRequested);
        QDialog dialog;
        dialog.setModal(true);
        dialog.show();
        // The rule under test applies while Qt knows of an active modal window, so the request is
        // sent after that is true.
        QTRY_VERIFY(QApplication::activeModalWidget());

        SingleInstance second(QCoreApplication::applicationName());
        QVERIFY(!second.claim(path("later.nte")));
        // The request named a document, yet it is the call to come forward that arrives first,
        // while the opening is held back.
        QTRY_COMPARE(raised.count(), 1);
        // Half a second in the event loop with the dialog still open: the path must not be
        // delivered in this time, however often the program looks.
        QTest::qWait(500);
        QCOMPARE(opened.count(), 0);
        QCOMPARE(raised.count(), 1);

        dialog.close();
        // Closing the dialog is enough to deliver the waiting path; nothing is sent again.
        QTRY_COMPARE(opened.count(), 1);
        QCOMPARE(opened[0][0].toString(), path("later.nte"));
    }

    // Another user who reaches the socket (here through root's leave to pass folder permissions)
    // is not listened to.
    void anotherUsersRequestIsNotHeard()
    {
        if (!canActAsAnotherUser())
            QSKIP("acting as another user needs root");
        SingleInstance first(QCoreApplication::applicationName());
        QVERIFY(first.claim());
        QSignalSpy raised(&first, &SingleInstance::raiseRequested);
        QSignalSpy opened(&first, &SingleInstance::openRequested);
        const sockaddr_un address = socketAddress(first.socketPath());
        // Both messages are well formed and made the way a real second copy makes them, so if they
        // go unheard it is because of who sent them.
        const QByteArray requests[] = {SingleInstance::requestMessage({}),
                                       SingleInstance::requestMessage(path("planted.nte"))};
        const pid_t pid = startAsAnotherUser([&] {
            for (const QByteArray& request : requests) {
                // One connection per request. The send flag keeps a connection that the first copy
                // has already closed from ending the child with a signal.
                const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
                if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
                    return 1;
                ::send(fd, request.constData(), request.size(), MSG_NOSIGNAL);
                ::close(fd);
            }
            return 0;
        });
        QVERIFY(pid > 0);
        // The child ends with 0 only after both connections were made. Without this check, silence
        // could simply mean that it had not reached the socket.
        QCOMPARE(finishAsAnotherUser(pid), 0);
        QTest::qWait(100);
        QCOMPARE(raised.count(), 0);
        QCOMPARE(opened.count(), 0);

        // The same user is heard.
        SingleInstance second(QCoreApplication::applicationName());
        // The counterpart: with the same channel and the same kind of request, but sent by the
        // program's own user, the path is heard.
        QVERIFY(!second.claim(path("mine.nte")));
        QTRY_COMPARE(opened.count(), 1);
        QCOMPARE(opened[0][0].toString(), path("mine.nte"));
    }

    // A later start tells which document it opens only to a copy of its own user, even when
    // something else listens where the first copy should.
    void aPathIsToldOnlyToTheSameUser()
    {
        if (!canActAsAnotherUser())
            QSKIP("acting as another user needs root");
        SingleInstance first(QCoreApplication::applicationName());
        QVERIFY(first.claim());
        // Removing the socket's file frees its name for the listener started below, while the
        // first copy still holds its claim. A second copy therefore finds the place taken and
        // looks for someone to tell.
        QVERIFY(QFile::remove(first.socketPath()));
        const sockaddr_un address = socketAddress(first.socketPath());
        // Two pipes from the child to this process: one says that the listener is up, the other
        // hands back whatever it was told.
        int ready[2];
        int heard[2];
        QCOMPARE(::pipe(ready), 0);
        QCOMPARE(::pipe(heard), 0);
        const pid_t pid = startAsAnotherUser([&] {
            // The child stands in for a stranger's program at the first copy's address. Its
            // results 1 to 4 name the step that failed and come out in the comparison with 0
            // further down.
            const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
            if (::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) !=
                    0 ||
                ::listen(listener, 1) != 0)
                return 1;
            // Sent after listen() has succeeded, so the second copy cannot try to connect before
            // there is anyone to connect to.
            if (::write(ready[1], "!", 1) != 1)
                return 2;
            ::alarm(20);
            // Blocks until someone connects; the alarm set just before ends the child after 20
            // seconds if no one does, so the test cannot hang here.
            const int peer = ::accept(listener, nullptr, nullptr);
            if (peer < 0)
                return 3;
            char buffer[4096];
            ssize_t size = 0;
            // Reads until the other side closes the connection and passes everything on, so even a
            // single byte told to the stranger would be seen.
            while ((size = ::read(peer, buffer, sizeof buffer)) > 0)
                if (::write(heard[1], buffer, size) != size)
                    return 4;
            return 0;
        });
        QVERIFY(pid > 0);
        ::close(ready[1]);
        ::close(heard[1]);
        char signal = 0;
        // Waits for the listener. This process has closed its own writing ends, so if the child
        // ends early the read returns 0 and the check fails instead of waiting for good.
        QCOMPARE(::read(ready[0], &signal, 1), ssize_t(1));

        SingleInstance second(QCoreApplication::applicationName());
        // The claim is lost all the same: this start does not run on its own because a stranger
        // answered.
        QVERIFY(!second.claim(path("secret plans.nte")));
        // A result of 0 means the child accepted a connection and read it to its end. The second
        // copy did go there, and what it said is checked next.
        QCOMPARE(finishAsAnotherUser(pid), 0);
        QByteArray told;
        char buffer[4096];
        ssize_t size = 0;
        // Ends once no process holds the writing end any more, which is the case after the child
        // has finished.
        while ((size = ::read(heard[0], buffer, sizeof buffer)) > 0)
            told.append(buffer, size);
        ::close(ready[0]);
        ::close(heard[0]);
        QCOMPARE(told, QByteArray());
    }

    // --- the document's life

    void saveModified_data()
    {
        using Answer = std::optional<MessageAnswer>;
        // Without an exit request changes are saved without asking; with one the user is asked
        // first. The column result is what settleChanges() returns: false tells its caller to stop
        // and leave the document in place.
        QTest::addColumn<bool>("exitRequested");
        QTest::addColumn<bool>("titled");
        QTest::addColumn<bool>("modified");
        QTest::addColumn<Answer>("answer"); // none: not asked
        QTest::addColumn<bool>("result");
        QTest::addColumn<QString>("question");
        QTest::addColumn<bool>("saved");

        QTest::newRow("quiet, unchanged")
            << false << true << false << Answer() << true << "" << false;
        QTest::newRow("quiet, changed") << false << true << true << Answer() << true << "" << true;
        QTest::newRow("asking, unchanged")
            << true << true << false << Answer() << true << "" << false;
        // The place marker is filled with the document's path in the test, since the path is not
        // known to the table.
        QTest::newRow("asking, Save") << true << true << true << Answer(MessageAnswer::Save) << true
                                      << "Save changes to %1?" << true;
        QTest::newRow("asking, Discard") << true << true << true << Answer(MessageAnswer::Discard)
                                         << true << "Save changes to %1?" << false;
        QTest::newRow("asking, Cancel") << true << true << true << Answer(MessageAnswer::Cancel)
                                        << false << "Save changes to %1?" << false;
        QTest::newRow("untitled, Cancel")
            << true << false << true << Answer(MessageAnswer::Cancel) << false
            << "Save changes to this untitled document?" << false;
        // Discarding answers true, so the caller may go on, yet nothing is written and the
        // document stays marked as changed.
        QTest::newRow("untitled, Discard")
            << true << false << true << Answer(MessageAnswer::Discard) << true
            << "Save changes to this untitled document?" << false;
    }
    void saveModified()
    {
        QFETCH(bool, exitRequested);
        QFETCH(bool, titled);
        QFETCH(bool, modified);
        QFETCH(std::optional<MessageAnswer>, answer);
        QFETCH(bool, result);
        QFETCH(QString, question);
        QFETCH(bool, saved);

        const QString file = path(QStringLiteral("save-modified.nte"));
        writeNotes(file, shopping());
        // The bytes before the call are the measure of whether a save took place.
        const QByteArray before = fileBytes(file);
        ScriptedPrompter prompter;
        start(titled ? QStringList{file} : QStringList{});
        if (!titled) {
            // The note is put straight into the document. Its title is the part of the path after
            // the last backslash, here "Milk".
            doc()->insertNode(QStringLiteral("Untitled\\Milk"), 0, 1, QStringLiteral("Milk"), 0, 2);
            // Nothing tells the outline about a note inserted this way, so the test sends the
            // signal on which the panes are built anew; without it position 1 would not exist in
            // the outline.
            Q_EMIT doc()->notesReset();
        }
        if (modified) {
            // The change is made in the text pane and not yet written back to the document; the
            // modified mark has to show it already.
            select(1);
            type(QStringLiteral(" and eggs"));
            QVERIFY(doc()->isModified());
        }
        doc()->setExitRequested(exitRequested);
        // Rows without an answer queue none, and the list of messages compared below must then be
        // empty.
        if (answer)
            prompter.messageAnswers << *answer;

        QCOMPARE(doc()->settleChanges(), result);
        QCOMPARE(prompter.messages,
                 question.isEmpty() ? QStringList() : QStringList{question.arg(file)});
        if (!question.isEmpty())
            QCOMPARE(prompter.messageStyles.value(0),
                     (MessageStyle{MessageButtons::SaveDiscardCancel, MessageIcon::Warning}));
        if (titled) {
            // True in the saved column means the bytes differ now, false that the file was not
            // touched. Untitled rows have no file to compare.
            QCOMPARE(fileBytes(file) != before, saved);
            if (saved) // the text being typed is saved too
                QCOMPARE(readNotes(file).value(0).text, QStringLiteral("Milk and eggs"));
        }
        // The mark goes away through saving alone. In the Discard rows it is therefore still set
        // although the call returned true.
        QCOMPARE(doc()->isModified(), modified && !saved);
    }

    void untitledSaveAsksForAName()
    {
        // The prompter is made once and serves both starts, so the queued answers are used up in
        // order across them.
        ScriptedPrompter prompter;
        start();
        doc()->setModifiedFlag();
        doc()->setExitRequested();
        const QString target = path(QStringLiteral("named.nte"));
        prompter.messageAnswers << MessageAnswer::Save;
        prompter.fileAnswers << target;
        QVERIFY(doc()->settleChanges());
        QCOMPARE(prompter.fileRequests.size(), 1);
        QCOMPARE(prompter.fileRequests[0].title, QStringLiteral("Save Notes as"));
        // A document without notes is stored as just these two bytes.
        QCOMPARE(fileBytes(target), hex("00 00"));

        // No name given: nothing is lost, the document stays.
        m_app.reset();
        start();
        doc()->setExitRequested();
        doc()->setModifiedFlag();
        prompter.messageAnswers << MessageAnswer::Save;
        // An empty answer is a file dialog that was cancelled. The save then has not happened, and
        // settleChanges() must say false although the user chose Save.
        prompter.fileAnswers << std::nullopt;
        QVERIFY(!doc()->settleChanges());
        QVERIFY(doc()->isModified());
    }

    // A quiet save gives an untitled document a file name of its own in the documents folder:
    // closing one untitled document after another keeps both.
    void untitledDocumentsClosedInARowBothSurvive()
    {
        // The numbering expected below starts at the plain name, which must therefore be free.
        clearDocumentsFolder();
        // Each start is a new untitled document, not the one the start before saved.
        Registry::AutoOpenLastDocument.setValue(0);
        const QDir documents(documentsFolder());
        QStringList saved;
        for (const char* title : {"First", "Second", "Third"}) {
            start();
            // The part before the backslash does not matter to the title; the notes read back
            // below are called First, Second and Third.
            doc()->insertNode(QStringLiteral("x\\") + QLatin1String(title), 0, 1,
                              QStringLiteral("text"), 0, 2);
            Q_EMIT doc()->notesReset();
            // After the reset the inserted note is the selected one, so the typing lands in its
            // text and gives "text typed".
            type(QStringLiteral(" typed"));
            QVERIFY(frame()->close());
            // Closing stored the path of the quiet save, which is how the test learns the name
            // that was chosen.
            saved << Registry::LastDocument.value();
            m_app.reset();
        }
        // The first free name has no number, and counting starts at 2.
        QCOMPARE(saved, QStringList({documents.filePath(QStringLiteral("Untitled.nte")),
                                     documents.filePath(QStringLiteral("Untitled 2.nte")),
                                     documents.filePath(QStringLiteral("Untitled 3.nte"))}));
        QCOMPARE(readNotes(saved[0]).value(0).title, QStringLiteral("First"));
        QCOMPARE(readNotes(saved[1]).value(0).title, QStringLiteral("Second"));
        QCOMPARE(readNotes(saved[2]).value(0).text, QStringLiteral("text typed"));
        // The word shown for an unnamed document must not be used as a file name, neither in the
        // working folder nor beside the real files.
        QVERIFY(!QFile::exists(QDir::current().filePath(QStringLiteral("Untitled"))));
        QVERIFY(!QFile::exists(documents.filePath(QStringLiteral("Untitled"))));
    }

    // After its quiet save the untitled document is that file: the title, the root and later
    // saves follow it, and the status bar says where it went.
    void quietSaveNamesTheUntitledDocument()
    {
        clearDocumentsFolder();
        // Clearing removed the folder too, and writeNotes() needs it for the file planted next.
        QDir().mkpath(documentsFolder());
        const QString taken = QDir(documentsFolder()).filePath(QStringLiteral("Untitled.nte"));
        // With Untitled.nte taken by other notes, the save has to pick the next name and leave
        // this file's bytes alone.
        writeNotes(taken, {{"Someone else's", "", 1}});
        const QByteArray before = fileBytes(taken);
        start();
        doc()->insertNode(QStringLiteral("x\\Kept"), 0, 1, QStringLiteral("text"), 0, 2);
        Q_EMIT doc()->notesReset();
        doc()->setModifiedFlag();
        QVERIFY(doc()->settleChanges());
        const QString expected = QDir(documentsFolder()).filePath(QStringLiteral("Untitled 2.nte"));
        QCOMPARE(fileBytes(taken), before);
        QCOMPARE(doc()->docPath(), expected);
        QCOMPARE(tree()->rootItem().data().toString(), QStringLiteral("Untitled 2.nte"));
        // The marker "[*]" is Qt's place for the modified sign. It stays in the title's text, and
        // isWindowModified() tells whether a star is shown there.
        QCOMPARE(frame()->windowTitle(), QStringLiteral("Untitled 2.nte[*] - Jotterwick"));
        QVERIFY(!frame()->isWindowModified());
        QVERIFY(frame()->statusBar()->currentMessage().contains(expected));

        // The second save goes to the same file without a new name, and being a real replacement
        // it leaves a backup.
        type(QStringLiteral(" more"));
        QVERIFY(doc()->settleChanges());
        QCOMPARE(readNotes(expected).value(0).text, QStringLiteral("text more"));
        // The empty file that claimed the name got no backup; the first save did.
        QCOMPARE(QDir(documentsFolder()).entryList(QDir::Files).size(), 3);
        QCOMPARE(readNotes(expected + QLatin1Char('~')).value(0).text, QStringLiteral("text"));
    }

    // Saves from the window keep backups; Revert to Backup... asks for one through the prompt,
    // proposing the newest, and puts its notes in the window, modified, under the document's own
    // name. A damaged backup is reported and changes nothing.
    void revertToBackup()
    {
        const QString file = path(QStringLiteral("notes.nte"));
        writeNotes(file, shopping());
        // The bytes as first written; they must turn up later in the second backup and, after the
        // revert is saved, in the document again.
        const QByteArray original = fileBytes(file);
        ScriptedPrompter prompter;
        start({file});
        type(QStringLiteral(" one"));
        frame()->triggerAction("fileSave");
        type(QStringLiteral(" two"));
        // Each save moves the backups along by one. After the first, "~" holds "Milk"; after the
        // second, "~" holds "Milk one" and "Milk" has moved to "~2~".
        frame()->triggerAction("fileSave");
        QCOMPARE(fileBytes(file + QStringLiteral("~2~")), original);
        QCOMPARE(readNotes(file + QLatin1Char('~')).value(0).text, QStringLiteral("Milk one"));
        // What the pane shows now, "Milk one two", has to be unchanged after the damaged backup is
        // refused.
        const QString saved = text()->toPlainText();

        const QString damaged = path(QStringLiteral("damaged.nte~"));
        QFile bad(damaged);
        QVERIFY(bad.open(QIODevice::WriteOnly));
        // Cut inside the records: a cut block alone would not stop the notes from opening.
        bad.write(recordsOf(original).left(recordsOf(original).size() / 2));
        bad.close();
        // The damaged file is chosen first, while the document has no unsaved changes, so any
        // modified mark afterwards would come from the failed revert.
        prompter.fileAnswers << damaged;
        frame()->triggerAction("fileRevertToBackup");
        QCOMPARE(prompter.messages.size(), 1);
        QCOMPARE(prompter.messages[0], QStringLiteral("Unexpected file format."));
        QVERIFY(!doc()->isModified());
        QCOMPARE(text()->toPlainText(), saved);

        // The older backup is chosen on purpose: the dialog still has to propose the newest, which
        // shows in the request recorded for it.
        prompter.fileAnswers << file + QStringLiteral("~2~");
        frame()->triggerAction("fileRevertToBackup");
        const FileDialogRequest& asked = prompter.fileRequests.last();
        QCOMPARE(QDir(asked.initialFolder).filePath(asked.fileName), file + QLatin1Char('~'));
        // The window now differs from the file on disk, so the notes count as changed, and the
        // path stays the document's own so that Save goes there.
        QVERIFY(doc()->isModified());
        QCOMPARE(doc()->docPath(), file);
        QCOMPARE(shape(tree()->rootItem()), QStringLiteral("Shopping(Fruit) Work"));
        // Looking into a backup must not shift or rewrite the backups.
        QCOMPARE(readNotes(file + QStringLiteral("~2~")).value(0).text, QStringLiteral("Milk"));
        QVERIFY(frame()->statusBar()->currentMessage().contains(file + QStringLiteral("~2~")));
        // Saving writes the old notes back to the document, the version they replace kept.
        frame()->triggerAction("fileSave");
        // Byte for byte the first version again. The version it replaced, "Milk one two", has
        // become the newest backup.
        QCOMPARE(fileBytes(file), original);
        QCOMPARE(readNotes(file + QLatin1Char('~')).value(0).text, QStringLiteral("Milk one two"));
        // The backup's notes are no state the history can step back to: the notes as they were
        // before the revert are gone from it, and whatever follows stays a change to save.
        QVERIFY(!noteClipboard()->canUndo());
    }

    // A backups folder that is missing is noted in the status bar; the save itself is made.
    void backupThatCannotBeKeptIsNoted()
    {
        const QString file = path(QStringLiteral("noted.nte"));
        writeNotes(file, shopping());
        // The setting is stored before the start and names a folder that does not exist, so the
        // file itself can be written while its backup cannot.
        Registry::BackupFolder.setValue(path(QStringLiteral("no such folder")));
        ScriptedPrompter prompter;
        start({file});
        type(QStringLiteral(" changed"));
        frame()->triggerAction("fileSave");
        QVERIFY(prompter.messages.isEmpty());
        QVERIFY(!doc()->isModified());
        QCOMPARE(readNotes(file).value(0).text, QStringLiteral("Milk changed"));
        // The note has to carry the place that failed, so both the beginning of the line and the
        // folder's name are checked.
        const QString status = frame()->statusBar()->currentMessage();
        QVERIFY2(status.startsWith(QStringLiteral("Saved, but no backup could be kept as ")) &&
                     status.contains(QStringLiteral("no such folder")),
                 qPrintable(status));
    }

    // A save that cannot write leaves the old file as it was and the document open and modified.
    void failedSaveKeepsFileAndChanges()
    {
        // A folder of its own, because the test takes away its write permission, which would hurt
        // other tests in the shared one.
        QTemporaryDir folder;
        const QString file = QDir(folder.path()).filePath(QStringLiteral("locked.nte"));
        writeNotes(file, shopping());
        const QByteArray before = fileBytes(file);
        ScriptedPrompter prompter;
        start({file});
        select(1);
        type(QStringLiteral(" changed"));
        // A save writes a new copy beside the file and then replaces it, so it is the folder's
        // permission that stops it; the file itself could still be written.
        QVERIFY(QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::ExeOwner));
        {
            // Permission bits do not hold back root. Within this block the saves run without such
            // rights, so they fail in the same way whoever runs the tests.
            WithoutFilePrivileges restricted;
            // Quiet save (replacing the document) and the Save command both fail.
            QVERIFY(!doc()->settleChanges());
            frame()->triggerAction("fileSave");
        }
        // The right to write is given back so that the temporary folder can remove its contents at
        // the end of the test.
        QFile::setPermissions(folder.path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The file could be written: the message names the folder that refused the new copy. The
        // quiet save asks where the changes go; Save offers Save As.
        QVERIFY(prompter.messages.isEmpty());
        // The two ways of saving ask different questions, and each list holds one entry: the quiet
        // save put the first one, the Save command the second.
        QCOMPARE(prompter.failedSaveReasons, QStringList{folderRefusesMessage(file)});
        QCOMPARE(prompter.saveElsewhereReasons, QStringList{folderRefusesMessage(file)});
        QCOMPARE(fileBytes(file), before);
        QVERIFY(doc()->isModified());
        QCOMPARE(text()->toPlainText(), QStringLiteral("Milk changed"));
        // Nothing but the document and its lock, held while it is open.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{QStringLiteral(".locked.nte.lock"), QStringLiteral("locked.nte")}));
    }

    // A save that fails part-way through writing (the file size limit stands in for a full disk)
    // leaves the old file byte for byte, and the document open, modified and where it was.
    void saveFailingPartWayKeepsFileAndChanges()
    {
        const QString file = path(QStringLiteral("partway.nte"));
        QList<TestNote> notes = shopping();
        // 400 notes of 400 letters make 160,000 letters. The check below makes sure the file is
        // over 262,144 bytes, so that the limit of 131,072 bytes set later is reached in the
        // middle of writing.
        for (int i = 0; i < 400; ++i)
            notes.append({QStringLiteral("Note %1").arg(i), QString(400, QLatin1Char('x')), 1});
        writeNotes(file, notes);
        const QByteArray before = fileBytes(file);
        QVERIFY(before.size() > 256 * 1024);
        ScriptedPrompter prompter;
        start({file});
        // The change is made to the first note, and it has to be in the window still when the save
        // has failed.
        select(1);
        type(QStringLiteral(" changed"));
        // The string takes the name of the function that made it, so the function is called as
        // ::shape() from here on.
        const QString shape = ::shape(tree()->rootItem());

        {
            // The limit holds to the end of this block, so the checks that follow and later tests
            // can write files of full size again.
            const FileSizeLimit limit(128 * 1024); // about half the document
            // If the limit could not be set, the save would succeed and the test would prove
            // nothing about failing ones.
            QVERIFY(limit.isSet());
            frame()->triggerAction("fileSave");
        }

        QCOMPARE(prompter.saveElsewhereReasons,
                 QStringList{QStringLiteral("Disk full while accessing %1.").arg(file)});
        QVERIFY(prompter.messages.isEmpty());
        QVERIFY(fileBytes(file) == before);
        // No half-written copy may be left beside the document. The lock file starts with a dot
        // and so does not match the pattern.
        QCOMPARE(
            QDir(m_dir.path()).entryList({QStringLiteral("partway*")}, QDir::Files | QDir::Hidden),
            QStringList{QStringLiteral("partway.nte")});
        QVERIFY(doc()->isModified());
        QCOMPARE(doc()->docPath(), file);
        QCOMPARE(::shape(tree()->rootItem()), shape);
        QCOMPARE(text()->toPlainText(), QStringLiteral("Milk changed"));
    }

    // When the save on closing fails, the user chooses once per close: save elsewhere, throw the
    // changes away, or keep the window. Every close tries the save again.
    void closeAfterAFailedSave_data()
    {
        // The two "Exit" rows first answer Save to the usual question and reach the failed save
        // through that; the others reach it through the quiet save.
        QTest::addColumn<bool>("exitRequested");
        QTest::addColumn<FailedSaveAnswer>("answer");
        QTest::addColumn<bool>("closes");
        QTest::newRow("Cancel") << false << FailedSaveAnswer::Cancel << false;
        QTest::newRow("Discard changes") << false << FailedSaveAnswer::Discard << true;
        QTest::newRow("Save As...") << false << FailedSaveAnswer::SaveElsewhere << true;
        QTest::newRow("Exit, Save, Cancel") << true << FailedSaveAnswer::Cancel << false;
        QTest::newRow("Exit, Save, Save As...") << true << FailedSaveAnswer::SaveElsewhere << true;
    }
    void closeAfterAFailedSave()
    {
        QFETCH(bool, exitRequested);
        QFETCH(FailedSaveAnswer, answer);
        QFETCH(bool, closes);
        QTemporaryDir folder;
        const QString file = QDir(folder.path()).filePath(QStringLiteral("stuck.nte"));
        writeNotes(file, shopping());
        const QByteArray before = fileBytes(file);
        const QString elsewhere = path(QStringLiteral("elsewhere-%1.nte").arg(int(answer)));
        // Two pairs of rows share an answer and with it this file name. Without the removal the
        // copy saved by an earlier row would make a later one look saved.
        QFile::remove(elsewhere);
        ScriptedPrompter prompter;
        start({file});
        type(QStringLiteral(" typed"));
        QVERIFY(QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::ExeOwner));
        // The question about changes comes only with an exit request, so this answer is queued
        // only then; left over in the queue it would be given to some later question.
        if (exitRequested)
            prompter.messageAnswers << MessageAnswer::Save;
        prompter.failedSaveAnswers << answer;
        // Used only when the row chooses Save As; otherwise it stays in the queue.
        prompter.fileAnswers << elsewhere;
        bool closed = false;
        {
            WithoutFilePrivileges restricted;
            doc()->setExitRequested(exitRequested);
            // close() reports whether the window accepted it, which is how the user's choice
            // becomes visible to a caller.
            closed = frame()->close();
        }
        QFile::setPermissions(folder.path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(closed, closes);
        // One question carries the reason; no separate message box before it.
        QCOMPARE(prompter.failedSaveReasons, QStringList{folderRefusesMessage(file)});
        // With an exit request the one message is the question whether to save; the failure itself
        // adds none.
        QCOMPARE(prompter.messages.size(), exitRequested ? 1 : 0);
        QCOMPARE(fileBytes(file), before);
        QCOMPARE(frame()->isVisible(), !closes);
        if (answer == FailedSaveAnswer::SaveElsewhere)
            QCOMPARE(readNotes(elsewhere).value(0).text, QStringLiteral("Milk typed"));
        else
            QVERIFY(!QFile::exists(elsewhere));
        // The rows that close have no window left to close again.
        if (closes)
            return;

        // Still open with the changes; closing again asks again.
        QVERIFY(doc()->isModified());
        QCOMPARE(text()->toPlainText(), QStringLiteral("Milk typed"));
        // The first close used up its answers, so the second one needs its own.
        prompter.failedSaveAnswers << FailedSaveAnswer::Cancel;
        if (exitRequested)
            prompter.messageAnswers << MessageAnswer::Save;
        QVERIFY(QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::ExeOwner));
        {
            WithoutFilePrivileges restricted;
            QVERIFY(!frame()->close());
        }
        QFile::setPermissions(folder.path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // One reason per close: the second attempt really tried to save again and did not reuse
        // the earlier answer.
        QCOMPARE(prompter.failedSaveReasons.size(), 2);
    }

    // --- one writer at a time

    // Starts the program in a session of its own, as another user of the machine would, on
    // `file`, and waits until it holds the file's lock.
    void startOtherCopy(OtherCopy& other, const QString& file)
    {
        // The child keeps the rest of the environment and gets its own values just for the folders
        // and the display.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), other.home.path());
        // Settings, data, cache, runtime folder and documents all go into the copy's temporary
        // home. The runtime folder matters most: sharing it, the copy would hand its file to the
        // one already running and end.
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME",
                                 "XDG_RUNTIME_DIR", "XDG_DOCUMENTS_DIR"})
            env.insert(QLatin1String(name), other.home.path());
        // The offscreen platform draws no windows, so the copy needs no display.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        other.process.setProcessEnvironment(env);
        other.process.start(QStringLiteral(JOTTERWICK_EXE), {file});
        QVERIFY(other.process.waitForStarted(20000));
        // A lock left by a copy killed before is taken over by this one.
        QTRY_COMPARE_WITH_TIMEOUT(lockOwner(file), other.process.processId(), 20000);
    }

    // The line a read-only window shows when the lock names a holder. The numbered markers are
    // filled lowest first, the process and then its computer.
    static QString heldByLine(qint64 pid, const QString& host)
    {
        return QStringLiteral("Opened read-only: another copy of Jotterwick has it open "
                              "(process %1 on %2).")
            .arg(pid)
            .arg(host);
    }

    // The text of the label that explains the document's lock, or an empty string when the label
    // is absent or hidden. isHidden() asks about the label itself, so the answer does not depend
    // on whether the window around it is on screen.
    QString lockNote() const
    {
        auto* note = frame()->findChild<QLabel*>(QStringLiteral("lockNote"));
        return note && !note->isHidden() ? note->text() : QString();
    }

    // The process number written in a document's lock file, or 0 when there is no lock file or it
    // cannot be read as one. The QLockFile here is never locked, so asking neither takes the lock
    // nor removes the file when the object goes.
    static qint64 lockOwner(const QString& file)
    {
        QLockFile lock(NoteDocument::lockFilePath(file));
        qint64 pid = 0;
        return lock.getLockInfo(&pid, nullptr, nullptr) ? pid : 0;
    }

    // A document another running copy has open is shown read-only: the window says who holds it,
    // Save asks for a new name and never writes the held file, and the lock follows the new name.
    void documentHeldByAnotherCopyOpensReadOnly()
    {
        const QString file = path(QStringLiteral("shared.nte"));
        writeNotes(file, shopping());
        const QByteArray before = fileBytes(file);
        OtherCopy other;
        startOtherCopy(other, file);

        ScriptedPrompter prompter;
        // The same file as the other process has open. The start must succeed, with the document
        // readable but marked as held.
        start({file});
        const QString line = heldByLine(other.process.processId(), QSysInfo::machineHostName());
        QVERIFY(doc()->isReadOnly());
        QCOMPARE(lockNote(), line);
        // The read-only sign is part of the title's text, after the place of the modified star.
        QCOMPARE(frame()->windowTitle(), QStringLiteral("shared.nte[*] [read-only] - Jotterwick"));
        // Passing messages do not take the line away.
        frame()->statusBar()->showMessage(QStringLiteral("something else"));
        QCOMPARE(lockNote(), line);
        QCOMPARE(shape(tree()->rootItem()), QStringLiteral("Shopping(Fruit) Work"));
        QVERIFY(prompter.lockHolders.isEmpty()); // a lock of this computer is never taken over

        select(1);
        // A read-only document can still be edited in the window; what it cannot do is save over
        // the held file.
        type(QStringLiteral(" mine"));
        // Save goes to Save As; naming the held file itself is refused.
        prompter.fileAnswers << file;
        frame()->triggerAction("fileSave");
        QCOMPARE(prompter.fileRequests.size(), 1);
        // Save As proposes a name of its own, made by putting " copy" before the ending, so
        // accepting the proposal does not lead back to the held file.
        QCOMPARE(prompter.fileRequests[0].fileName, QStringLiteral("shared copy.nte"));
        QCOMPARE(prompter.messages.size(), 1);
        QVERIFY(prompter.messages[0].contains(QLatin1String("was not replaced")));
        // The refusal must come before any writing: the file is the same to the byte, and the
        // document is still read-only.
        QCOMPARE(fileBytes(file), before);
        QVERIFY(doc()->isReadOnly());

        const QString copy = path(QStringLiteral("my copy.nte"));
        prompter.fileAnswers << copy;
        frame()->triggerAction("fileSave");
        QCOMPARE(prompter.fileRequests.size(), 2);
        QCOMPARE(fileBytes(file), before);
        QCOMPARE(readNotes(copy).value(0).text, QStringLiteral("Milk mine"));
        // With a file of its own the document is an ordinary one: the note and the title's sign
        // are gone and the new file is locked by this process.
        QVERIFY(!doc()->isReadOnly());
        QCOMPARE(lockNote(), QString());
        QCOMPARE(frame()->windowTitle(), QStringLiteral("my copy.nte[*] - Jotterwick"));
        QCOMPARE(lockOwner(copy), QCoreApplication::applicationPid());
        QCOMPARE(lockOwner(file), other.process.processId()); // the other copy's lock is left alone

        // From now on Save writes the new file without asking.
        type(QStringLiteral(" again"));
        frame()->triggerAction("fileSave");
        // Still two dialogs in all, so this save asked for nothing.
        QCOMPARE(prompter.fileRequests.size(), 2);
        QCOMPARE(readNotes(copy).value(0).text, QStringLiteral("Milk mine again"));
    }

    // Closing a read-only document with changes asks what to do with them; no answer writes the
    // held file.
    void closingAReadOnlyDocumentWithChanges_data()
    {
        QTest::addColumn<bool>("exitRequested");
        QTest::addColumn<std::optional<FailedSaveAnswer>>("answer"); // none: not asked
        QTest::addColumn<bool>("closes");
        QTest::newRow("Cancel") << false << std::optional(FailedSaveAnswer::Cancel) << false;
        QTest::newRow("Discard changes")
            << false << std::optional(FailedSaveAnswer::Discard) << true;
        QTest::newRow("Save As...")
            << false << std::optional(FailedSaveAnswer::SaveElsewhere) << true;
        QTest::newRow("Exit, Save") << true << std::optional<FailedSaveAnswer>() << true;
    }
    void closingAReadOnlyDocumentWithChanges()
    {
        QFETCH(bool, exitRequested);
        QFETCH(std::optional<FailedSaveAnswer>, answer);
        QFETCH(bool, closes);
        const QString file = path(QStringLiteral("held.nte"));
        writeNotes(file, shopping());
        const QByteArray before = fileBytes(file);
        // The file is named after the answer's number, or -1 for the row that is not asked, and
        // any copy from an earlier run of the row is removed.
        const QString elsewhere =
            path(QStringLiteral("held elsewhere %1.nte").arg(answer ? int(*answer) : -1));
        QFile::remove(elsewhere);
        OtherCopy other;
        startOtherCopy(other, file);
        ScriptedPrompter prompter;
        start({file});
        QVERIFY(doc()->isReadOnly());
        select(1);
        type(QStringLiteral(" typed"));
        if (exitRequested)
            prompter.messageAnswers << MessageAnswer::Save; // "Save changes?" goes to Save As
        else
            prompter.failedSaveAnswers << *answer;
        prompter.fileAnswers << elsewhere;
        doc()->setExitRequested(exitRequested);
        QCOMPARE(frame()->close(), closes);
        QCOMPARE(fileBytes(file), before);
        if (!exitRequested) {
            QCOMPARE(prompter.failedSaveReasons.size(), 1);
            // The reason has to name the process that holds the file, since nothing was tried that
            // could have failed for another cause.
            QVERIFY(prompter.failedSaveReasons[0].contains(
                QStringLiteral("(process %1 on ").arg(other.process.processId())));
        }
        // An empty answer compares unequal to every value, so the row without one depends on
        // exitRequested alone.
        const bool savedElsewhere = exitRequested || answer == FailedSaveAnswer::SaveElsewhere;
        QCOMPARE(QFile::exists(elsewhere), savedElsewhere);
        if (savedElsewhere)
            QCOMPARE(readNotes(elsewhere).value(0).text, QStringLiteral("Milk typed"));
        if (!closes) {
            QVERIFY(doc()->isModified());
            // Staying changes nothing about the lock: the document is still held by the other
            // copy.
            QVERIFY(doc()->isReadOnly());
        }
    }

    // A lock file that no copy of the program made, put where the document lies by another user
    // of a folder open to all (as /tmp is): the document opens read-only at once, and the window
    // says why. Nothing there is followed, waited for, read to its end or removed. Each start runs
    // in a child with a time limit, so one that waits fails instead of freezing the tests.
    void plantedLockFile_data()
    {
        QTest::addColumn<QString>("planted");
        QTest::addColumn<QString>("what");
        QTest::newRow("a pipe") << "pipe"
                                << "a pipe";
        QTest::newRow("a link to a device") << "link to /dev/zero"
                                            << "a link";
        QTest::newRow("a link to a file") << "link to a file"
                                          << "a link";
        QTest::newRow("a link to nothing") << "dangling link"
                                           << "a link";
        QTest::newRow("a folder") << "folder"
                                  << "a folder";
        QTest::newRow("a huge file of one line") << "huge file"
                                                 << "a file that names no holder";
    }
    void plantedLockFile()
    {
        QFETCH(QString, planted);
        QFETCH(QString, what);
        QTemporaryDir shared;
        // Open to all, with entries protected from other users, so that another user can create
        // the lock file there before the document is opened.
        QCOMPARE(::chmod(QFile::encodeName(shared.path()), 01777), 0);
        const QString file = QDir(shared.path()).filePath(QStringLiteral("notes.nte"));
        writeNotes(file, shopping());
        const QByteArray before = fileBytes(file);
        const QString target = path(QStringLiteral("planted target.txt"));
        {
            QFile written(target);
            QVERIFY(written.open(QIODevice::WriteOnly));
            // The target reads like a proper lock of another computer: process, program, host. If
            // the link were followed, the window would name that holder instead of saying that the
            // lock file is a link.
            written.write("4242\nJotterwick\nfar-away-desk\n");
        }
        QVERIFY(QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner |
                                                  QFile::ReadOther | QFile::ReadGroup));
        const QByteArray targetBytes = fileBytes(target);
        const QByteArray lock = QFile::encodeName(NoteDocument::lockFilePath(file));
        // Where the three kinds of link lead. For the pipe, the folder and the huge file the value
        // is not used.
        const QByteArray to = planted == QLatin1String("link to /dev/zero")
                                  ? QByteArray("/dev/zero")
                              : planted == QLatin1String("dangling link")
                                  ? QFile::encodeName(path(QStringLiteral("nothing here")))
                                  : QFile::encodeName(target);
        // Creates the entry the row asks for and returns 0 when that worked, as the system calls
        // in it do.
        const auto plant = [&]() -> int {
            if (planted == QLatin1String("pipe"))
                return ::mkfifo(lock.constData(), 0666);
            if (planted == QLatin1String("folder"))
                return ::mkdir(lock.constData(), 0777);
            if (planted == QLatin1String("huge file")) {
                // O_EXCL makes the call fail if something of that name exists already, so the file
                // is certainly the one planted here.
                const int fd = ::open(lock.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
                // One byte is written and the file is then stretched to 1,073,741,824 bytes
                // without a line end. The rest is a hole that takes hardly any disk space, but
                // reading it to its end would take long.
                if (fd < 0 || ::write(fd, "x", 1) != 1 || ::ftruncate(fd, 1 << 30) != 0)
                    return -1;
                return ::close(fd);
            }
            return ::symlink(to.constData(), lock.constData());
        };
        // When the tests may act as someone else the entry belongs to a stranger, as in a shared
        // folder; otherwise this user plants it, and the rest is checked the same way.
        if (canActAsAnotherUser())
            QCOMPARE(finishAsAnotherUser(startAsAnotherUser(plant)), 0);
        else
            QCOMPARE(plant(), 0);
        struct stat plantedStat = {};
        // The entry's own data, not that of a link's target, is kept for the comparison at the
        // end.
        QCOMPARE(::lstat(lock.constData(), &plantedStat), 0);

        QProcess child;
        // The child's warnings go straight to this program's error output. Its standard output
        // stays separate, because it is read line by line below.
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {QLatin1String(kOpenInWindow), file});
        QVERIFY(child.waitForStarted(20000));
        // A child that is still waiting after 20 seconds is ended and reported, so a program that
        // blocks on the pipe shows up as a failure of this row.
        if (!child.waitForFinished(20000)) {
            child.kill();
            child.waitForFinished();
            QFAIL("the program froze opening a document with a planted lock file");
        }
        QCOMPARE(child.exitCode(), 0);
        // openInWindow() prints five lines in a fixed order: writable or read-only, the lock's
        // note, the title, what a save was told, and the outline's shape.
        const QStringList lines =
            QString::fromUtf8(child.readAllStandardOutput()).split(QLatin1Char('\n'));
        QCOMPARE(lines.value(0), QStringLiteral("read-only"));
        // The lock is given by its bare name, with the leading dot and the ending that
        // lockFilePath() adds to the document's name.
        QCOMPARE(lines.value(1),
                 QStringLiteral("Opened read-only: its lock file .notes.nte.lock is "
                                "%1, so someone unknown may be using the "
                                "document.")
                     .arg(what));
        QCOMPARE(lines.value(2), QStringLiteral("notes.nte[*] [read-only] - Jotterwick"));
        QVERIFY2(lines.value(3).startsWith(
                     QStringLiteral("%1 is open read-only: its lock file .notes.nte.lock is %2")
                         .arg(file, what)),
                 qPrintable(lines.value(3)));
        QCOMPARE(lines.value(4), QStringLiteral("Shopping(Fruit) Work"));

        // Left as it was, and so was whatever it leads to.
        struct stat after = {};
        QCOMPARE(::lstat(lock.constData(), &after), 0);
        // The same inode number means the entry was neither removed nor replaced by a new one of
        // the same name.
        QCOMPARE(after.st_ino, plantedStat.st_ino);
        QCOMPARE(fileBytes(target), targetBytes);
        QCOMPARE(fileBytes(file), before);
    }

    // A lock left by a copy that was killed is taken over without a word.
    void lockOfAKilledCopyIsTakenOver()
    {
        const QString file = path(QStringLiteral("orphaned.nte"));
        writeNotes(file, shopping());
        OtherCopy other;
        startOtherCopy(other, file);
        // Read before the kill, because QProcess has no number to give once its process has ended.
        const qint64 dead = other.process.processId();
        other.process.kill();
        QVERIFY(other.process.waitForFinished());
        // The killed copy had no chance to clean up, so its lock file is still there and names a
        // process that no longer runs.
        QCOMPARE(lockOwner(file), dead);

        ScriptedPrompter prompter;
        start({file});
        QVERIFY(!doc()->isReadOnly());
        QCOMPARE(lockNote(), QString());
        QVERIFY(prompter.messages.isEmpty());
        QVERIFY(prompter.lockHolders.isEmpty());
        // The number in the lock has changed from the dead process to this one, without a question
        // or a message.
        QCOMPARE(lockOwner(file), QCoreApplication::applicationPid());
        select(1);
        type(QStringLiteral(" saved"));
        frame()->triggerAction("fileSave");
        // Save writes straight to the file, which shows the document is fully this copy's and not
        // a read-only view.
        QVERIFY(prompter.fileRequests.isEmpty());
        QCOMPARE(readNotes(file).value(0).text, QStringLiteral("Milk saved"));
    }

    // A lock from another computer cannot be checked from here: the user decides. Its age alone
    // never makes it stale.
    void lockFromAnotherComputer_data()
    {
        QTest::addColumn<LockedElsewhereAnswer>("answer");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<bool>("readOnly");
        QTest::newRow("Open anyway") << LockedElsewhereAnswer::OpenAnyway << true << false;
        QTest::newRow("Open read-only") << LockedElsewhereAnswer::ReadOnly << true << true;
        QTest::newRow("Cancel") << LockedElsewhereAnswer::Cancel << false << false;
    }
    void lockFromAnotherComputer()
    {
        QFETCH(LockedElsewhereAnswer, answer);
        QFETCH(bool, opens);
        QFETCH(bool, readOnly);
        const QString first = path(QStringLiteral("first.nte"));
        // A first document is open while the other is chosen, so that cancelling has something to
        // stay with.
        writeNotes(first, {{"First", "", 1}});
        const QString file = path(QStringLiteral("remote.nte"));
        writeNotes(file, shopping());
        const QString lockPath = NoteDocument::lockFilePath(file);
        {
            QFile lock(lockPath);
            QVERIFY(lock.open(QIODevice::WriteOnly));
            // The three lines of a QLockFile: process number, program and host. A host other than
            // this one makes it impossible to check whether process 4242 still runs.
            lock.write("4242\nJotterwick\nfar-away-desk\n");
        }
        // Written long ago: still held.
        {
            QFile lock(lockPath);
            // Opened for reading and writing so that the contents written above stay; the
            // write-only mode used before would empty the file.
            QVERIFY(lock.open(QIODevice::ReadWrite));
            // Thirty days old. A lock judged by age would be dropped here without asking, and the
            // list of holders below would be empty.
            QVERIFY(lock.setFileTime(QDateTime::currentDateTime().addDays(-30),
                                     QFileDevice::FileModificationTime));
        }

        ScriptedPrompter prompter;
        start({first});
        prompter.lockedElsewhereAnswers << answer;
        // The step behind the Open dialog, called directly; the prompter therefore needs no file
        // answer, just one for the question about the lock.
        frame()->documentController()->openChosenFile(file);
        QCOMPARE(prompter.lockHolders,
                 QStringList{QStringLiteral("process 4242 on far-away-desk")});
        QCOMPARE(doc()->docPath(), opens ? file : first);
        QCOMPARE(shape(tree()->rootItem()),
                 opens ? QStringLiteral("Shopping(Fruit) Work") : QStringLiteral("First"));
        QCOMPARE(doc()->isReadOnly(), readOnly);
        QCOMPARE(lockNote(),
                 readOnly ? heldByLine(4242, QStringLiteral("far-away-desk")) : QString());
        // Opening anyway puts this process into the lock file. Reading only and cancelling leave
        // it as the other computer wrote it.
        QCOMPARE(lockOwner(file), answer == LockedElsewhereAnswer::OpenAnyway
                                      ? QCoreApplication::applicationPid()
                                      : 4242);
        // The first document keeps its lock unless another took its place.
        QCOMPARE(lockOwner(first), opens ? 0 : QCoreApplication::applicationPid());
    }

    // Choosing not to open the file named at the start, held on another computer, is no failed
    // start: the window opens with an empty document, and the other copy's lock stays.
    void cancellingTheLockQuestionAtTheStartOpensAnEmptyWindow()
    {
        const QString file = path(QStringLiteral("remote-at-start.nte"));
        writeNotes(file, shopping());
        {
            QFile lock(NoteDocument::lockFilePath(file));
            QVERIFY(lock.open(QIODevice::WriteOnly));
            lock.write("4242\nJotterwick\nfar-away-desk\n");
        }
        // Not the last document either, though it would be reopened on a plain start.
        const QString last = path(QStringLiteral("last-before.nte"));
        // This document must not appear either. Falling back to it would show the user something
        // they did not ask for.
        writeNotes(last, {{"Last", "", 1}});
        Registry::AutoOpenLastDocument.setValue(1);
        Registry::LastDocument.setValue(last);
        ScriptedPrompter prompter;
        prompter.lockedElsewhereAnswers << LockedElsewhereAnswer::Cancel;
        m_app = std::make_unique<Application>();
        // The start counts as successful: cancelling is an answer, unlike the unknown file in
        // aFileThatCannotBeOpenedEndsTheStart, which makes this return false.
        QVERIFY(m_app->initInstance({file}));
        QCOMPARE(prompter.lockHolders.size(), 1);
        QVERIFY(frame()->isVisible());
        QCOMPARE(doc()->docPath(), QStringLiteral("Untitled"));
        QCOMPARE(tree()->rootItem().data().toString(), QStringLiteral("Untitled"));
        QCOMPARE(doc()->nodeList().count(), 0);
        QVERIFY(!doc()->isReadOnly());
        // The other computer's lock still names its own process, so declining to open the file did
        // not touch it.
        QCOMPARE(lockOwner(file), 4242);
        QVERIFY(prompter.messages.isEmpty());
    }

    // Cancelling an open leaves the document as it was, even after an earlier open had failed
    // part-way and put an empty document in the window.
    void cancelledOpenAfterAFailedOneKeepsTheDocument()
    {
        // The quiet save in this test must find the plain name free, since the path is compared
        // with Untitled.nte.
        clearDocumentsFolder();
        const QString bad = path(QStringLiteral("cut-short.nte"));
        {
            QFile file(bad);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(hex("05 00 FF FF 01 00"));
        }
        const QString file = path(QStringLiteral("remote-2.nte"));
        writeNotes(file, shopping());
        {
            QFile lock(NoteDocument::lockFilePath(file));
            QVERIFY(lock.open(QIODevice::WriteOnly));
            lock.write("4242\nJotterwick\nfar-away-desk\n");
        }
        ScriptedPrompter prompter;
        start({});
        // The failed open leaves an empty untitled document, and the steps that follow put a note
        // into that one.
        frame()->documentController()->openChosenFile(bad);
        QCOMPARE(doc()->docPath(), QStringLiteral("Untitled"));
        doc()->insertNode(QStringLiteral("x\\Kept"), 0, 1, QString(), 0, 2);
        Q_EMIT doc()->notesReset();
        // Being marked as changed, the document is saved before another takes its place. The save
        // comes first and the lock question after it, so cancelling cannot take the save back.
        doc()->setModifiedFlag();

        prompter.lockedElsewhereAnswers << LockedElsewhereAnswer::Cancel;
        frame()->documentController()->openChosenFile(file);
        QCOMPARE(prompter.lockHolders.size(), 1);
        // The quiet save named the document; it is still that document, note and all.
        QVERIFY(doc()->docPath().endsWith(QLatin1String("Untitled.nte")));
        QCOMPARE(shape(tree()->rootItem()), QStringLiteral("Kept"));
        // The saved file lies outside this test's own folder and is removed so that later quiet
        // saves find the name free.
        QFile::remove(doc()->docPath());
    }

    // A file without write permission says so when it opens, as one held by another copy does.
    // Save still tries (the permission may have come back) and, refused, offers Save As.
    void fileWithoutWritePermissionOpensReadOnly_data()
    {
        QTest::addColumn<bool>("permissionBack");
        QTest::newRow("Save As from the failure") << false;
        QTest::newRow("permission given back") << true;
    }
    void fileWithoutWritePermissionOpensReadOnly()
    {
        QFETCH(bool, permissionBack);
        const QString file = path(QStringLiteral("unwritable.nte"));
        // An earlier row leaves this file with changed notes or without write permission, so it is
        // removed and written afresh.
        QFile::remove(file);
        writeNotes(file, shopping());
        const QByteArray before = fileBytes(file);
        const QString copy = path(QStringLiteral("writable copy.nte"));
        QFile::remove(copy);
        QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup));
        // Puts the permission back also when a check fails and leaves the test early, so the next
        // row can write the file again.
        auto restore = qScopeGuard([&] {
            QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
        });
        ScriptedPrompter prompter;
        start({file});
        const QString line = QStringLiteral("Opened read-only: you have no permission to change "
                                            "this file. Save As keeps your changes under another "
                                            "name.");
        QVERIFY(doc()->isReadOnly());
        QCOMPARE(frame()->windowTitle(),
                 QStringLiteral("unwritable.nte[*] [read-only] - Jotterwick"));
        QCOMPARE(lockNote(), line);
        QVERIFY(prompter.messages.isEmpty());

        select(1);
        type(QStringLiteral(" mine"));
        // Refused: the reason comes with Save As; Cancel leaves everything as it was.
        frame()->triggerAction("fileSave");
        const QString refused = QStringLiteral("%1 is read-only, so it is not replaced.\nUse Save "
                                               "As to save the document under another name.")
                                    .arg(file);
        // The Save command gives its reason with the offer of Save As and not in a message box of
        // its own.
        QCOMPARE(prompter.saveElsewhereReasons, QStringList{refused});
        QVERIFY(prompter.messages.isEmpty());
        QVERIFY(prompter.fileRequests.isEmpty());
        QCOMPARE(fileBytes(file), before);
        QVERIFY(doc()->isModified());
        QVERIFY(doc()->isReadOnly());

        if (permissionBack) {
            // The permission is given back in the next step, so the guard has nothing left to do.
            restore.dismiss();
            QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner));
            frame()->triggerAction("fileSave");
            // Still the one refusal from before: the second Save found the permission restored by
            // looking again, not by what it knew from opening.
            QCOMPARE(prompter.saveElsewhereReasons.size(), 1);
            QCOMPARE(readNotes(file).value(0).text, QStringLiteral("Milk mine"));
        } else {
            prompter.saveElsewhereAnswers << FailedSaveAnswer::SaveElsewhere;
            prompter.fileAnswers << copy;
            frame()->triggerAction("fileSave");
            // The same reason twice, once for the cancelled Save and once for this one, which goes
            // on to ask for a name.
            QCOMPARE(prompter.saveElsewhereReasons, (QStringList{refused, refused}));
            QCOMPARE(prompter.fileRequests.size(), 1);
            QCOMPARE(prompter.fileRequests[0].fileName, QStringLiteral("unwritable copy.nte"));
            QCOMPARE(fileBytes(file), before);
            QCOMPARE(readNotes(copy).value(0).text, QStringLiteral("Milk mine"));
            QCOMPARE(doc()->docPath(), copy);
        }
        QVERIFY(!doc()->isModified());
        QVERIFY(!doc()->isReadOnly());
        QCOMPARE(lockNote(), QString());
        // The name depends on the row, either the file itself or the new copy, so it is taken from
        // the document. In both the read-only sign must be gone.
        QCOMPARE(frame()->windowTitle(),
                 QStringLiteral("%1[*] - Jotterwick").arg(QFileInfo(doc()->docPath()).fileName()));
        QVERIFY(prompter.messages.isEmpty());
    }

    // A folder where no lock file can be made: the document opens all the same, and the window
    // says it is not locked.
    void readOnlyFolderOpensWithoutALock()
    {
        QTemporaryDir folder;
        const QString file = QDir(folder.path()).filePath(QStringLiteral("cd.nte"));
        writeNotes(file, shopping());
        // Without write permission no lock file can be created in the folder, but the document can
        // still be read.
        QVERIFY(QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::ExeOwner));
        // Gives the permission back on every way out of the test; the temporary folder could not
        // be emptied without it.
        auto restore = qScopeGuard([&] {
            QFile::setPermissions(folder.path(),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        });
        ScriptedPrompter prompter;
        {
            // Needed around the start only, since that is when the lock is taken; as root the lock
            // would be made in spite of the permissions.
            WithoutFilePrivileges restricted;
            start({file});
        }
        QCOMPARE(doc()->docPath(), file);
        QCOMPARE(shape(tree()->rootItem()), QStringLiteral("Shopping(Fruit) Work"));
        // Having no lock is not the same as being held by someone: the document stays writable,
        // and the note is the only sign.
        QVERIFY(!doc()->isReadOnly());
        QVERIFY(lockNote().startsWith(QLatin1String("Opened without a lock")));
        QCOMPARE(frame()->windowTitle(), QStringLiteral("cd.nte[*] - Jotterwick"));
        QVERIFY(prompter.messages.isEmpty());
        QVERIFY(!QFileInfo::exists(NoteDocument::lockFilePath(file)));
    }

    // The lock lasts as long as the document: Save As moves it, a new document and closing the
    // window release it, and an untitled document has none until its first save.
    void lockFollowsTheDocument()
    {
        const QString a = path(QStringLiteral("a.nte"));
        const QString b = path(QStringLiteral("b.nte"));
        const QString c = path(QStringLiteral("c.nte"));
        writeNotes(a, shopping());
        writeNotes(c, shopping());
        const qint64 me = QCoreApplication::applicationPid();
        ScriptedPrompter prompter;
        start({a});
        QCOMPARE(lockOwner(a), me);

        prompter.fileAnswers << b;
        // Calls the controller directly, which needs the one file answer queued above and nothing
        // else.
        QVERIFY(frame()->documentController()->saveAs());
        QCOMPARE(lockOwner(b), me);
        // A lock left on the old name would make the next copy that opens it believe it is still
        // in use.
        QVERIFY(!QFileInfo::exists(NoteDocument::lockFilePath(a)));

        // Opening another document moves the lock to it.
        frame()->documentController()->openChosenFile(c);
        QCOMPARE(doc()->docPath(), c);
        QCOMPARE(lockOwner(c), me);
        QVERIFY(!QFileInfo::exists(NoteDocument::lockFilePath(b)));
        // Reverting to the saved file keeps it locked.
        prompter.messageAnswers << MessageAnswer::Yes;
        frame()->documentController()->openChosenFile(c);
        QCOMPARE(lockOwner(c), me);

        QVERIFY(doc()->onFileNew().done());
        // None of the three may still be locked: two were given up on the way and the last by the
        // new document.
        for (const QString& file : {a, b, c})
            QVERIFY2(!QFileInfo::exists(NoteDocument::lockFilePath(file)), qPrintable(file));

        // The untitled document's first save locks the file it was saved to.
        doc()->insertNode(QStringLiteral("x\\New"), 0, 1, QString(), 0, 2);
        doc()->setModifiedFlag();
        QVERIFY(doc()->settleChanges());
        const QString saved = doc()->docPath();
        // The quiet save has given the document a real path, and that path is what must now be
        // locked.
        QVERIFY(saved != QLatin1String(NoteDocument::kUntitled));
        QCOMPARE(lockOwner(saved), me);

        QVERIFY(frame()->close());
        QVERIFY(!QFileInfo::exists(NoteDocument::lockFilePath(saved)));
        // The file was saved outside this test's own folder and would otherwise take a name that
        // other tests count on.
        QFile::remove(saved);
    }

    // The lock and the recovery copies are the controller's, switched on for the program: a
    // document alone locks nothing, and once its controller goes they go with it while the
    // document carries on.
    void lockIsTheControllers()
    {
        const QString file = path(QStringLiteral("lent.nte"));
        writeNotes(file, shopping());
        const QString lockFile = NoteDocument::lockFilePath(file);
        {
            NoteDocument alone;
            QVERIFY(alone.openDocumentFile(file).done());
            QVERIFY(!QFileInfo::exists(lockFile));
        }
        // Declared before the controller, so the document is still there when the controller lets
        // go of it, whichever way the test ends.
        NoteDocument doc;
        auto controller = std::make_unique<DocumentController>(&doc);
        // Locks and recovery are off until they are switched on, and that has to happen before the
        // document is opened for the lock to be taken with it.
        controller->useDocumentLocks(true);
        controller->useRecovery(true);
        QVERIFY(doc.openDocumentFile(file).done());
        QCOMPARE(lockOwner(file), QCoreApplication::applicationPid());
        // Destroying the controller releases the lock while the document stays open with its
        // notes.
        controller.reset();
        QVERIFY(!QFileInfo::exists(lockFile));
        QVERIFY(!doc.isReadOnly());
        QVERIFY(doc.lockNote().isEmpty());
        // The options stored later reach no recovery keeper that is gone.
        doc.options().save();
        doc.setModifiedFlag();
        // Saving works without a controller, and the document makes no lock of its own in doing
        // so.
        QVERIFY(doc.saveToOwnFile().saved);
        QVERIFY(!QFileInfo::exists(lockFile));
    }

    void openFailures_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        // Whether reading got far enough to replace the open document. A path refused before that
        // leaves the document alone; a file that fails while it is read leaves an empty one.
        QTest::addColumn<bool>("emptied");
        QTest::newRow("missing") << "missing.nte" << QByteArray() << "%1 was not found." << false;
        QTest::newRow("a folder") << "folder.nte" << QByteArray()
                                  << "%1 is a folder, not a document file." << false;
        QTest::newRow("malformed")
            << "bad.nte" << hex("05 00 FF FF 01 00") << "Unexpected file format." << true;
        // Refused without waiting for something to write into it.
        QTest::newRow("a pipe") << "pipe.nte" << QByteArray()
                                << "%1 is a pipe, not a document file." << false;
    }
    void openFailures()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        QFETCH(bool, emptied);
        const QString path = this->path(name);
        // Shared with the helper thread, which stops waiting as soon as the open command has
        // returned.
        std::atomic<bool> opened{false};
        std::unique_ptr<QThread> rescue;
        // Declared after the flag and the thread, so it runs before either is destroyed: it lets
        // the helper finish and waits for it. Destroying a thread that still runs would end the
        // program.
        const auto release = qScopeGuard([&] {
            opened = true;
            if (rescue)
                rescue->wait();
        });
        if (name.startsWith(QLatin1String("folder"))) {
            QDir().mkpath(path);
        } else if (name.startsWith(QLatin1String("pipe"))) {
            // A pipe with no one writing into it would block a plain open for reading, so the
            // file's kind has to be looked at before it is opened.
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
            // Should the window wait for a writer after all, one comes after a while.
            rescue.reset(QThread::create([&opened, path] {
                // At most 500 waits of 10 ms, so about five seconds, and less when the flag is set
                // earlier.
                for (int i = 0; i < 500 && !opened; ++i)
                    QThread::msleep(10);
                // With O_NONBLOCK this returns at once when no one is reading. If the window does
                // wait in its open, a writer has come and it can go on, so the test fails instead
                // of hanging.
                const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0)
                    ::close(fd);
            }));
            rescue->start();
        } else if (!bytes.isEmpty()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
        const QString current = this->path(QStringLiteral("current.nte"));
        writeNotes(current, shopping());
        ScriptedPrompter prompter;
        // The open document is a known one, so that the rows that must not disturb it can check
        // its path and notes.
        start({current});
        prompter.fileAnswers << path;
        frame()->triggerAction("fileOpen");
        // Tells the helper that the command has returned, so that it need not use up its five
        // seconds.
        opened = true;
        QCOMPARE(prompter.messages, QStringList{message.arg(path)});
        if (emptied) {
            // What was read is gone; the window shows a new, empty document.
            QCOMPARE(doc()->nodeList().count(), 0);
            QCOMPARE(tree()->rootItem().data().toString(), QStringLiteral("Untitled"));
        } else {
            QCOMPARE(doc()->docPath(), current);
            QCOMPARE(shape(tree()->rootItem()), QStringLiteral("Shopping(Fruit) Work"));
        }
    }

    // Opening another file needs no question: the changes to the first are written to it before
    // the second takes its place.
    void openingAnotherFileSavesQuietly()
    {
        const QString first = path(QStringLiteral("first.nte"));
        const QString second = path(QStringLiteral("second.nte"));
        writeNotes(first, shopping());
        writeNotes(second, {{"Second", "two", 1}});
        ScriptedPrompter prompter;
        start({first});
        type(QStringLiteral("!"));
        prompter.fileAnswers << second;
        frame()->triggerAction("fileOpen");
        QVERIFY(prompter.messages.isEmpty());
        QCOMPARE(readNotes(first).value(0).text, QStringLiteral("Milk!"));
        QCOMPARE(tree()->rootItem().data().toString(), QStringLiteral("second.nte"));
        QCOMPARE(text()->toPlainText(), QStringLiteral("two"));
        // The dialog's title and file filter are part of what the program asks for, and they are
        // recorded with the request.
        QCOMPARE(prompter.fileRequests[0].title, QStringLiteral("Jotterwick document"));
        QCOMPARE(prompter.fileRequests[0].filter,
                 QStringLiteral("Jotterwick files (*.nte)|*.nte||"));
    }

    // Opening another document saves this one quietly; when that save fails, the user chooses
    // as on closing: save elsewhere, give the changes up, or stay with the document.
    void openingAnotherFileAfterAFailedSave_data()
    {
        QTest::addColumn<FailedSaveAnswer>("answer");
        QTest::addColumn<bool>("opens");
        QTest::newRow("Cancel") << FailedSaveAnswer::Cancel << false;
        QTest::newRow("Discard changes") << FailedSaveAnswer::Discard << true;
        QTest::newRow("Save As...") << FailedSaveAnswer::SaveElsewhere << true;
    }
    void openingAnotherFileAfterAFailedSave()
    {
        QFETCH(FailedSaveAnswer, answer);
        QFETCH(bool, opens);
        QTemporaryDir folder;
        const QString first = QDir(folder.path()).filePath(QStringLiteral("stuck.nte"));
        writeNotes(first, shopping());
        const QByteArray before = fileBytes(first);
        const QString second = path(QStringLiteral("second-%1.nte").arg(int(answer)));
        writeNotes(second, {{"Second", "two", 1}});
        const QString elsewhere = path(QStringLiteral("rescued-%1.nte").arg(int(answer)));
        QFile::remove(elsewhere);
        ScriptedPrompter prompter;
        start({first});
        select(1);
        type(QStringLiteral(" typed"));
        QVERIFY(QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::ExeOwner));
        // The file answers are used in the order the dialogs come: first the Open dialog gets the
        // second document, and only then can the failed save ask where to put the first.
        prompter.fileAnswers << second;
        // Given to the question that follows the failed save, between the two file dialogs.
        prompter.failedSaveAnswers << answer;
        prompter.fileAnswers << elsewhere;
        {
            WithoutFilePrivileges restricted;
            frame()->triggerAction("fileOpen");
        }
        QFile::setPermissions(folder.path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // One question with the reason, no message box before it.
        QCOMPARE(prompter.failedSaveReasons, QStringList{folderRefusesMessage(first)});
        QVERIFY(prompter.messages.isEmpty());
        QCOMPARE(fileBytes(first), before);
        QCOMPARE(QFile::exists(elsewhere), answer == FailedSaveAnswer::SaveElsewhere);
        if (answer == FailedSaveAnswer::SaveElsewhere)
            QCOMPARE(readNotes(elsewhere).value(0).text, QStringLiteral("Milk typed"));
        if (opens) {
            QCOMPARE(doc()->docPath(), second);
            QCOMPARE(shape(tree()->rootItem()), QStringLiteral("Second"));
            // A document just opened has no changes, also when the old one's were thrown away.
            QVERIFY(!doc()->isModified());
        } else {
            QCOMPARE(doc()->docPath(), first);
            QVERIFY(doc()->isModified());
            QCOMPARE(text()->toPlainText(), QStringLiteral("Milk typed"));
        }
    }

    // Choosing the open document's own file in the Open dialog means going back to what is on
    // disk, after a question.
    void revert()
    {
        const QString file = path(QStringLiteral("revert.nte"));
        writeNotes(file, shopping());
        const QByteArray before = fileBytes(file);
        ScriptedPrompter prompter;
        start({file});
        type(QStringLiteral(" typed"));
        // Moving to another note writes the typed text into the document, so the check below sees
        // it there and not just in the pane.
        select(3);
        QCOMPARE(doc()->nodeText(1), QStringLiteral("Milk typed"));

        // No keeps the changes.
        prompter.fileAnswers << file;
        prompter.messageAnswers << MessageAnswer::No;
        frame()->triggerAction("fileOpen");
        QCOMPARE(prompter.messages.value(0),
                 QStringLiteral("Do you want to revert to the saved file\n'%1'?").arg(file));
        QCOMPARE(doc()->nodeText(1), QStringLiteral("Milk typed"));

        prompter.fileAnswers << file;
        prompter.messageAnswers << MessageAnswer::Yes;
        frame()->triggerAction("fileOpen");
        QCOMPARE(doc()->nodeText(1), QStringLiteral("Milk"));
        QVERIFY(!doc()->isModified());
        // After the reload the first note is selected again, not Work, which was selected before.
        QCOMPARE(text()->toPlainText(), QStringLiteral("Milk"));
        QCOMPARE(fileBytes(file), before); // untouched on disk
        // The reverted notes start a history of their own: nothing before them to undo.
        tree()->setFocus();
        QVERIFY(!frame()->isActionEnabled("editUndo"));
        QCOMPARE(readNotes(file).value(0).text, QStringLiteral("Milk"));
    }

    void failedOpenAfterRevertStartsEmpty()
    {
        const QString file = path(QStringLiteral("reverted.nte"));
        writeNotes(file, shopping());
        const QString bad = path(QStringLiteral("broken.nte"));
        QFile broken(bad);
        QVERIFY(broken.open(QIODevice::WriteOnly));
        // Bytes that start like a document but cannot be read to the end, as the message expected
        // below shows.
        broken.write(hex("03 00 FF FF 01 00 09 00"));
        broken.close();
        ScriptedPrompter prompter;
        start({file});
        // Two Open dialogs follow: the first names the open document itself, which reverts it, and
        // the second the broken file.
        prompter.fileAnswers << file << bad;
        prompter.messageAnswers << MessageAnswer::Yes;
        frame()->triggerAction("fileOpen");
        frame()->triggerAction("fileOpen");
        // One question and one failure, and the reverted file is not loaded again behind it.
        QCOMPARE(prompter.messages.size(), 2);
        QCOMPARE(prompter.messages[1], QStringLiteral("Unexpected file format."));
        // With the broken file partly read the window must show an empty document. The revert
        // before it must not bring back the notes of the first.
        QCOMPARE(doc()->nodeList().count(), 0);
        QCOMPARE(tree()->rootItem().data().toString(), QStringLiteral("Untitled"));
    }

    void saveAsRelabelsTheRoot()
    {
        ScriptedPrompter prompter;
        start();
        doc()->insertNode(QStringLiteral("Untitled\\One"), 0, 1, QStringLiteral("1"), 0, 2);
        Q_EMIT doc()->notesReset();
        // The inserted note holds "1" and is selected, so the typing makes it "1st", which is what
        // must be in the file.
        type(QStringLiteral("st"));
        const QString target = path(QStringLiteral("renamed.nte"));
        prompter.fileAnswers << target;
        // Plain Save on a document without a file has to ask for a name, so it uses up the answer
        // queued above.
        frame()->triggerAction("fileSave");
        QCOMPARE(tree()->rootItem().data().toString(), QStringLiteral("renamed.nte"));
        QCOMPARE(doc()->docPath(), target);
        QCOMPARE(readNotes(target).value(0).text, QStringLiteral("1st"));
        // The dialog is to warn before an existing file is replaced, and it accepts a name that
        // does not exist yet.
        QVERIFY(prompter.fileRequests[0].confirmOverwrite);
        QVERIFY(!prompter.fileRequests[0].mustExist);
        QVERIFY(frame()->windowTitle().startsWith(QLatin1String("renamed.nte")));

        // Save now writes there without asking.
        type(QStringLiteral("!"));
        frame()->triggerAction("fileSave");
        // The count is still one, so the second Save used the name from the first.
        QCOMPARE(prompter.fileRequests.size(), 1);
        QCOMPARE(readNotes(target).value(0).text, QStringLiteral("1st!"));
    }

    void pathWithTrailingSeparator()
    {
        const QString file = path(QStringLiteral("slash.nte"));
        writeNotes(file, shopping());
        // The ending slash must not make the path look like a folder, nor end up in the name that
        // Save writes to.
        start({file + QLatin1Char('/')});
        QCOMPARE(shape(tree()->rootItem()), QStringLiteral("Shopping(Fruit) Work"));
        type(QStringLiteral("?"));
        frame()->triggerAction("fileSave");
        QCOMPARE(readNotes(file).value(0).text, QStringLiteral("Milk?"));
    }

    // Exit is a command of its own: it asks about changes where closing the window saves them
    // quietly.
    void exitAsksAndCancelKeepsRunning()
    {
        ScriptedPrompter prompter;
        start();
        frame()->triggerAction("appExit"); // nothing changed: closes without a question
        QVERIFY(prompter.messages.isEmpty());
        QVERIFY(!frame()->isVisible());
        m_app.reset();

        start();
        doc()->setModifiedFlag();
        // The first question is answered with Cancel, which must stop the exit and leave the
        // window and the document as they were.
        prompter.messageAnswers << MessageAnswer::Cancel;
        frame()->triggerAction("appExit");
        QCOMPARE(prompter.messages, QStringList{"Save changes to this untitled document?"});
        QVERIFY(frame()->isVisible());
        // The request stays on the document after a cancelled exit, and it is what makes the open
        // below ask.
        QVERIFY(doc()->isExitRequested());

        // From now on opening another file asks instead of saving quietly.
        const QString other = path(QStringLiteral("after-exit.nte"));
        writeNotes(other, shopping());
        prompter.fileAnswers << other;
        // Discard lets the open go on without a file name for the untitled document.
        prompter.messageAnswers << MessageAnswer::Discard;
        frame()->triggerAction("fileOpen");
        QCOMPARE(prompter.messages.size(), 2);
        QCOMPARE(tree()->rootItem().data().toString(), QStringLiteral("after-exit.nte"));
    }

    void newDocumentFromATemplate()
    {
        QTemporaryDir install;
        writeNotes(QDir(install.path()).filePath(QStringLiteral("Trip.nte")),
                   {{"Packing", "socks", 1, 12}});
        writeNotes(QDir(install.path()).filePath(QStringLiteral("Plan.nte")), {{"Plan", "", 1}});
        // The folder in which the program looks for templates; the two documents written above are
        // what it can offer.
        Registry::InstallDir.setValue(install.path());
        ScriptedPrompter prompter;
        // This function stands in for the dialog: it fills in the choice and returns true for OK.
        prompter.newDocument = [](NewDocumentRequest& request) {
            request.fromTemplate = true;
            request.templateName = QStringLiteral("Trip.nte");
            return true;
        };
        start();
        frame()->triggerAction("fileNew");
        QCOMPARE(prompter.newDocumentRequests.size(), 1);
        QStringList offered = prompter.newDocumentRequests[0].templates;
        // Sorted because the order in which the templates are offered is not what is tested.
        offered.sort();
        QCOMPARE(offered, QStringList({"Plan.nte", "Trip.nte"}));
        QVERIFY(prompter.newDocumentRequests[0].templatesFound);
        QCOMPARE(shape(tree()->rootItem()), QStringLiteral("Packing"));
        // Though its notes come from a file, the new document has no path of its own, so that Save
        // cannot go to the template.
        QCOMPARE(doc()->docPath(), QStringLiteral("Untitled"));
        QCOMPARE(text()->toPlainText(), QStringLiteral("socks"));

        // Saving asks for a new name rather than overwriting the template.
        doc()->setModifiedFlag();
        // The dialog is cancelled; what matters is that there was one at all.
        prompter.fileAnswers << std::nullopt;
        frame()->triggerAction("fileSave");
        QCOMPARE(prompter.fileRequests.size(), 1);

        // Unchanged, the next start reopens the template itself.
        const QString trip = QDir(install.path()).filePath(QStringLiteral("Trip.nte"));
        const QByteArray template_ = fileBytes(trip);
        // Taking the mark away leaves the closing nothing to save, so it has just the path of the
        // source to record.
        doc()->setModifiedFlag(false);
        QVERIFY(frame()->close());
        QCOMPARE(Registry::LastDocument.value(), trip);
        m_app.reset();

        // Changed and closed, it is saved beside the user's documents, never over its template,
        // and that file is the one reopened next time.
        start();
        frame()->triggerAction("fileNew");
        type(QStringLiteral(" and shoes"));
        QVERIFY(frame()->close());
        // Compared with the bytes read before the typing: the template must be untouched.
        QCOMPARE(fileBytes(trip), template_);
        const QString saved = Registry::LastDocument.value();
        QCOMPARE(QFileInfo(saved).absolutePath(), documentsFolder());
        QCOMPARE(readNotes(saved).value(0).text, QStringLiteral("socks and shoes"));
    }

    void newDocumentWithoutTemplates()
    {
        QTemporaryDir empty;
        Registry::InstallDir.setValue(empty.path());
        const QString file = path(QStringLiteral("before-new.nte"));
        writeNotes(file, shopping());
        ScriptedPrompter prompter;
        // Returns true without changing the request, which is OK for a plain empty document.
        prompter.newDocument = [](NewDocumentRequest&) { return true; };
        start({file});
        frame()->triggerAction("fileNew");
        // An install folder without any documents has to be reported to the dialog as one where no
        // templates were found.
        QVERIFY(!prompter.newDocumentRequests.value(0).templatesFound);
        QCOMPARE(tree()->rootItem().data().toString(), QStringLiteral("Untitled"));
        QCOMPARE(tree()->model()->rowCount(tree()->rootItem()), 0);
    }

    void newDocumentFromTemplateWithNoneChosenStartsEmpty()
    {
        QTemporaryDir install;
        writeNotes(QDir(install.path()).filePath(QStringLiteral("Plan.nte")), {{"Plan", "", 1}});
        Registry::InstallDir.setValue(install.path());
        ScriptedPrompter prompter;
        prompter.newDocument = [](NewDocumentRequest& request) {
            request.fromTemplate = true;
            // A template is asked for but none is named. That has to give an empty document
            // without an error message.
            request.templateName.clear();
            return true;
        };
        start();
        frame()->triggerAction("fileNew");
        QVERIFY(prompter.messages.isEmpty());
        QCOMPARE(tree()->model()->rowCount(tree()->rootItem()), 0);
        QCOMPARE(doc()->docPath(), QStringLiteral("Untitled"));
    }

    void newDocumentCancelledAtTheSavePrompt()
    {
        const QString file = path(QStringLiteral("kept.nte"));
        writeNotes(file, shopping());
        ScriptedPrompter prompter;
        prompter.newDocument = [](NewDocumentRequest&) { return true; };
        start({file});
        type(QStringLiteral("+"));
        // New asks about changes although no exit was requested, unlike opening another file,
        // which saves quietly.
        prompter.messageAnswers << MessageAnswer::Cancel;
        frame()->triggerAction("fileNew");
        QCOMPARE(prompter.messages, QStringList{QStringLiteral("Save changes to %1?").arg(file)});
        QCOMPARE(shape(tree()->rootItem()), QStringLiteral("Shopping(Fruit) Work"));
        // The text pane still follows the selection.
        select(3);
        // The note is stored with CR LF, and the pane's plain text has a single line feed in its
        // place.
        QCOMPARE(text()->toPlainText(), QStringLiteral("Call Bob\nEmail"));
        select(1);
        QCOMPARE(text()->toPlainText(), QStringLiteral("Milk+"));
    }

    // The title names the document in the window, with the modified mark, after every step that
    // changes which document that is.
    void titleFollowsTheDocument()
    {
        const QString a = path(QStringLiteral("title-a.nte"));
        const QString b = path(QStringLiteral("title-b.nte"));
        writeNotes(a, shopping());
        const QString missing = path(QStringLiteral("title-missing.nte"));
        const QString broken = path(QStringLiteral("title-broken.nte"));
        QFile bad(broken);
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write(hex("03 00 FF FF 01 00 09 00"));
        bad.close();
        ScriptedPrompter prompter;
        prompter.newDocument = [](NewDocumentRequest&) { return true; };
        // Builds the title as the user sees it: the marker "[*]" becomes a star when the window
        // counts as modified and nothing otherwise.
        const auto title = [this] {
            return frame()->windowTitle().replace(QLatin1String("[*]"),
                                                  frame()->isWindowModified() ? "*" : "");
        };
        start();
        QCOMPARE(title(), QStringLiteral("Untitled - Jotterwick"));

        prompter.fileAnswers << a;
        frame()->triggerAction("fileOpen");
        QCOMPARE(title(), QStringLiteral("title-a.nte - Jotterwick"));
        type(QStringLiteral("!"));
        QCOMPARE(title(), QStringLiteral("title-a.nte* - Jotterwick"));

        prompter.fileAnswers << a;
        // The same file again leads to the question about reverting, and Yes takes the star away
        // with the change.
        prompter.messageAnswers << MessageAnswer::Yes;
        frame()->triggerAction("fileOpen"); // revert
        QCOMPARE(title(), QStringLiteral("title-a.nte - Jotterwick"));

        prompter.fileAnswers << missing;
        frame()->triggerAction("fileOpen"); // cannot be opened: the document stays
        QCOMPARE(title(), QStringLiteral("title-a.nte - Jotterwick"));

        // The change is made first, so that Save As has to clear the star as well as change the
        // name.
        type(QStringLiteral("?"));
        prompter.fileAnswers << b;
        frame()->triggerAction("fileSaveAs");
        QCOMPARE(title(), QStringLiteral("title-b.nte - Jotterwick"));
        type(QStringLiteral("."));
        frame()->triggerAction("fileSave");
        QCOMPARE(title(), QStringLiteral("title-b.nte - Jotterwick"));

        prompter.fileAnswers << broken;
        frame()->triggerAction("fileOpen"); // read and failed: a new, empty document
        QCOMPARE(title(), QStringLiteral("Untitled - Jotterwick"));

        prompter.fileAnswers << b;
        frame()->triggerAction("fileOpen");
        QCOMPARE(title(), QStringLiteral("title-b.nte - Jotterwick"));
        // Nothing has changed in the document just opened, so New needs no answer here.
        frame()->triggerAction("fileNew");
        QCOMPARE(title(), QStringLiteral("Untitled - Jotterwick"));
    }

    // The file dialogs start beside the document; Open remembers the folder last opened from,
    // also in the next run; Save As proposes the document's name.
    void fileDialogsStartBesideTheDocument()
    {
        QTemporaryDir other;
        const QString here = path(QStringLiteral("dialogs.nte"));
        const QString there = QDir(other.path()).filePath(QStringLiteral("there.nte"));
        writeNotes(here, shopping());
        writeNotes(there, shopping());
        ScriptedPrompter prompter;
        start();
        // Two cancelled dialogs, one for each of the commands below; what they were asked to show
        // is recorded all the same.
        prompter.fileAnswers << std::nullopt << std::nullopt;
        frame()->triggerAction("fileOpen");
        frame()->triggerAction("fileSaveAs");
        // An untitled document has no folder, so both dialogs start in the documents folder.
        QCOMPARE(prompter.fileRequests[0].initialFolder, documentsFolder());
        QCOMPARE(prompter.fileRequests[1].initialFolder, documentsFolder());
        QCOMPARE(prompter.fileRequests[1].fileName, QStringLiteral("Untitled.nte"));
        m_app.reset();

        // The prompter outlives the restart. Its record is emptied so that the numbers below count
        // from 0 again.
        prompter.fileRequests.clear();
        start({here});
        // One answer for each of the three commands, in their order: cancelled, the file in the
        // other folder, cancelled.
        prompter.fileAnswers << std::nullopt << there << std::nullopt;
        frame()->triggerAction("fileSaveAs"); // cancelled
        frame()->triggerAction("fileOpen");   // from the document's folder to another
        frame()->triggerAction("fileSaveAs");
        QCOMPARE(prompter.fileRequests[0].initialFolder, m_dir.path());
        QCOMPARE(prompter.fileRequests[0].fileName, QStringLiteral("dialogs.nte"));
        QCOMPARE(prompter.fileRequests[1].initialFolder, m_dir.path());
        // The second Save As follows the document just opened, to its folder and its name.
        QCOMPARE(prompter.fileRequests[2].initialFolder, other.path());
        QCOMPARE(prompter.fileRequests[2].fileName, QStringLiteral("there.nte"));
        m_app.reset();

        prompter.fileRequests.clear();
        start({here});
        prompter.fileAnswers << std::nullopt;
        frame()->triggerAction("fileOpen");
        // The document of this run lies in the first folder, yet Open starts in the one last
        // opened from: the remembered folder goes before the document's own.
        QCOMPARE(prompter.fileRequests[0].initialFolder, other.path());
    }

    void helpWithoutABrowserSaysWhereTheHelpIs()
    {
        ScriptedPrompter prompter;
        start();
        // No program to open the page with.
        const QByteArray path = qgetenv("PATH");
        const QByteArray browser = qgetenv("BROWSER");
        // With an empty PATH and no BROWSER there is nothing to hand the page to, so the command
        // has to fall back on its message.
        qputenv("PATH", "");
        qunsetenv("BROWSER");
        frame()->triggerAction("help");
        // Restored straight after the command and before any check, since a failing check would
        // leave the test at once.
        qputenv("PATH", path);
        if (!browser.isEmpty())
            qputenv("BROWSER", browser);
        QCOMPARE(prompter.messages.size(), 1);
        const QString page =
            QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Jotterwick.htm"));
        QVERIFY2(prompter.messages[0].contains(QStringLiteral("Jotterwick.htm")),
                 qPrintable(prompter.messages[0]));
        // The path is taken as the last word of the message, after the last space, and it must
        // lead to a file that exists.
        const QString shown = prompter.messages[0].section(QLatin1Char(' '), -1);
        QVERIFY2(QFileInfo::exists(shown), qPrintable(shown));
        Q_UNUSED(page);
    }

    // The help page is read beside the menus: every menu item has its row there, and the keys it
    // lists are the ones the window's commands answer to.
    void helpPageDescribesTheMenusAndKeys()
    {
        start();
        // The page is read from the program's own resources, so the test needs no installed copy.
        QFile file(QStringLiteral(":/Jotterwick.htm"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString page = QString::fromUtf8(file.readAll());

        QStringList missing;
        // A std::function, because a lambda cannot call itself by name without one. It walks the
        // submenus with the path of titles that led to them.
        std::function<void(const QList<MenuEntry>&, const QString&)> walk =
            [&](const QList<MenuEntry>& entries, const QString& path) {
                for (const MenuEntry& entry : entries) {
                    if (entry.kind == MenuEntry::SubMenu) {
                        walk(entry.entries,
                             path + shown(QLatin1String(entry.text)) + QLatin1String(" &gt; "));
                    } else if (entry.kind == MenuEntry::Command) {
                        // The main menu's own title is not part of the path. "Expand all" in the
                        // Note submenu is looked up as "<td>Note &gt; Expand all</td>", with the
                        // sign written as HTML needs it.
                        const QString row =
                            QStringLiteral("<td>%1%2</td>")
                                .arg(path, shown(frame()->action(entry.id)->text()));
                        // All absent rows are collected, so one run names everything the page
                        // still lacks.
                        if (!page.contains(row))
                            missing << row;
                    }
                }
            };
        for (const MenuLayout& menu : mainMenus())
            walk(menu.entries, QString());
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char('\n'))));

        // The keys of the commands everywhere in the window (the outline's own are named the way
        // the keyboard labels them, not as key sequences print).
        const qsizetype keysAt = page.indexOf(QLatin1String("id=\"keys\""));
        QVERIFY(keysAt >= 0);
        // Only the part of the page from the keys' heading on is searched, so a key mentioned
        // elsewhere does not count.
        const QString keys = page.mid(keysAt);
        for (const CommandInfo& info : commandTable()) {
            QAction* action = frame()->action(info.id);
            // Commands without a key have nothing to look up, and keys tied to a single widget are
            // the outline's own.
            if (action->shortcut().isEmpty() || action->shortcutContext() == Qt::WidgetShortcut)
                continue;
            const QString key = action->shortcut().toString(QKeySequence::PortableText);
            // The key has to stand alone, after '>' or a space and before ',' or '<'. "F3" is
            // therefore not found inside "Shift+F3".
            const QRegularExpression listed(
                QStringLiteral("[>\\s]%1[,<]").arg(QRegularExpression::escape(key)));
            QVERIFY2(keys.contains(listed), qPrintable(key));
        }
    }

    // --- desktop habits

    void shortcutsOnTheCommands_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("key");
        // True for keys that work only while the outline has the focus; such keys may mean
        // something else in the text pane.
        QTest::addColumn<bool>("outlineOnly");
        QTest::newRow("New") << QStringLiteral("fileNew") << "Ctrl+N" << false;
        QTest::newRow("Open") << QStringLiteral("fileOpen") << "Ctrl+O" << false;
        QTest::newRow("Save") << QStringLiteral("fileSave") << "Ctrl+S" << false;
        QTest::newRow("Save As") << QStringLiteral("fileSaveAs") << "Ctrl+Shift+S" << false;
        QTest::newRow("Exit") << QStringLiteral("appExit") << "Ctrl+Q" << false;
        QTest::newRow("Undo") << QStringLiteral("editUndo") << "Ctrl+Z" << false;
        QTest::newRow("Redo") << QStringLiteral("editRedo") << "Ctrl+Y" << false;
        QTest::newRow("Cut") << QStringLiteral("editCut") << "Ctrl+X" << false;
        QTest::newRow("Copy") << QStringLiteral("editCopy") << "Ctrl+C" << false;
        QTest::newRow("Paste") << QStringLiteral("editPaste") << "Ctrl+V" << false;
        QTest::newRow("Find") << QStringLiteral("editFind") << "Ctrl+F" << false;
        QTest::newRow("Replace") << QStringLiteral("editReplace") << "Ctrl+H" << false;
        QTest::newRow("Find next") << QStringLiteral("findNext") << "F3" << false;
        QTest::newRow("Find previous") << QStringLiteral("findPrevious") << "Shift+F3" << false;
        QTest::newRow("Help") << QStringLiteral("help") << "F1" << false;
        QTest::newRow("Filter Notes") << QStringLiteral("editFilter") << "Ctrl+Shift+F" << false;
        QTest::newRow("Go to Note") << QStringLiteral("editGoToNote") << "Ctrl+J" << false;
        QTest::newRow("Insert Note") << QStringLiteral("noteInsert") << "Ins" << true;
        QTest::newRow("Insert Sub-Note") << QStringLiteral("noteInsertSub") << "Alt+Ins" << true;
        QTest::newRow("Delete Note") << QStringLiteral("noteDelete") << "Del" << true;
        QTest::newRow("Rename") << QStringLiteral("noteRename") << "F2" << true;
        // The names are the portable ones of QKeySequence, so they do not change with the
        // language: "Ins", "Del" and "Return".
        QTest::newRow("New Note Below") << QStringLiteral("noteNewBelow") << "Return" << true;
        QTest::newRow("New Sub-Note") << QStringLiteral("noteNewSub") << "Shift+Return" << true;
        QTest::newRow("Move Up") << QStringLiteral("noteMoveUp") << "Ctrl+Shift+Up" << true;
        QTest::newRow("Move Down") << QStringLiteral("noteMoveDown") << "Ctrl+Shift+Down" << true;
        QTest::newRow("Indent") << QStringLiteral("noteIndent") << "Ctrl+Shift+Right" << true;
        QTest::newRow("Outdent") << QStringLiteral("noteOutdent") << "Ctrl+Shift+Left" << true;
        QTest::newRow("Expand all") << QStringLiteral("noteExpandAll") << "*" << true;
    }
    void shortcutsOnTheCommands()
    {
        QFETCH(QString, id);
        QFETCH(QString, key);
        QFETCH(bool, outlineOnly);
        start();
        QAction* action = frame()->action(id);
        QVERIFY(action);
        QCOMPARE(action->shortcut().toString(QKeySequence::PortableText), key);
        // A widget shortcut fires only in the widget its action was added to, a window shortcut
        // anywhere in the window.
        QCOMPARE(action->shortcutContext(), outlineOnly ? Qt::WidgetShortcut : Qt::WindowShortcut);
        // Redo answers the other desktop habit too.
        if (id == QLatin1String("editRedo"))
            QVERIFY(action->shortcuts().contains(QKeySequence(QStringLiteral("Ctrl+Shift+Z"))));
        // The action has to be added to the place its shortcut context speaks of, the outline or
        // the window and not both. Without that the key would do nothing.
        QCOMPARE(tree()->actions().contains(action), outlineOnly);
        QCOMPARE(frame()->actions().contains(action), !outlineOnly);
    }

    // A key given to two commands would run neither; the outline's own keys are heard in the
    // outline together with the window's, so no key may repeat anywhere in the table.
    void everyKeyBelongsToOneCommand()
    {
        // Maps a key's text to the command that has it, so a second owner can be named in the
        // message together with the first.
        QHash<QString, QString> owner;
        for (const CommandInfo& info : commandTable()) {
            // A command may have several keys, and all of them are entered, not just the one shown
            // in the menu.
            for (const QKeySequence& key : shortcutsOf(info)) {
                const QString text = key.toString(QKeySequence::PortableText);
                QVERIFY2(!owner.contains(text),
                         qPrintable(QStringLiteral("%1: %2 and %3")
                                        .arg(text, owner.value(text), QLatin1String(info.id))));
                owner.insert(text, QLatin1String(info.id));
            }
        }
        // Redo's second key must have been seen, which shows that the loop covers the additional
        // keys too.
        QVERIFY(owner.contains(QStringLiteral("Ctrl+Shift+Z")));
    }

    // In the text pane the outline's keys are the text's own (Delete deletes a character there):
    // none of them reaches its outline command.
    void outlineKeysLeaveTheTextPaneAlone_data()
    {
        QTest::addColumn<QString>("id");
        // The rows come from the command table itself, so a new outline command is tested without
        // a change here.
        for (const CommandInfo& info : commandTable()) {
            if (info.keys.outlineOnly)
                QTest::newRow(info.id) << info.id;
        }
    }
    void outlineKeysLeaveTheTextPaneAlone()
    {
        QFETCH(QString, id);
        ScriptedPrompter prompter;
        const QString file = path(QStringLiteral("keys.nte"));
        writeNotes(file, shopping());
        start({file});
        frame()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(frame()));
        // Shopping is closed, so that an expanding command that wrongly ran would be seen by its
        // opening.
        tree()->collapse(tree()->indexAtPosition(1));
        text()->setFocus();
        QTRY_VERIFY(text()->hasFocus());
        // At the start of the text Delete has a letter to remove, which makes its effect visible.
        text()->moveCursor(QTextCursor::Start);
        const QList<QKeySequence> keys = frame()->action(id)->shortcuts();
        QVERIFY(!keys.isEmpty());
        // Enter breaks the line there, and Ctrl+Shift with an arrow selects: nothing starts or
        // moves a note.
        const QString before = shape(tree()->rootItem());
        for (const QKeySequence& key : keys)
            QTest::keySequence(text(), key);
        // "Milk" without its first letter: the key worked as a text key. The note itself is still
        // there, as the count of 3 shows.
        if (id == QLatin1String("noteDelete"))
            QCOMPARE(text()->toPlainText(), QStringLiteral("ilk"));
        // The remaining checks cover what the outline's commands could have done: add or remove
        // notes, open a dialog, ask a question, expand, or move a note.
        QCOMPARE(doc()->nodeList().count(), 3);
        QVERIFY(prompter.catalogueRequests.isEmpty());
        QVERIFY(prompter.messages.isEmpty());
        QVERIFY(!tree()->isExpanded(tree()->indexAtPosition(1)));
        QCOMPARE(shape(tree()->rootItem()), before);
        QVERIFY(text()->hasFocus());
    }

    // Every menu opens from the keyboard: F10 and Alt with the title's letter; within each menu
    // every item has a letter of its own.
    void keyboardReachesEveryMenu()
    {
        start();
        frame()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(frame()));
        const QList<QAction*> titles = frame()->menuBar()->actions();

        QTest::keyClick(frame(), Qt::Key_F10);
        QTRY_COMPARE(QApplication::activePopupWidget(), titles[0]->menu());
        QApplication::activePopupWidget()->close();
        QTRY_VERIFY(!QApplication::activePopupWidget());

        // In the order of the menu bar: File, Edit, Tools. The loop below takes one letter per
        // title, so a new menu needs its letter added here.
        const QList<Qt::Key> letters = {Qt::Key_F, Qt::Key_E, Qt::Key_T};
        for (int i = 0; i < titles.size(); ++i) {
            QTest::keyClick(frame(), letters[i], Qt::AltModifier);
            QTRY_COMPARE(QApplication::activePopupWidget(), titles[i]->menu());
            // The menu is closed, and seen to be gone, before the next key is sent; an open menu
            // would take that key itself.
            QApplication::activePopupWidget()->close();
            QTRY_VERIFY(!QApplication::activePopupWidget());
        }

        std::function<void(QMenu*)> check = [&](QMenu* menu) {
            // A new set for each menu: letters have to differ within one menu but may come again
            // in a submenu.
            QSet<QChar> used;
            for (QAction* a : menu->actions()) {
                if (a->isSeparator())
                    continue;
                const QString text = a->text();
                // The letter after the '&' is the one that chooses the item. A text without one,
                // or with nothing after it, fails.
                const qsizetype at = text.indexOf(QLatin1Char('&'));
                QVERIFY2(at >= 0 && at + 1 < text.size(), qPrintable(text));
                // Compared in small letters, because the keyboard makes no difference here between
                // "S" and "s".
                const QChar letter = text.at(at + 1).toLower();
                QVERIFY2(!used.contains(letter), qPrintable(text));
                used.insert(letter);
                if (a->menu())
                    check(a->menu());
            }
        };
        for (QAction* title : titles)
            check(title->menu());
    }

    void firstWindowSize_data()
    {
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<QSize>("size");
        QTest::newRow("desktop") << QRect(0, 0, 1920, 1040) << QSize(1000, 760);
        // Two thirds of 1280 are 853 and five sixths of 700 are 583, in whole pixels. The desktop
        // above it is capped at a smaller share, and the two small screens below use their full
        // height.
        QTest::newRow("small laptop") << QRect(0, 0, 1280, 700) << QSize(853, 583);
        QTest::newRow("handheld") << QRect(0, 0, 240, 296) << QSize(240, 296);
        QTest::newRow("800 x 600") << QRect(0, 0, 800, 600) << QSize(480, 600);
    }
    void firstWindowSize()
    {
        QFETCH(QRect, screen);
        QFETCH(QSize, size);
        // A function of the screen's rectangle alone, so sizes can be checked for screens this
        // machine does not have.
        QCOMPARE(MainWindow::initialWindowSize(screen), size);
    }

    void windowGeometryIsRemembered()
    {
        start();
        const QRect where(40, 50, 420, 500);
        frame()->setGeometry(where);
        // The splitter shares out the real height in this ratio, so the sizes kept for comparison
        // are read back from it and not taken as 100 and 300.
        frame()->splitter()->setSizes({100, 300});
        QTRY_COMPARE(frame()->geometry(), where);
        const QList<int> sizes = frame()->splitter()->sizes();
        QVERIFY(frame()->close());
        m_app.reset();

        start();
        QTRY_COMPARE(frame()->geometry(), where);
        // The second run reads what closing the first one stored; both the window and the division
        // between the panes have to match.
        QCOMPARE(frame()->splitter()->sizes(), sizes);
    }

    void longTitlesShowInATooltip()
    {
        const QString longTitle = QStringLiteral("A note whose title is much too long for the "
                                                 "outline pane of a narrow window to show");
        const QString file = path(QStringLiteral("tooltip.nte"));
        writeNotes(file, {{longTitle, "", 1}, {"Short", "", 1}});
        start({file});
        frame()->resize(240, 400);
        // Waits until the outline has taken the new width, since whether a title fits is judged by
        // that.
        QTRY_VERIFY(tree()->viewport()->width() < 240);
        // The tooltip is asked for in the middle of the note's row. A title that is cut off is
        // given in full; the next check shows that one that fits gives nothing.
        QCOMPARE(tree()->toolTipAt(tree()->visualRect(tree()->indexAtPosition(1)).center()),
                 longTitle);
        QCOMPARE(tree()->toolTipAt(tree()->visualRect(tree()->indexAtPosition(2)).center()),
                 QString());
        // A point near the lower edge, below the last row, belongs to no note.
        QCOMPARE(tree()->toolTipAt(QPoint(5, tree()->viewport()->height() - 2)), QString());
    }

    void theRootShowsThatItHasNoText()
    {
        const QString file = path(QStringLiteral("placeholder.nte"));
        writeNotes(file, shopping());
        start({file});
        select(0);
        QVERIFY(text()->isReadOnly());
        QCOMPARE(text()->placeholderText(), QStringLiteral("Select a note to see its text"));
        // The pane takes the window's background colour while it cannot be edited, and the usual
        // text background once a note is selected.
        QCOMPARE(text()->viewport()->backgroundRole(), QPalette::Window);
        select(1);
        QVERIFY(!text()->isReadOnly());
        QVERIFY(text()->placeholderText().isEmpty());
        QCOMPARE(text()->viewport()->backgroundRole(), QPalette::Base);
    }

    // The menu items and buttons follow the change that affects them as soon as control returns
    // to the event loop; nothing polls.
    void commandStatesFollowChanges()
    {
        const QString file = path(QStringLiteral("states.nte"));
        writeNotes(file, shopping());
        start({file});
        text()->setFocus();
        QTRY_VERIFY(text()->hasFocus());
        // The commands' states are brought up to date in the event loop and not at the moment of
        // the change, so it has to run once before each look.
        QCoreApplication::processEvents();
        QAction* cut = frame()->action("editCut");
        QVERIFY(!cut->isEnabled());
        QTextCursor cursor = text()->textCursor();
        // Cut needs a selection, so selecting everything and clearing it again switches the
        // command on and off.
        cursor.select(QTextCursor::Document);
        text()->setTextCursor(cursor);
        QCoreApplication::processEvents();
        QVERIFY(cut->isEnabled());
        cursor.clearSelection();
        text()->setTextCursor(cursor);
        QCoreApplication::processEvents();
        QVERIFY(!cut->isEnabled());
        // A timer that runs may only be one that fires a single time; a repeating one would mean
        // the states are polled.
        for (QTimer* timer : frame()->findChildren<QTimer*>())
            QVERIFY(!timer->isActive() || timer->isSingleShot());
    }

    // --- the outline and the text pane

    void treeShapes_data()
    {
        QTest::addColumn<QList<quint32>>("levels");
        QTest::addColumn<QString>("shape");
        // The levels are the numbers stored in the file. In the shape, brackets hold a note's
        // sub-notes.
        QTest::newRow("1 2 2 1 2") << QList<quint32>{1, 2, 2, 1, 2} << "n1(n2 n3) n4(n5)";
        // A jump from 1 to 3 goes down a single step, so n2 lies under n1. From 3 to 2 is one step
        // up again, which is the top level here, so n3 stands beside n1.
        QTest::newRow("1 3 2") << QList<quint32>{1, 3, 2} << "n1(n2) n3";
        QTest::newRow("above 10")
            << QList<quint32>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 12, 1}
            << "n1(n2(n3(n4(n5(n6(n7(n8(n9(n10(n11(n12(n13) n14))))))))))) n15";
        // However large the jump, n2 and n3 go one step deeper each. Going back to 1, and then to
        // 0, stops at the top level.
        QTest::newRow("absurd levels")
            << QList<quint32>{0, 4000000000u, 0xFFFFFFFFu, 1, 0} << "n1(n2(n3)) n4 n5";
        QTest::newRow("first note deep") << QList<quint32>{5, 5, 1} << "n1 n2 n3";
        QTest::newRow("flat") << QList<quint32>{1, 1, 1, 1} << "n1 n2 n3 n4";
    }
    void treeShapes()
    {
        QFETCH(QList<quint32>, levels);
        QFETCH(QString, shape);
        QList<TestNote> notes;
        for (int i = 0; i < levels.size(); ++i)
            notes.append(
                {QStringLiteral("n%1").arg(i + 1), QStringLiteral("t%1").arg(i + 1), levels[i]});
        const QString file = path(QStringLiteral("shape.nte"));
        writeNotes(file, notes);
        start({file});
        // The function is called as ::shape() because the column of the same name hides it in this
        // test.
        QCOMPARE(::shape(tree()->rootItem()), shape);
        // Positions follow the outline order whatever the shape.
        QModelIndex item = tree()->rootItem();
        for (int pos = 1; pos <= levels.size(); ++pos) {
            // Steps from note to note in outline order, into sub-notes and out again. After as
            // many steps as there are notes there must be no next one.
            item = tree()->findNextItem(item);
            QVERIFY(item.isValid());
            QCOMPARE(item.data().toString(), QStringLiteral("n%1").arg(pos));
            QCOMPARE(tree()->itemPosition(item), pos);
        }
        QVERIFY(!tree()->findNextItem(item).isValid());
        QCOMPARE(tree()->countDescendants(tree()->rootItem()), unsigned(levels.size()));
        // Saving keeps the levels as they were, however the tree shows them.
        frame()->triggerAction("fileSave");
        // The file keeps the odd numbers: "1 3 2" is saved as 1, 3, 2, although the outline shows
        // n2 at the second step and n3 at the first.
        QList<quint32> saved;
        for (const TestNote& n : readNotes(file))
            saved << n.level;
        QCOMPARE(saved, levels);
    }

    // An outline nested thousands of levels deep neither overflows the stack when it is built,
    // walked or thrown away, nor takes the program down.
    void veryDeepOutline()
    {
        QList<TestNote> notes;
        // Each note is one level deeper than the one before, so the outline is a single chain of
        // 20,000 notes.
        for (int i = 1; i <= 20000; ++i)
            notes.append({QStringLiteral("d%1").arg(i), QString(), quint32(i)});
        const QString file = path(QStringLiteral("deep.nte"));
        writeNotes(file, notes);
        start({file});
        QModelIndex last = tree()->rootItem();
        // Goes down by a loop and not by recursion, so that the test itself needs no deep stack.
        while (tree()->model()->rowCount(last))
            last = tree()->model()->index(0, 0, last);
        QCOMPARE(tree()->itemPosition(last), 20000);
        QCOMPARE(tree()->countDescendants(tree()->rootItem()), 20000u);
        QVERIFY(tree()->itemPath(last).endsWith(QLatin1String("d19999\\d20000")));
        // The program is ended inside the test, so taking the chain apart is part of what is
        // tested.
        m_app.reset();
    }

    void itemPositionsAndPaths()
    {
        const QString file = path(QStringLiteral("paths.nte"));
        writeNotes(file, shopping());
        start({file});
        const QAbstractItemModel* model = tree()->model();
        const QModelIndex root = tree()->rootItem();
        // The first child of the first note, which is Fruit. Indexes are found by way of the model
        // here, to check the outline's own counting against it.
        const QModelIndex fruit = model->index(0, 0, model->index(0, 0, root));
        QCOMPARE(tree()->itemPosition(root), 0);
        QCOMPARE(tree()->itemPosition(fruit), 2);
        QCOMPARE(tree()->itemPosition(model->index(1, 0, root)), 3);
        // A path starts with the root's label, here the file's name, and joins the titles with
        // backslashes.
        QCOMPARE(tree()->itemPath(fruit), QStringLiteral("paths.nte\\Shopping\\Fruit"));
        // Counts all notes below the given one and not the note itself: Shopping has Fruit, and
        // Fruit has none.
        QCOMPARE(tree()->countDescendants(model->index(0, 0, root)), 1u);
        QCOMPARE(tree()->countDescendants(fruit), 0u);
        // An index that is not a row of the pane has no position.
        QCOMPARE(tree()->itemPosition(QModelIndex()), -1);
    }

    void autoExpandOverview()
    {
        const QString file = path(QStringLiteral("expand.nte"));
        writeNotes(file, {{"A", "", 1}, {"B", "", 2}, {"C", "", 3}});
        Registry::AutoExpandOverview.setValue(1);
        start({file});
        const QModelIndex a = tree()->indexAtPosition(1);
        // A and B have notes below them and must both be open; C has none.
        QVERIFY(tree()->isExpanded(a));
        QVERIFY(tree()->isExpanded(tree()->indexAtPosition(2)));
        m_app.reset();

        Registry::AutoExpandOverview.setValue(0);
        start({file});
        // The root is opened whatever the setting says, otherwise the outline would show no notes
        // at all.
        QVERIFY(tree()->isExpanded(tree()->rootItem()));
        QVERIFY(!tree()->isExpanded(tree()->indexAtPosition(1)));
    }

    void selectionWritesTextBack()
    {
        const QString file = path(QStringLiteral("writeback.nte"));
        writeNotes(file, shopping());
        start({file});
        type(QStringLiteral(" and bread"));
        QVERIFY(doc()->isModified());
        select(3);
        // The text went into the document when the selection moved away, without any save.
        QCOMPARE(doc()->nodeText(1), QStringLiteral("Milk and bread"));
        // The note from the device keeps its CR LF, edited or not.
        QCOMPARE(text()->text(), QStringLiteral("Call Bob\r\nEmail"));
        text()->moveCursor(QTextCursor::End);
        // The Return key adds a line end to a note that uses CR LF, and the stored text below has
        // CR LF there too, so the note does not end up with mixed line ends.
        QTest::keyClick(text(), Qt::Key_Return);
        QTest::keyClicks(text(), QStringLiteral("Done"));
        select(0);
        QCOMPARE(doc()->nodeText(3), QStringLiteral("Call Bob\r\nEmail\r\nDone"));
        QVERIFY(text()->isReadOnly());
        QVERIFY(text()->toPlainText().isEmpty());

        // Save writes what the pane holds.
        select(2);
        // This note is still selected when Save runs, so Save has to fetch its text from the pane
        // itself.
        type(QStringLiteral("apples"));
        frame()->triggerAction("fileSave");
        const QList<TestNote> saved = readNotes(file);
        QCOMPARE(saved.value(0).text, QStringLiteral("Milk and bread"));
        QCOMPARE(saved.value(1).text, QStringLiteral("apples"));
        QCOMPARE(saved.value(2).text, QStringLiteral("Call Bob\r\nEmail\r\nDone"));
        QVERIFY(!doc()->isModified());
    }

    // --- menus, buttons and which pane a command acts on

    void menusAsTheCommandTableGivesThem()
    {
        start();
        const QList<QAction*> menus = frame()->menuBar()->actions();
        QCOMPARE(menus.size(), 3);
        // Writes a menu as a list of lines: "-" for a separator, the text with ">" for a submenu,
        // and two more spaces in front for each level down.
        auto describe = [](QMenu* menu) {
            QStringList items;
            std::function<void(QMenu*, const QString&)> walk = [&](QMenu* m,
                                                                   const QString& prefix) {
                for (QAction* a : m->actions()) {
                    if (a->isSeparator())
                        items << prefix + QStringLiteral("-");
                    else if (a->menu()) {
                        items << prefix + shown(a->text()) + QStringLiteral(">");
                        walk(a->menu(), prefix + QStringLiteral("  "));
                    } else
                        items << prefix + shown(a->text());
                }
            };
            walk(menu, QString());
            return items;
        };
        QCOMPARE(shown(menus[0]->text()), QStringLiteral("File"));
        // No document has been opened here, so the list of recent ones has just its separator and
        // the command that clears it.
        QCOMPARE(describe(menus[0]->menu()),
                 QStringList({"New", "Open...", "Open Recent>", "  -", "  Clear List", "Import...",
                              "Save", "Save As...", "Revert to Backup...", "-", "Exit"}));
        QCOMPARE(shown(menus[1]->text()), QStringLiteral("Edit"));
        QCOMPARE(describe(menus[1]->menu()), QStringList({"Undo",
                                                          "Redo",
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
                                                          "  Collapse All",
                                                          "  -",
                                                          "  New Note Below",
                                                          "  New Sub-Note",
                                                          "  Insert Note...",
                                                          "  Insert Sub-Note...",
                                                          "  Insert Outline from File...",
                                                          "  -",
                                                          "  Move Up",
                                                          "  Move Down",
                                                          "  Indent",
                                                          "  Outdent",
                                                          "  Sort Sub-Notes",
                                                          "  -",
                                                          "  Focus on Note",
                                                          "  Focus Out",
                                                          "  -",
                                                          "  Delete Note",
                                                          "-",
                                                          "Replace...",
                                                          "Find...",
                                                          "Find next",
                                                          "Find previous",
                                                          "-",
                                                          "Filter Notes...",
                                                          "Go to Note..."}));
        QCOMPARE(shown(menus[2]->text()), QStringLiteral("Tools"));
        QCOMPARE(describe(menus[2]->menu()),
                 QStringList({"Export>", "  As Note...", "  Text File...", "  To Clipboard...",
                              "  OPML...", "  Markdown...", "  Web Page...", "-", "Dates>",
                              "  Calendar...", "  -", "  Specify...", "-", "Options...", "-",
                              "About..."}));

        QToolBar* bar = frame()->findChild<QToolBar*>(QStringLiteral("commandBar"));
        QVERIFY(bar);
        QStringList tips;
        for (QAction* a : bar->actions()) {
            // Buttons without text need a picture, so an empty icon would leave nothing to click
            // on.
            QVERIFY(!a->icon().isNull());
            tips << a->toolTip();
        }
        // The buttons are told apart by their tooltips, in the order they stand in the bar; the
        // first has an empty one.
        QCOMPARE(tips, QStringList({"", "Insert note", "Insert sub-note", "Find next occurence",
                                    "Replace next occurence"}));
        QCOMPARE(frame()->action("fileSaveAs")->statusTip(),
                 QStringLiteral("Save the active document with a new name"));
    }

    void buttonMenus()
    {
        start();
        // The command shows the pop-up and returns, so the menu can be looked at straight away and
        // has to be closed by the test.
        frame()->triggerAction("editMenuButton");
        QMenu* menu = frame()->lastButtonMenu();
        QVERIFY(menu);
        QStringList items;
        for (QAction* a : menu->actions())
            items << (a->isSeparator() ? QStringLiteral("-") : shown(a->text()));
        QCOMPARE(items, QStringList({"Cut", "Copy", "Paste", "-", "Undo", "Redo"}));
        menu->close();
        frame()->triggerAction("noteMenuButton");
        items.clear();
        for (QAction* a : frame()->lastButtonMenu()->actions())
            items << (a->isSeparator() ? QStringLiteral("-") : shown(a->text()));
        QCOMPARE(items, QStringList({"Insert Item", "Insert Sub-Item", "-", "Delete Item"}));
        frame()->lastButtonMenu()->close();
    }

    // Choosing a command moves the keyboard focus to the menu bar (Alt, F10, Escape out of a
    // menu) or to the open menu. The Edit menu and the button's pop-up still offer, and do, what
    // Ctrl+X, C, V and Z would do in the pane that had the focus before.
    void editMenusServeThePaneFocusedBefore()
    {
        const QString file = path(QStringLiteral("menus.nte"));
        writeNotes(file, shopping());
        start({file});
        QMenuBar* bar = frame()->menuBar();
        QMenu* editMenu = nullptr;
        // The menu is found by its title as shown, so its place in the bar does not matter.
        for (QAction* title : bar->actions()) {
            if (shown(title->text()) == QLatin1String("Edit"))
                editMenu = title->menu();
        }
        QVERIFY(editMenu);
        // The order gives the places in the state strings below: "1100" means Cut and Copy are
        // offered, Paste and Undo are not.
        const QList<const char*> ids{"editCut", "editCopy", "editPaste", "editUndo"};
        // Opens the Edit menu with the menu bar holding the keyboard; "1" for each of Cut, Copy,
        // Paste and Undo it offers.
        const auto openEditMenu = [&] {
            // Puts the focus where it is when a user opens a menu from the keyboard. If a step
            // does not happen, a sentence comes back in place of the digits and shows up in the
            // failed comparison.
            bar->setFocus(Qt::MenuBarFocusReason);
            if (!QTest::qWaitFor([&] { return bar->hasFocus(); }))
                return QStringLiteral("menu bar without focus");
            // popup() returns at once, so the test can go on while the menu is open.
            editMenu->popup(frame()->mapToGlobal(QPoint(0, 0)));
            if (!QTest::qWaitFor([&] { return editMenu->isVisible(); }))
                return QStringLiteral("menu not shown");
            QString state;
            for (const char* id : ids)
                state += frame()->action(id)->isEnabled() ? u'1' : u'0';
            return state;
        };
        // The same for the button's pop-up: it is built with its items' states.
        const auto openButtonMenu = [&] {
            bar->setFocus(Qt::MenuBarFocusReason);
            if (!QTest::qWaitFor([&] { return bar->hasFocus(); }))
                return QStringLiteral("menu bar without focus");
            frame()->triggerAction("editMenuButton");
            QString state;
            for (QAction* item : frame()->lastButtonMenu()->actions()) {
                if (!item->isSeparator())
                    state += item->isEnabled() ? u'1' : u'0';
            }
            return state; // Cut, Copy, Paste, Undo, Redo, as the pop-up lists them
        };
        // Finds an item of the pop-up by its shown text, or gives null when there is none.
        const auto buttonItem = [&](const char* text) -> QAction* {
            for (QAction* item : frame()->lastButtonMenu()->actions()) {
                if (shown(item->text()) == QLatin1String(text))
                    return item;
            }
            return nullptr;
        };

        // A note selected in the outline: the menu cuts it, the pop-up pastes it after Work.
        select(2); // Fruit
        tree()->setFocus();
        QTRY_VERIFY(tree()->hasFocus());
        // With Fruit selected in the outline there is a note to cut or copy, nothing yet to paste,
        // and no step to undo.
        QCOMPARE(openEditMenu(), QStringLiteral("1100"));
        frame()->action("editCut")->trigger();
        editMenu->close();
        tree()->setFocus();
        QTRY_VERIFY(tree()->hasFocus());
        select(3); // Work
        // A cut changes nothing yet: nothing to undo or redo.
        QCOMPARE(openButtonMenu(), QStringLiteral("11100"));
        QVERIFY(buttonItem("Paste"));
        buttonItem("Paste")->trigger();
        frame()->lastButtonMenu()->close();
        // Fruit has moved from under Shopping to a place after Work, on Work's level; there are
        // still three notes.
        QCOMPARE(notes(doc()->nodeList()), QList<TestNote>({{"Shopping", "Milk", 1, 3},
                                                            {"Work", "Call Bob\r\nEmail", 1},
                                                            {"Fruit", "", 1, 0}}));

        // The text focused: the menus offer the text's commands and act on the text.
        QApplication::clipboard()->setText(QStringLiteral("clip"));
        // After the move Work is at position 2 and Fruit at 3.
        select(2); // Work
        text()->setFocus();
        QTRY_VERIFY(text()->hasFocus());
        // The first five characters of "Call Bob", which are "Call " with its space.
        text()->setSelection(0, 5);
        // Undo is not offered although the outline has a step to undo: the text had the focus, and
        // its own history is empty.
        QCOMPARE(openEditMenu(), QStringLiteral("1110"));
        frame()->action("editCut")->trigger();
        editMenu->close();
        QCOMPARE(text()->text(), QStringLiteral("Bob\r\nEmail"));
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("Call "));
        text()->setFocus();
        QTRY_VERIFY(text()->hasFocus());
        // After the cut nothing is selected, so Cut and Copy are off. The cut text can be pasted
        // and the cut undone, and there is nothing to redo.
        QCOMPARE(openButtonMenu(), QStringLiteral("00110"));
        buttonItem("Undo")->trigger();
        frame()->lastButtonMenu()->close();
        QCOMPARE(text()->text(), QStringLiteral("Call Bob\r\nEmail"));
        // Nothing of this reached the outline.
        QCOMPARE(doc()->nodeList().count(), 3);
    }

    void splitterStartsAtTheScreenRule_data()
    {
        QTest::addColumn<int>("screen");
        QTest::addColumn<int>("top");
        // The rows agree with half of the height less 48, in whole numbers: 320 gives 136, 321
        // gives 136 as well, and 1080 gives 516.
        QTest::newRow("320") << 320 << 136;
        QTest::newRow("321") << 321 << 136;
        QTest::newRow("1080") << 1080 << 516;
    }
    void splitterStartsAtTheScreenRule()
    {
        QFETCH(int, screen);
        QFETCH(int, top);
        QCOMPARE(MainWindow::topPaneHeight(screen), top);
        start();
        const QList<int> sizes = frame()->splitter()->sizes();
        QCOMPARE(sizes.size(), 2);
        QVERIFY(sizes[0] < sizes[1]); // the outline gets a little less than half
    }

    void commandsReachTheOtherPane()
    {
        const QString file = path(QStringLiteral("route.nte"));
        writeNotes(file, shopping());
        ScriptedPrompter prompter;
        start({file});

        // An outline command while the text pane has the focus.
        text()->setFocus();
        // Waits until the window itself counts the text pane as the active one, because that is
        // what the commands are sent by.
        QTRY_COMPARE(frame()->activeView(), static_cast<QWidget*>(text()));
        QVERIFY(frame()->isActionEnabled("fileNew"));
        frame()->triggerAction("fileNew");
        // The dialog was asked for, but no newDocument function is set and the document stays: the
        // count of notes further down builds on it.
        QCOMPARE(prompter.newDocumentRequests.size(), 1);

        // The Edit commands belong to the pane with the focus: with the outline focused, Paste is
        // the outline's, available once a note was copied; with the text focused, the text's.
        tree()->setFocus();
        QTRY_COMPARE(frame()->activeView(), static_cast<QWidget*>(tree()));
        QVERIFY(tree()->hasFocus());
        QVERIFY(!frame()->isActionEnabled("editPaste"));
        QVERIFY(frame()->triggerAction("editCopy"));
        QVERIFY(frame()->isActionEnabled("editPaste"));
        QVERIFY(frame()->triggerAction("editPaste"));
        // The three notes and a copy of the selected one with its sub-note make 5.
        QCOMPARE(doc()->nodeList().count(), 5); // Shopping with Fruit, copied
        text()->setFocus();
        QTRY_COMPARE(frame()->activeView(), static_cast<QWidget*>(text()));
        QVERIFY(frame()->isActionEnabled("editPaste"));

        // With the text pane still focused, none of these commands may be switched off just
        // because it belongs to the outline or the document.
        for (const char* id :
             {"fileNew",        "fileOpen",     "fileSave",       "fileSaveAs",    "appExit",
              "appAbout",       "toolsOptions", "noteInsert",     "noteInsertSub", "noteDelete",
              "noteChangeIcon", "noteExpand",   "noteExpandAll",  "noteCatalogue", "datesCalendar",
              "datesSpecify",   "editFind",     "editReplace",    "findNext",      "replaceNext",
              "exportText",     "exportNote",   "exportClipboard"})
            QVERIFY2(frame()->isActionEnabled(id), id);
    }
};

// A child run: the whole program started on `file` with an answer to nothing, as a user starts
// it; it says what the window shows about the document's lock and what a save would be told, and
// ends.
int openInWindow(const QString& file)
{
    // Declared before the program, so it is there for questions asked during start-up and is still
    // there while the program is taken down.
    ScriptedPrompter prompter;
    Application app;
    // The test compares the exit code with 0, so a start that failed is told apart by this number.
    if (!app.initInstance({file}))
        return 3;
    NoteDocument* doc = app.document();
    auto* note = app.mainFrame()->findChild<QLabel*>(QStringLiteral("lockNote"));
    // The quiet save of closing the window, which asks where the changes go instead.
    doc->setModifiedFlag(true);
    // The save of a held document leads to the question where the changes go. Cancel answers it
    // without writing anything.
    prompter.failedSaveAnswers << FailedSaveAnswer::Cancel;
    doc->settleChanges();
    // The order of these five lines is what plantedLockFile reads them by. The fourth is the
    // reason given with the question or, if there was none, the first message box's text.
    const QByteArray lines =
        (doc->isReadOnly() ? QStringLiteral("read-only") : QStringLiteral("writable")).toUtf8() +
        '\n' + (note && !note->isHidden() ? note->text() : QString()).toUtf8() + '\n' +
        app.mainFrame()->windowTitle().toUtf8() + '\n' +
        prompter.failedSaveReasons.value(0, prompter.messages.value(0)).toUtf8() + '\n' +
        shape(app.mainFrame()->tallyView()->rootItem()).toUtf8() + '\n';
    // Written by its length, and flushed, so the whole text is on its way to the parent before the
    // program is taken down.
    std::fwrite(lines.constData(), 1, size_t(lines.size()), stdout);
    std::fflush(stdout);
    // The change was made up for the question; taking it back leaves nothing to save or ask about
    // when the program ends.
    doc->setModifiedFlag(false);
    return 0;
}

int main(int argc, char** argv)
{
    // A child run keeps the home of the test that started it.
    if (argc > 2 && std::strcmp(argv[1], kOpenInWindow) == 0) {
        // A child run needs a QApplication of its own here, made before any window; the ordinary
        // run leaves its set-up to runGuiTests().
        QApplication app(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("Jotterwick"));
        // Arguments arrive as bytes in the system's encoding, so the path is converted from that.
        return openInWindow(QString::fromLocal8Bit(argv[2]));
    }
    // Without the marker and a file behind it the program is the test run itself and hands its
    // arguments to the test runner.
    return runGuiTests<TestShell>(argc, argv);
}
#include "test_shell.moc"
