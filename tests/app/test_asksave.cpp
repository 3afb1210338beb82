// SPDX-License-Identifier: GPL-3.0-or-later
// What happens to a document's changes when it is closed or replaced: saved without asking, or
// asked about first (Save / Discard / Cancel), as the options say; and which of the two a new user
// and one with settings from before get.

#include "FilePrivileges.h"
#include "GuiTestMain.h"
#include "NoteFiles.h"
#include "NoteLists.h"
#include "ProgramWindow.h"
#include "ScriptedPrompter.h"

#include "app/DocumentController.h"
#include "app/MainWindow.h"
#include "core/document/NoteDocument.h"
#include "core/document/RegistryValues.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <optional>

namespace {

QList<TestNote> fixture()
{
    return {{"Shopping", "Milk", 1, 3}, {"Work", "Call Bob", 1}};
}

const QByteArray kTripOpml = "<?xml version=\"1.0\"?>\n<opml version=\"2.0\"><head><title>T</title>"
                             "</head><body>\n<outline text=\"Pack\"/>\n</body></opml>\n";

enum class SaveMode
{
    Quiet,
    Ask
};

// What the user does to leave the document: close the window, open another file (File Open, or
// from the desktop and Open Recent, which hand the program a path), New, Import or Exit.
enum class Leave
{
    Close,
    Open,
    Desktop,
    New,
    Import,
    Exit
};

} // namespace

Q_DECLARE_METATYPE(SaveMode)
Q_DECLARE_METATYPE(Leave)

