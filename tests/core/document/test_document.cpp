// SPDX-License-Identifier: GPL-3.0-or-later
// The outline document's note operations: inserting, removing, renaming, the note clipboard; the
// text a chosen date becomes; the lock files that keep two copies from one document.

#include "NoteBytes.h"
#include "NoteFiles.h"

#include "core/document/NoteDocument.h"
#include "core/document/SafeLockFile.h"
#include "core/outline/DateText.h"
#include "core/outline/ItemPath.h"
#include "core/outline/SearchPattern.h"
#include "core/outline/TextMatcher.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

// "Title:level" for every note, e.g. "A:1 B:2".
QString outlineShape(const NoteList& list)
{
    QStringList parts;
    for (const Note& node : list)
        parts << QStringLiteral("%1:%2").arg(node.title()).arg(node.level());
    return parts.join(QLatin1Char(' '));
}

// A document holding A:1 B:2 C:2 D:1.
void fill(NoteDocument& doc)
{
    // The arguments are item path, reference position, new position, text, level mode and icon,
    // with positions counted from 1. Mode -1 gives one level below the reference and 0 the same
    // level: B refers to A at level 1 and gets 2, C refers to B and stays at 2, D refers back to A
    // and gets 1. The order matters, since each call refers to positions the earlier ones filled.
    doc.insertNode(QStringLiteral("doc\\A"), 0, 1, QStringLiteral("a"), 0, 2);
    doc.insertNode(QStringLiteral("doc\\A\\B"), 1, 2, QStringLiteral("b"), -1, 3);
    doc.insertNode(QStringLiteral("doc\\A\\C"), 2, 3, QStringLiteral("c"), 0, 4);
    doc.insertNode(QStringLiteral("doc\\D"), 1, 4, QStringLiteral("d"), 0, 5);
}

} // namespace

