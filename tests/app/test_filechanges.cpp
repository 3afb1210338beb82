// SPDX-License-Identifier: GPL-3.0-or-later
// The open document's file changed by another program: reloading, the question, and the look
// every save takes before it writes.

#include "AnotherUser.h"
#include "GuiTestMain.h"
#include "NoteFiles.h"
#include "ProgramWindow.h"
#include "ScriptedPrompter.h"

#include "app/MainWindow.h"
#include "app/outline/OutlineView.h"
#include "app/text/NoteTextView.h"
#include "core/document/FileWatch.h"
#include "core/document/NoteDocument.h"
#include "core/io/Archive.h"

#include <QBuffer>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QLockFile>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

enum How
{
    Renamed,  // written beside it and renamed over it, as editors and sync tools do
    InPlace,  // opened and written over
    Touched,  // its time changed, its notes not
    Rewritten // replaced by a file with the very same notes
};

// The answer to "changed by another program", if it is asked; `fileDialogCancelled`: after
// Save As..., Cancel in the file dialog.
struct ChangeAnswer
{
    std::optional<ChangedOnDiskAnswer> choice;
    bool fileDialogCancelled = false;
};

// Changes `file` the way another program would. The modification time is moved on by a few
// seconds each time, so no change hides in the clock's grain, unless `keepClock`.
void changeFile(const QString& file, How how, const QList<TestNote>& notes, bool keepClock = false)
{
    const QByteArray native = QFile::encodeName(file);
    struct stat before = {};
    QVERIFY(::stat(native.constData(), &before) == 0);
    switch (how) {
    case Renamed:
    case Rewritten: {
        const QString temporary = file + QStringLiteral(".part");
        QFile out(temporary);
        QVERIFY(out.open(QIODevice::WriteOnly));
        QVERIFY(out.write(documentBytes(notes)) > 0);
        out.close();
        QVERIFY(::rename(QFile::encodeName(temporary).constData(), native.constData()) == 0);
        break;
    }
    case InPlace: {
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QVERIFY(out.write(documentBytes(notes)) > 0);
        break;
    }
    case Touched:
        break;
    }
    if (keepClock)
        return;
    const timespec times[2] = {{before.st_atim.tv_sec, 0}, {before.st_mtim.tv_sec + 5, 0}};
    QVERIFY(::utimensat(AT_FDCWD, native.constData(), times, 0) == 0);
}

// Long enough for the watch to have settled and acted, for the cases where nothing must happen.
void letTheWatchSettle()
{
    QTest::qWait(3 * FileWatch::kQuietMs);
}

QList<TestNote> mine()
{
    return {{"Shopping", "Milk", 1, 3}, {"Fruit", "Apples", 2}, {"Work", "Call Bob", 1}};
}

// Another program's version: a note before Work, Work's text changed.
QList<TestNote> theirs()
{
    return {{"Shopping", "Milk", 1, 3},
            {"Fruit", "Apples", 2},
            {"Garden", "Dig", 1},
            {"Work", "Call Ann", 1}};
}

} // namespace