class TestAskSave : public QObject, ProgramWindow
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QString path(const QString& name) const { return m_dir.filePath(name); }

    void setMode(SaveMode mode)
    {
        store().setValue(QStringLiteral("Options/AskToSaveChanges"), mode == SaveMode::Ask ? 1 : 0);
    }

    // Starts on `name`, with the text of the second note (not the one shown) changed as one step
    // of the history.
    QString startChanged(const QString& name)
    {
        const QString file = path(name);
        startOn(file, fixture());
        doc()->storeNoteText(2, QStringLiteral("Call Bob typed"));
        return file;
    }

    // Leaves the document as `how` says; true when it went (the window closed, or another
    // document took its place).
    bool leave(Leave how, ScriptedPrompter& prompter)
    {
        const QString other = path(QStringLiteral("other.nte"));
        writeNotes(other, {{"Other", "", 1}});
        const QString source = path(QStringLiteral("trip.opml"));
        QFile opml(source);
        if (!opml.open(QIODevice::WriteOnly) || opml.write(kTripOpml) != kTripOpml.size())
            return false;
        opml.close();
        switch (how) {
        case Leave::Close:
            return frame()->close();
        case Leave::Exit:
            frame()->triggerAction("appExit");
            return !frame()->isVisible();
        case Leave::Open:
            prompter.fileAnswers.prepend(other);
            frame()->triggerAction("fileOpen");
            return doc()->docPath() == other;
        case Leave::Desktop:
            frame()->documentController()->openChosenFile(other);
            return doc()->docPath() == other;
        case Leave::New:
            prompter.newDocument = [](NewDocumentRequest&) { return true; };
            frame()->triggerAction("fileNew");
            return doc()->docPath() == QLatin1String(NoteDocument::kUntitled) &&
                   doc()->importSource().isEmpty() && doc()->nodeList().count() == 0;
        case Leave::Import:
            prompter.fileAnswers.prepend(source);
            frame()->triggerAction("fileImport");
            return doc()->importSource() == source;
        }
        return false;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void init() { clearSettings(); }

    void cleanup()
    {
        if (app)
            doc()->setModifiedFlag(false);
        app.reset();
        for (const QString& name : QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden))
            QFile::remove(m_dir.filePath(name));
    }

    // Every way of leaving a changed document, with each option and each answer. The quiet save
    // stays for closing and opening another; New, Import and Exit ask whatever the option.
    void leavingAChangedDocument_data()
    {
        QTest::addColumn<SaveMode>("mode");
        QTest::addColumn<Leave>("how");
        QTest::addColumn<std::optional<MessageAnswer>>("answer"); // none: not asked
        const QList<std::pair<const char*, Leave>> ways = {
            {"close", Leave::Close}, {"open", Leave::Open},     {"desktop", Leave::Desktop},
            {"new", Leave::New},     {"import", Leave::Import}, {"exit", Leave::Exit}};
        const QList<std::pair<const char*, MessageAnswer>> answers = {
            {"Save", MessageAnswer::Save},
            {"Discard", MessageAnswer::Discard},
            {"Cancel", MessageAnswer::Cancel}};
        for (const auto& [way, how] : ways) {
            const bool quietHere =
                how == Leave::Close || how == Leave::Open || how == Leave::Desktop;
            if (quietHere)
                QTest::addRow("quiet, %s", way)
                    << SaveMode::Quiet << how << std::optional<MessageAnswer>();
            for (const auto& [name, answer] : answers) {
                if (!quietHere)
                    QTest::addRow("quiet, %s, %s", way, name)
                        << SaveMode::Quiet << how << std::optional<MessageAnswer>(answer);
                QTest::addRow("ask, %s, %s", way, name)
                    << SaveMode::Ask << how << std::optional<MessageAnswer>(answer);
            }
        }
    }
    void leavingAChangedDocument()
    {
        QFETCH(SaveMode, mode);
        QFETCH(Leave, how);
        QFETCH(std::optional<MessageAnswer>, answer);
        setMode(mode);
        ScriptedPrompter prompter;
        const QString file = startChanged(QStringLiteral("changed.nte"));
        const QByteArray before = fileBytes(file);
        if (answer)
            prompter.messageAnswers << *answer;

        const bool went = leave(how, prompter);

        const bool cancelled = answer == MessageAnswer::Cancel;
        QCOMPARE(went, !cancelled);
        if (answer) {
            QCOMPARE(prompter.messages,
                     QStringList{QStringLiteral("Save changes to %1?").arg(file)});
            QCOMPARE(prompter.messageStyles.value(0),
                     (MessageStyle{MessageButtons::SaveDiscardCancel, MessageIcon::Warning}));
        } else {
            QCOMPARE(prompter.messages, QStringList());
        }
        // Saved when the user said Save or was not asked; never a file dialog for a named one.
        const bool saved = !answer || answer == MessageAnswer::Save;
        if (saved)
            QCOMPARE(readNotes(file).value(1).text, QStringLiteral("Call Bob typed"));
        else
            QCOMPARE(fileBytes(file), before);
        QVERIFY(std::none_of(prompter.fileRequests.begin(), prompter.fileRequests.end(),
                             [](const FileDialogRequest& request) { return !request.open; }));
        if (cancelled) {
            // Everything as it was: the document, its changes, the window.
            QVERIFY(frame()->isVisible());
            QCOMPARE(doc()->docPath(), file);
            QVERIFY(doc()->isModified());
            QCOMPARE(doc()->nodeText(2), QStringLiteral("Call Bob typed"));
        }
    }

    // With Ask, Save of a document that has no name yet asks for one; no name given keeps the
    // window and the changes. Discard writes nothing, not even to the documents folder.
    void askingAboutAnUntitledDocument()
    {
        setMode(SaveMode::Ask);
        QDir(NoteDocument::untitledFolder()).removeRecursively();
        ScriptedPrompter prompter;
        app = std::make_unique<Application>();
        QVERIFY(app->initInstance({}));
        doc()->insertNode(QStringLiteral("x\\Kept"), 0, 1, QStringLiteral("text"), 0, 2);
        Q_EMIT doc()->notesReset();
        doc()->setModifiedFlag();

        prompter.messageAnswers << MessageAnswer::Save;
        prompter.fileAnswers << std::nullopt;
        QVERIFY(!frame()->close());
        QCOMPARE(prompter.messages, QStringList{"Save changes to this untitled document?"});
        QCOMPARE(prompter.fileRequests.size(), 1);
        QCOMPARE(prompter.fileRequests[0].fileName, QStringLiteral("Untitled.nte"));
        QVERIFY(doc()->isModified());

        const QString named = path(QStringLiteral("named.nte"));
        prompter.messageAnswers << MessageAnswer::Save;
        prompter.fileAnswers << named;
        QVERIFY(frame()->close());
        QCOMPARE(readNotes(named).value(0).title, QStringLiteral("Kept"));
        app.reset();

        app = std::make_unique<Application>();
        QVERIFY(app->initInstance({}));
        doc()->setModifiedFlag();
        prompter.messageAnswers << MessageAnswer::Discard;
        QVERIFY(frame()->close());
        QVERIFY(!QDir(NoteDocument::untitledFolder()).exists() ||
                QDir(NoteDocument::untitledFolder()).isEmpty());
    }

    // With Ask, a Save that fails is asked about as it always was: save elsewhere, discard, or
    // keep the window.
    void askedSaveThatFails()
    {
        setMode(SaveMode::Ask);
        QTemporaryDir folder;
        const QString file = QDir(folder.path()).filePath(QStringLiteral("stuck.nte"));
        writeNotes(file, fixture());
        const QByteArray before = fileBytes(file);
        ScriptedPrompter prompter;
        app = std::make_unique<Application>();
        QVERIFY(app->initInstance({file}));
        doc()->storeNoteText(2, QStringLiteral("Call Bob typed"));
        QVERIFY(QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::ExeOwner));
        prompter.messageAnswers << MessageAnswer::Save << MessageAnswer::Save;
        prompter.failedSaveAnswers << FailedSaveAnswer::Cancel << FailedSaveAnswer::Discard;
        bool first = true;
        bool second = false;
        {
            WithoutFilePrivileges restricted;
            first = frame()->close();
            second = frame()->close();
        }
        QFile::setPermissions(folder.path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(!first);
        QVERIFY(second);
        QCOMPARE(prompter.messages.size(), 2);
        QCOMPARE(prompter.failedSaveReasons.size(), 2);
        QVERIFY2(prompter.failedSaveReasons[0].contains(file),
                 qPrintable(prompter.failedSaveReasons[0]));
        QCOMPARE(fileBytes(file), before);
    }

    // A user with no settings yet is asked; one whose settings are there from before keeps the
    // quiet save unless the choice was stored.
    void firstStartAsks_data()
    {
        QTest::addColumn<QString>("storedKey");
        QTest::addColumn<QVariant>("storedValue");
        QTest::addColumn<bool>("asks");
        QTest::newRow("no settings yet") << QString() << QVariant() << true;
        QTest::newRow("settings from before the choice")
            << QStringLiteral("Window/OpenFolder") << QVariant(m_dir.path()) << false;
        QTest::newRow("quiet stored")
            << QStringLiteral("Options/AskToSaveChanges") << QVariant(0) << false;
        QTest::newRow("ask stored")
            << QStringLiteral("Options/AskToSaveChanges") << QVariant(1) << true;
    }
    void firstStartAsks()
    {
        QFETCH(QString, storedKey);
        QFETCH(QVariant, storedValue);
        QFETCH(bool, asks);
        if (!storedKey.isEmpty())
            store().setValue(storedKey, storedValue);
        ScriptedPrompter prompter;
        const QString file = startChanged(QStringLiteral("first.nte"));
        QCOMPARE(Registry::AskToSaveChanges.value(), asks ? 1 : 0);
        prompter.messageAnswers << MessageAnswer::Cancel;
        QCOMPARE(frame()->close(), !asks);
        QCOMPARE(prompter.messages.size(), asks ? 1 : 0);
        QCOMPARE(readNotes(file).value(1).text,
                 asks ? QStringLiteral("Call Bob") : QStringLiteral("Call Bob typed"));
        doc()->setModifiedFlag(false);
        app.reset();

        // The next start is no first start: what the first stored stays.
        startOn(path(QStringLiteral("second.nte")), fixture());
        QCOMPARE(doc()->options().askToSaveChanges(), asks);
    }
};

JOTTERWICK_GUI_TEST_MAIN(TestAskSave)
#include "test_asksave.moc"
