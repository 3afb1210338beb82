// SPDX-License-Identifier: GPL-3.0-or-later
// Recovery after a crash: the copies kept of unsaved changes, their removal, and what the next
// start offers. The program is killed for real by running this test program again as a child
// that writes recovery data, or holds it, until it is killed.

#include "AnotherUser.h"
#include "FileSizeLimit.h"
#include "ModalDialogs.h"
#include "NoteFiles.h"
#include "NoteLists.h"
#include "ProgramWindow.h"
#include "ScriptedPrompter.h"

#include "app/AppPrompter.h"
#include "app/Application.h"
#include "app/DocumentController.h"
#include "app/MainWindow.h"
#include "app/SingleInstance.h"
#include "app/text/NoteTextView.h"
#include "core/document/DocumentRecovery.h"
#include "core/document/FileWatch.h"
#include "core/document/NoteDocument.h"
#include "core/document/RecoveryStore.h"
#include "core/document/RegistryValues.h"
#include "core/io/Archive.h"
#include "core/io/ArchiveFile.h"
#include "core/io/NativeFile.h"
#include "core/outline/NoteArchive.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QMessageBox>
#include <QProcess>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>
#include <sys/stat.h>

namespace {

QStringList recoveryFiles()
{
    return QDir(RecoveryEntry::folder()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

QStringList recoveryFiles(const char* suffix)
{
    return QDir(RecoveryEntry::folder())
        .entryList({QStringLiteral("*") + QLatin1String(suffix)}, QDir::Files | QDir::Hidden,
                   QDir::Name);
}

QString onlyNotesFile()
{
    const QStringList notes = recoveryFiles(".nte");
    return notes.size() == 1 ? QDir(RecoveryEntry::folder()).filePath(notes[0]) : QString();
}

// The outline a writing child stores as its version `v`: more notes with every version, each
// naming it, so a file can be checked to be one version whole.
QList<TestNote> version(int v)
{
    QList<TestNote> notes;
    const QString filler = QString(3000, QLatin1Char('x'));
    for (int i = 0; i < 200 + 10 * v; ++i)
        notes.append({QStringLiteral("v%1 n%2").arg(v).arg(i), filler, 1u + (i % 3 ? 1u : 0u)});
    if (!notes.isEmpty())
        notes[0].level = 1;
    return notes;
}

// --- the child's parts

// Fills a document with version after version and writes each through the recovery keeper's
// worker thread, saying which version is on the disk, until it is killed.
int writeRecoveryForever()
{
    NoteDocument doc;
    DocumentController controller(&doc);
    controller.useRecovery(true);
    doc.onFileNew();
    for (int v = 1;; ++v) {
        NoteList& list = doc.nodeList();
        list = make(version(v));
        doc.setModifiedFlag(true);
        controller.recovery()->tick();
        controller.recovery()->waitForWrite();
        std::printf("%d\n", v);
        std::fflush(stdout);
    }
}

// Writes one copy of the document `path`, then dies while the next one, complete, is being put
// in its place, as a kill at the worst moment would leave it.
int dieWhileWritingRecovery(const QString& path)
{
    QString error;
    if (!RecoveryEntry::makeFolder(&error))
        return 2;
    std::unique_ptr<RecoveryEntry> entry = RecoveryEntry::create(path, &error);
    if (!entry)
        return 3;
    NoteList first = make({{QStringLiteral("First"), QStringLiteral("kept"), 1}});
    if (!entry->write(first).isOk())
        return 4;
    NativeFileTesting::refuseUnnamedTemporaries = true;
    NativeFileTesting::onTemporaryWritten = [](const QByteArray& name) {
        if (!name.isEmpty())
            ::raise(SIGKILL);
    };
    NoteList second = make({{QStringLiteral("Second"), QStringLiteral("lost"), 1}});
    entry->write(second);
    return 5;
}

// Makes the entry of the document `path` (empty: untitled) with one note holding `text`, says so,
// and keeps it until killed, as a running copy of the program would. The document's file, when
// there is one, is known as it is now.
int holdEntry(const QString& path, const QString& text)
{
    QString error;
    if (!RecoveryEntry::makeFolder(&error))
        return 2;
    std::unique_ptr<RecoveryEntry> entry = RecoveryEntry::create(path, &error);
    if (!entry)
        return 3;
    RecoveryEntry::KnownFile known;
    if (!path.isEmpty() && QFileInfo::exists(path)) {
        NoteList read;
        const FileOutcome outcome =
            loadArchiveFile(path, [&](Archive& ar) { NoteArchive::readNotes(ar, read); });
        known = {outcome.identity, outcome.digest};
    }
    NoteList list =
        make({{QStringLiteral("Recovered"), text, 1}, {QStringLiteral("Child"), {}, 2}});
    if (!entry->write(list, known).isOk())
        return 4;
    std::printf("ready\n");
    std::fflush(stdout);
    for (;;)
        QThread::sleep(60);
}

// Starts the whole program as a user starts it, answering Later to every recovery question, and
// says what it asked and told: "question: <document>" and "message: <text>" lines, each message
// on one line.
int startProgramAndTell()
{
    ScriptedPrompter prompter;
    Application app;
    const bool started = app.initInstance({});
    QByteArray lines;
    for (const RecoveryQuestion& question : std::as_const(prompter.recoveryQuestions))
        lines += "question: " + question.document.toUtf8() + '\n';
    for (const QString& message : std::as_const(prompter.messages))
        lines +=
            "message: " + QString(message).replace(QLatin1Char('\n'), QLatin1Char('|')).toUtf8() +
            '\n';
    std::fwrite(lines.constData(), 1, size_t(lines.size()), stdout);
    std::fflush(stdout);
    return started ? 0 : 3;
}

// A child run of this program: a copy of Jotterwick that is to be killed.
struct Child
{
    QProcess process;
    ~Child()
    {
        process.kill();
        process.waitForFinished();
    }
    void start(const QStringList& args)
    {
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QCoreApplication::applicationFilePath(), args);
        QVERIFY(process.waitForStarted(20000));
    }
    void kill()
    {
        process.kill();
        QVERIFY(process.waitForFinished(20000));
    }
};

void holdEntryInChild(Child& child, const QString& path, const QString& text)
{
    child.start({QStringLiteral("--hold-recovery-entry"), path, text});
    QVERIFY(child.process.waitForReadyRead(20000));
    QCOMPARE(child.process.readLine().trimmed(), QByteArray("ready"));
}

// What a crash leaves: the entry of a program that was killed while holding it.
void leaveEntryOfKilledCopy(const QString& path, const QString& text)
{
    Child child;
    holdEntryInChild(child, path, text);
    child.kill();
}

void setWrittenAt(const QString& notesFile, const QDateTime& time)
{
    QFile file(notesFile);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(time, QFileDevice::FileModificationTime));
}

} // namespace

