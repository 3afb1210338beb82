// The document file format: exact bytes written, what the reader accepts and what it refuses.

#include "FailingDevice.h"
#include "NoteBytes.h"
#include "NoteLists.h"

#include "document/CTallysmithDoc.h"
#include "framework/Archive.h"
#include "framework/ArchiveFile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

namespace {

// Returns the exact bytes the list stores. Serialize() is the same call for saving and loading:
// the archive it is given decides the direction, a device open for writing here and a block of
// bytes in Read().
QByteArray Write(NodeList& list)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    CArchive ar(&buffer);
    list.Serialize(ar);
    // The archive is still alive when the return value is taken, so bytes it has yet to hand on
    // would be missing from the buffer without this flush.
    ar.Flush();
    return buffer.data();
}

// Reads `bytes`; returns false on the format error.
bool Read(const QByteArray& bytes, NodeList& list)
{
    try {
        CArchive ar(bytes.constData(), bytes.size());
        list.Serialize(ar);
        return true;
    } catch (const CArchiveException&) {
        return false;
    }
}

// The same outline as the bytes of WorkedExample(), which workedExample() checks in both
// directions. "Fruit" has level 2 and so stands below "Shopping"; its empty text covers a zero
// length.
const QList<Note> kWorked = {
    {QStringLiteral("Shopping"), QStringLiteral("Milk"), 1, 3, 0},
    {QStringLiteral("Fruit"), QString(), 2, 0, 0},
};

} // namespace