class TestFileChanges : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    ProgramWindow m_window;

    QString path(const QString& name) const { return m_dir.filePath(name); }
    NoteDocument* doc() const { return m_window.doc(); }
    MainWindow* frame() const { return m_window.frame(); }
    OutlineView* tree() const { return m_window.tree(); }
    NoteTextView* text() const { return m_window.text(); }
    QString status() const { return frame()->statusBar()->currentMessage(); }

    // A fresh file of `notes` for each test, so no change of an earlier test is seen.
    QString startOn(const QString& name, const QList<TestNote>& notes = mine())
    {
        const QString file = path(name);
        QFile::remove(file);
        m_window.startOn(file, notes);
        return file;
    }

    void select(int pos) { doc()->showNote(pos); }

    void type(const QString& text)
    {
        this->text()->setFocus();
        this->text()->moveCursor(QTextCursor::End);
        QTest::keyClicks(this->text(), text);
    }

    QString selectedTitle() const { return tree()->currentIndex().data().toString(); }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void init()
    {
        clearSettings();
        keepQuietSaves();
    }

    void cleanup() { m_window.app.reset(); }

    // Another member of a group sharing the document's folder puts a link to a file of the
    // user's in the document's place: the question says where the name leads now and offers
    // Save As, never Keep mine; the link's file is neither loaded unasked nor written, not by a
    // save either.
    void aPlantedLinkIsNeverWrittenThrough_data()
    {
        QTest::addColumn<bool>("modified");
        QTest::addColumn<ChangedOnDiskAnswer>("answer");
        QTest::newRow("modified, Cancel") << true << ChangedOnDiskAnswer::Cancel;
        QTest::newRow("modified, Keep mine all the same") << true << ChangedOnDiskAnswer::KeepMine;
        QTest::newRow("unmodified, Cancel") << false << ChangedOnDiskAnswer::Cancel;
        QTest::newRow("modified, Save As...") << true << ChangedOnDiskAnswer::SaveElsewhere;
    }
    void aPlantedLinkIsNeverWrittenThrough()
    {
        QFETCH(bool, modified);
        QFETCH(ChangedOnDiskAnswer, answer);
        if (!canActAsAnotherUser())
            QSKIP("acting as another user needs root");
        ScriptedPrompter prompter;
        const QString shared = path(QStringLiteral("shared"));
        QVERIFY(QDir(shared).removeRecursively());
        QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("shared")));
        const QByteArray sharedName = QFile::encodeName(shared);
        QCOMPARE(::chown(sharedName.constData(), 0, kAnotherUser), 0);
        QCOMPARE(::chmod(sharedName.constData(), 02775), 0);
        const QString secret = path(QStringLiteral("secret.nte"));
        writeNotes(secret, theirs());
        QCOMPARE(::chmod(QFile::encodeName(secret).constData(), 0600), 0);
        const QString elsewhere = path(QStringLiteral("planted elsewhere.nte"));
        QFile::remove(elsewhere);
        const QString file = shared + QStringLiteral("/notes.nte");
        m_window.startOn(file, mine());
        select(3);
        if (modified)
            type(QStringLiteral("!"));
        prompter.changedOnDiskAnswers << answer << answer;
        prompter.fileAnswers << elsewhere;

        const QByteArray fileName = QFile::encodeName(file);
        const QByteArray secretName = QFile::encodeName(secret);
        const pid_t pid = startAsAnotherUser([&] {
            if (::unlink(fileName.constData()) != 0)
                return 1;
            return ::symlink(secretName.constData(), fileName.constData()) == 0 ? 0 : 2;
        });
        QVERIFY(pid > 0);
        QCOMPARE(finishAsAnotherUser(pid), 0);
        QTRY_COMPARE(prompter.changedFiles.size(), 1);
        QCOMPARE(prompter.changedLinks, QStringList{secret});
        QCOMPARE(text()->toPlainText(),
                 modified ? QStringLiteral("Call Bob!") : QStringLiteral("Call Bob"));
        QCOMPARE(doc()->nodeList().count(), 3);
        if (answer == ChangedOnDiskAnswer::SaveElsewhere) {
            QCOMPARE(doc()->docPath(), elsewhere);
            QCOMPARE(readNotes(elsewhere).value(2).text, QStringLiteral("Call Bob!"));
        } else {
            letTheWatchSettle();
            QCOMPARE(prompter.changedFiles.size(), 1);
            // A save asks again, and writes nothing.
            frame()->triggerAction("fileSave");
            QCOMPARE(prompter.changedFiles.size(), 2);
            QCOMPARE(doc()->isModified(), modified);
            QCOMPARE(doc()->docPath(), file);
        }
        QCOMPARE(readNotes(secret), theirs());
        QVERIFY(QFileInfo(file).isSymLink());
        QCOMPARE(prompter.fileRequests.size(),
                 answer == ChangedOnDiskAnswer::SaveElsewhere ? 1 : 0);
    }

    // A change while the document is open: one without changes of its own follows the file, one
    // with changes asks, and a file touched or rewritten with the same notes is no change at all.
    void changeWhileOpen_data()
    {
        QTest::addColumn<int>("how");
        QTest::addColumn<bool>("modified");
        QTest::addColumn<ChangeAnswer>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<QString>("text"); // the Work note's text in the window afterwards
        QTest::addColumn<bool>("stillModified");

        const ChangeAnswer none;
        QTest::newRow("renamed, unmodified")
            << int(Renamed) << false << none << false << "Call Ann" << false;
        QTest::newRow("in place, unmodified")
            << int(InPlace) << false << none << false << "Call Ann" << false;
        QTest::newRow("touched, unmodified")
            << int(Touched) << false << none << false << "Call Bob" << false;
        QTest::newRow("rewritten alike, unmodified")
            << int(Rewritten) << false << none << false << "Call Bob" << false;
        QTest::newRow("touched, modified")
            << int(Touched) << true << none << false << "Call Bob!" << true;
        QTest::newRow("rewritten alike, modified")
            << int(Rewritten) << true << none << false << "Call Bob!" << true;
        QTest::newRow("renamed, Reload")
            << int(Renamed) << true << ChangeAnswer{ChangedOnDiskAnswer::Reload} << true
            << "Call Ann" << false;
        QTest::newRow("in place, Reload")
            << int(InPlace) << true << ChangeAnswer{ChangedOnDiskAnswer::Reload} << true
            << "Call Ann" << false;
        QTest::newRow("renamed, Keep mine")
            << int(Renamed) << true << ChangeAnswer{ChangedOnDiskAnswer::KeepMine} << true
            << "Call Bob!" << true;
        QTest::newRow("in place, Keep mine")
            << int(InPlace) << true << ChangeAnswer{ChangedOnDiskAnswer::KeepMine} << true
            << "Call Bob!" << true;
        QTest::newRow("renamed, Save As...")
            << int(Renamed) << true << ChangeAnswer{ChangedOnDiskAnswer::SaveElsewhere} << true
            << "Call Bob!" << false;
        QTest::newRow("renamed, Save As... given up")
            << int(Renamed) << true << ChangeAnswer{ChangedOnDiskAnswer::SaveElsewhere, true}
            << true << "Call Bob!" << true;
        QTest::newRow("in place, Cancel")
            << int(InPlace) << true << ChangeAnswer{ChangedOnDiskAnswer::Cancel} << true
            << "Call Bob!" << true;
        QTest::newRow("renamed, Cancel")
            << int(Renamed) << true << ChangeAnswer{ChangedOnDiskAnswer::Cancel} << true
            << "Call Bob!" << true;
    }
    void changeWhileOpen()
    {
        QFETCH(int, how);
        QFETCH(bool, modified);
        QFETCH(ChangeAnswer, answer);
        QFETCH(bool, asked);
        QFETCH(QString, text);
        QFETCH(bool, stillModified);
        ScriptedPrompter prompter;
        const QString file = startOn(QStringLiteral("change.nte"));
        const QString elsewhere = path(QStringLiteral("elsewhere.nte"));
        QFile::remove(elsewhere);
        select(3); // Work
        if (modified)
            type(QStringLiteral("!"));
        QCOMPARE(doc()->isModified(), modified);
        if (answer.choice)
            prompter.changedOnDiskAnswers << *answer.choice;
        if (answer.choice && !answer.fileDialogCancelled)
            prompter.fileAnswers << elsewhere;

        const bool sameNotes = how == Touched || how == Rewritten;
        changeFile(file, How(how), sameNotes ? mine() : theirs());
        if (asked)
            QTRY_COMPARE(prompter.changedFiles.size(), 1);
        else if (!modified && !sameNotes)
            QTRY_VERIFY(status().startsWith(QLatin1String("Reloaded")));
        else
            letTheWatchSettle();
        letTheWatchSettle(); // no second question follows the first
        QCOMPARE(prompter.changedFiles, asked ? QStringList{file} : QStringList{});

        const bool reloaded = text == QLatin1String("Call Ann");
        QCOMPARE(status().startsWith(QLatin1String("Reloaded")), reloaded);
        if (reloaded)
            QCOMPARE(status(), QStringLiteral("Reloaded change.nte: the file was changed by "
                                              "another program."));
        // The selected note stays selected, though it moved down one place.
        QCOMPARE(selectedTitle(), QStringLiteral("Work"));
        QCOMPARE(this->text()->toPlainText(), text);
        QCOMPARE(doc()->isModified(), stillModified);
        QCOMPARE(doc()->nodeList().count(), reloaded ? 4 : 3);
        // Nothing but Save As writes anything.
        QCOMPARE(readNotes(file), sameNotes ? mine() : theirs());
        if (answer.choice == ChangedOnDiskAnswer::SaveElsewhere && !answer.fileDialogCancelled) {
            QCOMPARE(readNotes(elsewhere).value(2).text, QStringLiteral("Call Bob!"));
            QCOMPARE(doc()->docPath(), elsewhere);
        } else {
            QVERIFY(!QFile::exists(elsewhere));
            QCOMPARE(doc()->docPath(), file);
        }
        QCOMPARE(prompter.fileRequests.size(),
                 answer.choice == ChangedOnDiskAnswer::SaveElsewhere ? 1 : 0);
    }

    // After Keep mine the file as it now is counts as read: Save writes without a question, and
    // only a further change asks again. Signals that change nothing ask nothing.
    void keepMineAsksAgainOnlyAfterAFurtherChange()
    {
        ScriptedPrompter prompter;
        const QString file = startOn(QStringLiteral("keep.nte"));
        select(3);
        type(QStringLiteral("!"));
        prompter.changedOnDiskAnswers << ChangedOnDiskAnswer::KeepMine
                                      << ChangedOnDiskAnswer::KeepMine;
        changeFile(file, Renamed, theirs());
        QTRY_COMPARE(prompter.changedFiles.size(), 1);

        // Other files coming and going in the folder, and a touch, are no change of its notes.
        QFile other(path(QStringLiteral("unrelated.txt")));
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.close();
        changeFile(file, Touched, {});
        letTheWatchSettle();
        QCOMPARE(prompter.changedFiles.size(), 1);

        changeFile(file, InPlace, {{"Third", "", 1}});
        QTRY_COMPARE(prompter.changedFiles.size(), 2);
        QVERIFY(doc()->isModified());

        frame()->triggerAction("fileSave");
        QCOMPARE(prompter.changedFiles.size(), 2);
        QCOMPARE(readNotes(file).value(2).text, QStringLiteral("Call Bob!"));
        QVERIFY(!doc()->isModified());
        QFile::remove(path(QStringLiteral("unrelated.txt")));
    }

    // Cancel leaves the change for now: the same change is not asked about again, a new one is.
    void cancelAsksAgainOnlyAfterAFurtherChange()
    {
        ScriptedPrompter prompter;
        const QString file = startOn(QStringLiteral("cancel.nte"));
        select(1);
        type(QStringLiteral("!"));
        changeFile(file, InPlace, theirs());
        QTRY_COMPARE(prompter.changedFiles.size(), 1);
        changeFile(file, Touched, {}); // the same notes: still the change left for now
        letTheWatchSettle();
        QCOMPARE(prompter.changedFiles.size(), 1);
        // Back to the notes it was read with: nothing to ask about.
        changeFile(file, Renamed, mine());
        letTheWatchSettle();
        QCOMPARE(prompter.changedFiles.size(), 1);
        changeFile(file, Renamed, {{"Third", "", 1}});
        QTRY_COMPARE(prompter.changedFiles.size(), 2);
    }

    // The file changes between the edit and the save with no event loop in between, so only the
    // save's own look can catch it.
    void saveLooksFirst_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<ChangedOnDiskAnswer>("answer");
        QTest::addColumn<QString>("fileText"); // Work's text in the file afterwards
        QTest::addColumn<QString>("docText");
        QTest::addColumn<bool>("stillModified");
        QTest::newRow("Save, Cancel")
            << QStringLiteral("fileSave") << ChangedOnDiskAnswer::Cancel << "Call Ann"
            << "Call Bob!" << true;
        QTest::newRow("Save, Keep mine")
            << QStringLiteral("fileSave") << ChangedOnDiskAnswer::KeepMine << "Call Bob!"
            << "Call Bob!" << false;
        QTest::newRow("Save, Reload")
            << QStringLiteral("fileSave") << ChangedOnDiskAnswer::Reload << "Call Ann"
            << "Call Ann" << false;
        QTest::newRow("Save, Save As...")
            << QStringLiteral("fileSave") << ChangedOnDiskAnswer::SaveElsewhere << "Call Ann"
            << "Call Bob!" << false;
        QTest::newRow("Save As onto itself, Cancel")
            << QStringLiteral("fileSaveAs") << ChangedOnDiskAnswer::Cancel << "Call Ann"
            << "Call Bob!" << true;
        QTest::newRow("Save As onto itself, Keep mine")
            << QStringLiteral("fileSaveAs") << ChangedOnDiskAnswer::KeepMine << "Call Bob!"
            << "Call Bob!" << false;
    }
    void saveLooksFirst()
    {
        QFETCH(QString, command);
        QFETCH(ChangedOnDiskAnswer, answer);
        QFETCH(QString, fileText);
        QFETCH(QString, docText);
        QFETCH(bool, stillModified);
        ScriptedPrompter prompter;
        const QString file = startOn(QStringLiteral("presave.nte"));
        const QString elsewhere = path(QStringLiteral("presave elsewhere.nte"));
        QFile::remove(elsewhere);
        select(3);
        type(QStringLiteral("!"));
        changeFile(file, InPlace, theirs());
        prompter.changedOnDiskAnswers << answer;
        if (command == QLatin1String("fileSaveAs"))
            prompter.fileAnswers << file;
        prompter.fileAnswers << elsewhere;

        frame()->triggerAction(command);
        QCOMPARE(prompter.changedFiles, QStringList{file});
        const QList<TestNote> written = readNotes(file);
        QCOMPARE(written.value(written.size() - 1).text, fileText);
        QCOMPARE(text()->toPlainText(), docText);
        QCOMPARE(doc()->isModified(), stillModified);
        QVERIFY(prompter.messages.isEmpty());
        if (answer == ChangedOnDiskAnswer::SaveElsewhere) {
            QCOMPARE(readNotes(elsewhere).value(2).text, QStringLiteral("Call Bob!"));
            QCOMPARE(doc()->docPath(), elsewhere);
        } else {
            QVERIFY(!QFile::exists(elsewhere));
            QCOMPARE(doc()->docPath(), file);
        }
        // What the question settled is not asked about again.
        letTheWatchSettle();
        QCOMPARE(prompter.changedFiles.size(), 1);
    }

    // Closing the window saves quietly; Exit asks first. Either way a file changed behind the
    // document's back brings the question, and Cancel keeps the window open with the changes.
    void closeAfterAChange_data()
    {
        QTest::addColumn<bool>("exitRequested");
        QTest::addColumn<ChangedOnDiskAnswer>("answer");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<QString>("fileText");
        QTest::newRow("close, Cancel")
            << false << ChangedOnDiskAnswer::Cancel << false << "Call Ann";
        QTest::newRow("close, Keep mine")
            << false << ChangedOnDiskAnswer::KeepMine << true << "Call Bob!";
        QTest::newRow("close, Reload")
            << false << ChangedOnDiskAnswer::Reload << false << "Call Ann";
        QTest::newRow("Exit, Save, Cancel")
            << true << ChangedOnDiskAnswer::Cancel << false << "Call Ann";
        QTest::newRow("Exit, Save, Keep mine")
            << true << ChangedOnDiskAnswer::KeepMine << true << "Call Bob!";
    }
    void closeAfterAChange()
    {
        QFETCH(bool, exitRequested);
        QFETCH(ChangedOnDiskAnswer, answer);
        QFETCH(bool, closes);
        QFETCH(QString, fileText);
        ScriptedPrompter prompter;
        const QString file = startOn(QStringLiteral("close.nte"));
        select(3);
        type(QStringLiteral("!"));
        changeFile(file, Renamed, theirs());
        prompter.changedOnDiskAnswers << answer;
        if (exitRequested)
            prompter.messageAnswers << MessageAnswer::Save;

        doc()->setExitRequested(exitRequested);
        QCOMPARE(frame()->close(), closes);
        QCOMPARE(prompter.changedFiles, QStringList{file});
        QCOMPARE(prompter.messages.size(), exitRequested ? 1 : 0);
        QVERIFY(prompter.failedSaveReasons.isEmpty());
        const QList<TestNote> written = readNotes(file);
        QCOMPARE(written.value(written.size() - 1).text, fileText);
        if (closes)
            return;
        QVERIFY(frame()->isVisible());
        QCOMPARE(doc()->isModified(), answer == ChangedOnDiskAnswer::Cancel);
        QCOMPARE(text()->toPlainText(), answer == ChangedOnDiskAnswer::Cancel
                                            ? QStringLiteral("Call Bob!")
                                            : QStringLiteral("Call Ann"));
    }

    // The program's own saves, by rename or (for a file with another link) in place, are never
    // taken for someone else's change, and the file stays watched after them.
    void ownSaveIsNoChange_data()
    {
        QTest::addColumn<bool>("linked");
        QTest::newRow("replaced by rename") << false;
        QTest::newRow("written in place") << true;
    }
    void ownSaveIsNoChange()
    {
        QFETCH(bool, linked);
        ScriptedPrompter prompter;
        const QString file = startOn(QStringLiteral("own.nte"));
        const QString link = path(QStringLiteral("own link.nte"));
        QFile::remove(link);
        if (linked)
            QVERIFY(::link(QFile::encodeName(file).constData(),
                           QFile::encodeName(link).constData()) == 0);
        struct stat before = {};
        QVERIFY(::stat(QFile::encodeName(file).constData(), &before) == 0);
        select(3);
        type(QStringLiteral("!"));
        frame()->triggerAction("fileSave");
        QVERIFY(!doc()->isModified());
        struct stat after = {};
        QVERIFY(::stat(QFile::encodeName(file).constData(), &after) == 0);
        QCOMPARE(after.st_ino == before.st_ino, linked);
        // Typing on right after the save: a reload would throw this away.
        type(QStringLiteral("?"));
        letTheWatchSettle();
        QVERIFY(prompter.changedFiles.isEmpty());
        QVERIFY(!status().startsWith(QLatin1String("Reloaded")));
        QCOMPARE(text()->toPlainText(), QStringLiteral("Call Bob!?"));
        frame()->triggerAction("fileSave");
        QVERIFY(prompter.changedFiles.isEmpty());
        QCOMPARE(readNotes(file).value(2).text, QStringLiteral("Call Bob!?"));

        // The file the saves left behind is still watched, though the one it replaced lives on
        // as its backup: another program writing into it is noticed.
        letTheWatchSettle();
        changeFile(file, InPlace, theirs(), true);
        QTRY_VERIFY(status().startsWith(QLatin1String("Reloaded")));
        QCOMPARE(text()->toPlainText(), QStringLiteral("Call Ann"));
        QFile::remove(link);
        QFile::remove(file + QLatin1Char('~'));
    }

    // A file deleted while open is noted, and the next save writes it again without a question.
    void deletedWhileOpenIsWrittenAgain()
    {
        ScriptedPrompter prompter;
        const QString file = startOn(QStringLiteral("deleted.nte"));
        select(3);
        type(QStringLiteral("!"));
        QVERIFY(QFile::remove(file));
        QTRY_COMPARE(status(), QStringLiteral("deleted.nte was deleted by another program; Save "
                                              "writes it again."));
        frame()->triggerAction("fileSave");
        QVERIFY(prompter.changedFiles.isEmpty());
        QVERIFY(prompter.messages.isEmpty());
        QCOMPARE(status(),
                 QStringLiteral("Saved deleted.nte again: another program had deleted it."));
        QCOMPARE(readNotes(file).value(2).text, QStringLiteral("Call Bob!"));
        QVERIFY(!doc()->isModified());

        // Written again, it is watched again.
        changeFile(file, Renamed, theirs());
        QTRY_VERIFY(status().startsWith(QLatin1String("Reloaded")));
        QCOMPARE(text()->toPlainText(), QStringLiteral("Call Ann"));
    }

    // A file caught half-written is not taken for the document: the document stays as it was and
    // the status bar says why; the complete file that follows is reloaded.
    void damagedFileIsNotReloaded()
    {
        const QString file = startOn(QStringLiteral("damaged.nte"));
        select(3);
        {
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            out.write(documentBytes(theirs()).left(20));
        }
        QTRY_VERIFY(status().contains(QLatin1String("cannot be read now")));
        QCOMPARE(doc()->nodeList().count(), 3);
        QCOMPARE(text()->toPlainText(), QStringLiteral("Call Bob"));
        QVERIFY(!doc()->isModified());

        changeFile(file, InPlace, theirs());
        QTRY_VERIFY(status().startsWith(QLatin1String("Reloaded")));
        QCOMPARE(doc()->nodeList().count(), 4);
        QCOMPARE(selectedTitle(), QStringLiteral("Work"));
    }

    // The selection stays on the note that was selected, found by its titles; when that note is
    // gone, on the nearest of its parents still there.
    void reloadKeepsTheSelection_data()
    {
        QTest::addColumn<int>("selected");
        QTest::addColumn<QList<TestNote>>("theirs");
        QTest::addColumn<QString>("expected");
        const QList<TestNote> mine = {{"A", "", 1}, {"B", "", 2}, {"B", "", 2}, {"C", "", 1}};
        QTest::newRow("moved down") << 4
                                    << QList<TestNote>{{"New", "", 1},
                                                       {"A", "", 1},
                                                       {"B", "", 2},
                                                       {"B", "", 2},
                                                       {"C", "", 1}}
                                    << "C@5";
        QTest::newRow("second of two alike")
            << 3 << QList<TestNote>{{"A", "", 1}, {"X", "", 2}, {"B", "", 2}, {"B", "", 2}}
            << "B@4";
        QTest::newRow("gone: its parent")
            << 2 << QList<TestNote>{{"A", "", 1}, {"C", "", 1}} << "A@1";
        QTest::newRow("gone with its parents: the first note")
            << 4 << QList<TestNote>{{"Z", "", 1}, {"Y", "", 2}} << "Z@1";
    }
    void reloadKeepsTheSelection()
    {
        QFETCH(int, selected);
        QFETCH(QList<TestNote>, theirs);
        QFETCH(QString, expected);
        const QString file = startOn(QStringLiteral("select.nte"),
                                     {{"A", "", 1}, {"B", "", 2}, {"B", "", 2}, {"C", "", 1}});
        select(selected);
        changeFile(file, Renamed, theirs);
        QTRY_VERIFY(status().startsWith(QLatin1String("Reloaded")));
        QCOMPARE(QStringLiteral("%1@%2").arg(selectedTitle()).arg(tree()->currentPos()), expected);
    }

    // A document another copy holds is read-only here: when that copy saves, this one follows.
    void readOnlyDocumentFollowsTheOtherCopy()
    {
        const QString file = path(QStringLiteral("held.nte"));
        QFile::remove(file);
        writeNotes(file, mine());
        // Held by a lock of this very process: to the document it is another copy's.
        QLockFile held(NoteDocument::lockFilePath(file));
        QVERIFY(held.tryLock(0));
        m_window.startOn(file, mine());
        QVERIFY(doc()->isReadOnly());
        select(3);
        changeFile(file, Renamed, theirs());
        QTRY_VERIFY(status().startsWith(QLatin1String("Reloaded")));
        QCOMPARE(text()->toPlainText(), QStringLiteral("Call Ann"));
        QVERIFY(doc()->isReadOnly());
    }

    // Keep mine means the next save replaces the file: a copy that cannot write the file (held
    // by another copy, or without permission) is not offered it, and is asked only about what
    // it can do.
    void keepMineOnlyWhereASaveCanReplaceTheFile_data()
    {
        QTest::addColumn<QString>("why");
        QTest::addColumn<bool>("keepMine");
        QTest::newRow("writable") << "" << true;
        QTest::newRow("held by another copy") << "held" << false;
        QTest::newRow("no write permission") << "permission" << false;
    }
    void keepMineOnlyWhereASaveCanReplaceTheFile()
    {
        QFETCH(QString, why);
        QFETCH(bool, keepMine);
        const QString file = path(QStringLiteral("offers-%1.nte").arg(why));
        QFile::remove(file);
        writeNotes(file, mine());
        // Held by a lock of this very process: to the document it is another copy's.
        QLockFile held(NoteDocument::lockFilePath(file));
        if (why == QLatin1String("held"))
            QVERIFY(held.tryLock(0));
        if (why == QLatin1String("permission"))
            QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup));
        ScriptedPrompter prompter;
        m_window.app = std::make_unique<Application>();
        QVERIFY(m_window.app->initInstance({file}));
        QCOMPARE(doc()->isReadOnly(), !keepMine);
        select(3);
        type(QStringLiteral("!"));
        changeFile(file, InPlace, theirs());
        QTRY_COMPARE(prompter.changedQuestions.size(), 1);
        QCOMPARE(prompter.changedQuestions[0].path, file);
        QCOMPARE(prompter.changedQuestions[0].offerKeepMine, keepMine);
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    }

    // No question pops up over an open dialog: it waits until the dialog is gone.
    void aQuestionWaitsForAnOpenDialog()
    {
        ScriptedPrompter prompter;
        const QString file = startOn(QStringLiteral("dialog.nte"));
        select(3);
        type(QStringLiteral("!"));
        QDialog dialog(frame());
        dialog.setModal(true);
        dialog.show();
        QTRY_VERIFY(QApplication::activeModalWidget() == &dialog);
        changeFile(file, Renamed, theirs());
        letTheWatchSettle();
        letTheWatchSettle();
        QVERIFY(prompter.changedFiles.isEmpty());
        dialog.close();
        QTRY_COMPARE(prompter.changedFiles.size(), 1);
    }

    // Nor do the notes change under a note being dragged or a title being typed: the reload
    // waits until the drag or the title is done.
    void aReloadWaitsForADragOrATitle_data()
    {
        QTest::addColumn<bool>("drag");
        QTest::newRow("drag") << true;
        QTest::newRow("title") << false;
    }
    void aReloadWaitsForADragOrATitle()
    {
        QFETCH(bool, drag);
        ScriptedPrompter prompter;
        const QString file = startOn(QStringLiteral("busy.nte"));
        frame()->show();
        frame()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(frame()));
        select(3);
        QWidget* viewport = tree()->viewport();
        const QPoint work = tree()->visualRect(tree()->indexAtPosition(3)).center();
        if (drag) {
            QTest::mousePress(viewport, Qt::LeftButton, {}, work);
            QTest::mouseMove(viewport, work + QPoint(0, 40));
        } else {
            tree()->setFocus();
            QVERIFY(frame()->triggerAction("noteRename"));
            QTRY_VERIFY(tree()->renameBoxWithFocus());
        }
        changeFile(file, Renamed, theirs());
        letTheWatchSettle();
        letTheWatchSettle();
        QVERIFY(!status().startsWith(QLatin1String("Reloaded")));
        QCOMPARE(doc()->nodeList().count(), mine().size());

        if (drag) // back onto the note itself: nothing moves
            QTest::mouseRelease(viewport, Qt::LeftButton, {}, work);
        else
            QTest::keyClick(tree()->renameBoxWithFocus(), Qt::Key_Escape);
        QTRY_VERIFY(status().startsWith(QLatin1String("Reloaded")));
        QCOMPARE(doc()->nodeList().count(), theirs().size());
        QCOMPARE(selectedTitle(), QStringLiteral("Work"));
    }
};

JOTTERWICK_GUI_TEST_MAIN(TestFileChanges)
#include "test_filechanges.moc"