class TestRecovery : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    ProgramWindow m_window;

    QString path(const QString& name) const { return m_dir.filePath(name); }
    NoteDocument* doc() const { return m_window.doc(); }
    MainWindow* frame() const { return m_window.frame(); }
    DocumentRecovery* recovery() const { return frame()->documentController()->recovery(); }

    void start(const QStringList& args = {})
    {
        m_window.app = std::make_unique<Application>();
        QVERIFY(m_window.app->initInstance(args));
    }

    void select(int pos)
    {
        const QModelIndex item = m_window.tree()->indexAtPosition(pos);
        QVERIFY(item.isValid());
        m_window.tree()->setCurrentIndex(item);
    }

    void type(const QString& text)
    {
        m_window.text()->setFocus();
        m_window.text()->moveCursor(QTextCursor::End);
        QTest::keyClicks(m_window.text(), text);
    }

    // One tick of the recovery timer, waited for.
    void writeRecovery()
    {
        recovery()->tick();
        recovery()->waitForWrite();
    }

    QList<TestNote> shopping() const
    {
        return {{"Shopping", "Milk", 1, 3}, {"Fruit", "", 2, 0}, {"Work", "Call Bob", 1}};
    }

    // Starts on a document with one typed change whose recovery copy is written.
    void startWithRecoveryData(const QString& file)
    {
        m_window.startOn(file, shopping());
        select(1);
        type(QStringLiteral(" typed"));
        writeRecovery();
        QVERIFY(!onlyNotesFile().isEmpty());
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void init()
    {
        clearSettings();
        keepQuietSaves();
        QDir(RecoveryEntry::folder()).removeRecursively();
    }

    void cleanup() { m_window.app.reset(); }

    // --- the copy while the document is modified

    // After the interval the changes, with the text still in the text pane, are in the recovery
    // folder; neither the document file nor the pane (its undo, its caret) is touched.
    void writtenAfterTheInterval()
    {
        const QString file = path(QStringLiteral("notes.nte"));
        m_window.startOn(file, shopping());
        const QByteArray before = fileBytes(file);
        QVERIFY(!recovery()->isTimerActive()); // nothing to keep while unmodified
        QCOMPARE(recovery()->intervalMs(), 60 * 1000);
        select(1);
        type(QStringLiteral(" and eggs"));
        QVERIFY(recovery()->isTimerActive());
        QVERIFY(recoveryFiles().isEmpty());

        recovery()->setIntervalMsForTesting(20);
        QTRY_VERIFY(!onlyNotesFile().isEmpty() && QFileInfo(onlyNotesFile()).size() > 0);
        recovery()->waitForWrite();
        QList<TestNote> expected = shopping();
        expected[0].text = QStringLiteral("Milk and eggs");
        QCOMPARE(readNotes(onlyNotesFile()), expected);
        QCOMPARE(recovery()->entry()->documentPath(), file);

        QCOMPARE(fileBytes(file), before);
        QCOMPARE(doc()->nodeText(1), QStringLiteral("Milk")); // not stored into the note
        QVERIFY(m_window.text()->document()->isUndoAvailable());
        QCOMPARE(m_window.text()->textCursor().position(), 13);
        QVERIFY(doc()->isModified());

        // Private to the user.
        struct stat st = {};
        QCOMPARE(::stat(QFile::encodeName(RecoveryEntry::folder()).constData(), &st), 0);
        QCOMPARE(st.st_mode & 0777, 0700u);
        for (const char* suffix : {".nte", ".info"}) {
            const QString file =
                QDir(RecoveryEntry::folder()).filePath(recoveryFiles(suffix).value(0));
            QCOMPARE(::stat(QFile::encodeName(file).constData(), &st), 0);
            QCOMPARE(st.st_mode & 0077, 0u);
        }

        // Left alone, the document is not written again; a change is.
        recovery()->setIntervalMsForTesting(60 * 60 * 1000);
        recovery()->tick();
        QVERIFY(!recovery()->isWriting());
        type(QStringLiteral(" and ham"));
        recovery()->tick();
        QVERIFY(recovery()->isWriting());
        recovery()->waitForWrite();
        QCOMPARE(readNotes(onlyNotesFile()).value(0).text, QStringLiteral("Milk and eggs and ham"));
        recovery()->tick();
        QVERIFY(!recovery()->isWriting());
        doc()->setNodeTitle(3, QStringLiteral("Job"));
        recovery()->tick();
        QVERIFY(recovery()->isWriting());
        recovery()->waitForWrite();
        QCOMPARE(readNotes(onlyNotesFile()).value(2).title, QStringLiteral("Job"));
    }

    // The copy keeps what the file's note block does: ids, times, done marks.
    void copiesCarryTheNoteBlock()
    {
        const QString file = path(QStringLiteral("block.nte"));
        m_window.startOn(file, shopping());
        Note* first = doc()->nodeList().at(1);
        first->setCreated(1'600'000'000'000);
        first->setModified(1'650'000'000'000);
        first->setDone(true);
        const quint64 id = first->id();
        select(3);
        type(QStringLiteral(" typed"));
        writeRecovery();
        NoteList copy;
        QVERIFY(loadArchiveFile(onlyNotesFile(), [&](Archive& ar) {
                    QCOMPARE(NoteArchive::readNotes(ar, copy), NoteArchive::Block::Read);
                }).isOk());
        QCOMPARE(copy.count(), 3);
        QCOMPARE(copy.at(1)->idIfAny(), id);
        QCOMPARE(copy.at(1)->created(), 1'600'000'000'000);
        QCOMPARE(copy.at(1)->modified(), 1'650'000'000'000);
        QVERIFY(copy.at(1)->isDone());
        QVERIFY(!copy.at(2)->isDone());
    }

    // A change of the outline's shape alone, every title and text as it was, is a change too: the
    // next copy holds the new shape, or a crash would bring back the old one.
    void structureOnlyChangesAreCopied_data()
    {
        QTest::addColumn<int>("selected");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("after");
        // A(A1(A1a) A2) B C(C1)
        QTest::newRow("indent") << 5 << QStringLiteral("noteIndent") << "A(A1(A1a) A2 B) C(C1)";
        QTest::newRow("indent a sub-tree")
            << 6 << QStringLiteral("noteIndent") << "A(A1(A1a) A2) B(C(C1))";
        QTest::newRow("outdent") << 2 << QStringLiteral("noteOutdent") << "A(A2) A1(A1a) B C(C1)";
        QTest::newRow("outdent the deepest")
            << 3 << QStringLiteral("noteOutdent") << "A(A1 A1a A2) B C(C1)";
        QTest::newRow("move up") << 5 << QStringLiteral("noteMoveUp") << "B A(A1(A1a) A2) C(C1)";
        QTest::newRow("move down")
            << 2 << QStringLiteral("noteMoveDown") << "A(A2 A1(A1a)) B C(C1)";
    }
    void structureOnlyChangesAreCopied()
    {
        QFETCH(int, selected);
        QFETCH(QString, command);
        QFETCH(QString, after);
        ScriptedPrompter prompter;
        m_window.startOn(path(QStringLiteral("shape.nte")), {{"A", "a", 1},
                                                             {"A1", "a1", 2},
                                                             {"A1a", "a1a", 3},
                                                             {"A2", "a2", 2},
                                                             {"B", "b", 1},
                                                             {"C", "c", 1},
                                                             {"C1", "c1", 2}});
        // A first change, of the note's icon, and its copy.
        select(selected);
        prompter.iconAnswers << 5;
        QVERIFY(frame()->triggerAction("noteChangeIcon"));
        writeRecovery();
        QCOMPARE(readNotes(onlyNotesFile()), notes(doc()->nodeList()));

        QVERIFY(frame()->triggerAction(command));
        QCOMPARE(shape(m_window.tree()->rootItem()), after);
        recovery()->tick();
        QVERIFY(recovery()->isWriting());
        recovery()->waitForWrite();
        QCOMPARE(readNotes(onlyNotesFile()), notes(doc()->nodeList()));
    }

    // Whatever ends the changes ends their recovery data.
    void removedWhenTheChangesEnd_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("save") << "save";
        QTest::newRow("save as") << "save as";
        QTest::newRow("close (saves quietly)") << "close";
        QTest::newRow("exit, changes discarded") << "exit discard";
        QTest::newRow("new document") << "new";
        QTest::newRow("open another file") << "open";
    }
    void removedWhenTheChangesEnd()
    {
        QFETCH(QString, how);
        ScriptedPrompter prompter;
        const QString file = path(QStringLiteral("ends.nte"));
        const QString other = path(QStringLiteral("other.nte"));
        writeNotes(other, {{"Other", "", 1}});
        startWithRecoveryData(file);

        if (how == QLatin1String("save")) {
            frame()->triggerAction("fileSave");
        } else if (how == QLatin1String("save as")) {
            prompter.fileAnswers << path(QStringLiteral("ends copy.nte"));
            frame()->triggerAction("fileSaveAs");
        } else if (how == QLatin1String("close")) {
            QVERIFY(frame()->close());
        } else if (how == QLatin1String("exit discard")) {
            prompter.messageAnswers << MessageAnswer::Discard;
            doc()->setExitRequested();
            QVERIFY(frame()->close());
        } else if (how == QLatin1String("new")) {
            QVERIFY(doc()->onFileNew().done());
        } else if (how == QLatin1String("open")) {
            frame()->documentController()->openChosenFile(other);
        }
        QCOMPARE(recoveryFiles(), QStringList());
        if (frame()->isVisible())
            QVERIFY(!recovery()->isTimerActive());
    }

    // The setting at 0 stops the copies and takes away the one there is.
    void settingToZeroStopsTheCopies()
    {
        ScriptedPrompter prompter;
        startWithRecoveryData(path(QStringLiteral("zero.nte")));
        prompter.editOptions = [](Preferences& options) { options.m_recoveryMinutes = 0; };
        frame()->documentController()->editPreferences();
        QCOMPARE(Registry::RecoveryMinutes.value(), 0);
        QVERIFY(!recovery()->isTimerActive());
        QCOMPARE(recoveryFiles(), QStringList());
        type(QStringLiteral(" more"));
        QVERIFY(!recovery()->isTimerActive());

        prompter.editOptions = [](Preferences& options) { options.m_recoveryMinutes = 5; };
        frame()->documentController()->editPreferences();
        QVERIFY(recovery()->isTimerActive());
        QCOMPARE(recovery()->intervalMs(), 5 * 60 * 1000);
    }

    // Closing while a write runs waits for it: the copy on the disk is whole.
    void shuttingDownDuringAWrite()
    {
        QList<TestNote> many;
        for (int i = 0; i < 20000; ++i)
            many.append({QStringLiteral("note %1").arg(i), QString(200, QLatin1Char('t')), 1});
        m_window.startOn(path(QStringLiteral("big.nte")), many);
        select(1);
        type(QStringLiteral("!"));
        recovery()->tick();
        recovery()->tick(); // skipped, not doubled
        QVERIFY(recovery()->isWriting());
        m_window.app.reset(); // as when the session ends under the program
        const QList<TestNote> written = readNotes(onlyNotesFile());
        QCOMPARE(written.size(), many.size());
        QCOMPARE(written[0].text, QString(200, QLatin1Char('t')) + QLatin1Char('!'));
    }

    // A full disk or a folder that cannot be made: the document is untouched and the user is
    // told once, in the status bar, until a copy works again.
    void failedCopiesAreToldOnce()
    {
        QList<TestNote> notes;
        for (int i = 0; i < 50; ++i)
            notes.append({QStringLiteral("note %1").arg(i), QString(500, QLatin1Char('n')), 1});
        const QString file = path(QStringLiteral("full.nte"));
        m_window.startOn(file, notes);
        const QByteArray before = fileBytes(file);
        QSignalSpy shown(frame()->statusBar(), &QStatusBar::messageChanged);
        select(1);
        type(QStringLiteral(" typed"));
        {
            FileSizeLimit limit(4096);
            QVERIFY(limit.isSet());
            writeRecovery();
            writeRecovery();
        }
        QStringList messages;
        for (const QList<QVariant>& args : std::as_const(shown))
            if (!args.value(0).toString().isEmpty())
                messages << args.value(0).toString();
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages[0].startsWith(QStringLiteral("Recovery data could not be written")),
                 qPrintable(messages[0]));
        QVERIFY(messages[0].contains(QDir::toNativeSeparators(RecoveryEntry::folder())));
        QCOMPARE(fileBytes(file), before);
        QVERIFY(doc()->isModified());
        // What was there before stays whole: here nothing had been written.
        QCOMPARE(QFileInfo(onlyNotesFile()).size(), 0);

        // Room again: the copy is written and no more is said.
        writeRecovery();
        QCOMPARE(readNotes(onlyNotesFile()).value(0).text, notes[0].text + QLatin1String(" typed"));

        // A folder that cannot be made is told again once, now that a copy had worked.
        frame()->triggerAction("fileSave");
        QDir(RecoveryEntry::folder()).removeRecursively();
        QFile blocker(RecoveryEntry::folder());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        shown.clear();
        type(QStringLiteral(" again"));
        writeRecovery();
        writeRecovery();
        messages.clear();
        for (const QList<QVariant>& args : std::as_const(shown))
            if (!args.value(0).toString().isEmpty())
                messages << args.value(0).toString();
        QCOMPARE(messages.size(), 1);
        QVERIFY(messages[0].startsWith(QStringLiteral("Recovery data could not be written")));
        QVERIFY(QFile::remove(RecoveryEntry::folder()));
    }

    // --- the next start

    // A copy that is still running keeps its entry: it is neither offered nor removed. Once the
    // copy is killed, the next start offers it, with the document and the time.
    void offeredOnlyOnceItsProgramIsGone()
    {
        const QString file = path(QStringLiteral("held.nte"));
        writeNotes(file, shopping());
        Child child;
        holdEntryInChild(child, file, QStringLiteral("from the child"));
        const QStringList held = recoveryFiles();
        QCOMPARE(held.size(), 3);

        {
            ScriptedPrompter prompter;
            prompter.recoveryAnswers << RecoveryAnswer::Discard;
            start({file});
            QVERIFY(prompter.recoveryQuestions.isEmpty());
            m_window.app.reset();
        }
        QCOMPARE(recoveryFiles(), held);

        child.kill();
        ScriptedPrompter prompter;
        start({file});
        QCOMPARE(prompter.recoveryQuestions.size(), 1);
        const RecoveryQuestion& question = prompter.recoveryQuestions[0];
        QCOMPARE(question.document,
                 QStringLiteral("held.nte in %1").arg(QDir::toNativeSeparators(m_dir.path())));
        QVERIFY2(question.time.endsWith(QLatin1String(" today")), qPrintable(question.time));
        QCOMPARE(question.othersWaiting, 0);
        // Later: the file named opens, and the entry waits for the next start.
        QCOMPARE(doc()->nodeText(1), QStringLiteral("Milk"));
        QVERIFY(!doc()->isModified());
        QCOMPARE(recoveryFiles(".nte").size(), 1);
        QCOMPARE(recoveryFiles(".info").size(), 1);
        m_window.app.reset();
        prompter.recoveryQuestions.clear();
        start();
        QCOMPARE(prompter.recoveryQuestions.size(), 1);
    }

    // What Later kept is not overwritten when the same document gets new changes: they have an
    // entry of their own, and the next start offers both.
    void laterKeepsItWhileTheDocumentChangesAgain()
    {
        const QString file = path(QStringLiteral("twice.nte"));
        writeNotes(file, shopping());
        leaveEntryOfKilledCopy(file, QStringLiteral("first run"));
        const QString kept = onlyNotesFile();
        const QByteArray keptBytes = fileBytes(kept);

        ScriptedPrompter prompter;
        start({file}); // Later
        QCOMPARE(prompter.recoveryQuestions.size(), 1);
        select(1);
        type(QStringLiteral(" second run"));
        writeRecovery();
        QCOMPARE(fileBytes(kept), keptBytes);
        QCOMPARE(recoveryFiles(".nte").size(), 2);
        m_window.app.reset(); // the second run ends without closing too

        prompter.recoveryQuestions.clear();
        prompter.recoveryAnswers = {RecoveryAnswer::Discard, RecoveryAnswer::Recover};
        start({file});
        QCOMPARE(prompter.recoveryQuestions.size(), 2);
        QCOMPARE(prompter.recoveryQuestions[0].othersWaiting, 1);
        QCOMPARE(doc()->nodeText(1), QStringLiteral("first run"));
        QCOMPARE(recoveryFiles(".nte"), QStringList{QFileInfo(kept).fileName()});
    }

    // Recover makes the recovered notes the document, modified, under its own path and lock; the
    // entry stays until the document is saved. Discard removes the entry and the start goes on
    // as asked.
    void recoverOrDiscard_data()
    {
        QTest::addColumn<RecoveryAnswer>("answer");
        QTest::addColumn<bool>("fileOnCommandLine");
        QTest::newRow("Recover") << RecoveryAnswer::Recover << false;
        QTest::newRow("Recover, a file named") << RecoveryAnswer::Recover << true;
        QTest::newRow("Discard") << RecoveryAnswer::Discard << false;
        QTest::newRow("Discard, a file named") << RecoveryAnswer::Discard << true;
    }
    void recoverOrDiscard()
    {
        QFETCH(RecoveryAnswer, answer);
        QFETCH(bool, fileOnCommandLine);
        const QString file = path(QStringLiteral("crashed.nte"));
        const QString named = path(QStringLiteral("named.nte"));
        writeNotes(file, shopping());
        writeNotes(named, {{"Named", "", 1}});
        const QByteArray before = fileBytes(file);
        leaveEntryOfKilledCopy(file, QStringLiteral("Milk, recovered"));

        ScriptedPrompter prompter;
        prompter.recoveryAnswers << answer;
        start(fileOnCommandLine ? QStringList{named} : QStringList{});
        QCOMPARE(prompter.recoveryQuestions.size(), 1);

        if (answer == RecoveryAnswer::Discard) {
            QCOMPARE(recoveryFiles(), QStringList());
            QVERIFY(!doc()->isModified());
            QCOMPARE(doc()->docPath(), fileOnCommandLine ? named : QStringLiteral("Untitled"));
            return;
        }
        QCOMPARE(notes(doc()->nodeList()),
                 (QList<TestNote>{{"Recovered", "Milk, recovered", 1}, {"Child", "", 2}}));
        QVERIFY(doc()->isModified());
        QCOMPARE(doc()->docPath(), file);
        QVERIFY(!doc()->isReadOnly());
        QCOMPARE(frame()->windowTitle(), QStringLiteral("crashed.nte[*] - Jotterwick"));
        QVERIFY(frame()->isWindowModified());
        QCOMPARE(m_window.text()->text(), QStringLiteral("Milk, recovered"));
        QVERIFY(frame()->statusBar()->currentMessage().startsWith(
            QStringLiteral("Recovered the changes of ")));
        QLockFile lock(NoteDocument::lockFilePath(file));
        qint64 owner = 0;
        QVERIFY(lock.getLockInfo(&owner, nullptr, nullptr));
        QCOMPARE(owner, QCoreApplication::applicationPid());
        QCOMPARE(fileBytes(file), before);

        // Kept up to date from here on, in the same entry.
        const QStringList entry = recoveryFiles();
        QCOMPARE(entry.size(), 3);
        type(QStringLiteral(" again"));
        writeRecovery();
        QCOMPARE(recoveryFiles(), entry);
        QCOMPARE(readNotes(onlyNotesFile()).value(0).text, QStringLiteral("Milk, recovered again"));

        frame()->triggerAction("fileSave");
        QVERIFY(prompter.fileRequests.isEmpty());
        QCOMPARE(readNotes(file).value(0).text, QStringLiteral("Milk, recovered again"));
        QCOMPARE(recoveryFiles(), QStringList());
    }

    // The recovered document starts from its file as the crashed copy knew it: a file changed
    // after the crash is asked about at once and again before a save, never just overwritten;
    // a file left alone is saved over without a question.
    void recoveredDocumentKnowsItsFileAsItWas_data()
    {
        QTest::addColumn<bool>("changedSince");
        QTest::newRow("left alone") << false;
        QTest::newRow("changed since the crash") << true;
    }
    void recoveredDocumentKnowsItsFileAsItWas()
    {
        QFETCH(bool, changedSince);
        const QString file = path(QStringLiteral("crashed.nte"));
        writeNotes(file, shopping());
        leaveEntryOfKilledCopy(file, QStringLiteral("Milk, recovered"));
        if (changedSince)
            writeNotes(file, {{"Theirs", "written after the crash", 1}});
        const QByteArray before = fileBytes(file);

        ScriptedPrompter prompter;
        prompter.recoveryAnswers << RecoveryAnswer::Recover;
        prompter.changedOnDiskAnswers << ChangedOnDiskAnswer::Cancel << ChangedOnDiskAnswer::Cancel;
        start();
        QCOMPARE(doc()->docPath(), file);
        if (changedSince)
            QTRY_COMPARE(prompter.changedFiles.size(), 1);
        else
            QTest::qWait(FileWatch::kQuietMs + 600);
        QCOMPARE(prompter.changedFiles.size(), changedSince ? 1 : 0);

        frame()->triggerAction("fileSave");
        QCOMPARE(prompter.changedFiles.size(), changedSince ? 2 : 0);
        if (changedSince) {
            QCOMPARE(fileBytes(file), before);
            QVERIFY(doc()->isModified());
        } else {
            QCOMPARE(readNotes(file).value(0).text, QStringLiteral("Milk, recovered"));
            QVERIFY(!doc()->isModified());
        }
    }

    // An untitled document comes back untitled; a recovered document whose file another copy
    // has open comes back read-only, as opening it would.
    void recoveredUntitledAndHeldDocuments()
    {
        leaveEntryOfKilledCopy(QString(), QStringLiteral("never saved"));
        {
            ScriptedPrompter prompter;
            prompter.recoveryAnswers << RecoveryAnswer::Recover;
            start();
            QCOMPARE(prompter.recoveryQuestions.value(0).document,
                     QStringLiteral("An untitled document"));
            QCOMPARE(doc()->docPath(), QStringLiteral("Untitled"));
            QVERIFY(doc()->isModified());
            QCOMPARE(doc()->nodeText(1), QStringLiteral("never saved"));
            QVERIFY(frame()->close()); // saved quietly as an untitled file
            QCOMPARE(recoveryFiles(), QStringList());
            m_window.app.reset();
        }

        const QString file = path(QStringLiteral("locked.nte"));
        writeNotes(file, shopping());
        leaveEntryOfKilledCopy(file, QStringLiteral("mine"));
        QLockFile other(NoteDocument::lockFilePath(file));
        QVERIFY(other.tryLock(0)); // held as a running copy holds it
        ScriptedPrompter prompter;
        prompter.recoveryAnswers << RecoveryAnswer::Recover;
        start();
        QCOMPARE(doc()->docPath(), file);
        QVERIFY(doc()->isReadOnly());
        QVERIFY(doc()->isModified());
    }

    // Several entries are asked about in turn, newest first: Discard goes on to the next, Recover
    // ends the questions and the rest wait for the next start.
    void severalEntriesInTurn()
    {
        const QString older = path(QStringLiteral("older.nte"));
        const QString newer = path(QStringLiteral("newer.nte"));
        const QString newest = path(QStringLiteral("newest.nte"));
        const QDateTime now = QDateTime::currentDateTime();
        for (const QString& file : {older, newer, newest}) {
            leaveEntryOfKilledCopy(file, QFileInfo(file).baseName());
            const QStringList notes = recoveryFiles(".nte");
            for (const QString& name : notes) {
                const QString path = QDir(RecoveryEntry::folder()).filePath(name);
                if (QFileInfo(path).lastModified() > now.addDays(-1))
                    setWrittenAt(path, file == older   ? now.addDays(-3)
                                       : file == newer ? now.addDays(-2)
                                                       : now.addDays(-1));
            }
        }
        ScriptedPrompter prompter;
        prompter.recoveryAnswers << RecoveryAnswer::Discard << RecoveryAnswer::Recover;
        start();
        QCOMPARE(prompter.recoveryQuestions.size(), 2);
        QVERIFY(prompter.recoveryQuestions[0].document.startsWith(QLatin1String("newest.nte in")));
        QCOMPARE(prompter.recoveryQuestions[0].othersWaiting, 2);
        QVERIFY(prompter.recoveryQuestions[1].document.startsWith(QLatin1String("newer.nte in")));
        QCOMPARE(prompter.recoveryQuestions[1].othersWaiting, 1);
        QCOMPARE(doc()->docPath(), newer);
        QCOMPARE(recoveryFiles(".nte").size(), 2); // the recovered one's and the one left
        m_window.app.reset();

        // Later ends the questions at once.
        prompter.recoveryQuestions.clear();
        prompter.recoveryAnswers = {RecoveryAnswer::Later};
        start();
        QCOMPARE(prompter.recoveryQuestions.size(), 1);
        QCOMPARE(recoveryFiles(".nte").size(), 2);
    }

    // The box itself: it names the document and the time, Enter recovers, Escape is Later, and
    // the others waiting are counted.
    void theQuestionBox_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("others");
        QTest::addColumn<RecoveryAnswer>("answer");
        QTest::newRow("Enter") << int(Qt::Key_Return) << 0 << RecoveryAnswer::Recover;
        QTest::newRow("Escape") << int(Qt::Key_Escape) << 2 << RecoveryAnswer::Later;
        QTest::newRow("Discard") << int(Qt::Key_D) << 1 << RecoveryAnswer::Discard;
    }
    void theQuestionBox()
    {
        QFETCH(int, key);
        QFETCH(int, others);
        QFETCH(RecoveryAnswer, answer);
        AppPrompter prompter;
        RecoveryQuestion question;
        question.document = QStringLiteral("notes.nte in /home/u/Documents");
        question.time = QStringLiteral("14:02 today");
        question.othersWaiting = others;
        QString shown;
        const RecoveryAnswer result =
            withModal([&] { return prompter.askRecovery(question); },
                      [&](QDialog* dialog) {
                          auto* box = qobject_cast<QMessageBox*>(dialog);
                          QVERIFY(box);
                          shown = box->text() + QLatin1Char('\n') + box->informativeText();
                          if (key == Qt::Key_D) {
                              for (QAbstractButton* button : box->buttons())
                                  if (button->text() == QLatin1String("&Discard"))
                                      button->click();
                          } else {
                              QTest::keyClick(box, Qt::Key(key));
                          }
                      });
        QCOMPARE(result, answer);
        QVERIFY2(shown.contains(QLatin1String("notes.nte in /home/u/Documents, as of 14:02 today")),
                 qPrintable(shown));
        QCOMPARE(shown.contains(QLatin1String("other document")), others > 0);
        if (others == 2)
            QVERIFY(shown.contains(QLatin1String("2 other documents also have recovery data")));
    }

    // A second start asks the first copy to come forward while its recovery question is open:
    // the question comes forward, and the window, which has no document yet, stays hidden until
    // the question is answered.
    void aRaiseDuringTheQuestionShowsNoEmptyWindow()
    {
        const QString file = path(QStringLiteral("raised.nte"));
        writeNotes(file, shopping());
        leaveEntryOfKilledCopy(file, QStringLiteral("Milk, recovered"));
        AppPrompter real;
        Prompter* previous = Prompter::install(&real);
        auto restore = qScopeGuard([&] { Prompter::install(previous); });
        m_window.app = std::make_unique<Application>();
        bool windowShown = true;
        const bool started =
            withModal([&] { return m_window.app->initInstance({}); },
                      [&](QDialog* dialog) {
                          SingleInstance second(QCoreApplication::applicationName());
                          QVERIFY(!second.claim());
                          QTRY_COMPARE(m_window.app->raiseRequests(), 1);
                          windowShown = frame()->isVisible();
                          QVERIFY(dialog->isVisible());
                          QTest::keyClick(dialog, Qt::Key_Return); // Recover
                      });
        QVERIFY(started);
        QVERIFY(!windowShown);
        QVERIFY(frame()->isVisible());
        QCOMPARE(doc()->nodeText(1), QStringLiteral("Milk, recovered"));
    }

    // What a start tells and asks, from a child run with a time limit, so a start that waits
    // for ever fails instead of freezing the tests.
    QStringList startInChild()
    {
        Child child;
        child.start({QStringLiteral("--start-program")});
        if (!child.process.waitForFinished(20000)) {
            child.kill();
            return {QStringLiteral("froze")};
        }
        if (child.process.exitCode() != 0)
            return {QStringLiteral("ended with %1").arg(child.process.exitCode())};
        return QString::fromUtf8(child.process.readAllStandardOutput())
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // Files in the recovery folder that the program did not write there: pipes, links, a huge
    // .info. The start neither waits on them nor reads them whole; it skips that entry, says so
    // and leaves its files where they are, and still offers the entries that are sound.
    void plantedEntriesAreSkipped_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("planted");
        QTest::addColumn<QString>("what");
        QTest::newRow(".nte a pipe") << ".nte"
                                     << "pipe"
                                     << "a pipe";
        QTest::newRow(".info a pipe") << ".info"
                                      << "pipe"
                                      << "a pipe";
        QTest::newRow(".lock a pipe") << ".lock"
                                      << "pipe"
                                      << "a pipe";
        QTest::newRow(".nte a link to a device") << ".nte"
                                                 << "/dev/zero"
                                                 << "a link";
        QTest::newRow(".info a link to a device") << ".info"
                                                  << "/dev/zero"
                                                  << "a link";
        QTest::newRow(".nte a link to a document") << ".nte"
                                                   << "document"
                                                   << "a link";
        QTest::newRow(".info too large") << ".info"
                                         << "large"
                                         << "larger than any the program writes";
    }
    void plantedEntriesAreSkipped()
    {
        QFETCH(QString, suffix);
        QFETCH(QString, planted);
        QFETCH(QString, what);
        const QString sound = path(QStringLiteral("sound.nte"));
        writeNotes(sound, shopping());
        leaveEntryOfKilledCopy(sound, QStringLiteral("sound"));

        const QString base = QDir(RecoveryEntry::folder()).filePath(QStringLiteral("planted"));
        const QString elsewhere = path(QStringLiteral("elsewhere.nte"));
        writeNotes(elsewhere, {{"Elsewhere", "not recovery data", 1}});
        const QByteArray elsewhereBytes = fileBytes(elsewhere);
        for (const char* other : {".nte", ".info"}) {
            if (suffix == QLatin1String(other))
                continue;
            if (QLatin1String(other) == QLatin1String(".nte")) {
                writeNotes(base + QLatin1String(other), {{"Planted", "", 1}});
            } else {
                QFile info(base + QLatin1String(other));
                QVERIFY(info.open(QIODevice::WriteOnly));
                info.write(R"({"path":"/nowhere/planted.nte"})");
            }
        }
        const QByteArray name = QFile::encodeName(base + suffix);
        if (planted == QLatin1String("pipe")) {
            QCOMPARE(::mkfifo(name.constData(), 0600), 0);
        } else if (planted == QLatin1String("large")) {
            QFile info(base + suffix);
            QVERIFY(info.open(QIODevice::WriteOnly));
            info.write(R"({"path":")" + QByteArray(100 * 1024, 'x') + R"("})");
        } else {
            const QByteArray to = planted == QLatin1String("document")
                                      ? QFile::encodeName(elsewhere)
                                      : planted.toUtf8();
            QCOMPARE(::symlink(to.constData(), name.constData()), 0);
        }
        struct stat before = {};
        QCOMPARE(::lstat(name.constData(), &before), 0);

        const QStringList told = startInChild();
        QVERIFY2(told.value(0) != QLatin1String("froze"), "the start froze on the planted file");
        QCOMPARE(told.filter(QStringLiteral("question: ")),
                 QStringList{QStringLiteral("question: sound.nte in %1")
                                 .arg(QDir::toNativeSeparators(m_dir.path()))});
        QCOMPARE(
            told.filter(QStringLiteral("message: ")),
            QStringList{QStringLiteral("message: These files in the recovery folder %1 are "
                                       "no recovery data the program wrote, so they were "
                                       "skipped and left where they are:|planted%2 (%3)")
                            .arg(QDir::toNativeSeparators(RecoveryEntry::folder()), suffix, what)});
        struct stat after = {};
        QCOMPARE(::lstat(name.constData(), &after), 0);
        QCOMPARE(after.st_ino, before.st_ino);
        QCOMPARE(fileBytes(elsewhere), elsewhereBytes);
    }

    // Something that is no file of an entry where a document's entry would go (a pipe there would
    // make the first copy wait for ever): the copy goes to an entry of its own beside it.
    void plantedFileWhereAnEntryGoes()
    {
        const QString file = path(QStringLiteral("planted where.nte"));
        writeNotes(file, shopping());
        QString error;
        QVERIFY(RecoveryEntry::makeFolder(&error));
        QString base;
        {
            std::unique_ptr<RecoveryEntry> probe = RecoveryEntry::create(file, &error);
            QVERIFY(probe);
            base = probe->base();
            probe->remove();
        }
        const QByteArray pipe = QFile::encodeName(base + QLatin1String(".nte"));
        QCOMPARE(::mkfifo(pipe.constData(), 0600), 0);

        Child child;
        holdEntryInChild(child, file, QStringLiteral("copied"));
        QCOMPARE(readNotes(onlyNotesFile()).value(0).text, QStringLiteral("copied"));
        QVERIFY(onlyNotesFile().startsWith(base + QLatin1Char('-')));
        struct stat st = {};
        QCOMPARE(::lstat(pipe.constData(), &st), 0);
        QVERIFY(S_ISFIFO(st.st_mode));
    }

    // A recovery folder that another user owns, or that others may write to, could hold entries
    // anyone planted: it is neither offered from nor written to, and the user is told. One that
    // others may only read is the user's own again once it is made private.
    void folderNotTheUsersOwn_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("problem"); // empty: used
        QTest::newRow("another user's") << "owner"
                                        << "it belongs to another user";
        QTest::newRow("open to all") << "0777"
                                     << "other users may change what is in it";
        QTest::newRow("open to the group") << "0770"
                                           << "other users may change what is in it";
        QTest::newRow("readable by others") << "0755"
                                            << "";
    }
    void folderNotTheUsersOwn()
    {
        QFETCH(QString, change);
        QFETCH(QString, problem);
        if (change == QLatin1String("owner") && !canActAsAnotherUser())
            QSKIP("giving a folder to another user needs root");
        const QString file = path(QStringLiteral("crashed.nte"));
        writeNotes(file, shopping());
        leaveEntryOfKilledCopy(file, QStringLiteral("recovered"));
        const QStringList left = recoveryFiles();
        const QByteArray folder = QFile::encodeName(RecoveryEntry::folder());
        if (change == QLatin1String("owner"))
            QCOMPARE(::chown(folder.constData(), kAnotherUser, kAnotherUser), 0);
        else
            QCOMPARE(::chmod(folder.constData(), mode_t(change.toUInt(nullptr, 8))), 0);
        auto restore = qScopeGuard([&] {
            ::chown(folder.constData(), ::geteuid(), ::getegid());
            ::chmod(folder.constData(), 0700);
        });

        ScriptedPrompter prompter;
        prompter.recoveryAnswers << RecoveryAnswer::Discard;
        start({file});
        if (problem.isEmpty()) {
            QCOMPARE(prompter.recoveryQuestions.size(), 1);
            QVERIFY(prompter.messages.isEmpty());
            select(1);
            type(QStringLiteral(" typed"));
            writeRecovery();
            QCOMPARE(readNotes(onlyNotesFile()).value(0).text, QStringLiteral("Milk typed"));
            struct stat st = {};
            QCOMPARE(::stat(folder.constData(), &st), 0);
            QCOMPARE(st.st_mode & 0777, 0700u);
            return;
        }
        QVERIFY(prompter.recoveryQuestions.isEmpty());
        QCOMPARE(prompter.messages,
                 QStringList{QStringLiteral("The recovery folder %1 is not used: %2. No recovery "
                                            "data is offered from it, and unsaved changes are not "
                                            "copied for recovery while that is so.")
                                 .arg(QDir::toNativeSeparators(RecoveryEntry::folder()), problem)});
        QCOMPARE(doc()->docPath(), file);

        // Changes are not copied there, and the status bar says why.
        select(1);
        type(QStringLiteral(" typed"));
        writeRecovery();
        QCOMPARE(frame()->statusBar()->currentMessage(),
                 QStringLiteral("Recovery data could not be written to %1 (%2). The document and "
                                "its file are not affected.")
                     .arg(QDir::toNativeSeparators(RecoveryEntry::folder()), problem));
        QCOMPARE(recoveryFiles(), left);
    }

    // Recovered from an entry that has no record of the document's file as it was: there is no
    // telling whether the file changed since, so the first save over it asks (here the quiet
    // save of closing the window). A file that is not there is written without a question.
    void recoveredWithoutARecordOfTheFile_data()
    {
        using Answer = std::optional<MessageAnswer>;
        QTest::addColumn<Answer>("answer"); // none: not asked
        QTest::addColumn<bool>("fileThere");
        QTest::newRow("Cancel") << Answer(MessageAnswer::Cancel) << true;
        QTest::newRow("Yes, replace it") << Answer(MessageAnswer::Yes) << true;
        QTest::newRow("No, save it elsewhere") << Answer(MessageAnswer::No) << true;
        QTest::newRow("no file there") << Answer() << false;
    }
    void recoveredWithoutARecordOfTheFile()
    {
        QFETCH(std::optional<MessageAnswer>, answer);
        QFETCH(bool, fileThere);
        const QString file = path(QStringLiteral("unknown.nte"));
        const QString elsewhere = path(QStringLiteral("unknown elsewhere.nte"));
        QFile::remove(elsewhere);
        writeNotes(file, shopping());
        leaveEntryOfKilledCopy(file, QStringLiteral("Milk, recovered"));
        {
            QFile info(QDir(RecoveryEntry::folder()).filePath(recoveryFiles(".info").value(0)));
            QVERIFY(info.open(QIODevice::WriteOnly | QIODevice::Truncate));
            info.write(QJsonDocument(QJsonObject{{QStringLiteral("path"), file}}).toJson());
        }
        if (!fileThere)
            QVERIFY(QFile::remove(file));
        const QByteArray before = fileBytes(file);

        ScriptedPrompter prompter;
        prompter.recoveryAnswers << RecoveryAnswer::Recover;
        if (answer)
            prompter.messageAnswers << *answer;
        prompter.fileAnswers << elsewhere;
        start();
        QCOMPARE(doc()->docPath(), file);
        QVERIFY(doc()->isModified());
        const bool closed = frame()->close();

        QCOMPARE(prompter.messages.size(), answer ? 1 : 0);
        if (answer) {
            QCOMPARE(prompter.messageStyles.value(0),
                     (MessageStyle{MessageButtons::YesNoCancel, MessageIcon::Question}));
            QVERIFY2(prompter.messages[0].startsWith(
                         QStringLiteral("%1 is there, and the recovered changes carry no record")
                             .arg(file)),
                     qPrintable(prompter.messages[0]));
        }
        QCOMPARE(closed, answer != MessageAnswer::Cancel);
        const QString recovered = QStringLiteral("Milk, recovered");
        if (answer == MessageAnswer::Yes || !fileThere)
            QCOMPARE(readNotes(file).value(0).text, recovered);
        else
            QCOMPARE(fileBytes(file), before);
        QCOMPARE(readNotes(elsewhere).value(0).text,
                 answer == MessageAnswer::No ? recovered : QString());
        if (answer == MessageAnswer::Cancel)
            QVERIFY(doc()->isModified());
    }

    // A recovery file that cannot be read is reported the usual way and kept.
    void damagedRecoveryDataIsKept()
    {
        leaveEntryOfKilledCopy(path(QStringLiteral("damaged.nte")), QStringLiteral("x"));
        const QString notes = onlyNotesFile();
        {
            QFile file(notes);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("\x05\x00not a document", 16);
        }
        ScriptedPrompter prompter;
        prompter.recoveryAnswers << RecoveryAnswer::Recover;
        start();
        QCOMPARE(prompter.messages.size(), 1);
        QVERIFY2(prompter.messages[0].contains(QDir::toNativeSeparators(notes)),
                 qPrintable(prompter.messages[0]));
        QVERIFY(prompter.messages[0].contains(QLatin1String("kept")));
        QCOMPARE(doc()->docPath(), QStringLiteral("Untitled"));
        QVERIFY(!doc()->isModified());
        QVERIFY(QFile::exists(notes));
    }

    // Two documents of the same name in different folders have entries of their own; two names
    // of one file share one.
    void entryNames()
    {
        QString error;
        QVERIFY(RecoveryEntry::makeFolder(&error));
        QDir(m_dir.path()).mkpath(QStringLiteral("a"));
        QDir(m_dir.path()).mkpath(QStringLiteral("b"));
        const QString a = path(QStringLiteral("a/notes.nte"));
        const QString b = path(QStringLiteral("b/notes.nte"));
        writeNotes(a, {});
        QVERIFY(QFile::link(a, path(QStringLiteral("link.nte"))));
        auto first = RecoveryEntry::create(a, &error);
        auto second = RecoveryEntry::create(b, &error);
        QVERIFY(first && second);
        QVERIFY(first->base() != second->base());
        // The same file by another name: its entry is held, so this one gets a name apart.
        auto viaLink = RecoveryEntry::create(path(QStringLiteral("link.nte")), &error);
        QVERIFY(viaLink);
        QCOMPARE(viaLink->base(),
                 first->base() + QStringLiteral("-%1").arg(QCoreApplication::applicationPid()));
        first->remove();
        second->remove();
        viaLink->remove();
        QCOMPARE(recoveryFiles(), QStringList());
    }

    // Hours and minutes in the user's own form, with the day in words when it is close.
    void describingTheTime_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<QString>("expected");
        const QLocale c = QLocale::c();
        const QLocale us(QLocale::English, QLocale::UnitedStates);
        QTest::newRow("today") << c << QDateTime(QDate(2026, 12, 17), QTime(8, 2, 41))
                               << QStringLiteral("08:02 today");
        QTest::newRow("today, 12-hour clock")
            << us << QDateTime(QDate(2026, 12, 17), QTime(8, 2, 41))
            << QStringLiteral("8:02 AM today");
        QTest::newRow("yesterday") << c << QDateTime(QDate(2026, 12, 16), QTime(23, 59))
                                   << QStringLiteral("23:59 yesterday");
        QTest::newRow("earlier") << c << QDateTime(QDate(2026, 12, 1), QTime(7, 5))
                                 << c.toString(QDate(2026, 12, 1), QLocale::LongFormat) +
                                        QStringLiteral(", 07:05");
    }
    void describingTheTime()
    {
        QFETCH(QLocale, locale);
        QFETCH(QDateTime, time);
        QFETCH(QString, expected);
        const QLocale before;
        QLocale::setDefault(locale);
        const QString described =
            RecoveryEntry::describeTime(time, QDateTime(QDate(2026, 12, 17), QTime(9, 30)));
        QLocale::setDefault(before);
        QCOMPARE(described, expected);
    }

    // A copy killed while the next one was being put in its place: the one before is offered,
    // and discarding it leaves nothing behind, not even the finished copy that never got its name.
    void aWriteKilledAtTheLastStep()
    {
        const QString file = path(QStringLiteral("last step.nte"));
        Child child;
        child.start({QStringLiteral("--die-while-writing-recovery"), file});
        QVERIFY(child.process.waitForFinished(20000));
        QCOMPARE(child.process.exitStatus(), QProcess::CrashExit);
        QCOMPARE(recoveryFiles(".tmp").size(), 1);
        QCOMPARE(readNotes(onlyNotesFile()).value(0).title, QStringLiteral("First"));

        ScriptedPrompter prompter;
        prompter.recoveryAnswers << RecoveryAnswer::Discard;
        start();
        QCOMPARE(prompter.recoveryQuestions.size(), 1);
        QCOMPARE(recoveryFiles(), QStringList());
    }

    // A program killed at any moment while writing its recovery data leaves one whole version
    // of it: the one before or the one being written.
    void killedWhileWritingLeavesAWholeCopy()
    {
        QRandomGenerator random(20261217);
        for (int round = 0; round < 8; ++round) {
            QDir(RecoveryEntry::folder()).removeRecursively();
            Child child;
            child.start({QStringLiteral("--write-recovery-forever")});
            QVERIFY(child.process.waitForReadyRead(20000)); // the first version is written
            QTest::qWait(static_cast<int>(random.bounded(10, 400)));
            const qint64 pid = child.process.processId();
            ::kill(static_cast<pid_t>(pid), SIGKILL);
            QVERIFY(child.process.waitForFinished(20000));
            const QList<QByteArray> lines = child.process.readAllStandardOutput().split('\n');
            int reported = 0;
            for (const QByteArray& line : lines)
                if (!line.isEmpty())
                    reported = line.toInt();
            QVERIFY(reported >= 1);

            const QString notes = onlyNotesFile();
            QVERIFY(!notes.isEmpty());
            const QList<TestNote> written = readNotes(notes);
            QVERIFY(!written.isEmpty());
            const int version = written[0].title.section(QLatin1Char(' '), 0, 0).mid(1).toInt();
            QVERIFY2(version == reported || version == reported + 1,
                     qPrintable(QStringLiteral("round %1: version %2 on the disk, %3 reported")
                                    .arg(round)
                                    .arg(version)
                                    .arg(reported)));
            QCOMPARE(written, ::version(version));
            // Beside it at most a finished copy that was being put in place, named after the
            // killed process; removing the entry takes it too.
            const QString killed = QStringLiteral(".%1.tmp").arg(pid);
            for (const QString& name : recoveryFiles())
                QVERIFY2(name.endsWith(QLatin1String(".nte")) ||
                             name.endsWith(QLatin1String(".info")) ||
                             name.endsWith(QLatin1String(".lock")) || name.endsWith(killed),
                         qPrintable(name));
            std::vector<std::unique_ptr<RecoveryEntry>> entries = RecoveryEntry::claimOrphans();
            QCOMPARE(entries.size(), size_t(1));
            entries[0]->remove();
            QCOMPARE(recoveryFiles(), QStringList());
        }
    }
};

