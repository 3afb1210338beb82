// SPDX-License-Identifier: GPL-3.0-or-later
// The nte tool, run as a process the way scripts run it.

#include "AnotherUser.h"
#include "HtmlPage.h"
#include "JotterwickVersion.h"
#include "NoteBytes.h"
#include "NteCommand.h"
#include "core/formats/OutlineExporter.h"
#include "core/formats/OutlineFormats.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A document's JSON of 400 notes with 500-character titles: about 220 KB, so that a write limited
// to 64 KB fails part-way.
QByteArray bigJson()
{
    // The finished text is 400 notes of 541 bytes plus the commas, close to 217 KB. A document
    // keeps these titles as UTF-16, so build writes more than 400 KB from it, while a Latin-1 text
    // export comes to just over 200 KB. Both therefore meet the file size limit in the middle of
    // the output. The comma is put before each note but the first, because strict JSON refuses one
    // after the last.
    QByteArray json = "{\"notes\":[";
    for (int i = 0; i < 400; ++i)
        json += (i ? "," : "") + QByteArray("{\"title\":\"") + QByteArray(500, 'x') +
                "\",\"text\":\"\",\"level\":1,\"icon\":0}";
    json += "]}";
    return json;
}

// What one finished process left behind. The helpers return a default Run when the process does
// not start or does not finish in time, so the exit code -1 means there was no result. nte() and
// nteShell() use -2 for a process that a signal ended. Neither value equals the 0, 1 or 2 that the
// tests expect, so a hang or a crash cannot pass for an ordinary error.
struct Run
{
    // Stays -1 unless a helper got a result from a finished process.
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

Run nte(const QStringList& args, const QString& workDir = {})
{
    // The arguments go to the program as a list, with no shell between, so spaces, quotes and
    // empty strings arrive as written. Without a workDir the child runs in the test's own current
    // folder. QProcess kills a child that is still running when it is destroyed, so a run that
    // times out leaves no process behind.
    QProcess process;
    if (!workDir.isEmpty())
        process.setWorkingDirectory(workDir);
    process.start(QStringLiteral(NTE_PATH), args);
    // Closing the write channel gives the child an end of file on standard input. A command that
    // reads standard input then ends instead of waiting out the 60 seconds.
    process.closeWriteChannel();
    if (!process.waitForFinished(60000))
        return {};
    // QProcess defines exitCode() just for a normal exit, so the status is asked first and a crash
    // becomes -2.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2,
            process.readAllStandardOutput(), process.readAllStandardError()};
}

// A CherryTree database of one note whose parent is missing.
bool writeOrphanDb(const QString& path)
{
    // Builds the smallest tree with a lost parent: node 1 is a child of node 5, and no node 5 is
    // inserted. The codebox, grid and image tables are created but stay empty. Returns false if
    // opening the database or a statement fails; the caller must check it, since the importer
    // would otherwise be tested against a broken file.
    bool ok = true;
    {
        // The connection and the query live in an inner block so that both are destroyed before
        // removeDatabase() runs. Qt warns that a connection is still in use, and its queries stop
        // working, when it is removed while such objects exist.
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("orphan"));
        db.setDatabaseName(path);
        ok = db.open();
        QSqlQuery q(db);
        // Once one statement fails, the && skips the exec() of those after it, so ok keeps the
        // first failure. The tables must come before the inserts for the same reason of order.
        for (const char* statement :
             {"CREATE TABLE node (node_id INTEGER, name TEXT, txt TEXT, syntax TEXT, is_richtxt "
              "INTEGER)",
              "CREATE TABLE children (node_id INTEGER, father_id INTEGER, sequence INTEGER)",
              "CREATE TABLE codebox (node_id INTEGER, offset INTEGER, txt TEXT)",
              "CREATE TABLE grid (node_id INTEGER, offset INTEGER, txt TEXT)",
              "CREATE TABLE image (node_id INTEGER, offset INTEGER, anchor TEXT, filename TEXT)",
              "INSERT INTO node VALUES (1, 'Lost', '', 'plain-text', 0)",
              "INSERT INTO children VALUES (1, 5, 1)"})
            ok = ok && q.exec(QString::fromLatin1(statement));
        db.close();
    }
    // Frees the connection name, so that a second call in the same process can register "orphan"
    // again without replacing a live connection.
    QSqlDatabase::removeDatabase(QStringLiteral("orphan"));
    return ok;
}

// Runs nte under a shell that first limits the size of files it may write.
Run nteLimited(int kilobytes, const QStringList& args, const QString& workDir)
{
    QProcess process;
    process.setWorkingDirectory(workDir);
    // With sh -c, the first argument after the script becomes $0 and the rest become "$@". The
    // path of nte therefore stands in $0, and the script hands on the caller's arguments unsplit.
    // Ignoring XFSZ is what makes the test possible: the signal would kill the process at the
    // limit, whereas an ignored signal stays ignored across exec and the write fails with an error
    // that nte can report.
    QStringList shellArgs{
        QStringLiteral("-c"),
        QStringLiteral("trap '' XFSZ; ulimit -f %1; exec \"$0\" \"$@\"").arg(kilobytes),
        QStringLiteral(NTE_PATH)};
    // The caller's arguments are appended last, after the path, so that they land in "$@" and not
    // in $0.
    process.start(QStringLiteral("/bin/sh"), shellArgs + args);
    process.closeWriteChannel();
    if (!process.waitForFinished(60000))
        return {};
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

// Runs `script` under /bin/sh with "$0" set to nte, so a script can hand nte arguments (file
// names that are not UTF-8, a memory limit) that QProcess cannot.
Run nteShell(const QString& script, const QString& workDir)
{
    // The exit code is the shell's. A script that starts nte with exec gives nte's own code, or -2
    // when a signal kills it. Without exec the shell returns the status of its last command, so a
    // test that wants nte's result must put nte last or join the commands with &&. The wait is 120
    // seconds, twice that of nte(), as some scripts handle documents of over 100 MB.
    QProcess process;
    process.setWorkingDirectory(workDir);
    // Only the path follows the script, so "$@" is empty here and the script has to spell out the
    // arguments itself.
    process.start(QStringLiteral("/bin/sh"),
                  {QStringLiteral("-c"), script, QStringLiteral(NTE_PATH)});
    process.closeWriteChannel();
    if (!process.waitForFinished(120000))
        return {};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2,
            process.readAllStandardOutput(), process.readAllStandardError()};
}

// Files named by raw bytes, which QFile and QDir cannot spell.
void writeRaw(const QByteArray& path, const QByteArray& bytes)
{
    // Creates the file or empties an existing one. A failed QVERIFY or QCOMPARE in this helper
    // marks the test as failed and returns from the helper alone; the calling test goes on to its
    // next line. The same holds for writeFile() and writeOneLongNote().
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    QVERIFY(fd >= 0);
    // One call must take the whole content; a short write counts as a failure and is not
    // continued.
    QCOMPARE(::write(fd, bytes.constData(), size_t(bytes.size())), ssize_t(bytes.size()));
    ::close(fd);
}

// Returns the marker "(missing)" for a file that cannot be opened, so that a failed comparison
// shows the difference between no file and an empty one. readFile() does not make that difference.
QByteArray readRaw(const QByteArray& path)
{
    QByteArray bytes;
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return "(missing)";
    char block[4096];
    // read() returns 0 at the end and -1 on an error; both end the loop, and what was read until
    // then is returned. The block is appended by its length, so zero bytes in a document are kept.
    for (ssize_t got; (got = ::read(fd, block, sizeof block)) > 0;)
        bytes.append(block, got);
    ::close(fd);
    return bytes;
}

// Lists the names in a folder as the raw bytes the system holds. A set is returned because
// readdir() gives no fixed order, which lets a test compare it with the expected names directly. A
// folder that cannot be opened gives an empty set, the same as an empty folder.
QSet<QByteArray> rawEntries(const QByteArray& folder)
{
    QSet<QByteArray> names;
    if (DIR* dir = ::opendir(folder.constData())) {
        while (const dirent* entry = ::readdir(dir)) {
            // The bytes are copied out at once, since the next readdir() may overwrite the entry.
            const QByteArray name(entry->d_name);
            if (name != "." && name != "..")
                names.insert(name);
        }
        ::closedir(dir);
    }
    return names;
}

// Empties a folder of files with any names before QTemporaryDir, which decodes names and so
// cannot remove one that is not UTF-8, removes it.
struct RawCleanup
{
    // Full path of the folder in the system's own bytes, without a slash at the end; the
    // destructor adds it.
    QByteArray folder;
    // An object of this type must be declared after the QTemporaryDir it serves. Locals are
    // destroyed in reverse order, so the files are then gone before QTemporaryDir removes the
    // folder. It also runs when a QCOMPARE returns early from the test. unlink() removes files and
    // links but not folders, so the folder must hold no subfolders.
    ~RawCleanup()
    {
        for (const QByteArray& name : rawEntries(folder))
            ::unlink((folder + '/' + name).constData());
    }
};

// A document of one note per title (empty texts, level 1), written as the file format stores
// it. Titles are kept under 255 units so that each length takes one byte.
QByteArray documentWithTitles(const QList<QString>& titles)
{
    // Spells out the bytes by hand, so that a test can start from a document that build had no
    // part in. The bytes must match what build writes for such notes, because
    // everyStringSurvivesDumpAndBuild() compares the two.
    QByteArray bytes;
    // The number of notes takes two bytes, low byte first: 300 notes are 0x012C, written as 2C 01.
    bytes.append(char(titles.size() & 0xFF)).append(char(titles.size() >> 8));
    for (qsizetype i = 0; i < titles.size(); ++i) {
        // The first note spells the name CTreeNode out, with 09 00 before it for its nine
        // characters. The later notes refer back to it with the two bytes 01 80.
        bytes += i == 0 ? hex("FF FF 01 00 09 00") + QByteArray("CTreeNode") : hex("01 80");
        // The length byte counts UTF-16 units, not characters, so a surrogate pair counts as two.
        // The byte FF would begin the longer length form that writeOneLongNote() uses, which is
        // why titles must stay shorter than 255 units.
        bytes += hex("FF FE FF") + char(titles[i].size());
        // Units are written low byte first and without a look at their meaning, so lone surrogates
        // and noncharacters reach the file as they are.
        for (const QChar c : titles[i])
            bytes.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
        // FF FE FF 00 is a text of length 0, written the same way as a title, and 01 00 00 00
        // after it is level 1.
        bytes += hex("FF FE FF 00 01 00 00 00 00 00 00 00 00 00 00 00");
    }
    return bytes;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    // Replaces what the file held before. The QFile is closed as the function returns, which
    // flushes its buffer, so a program started on the next line sees the whole content.
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// A document of one note at level 1 with an empty title, its text `units` times `unit` (two
// bytes, UTF-16LE), written a block at a time so the test holds no copy of it.
void writeOneLongNote(const QString& path, quint32 units, const QByteArray& unit)
{
    // One note with an empty title, then the text's length in its long form: the short length byte
    // is FF, two more FF bytes follow, and then come four bytes for the count of units.
    QByteArray head = hex("01 00 FF FF 01 00 09 00") + QByteArray("CTreeNode") +
                      hex("FF FE FF 00 FF FE FF FF FF FF");
    // Writes the count low byte first. 64 << 20 units are 0x04000000, which gives 00 00 00 04; 24
    // << 20 units are 0x01800000, which gives 00 00 80 01.
    for (int shift = 0; shift < 32; shift += 8)
        head.append(char((units >> shift) & 0xFF));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(head), head.size());
    // A block of 1,048,576 units is 2 MB, which is all the text that the test holds however long
    // the note is.
    const quint32 blockUnits = 1 << 20;
    const QByteArray block = unit.repeated(blockUnits);
    for (quint32 written = 0; written < units; written += blockUnits) {
        // The last block is cut to the units still due, and units are doubled to bytes because a
        // unit takes two. With 24 << 20 units the loop writes 24 full blocks and cuts nothing.
        const QByteArray part = block.left(qsizetype(qMin(blockUnits, units - written)) * 2);
        QCOMPARE(file.write(part), part.size());
    }
    const QByteArray tail = hex("01 00 00 00 00 00 00 00 00 00 00 00");
    QCOMPARE(file.write(tail), tail.size());
}

// Returns nothing for a file that cannot be opened, just as for an empty one. A test that must
// tell them apart has to check that the file exists.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// One note whose title and text are outside Latin-1 in part: "€ é" and "Ω".
const QByteArray kForeignJson =
    "{\"notes\":[{\"title\":\"\\u20ac \\u00e9\",\"text\":\"\\u03a9\",\"level\":1,\"icon\":0}]}";

} // namespace

