// SPDX-License-Identifier: GPL-3.0-or-later
// The document file format: exact bytes written, what the reader accepts and what it refuses.

#include "FailingDevice.h"
#include "FilePrivileges.h"
#include "FileSizeLimit.h"
#include "NoteBytes.h"
#include "NoteFiles.h"
#include "NoteLists.h"

#include "core/document/NoteDocument.h"
#include "core/io/Archive.h"
#include "core/io/ArchiveFile.h"
#include "core/outline/NoteArchive.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <QThread>

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <optional>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Reads `bytes`; returns false on the format error.
bool readNotes(const QByteArray& bytes, NoteList& list)
{
    try {
        Archive ar(bytes.constData(), bytes.size());
        NoteArchive::readNotes(ar, list);
        return true;
    } catch (const ArchiveException&) {
        return false;
    }
}

const QList<TestNote> kWorked = {
    {QStringLiteral("Shopping"), QStringLiteral("Milk"), 1, 3, 0},
    {QStringLiteral("Fruit"), QString(), 2, 0, 0},
};

NoteList loadFile(const QString& path, FileOutcome* outcome)
{
    NoteList list;
    *outcome = loadArchiveFile(path, [&](Archive& ar) { NoteArchive::readNotes(ar, list); });
    return list;
}

QByteArray readBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

// Notes whose strings straddle the reader's blocks: many small ones, and texts longer than a
// block in both string forms' neighbourhood.
QList<TestNote> blockStraddlingNotes()
{
    QList<TestNote> notes;
    for (int i = 0; i < 3000; ++i)
        notes.append({QStringLiteral("n%1").arg(i), QString(i % 700, QChar(u'a' + i % 26)), 1});
    notes.append({QStringLiteral("big"), QString(3 * 1024 * 1024 + 7, QChar(u'\u20AC')), 2});
    notes.append({QString(300000, QLatin1Char('t')), QStringLiteral("after"), 1});
    return notes;
}

// Writes `bytes` into the FIFO at `path` from a thread, then keeps the pipe open until `release`
// is set (or ten seconds pass), so a reader that waits for the end of the pipe would hang.
class PipeWriter
{
public:
    PipeWriter(const QString& path, const QByteArray& bytes)
    {
        m_thread = QThread::create([this, path, bytes] {
            const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY);
            if (fd < 0)
                return;
            for (qsizetype done = 0; done < bytes.size();) {
                const ssize_t n =
                    ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
                if (n <= 0)
                    break;
                done += n;
            }
            for (int i = 0; i < 1000 && !release; ++i)
                QThread::msleep(10);
            closedEarly = !release;
            ::close(fd);
        });
        m_thread->start();
    }
    ~PipeWriter()
    {
        release = true;
        m_thread->wait();
        delete m_thread;
    }
    std::atomic<bool> release{false};
    std::atomic<bool> closedEarly{false};

private:
    QThread* m_thread = nullptr;
};

FileOutcome saveWorked(const QString& path, const NativeBackups& backups = {})
{
    NoteList list = make(kWorked);
    return storeArchiveFile(
        path, [&](Archive& ar) { NoteArchive::writeNotes(ar, list); }, backups);
}

struct stat status(const QString& path)
{
    struct stat st = {};
    ::lstat(QFile::encodeName(path).constData(), &st);
    return st;
}

// Everything in `dir`, hidden files included.
QStringList entries(const QString& dir)
{
    QStringList names =
        QDir(dir).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

void chown(const QString& path, uint uid, uint gid)
{
    QCOMPARE(::lchown(QFile::encodeName(path).constData(), uid, gid), 0);
}

void chmod(const QString& path, uint mode)
{
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

// A save run in a child process that stops once its new copy is written: killed there, or kept
// waiting until the test kills it.
class StoppedSave
{
public:
    enum Stop
    {
        Killed,
        Waiting
    };
    StoppedSave(const QString& path, Stop stop)
    {
        int ready[2];
        if (::pipe(ready) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(ready[0]);
            s_readyFd = ready[1];
            if (stop == Killed)
                NativeFileTesting::onTemporaryWritten = [](const QByteArray&) { ::raise(SIGKILL); };
            else
                NativeFileTesting::onTemporaryWritten = [](const QByteArray&) {
                    (void)!::write(s_readyFd, "r", 1);
                    for (;;)
                        ::pause();
                };
            saveWorked(path);
            ::_exit(0);
        }
        ::close(ready[1]);
        if (stop == Waiting) {
            char byte = 0;
            (void)!::read(ready[0], &byte, 1);
        } else {
            wait();
        }
        ::close(ready[0]);
    }
    ~StoppedSave()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            wait();
        }
    }
    void kill()
    {
        ::kill(m_pid, SIGKILL);
        wait();
    }
    bool wasKilled() const { return m_killed; }

private:
    void wait()
    {
        int status = 0;
        if (m_pid > 0 && ::waitpid(m_pid, &status, 0) == m_pid)
            m_killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        m_pid = -1;
    }
    static inline int s_readyFd = -1;
    pid_t m_pid = -1;
    bool m_killed = false;
};

// Runs a save of `bytes` over `path` in a child process, killed just before the `step`th system
// call of the writer that changes a file or a folder. True when it was killed there; false when
// the save ended before reaching that step.
bool saveKilledAtStep(const QString& path, const QByteArray& bytes, const NativeBackups& backups,
                      int step)
{
    static int s_left = 0;
    const pid_t pid = ::fork();
    if (pid == 0) {
        s_left = step;
        NativeFileTesting::beforeSystemCall = [](const char*) {
            if (--s_left == 0)
                ::raise(SIGKILL);
        };
        NativeWriteOptions options;
        options.backups = backups;
        const NativeFileResult result =
            writeNativeFile(NativePath::fromString(path), options, [&](QIODevice& device) {
                // In blocks, so that a kill can fall between two of them.
                for (qsizetype at = 0; at < bytes.size(); at += 16 * 1024)
                    if (device.write(bytes.mid(at, 16 * 1024)) < 0)
                        return false;
                return true;
            });
        ::_exit(result.kind == NativeFileResult::Ok ? 0 : 1);
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid)
        return false;
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// Writes `bytes` as the file `path` through the writer, as a save does.
NativeFileResult writeThrough(const QString& path, const QByteArray& bytes,
                              const NativeBackups& backups)
{
    NativeWriteOptions options;
    options.backups = backups;
    return writeNativeFile(NativePath::fromString(path), options,
                           [&](QIODevice& device) { return device.write(bytes) == bytes.size(); });
}

} // namespace

class TestNoteFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void workedExample()
    {
        NoteList list = make(kWorked);
        // A file written now ends in the note block; the records before it stay as they were.
        const QByteArray bytes = recordsOf(documentBytes(list));
        QCOMPARE(bytes.size(), 93);
        QCOMPARE(bytes.toHex(' '), ::workedExample().toHex(' '));

        NoteList read;
        QVERIFY(readNotes(::workedExample(), read));
        QCOMPARE(notes(read), kWorked);

        // The same document as a file, read and written back through the file layer.
        NoteList fromFile;
        const QString fixture = QStringLiteral(JOTTERWICK_TEST_DATA "/worked-example.nte");
        QVERIFY(loadArchiveFile(fixture, [&](Archive& ar) {
                    NoteArchive::readNotes(ar, fromFile);
                }).isOk());
        QCOMPARE(notes(fromFile), kWorked);
        QTemporaryDir dir;
        const QString copy = dir.filePath(QStringLiteral("copy.nte"));
        QVERIFY(storeArchiveFile(copy, [&](Archive& ar) {
                    NoteArchive::writeNotes(ar, fromFile);
                }).isOk());
        QFile written(copy);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(recordsOf(written.readAll()), ::workedExample());
    }

    void emptyOutline()
    {
        NoteList list;
        QCOMPARE(documentBytes(list), hex("00 00"));
        for (const QByteArray& bytes : {QByteArray(), hex("00 00"), hex("00 00 12 34")}) {
            NoteList read = make(kWorked);
            QVERIFY(readNotes(bytes, read));
            QVERIFY(read.isEmpty());
        }
    }

    void bytesAfterTheLastRecordAreIgnored()
    {
        NoteList read;
        QVERIFY(readNotes(::workedExample() + hex("DE AD BE EF 00"), read));
        QCOMPARE(notes(read), kWorked);
    }

    // The note block: what a reader that stops after the records sees stays the same, and
    // anything wrong with the block costs only the block.
    void noteBlockRoundTrip()
    {
        NoteList list = make(kWorked);
        list.at(1)->setId(0x0123456789ABCDEFull);
        list.at(1)->setCreated(1'700'000'000'000);
        list.at(1)->setModified(1'700'000'123'456);
        list.at(2)->setDone(true); // its times unknown
        const QByteArray bytes = documentBytes(list);
        QCOMPARE(recordsOf(bytes), ::workedExample());
        QVERIFY(bytes.size() > ::workedExample().size());

        NoteList read;
        Archive ar(bytes.constData(), bytes.size());
        QCOMPARE(NoteArchive::readNotes(ar, read), NoteArchive::Block::Read);
        QCOMPARE(notes(read), kWorked);
        QCOMPARE(read.at(1)->idIfAny(), 0x0123456789ABCDEFull);
        QCOMPARE(read.at(1)->created(), 1'700'000'000'000);
        QCOMPARE(read.at(1)->modified(), 1'700'000'123'456);
        QVERIFY(!read.at(1)->isDone());
        QCOMPARE(read.at(2)->idIfAny(), list.at(2)->idIfAny());
        QCOMPARE(read.at(2)->created(), Note::kUnknownTime);
        QCOMPARE(read.at(2)->modified(), Note::kUnknownTime);
        QVERIFY(read.at(2)->isDone());
        // Written again, the file is the same to the byte.
        QCOMPARE(documentBytes(read), bytes);
    }

    void noteBlockSize()
    {
        QList<TestNote> many;
        for (int i = 0; i < 1000; ++i)
            many.append({QStringLiteral("n"), QString(), 1});
        NoteList list = make(many);
        for (qsizetype pos = 1; pos <= list.count(); ++pos)
            list.at(pos)->stampNew();
        const QByteArray bytes = documentBytes(list);
        QVERIFY((bytes.size() - recordsOf(bytes).size()) / 1000.0 <= 32);
    }

    void noteBlockCutAtEveryByte()
    {
        NoteList list = make(kWorked);
        list.at(1)->stampNew();
        const QByteArray bytes = documentBytes(list);
        const qsizetype records = ::workedExample().size();
        for (qsizetype n = records; n < bytes.size(); ++n) {
            NoteList read;
            Archive ar(bytes.constData(), n);
            const NoteArchive::Block block = NoteArchive::readNotes(ar, read);
            QCOMPARE(notes(read), kWorked);
            QCOMPARE(block,
                     n - records < 8 ? NoteArchive::Block::None : NoteArchive::Block::Damaged);
            QCOMPARE(read.at(1)->created(), Note::kUnknownTime);
        }
    }

    void noteBlockThatDoesNotFit_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("block");
        NoteList list = make(kWorked);
        list.at(1)->stampNew();
        const QByteArray bytes = documentBytes(list);
        const QByteArray block = bytes.mid(::workedExample().size());
        auto flipped = [&](qsizetype at) {
            QByteArray changed = bytes;
            changed[::workedExample().size() + at] =
                char(changed[::workedExample().size() + at] ^ 1);
            return changed;
        };
        // The block's own digest covers its header too.
        QTest::newRow("wrong records digest") << flipped(16) << int(NoteArchive::Block::Damaged);
        QTest::newRow("wrong record count") << flipped(12) << int(NoteArchive::Block::Damaged);
        QTest::newRow("damaged section") << flipped(32 + 16) << int(NoteArchive::Block::Damaged);
        QTest::newRow("damaged length") << flipped(24) << int(NoteArchive::Block::Damaged);
        // An old program changed a note and kept the trailing bytes it did not understand.
        QByteArray rewritten = ::workedExample();
        rewritten[rewritten.indexOf(hex("46 00 72 00"))] = 'X'; // Fruit -> Xruit
        QTest::newRow("records rewritten, block kept")
            << rewritten + block << int(NoteArchive::Block::Stale);
        QTest::newRow("old program dropped the block")
            << ::workedExample() << int(NoteArchive::Block::None);
        QTest::newRow("no signature") << ::workedExample() + QByteArray("NTEBLOCX") + block.mid(8)
                                      << int(NoteArchive::Block::None);
    }
    void noteBlockThatDoesNotFit()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, block);
        NoteList read;
        Archive ar(bytes.constData(), bytes.size());
        QCOMPARE(int(NoteArchive::readNotes(ar, read)), block);
        QCOMPARE(read.count(), 2);
        QVERIFY(read.at(2)->title().endsWith(QStringLiteral("ruit")));
        QCOMPARE(read.at(1)->created(), Note::kUnknownTime);
        // What follows the records is never written back as it was: a save writes a fresh block.
        const QByteArray saved = documentBytes(read);
        QCOMPARE(recordsOf(saved), recordsOf(bytes).left(recordsOf(saved).size()));
        NoteList again;
        Archive ar2(saved.constData(), saved.size());
        QCOMPARE(NoteArchive::readNotes(ar2, again), NoteArchive::Block::Read);
        QVERIFY(!saved.contains("NTEBLOCX"));
    }

    void unknownSectionsAreKept()
    {
        NoteList list = make(kWorked);
        // A section a later version might add: tag, flags, length, data.
        const QByteArray future =
            QByteArray("FUTR") + hex("00 00 00 00 03 00 00 00 00 00 00 00") + QByteArray("abc");
        list.setKeptSections(future);
        const QByteArray bytes = documentBytes(list);
        NoteList read;
        Archive ar(bytes.constData(), bytes.size());
        QCOMPARE(NoteArchive::readNotes(ar, read), NoteArchive::Block::Read);
        QCOMPARE(read.keptSections(), future);
        QCOMPARE(notes(read), kWorked);
        QCOMPARE(documentBytes(read), bytes);
    }

    // Outside changes are told by the digest of the whole file, not only of its records.
    void digestCoversTheWholeFile()
    {
        QTemporaryDir dir;
        const QString a = dir.filePath(QStringLiteral("a.nte"));
        const QString b = dir.filePath(QStringLiteral("b.nte"));
        // Bytes after the records that are no block, more than a reader takes in one go.
        const QByteArray bytes = ::workedExample() + QByteArray(3 << 20, 'x');
        writeBytes(a, bytes);
        QByteArray other = bytes;
        other[other.size() - 1] = char(other[other.size() - 1] ^ 1);
        writeBytes(b, other);
        NoteList ignored;
        const auto read = [&](const QString& path) {
            return loadArchiveFile(path, [&](Archive& ar) { NoteArchive::readNotes(ar, ignored); })
                .digest;
        };
        QVERIFY(!read(a).isEmpty());
        QVERIFY(read(a) != read(b));
    }

    void stringLengthForms_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<QByteArray>("field");
        QTest::newRow("0") << 0 << hex("00");
        QTest::newRow("254") << 254 << hex("FE");
        QTest::newRow("255") << 255 << hex("FF FF 00");
        QTest::newRow("65533") << 65533 << hex("FF FD FF");
        QTest::newRow("65534") << 65534 << hex("FF FF FF FE FF 00 00");
        QTest::newRow("70000") << 70000 << hex("FF FF FF 70 11 01 00");
    }
    void stringLengthForms()
    {
        QFETCH(int, length);
        QFETCH(QByteArray, field);
        const QString title(length, QLatin1Char('t'));
        NoteList list = make({{title, QStringLiteral("x"), 1, 0, 0}});
        const QByteArray bytes = documentBytes(list);
        // count, class record, then the title's wide marker and its length field
        QCOMPARE(bytes.mid(17, 3), hex("FF FE FF"));
        QCOMPARE(bytes.mid(20, field.size()).toHex(' '), field.toHex(' '));
        NoteList read;
        QVERIFY(readNotes(bytes, read));
        QCOMPARE(read.at(1)->title(), title);
        QCOMPARE(read.at(1)->text(), QStringLiteral("x"));
    }

    void countForms_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QByteArray>("start");
        QTest::newRow("65534") << 65534 << hex("FE FF FF FF");
        QTest::newRow("65535") << 65535 << hex("FF FF FF FF 00 00 FF FF");
        QTest::newRow("70000") << 70000 << hex("FF FF 70 11 01 00 FF FF");
    }
    void countForms()
    {
        QFETCH(int, count);
        QFETCH(QByteArray, start);
        QList<TestNote> notes(count, TestNote{QStringLiteral("n"), {}, 1, 2, 0});
        notes.last().title = QStringLiteral("last");
        NoteList list = make(notes);
        const QByteArray bytes = documentBytes(list);
        QCOMPARE(bytes.left(start.size()).toHex(' '), start.toHex(' '));
        // Every record after the first names the class by index 1.
        NoteList read;
        QVERIFY(readNotes(bytes, read));
        QCOMPARE(read.count(), count);
        QCOMPARE(read.at(count)->title(), QStringLiteral("last"));
    }

    void singleByteStrings_data()
    {
        QTest::addColumn<QByteArray>("field");
        QTest::addColumn<QString>("text");
        QTest::newRow("ABC") << hex("03 41 42 43") << QStringLiteral("ABC");
        QTest::newRow("empty") << hex("00") << QString();
        QTest::newRow("ends at a zero byte") << hex("05 41 00 42 43 44") << QStringLiteral("A");
        QTest::newRow("Windows-1252")
            << hex("06 80 E9 9F 81 A0 FF")
            << QString::fromUtf16(u"\u20AC\u00E9\u0178\u0081\u00A0\u00FF");
        QTest::newRow("word length") << hex("FF 03 00 58 59 5A") << QStringLiteral("XYZ");
        QTest::newRow("dword length") << hex("FF FF FF 02 00 00 00 51 52") << QStringLiteral("QR");
    }
    void singleByteStrings()
    {
        QFETCH(QByteArray, field);
        QFETCH(QString, text);
        const QByteArray bytes = hex("01 00 FF FF 01 00 09 00") + QByteArray("CTreeNode") + field +
                                 hex("FF FE FF 00 01 00 00 00 02 00 00 00 FE FF FF FF");
        NoteList read;
        QVERIFY(readNotes(bytes, read));
        QCOMPARE(read.count(), 1);
        QCOMPARE(read.at(1)->title(), text);
        QCOMPARE(read.at(1)->reserved(), -2);
        // Saved again, it is in the 16-bit form.
        const QByteArray again = documentBytes(read);
        QCOMPARE(again.mid(17, 3), hex("FF FE FF"));
    }

    void bigClassTagIsAccepted()
    {
        // The long form of "the class at index 1": never written by us, but well-formed.
        QByteArray bytes = ::workedExample();
        bytes.replace(61, 2, hex("FF 7F 01 00 00 80"));
        NoteList read;
        QVERIFY(readNotes(bytes, read));
        QCOMPARE(notes(read), kWorked);
    }

    void malformed_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        for (const MalformedCase& c : malformedCases())
            QTest::newRow(qPrintable(c.name)) << c.bytes;
    }
    void malformed()
    {
        QFETCH(QByteArray, bytes);
        NoteList read = make(kWorked);
        QVERIFY(!readNotes(bytes, read));
        QVERIFY(read.isEmpty()); // nothing half-read is kept
    }

    void levelsAreKeptAsTheyStand()
    {
        const QList<TestNote> notes = {
            {QStringLiteral("zero"), {}, 0, 0, 0},
            {QStringLiteral("huge"), {}, 0xFFFFFFFFu, 39, 0},
            {QStringLiteral("jump"), {}, 12, 0xFFFFFFFFu, std::numeric_limits<qint32>::min()},
        };
        NoteList list = make(notes);
        NoteList read;
        QVERIFY(readNotes(documentBytes(list), read));
        QCOMPARE(::notes(read), notes);
    }

    void randomOutlinesSurviveSaveAndLoad()
    {
        QRandomGenerator rng(20261216);
        auto randomString = [&](int maxLength) {
            QString s(rng.bounded(maxLength + 1), Qt::Uninitialized);
            for (QChar& c : s) {
                switch (rng.bounded(4)) {
                case 0:
                    c = QChar(u'a' + rng.bounded(26));
                    break;
                case 1:
                    c = QChar(static_cast<char16_t>(rng.bounded(0x10000))); // lone surrogates too
                    break;
                case 2:
                    c = rng.bounded(2) ? QChar(u'\r') : QChar(u'\n');
                    break;
                default:
                    c = QChar(u' ');
                }
            }
            return s;
        };
        for (int round = 0; round < 30; ++round) {
            QList<TestNote> notes;
            const int count = rng.bounded(round == 0 ? 1 : 300);
            quint32 level = 1;
            for (int i = 0; i < count; ++i) {
                level = qBound(1u, level + rng.bounded(3) - 1, 6u);
                notes.append({randomString(rng.bounded(2) ? 10 : 400), randomString(800), level,
                              rng.bounded(40u), static_cast<qint32>(rng.generate())});
            }
            NoteList list = make(notes);
            NoteList read;
            QVERIFY(readNotes(documentBytes(list), read));
            QCOMPARE(::notes(read), notes);
        }
    }

    void writeErrorReachesTheCaller()
    {
        NoteList list =
            make(QList<TestNote>(2000, TestNote{QString(300, QLatin1Char('x')), {}, 1, 0, 0}));
        FailingDevice device(1000);
        device.open(QIODevice::WriteOnly);
        bool thrown = false;
        try {
            Archive ar(&device);
            NoteArchive::writeNotes(ar, list);
            ar.flush();
        } catch (const FileException& e) {
            thrown = true;
            QCOMPARE(e.cause(), FileException::diskFull);
        }
        QVERIFY(thrown);
    }

    void fileErrors()
    {
        QTemporaryDir dir;
        const QString missing = dir.filePath(QStringLiteral("none.nte"));
        NoteList list;
        FileOutcome outcome =
            loadArchiveFile(missing, [&](Archive& ar) { NoteArchive::readNotes(ar, list); });
        QCOMPARE(outcome.kind, FileOutcome::FileError);
        QCOMPARE(outcome.message(QStringLiteral("none.nte"), true),
                 QStringLiteral("none.nte was not found."));

        QFile bad(dir.filePath(QStringLiteral("bad.nte")));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write(hex("05 00 FF FF"));
        bad.close();
        outcome =
            loadArchiveFile(bad.fileName(), [&](Archive& ar) { NoteArchive::readNotes(ar, list); });
        QCOMPARE(outcome.message(bad.fileName(), true), QStringLiteral("Unexpected file format."));

        outcome = storeArchiveFile(dir.filePath(QStringLiteral("no/such/folder/x.nte")),
                                   [&](Archive& ar) { NoteArchive::writeNotes(ar, list); });
        QCOMPARE(outcome.kind, FileOutcome::FileError);
        QCOMPARE(outcome.cause, FileException::fileNotFound);

        // /proc exists but takes no new files, and says so as "no such file".
        const QString inProc = QStringLiteral("/proc/jotterwick-test.nte");
        outcome = storeArchiveFile(inProc, [&](Archive& ar) { NoteArchive::writeNotes(ar, list); });
        QCOMPARE(outcome.message(inProc, false),
                 QStringLiteral("/proc/jotterwick-test.nte cannot be saved: the folder /proc does "
                                "not take new files (No such file or directory).\nUse Save As to "
                                "save the document in another folder."));
    }

    // A save that fails part-way, here because the file size limit is hit, leaves the old file
    // exactly as it was and no temporary file behind. This works whoever runs the test, root too.
    void failedSaveKeepsTheOldFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("notes.nte"));
        NoteList small = make(kWorked);
        QVERIFY(storeArchiveFile(path, [&](Archive& ar) {
                    NoteArchive::writeNotes(ar, small);
                }).isOk());

        NoteList big =
            make(QList<TestNote>(5000, TestNote{QString(500, QLatin1Char('b')), {}, 1, 0, 0}));
        FileOutcome outcome;
        {
            const FileSizeLimit limit(64 * 1024);
            QVERIFY(limit.isSet());
            outcome =
                storeArchiveFile(path, [&](Archive& ar) { NoteArchive::writeNotes(ar, big); });
        }

        QCOMPARE(outcome.kind, FileOutcome::FileError);
        QCOMPARE(outcome.message(QStringLiteral("notes.nte"), false),
                 QStringLiteral("Disk full while accessing notes.nte."));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(recordsOf(file.readAll()), ::workedExample());
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("notes.nte")});
    }

    // Loading streams the file through blocks: strings that straddle them, and strings longer
    // than a block, read the same from a file, from a pipe and from memory.
    void streamedLoadMatchesMemory()
    {
        NoteList list = make(blockStraddlingNotes());
        const QByteArray bytes = documentBytes(list);
        NoteList fromMemory;
        QVERIFY(readNotes(bytes, fromMemory));
        QCOMPARE(notes(fromMemory), blockStraddlingNotes());

        // The smallest blocks, with and without the size: every join is met many times over.
        for (const bool sizeKnown : {true, false}) {
            QBuffer buffer;
            buffer.setData(bytes);
            buffer.open(QIODevice::ReadOnly);
            NoteList streamed;
            Archive ar(
                Archive::LoadFrom{&buffer, sizeKnown ? bytes.size() : -1, Archive::kMinBlockSize});
            // The records' digest, taken across every join, matches the one the block names.
            QCOMPARE(NoteArchive::readNotes(ar, streamed), NoteArchive::Block::Read);
            QVERIFY(notes(streamed) == blockStraddlingNotes());
        }

        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("big.nte"));
        writeBytes(file, bytes + QByteArray(100, 'z'));
        FileOutcome outcome;
        QVERIFY(notes(loadFile(file, &outcome)) == blockStraddlingNotes());
        QVERIFY(outcome.isOk());

        const QString fifo = dir.filePath(QStringLiteral("pipe"));
        QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        PipeWriter writer(fifo, bytes);
        QVERIFY(notes(loadFile(fifo, &outcome)) == blockStraddlingNotes());
        QVERIFY(outcome.isOk());
        // The reader stopped where the records end, without waiting for the end of the pipe.
        writer.release = true;
        QVERIFY(!writer.closedEarly);
    }

    // From a pipe nothing tells how much is coming: a lying count or length must fail when the
    // bytes run out, having reserved no more than what arrived.
    void pipeWithLyingLengths_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("count") << hex("FF FF FE FF FF FF FF FF 01 00 0A 00") + "CTreeNode";
        QTest::newRow("wide length") << hex("01 00 FF FF 01 00 09 00") + "CTreeNode" +
                                            hex("FF FE FF FF FF FF FE FF FF 7F 41 00");
        QTest::newRow("narrow length")
            << hex("01 00 FF FF 01 00 09 00") + "CTreeNode" + hex("FF FF FF FE FF FF 7F 41");
    }

    void pipeWithLyingLengths()
    {
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        const QString fifo = dir.filePath(QStringLiteral("pipe"));
        QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        FileOutcome outcome;
        {
            PipeWriter writer(fifo, bytes);
            writer.release = true;
            QVERIFY(loadFile(fifo, &outcome).isEmpty());
        }
        QCOMPARE(outcome.kind, FileOutcome::FormatError);
    }

    // The fuzzer's hand-made bad seeds (fuzz/corpus/bad_*): each is refused as a format error,
    // from a file and from memory alike.
    void handMadeBadFilesAreRefused()
    {
        const QDir corpus(QStringLiteral(JOTTERWICK_TEST_DATA "/../../fuzz/corpus"));
        const QStringList bad = corpus.entryList({QStringLiteral("bad_*")}, QDir::Files);
        QVERIFY(bad.size() >= 10);
        for (const QString& name : bad) {
            FileOutcome outcome;
            QVERIFY2(loadFile(corpus.filePath(name), &outcome).isEmpty(), qPrintable(name));
            QVERIFY2(outcome.kind == FileOutcome::FormatError, qPrintable(name));
            NoteList list;
            QVERIFY2(!readNotes(readBytes(corpus.filePath(name)), list), qPrintable(name));
        }
    }

    // Only a regular file or a pipe is read: a device could go on for ever.
    void loadRefusesWhatIsNoFile()
    {
        QTemporaryDir dir;
        FileOutcome outcome;
        QVERIFY(loadFile(QStringLiteral("/dev/zero"), &outcome).isEmpty());
        QCOMPARE(outcome.kind, FileOutcome::NotAFile);
        QCOMPARE(outcome.message(QStringLiteral("/dev/zero"), true),
                 QStringLiteral("/dev/zero is a device, not a document file."));
        loadFile(dir.path(), &outcome);
        QCOMPARE(outcome.message(QStringLiteral("x"), true),
                 QStringLiteral("x is a folder, not a document file."));
    }

    // A save never replaces what is not a regular file: the thing stays as it was.
    void saveRefusesWhatIsNoFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("what");
        QTest::newRow("pipe") << "pipe"
                              << "a pipe";
        QTest::newRow("folder") << "folder"
                                << "a folder";
        QTest::newRow("socket") << "socket"
                                << "a socket";
        QTest::newRow("link to a pipe") << "link"
                                        << "a pipe";
        // /dev/stdout and its kind: a link whose text ("pipe:[...]") is no path.
        QTest::newRow("descriptor link") << "descriptor"
                                         << "a pipe";
    }

    void saveRefusesWhatIsNoFile()
    {
        QFETCH(QString, kind);
        QFETCH(QString, what);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("target"));
        const QByteArray raw = QFile::encodeName(path);
        int sock = -1;
        int ends[2] = {-1, -1};
        if (kind == QLatin1String("descriptor")) {
            QCOMPARE(::pipe(ends), 0);
            QVERIFY(QDir().mkdir(path));
        } else if (kind == QLatin1String("pipe") || kind == QLatin1String("link")) {
            QCOMPARE(mkfifo(raw.constData(), 0600), 0);
        } else if (kind == QLatin1String("folder")) {
            QVERIFY(QDir().mkdir(path));
        } else {
            sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un addr{};
            addr.sun_family = AF_UNIX;
            qstrncpy(addr.sun_path, raw.constData(), sizeof addr.sun_path);
            QCOMPARE(::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        }
        QString name = path;
        if (kind == QLatin1String("descriptor")) {
            name = QStringLiteral("/proc/self/fd/%1").arg(ends[1]);
            QVERIFY(QFileInfo(name).isSymLink());
        }
        if (kind == QLatin1String("link")) {
            name = dir.filePath(QStringLiteral("link"));
            QVERIFY(QFile::link(path, name));
        }
        struct stat before = {};
        QCOMPARE(::stat(raw.constData(), &before), 0);

        NoteList list = make(kWorked);
        const FileOutcome outcome =
            storeArchiveFile(name, [&](Archive& ar) { NoteArchive::writeNotes(ar, list); });
        if (sock >= 0)
            ::close(sock);
        for (int end : ends)
            if (end >= 0)
                ::close(end);
        QCOMPARE(outcome.kind, FileOutcome::NotAFile);
        QCOMPARE(outcome.message(QStringLiteral("t"), false),
                 QStringLiteral("t is %1, not a file: a document can only be saved to a file. "
                                "Choose another name.")
                     .arg(what));
        struct stat after = {};
        QCOMPARE(::stat(raw.constData(), &after), 0);
        QCOMPARE(after.st_ino, before.st_ino);
        QCOMPARE(after.st_mode, before.st_mode);
        QCOMPARE(
            QDir(dir.path())
                .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot)
                .size(),
            kind == QLatin1String("link") ? 2 : 1);
    }

    // A symbolic link is followed: the file it names gets the new contents and its permissions
    // are kept; a link to a file that does not exist yet creates that file.
    void saveFollowsSymbolicLinks()
    {
        QTemporaryDir dir;
        const QString real = dir.filePath(QStringLiteral("real.nte"));
        const QString link = dir.filePath(QStringLiteral("link.nte"));
        writeBytes(real, "old");
        QVERIFY(
            QFile::setPermissions(real, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
        const QFile::Permissions permissions = QFile::permissions(real);
        QVERIFY(QFile::link(QStringLiteral("real.nte"), link));
        NoteList list = make(kWorked);
        QVERIFY(
            storeArchiveFile(link, [&](Archive& ar) { NoteArchive::writeNotes(ar, list); }).isOk());
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(recordsOf(readBytes(real)), ::workedExample());
        QCOMPARE(QFile::permissions(real), permissions);

        const QString dangling = dir.filePath(QStringLiteral("dangling.nte"));
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("new.nte")), dangling));
        QVERIFY(storeArchiveFile(dangling, [&](Archive& ar) {
                    NoteArchive::writeNotes(ar, list);
                }).isOk());
        QCOMPARE(recordsOf(readBytes(dir.filePath(QStringLiteral("new.nte")))), ::workedExample());
        QVERIFY(QFileInfo(dangling).isSymLink());
    }

    // The folder is flushed after the new file took the old one's place, so the rename itself
    // survives a power loss.
    void saveFlushesTheFolderAfterTheRename()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("notes.nte"));
        writeBytes(path, "old");
        static QByteArray s_folder;
        static QByteArray s_contentsThen;
        static QString s_path;
        s_folder.clear();
        s_path = path;
        NativeFileTesting::onFolderSynced = [](const QByteArray& folder) {
            s_folder = folder;
            s_contentsThen = readBytes(s_path);
        };
        NoteList list = make(kWorked);
        const FileOutcome outcome =
            storeArchiveFile(path, [&](Archive& ar) { NoteArchive::writeNotes(ar, list); });
        NativeFileTesting::onFolderSynced = nullptr;
        QVERIFY(outcome.isOk());
        QCOMPARE(s_folder, QFile::encodeName(dir.path()));
        QCOMPARE(recordsOf(s_contentsThen), ::workedExample());
    }

    // A save keeps the file's owner, group and permissions. Where the saver cannot give the new
    // copy the owner (a group member saving a shared file), or the file has other links, the file
    // is written in place, after a copy of its old contents was made beside it.
    void saveKeepsTheFilesOwner_data()
    {
        QTest::addColumn<uint>("owner");
        QTest::addColumn<uint>("group");
        QTest::addColumn<uint>("mode");
        QTest::addColumn<uint>("saver"); // 0 is root
        QTest::addColumn<bool>("hardLink");
        QTest::addColumn<bool>("inPlace");
        QTest::newRow("root saves a user's file")
            << 1234u << 1234u << 0640u << 0u << false << false;
        QTest::newRow("the owner saves") << 1234u << 2000u << 0660u << 1234u << false << false;
        QTest::newRow("a group member saves a shared file")
            << 1234u << 2000u << 0660u << 1235u << false << true;
        QTest::newRow("a file with another link") << 0u << 0u << 0600u << 0u << true << true;
        QTest::newRow("a group member saves a file with another link")
            << 1234u << 2000u << 0664u << 1235u << true << true;
    }

    void saveKeepsTheFilesOwner()
    {
        QFETCH(uint, owner);
        QFETCH(uint, group);
        QFETCH(uint, mode);
        QFETCH(uint, saver);
        QFETCH(bool, hardLink);
        QFETCH(bool, inPlace);
        QTemporaryDir dir;
        chmod(dir.path(), 0777);
        const QString path = dir.filePath(QStringLiteral("notes.nte"));
        const QString other = dir.filePath(QStringLiteral("other name.nte"));
        // Longer than what replaces it: a write in place must cut the rest off.
        const QByteArray old(5000, 'o');
        writeBytes(path, old);
        chown(path, owner, group);
        chmod(path, mode);
        if (hardLink)
            QVERIFY(::link(QFile::encodeName(path).constData(),
                           QFile::encodeName(other).constData()) == 0);
        const struct stat before = status(path);

        FileOutcome outcome;
        {
            AsFileUser as(saver, saver == 0 ? 0 : group);
            outcome = saveWorked(path);
        }
        QVERIFY2(outcome.isOk(), qPrintable(outcome.message(path, false)));
        QCOMPARE(recordsOf(readBytes(path)), ::workedExample());
        const struct stat after = status(path);
        QCOMPARE(after.st_uid, owner);
        QCOMPARE(after.st_gid, group);
        QCOMPARE(after.st_mode & 07777, mode);
        QCOMPARE(after.st_nlink, before.st_nlink);
        QCOMPARE(after.st_ino == before.st_ino, inPlace);
        QStringList expected{QStringLiteral("notes.nte")};
        if (hardLink) {
            QCOMPARE(recordsOf(readBytes(other)), ::workedExample());
            expected << QStringLiteral("other name.nte");
        }
        if (inPlace) {
            const QString backup = path + QLatin1Char('~');
            QCOMPARE(readBytes(backup), old);
            const struct stat copy = status(backup);
            QVERIFY(S_ISREG(copy.st_mode));
            QCOMPARE(copy.st_nlink, nlink_t(1));
            QCOMPARE(copy.st_gid, group);
            QCOMPARE(copy.st_mode & 0777, mode);
            expected << QStringLiteral("notes.nte~");
        }
        expected.sort();
        QCOMPARE(entries(dir.path()), expected);
        if (owner != 0) {
            // The owner can still read and write their file.
            AsFileUser as(owner, owner);
            const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR);
            QVERIFY(fd >= 0);
            ::close(fd);
        }
    }

    // A write in place that fails part-way leaves the copy of the old contents and names it; a
    // copy that cannot be made stops the save before the file is touched.
    void writeInPlaceFailures()
    {
        QTemporaryDir dir;
        chmod(dir.path(), 0777);
        const QString path = dir.filePath(QStringLiteral("notes.nte"));
        const QString backup = path + QLatin1Char('~');
        writeBytes(path, ::workedExample());
        chown(path, 1234, 2000);
        chmod(path, 0660);

        NoteList big =
            make(QList<TestNote>(5000, TestNote{QString(500, QLatin1Char('b')), {}, 1, 0, 0}));
        FileOutcome outcome;
        {
            const FileSizeLimit limit(64 * 1024);
            QVERIFY(limit.isSet());
            AsFileUser as(1235, 2000);
            outcome =
                storeArchiveFile(path, [&](Archive& ar) { NoteArchive::writeNotes(ar, big); });
        }
        QCOMPARE(outcome.message(QStringLiteral("notes.nte"), false),
                 QStringLiteral("Disk full while accessing notes.nte.\nThe file as it was before "
                                "this save is kept in %1.")
                     .arg(backup));
        QCOMPARE(recordsOf(readBytes(backup)), ::workedExample());
        QCOMPARE(entries(dir.path()),
                 QStringList({QStringLiteral("notes.nte"), QStringLiteral("notes.nte~")}));

        // The copy's name is taken by a folder: nothing is written.
        writeBytes(path, "old");
        QVERIFY(QFile::remove(backup));
        QVERIFY(QDir().mkdir(backup));
        {
            AsFileUser as(1235, 2000);
            outcome = saveWorked(path);
        }
        QCOMPARE(outcome.kind, FileOutcome::BackupFailed);
        QCOMPARE(outcome.message(QStringLiteral("notes.nte"), false),
                 QStringLiteral("notes.nte is not saved: it has to be written in place (it has "
                                "other links, or belongs to another user), and the copy of its "
                                "contents could not be written to %1 first (Is a directory). The "
                                "file is unchanged.")
                     .arg(backup));
        QCOMPARE(readBytes(path), QByteArray("old"));
        QCOMPARE(entries(dir.path()),
                 QStringList({QStringLiteral("notes.nte"), QStringLiteral("notes.nte~")}));
    }

    // A name as long as a folder allows is saved (the temporary's name is short), whether or not
    // the file system gives unnamed temporaries.
    void longestNamesCanBeSaved_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("unnamed");
        const QString ascii = QString(251, QLatin1Char('n')) + QStringLiteral(".nte");
        const QString accented = QString(125, QChar(0xE9)) + QStringLiteral("x.nte");
        QCOMPARE(QFile::encodeName(ascii).size(), 255);
        QCOMPARE(QFile::encodeName(accented).size(), 255);
        QTest::newRow("255 bytes") << ascii << true;
        QTest::newRow("255 bytes, named temporary") << ascii << false;
        QTest::newRow("255 bytes of two-byte characters") << accented << true;
        QTest::newRow("255 bytes of two-byte characters, named temporary") << accented << false;
    }

    void longestNamesCanBeSaved()
    {
        QFETCH(QString, name);
        QFETCH(bool, unnamed);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        NativeFileTesting::refuseUnnamedTemporaries = !unnamed;
        const FileOutcome created = saveWorked(path);
        writeBytes(path, "old");
        const FileOutcome replaced = saveWorked(path);
        NativeFileTesting::refuseUnnamedTemporaries = false;
        QVERIFY2(created.isOk(), qPrintable(created.message(name, false)));
        QVERIFY2(replaced.isOk(), qPrintable(replaced.message(name, false)));
        QCOMPARE(recordsOf(readBytes(path)), ::workedExample());
        QCOMPARE(entries(dir.path()), QStringList{name});
    }

    // Saves killed after writing their new copy leave nothing behind for good: an unnamed
    // temporary goes with the process, a named one is removed by the next save of that document.
    // A save still running keeps its temporary, and so does another document.
    void killedSavesLeaveNothingBehind_data()
    {
        QTest::addColumn<bool>("unnamed");
        QTest::newRow("unnamed temporaries") << true;
        QTest::newRow("named temporaries") << false;
    }

    void killedSavesLeaveNothingBehind()
    {
        QFETCH(bool, unnamed);
        QTemporaryDir dir;
        const QString notes = dir.filePath(QStringLiteral("notes.nte"));
        const QString other = dir.filePath(QStringLiteral("other.nte"));
        writeBytes(notes, "old");
        writeBytes(other, "old");
        const QStringList documents{QStringLiteral("notes.nte"), QStringLiteral("other.nte")};
        NativeFileTesting::refuseUnnamedTemporaries = !unnamed;
        const auto cleanup =
            qScopeGuard([] { NativeFileTesting::refuseUnnamedTemporaries = false; });
        const auto leftOver = [&] { return entries(dir.path()).size() - documents.size(); };

        for (int i = 0; i < 3; ++i)
            QVERIFY(StoppedSave(notes, StoppedSave::Killed).wasKilled());
        QVERIFY(StoppedSave(other, StoppedSave::Killed).wasKilled());
        QCOMPARE(readBytes(notes), QByteArray("old"));
        // Each save of a document removed what the killed one before it had left.
        QCOMPARE(leftOver(), unnamed ? 0 : 2);

        // The running save took the place of the killed one's leftover.
        StoppedSave running(notes, StoppedSave::Waiting);
        QCOMPARE(leftOver(), unnamed ? 0 : 2);
        QVERIFY(saveWorked(notes).isOk());
        QCOMPARE(recordsOf(readBytes(notes)), ::workedExample());
        // What is left: the running save's temporary and the other document's.
        QCOMPARE(leftOver(), unnamed ? 0 : 2);
        running.kill();
        QVERIFY(saveWorked(notes).isOk());
        QCOMPARE(leftOver(), unnamed ? 0 : 1);
        QVERIFY(saveWorked(other).isOk());
        QCOMPARE(entries(dir.path()), documents);
    }

    // A save follows another user's symbolic link only in a folder no one else may write to:
    // a link planted in a folder others share (sticky or not) could otherwise have the save
    // replace any file the saver may write.
    void linksInSharedFolders_data()
    {
        QTest::addColumn<uint>("folderMode");
        QTest::addColumn<uint>("folderOwner");
        QTest::addColumn<uint>("linkOwner");
        QTest::addColumn<bool>("chained"); // reached through a link of the saver's own
        QTest::addColumn<bool>("followed");
        QTest::newRow("another user's link in a shared folder")
            << 01777u << 0u << 1234u << false << false;
        QTest::newRow("the same, reached through the saver's own link")
            << 01777u << 0u << 1234u << true << false;
        QTest::newRow("the saver's own link") << 01777u << 0u << 0u << false << true;
        QTest::newRow("the folder owner's link") << 01777u << 1234u << 1234u << false << false;
        QTest::newRow("a folder that is not sticky") << 0777u << 0u << 1234u << false << false;
        QTest::newRow("a folder a group shares") << 02775u << 0u << 1234u << false << false;
        QTest::newRow("a group's folder, reached through the saver's own link")
            << 02770u << 1234u << 1234u << true << false;
        QTest::newRow("a folder only its owner writes") << 0755u << 1234u << 1234u << false << true;
        QTest::newRow("a sticky folder only its owner writes")
            << 01755u << 0u << 1234u << false << true;
    }

    void linksInSharedFolders()
    {
        QFETCH(uint, folderMode);
        QFETCH(uint, folderOwner);
        QFETCH(uint, linkOwner);
        QFETCH(bool, chained);
        QFETCH(bool, followed);
        QTemporaryDir elsewhere;
        const QString secret = elsewhere.filePath(QStringLiteral("secret.nte"));
        writeBytes(secret, "secret");
        chmod(secret, 0600);
        QTemporaryDir shared;
        chmod(shared.path(), folderMode);
        chown(shared.path(), folderOwner, folderOwner);
        const QString link = shared.filePath(QStringLiteral("report.nte"));
        QVERIFY(QFile::link(secret, link));
        chown(link, linkOwner, linkOwner);
        QString name = link;
        if (chained) {
            name = shared.filePath(QStringLiteral("mine.nte"));
            QVERIFY(QFile::link(link, name));
        }

        const FileOutcome outcome = saveWorked(name);
        QVERIFY(QFileInfo(link).isSymLink());
        if (followed) {
            QVERIFY2(outcome.isOk(), qPrintable(outcome.message(name, false)));
            QCOMPARE(recordsOf(readBytes(secret)), ::workedExample());
            return;
        }
        QCOMPARE(outcome.kind, FileOutcome::UnsafeLink);
        QCOMPARE(readBytes(secret), QByteArray("secret"));
        const QString message = outcome.message(name, false);
        if (chained)
            QCOMPARE(message,
                     QStringLiteral("%1 is not saved: it leads through %2, a link that another "
                                    "user placed in a shared folder. A save does not follow such "
                                    "a link, since it could make the save replace another file."
                                    "\nUse Save As to choose another name.")
                         .arg(name, link));
        else
            QCOMPARE(message,
                     QStringLiteral("%1 is not saved: it is a link that another user placed in a "
                                    "shared folder. A save does not follow such a link, since it "
                                    "could make the save replace another file.\nUse Save As to "
                                    "choose another name.")
                         .arg(name));
        chmod(shared.path(), 0700);
    }

    // A save of a file as it was read or last written goes to that file: a symbolic link that has
    // taken the name's place since, to another file, is not written through (whoever owns it),
    // while a link that was there then, or one that leads to that very file, is.
    void aLinkInTheFilesPlaceIsNotWrittenThrough()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("notes.nte"));
        const QString other = dir.filePath(QStringLiteral("other.nte"));
        writeBytes(other, "other");
        FileOutcome saved = saveWorked(path);
        QVERIFY(saved.isOk());
        QVERIFY(!saved.identity.link);
        const auto save = [&](const NativeFileIdentity& expected) {
            NoteList list = make(kWorked);
            return storeArchiveFile(
                path, [&](Archive& ar) { NoteArchive::writeNotes(ar, list); }, {}, expected);
        };

        QVERIFY(QFile::remove(path));
        QVERIFY(QFile::link(other, path));
        FileOutcome outcome = save(saved.identity);
        QCOMPARE(outcome.kind, FileOutcome::LinkAppeared);
        QCOMPARE(outcome.message(QStringLiteral("notes.nte"), false),
                 QStringLiteral("notes.nte is not saved: it is now a link to %1, which it was not "
                                "when the document was opened or last saved. A save does not "
                                "follow such a link, since it could make the save replace "
                                "another file.\nUse Save As to choose another name.")
                     .arg(other));
        QCOMPARE(readBytes(other), QByteArray("other"));
        QVERIFY(QFileInfo(path).isSymLink());
        // A dangling link is refused the same way.
        QVERIFY(QFile::remove(other));
        QCOMPARE(save(saved.identity).kind, FileOutcome::LinkAppeared);
        QVERIFY(!QFile::exists(other));

        // A link to the file itself, moved: the same file, written.
        QVERIFY(QFile::remove(path));
        QVERIFY(saveWorked(other).isOk());
        NoteList list;
        saved = loadArchiveFile(other, [&](Archive& ar) { NoteArchive::readNotes(ar, list); });
        QVERIFY(QFile::link(other, path));
        outcome = save(saved.identity);
        QVERIFY2(outcome.isOk(), qPrintable(outcome.message(path, false)));
        QVERIFY(outcome.identity.link);
        QVERIFY(QFileInfo(path).isSymLink());
        // A link that was there when it was read, now to another file: followed, as it was.
        const QString third = dir.filePath(QStringLiteral("third.nte"));
        writeBytes(third, "third");
        QVERIFY(QFile::remove(path));
        QVERIFY(QFile::link(third, path));
        QVERIFY(save(outcome.identity).isOk());
        QCOMPARE(recordsOf(readBytes(third)), ::workedExample());
    }

    // A file without write permission for anyone is kept as it is, even when root saves.
    void readOnlyFilesAreNotReplaced_data()
    {
        QTest::addColumn<uint>("mode");
        QTest::newRow("0444") << 0444u;
        QTest::newRow("0400") << 0400u;
        QTest::newRow("0000") << 0000u;
    }

    void readOnlyFilesAreNotReplaced()
    {
        QFETCH(uint, mode);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("notes.nte"));
        writeBytes(path, "old");
        chmod(path, mode);
        const FileOutcome outcome = saveWorked(path);
        QCOMPARE(outcome.message(QStringLiteral("notes.nte"), false),
                 QStringLiteral("notes.nte is read-only, so it is not replaced.\nUse Save As to "
                                "save the document under another name."));
        QCOMPARE(readBytes(path), QByteArray("old"));
        QCOMPARE(status(path).st_mode & 07777, mode);
        QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("notes.nte")});
    }

    // Files of /proc say they are empty whatever they hold: they are read to their end.
    void filesThatSayTheyAreEmptyAreReadToTheEnd()
    {
        // A process's environment reads as its strings, each ended by a zero byte: one started
        // with the document's bytes as its environment shows them in /proc/<pid>/environ.
        QList<QByteArray> pieces = ::workedExample().split('\0');
        std::vector<char*> environment;
        for (QByteArray& piece : pieces)
            environment.push_back(piece.data());
        environment.push_back(nullptr);
        char sleepName[] = "sleep";
        char seconds[] = "30";
        char* arguments[] = {sleepName, seconds, nullptr};
        pid_t child = -1;
        QCOMPARE(
            ::posix_spawn(&child, "/bin/sleep", nullptr, nullptr, arguments, environment.data()),
            0);
        const auto stop = qScopeGuard([child] {
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
        });
        const QString environ = QStringLiteral("/proc/%1/environ").arg(child);
        QCOMPARE(QFileInfo(environ).size(), 0);
        // The parent goes on while the child's exec is still setting its environment up.
        QTRY_VERIFY(!readBytes(environ).isEmpty());
        FileOutcome outcome;
        const QList<TestNote> notes = ::notes(loadFile(environ, &outcome));
        QVERIFY2(outcome.isOk(), qPrintable(outcome.message(environ, true)));
        QCOMPARE(notes, kWorked);

        // One that holds no document is not taken for an empty one.
        loadFile(QStringLiteral("/proc/self/status"), &outcome);
        QCOMPARE(outcome.message(QStringLiteral("status"), true),
                 QStringLiteral("Unexpected file format."));
    }

    // A pipe is read, unless the reader refuses pipes (the window does: it would wait for a writer
    // with no way out); refusing one never waits.
    void pipesCanBeRefused()
    {
        QTemporaryDir dir;
        const QString fifo = dir.filePath(QStringLiteral("pipe"));
        QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        // Should the reader wait for a writer after all, this one comes after a while.
        std::atomic<bool> done{false};
        QThread* rescue = QThread::create([&] {
            for (int i = 0; i < 500 && !done; ++i)
                QThread::msleep(10);
            const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                ::close(fd);
        });
        rescue->start();
        NoteList list;
        NativeReadOptions options;
        options.refusePipes = true;
        const FileOutcome outcome = loadArchiveFile(
            fifo, [&](Archive& ar) { NoteArchive::readNotes(ar, list); }, options);
        done = true;
        rescue->wait();
        delete rescue;
        QCOMPARE(outcome.message(QStringLiteral("pipe"), true),
                 QStringLiteral("pipe is a pipe, not a document file."));
    }

    // Lengths beyond the format's 32-bit fields are refused before a byte of them is written.
    void lengthsTheFormatCannotRecord()
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        {
            Archive ar(&buffer);
            ar.writeStringLength(0xFFFFFFFFu);
            ar.writeCount(0xFFFFFFFFu);
            QVERIFY_THROWS_EXCEPTION(ArchiveLimitException, ar.writeStringLength(0x100000000u));
            QVERIFY_THROWS_EXCEPTION(ArchiveLimitException, ar.writeCount(0x100000000u));
            ar.flush();
        }
        QCOMPARE(buffer.data(), hex("FF FE FF FF FF FF FF FF FF FF FF FF FF FF FF FF"));

        // A save that meets such a length says so and leaves the old file alone.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("notes.nte"));
        writeBytes(path, "old");
        const FileOutcome outcome = storeArchiveFile(path, [](Archive& ar) {
            ar.writeCount(1);
            ar.writeStringLength(quint64(1) << 33);
        });
        QCOMPARE(outcome.kind, FileOutcome::TooLarge);
        QVERIFY(outcome.message(QStringLiteral("notes.nte"), false)
                    .startsWith("notes.nte cannot be saved"));
        QCOMPARE(readBytes(path), QByteArray("old"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }

    // A name that is not valid UTF-8 is used byte for byte, for saving and loading alike.
    void rawFileNames()
    {
        QTemporaryDir dir;
        const QByteArray raw = QFile::encodeName(dir.path()) + "/caf\xE9\xFF.nte";
        NoteList list = make(kWorked);
        const NativePath path = NativePath::fromBytes(raw);
        QVERIFY(
            storeArchiveFile(path, [&](Archive& ar) { NoteArchive::writeNotes(ar, list); }).isOk());
        struct stat st = {};
        QCOMPARE(::stat(raw.constData(), &st), 0);
        NoteList read;
        QVERIFY(
            loadArchiveFile(path, [&](Archive& ar) { NoteArchive::readNotes(ar, read); }).isOk());
        QCOMPARE(notes(read), kWorked);

        // The same name passed through text has lost those bytes: it is reported as such.
        NoteList none;
        const FileOutcome outcome =
            loadArchiveFile(path.display(), [&](Archive& ar) { NoteArchive::readNotes(ar, none); });
        QCOMPARE(outcome.kind, FileOutcome::NameNotEncodable);
        QVERIFY(outcome.message(path.display(), true).contains(QLatin1String("cannot carry")));
        ::unlink(raw.constData());
    }

    void documentSerializesItsNodeList()
    {
        NoteDocument doc;
        doc.insertNode(QStringLiteral("Shopping"), 0, 1, QStringLiteral("Milk"), 0, 3);
        doc.insertNode(QStringLiteral("x\\Fruit"), 1, 2, {}, -1, 0);
        doc.copyRunToClipboard(1, 2); // never saved
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("doc.nte"));
        QVERIFY(doc.saveAs(path).saved);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(recordsOf(file.readAll()), ::workedExample());
    }
    // Saves keep the replaced file as backups `~`, `~2~`, ... newest first, the oldest dropped
    // past the number kept; beside the document or in a backups folder. A save by rename keeps
    // the old file itself as the newest backup (a second name, no copy); a document with other
    // hard links is written in place and its backup is a copy, the other names following it.
    void backupsRotate_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("inFolder");
        QTest::addColumn<bool>("hardLinked");
        QTest::newRow("one beside") << 1 << false << false;
        QTest::newRow("three beside") << 3 << false << false;
        QTest::newRow("nine beside") << 9 << false << false;
        QTest::newRow("three in a folder") << 3 << true << false;
        QTest::newRow("one, hard-linked") << 1 << false << true;
        QTest::newRow("three, hard-linked") << 3 << false << true;
        QTest::newRow("three in a folder, hard-linked") << 3 << true << true;
    }
    void backupsRotate()
    {
        QFETCH(int, count);
        QFETCH(bool, inFolder);
        QFETCH(bool, hardLinked);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("notes.nte"));
        const QString other = dir.filePath(QStringLiteral("other name.nte"));
        NativeBackups backups;
        backups.count = count;
        if (inFolder) {
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("backups")));
            backups.folder = QFile::encodeName(dir.filePath(QStringLiteral("backups")));
        }
        const auto backupOf = [&](int number) {
            return QFile::decodeName(backupName(QFile::encodeName(path), backups, number));
        };
        QList<QByteArray> versions; // what each save wrote, oldest first
        for (int save = 0; save < count + 2; ++save) {
            NoteList list = make({{QStringLiteral("v%1").arg(save), QString(save * 10, 'x'), 1}});
            const bool existed = QFile::exists(path);
            const ino_t oldInode = existed ? status(path).st_ino : 0;
            const FileOutcome outcome = storeArchiveFile(
                path, [&](Archive& ar) { NoteArchive::writeNotes(ar, list); }, backups);
            QVERIFY2(outcome.isOk(), qPrintable(outcome.message(path, false)));
            QVERIFY2(outcome.backupNote().isEmpty(), qPrintable(outcome.backupNote()));
            versions.append(readBytes(path));
            if (existed && !hardLinked)
                QCOMPARE(status(backupOf(1)).st_ino, oldInode);
            if (hardLinked && !existed)
                QVERIFY(::link(QFile::encodeName(path).constData(),
                               QFile::encodeName(other).constData()) == 0);
        }
        for (int number = 1; number <= 9 + 1; ++number) {
            const qsizetype version = versions.size() - 1 - number;
            if (number <= count && version >= 0)
                QCOMPARE(readBytes(backupOf(number)), versions[version]);
            else
                QVERIFY2(!QFile::exists(backupOf(number)), qPrintable(backupOf(number)));
        }
        if (hardLinked) {
            QCOMPARE(readBytes(other), versions.last());
            QCOMPARE(status(path).st_nlink, nlink_t(2));
            QCOMPARE(status(backupOf(1)).st_nlink, nlink_t(1));
        }
        QDir folder(inFolder ? QFile::decodeName(backups.folder) : dir.path());
        for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden))
            QVERIFY2(!name.endsWith(QLatin1String(".tmp")), qPrintable(name));
    }

    // Keeping fewer backups than before drops the older ones at the next save, as if the smaller
    // number had always been kept.
    void fewerBackupsDropTheOldest()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("notes.nte"));
        NativeBackups backups;
        const auto backupOf = [&](int number) {
            return QFile::decodeName(backupName(QFile::encodeName(path), backups, number));
        };
        QList<QByteArray> versions;
        const auto save = [&](int count) {
            backups.count = count;
            NoteList list = make({{QStringLiteral("v%1").arg(versions.size()), QString(), 1}});
            QVERIFY(storeArchiveFile(
                        path, [&](Archive& ar) { NoteArchive::writeNotes(ar, list); }, backups)
                        .isOk());
            versions.append(readBytes(path));
        };
        for (int round = 0; round < 7; ++round)
            save(5);
        QVERIFY(QFile::exists(backupOf(5)));
        save(2);
        QCOMPARE(readBytes(backupOf(1)), versions[versions.size() - 2]);
        QCOMPARE(readBytes(backupOf(2)), versions[versions.size() - 3]);
        for (int number = 3; number <= NativeBackups::kMost; ++number)
            QVERIFY2(!QFile::exists(backupOf(number)), qPrintable(backupOf(number)));
    }

    // Two documents of the same name in different folders (one of them spelled with what the
    // other's path turns into) keep apart backups in a shared folder.
    void sharedBackupFolderKeepsDocumentsApart()
    {
        QTemporaryDir dir;
        QDir top(dir.path());
        QVERIFY(top.mkpath(QStringLiteral("x/y")) && top.mkpath(QStringLiteral("x%2Fy")) &&
                top.mkpath(QStringLiteral("backups")));
        NativeBackups backups;
        backups.count = 2;
        backups.folder = QFile::encodeName(dir.filePath(QStringLiteral("backups")));
        const QString paths[] = {dir.filePath(QStringLiteral("x/y/notes.nte")),
                                 dir.filePath(QStringLiteral("x%2Fy/notes.nte"))};
        QMap<QString, QList<QByteArray>> written;
        for (int round = 0; round < 3; ++round) {
            for (const QString& path : paths) {
                NoteList list = make({{path, QStringLiteral("round %1").arg(round), 1}});
                QVERIFY(storeArchiveFile(
                            path, [&](Archive& ar) { NoteArchive::writeNotes(ar, list); }, backups)
                            .isOk());
                written[path].append(readBytes(path));
            }
        }
        for (const QString& path : paths) {
            const QByteArray native = QFile::encodeName(path);
            QCOMPARE(readBytes(QFile::decodeName(backupName(native, backups, 1))),
                     written[path][1]);
            QCOMPARE(readBytes(QFile::decodeName(backupName(native, backups, 2))),
                     written[path][0]);
        }
        QCOMPARE(QDir(QFile::decodeName(backups.folder)).entryList(QDir::Files).size(), 4);
        // A relative spelling of the same file shares its backups.
        const QString here = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir.filePath(QStringLiteral("x"))));
        const QByteArray relative = backupName("y/notes.nte", backups, 1);
        QVERIFY(QDir::setCurrent(here));
        QCOMPARE(relative, backupName(QFile::encodeName(paths[0]), backups, 1));
    }

    // A backup that cannot be kept never stops the save: the document is written and the note
    // names the backup and the reason.
    void backupThatCannotBeKeptLeavesTheSave_data()
    {
        QTest::addColumn<QString>("problem");
        QTest::addColumn<bool>("hardLinked");
        QTest::newRow("missing folder") << QStringLiteral("missing") << false;
        QTest::newRow("read-only folder") << QStringLiteral("read-only") << false;
        QTest::newRow("read-only folder, hard-linked") << QStringLiteral("read-only") << true;
        QTest::newRow("name too long") << QStringLiteral("long") << false;
    }
    void backupThatCannotBeKeptLeavesTheSave()
    {
        QFETCH(QString, problem);
        QFETCH(bool, hardLinked);
        QTemporaryDir dir;
        chmod(dir.path(), 0777);
        QString path = dir.filePath(QStringLiteral("notes.nte"));
        NativeBackups backups;
        backups.count = 3;
        const QString folder = dir.filePath(QStringLiteral("backups"));
        if (problem == QLatin1String("missing")) {
            backups.folder = QFile::encodeName(folder);
        } else if (problem == QLatin1String("read-only")) {
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("backups")));
            chmod(folder, 0555);
            backups.folder = QFile::encodeName(folder);
        } else {
            // As long as a name may be: the backup's `~` makes it one too long.
            path = dir.filePath(QString(255 - 4, QLatin1Char('n')) + QStringLiteral(".nte"));
        }
        writeBytes(path, QByteArrayLiteral("old contents"));
        chown(path, 1234, 1234);
        chmod(path, 0666);
        const QString other = dir.filePath(QStringLiteral("other.nte"));
        if (hardLinked)
            QVERIFY(::link(QFile::encodeName(path).constData(),
                           QFile::encodeName(other).constData()) == 0);

        FileOutcome outcome;
        {
            AsFileUser as(1234, 1234);
            WithoutFilePrivileges unprivileged;
            outcome = saveWorked(path, backups);
        }
        QVERIFY2(outcome.isOk(), qPrintable(outcome.message(path, false)));
        QCOMPARE(recordsOf(readBytes(path)), ::workedExample());
        const QString note = outcome.backupNote();
        QVERIFY2(note.startsWith(QStringLiteral("Saved, but no backup could be kept as ")),
                 qPrintable(note));
        QVERIFY2(note.contains(QDir::toNativeSeparators(
                     QFile::decodeName(backupName(QFile::encodeName(path), backups, 1)))),
                 qPrintable(note));
        if (hardLinked) {
            // The copy the write in place needs went beside the document instead.
            QCOMPARE(recordsOf(readBytes(other)), ::workedExample());
            QCOMPARE(readBytes(path + QLatin1Char('~')), QByteArrayLiteral("old contents"));
        }
    }

    // A disk that fills while the backup of a document written in place is copied: nothing is
    // written, the user is told, and the document and its older backups are as they were.
    void fullDiskWhileCopyingBackup()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("notes.nte"));
        const QString other = dir.filePath(QStringLiteral("other.nte"));
        const QByteArray old(200 * 1024, 'o');
        writeBytes(path, old);
        QVERIFY(::link(QFile::encodeName(path).constData(), QFile::encodeName(other).constData()) ==
                0);
        NativeBackups backups;
        backups.count = 1;
        writeBytes(path + QLatin1Char('~'), QByteArrayLiteral("older"));
        NoteList list = make(kWorked);
        FileOutcome outcome;
        {
            const FileSizeLimit limit(64 * 1024);
            QVERIFY(limit.isSet());
            outcome = storeArchiveFile(
                path, [&](Archive& ar) { NoteArchive::writeNotes(ar, list); }, backups);
        }
        QCOMPARE(outcome.kind, FileOutcome::BackupFailed);
        QVERIFY2(outcome.message(QStringLiteral("notes.nte"), false)
                     .contains(QStringLiteral("notes.nte~")),
                 qPrintable(outcome.message(QStringLiteral("notes.nte"), false)));
        QCOMPARE(readBytes(path), old);
        QCOMPARE(readBytes(other), old);
        QCOMPARE(readBytes(path + QLatin1Char('~')), QByteArrayLiteral("older"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 3);
    }

    // A save killed before any one of its steps leaves the document whole (old or new; a
    // document written in place may be torn only with its old contents whole in the newest
    // backup), every backup where it was or one place older (the oldest may be gone, as the save
    // would have dropped it), and no backup that is the document itself. The next save then
    // leaves exactly what an unbroken run of saves would: the document joined to no backup, and
    // the backups in order.
    void killAtEveryStepOfASave_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("inFolder");
        QTest::addColumn<bool>("hardLinked");
        QTest::addColumn<bool>("unnamed");
        QTest::newRow("no backups") << 0 << false << false << true;
        QTest::newRow("one beside") << 1 << false << false << true;
        QTest::newRow("three beside") << 3 << false << false << true;
        QTest::newRow("three beside, named temporaries") << 3 << false << false << false;
        QTest::newRow("three in a folder") << 3 << true << false << true;
        QTest::newRow("one in a folder") << 1 << true << false << true;
        QTest::newRow("three beside, hard-linked") << 3 << false << true << true;
        QTest::newRow("three in a folder, hard-linked") << 3 << true << true << true;
    }
    void killAtEveryStepOfASave()
    {
        QFETCH(int, count);
        QFETCH(bool, inFolder);
        QFETCH(bool, hardLinked);
        QFETCH(bool, unnamed);
        NativeFileTesting::refuseUnnamedTemporaries = !unnamed;
        const auto cleanup =
            qScopeGuard([] { NativeFileTesting::refuseUnnamedTemporaries = false; });
        const auto version = [](const char* name, int size) {
            QByteArray bytes = QByteArray(name) + ' ';
            while (bytes.size() < size)
                bytes += QByteArray(name) + ' ' + QByteArray::number(bytes.size()) + '\n';
            return bytes;
        };
        const QByteArray oldBytes = version("OLD", 40 * 1024);
        const QByteArray newBytes = version("NEW", 70 * 1024);
        const QByteArray retryBytes = version("RETRY", 1000);
        QList<QByteArray> older; // the backups before the save, newest first
        for (int number = 1; number <= count; ++number)
            older.append(version(QByteArray("BACKUP" + QByteArray::number(number)).constData(),
                                 100 + number));

        bool sawDocumentAsBackup = false;
        int step = 1;
        for (;; ++step) {
            QVERIFY2(step < 400, "the save never ended");
            QTemporaryDir dir;
            const QString path = dir.filePath(QStringLiteral("notes.nte"));
            const QString other = dir.filePath(QStringLiteral("other name.nte"));
            NativeBackups backups;
            backups.count = count;
            if (inFolder) {
                QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("backups")));
                backups.folder = QFile::encodeName(dir.filePath(QStringLiteral("backups")));
            }
            const auto slot = [&](int number) {
                return QFile::decodeName(backupName(QFile::encodeName(path), backups, number));
            };
            writeBytes(path, oldBytes);
            if (hardLinked)
                QCOMPARE(::link(QFile::encodeName(path).constData(),
                                QFile::encodeName(other).constData()),
                         0);
            for (int number = 1; number <= count; ++number)
                writeBytes(slot(number), older[number - 1]);

            const bool killed = saveKilledAtStep(path, newBytes, backups, step);
            const QByteArray now = readBytes(path);
            const QString where = QStringLiteral("killed at step %1").arg(step);
            if (now != oldBytes && now != newBytes) {
                QVERIFY2(hardLinked, qPrintable(where + QStringLiteral(": document torn")));
                QVERIFY2(count > 0 && readBytes(slot(1)) == oldBytes,
                         qPrintable(where + QStringLiteral(": torn, and no whole copy")));
            }
            if (hardLinked)
                QCOMPARE(status(other).st_ino, status(path).st_ino);
            for (int number = 1; number <= count; ++number) {
                const bool here = readBytes(slot(number)) == older[number - 1];
                const bool moved =
                    number < count && readBytes(slot(number + 1)) == older[number - 1];
                QVERIFY2(here || moved || number == count,
                         qPrintable(where + QStringLiteral(": backup %1 lost").arg(number)));
                if (QFile::exists(slot(number)) &&
                    status(slot(number)).st_ino == status(path).st_ino)
                    sawDocumentAsBackup = true;
            }

            // The next save mends whatever the kill left.
            const QByteArray before = readBytes(path);
            const NativeFileResult retry = writeThrough(path, retryBytes, backups);
            QVERIFY2(retry.kind == NativeFileResult::Ok, qPrintable(where));
            QCOMPARE(readBytes(path), retryBytes);
            QCOMPARE(status(path).st_nlink, nlink_t(hardLinked ? 2 : 1));
            QList<QByteArray> history{before, oldBytes};
            history += older;
            history.erase(std::unique(history.begin(), history.end()), history.end());
            for (int number = 1; number <= count; ++number) {
                QVERIFY2(readBytes(slot(number)) == history[number - 1],
                         qPrintable(where + QStringLiteral(": backup %1 after the next save is %2")
                                                .arg(number)
                                                .arg(QString::fromLatin1(
                                                    readBytes(slot(number)).left(12)))));
                QCOMPARE(status(slot(number)).st_nlink, nlink_t(1));
            }
            for (const QString& folder : {dir.path(), QFile::decodeName(backups.folder)}) {
                if (folder.isEmpty())
                    continue;
                for (const QString& name : entries(folder))
                    QVERIFY2(!name.endsWith(QLatin1String(".tmp")),
                             qPrintable(where + QStringLiteral(": left ") + name));
            }
            if (!killed)
                break;
        }
        // The kills reached the steps that matter: past the rename, and (where a backup is
        // linked) between the link and the rename.
        QVERIFY2(step > 5, qPrintable(QString::number(step)));
        if (count > 0 && !hardLinked)
            QVERIFY(sawDocumentAsBackup);
    }

    // A save written in place that fails leaves the document and its backups as they were: the
    // old contents are put back, and the backups that had moved along move back.
    void failedWriteInPlaceMovesNothing_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("inFolder");
        QTest::addColumn<QString>("failure");
        QTest::newRow("one, the writer fails") << 1 << false << QStringLiteral("writer");
        QTest::newRow("three, the writer fails") << 3 << false << QStringLiteral("writer");
        QTest::newRow("three in a folder, the writer fails")
            << 3 << true << QStringLiteral("writer");
        QTest::newRow("three, the disk fills") << 3 << false << QStringLiteral("disk");
        QTest::newRow("three, the backup copy fails") << 3 << false << QStringLiteral("copy");
        QTest::newRow("three in a folder, the backup copy fails")
            << 3 << true << QStringLiteral("copy");
    }
    void failedWriteInPlaceMovesNothing()
    {
        QFETCH(int, count);
        QFETCH(bool, inFolder);
        QFETCH(QString, failure);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("notes.nte"));
        const QString other = dir.filePath(QStringLiteral("other.nte"));
        const QByteArray old(100 * 1024, 'o');
        writeBytes(path, old);
        QCOMPARE(::link(QFile::encodeName(path).constData(), QFile::encodeName(other).constData()),
                 0);
        NativeBackups backups;
        backups.count = count;
        if (inFolder) {
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("backups")));
            backups.folder = QFile::encodeName(dir.filePath(QStringLiteral("backups")));
        }
        const auto slot = [&](int number) {
            return QFile::decodeName(backupName(QFile::encodeName(path), backups, number));
        };
        for (int number = 1; number <= count; ++number)
            writeBytes(slot(number), "backup " + QByteArray::number(number));
        const QStringList entries = ::entries(dir.path());

        NativeWriteOptions options;
        options.backups = backups;
        NativeFileResult result;
        {
            std::optional<FileSizeLimit> limit;
            if (failure != QLatin1String("writer")) {
                // Room for the new contents' start, not for the whole; the copy of the old
                // contents does not fit either.
                limit.emplace(failure == QLatin1String("copy") ? 50 * 1024 : 150 * 1024);
                QVERIFY(limit->isSet());
            }
            result = writeNativeFile(NativePath::fromString(path), options, [&](QIODevice& device) {
                if (device.write(QByteArray(120 * 1024, 'n')) < 0)
                    return false;
                return failure != QLatin1String("writer") &&
                       device.write(QByteArray(100 * 1024, 'n')) >= 0;
            });
        }
        QVERIFY(result.kind != NativeFileResult::Ok);
        QCOMPARE(readBytes(path), old);
        QCOMPARE(status(other).st_ino, status(path).st_ino);
        for (int number = 1; number <= count; ++number)
            QCOMPARE(readBytes(slot(number)), "backup " + QByteArray::number(number));
        QVERIFY2(!QFile::exists(slot(count + 1)), qPrintable(slot(count + 1)));
        QCOMPARE(::entries(dir.path()), entries);
        if (inFolder)
            QCOMPARE(::entries(QFile::decodeName(backups.folder)).size(), count);
    }
};

QTEST_GUILESS_MAIN(TestNoteFile)
#include "test_notefile.moc"