int main(int argc, char** argv)
{
    QTemporaryDir home;
    const QByteArray root = home.path().toLocal8Bit();
    // A child run keeps the home of the test that started it.
    const bool child = argc > 1 && std::strncmp(argv[1], "--", 2) == 0 &&
                       (std::strcmp(argv[1], "--write-recovery-forever") == 0 ||
                        std::strcmp(argv[1], "--die-while-writing-recovery") == 0 ||
                        std::strcmp(argv[1], "--hold-recovery-entry") == 0 ||
                        std::strcmp(argv[1], "--start-program") == 0);
    if (!child) {
        QDir(home.path()).mkpath(QStringLiteral("config"));
        QDir(home.path()).mkpath(QStringLiteral("runtime"));
        QFile::setPermissions(home.filePath(QStringLiteral("runtime")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                  QFileDevice::ExeOwner);
        qputenv("HOME", root);
        qputenv("XDG_CONFIG_HOME", root + "/config");
        qputenv("XDG_DATA_HOME", root + "/data");
        qputenv("XDG_RUNTIME_DIR", root + "/runtime");
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Jotterwick"));
    if (child && std::strcmp(argv[1], "--write-recovery-forever") == 0)
        return writeRecoveryForever();
    if (child && std::strcmp(argv[1], "--die-while-writing-recovery") == 0 && argc > 2)
        return dieWhileWritingRecovery(QString::fromLocal8Bit(argv[2]));
    if (child && std::strcmp(argv[1], "--start-program") == 0)
        return startProgramAndTell();
    if (child && argc > 3)
        return holdEntry(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    TestRecovery test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_recovery.moc"