// Most slots prepare files, run the real program and compare its exit code, standard output and
// standard error byte for byte. The program exits 0 for success, 1 when the work fails and 2 when
// the command line is refused. For a slot X with a partner X_data, Qt Test runs X once for each
// row that X_data adds. A slot ends at its first failed check, so several compare the error text
// before the exit code: a failure then shows the program's own message.
class TestNte : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // Gives a name inside the folder that the slots share for the whole run. Files stay there from
    // one slot and one row to the next, so a slot writes the inputs it needs itself and does not
    // count on the order of slots. Slots that compare the folder's listing before and after use a
    // QTemporaryDir of their own.
    QString path(const char* name) const { return m_dir.filePath(QLatin1String(name)); }

private Q_SLOTS:
    void dumpWorkedExample()
    {
        // Starts from the fixed example document, so dump is checked without build.
        // buildWorkedExample() checks the opposite direction with the same pair of document and
        // JSON.
        writeFile(path("worked.nte"), workedExample());
        const Run run = nte({QStringLiteral("dump"), path("worked.nte")});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, workedExampleJson());
        QVERIFY(run.err.isEmpty());

        // Pipes are read: a named one whose writer comes only later, one whose writer is there
        // first (and may be gone before the reading starts), and standard input.
        for (const char* script :
             {"mkfifo later.pipe && { \"$0\" dump later.pipe & } && sleep 0.5 && "
              "cat worked.nte > later.pipe && wait",
              "mkfifo early.pipe && { cat worked.nte > early.pipe & } && sleep 0.5 && "
              "\"$0\" dump early.pipe",
              "cat worked.nte | \"$0\" dump /dev/stdin"}) {
            // In the first script dump starts in the background and waits for a writer; wait then
            // holds the shell until dump has finished, so its output is complete. There the exit
            // code is that of wait, and the comparison of the output is what checks dump. In the
            // other two scripts nte is the last command and the exit code is its own.
            const Run piped = nteShell(QLatin1String(script), m_dir.path());
            QCOMPARE(piped.exitCode, 0);
            QCOMPARE(piped.out, workedExampleJson());
        }
    }

    void buildWorkedExample()
    {
        // Files that build wrote go through recordsOf() before the comparison, while the hand-made
        // documents are compared as they are. Hex with spaces makes a failure show the differing
        // bytes in readable form.
        writeFile(path("worked.json"), workedExampleJson());
        const Run run = nte({QStringLiteral("build"), path("worked.json"), path("built.nte")});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(recordsOf(readFile(path("built.nte"))).toHex(' '), workedExample().toHex(' '));
    }

    // Every UTF-16 unit of a note survives dump and build, lone surrogates included.
    void textSurvivesJson()
    {
        // The first note takes the number fields to their ends: 4294967295 is the largest unsigned
        // and -2147483648 the smallest signed 32-bit value. The second note leaves out "reserved",
        // which build accepts; the dump below shows it as 0.
        const QByteArray json = QByteArrayLiteral(
            "{\"notes\":[{\"title\":\"caf\\u00e9 \\ud83d\\ude00 \\\"q\\\" back\\\\slash\","
            "\"text\":\"a\\r\\nb\\tc\\u0001 lone \\ud800 and \\udfff end\",\"level\":4294967295,"
            "\"icon\":39,\"reserved\":-2147483648},"
            "{\"title\":\"\",\"text\":\"\",\"level\":0,\"icon\":0}]}");
        writeFile(path("odd.json"), json);
        QCOMPARE(nte({QStringLiteral("build"), path("odd.json"), path("odd.nte")}).exitCode, 0);
        const QByteArray bytes = readFile(path("odd.nte"));
        // The lone high surrogate is stored as the single unit D800.
        QVERIFY(bytes.contains(hex("20 00 00 D8 20 00")));

        // The expected output fixes the form of a dump: no spaces between tokens, the keys in one
        // order, "reserved" written even when it is 0, and a line feed at the end. The accented
        // letter and the emoji come out as plain UTF-8, while the control character and the lone
        // surrogates stay escapes, as UTF-8 has no form for a lone surrogate.
        const Run dump = nte({QStringLiteral("dump"), path("odd.nte")});
        QCOMPARE(dump.exitCode, 0);
        QCOMPARE(dump.out,
                 QByteArray("{\"notes\":[{\"title\":\"caf\xc3\xa9 \xf0\x9f\x98\x80 \\\"q\\\" "
                            "back\\\\slash\",\"text\":\"a\\r\\nb\\tc\\u0001 lone \\ud800 and "
                            "\\udfff end\",\"level\":4294967295,\"icon\":39,"
                            "\"reserved\":-2147483648},{\"title\":\"\",\"text\":\"\",\"level\":0,"
                            "\"icon\":0,\"reserved\":0}]}\n"));

        // And the dump builds the same bytes again.
        writeFile(path("again.json"), dump.out);
        QCOMPARE(nte({QStringLiteral("build"), path("again.json"), path("again.nte")}).exitCode, 0);
        // Compares the second build with the first. Equal records show that nothing was lost
        // between dump and build, even where the JSON is spelled in another way than the original.
        QCOMPARE(recordsOf(readFile(path("again.nte"))), recordsOf(bytes));
    }

    // Units a UTF-8 decoder may drop or replace (a byte-order mark first in a string, the
    // noncharacters) are dumped as escapes, and build keeps them whether escaped or raw; U+FFFF
    // next to lone surrogates keeps its place.
    void noncharactersSurviveJson()
    {
        // The byte-order mark is an escape in the title and raw bytes in the text, so both ways of
        // reading are covered. U+FFFF stands between D800 and DC00 on purpose: if it were dropped,
        // the two surrogates would join into one valid pair and the text would become a different
        // one.
        const QByteArray json = "{\"notes\":[{\"title\":\"\\ufeffBOM first\",\"text\":\""
                                "\xef\xbb\xbfraw\\uffff\\ud800\xef\xbf\xbf\\udc00x\\ufffe"
                                "\xef\xb7\x90\\ufdef\xf0\x9f\xbf\xbe\",\"level\":1,\"icon\":0}]}";
        writeFile(path("nonchar.json"), json);
        QCOMPARE(nte({"build", path("nonchar.json"), path("nonchar.nte")}).exitCode, 0);
        const QByteArray bytes = readFile(path("nonchar.nte"));
        // 0A is the length of the title: the byte-order mark and the nine characters of "BOM
        // first".
        QVERIFY2(bytes.contains(hex("FF FE FF 0A FF FE 42 00 4F 00 4D 00 20 00 66 00")),
                 bytes.toHex(' ').constData());
        // 0E is 14 units: the mark, "raw", FFFF, D800, FFFF, DC00, "x", FFFE, FDD0, FDEF, and two
        // units for U+1FFFE, which is stored as D83F DFFE.
        QVERIFY2(bytes.contains(hex("FF FE FF 0E FF FE 72 00 61 00 77 00 FF FF 00 D8 FF FF 00 DC"
                                    "78 00 FE FF D0 FD EF FD 3F D8 FE DF")),
                 bytes.toHex(' ').constData());

        const Run dump = nte({"dump", path("nonchar.nte")});
        QCOMPARE(dump.exitCode, 0);
        // The raw characters of the input come out as escapes here. U+1FFFE lies beyond the 16-bit
        // range, so it is written as the escapes of its two surrogates.
        QCOMPARE(dump.out, QByteArray("{\"notes\":[{\"title\":\"\\ufeffBOM first\",\"text\":\""
                                      "\\ufeffraw\\uffff\\ud800\\uffff\\udc00x\\ufffe\\ufdd0"
                                      "\\ufdef\\ud83f\\udffe\",\"level\":1,\"icon\":0,"
                                      "\"reserved\":0}]}\n"));
        writeFile(path("nonchar-again.json"), dump.out);
        QCOMPARE(nte({"build", path("nonchar-again.json"), path("nonchar-again.nte")}).exitCode, 0);
        QCOMPARE(recordsOf(readFile(path("nonchar-again.nte"))), recordsOf(bytes));
    }

    // Any sequence of UTF-16 units a document holds comes back from dump and build unchanged.
    void everyStringSurvivesDumpAndBuild()
    {
        // Drawn mostly from the units with a meaning of their own to JSON, UTF-8 or UTF-16.
        const QList<char16_t> special = {0x0000, 0x0001, 0x001F, u'"',   u'\\',  u'/',
                                         0x007F, 0x0080, 0x00FF, 0x2028, 0xD800, 0xDBFF,
                                         0xDC00, 0xDFFF, 0xD83D, 0xDE00, 0xD83F, 0xDFFE,
                                         0xFDD0, 0xFDEF, 0xFEFF, 0xFFFD, 0xFFFE, 0xFFFF};
        // The fixed seed gives the same titles on every run, so a failure can be repeated.
        QRandomGenerator random(20261216);
        QList<QString> titles;
        // With 300 notes the count no longer fits one byte, so the high byte of the document's
        // count is used as well.
        for (int note = 0; note < 300; ++note) {
            QString title;
            // Lengths run from 0 to 11 units, so empty titles occur too and the one-byte length in
            // documentWithTitles() is enough.
            const int length = int(random.bounded(12));
            for (int i = 0; i < length; ++i) {
                // One draw in four takes any 16-bit unit, one takes a printable ASCII character
                // from 0x20 to 0x7E, and the other two take a unit from the special list.
                // Surrogates are drawn singly, so they turn up alone, in the wrong order and, by
                // chance, as valid pairs.
                const quint32 pick = random.bounded(4);
                const char16_t unit = pick == 0   ? char16_t(random.bounded(0x10000))
                                      : pick == 1 ? char16_t(0x20 + random.bounded(0x5F))
                                                  : special[random.bounded(special.size())];
                title.append(QChar(unit));
            }
            titles.append(title);
        }
        // The test begins with the bytes and not with JSON, because the claim is about what a
        // document may hold, including units that a JSON writer would have to escape.
        const QByteArray document = documentWithTitles(titles);
        writeFile(path("units.nte"), document);
        const Run dump = nte({"dump", path("units.nte")});
        QCOMPARE(dump.exitCode, 0);
        writeFile(path("units.json"), dump.out);
        const Run build = nte({"build", path("units.json"), path("units-again.nte")});
        QVERIFY2(build.exitCode == 0, build.err.constData());
        // The rebuilt document is compared with the bytes the test made itself, not with a second
        // dump, so an error that dump and build share would still show.
        QCOMPARE(recordsOf(readFile(path("units-again.nte"))).toHex(' '), document.toHex(' '));
    }

    void malformedDocuments_data()
    {
        // The rows come from the shared list malformedCases(), so a case added there is tested
        // here without a change in this slot.
        QTest::addColumn<QByteArray>("bytes");
        for (const MalformedCase& c : malformedCases())
            QTest::newRow(qPrintable(c.name)) << c.bytes;
    }
    void malformedDocuments()
    {
        QFETCH(QByteArray, bytes);
        writeFile(path("bad.nte"), bytes);
        const Run run = nte({QStringLiteral("dump"), path("bad.nte")});
        // A malformed document ends in one fixed message and leaves standard output empty. A
        // script that pipes the dump onward therefore does not receive the start of an outline
        // that broke off.
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.err, QByteArray("Unexpected file format.\n"));
        QVERIFY(run.out.isEmpty());
    }

    void emptyDocuments()
    {
        // A file of no bytes and a file whose count is 0 are both valid documents without notes,
        // not malformed ones.
        for (const QByteArray& bytes : {QByteArray(), hex("00 00")}) {
            writeFile(path("empty.nte"), bytes);
            const Run run = nte({QStringLiteral("dump"), path("empty.nte")});
            QCOMPARE(run.exitCode, 0);
            QCOMPARE(run.out, QByteArray("{\"notes\":[]}\n"));
        }
    }

    void fileErrorsNameTheFile()
    {
        // The names are relative and nte runs inside the folder, so the comparison also shows that
        // a message gives the name as it was typed and not an absolute path.
        Run run = nte({QStringLiteral("dump"), QStringLiteral("notes.nte")}, m_dir.path());
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.err, QByteArray("notes.nte was not found.\n"));

        run =
            nte({QStringLiteral("build"), QStringLiteral("missing.json"), QStringLiteral("x.nte")},
                m_dir.path());
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.err, QByteArray("missing.json was not found.\n"));
        // A build whose input is missing must not create its output first.
        QVERIFY(!QFile::exists(path("x.nte")));

        writeFile(path("ok.json"), workedExampleJson());
        // The folder is checked as part of saving, and the message names both the output and the
        // folder that is missing. The import further down gives the same message for two missing
        // levels, with the folder part a/b in full.
        run = nte({QStringLiteral("build"), QStringLiteral("ok.json"),
                   QStringLiteral("no-such-folder/x.nte")},
                  m_dir.path());
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.err, QByteArray("no-such-folder/x.nte cannot be saved: the folder "
                                     "no-such-folder does not exist.\n"));
        writeFile(path("ok.opml"), "<opml><body><outline text=\"a\"/></body></opml>");
        run =
            nte({QStringLiteral("import"), QStringLiteral("ok.opml"), QStringLiteral("a/b/x.nte")},
                m_dir.path());
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.err,
                 QByteArray("a/b/x.nte cannot be saved: the folder a/b does not exist.\n"));
    }

    // Another member of a group that shares a folder (not sticky) puts a link to a file of the
    // user's in the place of OUT: build and import do not write through it.
    void aPlantedLinkIsNotWrittenThrough()
    {
        // The test gives a folder to another group and then acts as a different user, both of
        // which need root. Elsewhere it is skipped and not failed.
        if (!canActAsAnotherUser())
            QSKIP("acting as another user needs root");
        QTemporaryDir top;
        const QString shared = top.filePath(QStringLiteral("shared"));
        QVERIFY(QDir(top.path()).mkdir(QStringLiteral("shared")));
        // The owner stays root and the group becomes that of the other user, which is what gives
        // that user write access through the group bits set next.
        QCOMPARE(::chown(QFile::encodeName(shared).constData(), 0, kAnotherUser), 0);
        // 02775 lets the group write and leaves the sticky bit out. In such a folder a member may
        // delete and replace files that belong to others, and the scene needs exactly that; with
        // the sticky bit the unlink() below would be refused.
        QCOMPARE(::chmod(QFile::encodeName(shared).constData(), 02775), 0);
        const QString secret = top.filePath(QStringLiteral("secret.txt"));
        writeFile(secret, "secret");
        writeFile(top.filePath(QStringLiteral("in.json")), workedExampleJson());
        writeFile(top.filePath(QStringLiteral("in.opml")),
                  "<opml><body><outline text=\"a\"/></body></opml>");
        const QString out = shared + QStringLiteral("/notes.nte");
        writeFile(out, workedExample());
        const QByteArray outName = QFile::encodeName(out);
        const QByteArray secretName = QFile::encodeName(secret);
        // Plays the other user's part: removes the document and puts a link to the secret file
        // under its name. The results 1 and 2 tell which of the two calls failed, and
        // finishAsAnotherUser() passes that on to the check below.
        const pid_t pid = startAsAnotherUser([&] {
            if (::unlink(outName.constData()) != 0)
                return 1;
            return ::symlink(secretName.constData(), outName.constData()) == 0 ? 0 : 2;
        });
        QVERIFY(pid > 0);
        QCOMPARE(finishAsAnotherUser(pid), 0);
        // Build and import are both tried against the same link. The secret is read again after
        // each run, so a command that wrote through the link is found in its own round.
        for (const QStringList& args : {QStringList{"build", "in.json", "shared/notes.nte"},
                                        QStringList{"import", "in.opml", "shared/notes.nte"}}) {
            const Run run = nte(args, top.path());
            QCOMPARE(run.exitCode, 1);
            QCOMPARE(run.err, QByteArray("shared/notes.nte is not saved: it is a link that another "
                                         "user placed in a shared folder. A save does not follow "
                                         "such a link, since it could make the save replace "
                                         "another file.\nUse Save As to choose another name.\n"));
            QCOMPARE(readFile(secret), QByteArray("secret"));
        }
    }

    // An output that names the input, by the same name, another spelling, a symbolic or a hard
    // link, or standard input, is refused before anything is read or written.
    void outputNamingTheInputIsRefused_data()
    {
        // The script runs in a folder named work that holds in.json, doc.nte and in.opml. The
        // input column names the file that must stay unchanged, and the message column is the
        // start of what is expected on standard error.
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QByteArray>("message");
        QTest::newRow("build over its JSON")
            << "\"$0\" build in.json in.json"
            << "in.json" << QByteArray("nte: in.json is the same file as in.json");
        QTest::newRow("build through a symbolic link")
            << "ln -s in.json link.nte && \"$0\" build in.json link.nte"
            << "in.json" << QByteArray("nte: link.nte is the same file as in.json");
        // A hard link has a path of its own and no link to resolve, so comparing names or resolved
        // paths would not reveal that both are one file. The input is also spelled ./in.json, and
        // the message must repeat that spelling.
        QTest::newRow("build over a hard link")
            << "ln in.json hard.nte && \"$0\" build ./in.json hard.nte"
            << "in.json" << QByteArray("nte: hard.nte is the same file as ./in.json");
        // The detour through ../work is why the slot creates a folder with exactly this name.
        QTest::newRow("export over its document")
            << "\"$0\" export doc.nte ../work/doc.nte --format text"
            << "doc.nte" << QByteArray("nte: ../work/doc.nte is the same file as doc.nte");
        QTest::newRow("export through a symbolic link")
            << "ln -s doc.nte out.html && \"$0\" export doc.nte out.html --format html"
            << "doc.nte" << QByteArray("nte: out.html is the same file as doc.nte");
        QTest::newRow("import over its file")
            << "\"$0\" import in.opml in.opml --format opml"
            << "in.opml" << QByteArray("nte: in.opml is the same file as in.opml");
        // Here the input has no name on the command line. It is known just as the open standard
        // input, and the message calls it that.
        QTest::newRow("import from standard input over it")
            << "\"$0\" import - in.opml --format opml < in.opml"
            << "in.opml" << QByteArray("nte: in.opml is the same file as standard input");
    }
    void outputNamingTheInputIsRefused()
    {
        QFETCH(QString, script);
        QFETCH(QString, input);
        QFETCH(QByteArray, message);
        // A new folder for each row, since the scripts create links and outputs that would get in
        // the way of the next row.
        QTemporaryDir top;
        QVERIFY(QDir(top.path()).mkdir(QStringLiteral("work")));
        const QString work = top.filePath(QStringLiteral("work"));
        writeFile(work + QStringLiteral("/in.json"), workedExampleJson());
        writeFile(work + QStringLiteral("/doc.nte"), workedExample());
        writeFile(work + QStringLiteral("/in.opml"),
                  "<opml><body><outline text=\"a\"/></body></opml>");
        // Taken before the script runs, because the input and the output are the same file and it
        // could be lost in the very first write.
        const QByteArray before = readFile(work + QLatin1Char('/') + input);
        const Run run = nteShell(script, work);
        // The refusal counts as a wrong command line, so the code is 2 and not the 1 of a failed
        // save.
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.startsWith(message), run.err.constData());
        QCOMPARE(readFile(work + QLatin1Char('/') + input), before);
        // A temporary file in the folder would show that a save had already begun. Hidden files
        // are listed as well, as a temporary name may begin with a dot.
        for (const QString& name : QDir(work).entryList(QDir::Files | QDir::Hidden))
            QVERIFY2(!name.endsWith(QLatin1String(".tmp")), qPrintable(name));
    }

    // Standard output that cannot be written (a full disk, or closed) is an error: said so on
    // standard error, exit 1.
    void unwritableStandardOutput_data()
    {
        // Each script starts nte with exec, so the exit code is that of nte itself. Writing to
        // /dev/full fails with the error for a full disk, and >&- starts the program with standard
        // output closed, which gives the error for a bad descriptor.
        QTest::addColumn<QString>("script");
        QTest::addColumn<QByteArray>("message");
        const QByteArray full = "nte: could not write the output: No space left on device\n";
        const QByteArray closed = "nte: could not write the output: Bad file descriptor\n";
        QTest::newRow("help, full") << "exec \"$0\" --help > /dev/full" << full;
        QTest::newRow("version, full") << "exec \"$0\" --version > /dev/full" << full;
        QTest::newRow("a command's help, full") << "exec \"$0\" export --help > /dev/full" << full;
        QTest::newRow("help, closed") << "exec \"$0\" --help >&-" << closed;
        QTest::newRow("export, closed")
            << "exec \"$0\" export worked.nte - --format text >&-"
            << QByteArray("nte: could not write the output: Bad file descriptor\n");
        QTest::newRow("dump, closed")
            << "exec \"$0\" dump worked.nte >&-"
            << QByteArray("nte: could not write the output: Bad file descriptor\n");
    }
    void unwritableStandardOutput()
    {
        QFETCH(QString, script);
        QFETCH(QByteArray, message);
        // /dev/full is not present on every system. Without it the whole row is skipped, including
        // the rows that only close standard output.
        if (!QFileInfo::exists(QStringLiteral("/dev/full")))
            QSKIP("no /dev/full here");
        // The scripts name worked.nte without a path, so it has to lie in the folder where the
        // shell starts.
        writeFile(path("worked.nte"), workedExample());
        const Run run = nteShell(script, m_dir.path());
        QCOMPARE(run.err, message);
        QCOMPARE(run.exitCode, 1);
    }

    // JSON is read a block of 1 MiB at a time. Escapes of lone surrogates and of U+FFFF, one every
    // seven bytes, fall across every block boundary of a 3 MB file and come back exactly; a syntax
    // error in the third block is placed by the lines of all three.
    void largeJsonIsReadInBlocks()
    {
        // The JSON is written exactly as dump writes it, with "reserved" and the closing line
        // feed, so that the dump at the end can be compared with it directly.
        QByteArray json = "{\"notes\":[";
        int notes = 0;
        while (json.size() < (3 << 20)) {
            if (notes > 0)
                json += ',';
            // The repeated piece is 21 bytes long, three escapes of six bytes with a letter after
            // each. It is repeated 40 to 46 times depending on the note's number, so the notes
            // differ in length and the block boundaries do not meet the pattern at one fixed
            // place. The letters keep the surrogates apart, so none of them forms a pair.
            json += "{\"title\":\"n" + QByteArray::number(notes) + "\\ud800\",\"text\":\"" +
                    QByteArray("\\udc00x\\uffffy\\ud800z").repeated(40 + notes % 7) +
                    "\",\"level\":1,\"icon\":0,\"reserved\":0}";
            ++notes;
        }
        json += "]}\n";
        writeFile(path("blocks.json"), json);
        Run run = nte({"build", path("blocks.json"), path("blocks.nte")});
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(run.exitCode, 0);
        run = nte({"dump", path("blocks.nte")});
        QCOMPARE(run.exitCode, 0);
        QVERIFY(run.out == json);

        // The same notes a line each, and a comma too many before the end.
        QByteArray lines = json;
        lines.replace("},{", "},\n{");
        // Adds a comma after the last note and moves the closing bracket to a new line. The error
        // is then expected at line notes + 1, column 1, which comes out right just when lines are
        // counted on across the blocks.
        lines.replace("]}\n", ",\n]}\n");
        writeFile(path("blocks.json"), lines);
        run = nte({"build", path("blocks.json"), path("blocks.nte")});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.startsWith(path("blocks.json").toUtf8() + ':' +
                                    QByteArray::number(notes + 1) + ":1: unexpected ']'"),
                 run.err.constData());
    }

    void badJsonLeavesTheOutputAlone_data()
    {
        // The message column is a piece that must occur in the error text, not the whole of it.
        // Messages with two numbers give line and column, both counted from 1 and in bytes;
        // messages such as notes[0] give the index of a note counted from 0.
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QByteArray>("message");
        // In the second line the two spaces, the brace, the key, the colon and another space fill
        // columns 1 to 12, so the brace without a value stands at column 13.
        QTest::newRow("syntax") << QByteArray("{\"notes\":[\n  {\"title\": }]}")
                                << QByteArray("bad.json:2:13: unexpected '}'");
        QTest::newRow("not an object") << QByteArray("[1,2]") << QByteArray("\"notes\" array");
        QTest::newRow("unknown top-level key")
            << QByteArray("{\"notes\":[],\"extra\":1}") << QByteArray("unknown key \"extra\"");
        QTest::newRow("title missing")
            << QByteArray("{\"notes\":[{\"text\":\"\",\"level\":1,\"icon\":0}]}")
            << QByteArray("notes[0].title: expected a string");
        QTest::newRow("level negative")
            << QByteArray("{\"notes\":[{\"title\":\"\",\"text\":\"\",\"level\":-1,\"icon\":0}]}")
            << QByteArray("notes[0].level: expected an integer");
        // 4294967296 is one more than the largest unsigned 32-bit value. It must be refused and
        // not wrap round to 0.
        QTest::newRow("icon too big")
            << QByteArray(
                   "{\"notes\":[{\"title\":\"\",\"text\":\"\",\"level\":1,\"icon\":4294967296}]}")
            << QByteArray("notes[0].icon: expected an integer");
        QTest::newRow("level fractional")
            << QByteArray("{\"notes\":[{\"title\":\"\",\"text\":\"\",\"level\":1.5,\"icon\":0}]}")
            << QByteArray("notes[0].level");
        // 2147483648 is one more than the largest signed 32-bit value; unlike level and icon, this
        // field takes negative numbers.
        QTest::newRow("reserved out of range")
            << QByteArray("{\"notes\":[{\"title\":\"\",\"text\":\"\",\"level\":1,\"icon\":0,"
                          "\"reserved\":2147483648}]}")
            << QByteArray("notes[0].reserved: expected an integer");
        // The note also lacks its level, but the message names the misspelt key, which is the more
        // useful hint.
        QTest::newRow("misspelt key")
            << QByteArray("{\"notes\":[{\"title\":\"\",\"text\":\"\",\"lvel\":1,\"icon\":0}]}")
            << QByteArray("notes[0]: unknown key \"lvel\"");
        QTest::newRow("note not an object")
            << QByteArray("{\"notes\":[3]}") << QByteArray("notes[0]: expected an object");

        // Only strict JSON is read; what a lenient reader would guess at is refused, with the
        // line and column.
        const auto note = [](const QByteArray& title) {
            // The text before the title is 20 bytes long, so the title's first byte is at column
            // 21. The columns in the rows below follow from that: in C:\Users the backslash is at
            // column 23 and the letter after it, where the error lies, at 24.
            return "{\"notes\":[{\"title\":\"" + title +
                   "\",\"text\":\"\",\"level\":1,\"icon\":0}]}";
        };
        QTest::newRow("backslash before a letter")
            << note("C:\\Users\\me")
            << QByteArray("bad.json:1:24: invalid string: forbidden character after backslash");
        QTest::newRow("raw line break in a string")
            << note("a\nb")
            << QByteArray("bad.json:1:22: invalid string: control character U+000A");
        QTest::newRow("raw tab in a string")
            << note("a\tb")
            << QByteArray("bad.json:1:22: invalid string: control character U+0009");
        // The quote after a lead byte is what makes the sequence ill-formed.
        QTest::newRow("ill-formed UTF-8")
            << note("caf\xe9") << QByteArray("bad.json:1:25: invalid string: ill-formed UTF-8");
        // These three bytes would decode to the surrogate D800. The first byte is allowed in
        // UTF-8, but not with A0 after it, so the error lies at the second byte, column 22.
        QTest::newRow("UTF-8 of a surrogate")
            << note("\xed\xa0\x80")
            << QByteArray("bad.json:1:22: invalid string: ill-formed UTF-8");
        QTest::newRow("control character on the third line")
            << QByteArray("{\"notes\":[\n {\"title\":\"a\",\n  "
                          "\"text\":\"b\x01\",\"level\":1,\"icon\":0}]}")
            << QByteArray("bad.json:3:12: invalid string: control character U+0001");
        QTest::newRow("trailing comma")
            << QByteArray("{\"notes\":[],}") << QByteArray("bad.json:1:13: unexpected '}'");
        QTest::newRow("comment") << QByteArray("{\"notes\":[] /* none */}")
                                 << QByteArray("bad.json:1:13: invalid literal");
        QTest::newRow("single quotes")
            << QByteArray("{'notes':[]}") << QByteArray("bad.json:1:2: invalid literal");
        // The 0 is a complete number by itself. The error is the second number right after it, the
        // 1 at column 42.
        QTest::newRow("leading zero")
            << QByteArray("{\"notes\":[{\"title\":\"\",\"text\":\"\",\"level\":01,\"icon\":0}]}")
            << QByteArray("bad.json:1:42: unexpected number literal");
        QTest::newRow("NaN")
            << QByteArray("{\"notes\":[{\"title\":\"\",\"text\":\"\",\"level\":NaN,\"icon\":0}]}")
            << QByteArray("bad.json:1:41: invalid literal");
        // The first object is complete and valid. Reading must go on to the end of the file all
        // the same, or the second object would be dropped without a word.
        QTest::newRow("text after the end")
            << QByteArray("{\"notes\":[]}\n{}")
            << QByteArray("bad.json:2:1: unexpected '{'; expected end of input");
        QTest::newRow("empty file")
            << QByteArray() << QByteArray("bad.json:1:1: unexpected end of input");

        // A key given twice would silently lose one of its values.
        QTest::newRow("title twice")
            << QByteArray("{\"notes\":[{\"title\":\"a\",\"text\":\"\",\"title\":\"b\",\"level\":1,"
                          "\"icon\":0}]}")
            << QByteArray("bad.json: notes[0]: the key \"title\" is given twice");
        QTest::newRow("reserved twice, second note")
            << QByteArray("{\"notes\":[{\"title\":\"\",\"text\":\"\",\"level\":1,\"icon\":0},"
                          "{\"title\":\"\",\"text\":\"\",\"level\":1,\"icon\":0,\"reserved\":1,"
                          "\"reserved\":1}]}")
            << QByteArray("bad.json: notes[1]: the key \"reserved\" is given twice");
        QTest::newRow("notes twice") << QByteArray("{\"notes\":[],\"notes\":[]}")
                                     << QByteArray("bad.json: the key \"notes\" is given twice");

        // A message quotes no more than about 40 characters of the JSON, the end of a bad token
        // or the start of a bad key, and shows control characters as escapes, never raw.
        QTest::newRow("long bad string")
            << note(QByteArray(100000, 'x') + "\\q")
            << QByteArray("bad.json:1:100022: invalid string: forbidden character after "
                          "backslash; last read: '...") +
                   QByteArray(38, 'x') + "\\q'\n";
        // The raw bytes C2 9B and 7F are control characters that a terminal might act on, so they
        // are shown as escapes. The character after them is printable and is shown as it is.
        QTest::newRow("control characters before the error")
            << note("a\xc2\x9b[31m\x7f\xe6\x97\xa5\\q")
            << QByteArray("last read: '\"a\\u009b[31m\\u007f\xe6\x97\xa5\\q'\n");
        QTest::newRow("raw control character")
            << note("ab\x1b")
            << QByteArray("invalid string: control character U+001B (ESC) must be escaped to "
                          "\\u001B; last read: '\"ab\\u001b'");
        // The 33 zeros and the seven characters of the exponent again make 40.
        QTest::newRow("long number")
            << QByteArray("{\"notes\":[{\"title\":\"\",\"text\":\"\",\"level\":1" +
                          QByteArray(100000, '0') + "e999999,\"icon\":0}]}")
            << QByteArray("number overflow parsing '...") + QByteArray(33, '0') + "e999999'\n";
        QTest::newRow("escaped control characters in a key")
            << QByteArray("{\"notes\":[{\"title\":\"\",\"text\":\"\",\"level\":1,\"icon\":0,"
                          "\"\\u001b[2J\\u009bred\\u0000\":1}]}")
            << QByteArray("notes[0]: unknown key \"\\u001b[2J\\u009bred\\u0000\"\n");
        // A key is cut at its end and not at its start. The escaped control character counts as
        // one, so with 39 letters 40 characters of the key are shown.
        QTest::newRow("long key at the top level")
            << "{\"notes\":[],\"\\u0007" + QByteArray(100000, 'k') + "\":1}"
            << "bad.json: unknown key \"\\u0007" + QByteArray(39, 'k') + "...\" at the top level\n";
        // Twenty of these characters are 40 units of UTF-16. The cut must fall between two
        // characters, as half a surrogate pair could not be written as UTF-8.
        QTest::newRow("long key of wide characters")
            << "{\"notes\":[{\"" + QByteArray("\xf0\x9f\x99\x82").repeated(50000) + "\":1}]}"
            << "bad.json: notes[0]: unknown key \"" + QByteArray("\xf0\x9f\x99\x82").repeated(20) +
                   "...\"\n";
    }
    void badJsonLeavesTheOutputAlone()
    {
        QFETCH(QByteArray, json);
        QFETCH(QByteArray, message);
        // The output exists and holds a good document before the run, and it must still hold the
        // same one after it.
        writeFile(path("old.nte"), workedExample());
        writeFile(path("bad.json"), json);
        const Run run = nte({QStringLiteral("build"), path("bad.json"), path("old.nte")});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(message), run.err.constData());
        // Some rows hand in 100,000 bytes or more in one token, so this bound shows that the input
        // is not echoed back.
        QVERIFY2(run.err.size() < 300, run.err.left(300).constData());
        // The last character is left out because it is the closing line feed; a line feed anywhere
        // else fails the check, so the message is one line. The cast to uchar matters where char
        // is signed, since the bytes of UTF-8 text would otherwise be negative and look like
        // control characters.
        for (const char c : run.err.chopped(1))
            QVERIFY2(uchar(c) >= 0x20 && c != 0x7f, "no control character reaches the terminal");
        QCOMPARE(readFile(path("old.nte")), workedExample());
    }

    // Names given on the command line are file names of their own: an empty one, "--" ending
    // the options, a link to a pipe and a folder where a file belongs.
    void namesAndOptions_data()
    {
        // The four columns are the command line, the exit code and the complete text expected on
        // both streams.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("out");
        QTest::addColumn<QByteArray>("err");

        const QByteArray noName = "No file name was given.\n";
        QTest::newRow("dump, empty name") << QStringList{"dump", ""} << 1 << QByteArray() << noName;
        QTest::newRow("build, empty JSON name")
            << QStringList{"build", "", "x.nte"} << 1 << QByteArray() << noName;
        QTest::newRow("build, empty output name")
            << QStringList{"build", "worked.json", ""} << 1 << QByteArray() << noName;
        QTest::newRow("export, empty name")
            << QStringList{"export", "", "x.txt", "--format", "text"} << 1 << QByteArray()
            << noName;
        QTest::newRow("export, empty OUT")
            << QStringList{"export", "worked.nte", "", "--format", "text"} << 1 << QByteArray()
            << noName;

        QTest::newRow("build into a folder")
            << QStringList{"build", "worked.json", "."} << 1 << QByteArray()
            << QByteArray(". is a folder, not a file: a document can only be saved to a file. "
                          "Choose another name.\n");
        // Standard output is a pipe here.
        QTest::newRow("build to standard output")
            << QStringList{"build", "worked.json", "/dev/stdout"} << 1 << QByteArray()
            << QByteArray("/dev/stdout is a pipe, not a file: a document can only be saved to a "
                          "file. Choose another name.\n");
        QTest::newRow("build from a folder")
            << QStringList{"build", ".", "x.nte"} << 1 << QByteArray()
            << QByteArray(". is a folder, not a JSON file.\n");
        // An export may go to a pipe and writes straight into it, whereas build above refuses the
        // same name because a document is saved as a file.
        QTest::newRow("export to standard output by name")
            << QStringList{"export", "worked.nte", "/dev/stdout", "--format", "text"} << 0
            << QByteArray("Shopping\r\n\nMilk\r\n\r\n\n\nFruit\r\n\n\r\n\r\n\n\n") << QByteArray();

        QTest::newRow("dump, --") << QStringList{"dump", "--", "-x.nte"} << 0 << workedExampleJson()
                                  << QByteArray();
        // Here the two dashes come before the command itself. The command is still recognised, and
        // the name after it is still taken as a name.
        QTest::newRow("--, then dump")
            << QStringList{"--", "dump", "-x.nte"} << 0 << workedExampleJson() << QByteArray();
        QTest::newRow("build, --")
            << QStringList{"build", "--", "-x.json", "-y.nte"} << 0 << QByteArray() << QByteArray();
        QTest::newRow("export, --")
            << QStringList{"export", "--format", "text", "--", "-x.nte", "-"} << 0
            << QByteArray("Shopping\r\n\nMilk\r\n\r\n\n\nFruit\r\n\n\r\n\r\n\n\n") << QByteArray();
    }
    void namesAndOptions()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, out);
        QFETCH(QByteArray, err);

        // The folder is new for each row, so the listing taken below holds just the files written
        // here.
        QTemporaryDir work;
        QVERIFY(work.isValid());
        writeFile(work.filePath("worked.nte"), workedExample());
        writeFile(work.filePath("-x.nte"), workedExample());
        writeFile(work.filePath("worked.json"), workedExampleJson());
        writeFile(work.filePath("-x.json"), workedExampleJson());
        const QStringList before = QDir(work.path()).entryList(QDir::AllEntries | QDir::Hidden);

        const Run run = nte(args, work.path());
        QCOMPARE(run.err, err);
        QCOMPARE(run.out, out);
        QCOMPARE(run.exitCode, exitCode);
        // A command that fails may leave neither an output nor a temporary file. Hidden names are
        // included in both listings.
        if (exitCode != 0)
            QCOMPARE(QDir(work.path()).entryList(QDir::AllEntries | QDir::Hidden), before);
        // Checks the result of the one row that builds a file whose name starts with a dash.
        if (args.contains("-y.nte"))
            QCOMPARE(recordsOf(readFile(work.filePath("-y.nte"))), workedExample());
    }

    // File names are used byte for byte, also those that are not UTF-8; messages show them as
    // text.
    void namesThatAreNotUtf8()
    {
        QTemporaryDir work;
        QVERIFY(work.isValid());
        // The folder's path is turned into bytes once and the names are appended to it as bytes,
        // so they do not pass through QString, which could not keep them.
        const QByteArray folder = QFile::encodeName(work.path());
        // Declared after work, so it is destroyed before it and empties the folder in time.
        const RawCleanup cleanup{folder};
        // These two inputs have names that are not valid UTF-8, FF FE and E9. The scripts make the
        // same bytes with printf's octal escapes: \377\376 and \351.
        writeRaw(folder + "/\xff\xfe.nte", workedExample());
        writeRaw(folder + "/\xe9.json", workedExampleJson());

        // printf writes the bytes that make up each name.
        Run run = nteShell(QStringLiteral("exec \"$0\" dump \"$(printf '\\377\\376.nte')\""),
                           work.path());
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(run.out, workedExampleJson());
        QCOMPARE(run.exitCode, 0);

        run = nteShell(QStringLiteral("exec \"$0\" build \"$(printf '\\351.json')\" "
                                      "\"$(printf 'caf\\351.nte')\""),
                       work.path());
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(recordsOf(readRaw(folder + "/caf\xe9.nte")), workedExample());

        run = nteShell(QStringLiteral("exec \"$0\" export \"$(printf '\\377\\376.nte')\" "
                                      "\"$(printf 'caf\\351.txt')\" --format text"),
                       work.path());
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(readRaw(folder + "/caf\xe9.txt"),
                 QByteArray("Shopping\r\n\nMilk\r\n\r\n\n\nFruit\r\n\n\r\n\r\n\n\n"));

        // Nothing was written under another spelling of a name, nor left behind.
        QCOMPARE(rawEntries(folder),
                 (QSet<QByteArray>{"\xff\xfe.nte", "\xe9.json", "caf\xe9.nte", "caf\xe9.txt"}));

        // A byte that is not UTF-8 shows as the replacement character.
        run =
            nteShell(QStringLiteral("exec \"$0\" dump \"$(printf 'gone\\377.nte')\""), work.path());
        // The byte FF in the name cannot be shown as text, so the message has EF BF BD in its
        // place, which is U+FFFD in UTF-8.
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.err, QByteArray("gone\xef\xbf\xbd.nte was not found.\n"));
    }

    // Running out of memory is an error like any other: a message, exit 1, the output file as it
    // was, nothing on standard output. The limit lies well above the 60 MB the program takes to
    // start. The JSON fits in memory to be read but not to be worked on (a 32 MB JSON string
    // becomes 64 MB of UTF-16). Dump writes its JSON as it goes and needs no more memory for a
    // longer output, so its document is one that cannot be held: a note of 128 MB of UTF-16.
    void outOfMemoryIsReported_data()
    {
        // The command is the rest of a shell line; the slot puts the memory limit and nte in front
        // of it.
        QTest::addColumn<QString>("command");
        QTest::addColumn<QByteArray>("message");
        QTest::newRow("build") << "build big.json out.nte"
                               << QByteArray("Not enough memory to read big.json.\n");
        QTest::newRow("dump") << "dump big.nte"
                              << QByteArray("Not enough memory to open big.nte.\n");
    }
    void outOfMemoryIsReported()
    {
#ifdef NTE_SANITIZED
        QSKIP("AddressSanitizer needs more address space than the memory limit leaves");
#endif
        QFETCH(QString, command);
        QFETCH(QByteArray, message);
        QTemporaryDir work;
        QVERIFY(work.isValid());
        // Creates just the large file that this row needs. The JSON title is 33,554,432 bytes
        // long.
        if (command.startsWith(QLatin1String("build"))) {
            writeFile(work.filePath("big.json"), "{\"notes\":[{\"title\":\"" +
                                                     QByteArray(32 << 20, 'x') +
                                                     "\",\"text\":\"\",\"level\":1,\"icon\":0}]}");
        } else {
            // One note, its text 64 M units of U+0001.
            writeOneLongNote(work.filePath("big.nte"), 64 << 20, hex("01 00"));
        }
        // Written for both rows, though dump does not use it. Each row then expects exactly two
        // files in the folder at the end, the large input and this one, and a third would be a
        // temporary file left behind.
        writeFile(work.filePath("out.nte"), workedExample());

        // The shell counts ulimit -v in units of 1024 bytes, so the limit is about 164 million
        // bytes of address space. The long note's text alone takes 134 million of them, which
        // leaves too little for the program itself.
        const Run run =
            nteShell(QStringLiteral("ulimit -v 160000; exec \"$0\" ") + command, work.path());
        QCOMPARE(run.err, message);
        QCOMPARE(run.exitCode, 1);
        QVERIFY(run.out.isEmpty());
        QCOMPARE(readFile(work.filePath("out.nte")), workedExample());
        QCOMPARE(QDir(work.path()).entryList(QDir::Files).size(), 2);
    }

    // A bad string is not copied into its message: a JSON string too long to be quoted a few
    // times over under the memory limit still gets the message that says what is wrong.
    void longBadStringUnderAMemoryLimit()
    {
#ifdef NTE_SANITIZED
        QSKIP("AddressSanitizer needs more address space than the memory limit leaves");
#endif
        QTemporaryDir work;
        QVERIFY(work.isValid());
        // The bad escape comes after 12,582,912 letters. With 20 bytes before the title, the q
        // lies at column 12,582,934, as the message below has to say.
        writeFile(work.filePath("bad.json"), "{\"notes\":[{\"title\":\"" +
                                                 QByteArray(12 << 20, 'x') +
                                                 "\\q\",\"text\":\"\",\"level\":1,\"icon\":0}]}");
        const Run run = nteShell(
            QStringLiteral("ulimit -v 160000; exec \"$0\" build bad.json out.nte"), work.path());
        QCOMPARE(run.err, "bad.json:1:12582934: invalid string: forbidden character after "
                          "backslash; last read: '..." +
                              QByteArray(38, 'x') + "\\q'\n");
        QCOMPARE(run.exitCode, 1);
        // The error is found while the JSON is read, so no output may have been created.
        QVERIFY(!QFileInfo::exists(work.filePath("out.nte")));
    }

    // What a document needs in memory is held for it before it is read; a document that fits under
    // a memory limit must still be read under it, the memory held ahead being the memory it uses.
    void largeDocumentLoadsUnderAMemoryLimit()
    {
#ifdef NTE_SANITIZED
        QSKIP("AddressSanitizer needs more address space than the memory limit leaves");
#endif
        QTemporaryDir work;
        QVERIFY(work.isValid());
        // One note, its text 24 M units of 'x': 48 MB of document, 24 MB of JSON.
        const quint32 units = 24 << 20;
        // The text is 50,331,648 bytes in the file, and the dump has one byte for each x.
        writeOneLongNote(work.filePath("big.nte"), units, hex("78 00"));

        const Run run =
            nteShell(QStringLiteral("ulimit -v 160000; exec \"$0\" dump big.nte"), work.path());
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(run.exitCode, 0);
        // The 67 bytes are the JSON around the text: 30 before it, up to and including the opening
        // quote, and 37 after it, with the line feed at the end.
        QCOMPARE(run.out.size(), qsizetype(units) + 67);
        QVERIFY(run.out.startsWith("{\"notes\":[{\"title\":\"\",\"text\":\"xxx"));
    }

    // Dump's standard output on a full disk: said so, exit 1.
    void dumpReportsAFailedWrite()
    {
        // Skips where the system has no such device, since the shell could not open it and nte
        // would not run.
        if (!QFileInfo::exists(QStringLiteral("/dev/full")))
            QSKIP("no /dev/full here");
        writeFile(path("worked.nte"), workedExample());
        const Run run =
            nteShell(QStringLiteral("exec \"$0\" dump worked.nte > /dev/full"), m_dir.path());
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.err, QByteArray("nte: could not write the output: No space left on device\n"));
    }

    // A write that fails part-way (the file size limit stands in for a full disk) leaves the old
    // output byte-identical.
    void failedWriteLeavesTheOutputAlone()
    {
        // The shared folder may hold files of the same names from other slots, so both inputs are
        // written anew here.
        writeFile(path("big.json"), bigJson());
        writeFile(path("out.nte"), workedExample());
        // The limit holds for the files that nte writes; reading the larger big.json is not
        // affected by it.
        const Run run = nteLimited(
            64, {QStringLiteral("build"), QStringLiteral("big.json"), QStringLiteral("out.nte")},
            m_dir.path());
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.err, QByteArray("Disk full while accessing out.nte.\n"));
        QCOMPARE(readFile(path("out.nte")), workedExample());
    }

    void usage_data()
    {
        // Nothing is created for these rows. The expected code is 2 and not the 1 of a missing
        // file, so the command line must be refused before any file is opened.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("problem"); // the line before the usage

        QTest::newRow("nothing") << QStringList() << QByteArray("nte: no command given");
        QTest::newRow("unknown command")
            << QStringList{"list", "x.nte"} << QByteArray("nte: unknown command \"list\"");
        QTest::newRow("dump without a file")
            << QStringList{"dump"} << QByteArray("nte: dump takes FILE");
        QTest::newRow("dump with two files")
            << QStringList{"dump", "a.nte", "b.nte"} << QByteArray("nte: dump takes FILE");
        // Without the two dashes in front, a name that starts with a dash is taken for an option.
        // namesAndOptions() has the same name accepted after them.
        QTest::newRow("dump, an option it does not have")
            << QStringList{"dump", "-x.nte"} << QByteArray("nte: unknown option \"-x.nte\"");
        QTest::newRow("build with one file")
            << QStringList{"build", "a.json"}
            << QByteArray("nte: build takes JSON_FILE and OUT_FILE");
        QTest::newRow("unknown option") << QStringList{"--frobnicate", "dump", "a.nte"}
                                        << QByteArray("nte: unknown option \"--frobnicate\"");
        QTest::newRow("export without --format")
            << QStringList{"export", "a.nte", "a.txt"} << QByteArray("nte: export needs --format");
        QTest::newRow("export, --format without a value")
            << QStringList{"export", "a.nte", "a.txt", "--format"}
            << QByteArray("nte: --format needs a value");
        QTest::newRow("export, unknown format")
            << QStringList{"export", "a.nte", "a.txt", "--format", "rtf"}
            << QByteArray("nte: unknown format \"rtf\"");
        QTest::newRow("export, format twice")
            << QStringList{"export", "a.nte", "a.txt", "--format", "text", "--format", "html"}
            << QByteArray("nte: --format given more than once");
        QTest::newRow("export without OUT") << QStringList{"export", "a.nte", "--format", "text"}
                                            << QByteArray("nte: export takes FILE and OUT");
        QTest::newRow("export with two OUTs")
            << QStringList{"export", "a.nte", "a.txt", "b.txt", "--format", "text"}
            << QByteArray("nte: export takes FILE and OUT");
        QTest::newRow("export, unknown option")
            << QStringList{"export", "a.nte", "a.txt", "--format", "text", "--number"}
            << QByteArray("nte: unknown option \"--number\"");
        // A switch takes no value, so the whole argument is unknown, not just the part after the
        // equals sign.
        QTest::newRow("export, a switch given a value")
            << QStringList{"export", "a.nte", "a.txt", "--format", "text", "--numbered=yes"}
            << QByteArray("nte: unknown option \"--numbered=yes\"");
        QTest::newRow("export, --utf8 with --latin1")
            << QStringList{"export", "a.nte", "a.txt", "--format", "text", "--utf8", "--latin1"}
            << QByteArray("nte: --utf8 and --latin1 exclude each other");
    }
    void usage()
    {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, problem);
        const Run run = nte(args);
        QCOMPARE(run.exitCode, 2);
        // Compares the first line alone; the usage that follows is checked for two of its lines,
        // so its wording can grow without a change to the rows.
        QCOMPARE(run.err.left(run.err.indexOf('\n')), problem);
        QVERIFY2(run.err.contains("\nUsage: nte dump FILE\n"), run.err.constData());
        QVERIFY2(run.err.contains("nte export FILE OUT --format"), run.err.constData());
        QVERIFY(run.out.isEmpty());
    }

    void help()
    {
        const Run run = nte({QStringLiteral("--help")});
        QCOMPARE(run.exitCode, 0);
        QVERIFY(run.out.contains("dump FILE"));
        QVERIFY(run.out.contains("build JSON_FILE OUT_FILE"));
        QVERIFY(run.out.contains("export FILE OUT"));
        // Names the formats and switches that a reader must be able to find. The failure message
        // is the missing word itself.
        for (const char* word : {"--format", "text", "note", "html", "clipboard", "--numbered",
                                 "--utf8", "--latin1", "ISO-8859-1"})
            QVERIFY2(run.out.contains(word), word);
    }

    // Help and version are asked for before or after the command; after "--" they are names.
    void helpAndVersion_data()
    {
        // An empty begins has a second meaning: the slot then requires that standard output is
        // empty. The hasNot column shows that the help of one command does not mention the others.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("begins");     // what standard output starts with
        QTest::addColumn<QByteArrayList>("has");    // and holds
        QTest::addColumn<QByteArrayList>("hasNot"); // and does not hold

        const QByteArray version = "nte " JOTTERWICK_VERSION "\n";
        QTest::newRow("--version")
            << QStringList{"--version"} << 0 << version << QByteArrayList() << QByteArrayList();
        QTest::newRow("a command's --version") << QStringList{"build", "--version"} << 0 << version
                                               << QByteArrayList() << QByteArrayList();
        QTest::newRow("all commands")
            << QStringList{"-h"} << 0 << QByteArray("Usage: nte dump FILE\n")
            << QByteArrayList{"\n  build JSON_FILE OUT_FILE  Write OUT_FILE", "export: number"}
            << QByteArrayList();
        QTest::newRow("export's help")
            << QStringList{"export", "--help"} << 0
            << QByteArray("Usage: nte export FILE OUT --format text|note|html|clipboard")
            << QByteArrayList{"\n  --numbered                number the headings",
                              "\n                              clipboard  the clipboard text"}
            << QByteArrayList{"nte dump", "build", "export:"};
        // The unknown option wins over the request for help, so the code is 2 and nothing is
        // printed on standard output.
        QTest::newRow("dump's help, with a bad option around it")
            << QStringList{"dump", "--frobnicate", "-h"} << 2 << QByteArray() << QByteArrayList()
            << QByteArrayList();
        QTest::newRow("dump's help")
            << QStringList{"dump", "a.nte", "-h"} << 0
            << QByteArray("Usage: nte dump FILE\n\nPrint the outline of FILE as JSON")
            << QByteArrayList() << QByteArrayList{"--numbered", "Usage: nte build"};
        // After the two dashes the word is a file name, so the run fails with code 1 because no
        // such file exists.
        QTest::newRow("--help after -- is a file name")
            << QStringList{"dump", "--", "--help"} << 1 << QByteArray() << QByteArrayList()
            << QByteArrayList();
    }
    void helpAndVersion()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, begins);
        QFETCH(QByteArrayList, has);
        QFETCH(QByteArrayList, hasNot);

        const Run run = nte(args);
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY2(run.out.startsWith(begins), run.out.constData());
        // Any text starts with an empty one, so the check above says nothing for these rows and
        // this one is needed.
        if (begins.isEmpty())
            QVERIFY(run.out.isEmpty());
        for (const QByteArray& text : has)
            QVERIFY2(run.out.contains(text), text.constData());
        for (const QByteArray& text : hasNot)
            QVERIFY2(!run.out.contains(text), text.constData());
        if (exitCode == 0)
            QVERIFY(run.err.isEmpty());
        // Code 1 occurs in one row, where --help is taken as a file name. For code 2 the error
        // text is left to usage().
        if (exitCode == 1)
            QCOMPARE(run.err, QByteArray("--help was not found.\n"));
    }

    // The manual page is written by hand; every command, option and format the help shows must
    // be there in the same words.
    void manualPageSaysWhatTheHelpSays()
    {
        QFile page(QStringLiteral(NTE_MANUAL_PAGE));
        QVERIFY(page.open(QIODevice::ReadOnly));
        // The page's text without its markup (bold, underline, line joins), spaces collapsed.
        QString text = QString::fromUtf8(page.readAll());
        text.remove(QLatin1Char('*'));
        text.remove(QStringLiteral("++"));
        // Removes an underscore that lacks a letter or digit on one of its sides, and keeps one
        // that stands inside a word. _JSON_FILE_ therefore becomes JSON_FILE, the form that the
        // help uses.
        text.remove(QRegularExpression(QStringLiteral("(?<![A-Za-z0-9])_|_(?![A-Za-z0-9])")));
        text.replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
        // Done last, when the markup is gone, so that a phrase is found even where the page breaks
        // the line in the middle of it.
        text = text.simplified();
        // Returns an empty string when the page holds the phrase, and the phrase itself when it
        // does not. The results can so be collected without a condition, and the empty ones are
        // dropped at the end.
        const auto says = [&text](const QString& what) {
            return text.contains(what.simplified()) ? QString() : what.simplified();
        };

        QStringList missing;
        for (const NteCommand& command : nteCommands()) {
            // Puts together the form shown in the help, such as "build JSON_FILE OUT_FILE", so the
            // page must have the operands in the same order.
            QString synopsis = QLatin1String(command.name);
            for (const char* operand : command.operands)
                synopsis += QLatin1Char(' ') + QLatin1String(operand);
            missing << says(synopsis) << says(QLatin1String(command.help));
            for (const NteOption& option : command.options) {
                // An option without a value has a null pointer there and is looked up by its name
                // alone. Its description is looked up with the command in front, as in "export:
                // number the headings".
                missing << says(QLatin1String(option.name) +
                                (option.value ? QLatin1Char(' ') + QLatin1String(option.value)
                                              : QString()))
                        << says(QLatin1String(command.name) + QStringLiteral(": ") +
                                QLatin1String(option.help));
                // The values and their descriptions are two lists that belong together by index,
                // so valueHelp must have an entry for each value.
                for (size_t i = 0; i < option.values.size(); ++i)
                    missing << says(QLatin1String(option.values[i]) + QLatin1Char(' ') +
                                    QLatin1String(option.valueHelp[i]));
            }
        }
        for (const NteOption& option : nteCommonOptions())
            missing << says(QLatin1String(option.help));
        // The formats come from the table of formats, whatever the command table holds.
        for (const OutlineFormat& format : outlineFormats()) {
            // A format may be written, read or both, with a description for each direction. The
            // test asks first, so a description is used just for a direction that the format has.
            if (format.canWrite())
                missing << says(QLatin1String(format.name) + QLatin1Char(' ') +
                                QLatin1String(format.writeHelp));
            if (format.canRead())
                missing << says(QLatin1String(format.name) + QLatin1Char(' ') +
                                QLatin1String(format.readHelp));
        }
        missing.removeAll(QString());
        // The missing phrases are reported together, one to a line, so the page can be corrected
        // in one go.
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QStringLiteral("\n"))));
    }

    void exportForms_data()
    {
        // The expected bytes are the complete output, line breaks included. Note how the text form
        // ends a title with CR LF and a further LF, and a note's text with two CR LF and two LF.
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QByteArray>("expected");

        const QByteArray worked = workedExampleJson();
        QTest::newRow("text") << worked << QStringList{"--format", "text"}
                              << QByteArray(
                                     "Shopping\r\n\nMilk\r\n\r\n\n\nFruit\r\n\n\r\n\r\n\n\n");
        // Covers the spelling with an equals sign; the result is the same as for the text format.
        QTest::newRow("note, options first")
            << worked << QStringList{"--format=note"}
            << QByteArray("Shopping\r\n\nMilk\r\n\r\n\n\nFruit\r\n\n\r\n\r\n\n\n");
        // The numbers follow the levels: the note at level 1 is 1. and the one below it is 1.1.,
        // each with a tab before the title.
        QTest::newRow("text numbered")
            << worked << QStringList{"--numbered", "--format", "text"}
            << QByteArray("1.\tShopping\r\n\nMilk\r\n\r\n\n\n1.1.\tFruit\r\n\n\r\n\r\n\n\n");
        QTest::newRow("html") << worked << QStringList{"--format", "html"}
                              << kHtmlHead +
                                     "<P><B>Shopping</B></P>\nMilk\n\n<P></P>\n"
                                     "<P><B>Fruit</B></P>\n\n<P></P>\n" +
                                     kHtmlTail;
        QTest::newRow("html numbered") << worked << QStringList{"--format", "html", "--numbered"}
                                       << kHtmlHead +
                                              "<P><B>1.\tShopping</B></P>\nMilk\n\n<P></P>\n"
                                              "<P><B>1.1.\tFruit</B></P>\n\n<P></P>\n" +
                                              kHtmlTail;
        // The clipboard form is UTF-16 with the low byte first and no byte-order mark. Its line
        // ends are CR LF throughout, without the single LFs of the text form.
        QTest::newRow("clipboard")
            << worked << QStringList{"--format", "clipboard"}
            << hex("53 00 68 00 6F 00 70 00 70 00 69 00 6E 00 67 00 0D 00 0A 00"
                   "4D 00 69 00 6C 00 6B 00 0D 00 0A 00 0D 00 0A 00"
                   "46 00 72 00 75 00 69 00 74 00 0D 00 0A 00 0D 00 0A 00 0D 00 0A 00");
        QTest::newRow("clipboard numbered")
            << worked << QStringList{"--format", "clipboard", "--numbered"}
            << hex("31 00 2E 00 09 00 53 00 68 00 6F 00 70 00 70 00 69 00 6E 00 67 00 0D 00 0A 00"
                   "4D 00 69 00 6C 00 6B 00 0D 00 0A 00 0D 00 0A 00"
                   "31 00 2E 00 31 00 2E 00 09 00"
                   "46 00 72 00 75 00 69 00 74 00 0D 00 0A 00 0D 00 0A 00 0D 00 0A 00");

        // A character beyond Latin-1 (U+20AC, U+03A9) makes the whole export UTF-8; --latin1
        // writes a '?' for it instead, and --utf8 writes UTF-8 when Latin-1 would do.
        const QByteArray foreignUtf8 = hex("E2 82 AC 20 C3 A9 0D 0A 0A CE A9 0D 0A 0D 0A 0A 0A");
        QTest::newRow("text, non-Latin-1")
            << kForeignJson << QStringList{"--format", "text"} << foreignUtf8;
        QTest::newRow("text, non-Latin-1, --utf8")
            << kForeignJson << QStringList{"--format", "text", "--utf8"} << foreignUtf8;
        // The euro sign and the omega become question marks, 3F, while the accented letter has a
        // place in Latin-1 and stays E9.
        QTest::newRow("text, non-Latin-1, --latin1")
            << kForeignJson << QStringList{"--latin1", "--format", "text"}
            << hex("3F 20 E9 0D 0A 0A 3F 0D 0A 0D 0A 0A 0A");
        // The head's title is the document's name; the encoding options change nothing.
        QTest::newRow("opml")
            << worked << QStringList{"--format", "opml", "--latin1"}
            << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<opml version=\"2.0\">\n"
                          "  <head>\n    <title>forms</title>\n  </head>\n  <body>\n"
                          "    <outline text=\"Shopping\" _note=\"Milk\" jotterwickIcon=\"3\">\n"
                          "      <outline text=\"Fruit\"/>\n    </outline>\n  </body>\n</opml>\n");
        // The output has no numbers although --numbered was given; the depth of a note shows in
        // the count of # signs.
        QTest::newRow("markdown") << worked << QStringList{"--format", "markdown", "--numbered"}
                                  << QByteArray("# Shopping\n\nMilk\n\n## Fruit\n\n");
        // The example holds ASCII alone, whose bytes are the same in both encodings, and no
        // byte-order mark is added.
        QTest::newRow("text, Latin-1, --utf8")
            << worked << QStringList{"--format", "text", "--utf8"}
            << QByteArray("Shopping\r\n\nMilk\r\n\r\n\n\nFruit\r\n\n\r\n\r\n\n\n");
        QTest::newRow("html, non-Latin-1")
            << kForeignJson << QStringList{"--format", "html"}
            << kHtmlHeadUtf8 + "<P><B>\xE2\x82\xAC \xC3\xA9</B></P>\n\xCE\xA9\n\n<P></P>\n" +
                   kHtmlTail;
        QTest::newRow("html, non-Latin-1, --latin1")
            << kForeignJson << QStringList{"--format", "html", "--latin1"}
            << kHtmlHead + "<P><B>? \xE9</B></P>\n?\n\n<P></P>\n" + kHtmlTail;
        QTest::newRow("html, Latin-1, --utf8")
            << worked << QStringList{"--format", "html", "--utf8"}
            << kHtmlHeadUtf8 +
                   "<P><B>Shopping</B></P>\nMilk\n\n<P></P>\n"
                   "<P><B>Fruit</B></P>\n\n<P></P>\n" +
                   kHtmlTail;
        // The clipboard text is UTF-16 whatever the encoding asked for.
        const QByteArray foreignUtf16 =
            hex("AC 20 20 00 E9 00 0D 00 0A 00 A9 03 0D 00 0A 00 0D 00 0A 00");
        QTest::newRow("clipboard, non-Latin-1")
            << kForeignJson << QStringList{"--format", "clipboard"} << foreignUtf16;
        QTest::newRow("clipboard ignores --utf8")
            << kForeignJson << QStringList{"--format", "clipboard", "--utf8"} << foreignUtf16;
        QTest::newRow("clipboard ignores --latin1")
            << kForeignJson << QStringList{"--format", "clipboard", "--latin1"} << foreignUtf16;
    }
    // Each form to a file and to standard output, byte for byte.
    void exportForms()
    {
        QFETCH(QByteArray, json);
        QFETCH(QStringList, options);
        QFETCH(QByteArray, expected);
        writeFile(path("forms.json"), json);
        // The file names are the same for each row, and the OPML row depends on that: its title
        // "forms" is the name of this document without the extension.
        QCOMPARE(nte({"build", path("forms.json"), path("forms.nte")}).exitCode, 0);

        // Removes the output of the row before, so that an export that writes nothing cannot pass
        // with an old file.
        QFile::remove(path("forms.out"));
        Run run = nte(QStringList{"export", path("forms.nte"), path("forms.out")} + options);
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.err.isEmpty(), run.err.constData());
        QVERIFY(run.out.isEmpty());
        QCOMPARE(readFile(path("forms.out")).toHex(' '), expected.toHex(' '));

        // Now the options stand before the names and the output is "-". The two runs together show
        // that the place of the options does not matter and that a file and standard output get
        // the same bytes.
        run = nte(QStringList{"export"} + options + QStringList{path("forms.nte"), "-"});
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.err.isEmpty(), run.err.constData());
        QCOMPARE(run.out.toHex(' '), expected.toHex(' '));
    }

    // An existing OUT is replaced whole, not written over in place.
    void exportReplacesALongerFile()
    {
        writeFile(path("worked.nte"), workedExample());
        // The old file is much longer than the new text. Writing over it without cutting it would
        // leave a tail of x characters.
        writeFile(path("long.txt"), QByteArray(5000, 'x'));
        const Run run = nte({"export", path("worked.nte"), path("long.txt"), "--format", "text"});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(readFile(path("long.txt")),
                 QByteArray("Shopping\r\n\nMilk\r\n\r\n\n\nFruit\r\n\n\r\n\r\n\n\n"));
    }

    // The web page: every note a heading of its depth linked from the contents, texts as typed.
    // Each row gives the notes, the contents' entries and the page's main part.
    void exportWebPage_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QByteArray>("main");
        QTest::addColumn<QByteArray>("err");

        // The title and text go into the JSON as they are given, so the rows write JSON escapes,
        // which C++ needs with a doubled backslash.
        const auto note = [](const char* title, const char* text, int level) {
            return QByteArray("{\"title\":\"") + title + "\",\"text\":\"" + text +
                   "\",\"level\":" + QByteArray::number(level) + ",\"icon\":0}";
        };
        const auto notes = [](const QByteArrayList& list) {
            return "{\"notes\":[" + list.join(',') + "]}";
        };
        QTest::newRow("empty document")
            << notes({}) << QByteArray() << QByteArray() << QByteArray();
        // h1 to h6, then h6 set in a step per level; the contents indent every level.
        QByteArrayList deep;
        // Levels 1 to 8 cross the limit of six heading sizes. Level 8 alone has a text, which
        // shows that a text is set in by the same step, i2, as its heading.
        for (int level = 1; level <= 8; ++level)
            deep << note(("L" + QByteArray::number(level)).constData(), level == 8 ? "x" : "",
                         level);
        // Going back to level 2 shows that the heading size and the indent follow the level down
        // again.
        deep << note("Back", "", 2);
        QTest::newRow("deeper than six levels")
            << notes(deep)
            << QByteArray("<li><a href=\"#n1\">L1</a></li>\n"
                          "<li class=\"t1\"><a href=\"#n2\">L2</a></li>\n"
                          "<li class=\"t2\"><a href=\"#n3\">L3</a></li>\n"
                          "<li class=\"t3\"><a href=\"#n4\">L4</a></li>\n"
                          "<li class=\"t4\"><a href=\"#n5\">L5</a></li>\n"
                          "<li class=\"t5\"><a href=\"#n6\">L6</a></li>\n"
                          "<li class=\"t6\"><a href=\"#n7\">L7</a></li>\n"
                          "<li class=\"t7\"><a href=\"#n8\">L8</a></li>\n"
                          "<li class=\"t1\"><a href=\"#n9\">Back</a></li>\n")
            << QByteArray("<h1 id=\"n1\">L1</h1>\n<h2 id=\"n2\">L2</h2>\n<h3 id=\"n3\">L3</h3>\n"
                          "<h4 id=\"n4\">L4</h4>\n<h5 id=\"n5\">L5</h5>\n<h6 id=\"n6\">L6</h6>\n"
                          "<h6 id=\"n7\" class=\"i1\">L7</h6>\n"
                          "<h6 id=\"n8\" class=\"i2\">L8</h6>\n<div class=\"text i2\">x</div>\n"
                          "<h2 id=\"n9\">Back</h2>\n")
            << QByteArray();
        // A level that skips is shown one deeper than its parent, and so is exported.
        QTest::newRow("a level that skips")
            << notes({note("Top", "", 1), note("Far", "", 9)})
            << QByteArray("<li><a href=\"#n1\">Top</a></li>\n"
                          "<li class=\"t1\"><a href=\"#n2\">Far</a></li>\n")
            << QByteArray("<h1 id=\"n1\">Top</h1>\n<h2 id=\"n2\">Far</h2>\n") << QByteArray();
        // The text already holds "&amp;", and its ampersand must be escaped once more. A page that
        // left it alone would show a plain & instead of what was typed.
        QTest::newRow("markup is escaped")
            << notes({note("<b> & \\\"q\\\" 'a'", "if a<b && c>d then 'x' \\\"y\\\" &amp;", 1)})
            << QByteArray(
                   "<li><a href=\"#n1\">&lt;b&gt; &amp; &quot;q&quot; &#39;a&#39;</a></li>\n")
            << QByteArray("<h1 id=\"n1\">&lt;b&gt; &amp; &quot;q&quot; &#39;a&#39;</h1>\n"
                          "<div class=\"text\">if a&lt;b &amp;&amp; c&gt;d then &#39;x&#39; "
                          "&quot;y&quot; &amp;amp;</div>\n")
            << QByteArray();
        // Leading spaces, tabs and blank lines stay; CR LF and CR are one line feed each.
        QTest::newRow("spaces and line breaks")
            << notes({note("  Indented", "\\n  two\\r\\n\\tthree\\r\\rfive\\n\\n", 1)})
            << QByteArray("<li><a href=\"#n1\">  Indented</a></li>\n")
            << QByteArray("<h1 id=\"n1\">  Indented</h1>\n"
                          "<div class=\"text\">\n  two\n\tthree\n\nfive\n\n</div>\n")
            << QByteArray();
        // Beyond ASCII is UTF-8; a lone surrogate is U+FFFD; other control characters go, and
        // are counted once even in a title that is written twice; no title is still a link.
        QTest::newRow("characters")
            << notes({note("\\u20ac\\u0007", "\\ud83d\\ude00 \\ud800 \\u0001\\u0085", 1),
                      note("", "", 1)})
            << QByteArray("<li><a href=\"#n1\">\xE2\x82\xAC</a></li>\n"
                          "<li><a href=\"#n2\">(untitled)</a></li>\n")
            << QByteArray("<h1 id=\"n1\">\xE2\x82\xAC</h1>\n"
                          "<div class=\"text\">\xF0\x9F\x98\x80 \xEF\xBF\xBD </div>\n"
                          "<h1 id=\"n2\"></h1>\n")
            << QByteArray("nte: 3 characters that Web pages cannot carry (control characters) "
                          "were left out.\n");
    }
    void exportWebPage()
    {
        QFETCH(QByteArray, json);
        QFETCH(QByteArray, contents);
        QFETCH(QByteArray, main);
        QFETCH(QByteArray, err);
        // The angle brackets in the file name are there because the page uses the document's name
        // as its title, which has to be escaped like the notes.
        writeFile(path("My <Trip>.json"), json);
        QCOMPARE(nte({"build", path("My <Trip>.json"), path("My <Trip>.nte")}).exitCode, 0);
        // The encoding options change nothing: the page is UTF-8.
        for (const char* encoding : {"--utf8", "--latin1", "--numbered"}) {
            // --numbered is passed in the same loop, and the expected headings have no numbers in
            // any of the rounds.
            const Run run =
                nte({"export", path("My <Trip>.nte"), "-", "--format", "web", encoding});
            QCOMPARE(run.exitCode, 0);
            QCOMPARE(run.err, err);
            const QByteArray page = run.out;
            QVERIFY(page.startsWith("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n"
                                    "<meta name=\"viewport\" content=\"width=device-width, "
                                    "initial-scale=1\">\n<title>My &lt;Trip&gt;</title>\n"));
            QVERIFY(page.contains(".text{white-space:pre-wrap;"));
            QVERIFY(page.contains("<header><p class=\"title\">My &lt;Trip&gt;</p></header>\n"));
            QVERIFY(page.endsWith("</main>\n</body>\n</html>\n"));
            const qsizetype mainAt = page.indexOf("<main>\n");
            QVERIFY(mainAt > 0);
            // Cuts out what lies between the main tags: 7 bytes are the opening tag with its line
            // feed, and 24 are the three closing lines of 8 bytes each that were checked above.
            QCOMPARE(page.mid(mainAt + 7, page.size() - mainAt - 7 - 24), main);
            // A document without notes gets no list of contents at all, not an empty one.
            if (contents.isEmpty()) {
                QVERIFY(!page.contains("<nav"));
            } else {
                const QByteArray nav =
                    "<nav aria-label=\"Contents\">\n<ul>\n" + contents + "</ul>\n</nav>\n<main>\n";
                QVERIFY2(page.contains(nav), page.constData());
            }
            // Every tag is closed in order (no raw markup got through), and every link of the
            // contents leads to a heading.
            QList<QByteArray> open;
            // Matches an opening or closing tag and takes the slash and the name. The doctype line
            // does not match, because an exclamation mark follows its bracket.
            static const QRegularExpression tag(QStringLiteral("<(/?)([a-z0-9]+)[^<>]*>"));
            const QString text = QString::fromUtf8(page);
            for (auto it = tag.globalMatch(text); it.hasNext();) {
                const QRegularExpressionMatch m = it.next();
                const QByteArray name = m.captured(2).toLatin1();
                // A meta tag has no closing partner, so it must not go on the stack.
                if (name == "meta")
                    continue;
                // The open tags form a stack: an opening tag is put on it, and a closing tag must
                // match the one on top. The check for an empty stack comes first, since takeLast()
                // may not be called on an empty list.
                if (m.captured(1).isEmpty()) {
                    open << name;
                } else {
                    QVERIFY2(!open.isEmpty() && open.takeLast() == name, name.constData());
                }
            }
            QVERIFY(open.isEmpty());
            // Each entry of the contents has one link and each heading one id, so the two counts
            // must agree.
            QCOMPARE(page.count("<a href=\"#n"), page.count(" id=\"n"));
            // Also finds a single bracket that forms no tag and that the pattern above would pass
            // over.
            QCOMPARE(text.count(QLatin1Char('<')), text.count(QLatin1Char('>')));
        }
    }

    void exportFailures_data()
    {
        // The document column names one of the files that exportFailures() creates, or one that
        // does not exist. The message column is the start of the error text.
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QByteArray>("message");

        const QStringList text{"--format", "text"};
        QTest::newRow("malformed document")
            << "bad.nte"
            << "out.txt" << text << QByteArray("Unexpected file format.\n");
        QTest::newRow("malformed document, standard output")
            << "bad.nte"
            << "-" << text << QByteArray("Unexpected file format.\n");
        QTest::newRow("missing document")
            << "missing.nte"
            << "out.txt" << text << QByteArray("missing.nte was not found.\n");
        QTest::newRow("missing OUT folder")
            << "worked.nte"
            << "no-such-folder/out.txt" << text
            << QByteArray("nte: no-such-folder/out.txt: No such file or directory\n");
        QTest::newRow("OUT is a folder") << "worked.nte"
                                         << "." << text << QByteArray("nte: .: Is a directory\n");
        const QByteArray tooDeep = "nte: Headings cannot be numbered: a note lies at level "
                                   "4000000000, deeper than the 1000 levels";
        // The document itself is valid and exports without numbers; the numbering is what cannot
        // be done for a level this deep. The export must find that out before it writes, as the
        // folder and standard output have to stay untouched.
        QTest::newRow("too deep to number")
            << "deep.nte"
            << "out.txt" << QStringList{"--format", "text", "--numbered"} << tooDeep;
        QTest::newRow("too deep to number, HTML")
            << "deep.nte"
            << "out.html" << QStringList{"--format", "html", "--numbered"} << tooDeep;
        QTest::newRow("too deep to number, standard output")
            << "deep.nte"
            << "-" << QStringList{"--format", "clipboard", "--numbered"} << tooDeep;
    }
    // A failed export exits 1 with the reason and leaves nothing behind: no OUT, no temporary file,
    // nothing on standard output.
    // FILE's extension names its format unless --format does; "-" reads standard input.
    void importReadsEachFormat_data()
    {
        // Each script leaves its result in out.nte, which the slot dumps and compares with the
        // json column.
        QTest::addColumn<QString>("script");
        QTest::addColumn<QByteArray>("json");
        // The line feed inside the _note attribute becomes CR LF in the note, and an outline
        // inside another becomes a note one level deeper.
        const QByteArray opmlJson = "{\"notes\":[{\"title\":\"Pack\",\"text\":\"Boots\\r\\nMap\","
                                    "\"level\":1,\"icon\":0,\"reserved\":0},{\"title\":\"Tent\","
                                    "\"text\":\"\",\"level\":2,\"icon\":0,\"reserved\":0}]}\n";
        // The extension is in capitals, so its case must not matter.
        QTest::newRow("opml by extension") << "\"$0\" import trip.OPML out.nte" << opmlJson;
        QTest::newRow("opml from standard input")
            << "\"$0\" import - out.nte --format opml < trip.OPML" << opmlJson;
        // Pipes are read as dump reads them: named, and standard input by its name or as "-".
        QTest::newRow("opml from a named pipe")
            << "mkfifo trip.pipe && { cat trip.OPML > trip.pipe & } && "
               "\"$0\" import --format opml trip.pipe out.nte && wait"
            << opmlJson;
        QTest::newRow("opml piped to /dev/stdin")
            << "cat trip.OPML | \"$0\" import --format opml /dev/stdin out.nte" << opmlJson;
        QTest::newRow("opml piped to -")
            << "cat trip.OPML | \"$0\" import - out.nte --format opml" << opmlJson;
        QTest::newRow("markdown by extension")
            << "\"$0\" import --format=markdown trip.markdown out.nte"
            << QByteArray("{\"notes\":[{\"title\":\"Pack\",\"text\":\"Boots\",\"level\":1,"
                          "\"icon\":0,\"reserved\":0},{\"title\":\"Tent\",\"text\":\"\","
                          "\"level\":2,\"icon\":0,\"reserved\":0}]}\n");
        // The name trip.list says nothing about the format, so --format has to. In the file a tab
        // before a line puts it one level below the line above.
        QTest::newRow("indented text named by --format")
            << "\"$0\" import trip.list out.nte --format text"
            << QByteArray("{\"notes\":[{\"title\":\"Pack\",\"text\":\"\",\"level\":1,"
                          "\"icon\":0,\"reserved\":0},{\"title\":\"Tent\",\"text\":\"\","
                          "\"level\":2,\"icon\":0,\"reserved\":0}]}\n");
    }

    void importReadsEachFormat()
    {
        QFETCH(QString, script);
        QFETCH(QByteArray, json);
        // A new folder for each row, because the named pipe and out.nte of one row must not be
        // there for the next.
        QTemporaryDir work;
        writeFile(work.filePath("trip.OPML"),
                  "<opml version=\"2.0\"><body><outline text=\"Pack\" _note=\"Boots&#10;Map\">"
                  "<outline text=\"Tent\"/></outline></body></opml>");
        writeFile(work.filePath("trip.markdown"), "# Pack\n\nBoots\n\n## Tent\n");
        writeFile(work.filePath("trip.list"), "Pack\n\tTent\n");
        const Run run = nteShell(script, work.path());
        QVERIFY2(run.err.isEmpty(), run.err.constData());
        QCOMPARE(run.exitCode, 0);
        // The document is checked through dump, so this slot relies on dump being right;
        // dumpWorkedExample() checks that against fixed bytes.
        QCOMPARE(nte({"dump", work.filePath("out.nte")}).out, json);
    }

    // What the reader had to change is said on standard error; the import still succeeds.
    void importSaysWhatItChanged()
    {
        QTemporaryDir work;
        QVERIFY(writeOrphanDb(work.filePath("orphan.ctb")));
        const Run run = nte({"import", "orphan.ctb", "out.nte"}, work.path());
        // A note moved to another place is a remark and not a failure: standard error has text
        // although the exit code is 0.
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.err, QByteArray("nte: orphan.ctb: 1 note whose parent is missing, or lies in "
                                     "a loop of parents, was put at the top level.\n"));
        QCOMPARE(nte({"dump", work.filePath("out.nte")}).out,
                 QByteArray("{\"notes\":[{\"title\":\"Lost\",\"text\":\"\",\"level\":1,"
                            "\"icon\":0,\"reserved\":0}]}\n"));
    }

    // A .ctb import killed while it copies the database leaves its private folder behind; the
    // next import removes it, and its own.
    void killedImportsCopyIsRemovedByTheNext()
    {
        QTemporaryDir work;
        // A temporary folder for nte alone. What lies in it comes from the two imports below and
        // not from other programs.
        QTemporaryDir temp;
        QVERIFY(writeOrphanDb(work.filePath("orphan.ctb")));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Both processes get the same TMPDIR, so the second one looks where the first one left its
        // folder.
        env.insert(QStringLiteral("TMPDIR"), temp.path());
        const auto entries = [&] {
            return QDir(temp.path())
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        };

        QProcess killed;
        killed.setProcessEnvironment(env);
        killed.setWorkingDirectory(work.path());
        // Reading the database from standard input lets the test decide when the data stops, and
        // so hold the import in the middle of its copy. The write channel stays open here, unlike
        // in the helpers, or the import would see the end of the file.
        killed.start(QStringLiteral(NTE_PATH), {"import", "-", "out.nte", "--format", "ctb"});
        QVERIFY(killed.waitForStarted());
        // Must be taken while the process runs, as QProcess does not give the number once it has
        // ended. The name of the folder is checked against it below.
        const qint64 pid = killed.processId();
        // The database's first bytes, then nothing: the copy waits for the rest.
        killed.write(QByteArray("SQLite format 3\0", 16));
        // No event loop runs in this test, so without this wait the bytes could still lie in the
        // buffer of QProcess.
        QVERIFY(killed.waitForBytesWritten());
        // The folder appears at a moment the test cannot know, so the listing is repeated for up
        // to ten seconds before the process is killed.
        QTRY_VERIFY_WITH_TIMEOUT(!entries().isEmpty(), 10000);
        // On Unix this sends SIGKILL, which a process cannot catch, so it has no chance to remove
        // its folder itself.
        killed.kill();
        QVERIFY(killed.waitForFinished());
        const QStringList left = entries();
        QCOMPARE(left.size(), 1);
        QVERIFY2(left[0].startsWith(QStringLiteral("jotterwick-import-%1-").arg(pid)),
                 qPrintable(left[0]));

        QProcess next;
        next.setProcessEnvironment(env);
        next.setWorkingDirectory(work.path());
        next.start(QStringLiteral(NTE_PATH), {"import", "orphan.ctb", "out.nte"});
        QVERIFY(next.waitForFinished());
        QCOMPARE(next.exitCode(), 0);
        // An empty folder shows two things at once: the second import removed what the killed one
        // had left, and it cleaned up its own copy.
        QCOMPARE(entries(), QStringList());
    }

    // Nothing is written when FILE cannot be read, and an OUT that exists is kept as it was.
    void importFailures_data()
    {
        // Code 1 stands for a file that could not be imported, and code 2 for a command line from
        // which the format is not clear.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("message");
        QTest::newRow("malformed") << QStringList{"import", "bad.opml", "out.nte"} << 1
                                   << QByteArray("bad.opml cannot be imported: it is not "
                                                 "well-formed XML: ");
        QTest::newRow("malformed, OUT exists") << QStringList{"import", "bad.opml", "kept.nte"} << 1
                                               << QByteArray("bad.opml cannot be imported");
        QTest::newRow("no notes") << QStringList{"import", "empty.opml", "out.nte"} << 1
                                  << QByteArray(
                                         "empty.opml cannot be imported: it holds no notes.");
        QTest::newRow("missing") << QStringList{"import", "none.opml", "out.nte"} << 1
                                 << QByteArray("none.opml was not found.");
        QTest::newRow("binary named .md") << QStringList{"import", "binary.md", "out.nte"} << 1
                                          << QByteArray("binary.md cannot be imported: it is "
                                                        "not a text file");
        // The file exists, but the name gives no format, so the import is refused as a wrong
        // command line and nothing is guessed from the content.
        QTest::newRow("unknown extension")
            << QStringList{"import", "notes.doc", "out.nte"} << 2
            << QByteArray("nte: the format of notes.doc is not known from its name: give --format");
        QTest::newRow("standard input needs --format")
            << QStringList{"import", "-", "out.nte"} << 2
            << QByteArray("nte: import from standard input needs --format");
        // Html is a format that export writes but import does not read, so import calls it
        // unknown.
        QTest::newRow("unknown format")
            << QStringList{"import", "bad.opml", "out.nte", "--format", "html"} << 2
            << QByteArray("nte: unknown format \"html\"");
    }

    void importFailures()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, message);
        QTemporaryDir work;
        // The inner outline is not closed, which makes the file ill-formed XML.
        writeFile(work.filePath("bad.opml"), "<opml><body>\n<outline>\n</body></opml>");
        writeFile(work.filePath("empty.opml"), "<opml><body></body></opml>");
        // The literal is split because the E after \x7f is a hexadecimal digit and would be read
        // as part of the escape. The length 7 is given since the bytes contain zeros, at which a
        // plain string would end.
        writeFile(work.filePath("binary.md"), QByteArray("\x7f"
                                                         "ELF\0\0\x01",
                                                         7));
        writeFile(work.filePath("notes.doc"), "x");
        writeFile(work.filePath("kept.nte"), workedExample());
        // Taken after the inputs are written and before the import, so an extra entry later can
        // come from the import alone.
        const QStringList before = QDir(work.path()).entryList(QDir::AllEntries | QDir::Hidden);
        const Run run = nte(args, work.path());
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY2(run.err.startsWith(message), run.err.constData());
        QCOMPARE(QDir(work.path()).entryList(QDir::AllEntries | QDir::Hidden), before);
        // Checked in each row, though one of them alone names this file as its output.
        QCOMPARE(readFile(work.filePath("kept.nte")), workedExample());
    }

    void exportFailures()
    {
        QFETCH(QString, document);
        QFETCH(QString, out);
        QFETCH(QStringList, options);
        QFETCH(QByteArray, message);

        QTemporaryDir work;
        QVERIFY(work.isValid());
        writeFile(work.filePath("worked.nte"), workedExample());
        // The first 40 bytes of a valid document, so it breaks off before its end.
        writeFile(work.filePath("bad.nte"), workedExample().left(40));
        writeFile(work.filePath("deep.json"),
                  "{\"notes\":[{\"title\":\"A\",\"text\":\"a\",\"level\":1,\"icon\":0},"
                  "{\"title\":\"B\",\"text\":\"b\",\"level\":4000000000,\"icon\":0}]}");
        // 4000000000 still fits the unsigned 32-bit level, so build accepts it. The file has to be
        // made before the listing below, or it would count as something left behind.
        QCOMPARE(nte({"build", "deep.json", "deep.nte"}, work.path()).exitCode, 0);
        // The same document exports without numbers.
        QCOMPARE(nte({"export", "deep.nte", "-", "--format", "text"}, work.path()).out,
                 QByteArray("A\r\n\na\r\n\r\n\n\nB\r\n\nb\r\n\r\n\n\n"));
        const QStringList before = QDir(work.path()).entryList(QDir::AllEntries | QDir::Hidden);

        const Run run = nte(QStringList{"export", document, out} + options, work.path());
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.startsWith(message), run.err.constData());
        QVERIFY(run.out.isEmpty());
        // The names are compared before and after. An output or temporary file that a failed
        // export had begun would be one name too many.
        QCOMPARE(QDir(work.path()).entryList(QDir::AllEntries | QDir::Hidden), before);
    }

    // A write that fails part-way (the file size limit stands in for a full disk) gives the
    // system's reason and leaves the old OUT as it was.
    void exportFailedWriteLeavesTheOutputAlone()
    {
        writeFile(path("big.json"), bigJson());
        // This build runs without the limit, because the document must be complete; just the
        // export below is held back.
        QCOMPARE(nte({"build", "big.json", "big.nte"}, m_dir.path()).exitCode, 0);
        writeFile(path("old.txt"), "old");
        const Run run =
            nteLimited(64, {"export", "big.nte", "old.txt", "--format", "text"}, m_dir.path());
        QCOMPARE(run.exitCode, 1);
        // The system's text for a file over its size limit is passed on as it is. Build reports
        // the same condition in words of its own, as failedWriteLeavesTheOutputAlone() shows.
        QCOMPARE(run.err, QByteArray("nte: old.txt: File too large\n"));
        QCOMPARE(readFile(path("old.txt")), QByteArray("old"));
    }
};

// Starts the tests with a QCoreApplication, so they need no display. The moc output is included
// after the class because a class with Q_OBJECT that is defined in a source file must be known
// before its generated code.
QTEST_GUILESS_MAIN(TestNte)
#include "test_nte.moc"