// Qt Test runs each private slot as a test. A slot ending in _data fills the table for the slot
// named without that ending, which then runs once per row. Each run builds its own NoteDocument,
// so nothing carries over from one row or test to the next.
class TestDocument : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A block that belongs to other records is set aside with a note; every note opens, and the
    // next save writes a block of its own.
    void staleNoteBlockIsSetAside()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("notes.nte"));
        NoteList written = make({{QStringLiteral("N"), QStringLiteral("n"), 1},
                                 {QStringLiteral("M"), QStringLiteral("m"), 2}});
        // The first note gets data that its record alone does not hold. Without it, the later
        // check that the opened note has no creation time could not show whether the foreign block
        // had been applied.
        written.at(1)->stampNew();
        const QByteArray ours = documentBytes(written);
        // An old program saved other notes and kept the bytes after them.
        const QByteArray block = ours.mid(recordsOf(ours).size());
        // Only the first title differs, N2 for N. Count, levels and texts are the same, so a block
        // matched by the number of notes alone would wrongly be taken as belonging to these
        // records.
        const QByteArray theirs = documentBytes({{QStringLiteral("N2"), QStringLiteral("n"), 1},
                                                 {QStringLiteral("M"), QStringLiteral("m"), 2}});
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(recordsOf(theirs) + block);
        file.close();

        NoteDocument doc;
        QSignalSpy status(&doc, &NoteDocument::statusMessage);
        QVERIFY(doc.openDocumentFile(path).done());
        QCOMPARE(doc.nodeList().count(), 2);
        // The title comes from the records and the unknown creation time shows that nothing of the
        // old block was laid over it. The user is told in two ways: blockNote() keeps the message
        // and statusMessage is emitted.
        QCOMPARE(doc.nodeList().at(1)->title(), QStringLiteral("N2"));
        QCOMPARE(doc.nodeList().at(1)->created(), Note::kUnknownTime);
        QVERIFY(!doc.blockNote().isEmpty());
        QVERIFY(!status.isEmpty());
        QVERIFY(doc.saveAs(path).saved);
        NoteDocument again;
        // An empty blockNote() on the second opening means the saved block fits its records. The
        // equal ids then show that what the first document held for the note survived the save and
        // the reading.
        QVERIFY(again.openDocumentFile(path).done());
        QVERIFY(again.blockNote().isEmpty());
        QCOMPARE(again.nodeList().at(1)->idIfAny(), doc.nodeList().at(1)->idIfAny());
    }

    void newNodeIsEmpty()
    {
        Note node;
        QVERIFY(node.title().isEmpty());
        QVERIFY(node.text().isEmpty());
        QCOMPARE(node.level(), 0u);
        QCOMPARE(node.icon(), 0u);
        QCOMPARE(node.reserved(), 0);
    }

    void copyFromLeavesReservedAtZero()
    {
        Note source;
        source.setTitle(QStringLiteral("t"));
        source.setText(QStringLiteral("x"));
        source.setLevel(4);
        source.setIcon(7);
        // All source values differ from those of a new note, so a field that was not copied would
        // show. Reserved is the exception copyFrom makes: -42 must not arrive, and the copy keeps
        // 0.
        source.setReserved(-42);
        Note copy;
        copy.copyFrom(source);
        QCOMPARE(copy.title(), QStringLiteral("t"));
        QCOMPARE(copy.text(), QStringLiteral("x"));
        QCOMPARE(copy.level(), 4u);
        QCOMPARE(copy.icon(), 7u);
        QCOMPARE(copy.reserved(), 0);
    }

    void titleFromItemPath_data()
    {
        // The title is what follows the last backslash, or the whole path when there is none. A
        // label that itself holds a backslash cannot be told from a deeper path, so a\b gives b,
        // and a path ending in a backslash gives an empty title.
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("title");
        QTest::newRow("no backslash") << "Shopping"
                                      << "Shopping";
        QTest::newRow("nested") << "notes.nte\\Shopping\\Fruit"
                                << "Fruit";
        QTest::newRow("trailing backslash") << "notes.nte\\"
                                            << "";
        QTest::newRow("label with a backslash") << "notes.nte\\a\\b"
                                                << "b";
        QTest::newRow("empty") << ""
                               << "";
    }
    void titleFromItemPath()
    {
        QFETCH(QString, path);
        QFETCH(QString, title);
        // The leading colons are needed: inside the class the plain name means this test slot,
        // which hides the function under test.
        QCOMPARE(::titleFromItemPath(path), title);
    }

    void insertBuildsTheOutline()
    {
        NoteDocument doc;
        fill(doc);
        QCOMPARE(outlineShape(doc.nodeList()), QStringLiteral("A:1 B:2 C:2 D:1"));
        // Reading by position 3 gives C, the third note in list order, whatever its level. Parents
        // and children are not separate lists; the level numbers alone carry the nesting.
        QCOMPARE(doc.nodeText(3), QStringLiteral("c"));
        QCOMPARE(doc.nodeList().at(4)->icon(), 5u);

        // An explicit level, as pasting passes it.
        doc.insertNode(QStringLiteral("E"), 4, 5, {}, 2, 0);
        // A mode above 0 is the level itself and is not counted from the reference: D is at level
        // 1, yet E gets 2.
        QCOMPARE(outlineShape(doc.nodeList()), QStringLiteral("A:1 B:2 C:2 D:1 E:2"));
        // A child placed in the middle.
        doc.insertNode(QStringLiteral("F"), 3, 4, {}, -1, 0);
        // F refers to C at level 2, so child mode gives it 3. Placed at position 4, it pushes D
        // and E to 5 and 6 and leaves their levels alone.
        QCOMPARE(outlineShape(doc.nodeList()), QStringLiteral("A:1 B:2 C:2 F:3 D:1 E:2"));
    }

    void insertAtTheHead_data()
    {
        // At the head there is no note before the new one to belong to, so the level is 1 whatever
        // the mode asks, and the reference is not looked at, even when it is 99. New positions 0
        // and 1 both mean the head, and in an empty list any position in these rows does, such as
        // 7.
        QTest::addColumn<bool>("emptyList");
        QTest::addColumn<qsizetype>("refPos");
        QTest::addColumn<qsizetype>("newPos");
        QTest::addColumn<qint64>("levelMode");
        QTest::newRow("empty list, child mode")
            << true << qsizetype(5) << qsizetype(7) << qint64(-1);
        QTest::newRow("empty list, explicit level")
            << true << qsizetype(0) << qsizetype(1) << qint64(4);
        QTest::newRow("position 1, child mode")
            << false << qsizetype(2) << qsizetype(1) << qint64(-1);
        QTest::newRow("position 0, sibling mode")
            << false << qsizetype(3) << qsizetype(0) << qint64(0);
        QTest::newRow("position 1, reference out of range")
            << false << qsizetype(99) << qsizetype(1) << qint64(3);
    }
    void insertAtTheHead()
    {
        QFETCH(bool, emptyList);
        QFETCH(qsizetype, refPos);
        QFETCH(qsizetype, newPos);
        QFETCH(qint64, levelMode);
        NoteDocument doc;
        if (!emptyList)
            fill(doc);
        const qsizetype before = doc.nodeList().count();
        doc.insertNode(QStringLiteral("root\\New"), refPos, newPos, QStringLiteral("n"), levelMode,
                       9);
        QCOMPARE(doc.nodeList().count(), before + 1);
        // Position 1 is read in every row, including those that asked for 0 or 7, because that is
        // where the note must have landed.
        const Note* head = doc.nodeList().at(1);
        QCOMPARE(head->title(), QStringLiteral("New"));
        QCOMPARE(head->level(), 1u);
        QCOMPARE(head->icon(), 9u);
        QCOMPARE(head->text(), QStringLiteral("n"));
    }

    void insertOutOfRangeInsertsNothing_data()
    {
        // With four notes, a new position may go up to 5, the place just after the last, so 6 is
        // refused. Away from the head the level depends on the reference, so the reference must be
        // 1 to 4: here 0 and 5 insert nothing, though insertion at the head would ignore them.
        QTest::addColumn<qsizetype>("refPos");
        QTest::addColumn<qsizetype>("newPos");
        QTest::newRow("new position past N+1") << qsizetype(1) << qsizetype(6);
        QTest::newRow("reference 0") << qsizetype(0) << qsizetype(3);
        QTest::newRow("reference past N") << qsizetype(5) << qsizetype(3);
        QTest::newRow("negative new position") << qsizetype(1) << qsizetype(-1);
    }
    void insertOutOfRangeInsertsNothing()
    {
        QFETCH(qsizetype, refPos);
        QFETCH(qsizetype, newPos);
        NoteDocument doc;
        fill(doc);
        doc.insertNode(QStringLiteral("X"), refPos, newPos, {}, 0, 0);
        QCOMPARE(outlineShape(doc.nodeList()), QStringLiteral("A:1 B:2 C:2 D:1"));
    }

    void insertAtTheEnd()
    {
        NoteDocument doc;
        fill(doc);
        doc.insertNode(QStringLiteral("Z"), 2, 5, {}, 0, 0); // N + 1, sibling of B
        // Z follows D at level 1 but has level 2, since the level is taken from the reference B
        // and not from the note in front. In the outline Z therefore becomes a child of D.
        QCOMPARE(outlineShape(doc.nodeList()), QStringLiteral("A:1 B:2 C:2 D:1 Z:2"));
    }

    void positionsOutOfRangeChangeNothing_data()
    {
        QTest::addColumn<qsizetype>("pos");
        QTest::newRow("0") << qsizetype(0);
        QTest::newRow("N+1") << qsizetype(5);
        QTest::newRow("negative") << qsizetype(-3);
    }
    void positionsOutOfRangeChangeNothing()
    {
        QFETCH(qsizetype, pos);
        NoteDocument doc;
        fill(doc);
        // The four changes run one after the other on the same bad position, and the list is
        // compared once at the end. Positions 0, 5 and -3 must pass through each of them without
        // touching a neighbouring note.
        doc.setNodeText(pos, QStringLiteral("changed"));
        doc.renameNode(QStringLiteral("x\\changed"), pos);
        doc.setNodeIconAndLevel(pos, 11, 7);
        doc.removeNode(pos);
        QCOMPARE(doc.nodeText(pos), QString());
        QCOMPARE(outlineShape(doc.nodeList()), QStringLiteral("A:1 B:2 C:2 D:1"));
        // The shape shows only titles and levels, so text and icon are compared apart, joined as
        // in a2 for text a with icon 2. This is what would reveal a stray setNodeText or a changed
        // icon.
        QStringList texts;
        for (const Note& node : doc.nodeList())
            texts << node.text() + QString::number(node.icon());
        QCOMPARE(texts, QStringList({"a2", "b3", "c4", "d5"}));
    }

    void emptyListGivesEmptyText()
    {
        NoteDocument doc;
        QCOMPARE(doc.nodeText(1), QString());
        QCOMPARE(doc.nodeText(0), QString());
    }

    void editingOperations()
    {
        NoteDocument doc;
        fill(doc);
        // The text uses CR LF line ends and must come back unchanged; the document does not
        // convert them.
        doc.setNodeText(2, QStringLiteral("line1\r\nline2"));
        QCOMPARE(doc.nodeText(2), QStringLiteral("line1\r\nline2"));

        doc.renameNode(QStringLiteral("doc\\A\\Renamed"), 3);
        QCOMPARE(doc.nodeList().at(3)->title(), QStringLiteral("Renamed"));

        // A value of -1 means leave this one as it is, so the icon and the level can be changed
        // separately. The first call sets icon 12 and keeps level 1, the second keeps icon 12 and
        // sets level 2.
        doc.setNodeIconAndLevel(4, 12, -1);
        QCOMPARE(doc.nodeList().at(4)->icon(), 12u);
        QCOMPARE(doc.nodeList().at(4)->level(), 1u);
        doc.setNodeIconAndLevel(4, -1, 2);
        QCOMPARE(doc.nodeList().at(4)->icon(), 12u);
        QCOMPARE(doc.nodeList().at(4)->level(), 2u);

        // Only the one note goes, not its sub-tree. B and C stay at level 2 with no parent before
        // them; D shows 2 because of the call above. To remove a whole branch, each of its notes
        // has to be removed.
        doc.removeNode(1);
        QCOMPARE(outlineShape(doc.nodeList()), QStringLiteral("B:2 Renamed:2 D:2"));
    }

    void copyRunToClipboard_data()
    {
        // The run is a start and a number of notes in list order; a sub-tree is copied by counting
        // its notes, 3 for A with B and C. A count too large stops at the end of the list, so 10
        // from position 3 gives C and D. A start outside 1 to 4 gives an empty clipboard instead
        // of being moved into range.
        QTest::addColumn<qsizetype>("start");
        QTest::addColumn<qsizetype>("count");
        QTest::addColumn<QString>("clip");
        QTest::newRow("a note with its sub-tree") << qsizetype(1) << qsizetype(3) << "A:1 B:2 C:2";
        QTest::newRow("count 0") << qsizetype(1) << qsizetype(0) << "";
        QTest::newRow("count past the end") << qsizetype(3) << qsizetype(10) << "C:2 D:1";
        QTest::newRow("start past the end") << qsizetype(5) << qsizetype(2) << "";
        QTest::newRow("start 0") << qsizetype(0) << qsizetype(2) << "";
    }
    void copyRunToClipboard()
    {
        QFETCH(qsizetype, start);
        QFETCH(qsizetype, count);
        QFETCH(QString, clip);
        NoteDocument doc;
        fill(doc);
        // Whatever the clipboard held before is replaced.
        doc.copyRunToClipboard(4, 1);
        // A value other than 0 on the first note makes the check below mean something for the row
        // that copies A: the copy must have 0 although its source has 77.
        doc.nodeList().at(1)->setReserved(77);
        doc.copyRunToClipboard(start, count);
        QCOMPARE(outlineShape(doc.clipList()), clip);
        for (const Note& node : doc.clipList())
            QCOMPARE(node.reserved(), 0);
        // Copies, not the notes themselves.
        QCOMPARE(outlineShape(doc.nodeList()), QStringLiteral("A:1 B:2 C:2 D:1"));
        // Rows that copy nothing include starts 0 and 5, where the document has no note to compare
        // with. For the others the pointers must differ, since a shared note would let later edits
        // change the clipboard.
        if (!doc.clipList().isEmpty())
            QVERIFY(doc.clipList().at(1) != doc.nodeList().at(start));
    }

    void deleteContentsEmptiesBothLists()
    {
        NoteDocument doc;
        fill(doc);
        doc.copyRunToClipboard(1, 2);
        // Clearing takes the clipboard list along with the notes, so copied notes do not outlive
        // the contents they were copied from.
        doc.clearContents();
        QVERIFY(doc.nodeList().isEmpty());
        QVERIFY(doc.clipList().isEmpty());
    }

    void dateRangeText_data()
    {
        // Equal days are written once, and a reversed pair is put in order first, so November 7
        // and 3 start with the 3rd. A missing last day leaves the first day alone, but a missing
        // first day gives empty text even when the last is there.
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        QTest::addColumn<QString>("text");

        QTest::newRow("one day") << QDate(2001, 3, 5) << QDate(2001, 3, 5) << "March 5, 2001";
        QTest::newRow("a run") << QDate(2001, 3, 5) << QDate(2001, 3, 9)
                               << "March 5, 2001 to March 9, 2001";
        QTest::newRow("across a month end")
            << QDate(2002, 5, 30) << QDate(2002, 6, 2) << "May 30, 2002 to June 2, 2002";
        QTest::newRow("across a year end")
            << QDate(2001, 12, 30) << QDate(2002, 1, 3) << "December 30, 2001 to January 3, 2002";
        QTest::newRow("across a leap day")
            << QDate(2024, 2, 27) << QDate(2024, 3, 2) << "February 27, 2024 to March 2, 2024";
        QTest::newRow("across September's end")
            << QDate(2003, 9, 29) << QDate(2003, 10, 3) << "September 29, 2003 to October 3, 2003";
        QTest::newRow("April") << QDate(2003, 4, 1) << QDate(2003, 4, 1) << "April 1, 2003";
        QTest::newRow("given last first")
            << QDate(2002, 11, 7) << QDate(2002, 11, 3) << "November 3, 2002 to November 7, 2002";
        QTest::newRow("no last day") << QDate(2002, 5, 7) << QDate() << "May 7, 2002";
        QTest::newRow("no first day") << QDate() << QDate(2002, 5, 7) << "";
        // Years are written without padding or grouping, as 999 and 12345. A negative year is
        // written as its number followed by BC, so -44 becomes 44 BC.
        QTest::newRow("year below 1000") << QDate(999, 7, 4) << QDate(999, 7, 4) << "July 4, 999";
        QTest::newRow("year above 9999")
            << QDate(12345, 8, 1) << QDate(12345, 8, 1) << "August 1, 12345";
        QTest::newRow("before 1 AD") << QDate(-44, 3, 15) << QDate(-44, 3, 15) << "March 15, 44 BC";
    }
    void dateRangeText()
    {
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        QFETCH(QString, text);
        QCOMPARE(formatDateRange(first, last), text);
    }

    void shownNote()
    {
        NoteDocument doc;
        QCOMPARE(doc.shownNote(), 0);
        // The document is empty, so no note has position 3. The number is kept as given, and a
        // caller must not take it as proof that such a note exists.
        doc.setShownNote(3);
        QCOMPARE(doc.shownNote(), 3);
    }

    // The prepared search finds exactly what searching the capitalised text finds, for texts full
    // of characters whose capitals are unusual: sharp s, dotless i, long s, the Kelvin sign, and
    // letters outside the basic plane that have capitals there too.
    void textMatcherAgreesWithTheCapitalisedText()
    {
        const QString alphabet = QStringLiteral("aAsSßkKiIıſé\u00C9\u212A ") +
                                 QString::fromUcs4(U"\U00010428\U00010400");
        // The fixed seed gives the same texts in every run, so a failing round can be repeated.
        // The draws depend on their order too: another call to the generator in between changes
        // all the later rounds.
        QRandomGenerator random(20261216);
        const auto pick = [&](int length) {
            QString s;
            while (s.size() < length) {
                // The index counts UTF-16 units, so it can land on either half of a surrogate
                // pair. Both halves are then added together, as half a pair would be no letter at
                // all. A pair added last can make the text one unit longer than asked.
                const qsizetype i = random.bounded(alphabet.size());
                const QChar c = alphabet.at(i);
                if (c.isHighSurrogate())
                    s += alphabet.mid(i, 2);
                else if (c.isLowSurrogate())
                    s += alphabet.mid(i - 1, 2);
                else
                    s += c;
            }
            return s;
        };
        for (int round = 0; round < 3000; ++round) {
            const QString text = pick(random.bounded(0, 24));
            const QString find = pick(random.bounded(1, 4));
            const bool matchCase = round % 5 == 0;
            const TextMatcher matcher(find, matchCase);
            // The capitals must keep the length, or positions in the two texts would no longer
            // agree: ordinary capitalising turns sharp s into SS and moves everything after it by
            // one. With equal lengths, a place found in hay is the same place in text.
            const QString hay = matchCase ? text : upperSameLength(text);
            const QString needle = matchCase ? find : upperSameLength(find);
            // Searching from several places, the end of the text included, also checks starts
            // beyond the first match. An empty text still gets one search, from 0, which must find
            // nothing.
            for (qsizetype from = 0; from <= text.size(); from += 3) {
                const qsizetype expected =
                    hay.size() - from < needle.size() ? -1 : hay.indexOf(needle, from);
                QCOMPARE(matcher.indexIn(text, from), expected);
            }
        }
    }

    void replaceAllReplacesEachMatchOnce_data()
    {
        // The search goes on behind the text just put in, never inside it. With banana, each a
        // becomes aa and the result is baanaanaa; searching the new text again would never end.
        // Matches do not overlap either: aaaa holds aa at 0 and 2, not at 1, and becomes bb.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("find");
        QTest::addColumn<QString>("replace");
        QTest::addColumn<bool>("matchCase");
        QTest::addColumn<QString>("result");
        QTest::newRow("growing") << "banana"
                                 << "a"
                                 << "aa" << false << "baanaanaa";
        QTest::newRow("case-insensitive into itself") << "A a"
                                                      << "A"
                                                      << "a" << false << "a a";
        QTest::newRow("match case") << "A a"
                                    << "A"
                                    << "b" << true << "b a";
        QTest::newRow("none") << "xyz"
                              << "q"
                              << "r" << false << "xyz";
        QTest::newRow("adjacent") << "aaaa"
                                  << "aa"
                                  << "b" << false << "bb";
    }
    void replaceAllReplacesEachMatchOnce()
    {
        QFETCH(QString, text);
        QFETCH(QString, find);
        QFETCH(QString, replace);
        QFETCH(bool, matchCase);
        QFETCH(QString, result);
        replaceAllInText(text, TextMatcher(find, matchCase), replace);
        QCOMPARE(text, result);
    }

    // Every match of a pattern, one after the other as Find next meets them, and the same ones
    // backwards as Find previous meets them.
    void searchPatternMatches_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("find");
        QTest::addColumn<QString>("options"); // "case", "words", "regex"
        // A match is written as start-end, where the end is the place after its last character:
        // cat at the start of a text is 0-3.
        QTest::addColumn<QStringList>("matches");
        QTest::newRow("plain, any case") << "Cat cat"
                                         << "CAT"
                                         << "" << QStringList{"0-3", "4-7"};
        // Of the five places with cat, only 0 and 25 stand alone. The underscore counts as part of
        // a word, so cat_x at 19 is passed over as catalog and tomcat are.
        QTest::newRow("whole words") << "cat catalog tomcat cat_x cat"
                                     << "cat"
                                     << "words" << QStringList{"0-3", "25-28"};
        QTest::newRow("whole words: an edge that is no letter")
            << "a-b -b"
            << "-b"
            << "words" << QStringList{"1-3", "4-6"};
        QTest::newRow("whole words: accents are letters")
            << QString::fromUtf16(u"caf\u00e9 cafe") << "caf"
            << "words" << QStringList{};
        // The first letter takes two units, so the first ab is at 2-4 and the second at 5-7. The
        // unit before the first ab is only half of a letter; the test has to see the whole pair to
        // know that ab continues a word there.
        QTest::newRow("whole words after a surrogate pair letter")
            << QString::fromUtf16(u"\U00010428ab ab") << "ab"
            << "words" << QStringList{"5-7"};
        QTest::newRow("regex, any case") << "Colour color COLOR"
                                         << "colou?r"
                                         << "regex" << QStringList{"0-6", "7-12", "13-18"};
        QTest::newRow("regex, match case") << "Colour color"
                                           << "colou?r"
                                           << "regex,case" << QStringList{"7-12"};
        // CR LF counts as one line end: the dollar sign matches before the CR and the caret after
        // the LF. That puts two at 5-8 and three at 10-15, with no CR inside a match.
        QTest::newRow("regex lines end at CR LF") << "one\r\ntwo\r\nthree"
                                                  << "^t\\w+$"
                                                  << "regex" << QStringList{"5-8", "10-15"};
        QTest::newRow("regex dot stops at a line break") << "ab\r\ncd"
                                                         << "b.c"
                                                         << "regex" << QStringList{};
        // The pattern also matches nothing at all, at 0 before the x for instance. Such matches
        // are skipped, and only the aa at 1-3 is reported.
        QTest::newRow("regex empty matches are passed over") << "xaay"
                                                             << "a*"
                                                             << "regex" << QStringList{"1-3"};
        QTest::newRow("regex look-behind sees the text before") << "$5 and 6$"
                                                                << "(?<=\\$)\\d"
                                                                << "regex" << QStringList{"1-2"};
        QTest::newRow("regex whole words") << "ab abc xab ab"
                                           << "ab"
                                           << "regex,words" << QStringList{"0-2", "11-13"};
        QTest::newRow("regex no overlap") << "aaaa"
                                          << "aa"
                                          << "regex" << QStringList{"0-2", "2-4"};
    }
    void searchPatternMatches()
    {
        QFETCH(QString, text);
        QFETCH(QString, find);
        QFETCH(QString, options);
        QFETCH(QStringList, matches);
        SearchOptions o;
        // The options are looked up as plain parts of the string, which works because none of the
        // three words is contained in another.
        o.matchCase = options.contains("case");
        o.wholeWords = options.contains("words");
        o.regex = options.contains("regex");
        const SearchPattern pattern(find, o);
        QVERIFY(pattern.isValid());
        QStringList forward;
        TextMatch m;
        // Each search starts at the end of the last match. As empty matches are not reported, that
        // end lies further on each time, so the loop comes to its end.
        for (qsizetype from = 0; pattern.findIn(text, from, m) == SearchResult::Match;
             from = m.end())
            forward << QStringLiteral("%1-%2").arg(m.start).arg(m.end());
        QCOMPARE(forward, matches);
        QStringList backward;
        // Going backwards, the start of each match is the limit for the next search. The matches
        // arrive last first, and prepending puts them in text order, so one expected list serves
        // both directions. For aaaa this must give 2-4 and then 0-2, not 1-3.
        for (qsizetype before = text.size() + 1;
             pattern.findLastIn(text, before, m) == SearchResult::Match; before = m.start)
            backward.prepend(QStringLiteral("%1-%2").arg(m.start).arg(m.end()));
        QCOMPARE(backward, matches);
    }

    void searchPatternReplaces_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("find");
        QTest::addColumn<bool>("regex");
        QTest::addColumn<QString>("replace");
        // The places limit which matches are replaced, and -1 as the second means up to the end.
        // In x x x the matches start at 0, 2 and 4: from 2 on, the last two change; up to 2, only
        // the first does, because the one at 2 starts at the limit.
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("result");
        QTest::addColumn<int>("count");
        QTest::newRow("groups swapped")
            << "ann@host bob@box"
            << R"((\w+)@(\w+))" << true << R"(\2:\1)" << 0 << -1 << "host:ann box:bob" << 2;
        QTest::newRow("whole match, escapes")
            << "a1b22"
            << R"(\d+)" << true << R"([\0]\t\\\n)" << 0 << -1 << "a[1]\t\\\r\nb[22]\t\\\r\n"
            << 2;
        // When a is matched, the second group took no part, so \2 puts in nothing and the result
        // is <>; for b it gives <b>.
        QTest::newRow("a missing group is empty")
            << "ab"
            << "(a)|(b)" << true << R"(<\2>)" << 0 << -1 << "<><b>" << 2;
        QTest::newRow("plain replacement taken as it is")
            << "a.b"
            << "." << false << R"(\1)" << 0 << -1 << R"(a\1b)" << 1;
        QTest::newRow("from a place on") << "x x x"
                                         << "x" << false << "y" << 2 << -1 << "x y y" << 2;
        QTest::newRow("up to a place") << "x x x"
                                       << "x" << false << "y" << 0 << 2 << "y x x" << 1;
        QTest::newRow("each match of the original once")
            << "banana"
            << "a" << true << "aa" << 0 << -1 << "baanaanaa" << 3;
    }
    void searchPatternReplaces()
    {
        QFETCH(QString, text);
        QFETCH(QString, find);
        QFETCH(bool, regex);
        QFETCH(QString, replace);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, result);
        QFETCH(int, count);
        SearchOptions o;
        o.regex = regex;
        // The text is changed in place and the number of replacements is returned, so both have to
        // be checked.
        QCOMPARE(SearchPattern(find, o).replaceAll(text, replace, from, to), qsizetype(count));
        QCOMPARE(text, result);
    }

    // A regular expression its matcher gives up on is neither a match nor the lack of one, in
    // every search of a text, whole words or not; Replace All leaves the text as it was.
    void searchPatternGivesUp_data()
    {
        QTest::addColumn<bool>("wholeWords");
        QTest::newRow("anywhere") << false;
        QTest::newRow("whole words") << true;
    }
    void searchPatternGivesUp()
    {
        QFETCH(bool, wholeWords);
        // The nested repeats can divide 5000 letters in a vast number of ways, and the exclamation
        // mark after them makes each fail. The matcher reaches its limit there, before it gets to
        // the ab at the end that does match, so answering NoMatch would be wrong.
        const QString heavy = QString(5000, QLatin1Char('a')) + QStringLiteral("! ab");
        SearchOptions o;
        o.regex = true;
        o.wholeWords = wholeWords;
        const SearchPattern nested(QStringLiteral("(a+)+b"), o);
        TextMatch m;
        QCOMPARE(nested.findIn(heavy, 0, m), SearchResult::TooComplex);
        QCOMPARE(nested.findLastIn(heavy, heavy.size(), m), SearchResult::TooComplex);
        QString text = heavy;
        // No value means the search was given up, which differs from 0 for nothing found. The
        // caller can tell the two apart and must check before using the number.
        QCOMPARE(nested.replaceAll(text, QStringLiteral("X")), std::nullopt);
        QCOMPARE(text, heavy);
        // Where the matcher copes with it, the same pattern finds and replaces.
        QCOMPARE(nested.findIn(QStringLiteral("x ab"), 0, m), SearchResult::Match);
        QCOMPARE(m.start, 2);
        // And a simpler one finds the match in the heavy text.
        const SearchPattern simple(QStringLiteral("a+b"), o);
        // Without the nesting, the long run fails within the limit and the search reaches ab at
        // 5002, two before the end of the 5004 characters. The replacement below works on text,
        // which still equals heavy after the call that gave up.
        QCOMPARE(simple.findIn(heavy, 0, m), SearchResult::Match);
        QCOMPARE(m.start, heavy.size() - 2);
        QCOMPARE(simple.replaceAll(text, QStringLiteral("X")), qsizetype(1));
        QVERIFY(text.endsWith(QStringLiteral("! X")));
    }

    void invalidPatternSaysWhy()
    {
        SearchOptions o;
        o.regex = true;
        const SearchPattern bad(QStringLiteral("ab(c"), o);
        QVERIFY(!bad.isValid());
        // The position is the user's pattern's, not counting anything put before it.
        QVERIFY2(bad.errorString().contains("missing closing parenthesis at character 5"),
                 qPrintable(bad.errorString()));
        TextMatch m;
        // Searching with an invalid pattern is allowed and finds nothing, even in a text with the
        // very same characters. Only isValid() tells this from an ordinary miss.
        QCOMPARE(bad.findIn(QStringLiteral("ab(c"), 0, m), SearchResult::NoMatch);
        o.regex = false;
        // As plain text the parenthesis stands for itself, so the same string is valid and has no
        // error. An empty string is refused even then.
        QVERIFY(SearchPattern(QStringLiteral("ab(c"), o).isValid());
        QVERIFY(SearchPattern(QStringLiteral("ab(c"), o).errorString().isEmpty());
        QVERIFY(!SearchPattern(QString(), o).isValid());
    }

    // --- opening

    // Opening says what became of it: a file that cannot be opened leaves the old notes and says
    // why; one that fails part-way through has cost the old notes, which the outcome says too.
    void openingSaysWhatBecameOfIt_data()
    {
        QTest::addColumn<QByteArray>("bytes"); // null: no file there
        QTest::addColumn<bool>("done");
        QTest::addColumn<bool>("contentsLost");
        QTest::addColumn<QString>("shape");
        const QByteArray good = documentBytes({{QStringLiteral("N"), QStringLiteral("n"), 1},
                                               {QStringLiteral("M"), QStringLiteral("m"), 2}});
        QTest::newRow("a good file") << good << true << false << QStringLiteral("N:1 M:2");
        QTest::newRow("no file") << QByteArray() << false << false
                                 << QStringLiteral("A:1 B:2 C:2 D:1");
        // Cut inside the records: a cut note block alone leaves every note readable.
        const QByteArray records = recordsOf(good);
        // Three bytes short, the last record cannot be read whole. By then the old notes are gone,
        // so the document ends up empty, without the notes read so far, and contentsLost is true.
        QTest::newRow("cut short")
            << records.left(records.size() - 3) << false << true << QString();
    }
    void openingSaysWhatBecameOfIt()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, done);
        QFETCH(bool, contentsLost);
        QFETCH(QString, shape);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("notes.nte"));
        // A null array means that no file is written, so the opening meets a missing one. An empty
        // but non-null array would create an empty file instead, which is another case.
        if (!bytes.isNull()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(bytes), bytes.size());
        }
        NoteDocument doc;
        fill(doc);
        QSignalSpy reported(&doc, &NoteDocument::failureReported);
        const OpenOutcome outcome = doc.openDocumentFile(path);
        QCOMPARE(outcome.done(), done);
        QCOMPARE(outcome.failed(), !done);
        QCOMPARE(outcome.contentsLost, contentsLost);
        QCOMPARE(outcome.reasons.size(), done ? 0 : 1);
        if (!done)
            QVERIFY(!outcome.reasons[0].isEmpty());
        // The outcome carries the failure: nothing else reports it as well.
        QCOMPARE(reported.size(), 0);
        QCOMPARE(outlineShape(doc.nodeList()), shape);
        // After a failure the document has no path. Had it kept the one it failed to read, a later
        // save could write over that file with other contents.
        QCOMPARE(doc.pathName(), done ? path : QString());
    }

    // Save As once the name is chosen says how it went instead of showing it: written, the file
    // is the document's; refused, the document keeps its name.
    void saveAsSaysHowItWent()
    {
        QTemporaryDir dir;
        NoteDocument doc;
        fill(doc);
        QSignalSpy reported(&doc, &NoteDocument::failureReported);
        // The folder gone does not exist and is not created, so the write fails. The untitled name
        // afterwards shows that the new path is adopted only once the file is written.
        const SaveOutcome refused = doc.saveAs(dir.filePath(QStringLiteral("gone/notes.nte")));
        QVERIFY(!refused.saved);
        QVERIFY(!refused.reason.isEmpty());
        QCOMPARE(doc.docPath(), QLatin1String(NoteDocument::kUntitled));
        const QString path = dir.filePath(QStringLiteral("notes.nte"));
        const SaveOutcome written = doc.saveAs(path);
        QVERIFY(written.saved);
        QVERIFY(written.reason.isEmpty());
        QCOMPARE(doc.docPath(), path);
        // readNotes gives an empty list when the file cannot be read, so four notes prove that the
        // file is complete as well as present.
        QCOMPARE(readNotes(path).size(), 4);
        QCOMPARE(reported.size(), 0);
    }

    // --- lock files

    // A lock left in place is taken over only when nothing that made it can still run here: its
    // process is gone, its id now runs another program, or the computer has started since. One
    // of a running copy, or of another computer, is held.
    void lockLeftInPlace_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<bool>("takenOver");
        QProcess ended;
        ended.start(QStringLiteral("true"), {});
        QVERIFY(ended.waitForStarted());
        // The id has to be taken while the process is still known as running, since QProcess gives
        // 0 once it has ended. Waiting for the end afterwards makes sure that the id belongs to a
        // process that is gone when the rows are used.
        const QByteArray gone = QByteArray::number(ended.processId());
        QVERIFY(ended.waitForFinished());
        const QByteArray me = QByteArray::number(QCoreApplication::applicationPid());
        const QByteArray program =
            QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUtf8();
        const QByteArray host = QSysInfo::machineHostName().toUtf8();
        const QByteArray machine = QSysInfo::machineUniqueId();
        // The lines of a lock are process id, program name, host name, then optionally the
        // machine's id and that of its start. Each row changes what decides it: here the process
        // has ended on this host, which is enough to take the lock over.
        QTest::newRow("its process gone") << gone + "\nJotterwick\n" + host + "\n" << true;
        QTest::newRow("its process id now another program's")
            << me + "\nanother-program\n" + host + "\n"
            << true;
        QTest::newRow("made before the computer's last start")
            << me + "\n" + program + "\n" + host + "\n" + machine + "\nan-earlier-start\n"
            << true;
        QTest::newRow("no host named: this computer") << gone + "\nJotterwick\n\n" << true;
        QTest::newRow("a running copy") << me + "\n" + program + "\n" + host + "\n" << false;
        // The process id is one that has ended here, but an id says nothing about processes on
        // another computer, so the lock stays held.
        QTest::newRow("another computer") << gone + "\nJotterwick\nfar-away-desk\n" << false;
        // Qt may have no unique id for the machine. Two computers of one name could not be told
        // apart by it then, so the row is left out.
        if (!machine.isEmpty())
            QTest::newRow("another computer of the same name")
                << gone + "\nJotterwick\n" + host + "\nanother-machine\n"
                << false;
    }
    void lockLeftInPlace()
    {
        QFETCH(QByteArray, contents);
        QFETCH(bool, takenOver);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral(".notes.nte.lock"));
        {
            // The block closes the file before the lock is tried, so its contents are written out
            // and the test itself does not keep it open.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(contents);
        }
        SafeLockFile lock(path);
        QCOMPARE(lock.tryLock(), takenOver);
        // The holder is read after the attempt and can be known either way. Taken over, the file
        // names this process; refused, it must still carry the id from the first line of the
        // original contents.
        const SafeLockFile::Holder holder = lock.readHolder();
        QCOMPARE(holder.state, SafeLockFile::Holder::Known);
        if (takenOver) {
            QCOMPARE(holder.pid, QCoreApplication::applicationPid());
            QCOMPARE(holder.host, QSysInfo::machineHostName());
        } else {
            QCOMPARE(lock.error(), SafeLockFile::Error::Held);
            QCOMPARE(holder.pid, contents.split('\n').value(0).toLongLong());
        }
    }

    // Copies of the program that lock with Qt's own lock files and those that lock with these
    // see each other's locks; a lock still open elsewhere is not removed; letting go removes only
    // the lock this one made.
    void locksOfEitherKind()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral(".notes.nte.lock"));
        {
            // The block ends the life of this lock, and its destructor has to let go of the file,
            // which the check after the block confirms.
            SafeLockFile ours(path);
            QVERIFY(ours.tryLock());
            QLockFile theirs(path);
            // With 0, Qt does not call a lock stale because of its age, so the refusal below comes
            // from the running process named in the file and not from the clock.
            theirs.setStaleLockTime(0);
            QVERIFY(!theirs.tryLock(0));
            QCOMPARE(theirs.error(), QLockFile::LockFailedError);
            qint64 pid = 0;
            QString host;
            QVERIFY(theirs.getLockInfo(&pid, &host, nullptr));
            QCOMPARE(pid, QCoreApplication::applicationPid());
            QCOMPARE(host, QSysInfo::machineHostName());
            // Open and locked by `ours`: not stale, whatever it says.
            QVERIFY(!SafeLockFile(path).removeStale());
            // The temporary object above never held the lock, so neither its failed removal nor
            // its destruction may take the file away from ours.
            QVERIFY(QFile::exists(path));
        }
        QVERIFY(!QFile::exists(path));

        // Now the other way round: Qt's lock comes first and names this very process, yet a second
        // lock object must be refused. Once Qt's lock is released, the same object can try again
        // and succeed.
        QLockFile theirs(path);
        QVERIFY(theirs.tryLock(0));
        SafeLockFile ours(path);
        QVERIFY(!ours.tryLock());
        QCOMPARE(ours.readHolder().pid, QCoreApplication::applicationPid());
        theirs.unlock();
        QVERIFY(ours.tryLock());

        // Replaced behind its back (a folder others may write to): the replacement stays.
        QVERIFY(QFile::remove(path));
        {
            QFile other(path);
            QVERIFY(other.open(QIODevice::WriteOnly));
            other.write("4242\nJotterwick\nfar-away-desk\n");
        }
        // At this point ours still counts itself as the holder, but the file under the name is a
        // different one. Letting go must compare the two before removing anything; id 4242 read
        // afterwards shows that the other lock was left whole.
        ours.unlock();
        QCOMPARE(SafeLockFile::readHolder(path).pid, 4242);
    }
};

// This main function creates a QCoreApplication without any window system, which the lock tests
// need for the process id and program path. The moc file is included after it because the class
// with Q_OBJECT is declared in a source file and not in a header.
QTEST_GUILESS_MAIN(TestDocument)
#include "test_document.moc"
