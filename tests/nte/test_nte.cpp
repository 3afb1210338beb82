// The nte tool, run as a process the way scripts run it.

#include "NoteBytes.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Run
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

Run Nte(const QStringList& args, const QString& workDir = {})
{
    QProcess process;
    if (!workDir.isEmpty())
        process.setWorkingDirectory(workDir);
    process.start(QStringLiteral(NTE_PATH), args);
    process.closeWriteChannel();
    if (!process.waitForFinished(60000))
        return {};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2,
            process.readAllStandardOutput(), process.readAllStandardError()};
}

// Runs nte under a shell that first limits the size of files it may write.
Run NteLimited(int kilobytes, const QStringList& args, const QString& workDir)
{
    QProcess process;
    process.setWorkingDirectory(workDir);
    QStringList shellArgs{
        QStringLiteral("-c"),
        QStringLiteral("trap '' XFSZ; ulimit -f %1; exec \"$0\" \"$@\"").arg(kilobytes),
        QStringLiteral(NTE_PATH)};
    process.start(QStringLiteral("/bin/sh"), shellArgs + args);
    process.closeWriteChannel();
    if (!process.waitForFinished(60000))
        return {};
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestNte : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QString Path(const char* name) const { return m_dir.filePath(QLatin1String(name)); }

private Q_SLOTS:
    void dumpWorkedExample()
    {
        WriteFile(Path("worked.nte"), WorkedExample());
        const Run run = Nte({QStringLiteral("dump"), Path("worked.nte")});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, WorkedExampleJson());
        QVERIFY(run.err.isEmpty());
    }

    void buildWorkedExample()
    {
        WriteFile(Path("worked.json"), WorkedExampleJson());
        const Run run = Nte({QStringLiteral("build"), Path("worked.json"), Path("built.nte")});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(ReadFile(Path("built.nte")).toHex(' '), WorkedExample().toHex(' '));
    }

    // Every UTF-16 unit of a note survives dump and build, lone surrogates included.
    void textSurvivesJson()
    {
        const QByteArray json = QByteArrayLiteral(
            "{\"notes\":[{\"title\":\"caf\\u00e9 \\ud83d\\ude00 \\\"q\\\" back\\\\slash\","
            "\"text\":\"a\\r\\nb\\tc\\u0001 lone \\ud800 and \\udfff end\",\"level\":4294967295,"
            "\"icon\":39,\"reserved\":-2147483648},"
            "{\"title\":\"\",\"text\":\"\",\"level\":0,\"icon\":0}]}");
        WriteFile(Path("odd.json"), json);
        QCOMPARE(Nte({QStringLiteral("build"), Path("odd.json"), Path("odd.nte")}).exitCode, 0);
        const QByteArray bytes = ReadFile(Path("odd.nte"));
        // The lone high surrogate is stored as the single unit D800.
        QVERIFY(bytes.contains(Hex("20 00 00 D8 20 00")));

        const Run dump = Nte({QStringLiteral("dump"), Path("odd.nte")});
        QCOMPARE(dump.exitCode, 0);
        QCOMPARE(dump.out,
                 QByteArray("{\"notes\":[{\"title\":\"caf\xc3\xa9 \xf0\x9f\x98\x80 \\\"q\\\" "
                            "back\\\\slash\",\"text\":\"a\\r\\nb\\tc\\u0001 lone \\ud800 and "
                            "\\udfff end\",\"level\":4294967295,\"icon\":39,"
                            "\"reserved\":-2147483648},{\"title\":\"\",\"text\":\"\",\"level\":0,"
                            "\"icon\":0,\"reserved\":0}]}\n"));

        // And the dump builds the same bytes again.
        WriteFile(Path("again.json"), dump.out);
        QCOMPARE(Nte({QStringLiteral("build"), Path("again.json"), Path("again.nte")}).exitCode, 0);
        QCOMPARE(ReadFile(Path("again.nte")), bytes);
    }

    void malformedDocuments_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        for (const MalformedCase& c : MalformedCases())
            QTest::newRow(qPrintable(c.name)) << c.bytes;
    }
    void malformedDocuments()
    {
        QFETCH(QByteArray, bytes);
        WriteFile(Path("bad.nte"), bytes);
        const Run run = Nte({QStringLiteral("dump"), Path("bad.nte")});
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.err, QByteArray("Unexpected file format.\n"));
        QVERIFY(run.out.isEmpty());
    }

    void emptyDocuments()
    {
        for (const QByteArray& bytes : {QByteArray(), Hex("00 00")}) {
            WriteFile(Path("empty.nte"), bytes);
            const Run run = Nte({QStringLiteral("dump"), Path("empty.nte")});
            QCOMPARE(run.exitCode, 0);
            QCOMPARE(run.out, QByteArray("{\"notes\":[]}\n"));
        }
    }

    void fileErrorsNameTheFile()
    {
        Run run = Nte({QStringLiteral("dump"), QStringLiteral("notes.nte")}, m_dir.path());
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.err, QByteArray("notes.nte was not found.\n"));

        run =
            Nte({QStringLiteral("build"), QStringLiteral("missing.json"), QStringLiteral("x.nte")},
                m_dir.path());
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.err, QByteArray("missing.json was not found.\n"));
        QVERIFY(!QFile::exists(Path("x.nte")));

        WriteFile(Path("ok.json"), WorkedExampleJson());
        run = Nte({QStringLiteral("build"), QStringLiteral("ok.json"),
                   QStringLiteral("no-such-folder/x.nte")},
                  m_dir.path());
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.err, QByteArray("no-such-folder/x.nte was not found.\n"));
    }

    void badJsonLeavesTheOutputAlone_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QByteArray>("message");
        QTest::newRow("syntax") << QByteArray("{\"notes\":[\n  {\"title\": }]}")
                                << QByteArray("line 2, column");
        QTest::newRow("not an object") << QByteArray("[1,2]") << QByteArray("\"notes\" array");
        QTest::newRow("unknown top-level key")
            << QByteArray("{\"notes\":[],\"extra\":1}") << QByteArray("unknown key \"extra\"");
        QTest::newRow("title missing")
            << QByteArray("{\"notes\":[{\"text\":\"\",\"level\":1,\"icon\":0}]}")
            << QByteArray("notes[0].title: expected a string");
        QTest::newRow("level negative")
            << QByteArray("{\"notes\":[{\"title\":\"\",\"text\":\"\",\"level\":-1,\"icon\":0}]}")
            << QByteArray("notes[0].level: expected an integer");
        QTest::newRow("icon too big")
            << QByteArray(
                   "{\"notes\":[{\"title\":\"\",\"text\":\"\",\"level\":1,\"icon\":4294967296}]}")
            << QByteArray("notes[0].icon: expected an integer");
        QTest::newRow("level fractional")
            << QByteArray("{\"notes\":[{\"title\":\"\",\"text\":\"\",\"level\":1.5,\"icon\":0}]}")
            << QByteArray("notes[0].level");
        QTest::newRow("reserved out of range")
            << QByteArray("{\"notes\":[{\"title\":\"\",\"text\":\"\",\"level\":1,\"icon\":0,"
                          "\"reserved\":2147483648}]}")
            << QByteArray("notes[0].reserved: expected an integer");
        QTest::newRow("misspelt key")
            << QByteArray("{\"notes\":[{\"title\":\"\",\"text\":\"\",\"lvel\":1,\"icon\":0}]}")
            << QByteArray("notes[0]: unknown key \"lvel\"");
        QTest::newRow("note not an object")
            << QByteArray("{\"notes\":[3]}") << QByteArray("notes[0]: expected an object");
    }
    void badJsonLeavesTheOutputAlone()
    {
        QFETCH(QByteArray, json);
        QFETCH(QByteArray, message);
        WriteFile(Path("old.nte"), WorkedExample());
        WriteFile(Path("bad.json"), json);
        const Run run = Nte({QStringLiteral("build"), Path("bad.json"), Path("old.nte")});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(message), run.err.constData());
        QCOMPARE(ReadFile(Path("old.nte")), WorkedExample());
    }

    // A write that fails part-way (the file size limit stands in for a full disk) leaves the old
    // output byte-identical.
    void failedWriteLeavesTheOutputAlone()
    {
        QByteArray json = "{\"notes\":[";
        for (int i = 0; i < 400; ++i)
            json += (i ? "," : "") + QByteArray("{\"title\":\"") + QByteArray(500, 'x') +
                    "\",\"text\":\"\",\"level\":1,\"icon\":0}";
        json += "]}";
        WriteFile(Path("big.json"), json);
        WriteFile(Path("out.nte"), WorkedExample());
        const Run run = NteLimited(
            64, {QStringLiteral("build"), QStringLiteral("big.json"), QStringLiteral("out.nte")},
            m_dir.path());
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.err, QByteArray("Disk full while accessing out.nte.\n"));
        QCOMPARE(ReadFile(Path("out.nte")), WorkedExample());
    }

    void usage_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("nothing") << QStringList();
        QTest::newRow("unknown command") << QStringList{"list", "x.nte"};
        QTest::newRow("dump without a file") << QStringList{"dump"};
        QTest::newRow("dump with two files") << QStringList{"dump", "a.nte", "b.nte"};
        QTest::newRow("build with one file") << QStringList{"build", "a.json"};
        QTest::newRow("unknown option") << QStringList{"--frobnicate", "dump", "a.nte"};
    }
    void usage()
    {
        QFETCH(QStringList, args);
        const Run run = Nte(args);
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains("Usage: nte dump FILE"), run.err.constData());
        QVERIFY(run.out.isEmpty());
    }

    void help()
    {
        const Run run = Nte({QStringLiteral("--help")});
        QCOMPARE(run.exitCode, 0);
        QVERIFY(run.out.contains("dump FILE"));
        QVERIFY(run.out.contains("build JSON_FILE OUT_FILE"));
    }
};

QTEST_GUILESS_MAIN(TestNte)
#include "test_nte.moc"
