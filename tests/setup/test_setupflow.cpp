// SPDX-License-Identifier: GPL-3.0-or-later
// The setup flow with scripted answers: aborting, the licence, finding and starting the
// application manager, and the exit code on every path.

#include "AppManagerLauncher.h"
#include "FileOpenWatch.h"
#include "ScriptedSetupUi.h"
#include "SetupFixture.h"
#include "SetupFlow.h"
#include "SetupMessages.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <cerrno>
#include <memory>

namespace {

// Dialog captions are checked against this constant and message box titles against kTitle. The two
// hold the same text, so a changed title needs both edited.
const QString kPromptCaption = QStringLiteral("Setup - Jotterwick for Pocket PC");
const QString kLicenceCaption = QStringLiteral("License Agreement");
const QString kDownloadCaption = QStringLiteral("Ready to start download");
const QString kTitle = QStringLiteral("Setup - Jotterwick for Pocket PC");

// What is left of one run once the flow object is gone: the result of run(), the codes it emitted,
// and the scripted user interface with its record of dialogs and messages.
struct SetupRun
{
    bool started = false;
    // A list, so a test can tell one emission from none or several: {0} means finished came
    // exactly once, with code 0.
    QList<int> exitCodes;
    ScriptedSetupUi ui;
};

// Runs the flow from start to end within this call. The answers are used up in order, one per
// dialog, so {Accepted, Rejected} accepts the prompt and cancels the licence. The flow is
// destroyed on return, so whatever it reports has to happen before run() comes back.
std::unique_ptr<SetupRun> runSetup(QList<int> answers, const QStringList& arguments = {})
{
    // SetupRun is an aggregate without constructors, which std::make_unique cannot initialise
    // before C++20, hence the braces after new.
    auto run =
        std::unique_ptr<SetupRun>(new SetupRun{false, {}, ScriptedSetupUi(std::move(answers))});
    SetupFlow flow(run->ui);
    // Connected before run(), because the flow can finish inside that call and a later connection
    // would miss the signal. The captured list belongs to the record, which outlives the flow.
    QObject::connect(&flow, &SetupFlow::finished,
                     [&exitCodes = run->exitCodes](int code) { exitCodes << code; });
    run->started = flow.run(arguments);
    return run;
}

ScriptedSetupUi::Message complete()
{
    return {QStringLiteral("Setup complete"), kTitle, QMessageBox::Information};
}

// Aborting has the same title and Information icon as success, while the failure messages further
// down use Warning.
ScriptedSetupUi::Message aborted()
{
    return {QStringLiteral("Setup aborted"), kTitle, QMessageBox::Information};
}

// Lists the captions in the order the dialogs were shown, so one comparison checks both which
// dialogs came up and their sequence.
QStringList captions(const ScriptedSetupUi& ui)
{
    QStringList captions;
    for (const ScriptedSetupUi::Dialog& dialog : ui.dialogs)
        captions << dialog.caption;
    return captions;
}

} // namespace

class TestSetupFlow : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<SetupFixture> m_world;