// Qt Test runs each private slot as a test of its own, except those ending in _data: such a slot
// first fills the table of rows for the slot it is named after. A failed QVERIFY or QCOMPARE
// returns from the slot at once, so later lines can rely on what was checked before them.
class TestNoteFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void workedExample()
    {
        NodeList list = Make(kWorked);
        const QByteArray bytes = Write(list);
        // The count takes 2 bytes and the class record 15. The first note adds 20 for its title,
        // 12 for its text and 12 for three 32-bit numbers, which ends at 61. The second has a
        // 2-byte class tag, strings of 14 and 4 bytes and 12 of numbers: 93.
        QCOMPARE(bytes.size(), 93);
        QCOMPARE(bytes.toHex(' '), WorkedExample().toHex(' '));

        NodeList read;
        QVERIFY(Read(WorkedExample(), read));
        QCOMPARE(Notes(read), kWorked);

        // The same document as a file, read and written back through the file layer.
        NodeList fromFile;
        const QString fixture = QStringLiteral(JOTTERWICK_TEST_DATA "/worked-example.nte");
        QVERIFY(LoadArchiveFile(fixture, [&](CArchive& ar) { fromFile.Serialize(ar); }).IsOk());
        QCOMPARE(Notes(fromFile), kWorked);
        QTemporaryDir dir;
        const QString copy = dir.filePath(QStringLiteral("copy.nte"));
        QVERIFY(StoreArchiveFile(copy, [&](CArchive& ar) { fromFile.Serialize(ar); }).IsOk());
        QFile written(copy);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), WorkedExample());
    }

    void emptyOutline()
    {
        NodeList list;
        QCOMPARE(Write(list), Hex("00 00"));
        // Input of no bytes at all counts as an empty outline, not as an error. The list holds two
        // notes beforehand, so an empty result shows that loading drops the old contents.
        for (const QByteArray& bytes : {QByteArray(), Hex("00 00"), Hex("00 00 12 34")}) {
            NodeList read = Make(kWorked);
            QVERIFY(Read(bytes, read));
            QVERIFY(read.IsEmpty());
        }
    }

    void bytesAfterTheLastRecordAreIgnored()
    {
        NodeList read;
        QVERIFY(Read(WorkedExample() + Hex("DE AD BE EF 00"), read));
        QCOMPARE(Notes(read), kWorked);
    }

    void stringLengthForms_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<QByteArray>("field");
        // A length up to 254 takes one byte. FF announces a 16-bit length and FF FF FF a 32-bit
        // one. 65534 already needs the long form because as a 16-bit length it would read FF FE
        // FF, the same bytes as the wide marker. 70000 is 0x11170, stored low byte first as 70 11
        // 01 00.
        QTest::newRow("0") << 0 << Hex("00");
        QTest::newRow("254") << 254 << Hex("FE");
        QTest::newRow("255") << 255 << Hex("FF FF 00");
        QTest::newRow("65533") << 65533 << Hex("FF FD FF");
        QTest::newRow("65534") << 65534 << Hex("FF FF FF FE FF 00 00");
        QTest::newRow("70000") << 70000 << Hex("FF FF FF 70 11 01 00");
    }
    void stringLengthForms()
    {
        QFETCH(int, length);
        QFETCH(QByteArray, field);
        const QString title(length, QLatin1Char('t'));
        NodeList list = Make({{title, QStringLiteral("x"), 1, 0, 0}});
        const QByteArray bytes = Write(list);
        // count, class record, then the title's wide marker and its length field
        QCOMPARE(bytes.mid(17, 3), Hex("FF FE FF"));
        QCOMPARE(bytes.mid(20, field.size()).toHex(' '), field.toHex(' '));
        NodeList read;
        QVERIFY(Read(bytes, read));
        QCOMPARE(read.GetAt(1)->GetTitle(), title);
        QCOMPARE(read.GetAt(1)->GetText(), QStringLiteral("x"));
    }

    void countForms_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QByteArray>("start");
        // The count has 16 bits up to 65534. FF FF is not a count but the mark of a 32-bit one, so
        // 65535 itself takes the longer form. The last two bytes of each row are the start of the
        // class record.
        QTest::newRow("65534") << 65534 << Hex("FE FF FF FF");
        QTest::newRow("65535") << 65535 << Hex("FF FF FF FF 00 00 FF FF");
        QTest::newRow("70000") << 70000 << Hex("FF FF 70 11 01 00 FF FF");
    }
    void countForms()
    {
        QFETCH(int, count);
        QFETCH(QByteArray, start);
        // Only the last note has another title, so finding it at position `count` shows that no
        // record was lost or shifted. GetAt() counts from 1.
        QList<Note> notes(count, Note{QStringLiteral("n"), {}, 1, 2, 0});
        notes.last().title = QStringLiteral("last");
        NodeList list = Make(notes);
        const QByteArray bytes = Write(list);
        QCOMPARE(bytes.left(start.size()).toHex(' '), start.toHex(' '));
        // Every record after the first names the class by index 1.
        NodeList read;
        QVERIFY(Read(bytes, read));
        QCOMPARE(read.GetCount(), count);
        QCOMPARE(read.GetAt(count)->GetTitle(), QStringLiteral("last"));
    }

    void singleByteStrings_data()
    {
        QTest::addColumn<QByteArray>("field");
        QTest::addColumn<QString>("text");
        QTest::newRow("ABC") << Hex("03 41 42 43") << QStringLiteral("ABC");
        QTest::newRow("empty") << Hex("00") << QString();
        // All five bytes belong to the field although the text stops at the zero. If only two were
        // consumed, the fields after it would be misread and the reserved value would not come out
        // as -2.
        QTest::newRow("ends at a zero byte") << Hex("05 41 00 42 43 44") << QStringLiteral("A");
        QTest::newRow("Windows-1252")
            << Hex("06 80 E9 9F 81 A0 FF")
            << QString::fromUtf16(u"\u20AC\u00E9\u0178\u0081\u00A0\u00FF");
        QTest::newRow("word length") << Hex("FF 03 00 58 59 5A") << QStringLiteral("XYZ");
        QTest::newRow("dword length") << Hex("FF FF FF 02 00 00 00 51 52") << QStringLiteral("QR");
    }
    void singleByteStrings()
    {
        QFETCH(QByteArray, field);
        QFETCH(QString, text);
        // One record by hand: count 1, the class record with its 9-byte name, the title under
        // test, an empty 16-bit text, then 1, 2 and -2 as 32-bit numbers.
        const QByteArray bytes = Hex("01 00 FF FF 01 00 09 00") + QByteArray("CTreeNode") + field +
                                 Hex("FF FE FF 00 01 00 00 00 02 00 00 00 FE FF FF FF");
        NodeList read;
        QVERIFY(Read(bytes, read));
        QCOMPARE(read.GetCount(), 1);
        QCOMPARE(read.GetAt(1)->GetTitle(), text);
        QCOMPARE(read.GetAt(1)->GetReserved(), -2);
        // Saved again, it is in the 16-bit form.
        const QByteArray again = Write(read);
        QCOMPARE(again.mid(17, 3), Hex("FF FE FF"));
    }

    void bigClassTagIsAccepted()
    {
        // The long form of "the class at index 1": never written by us, but well-formed.
        QByteArray bytes = WorkedExample();
        // Offset 61 is the second note's class tag. FF 7F, or 0x7FFF, says that a 32-bit tag
        // follows, here 0x80000001: the top bit marks a class reference and the rest is index 1.
        bytes.replace(61, 2, Hex("FF 7F 01 00 00 80"));
        NodeList read;
        QVERIFY(Read(bytes, read));
        QCOMPARE(Notes(read), kWorked);
    }

    void malformed_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        for (const MalformedCase& c : MalformedCases())
            QTest::newRow(qPrintable(c.name)) << c.bytes;
    }
    void malformed()
    {
        QFETCH(QByteArray, bytes);
        NodeList read = Make(kWorked);
        QVERIFY(!Read(bytes, read));
        QVERIFY(read.IsEmpty()); // nothing half-read is kept
    }

    void levelsAreKeptAsTheyStand()
    {
        const QList<Note> notes = {
            {QStringLiteral("zero"), {}, 0, 0, 0},
            {QStringLiteral("huge"), {}, 0xFFFFFFFFu, 39, 0},
            {QStringLiteral("jump"), {}, 12, 0xFFFFFFFFu, std::numeric_limits<qint32>::min()},
        };
        NodeList list = Make(notes);
        NodeList read;
        QVERIFY(Read(Write(list), read));
        QCOMPARE(Notes(read), notes);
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
            QList<Note> notes;
            // bounded(1) can only give 0, so the first round tests an outline with no notes; later
            // rounds have up to 299.
            const int count = rng.bounded(round == 0 ? 1 : 300);
            quint32 level = 1;
            for (int i = 0; i < count; ++i) {
                // Moves by -1, 0 or +1 and stays in 1 to 6. The level is unsigned but at least 1,
                // so the lowest step gives 1 + 0 - 1 = 0, which is raised to 1, and cannot wrap
                // round.
                level = qBound(1u, level + rng.bounded(3) - 1, 6u);
                notes.append({randomString(rng.bounded(2) ? 10 : 400), randomString(800), level,
                              rng.bounded(40u), static_cast<qint32>(rng.generate())});
            }
            NodeList list = Make(notes);
            NodeList read;
            QVERIFY(Read(Write(list), read));
            QCOMPARE(Notes(read), notes);
        }
    }

    void writeErrorReachesTheCaller()
    {
        NodeList list = Make(QList<Note>(2000, Note{QString(300, QLatin1Char('x')), {}, 1, 0, 0}));
        FailingDevice device(1000);
        device.open(QIODevice::WriteOnly);
        bool thrown = false;
        try {
            CArchive ar(&device);
            list.Serialize(ar);
            ar.Flush();
        } catch (const CFileException& e) {
            thrown = true;
            QCOMPARE(e.GetCause(), CFileException::diskFull);
        }
        QVERIFY(thrown);
    }

    void fileErrors()
    {
        QTemporaryDir dir;
        const QString missing = dir.filePath(QStringLiteral("none.nte"));
        NodeList list;
        FileOutcome outcome = LoadArchiveFile(missing, [&](CArchive& ar) { list.Serialize(ar); });
        QCOMPARE(outcome.kind, FileOutcome::FileError);
        QCOMPARE(outcome.GetMessage(QStringLiteral("none.nte"), true),
                 QStringLiteral("none.nte was not found."));

        QFile bad(dir.filePath(QStringLiteral("bad.nte")));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write(Hex("05 00 FF FF"));
        bad.close();
        outcome = LoadArchiveFile(bad.fileName(), [&](CArchive& ar) { list.Serialize(ar); });
        QCOMPARE(outcome.GetMessage(bad.fileName(), true),
                 QStringLiteral("Unexpected file format."));

        outcome = StoreArchiveFile(dir.filePath(QStringLiteral("no/such/folder/x.nte")),
                                   [&](CArchive& ar) { list.Serialize(ar); });
        QCOMPARE(outcome.kind, FileOutcome::FileError);
        QCOMPARE(outcome.cause, CFileException::fileNotFound);
    }

    // A save that fails part-way, here because the file size limit is hit, leaves the old file
    // exactly as it was and no temporary file behind. This works whoever runs the test, root too.
    void failedSaveKeepsTheOldFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("notes.nte"));
        NodeList small = Make(kWorked);
        QVERIFY(StoreArchiveFile(path, [&](CArchive& ar) { small.Serialize(ar); }).IsOk());

        NodeList big = Make(QList<Note>(5000, Note{QString(500, QLatin1Char('b')), {}, 1, 0, 0}));
        rlimit old{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &old), 0);
        // SIGXFSZ would end the process by default. Ignored, it lets the write past the limit fail
        // with an error instead, which the file layer can report.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = old;
        // Room for the old file's 93 bytes but not for the new one's 5 million. Only the soft
        // limit is lowered, so that it can be raised again without privileges.
        limited.rlim_cur = 64 * 1024;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);
        const FileOutcome outcome =
            StoreArchiveFile(path, [&](CArchive& ar) { big.Serialize(ar); });
        // Put back before the first check: a failing one would leave the function, and the limit
        // would then hold for the rest of the process.
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);

        QCOMPARE(outcome.kind, FileOutcome::FileError);
        QCOMPARE(outcome.GetMessage(QStringLiteral("notes.nte"), false),
                 QStringLiteral("Disk full while accessing notes.nte."));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), WorkedExample());
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("notes.nte")});
    }

    void documentSerializesItsNodeList()
    {
        CTallysmithDoc doc;
        doc.InsertNode(QStringLiteral("Shopping"), 0, 1, QStringLiteral("Milk"), 0, 3);
        // "Fruit" alone has to be stored for the bytes to match, without the "x\" before it.
        doc.InsertNode(QStringLiteral("x\\Fruit"), 1, 2, {}, -1, 0);
        doc.CopyRunToClipboard(1, 2); // never saved
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        CArchive ar(&buffer);
        doc.Serialize(ar);
        ar.Flush();
        QCOMPARE(buffer.data(), WorkedExample());
    }
};

QTEST_GUILESS_MAIN(TestNoteFile)
#include "test_notefile.moc"