private Q_SLOTS:
    // Qt Test calls this before every row, so rows share no files or settings. If the check fails,
    // the test function itself is skipped.
    void init()
    {
        m_world = std::make_unique<SetupFixture>();
        QVERIFY(m_world->isValid());
    }

    // Drops the old world before the next init(). Without this, make_unique there would build the
    // new fixture while the old one still existed.
    void cleanup() { m_world.reset(); }

    // The last answer in a row is the one that stops the flow, so a row expects as many captions
    // as it has answers.
    void declinedDialogAbortsSetup_data()
    {
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<bool>("licenceRead");
        QTest::newRow("install prompt cancelled")
            << QList<int>{QDialog::Rejected} << QStringList{kPromptCaption} << false;
        QTest::newRow("licence cancelled") << QList<int>{QDialog::Accepted, QDialog::Rejected}
                                           << QStringList{kPromptCaption, kLicenceCaption} << true;
        // -1 is neither Accepted (1) nor Rejected (0). The row pins down that the licence step
        // goes on only for Accepted, instead of stopping only for Rejected.
        QTest::newRow("licence ended some other way")
            << QList<int>{QDialog::Accepted, -1} << QStringList{kPromptCaption, kLicenceCaption}
            << true;
        QTest::newRow("download cancelled")
            << QList<int>{QDialog::Accepted, QDialog::Accepted, QDialog::Rejected}
            << QStringList{kPromptCaption, kLicenceCaption, kDownloadCaption} << true;
    }

    void declinedDialogAbortsSetup()
    {
        QFETCH(QList<int>, answers);
        QFETCH(QStringList, shown);
        QFETCH(bool, licenceRead);
        const QString distribution = m_world->enterDistribution(QStringLiteral("dist"));
        // Licence and manager are both in place, so the scripted answer is the one reason left for
        // the flow to stop.
        m_world->writeLicence("Terms");
        m_world->registerAppManager(m_world->standIn());
#ifdef Q_OS_LINUX
        // Set up after the fixture has written its files and before the flow runs, so the
        // fixture's own access to them is not counted.
        FileOpenWatch watch({distribution, m_world->settingsFolder()});
#endif

        const auto run = runSetup(answers);

        QVERIFY(run->started);
        QCOMPARE(captions(run->ui), shown);
        QCOMPARE(run->ui.messages, QList<ScriptedSetupUi::Message>{aborted()});
        QCOMPARE(run->exitCodes, QList<int>{0});
#ifdef Q_OS_LINUX
        const QStringList opened = watch.opened();
        // The licence file is opened only once the install prompt has been accepted: the first row
        // expects false, the other three true.
        QCOMPARE(opened.contains(QStringLiteral("license.txt")), licenceRead);
        // Even after an accepted licence the manager's entry stays unread until the download
        // dialog is accepted too.
        QVERIFY2(!opened.contains(QStringLiteral("Windows.conf")), "App Paths entry was read");
#endif
        QVERIFY(!m_world->standInRan());
    }

    // A missing file and an empty one both have no bytes, so "present" tells them apart: the first
    // shows a notice, the second an empty box.
    void licenceText_data()
    {
        QTest::addColumn<bool>("present");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("missing") << false << QByteArray()
                                 << QStringLiteral("License file not found!");
        QTest::newRow("empty") << true << QByteArray() << QString();
        QTest::newRow("Windows-1252 with CR LF")
            << true << QByteArray("Copyright \xA9 2003\r\n\r\n\x93Use\x94 it.\r\n")
            << QStringLiteral("Copyright \u00A9 2003\n\n\u201CUse\u201D it.\n");
    }

    // Whatever the licence box shows, OK goes on to the download and the launch.
    void licenceText()
    {
        QFETCH(bool, present);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        m_world->enterDistribution(QStringLiteral("dist"));
        if (present)
            m_world->writeLicence(bytes);
        m_world->registerAppManager(m_world->standIn());

        const auto run = runSetup({QDialog::Accepted, QDialog::Accepted, QDialog::Accepted});

        QCOMPARE(captions(run->ui),
                 (QStringList{kPromptCaption, kLicenceCaption, kDownloadCaption}));
        // Index 1 is the licence box. The caption check above returns on failure, so the entry is
        // sure to exist here.
        QCOMPARE(run->ui.dialogs.at(1).licence, text);
        QVERIFY(m_world->standInArguments());
        QCOMPARE(run->ui.messages, QList<ScriptedSetupUi::Message>{complete()});
        QCOMPARE(run->exitCodes, QList<int>{0});
    }

    void parameterString_data()
    {
        QTest::addColumn<QString>("directory");
        QTest::addColumn<QString>("parameters");
#ifdef Q_OS_WIN
        QTest::newRow("C:\\Dist") << QStringLiteral("C:\\Dist")
                                  << QStringLiteral("\"C:\\Dist\\Jotterwick for Pocket PC.ini\"");
#else
        QTest::newRow("plain") << QStringLiteral("/srv/Dist")
                               << QStringLiteral("\"/srv/Dist/Jotterwick for Pocket PC.ini\"");
        // Quotes inside the path are not escaped in this string; they stand between the outer pair
        // as they are.
        QTest::newRow("quote in the name")
            << QStringLiteral("/srv/a \"b\"")
            << QStringLiteral("\"/srv/a \"b\"/Jotterwick for Pocket PC.ini\"");
#endif
        // An empty directory still gets the separator, which on Linux gives "/Jotterwick for
        // Pocket PC.ini" in quotes.
        QTest::newRow("unreadable directory")
            << QString()
            << QStringLiteral("\"%1Jotterwick for Pocket PC.ini\"").arg(QDir::separator());
    }

    void parameterString()
    {
        QFETCH(QString, directory);
        QFETCH(QString, parameters);
        QCOMPARE(AppManagerLauncher::parameterString(directory), parameters);
    }

    // Names that word splitting, quote removal or a shell would change on the way to the manager.
    void managerReceivesIniPathAsOneArgument_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::newRow("plain") << QStringLiteral("Dist");
        QTest::newRow("spaces") << QStringLiteral("Jotterwick  Setup ");
        QTest::newRow("double quotes") << QStringLiteral("Setup \"Pocket\" PC");
        QTest::newRow("shell characters") << QStringLiteral("it's $HOME; `id` & \\n *");
        // Five parts of 60 letters and four slashes make 304 characters, while each single folder
        // name stays short enough for common file systems.
        QTest::newRow("longer than 250 characters")
            << QStringList(5, QString(60, QLatin1Char('d'))).join(QLatin1Char('/'));
    }

    void managerReceivesIniPathAsOneArgument()
    {
        QFETCH(QString, folder);
        const QString distribution = m_world->enterDistribution(folder);
        // The folder's name is part of the licence text, so the second dialog proves that the
        // licence came from this very folder. The names are ASCII, which reads the same in UTF-8
        // and Windows-1252.
        m_world->writeLicence("Licence of " + folder.toUtf8());
        m_world->registerAppManager(m_world->standIn());

        const auto run = runSetup({QDialog::Accepted, QDialog::Accepted, QDialog::Accepted});

        QCOMPARE(run->ui.dialogs.value(1).licence, QStringLiteral("Licence of ") + folder);
        const std::optional<QStringList> arguments = m_world->standInArguments();
        QVERIFY2(arguments, "the application manager was not started");
        // Comparing the whole list also catches a path that was split: "Jotterwick  Setup " must
        // not arrive as several arguments.
        QCOMPARE(*arguments,
                 QStringList{distribution + QStringLiteral("/Jotterwick for Pocket PC.ini")});
        QCOMPARE(run->ui.messages, QList<ScriptedSetupUi::Message>{complete()});
        QCOMPARE(run->exitCodes, QList<int>{0});
    }

    void missingAppManagerEntry_data()
    {
        QTest::addColumn<QByteArray>("settings");
        // Empty bytes mean that no settings file is written at all.
        QTest::newRow("no settings file") << QByteArray();
        QTest::newRow("another program's entry")
            << QByteArray("[CurrentVersion/App Paths/OTHER.EXE]\nDefault=/bin/true\n");
        // The key exists but has just a Path value. The program is taken from Default, so this
        // counts as not found.
        QTest::newRow("entry without its default value")
            << QByteArray("[CurrentVersion/App Paths/CEAPPMGR.EXE]\nPath=/bin\n");
    }

    void missingAppManagerEntry()
    {
        QFETCH(QByteArray, settings);
        m_world->enterDistribution(QStringLiteral("dist"));
        if (!settings.isEmpty())
            m_world->writeSettings(settings);

        const auto run = runSetup({QDialog::Accepted, QDialog::Accepted, QDialog::Accepted});

        const ScriptedSetupUi::Message notFound{
            QStringLiteral("Setup failed!\nCould not find CE application manager."), kTitle,
            QMessageBox::Warning};
        // No licence is written here, yet the flow gets as far as looking for the manager. The
        // failure is told by the message alone, as the exit code remains 0.
        QCOMPARE(run->ui.messages, QList<ScriptedSetupUi::Message>{notFound});
        QCOMPARE(run->exitCodes, QList<int>{0});
    }

    void managerThatCannotStart_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("reason");
        // The system's words for why, in the language it speaks here.
        QTest::newRow("no such file") << QStringLiteral("bin/missing") << qt_error_string(ENOENT);
        QTest::newRow("not executable")
            << QStringLiteral("bin/plain.txt") << qt_error_string(EACCES);
        // Executing a directory fails with EACCES, the same error as for a file without execute
        // permission.
        QTest::newRow("a folder") << QStringLiteral("bin") << qt_error_string(EACCES);
        // An entry that exists but is empty is a failed start, with QProcess's own wording, and
        // not a missing entry.
        QTest::newRow("empty entry") << QString() << QStringLiteral("No program defined");
    }

    // Reported as the failure it is, never as "Setup complete".
    void managerThatCannotStart()
    {
        QFETCH(QString, program);
        QFETCH(QString, reason);
        m_world->enterDistribution(QStringLiteral("dist"));
        // A newly created file has no execute permission, which is what the "not executable" row
        // needs.
        QFile plain(m_world->root() + QStringLiteral("/bin/plain.txt"));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        // An empty entry has to stay empty. With the root put before it, it would name a folder
        // and test another failure.
        const QString path =
            program.isEmpty() ? program : m_world->root() + QLatin1Char('/') + program;
        m_world->registerAppManager(path);

        const auto run = runSetup({QDialog::Accepted, QDialog::Accepted, QDialog::Accepted});

        QCOMPARE(run->ui.messages.size(), 1);
        const ScriptedSetupUi::Message& message = run->ui.messages.first();
        const QString head =
            QStringLiteral("Setup failed!\nCould not start CE application manager \"%1\".\n")
                .arg(path);
        QVERIFY2(message.text.startsWith(head), qPrintable(message.text));
        // The reason is searched for, not compared, so other words may stand around it.
        QVERIFY2(message.text.contains(reason), qPrintable(message.text));
        QCOMPARE(message.caption, kTitle);
        QCOMPARE(message.icon, QMessageBox::Warning);
        QCOMPARE(run->exitCodes, QList<int>{0});
    }

    void documentOnCommandLine_data()
    {
        QTest::addColumn<bool>("readable");
        QTest::newRow("readable") << true;
        QTest::newRow("cannot be opened") << false;
    }

    // A document the program cannot open ends it before the flow, as any start-up failure does.
    void documentOnCommandLine()
    {
        QFETCH(bool, readable);
        m_world->enterDistribution(QStringLiteral("dist"));
        const QString document = m_world->root() + QStringLiteral("/order.doc");
        // The file is left empty, since being able to open it is all that counts. It is closed at
        // the end of this block, before the flow starts.
        if (readable) {
            QFile file(document);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }

        const auto run = runSetup({QDialog::Rejected}, {document});

        QCOMPARE(run->started, readable);
        if (readable) {
            QCOMPARE(captions(run->ui), QStringList{kPromptCaption});
            QCOMPARE(run->exitCodes, QList<int>{0});
        } else {
            QVERIFY(run->ui.dialogs.isEmpty());
            QCOMPARE(run->ui.messages.size(), 1);
            QCOMPARE(run->ui.messages.first().text, QStringLiteral("Failed to open document."));
            // finished is not emitted when run() returns false, so a caller waiting for the signal
            // would wait for ever.
            QVERIFY(run->exitCodes.isEmpty());
        }
    }
};

// Returns the result of qExec, which is 0 only if no test failed.
int runSetupFlowTests(int argc, char** argv)
{
    TestSetupFlow tests;
    return QTest::qExec(&tests, argc, argv);
}

#include "test_setupflow.moc"
