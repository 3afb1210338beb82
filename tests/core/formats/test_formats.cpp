// SPDX-License-Identifier: GPL-3.0-or-later
// The outline formats without a window: the table, each reader against small files written by
// hand, the OPML and Markdown writers byte for byte, export-then-import round trips over random
// outlines, and the errors of files that cannot be read or written (the files each reader refuses
// are tested beside the importers).

#include "FailingDevice.h"
#include "NoteLists.h"

#include "core/formats/IndentedTextReader.h"
#include "core/formats/MarkdownFormat.h"
#include "core/formats/OpmlFormat.h"
#include "core/formats/OutlineExporter.h"
#include "core/formats/OutlineFormats.h"
#include "core/io/NativePath.h"
#include "core/outline/NoteList.h"

#include <QBuffer>
#include <QFile>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <cmark.h>

#include <cstdlib>

// Notes and file bytes are compared as plain values: readWith() runs a reader over bytes held in
// memory and hands back the notes it built, and written() turns a list of notes into an outline
// and returns the exported bytes. The reader tests use the first, the writer tests the second, and
// the round trips feed the output of one into the other and expect the notes they began with.
// Expected notes are mostly built with N(). The test slots share no state, so each can run alone.
// Declaring the list as a metatype lets a test table carry it as a column.
Q_DECLARE_METATYPE(QList<TestNote>)

namespace {

// Imported notes all carry the Blank note's picture.
TestNote N(const QString& title, const QString& text, quint32 level)
{
    // The picture is part of the value, so a note expected to have another one is spelled out in
    // braces, as {"Tabs", "a\tb", 2, 12, 0} is in opml_data().
    return {title, text, level, kImportedNoteIcon, 0};
}

// The outcome of one reader run. Callers check ok first and print error.message when it is false;
// a reader that was never run counts as failed.
struct Read
{
    bool ok = false;
    QList<TestNote> notes;
    OutlineReadError error;
};

// The default name matters to the Markdown tests: text before the first heading becomes a note
// titled after the file, here "Trip plans". Readers that are given other contents can ignore it.
Read readWith(OutlineReaderFn reader, const QByteArray& bytes,
              const QString& name = QStringLiteral("/notes/Trip plans.md"))
{
    QBuffer buffer;
    // The contents have to be set before open(), because QBuffer refuses new data while it is
    // open.
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    NoteList nodes;
    Read result;
    result.ok = reader(buffer, name, nodes, result.error);
    // The notes are copied out even when the reader returned false, so a list taken from a failed
    // read means nothing until ok has been checked.
    result.notes = notes(nodes);
    return result;
}

// Exports the notes to memory. A caller interested in the number of characters the format could
// not hold passes leftOut; the others leave it null.
QByteArray written(OutlineExporter::Kind kind, const QList<TestNote>& notes,
                   const QString& title = QStringLiteral("Trip"), qint64* leftOut = nullptr)
{
    const NoteList nodes = make(notes);
    OutlineExporter exporter(nodes);
    exporter.setTitle(title);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // A failed export is logged and not returned: the caller gets the bytes that reached the
    // buffer, and its own comparison is what fails.
    QString error;
    if (!exporter.write(kind, &buffer, &error))
        qWarning("export failed: %s", qPrintable(error));
    // Asked for after write(), since the count comes out of the export.
    if (leftOut)
        *leftOut = exporter.leftOut();
    return buffer.data();
}

// A random outline whose levels never rise by more than one, with the characters each format
// has to take care of.
QList<TestNote> randomOutline(QRandomGenerator& random, int count, quint32 deepest,
                              const QStringList& pieces)
{
    QList<TestNote> notes;
    quint32 level = 0;
    QStringList titlePieces;
    // Pieces with a line break may go into texts but not into titles, which are one line.
    for (const QString& piece : pieces) {
        if (!piece.contains(u'\r') && !piece.contains(u'\n'))
            titlePieces << piece;
    }
    // Joins between 0 and most pieces, so an empty result is possible. The upper bound of
    // bounded() is exclusive, hence most + 1. The list drawn from must not be empty.
    const auto text = [&](int most, const QStringList& from) {
        QString s;
        const int n = int(random.bounded(most + 1));
        for (int i = 0; i < n; ++i)
            s += from[int(random.bounded(from.size()))];
        return s;
    };
    for (int i = 0; i < count; ++i) {
        // The upper bound is exclusive. From level 0 the range is bounded(1, 2), so the first note
        // is at level 1; after a note at level 3 with deepest 12 the next is at 1 to 4; after one
        // at level 12 it stays within 1 to 12. A rise of two would not survive a round trip,
        // because nesting cannot express a skipped level.
        level = quint32(random.bounded(1, int(qMin(level + 1, deepest)) + 1));
        // Titles are one line with no space at either end: a Markdown heading is.
        // Any picture, the first (an imported note's) among them.
        notes.append({QStringLiteral("T%1 ").arg(i) + text(4, titlePieces) + QStringLiteral(" end"),
                      text(8, pieces), level, quint32(random.bounded(40)), 0});
    }
    return notes;
}

} // namespace

// Qt Test runs the private slots as tests. A slot whose name ends in _data fills the table for the
// slot with the same name before the ending, which then runs once for each row and fetches the
// columns by the names given there.
class TestFormats : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // --- the table

    void tableRowsAreConsistent()
    {
        QSet<QByteArray> names;
        QSet<QString> readExtensions;
        for (const OutlineFormat& format : outlineFormats()) {
            QVERIFY2(!names.contains(format.name), format.name);
            names.insert(format.name);
            // Compared by address: the lookup has to return this very row of the table, which a
            // second row under the same name would prevent.
            QVERIFY(findOutlineFormat(format.name) == &format);
            // The way back from a kind to its row must be unique, so two rows that can write may
            // not share a kind.
            if (format.canWrite())
                QCOMPARE(formatWriting(format.kind()), &format);
            if (format.canRead()) {
                QVERIFY2(format.readHelp && *format.readHelp, format.name);
                QVERIFY2(!format.extensionList().isEmpty(), format.name);
                for (const QString& extension : format.extensionList()) {
                    // One extension names one reader.
                    QVERIFY2(!readExtensions.contains(extension), qPrintable(extension));
                    readExtensions.insert(extension);
                    // The upper-case extension checks that the lookup ignores case: "/a/b.OPML"
                    // finds the same reader as "/a/b.opml".
                    QCOMPARE(formatForReading(QStringLiteral("/a/b.") + extension.toUpper()),
                             &format);
                    // A filter is made of labels and patterns separated by bars. Section 0 is the
                    // label of the combined first entry, which has to show the pattern of each
                    // extension that can be read.
                    QVERIFY2(importDialogFilter()
                                 .section(QLatin1Char('|'), 0, 0)
                                 .contains(QStringLiteral("*.") + extension),
                             qPrintable(extension));
                }
                // A single row's filter ends in two bars, the second of which closes the whole
                // list. Without it, "OPML files (*.opml)|*.opml|" can be found in the middle of
                // the import filter.
                QVERIFY(importDialogFilter().contains(format.dialogFilter().chopped(1)));
            }
        }
        // The extension that documentFormat() saves under has no reader in this table, and a name
        // without an extension has none either. Both give null and not a default format.
        QCOMPARE(formatForReading(QStringLiteral("notes.nte")), nullptr);
        QCOMPARE(formatForReading(QStringLiteral("README")), nullptr);
        QCOMPARE(findOutlineFormat("opml")->dialogFilter(),
                 QStringLiteral("OPML files (*.opml)|*.opml||"));
        QCOMPARE(findOutlineFormat("markdown")->dialogFilter(),
                 QStringLiteral("Markdown files (*.md *.markdown)|*.md *.markdown||"));
        QVERIFY(importDialogFilter().startsWith(QStringLiteral("All outlines (*.txt *.opml")));
        QVERIFY(importDialogFilter().endsWith(QStringLiteral("||")));
        QCOMPARE(documentFormat().saveType().extension, QStringLiteral("nte"));
        QVERIFY(documentFormat().saveType().document);
        QVERIFY(!findOutlineFormat("opml")->saveType().document);
    }

    // --- OPML

    void opml_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QList<TestNote>>("expected");

        // The four breaks in _note cover the forms a file may use: LF alone, CR LF and CR alone
        // each become CR LF in the note. The tab stays a tab. A picture number of 12 is taken
        // over, while "x" is no number and leaves the picture of an imported note. Unknown
        // attributes such as created are passed over.
        QTest::newRow("2.0, nested, notes with line breaks")
            << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<opml version=\"2.0\"><head><title>Trip</title>"
                          "<expansionState>1</expansionState></head><body>\n"
                          "<outline text=\"Pack\" _note=\"Boots&#10;Map&#13;&#10;Tent&#13;x\">\n"
                          "  <outline text=\"Caf&#xE9; &amp; &lt;b&gt;\" created=\"today\"/>\n"
                          "  <outline text=\"Tabs\" _note=\"a&#9;b\" jotterwickIcon=\"12\">"
                          "<outline text=\"Deep\" jotterwickIcon=\"x\"/>"
                          "</outline>\n"
                          "</outline>\n<outline text=\"Go\"/>\n</body></opml>\n")
            << QList<TestNote>{N("Pack", "Boots\r\nMap\r\nTent\r\nx", 1),
                               N(QStringLiteral(u"Caf\u00e9 & <b>"), "", 2),
                               {"Tabs", "a\tb", 2, 12, 0},
                               N("Deep", "", 3),
                               N("Go", "", 1)};
        // The title attribute counts when text is missing or empty, and loses to a text that has
        // content. An outline with neither is still a note, with an empty title, so that its place
        // in the outline is kept.
        QTest::newRow("1.0, title where text is empty or missing")
            << QByteArray("<opml version=\"1.0\"><head/><body>"
                          "<outline title=\"Only title\"/><outline text=\"\" title=\"Empty text\"/>"
                          "<outline text=\"Text wins\" title=\"ignored\"/><outline/>"
                          "</body></opml>")
            << QList<TestNote>{N("Only title", "", 1), N("Empty text", "", 1),
                               N("Text wins", "", 1), N("", "", 1)};
        // Addresses follow the note's own text, one to a line. The page comes before the feed
        // whatever order the attributes have in the file: here xmlUrl stands first and ends up
        // last.
        QTest::newRow("links become lines of the text")
            << QByteArray("<opml version=\"2.0\"><body>"
                          "<outline text=\"Feed\" type=\"rss\" xmlUrl=\"https://x.org/rss\" "
                          "htmlUrl=\"https://x.org/\"/>"
                          "<outline text=\"Link\" type=\"link\" url=\"https://y.org\" "
                          "_note=\"Read later\"/></body></opml>")
            << QList<TestNote>{N("Feed", "https://x.org/\r\nhttps://x.org/rss", 1),
                               N("Link", "Read later\r\nhttps://y.org", 1)};
        // A line break written as it is inside an attribute is a space to any XML reader.
        QTest::newRow("raw line break in an attribute")
            << QByteArray("<opml version=\"2.0\"><body><outline text=\"a\nb\"/></body></opml>")
            << QList<TestNote>{N("a b", "", 1)};
        // An unknown element is skipped with all it contains, so "hidden" does not appear, yet B
        // after it is still a child of A at level 2. Outlines beyond the end of the body are not
        // read.
        QTest::newRow("other elements in the body and the outlines are not notes")
            << QByteArray("<opml version=\"2.0\"><body><outline text=\"A\"><x><outline "
                          "text=\"hidden\"/></x><outline text=\"B\"/></outline><y/></body>"
                          "<outline text=\"after body\"/></opml>")
            << QList<TestNote>{N("A", "", 1), N("B", "", 2)};
    }

    void opml()
    {
        QFETCH(QByteArray, file);
        QFETCH(QList<TestNote>, expected);
        const Read read = readWith(readOpml, file, QStringLiteral("trip.opml"));
        // Checked before the notes, so that a refused file is reported with the reader's message
        // and not as a difference between two lists.
        QVERIFY2(read.ok, qPrintable(read.error.message));
        QCOMPARE(read.notes, expected);
    }

    void opmlNestedTwentyDeep()
    {
        QByteArray file = "<opml version=\"2.0\"><body>";
        for (int i = 1; i <= 20; ++i)
            file += "<outline text=\"L" + QByteArray::number(i) + "\">";
        for (int i = 1; i <= 20; ++i)
            file += "</outline>";
        // Comes after all twenty levels are closed, so it must be back at level 1. A reader that
        // lost count of a closing tag would put it deeper.
        file += "<outline text=\"Top\"/></body></opml>";
        const Read read = readWith(readOpml, file);
        QVERIFY(read.ok);
        QCOMPARE(read.notes.size(), 21);
        for (int i = 0; i < 20; ++i)
            QCOMPARE(read.notes[i], N(QStringLiteral("L%1").arg(i + 1), "", quint32(i + 1)));
        QCOMPARE(read.notes[20], N("Top", "", 1));
    }

    // The outline is read without recursion, however deep the file nests.
    void opmlNestedHundredThousandDeep()
    {
        constexpr int kDepth = 100000;
        QByteArray file = "<opml version=\"2.0\"><body>";
        for (int i = 0; i < kDepth; ++i)
            file += "<outline text=\"x\">";
        for (int i = 0; i < kDepth; ++i)
            file += "</outline>";
        file += "</body></opml>";
        const Read read = readWith(readOpml, file);
        QVERIFY2(read.ok, qPrintable(read.error.message));
        QCOMPARE(read.notes.size(), kDepth);
        // The last note read is the innermost one, so its level equals the depth of the file:
        // 100000 openings give level 100000.
        QCOMPARE(read.notes.last().level, quint32(kDepth));
    }

    void opmlWriter()
    {
        // Notes that give no fourth value take the default picture of a TestNote, which appears as
        // jotterwickIcon="2" in the expected bytes. Unlike the reader, the writer leaves line
        // breaks as they are: CR LF, LF and CR are each written as their own character references,
        // because a raw break in an attribute would be read back as a space.
        const QList<TestNote> notes = {
            {"A & \"B\" <c>", "line\r\nbreak\nlf\rcr\ttab", 1, 3},
            {"Child", "", 2},
            {QStringLiteral(u"Grand \U0001F600"), "", 3},
            {"Back", QStringLiteral(u"bell\u0007 nul\u0000 bad\uFFFE lone\xD800!"), 1},
        };
        // Starts at a value no count can have, so a count that was never stored cannot pass for a
        // real one.
        qint64 leftOut = -1;
        const QByteArray bytes = written(OutlineExporter::OpmlFile, notes, "Trip <1>", &leftOut);
        QCOMPARE(
            bytes,
            QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<opml version=\"2.0\">\n"
                       "  <head>\n"
                       "    <title>Trip &lt;1&gt;</title>\n"
                       "  </head>\n"
                       "  <body>\n"
                       "    <outline text=\"A &amp; &quot;B&quot; &lt;c&gt;\" "
                       "_note=\"line&#13;&#10;break&#10;lf&#13;cr&#9;tab\" "
                       "jotterwickIcon=\"3\">\n"
                       "      <outline text=\"Child\" jotterwickIcon=\"2\">\n"
                       "        <outline text=\"Grand \xF0\x9F\x98\x80\" jotterwickIcon=\"2\"/>\n"
                       "      </outline>\n"
                       "    </outline>\n"
                       "    <outline text=\"Back\" _note=\"bell nul bad lone!\" "
                       "jotterwickIcon=\"2\"/>\n"
                       "  </body>\n"
                       "</opml>\n"));
        // The four are U+0007, U+0000, U+FFFE and the surrogate U+D800 without its partner, none
        // of which XML 1.0 can hold. The emoji in "Grand" is also made of two surrogates, but as a
        // complete pair it is one valid character and is written as four UTF-8 bytes.
        QCOMPARE(leftOut, 4);
    }

    // Levels a foreign file skipped are nested as the outline shows them: a level never met
    // before returns to the top.
    void opmlWriterNestsSkippedLevels()
    {
        // Traced: b at level 4 is nested one deeper than a at level 1. Level 2 of c was not met
        // before, so c closes both and stands at the top. d at level 5 then becomes a child of c.
        // Notes built with N() are written without a picture attribute.
        const QByteArray bytes = written(OutlineExporter::OpmlFile, {N("a", "", 1), N("b", "", 4),
                                                                     N("c", "", 2), N("d", "", 5)});
        QVERIFY2(bytes.contains("    <outline text=\"a\">\n      <outline text=\"b\"/>\n"
                                "    </outline>\n    <outline text=\"c\">\n"
                                "      <outline text=\"d\"/>\n    </outline>\n  </body>"),
                 bytes.constData());
    }

    void opmlRoundTrip()
    {
        // A constant seed makes the outlines the same on each run, so a failing round can be
        // repeated.
        QRandomGenerator random(20261217);
        // CR LF is the only line break among the pieces, because the reader turns a lone LF or CR
        // into CR LF and such a text would not come back as it was. Tabs and breaks must travel as
        // character references; written raw, they would be spaces after reading.
        const QStringList pieces = {"word ",
                                    "&",
                                    "<",
                                    ">",
                                    "\"",
                                    "'",
                                    "\t",
                                    "\r\n",
                                    QStringLiteral(u"\u00e9"),
                                    QStringLiteral(u"\u4e2d"),
                                    QStringLiteral(u"\U0001F600"),
                                    "]]>",
                                    "  ",
                                    "#",
                                    "\\"};
        for (int round = 0; round < 5; ++round) {
            const QList<TestNote> notes = randomOutline(random, 200, 12, pieces);
            const Read read = readWith(readOpml, written(OutlineExporter::OpmlFile, notes));
            QVERIFY2(read.ok, qPrintable(read.error.message));
            QCOMPARE(read.notes, notes);
        }
    }

    // --- Markdown

    void markdown_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QList<TestNote>>("expected");

        // A hard break is the line break it shows; two spaces that end a paragraph are kept.
        QTest::newRow("ATX headings, text verbatim, closing sequences")
            << QByteArray("# Pack ##\n\n* Boots\n* **Map**\n\n## Food #\n"
                          "Bread  \nand *jam*  \n### C# #\n")
            << QList<TestNote>{N("Pack", "* Boots\r\n* **Map**", 1),
                               N("Food", "Bread\r\nand *jam*  ", 2), N("C#", "", 3)};
        // In a paragraph, quote or list item the two spaces before a break are mere markup and are
        // dropped: "> q  " becomes "> q". In the fenced block and in the lines indented by four
        // spaces they are content, so "c  " and "e  " keep them.
        QTest::newRow("hard breaks in quotes and lists, not in code")
            << QByteArray("# A\n\n> q  \n> r\n- i  \n  j\n\n```\nc  \nd\n```\n    e  \n    f\n")
            << QList<TestNote>{N("A",
                                 "> q\r\n> r\r\n- i\r\n  j\r\n\r\n```\r\nc  \r\nd\r\n```\r\n"
                                 "    e  \r\n    f",
                                 1)};
        // References for a space, a tab and an ampersand are undone, the ones the writer produces
        // for titles. This happens once: "&amp;amp;" becomes "&amp;" and is not decoded again.
        // "&#233;" stays as it stands in the file.
        QTest::newRow("character references in titles")
            << QByteArray("# &#32;T1&#9;&#32;\n## AT&T &amp;amp; &#233;\n")
            << QList<TestNote>{N(" T1\t ", "", 1), N("AT&T &amp; &#233;", "", 2)};
        QTest::newRow("a # line in a code block is text")
            << QByteArray("# Code\n\n```sh\n# not a heading\nls\n```\n\n    # indented code\n"
                          "# Next\n")
            << QList<TestNote>{
                   N("Code", "```sh\r\n# not a heading\r\nls\r\n```\r\n\r\n    # indented code", 1),
                   N("Next", "", 1)};
        // An underline of = gives level 1 and one of - level 2. A heading that spans two lines
        // becomes one title joined by a space, and the Markdown inside it is kept as written.
        QTest::newRow("Setext headings")
            << QByteArray("Title\n=====\nbody\n\nSub *raw*\nline\n---\ntext\n")
            << QList<TestNote>{N("Title", "body", 1), N("Sub *raw* line", "text", 2)};
        // Three hashes are the shallowest here and count as level 1. B has five but is one step
        // below A, so it gets 2, and C gets 3. E has four and also gets 2, since what matters is
        // the heading above it, not the number of hashes.
        QTest::newRow("levels counted from the shallowest, skips nested one deeper")
            << QByteArray("### A\n##### B\n###### C\n### D\n#### E\n")
            << QList<TestNote>{N("A", "", 1), N("B", "", 2), N("C", "", 3), N("D", "", 1),
                               N("E", "", 2)};
        // The note for the leading text stands beside the first heading at level 1, not above it
        // as its parent. Blank lines around the text are dropped.
        QTest::newRow("text before the first heading is a note named after the file")
            << QByteArray("\nIntro line\n\n# First\n")
            << QList<TestNote>{N("Trip plans", "Intro line", 1), N("First", "", 1)};
        QTest::newRow("no headings at all")
            << QByteArray("Just a list:\r\n- one\r\n- two\r\n")
            << QList<TestNote>{N("Trip plans", "Just a list:\r\n- one\r\n- two", 1)};
        // A heading splits the file only when it is at the top level of the document; inside a
        // list item or a quote it belongs to the text of the note around it.
        QTest::newRow("headings in lists and quotes stay text")
            << QByteArray("# A\n\n- # in a list\n> # quoted\n")
            << QList<TestNote>{N("A", "- # in a list\r\n> # quoted", 1)};
        // One backslash goes where it stands at the start of a line, after up to a few spaces, and
        // hides a heading, an underline, a fence or a comment. It stays in mid-line, before "*",
        // before "#tag", which without a space is no heading, in "\\path", and inside code. A line
        // that starts with two backslashes before "# " keeps one, which is how a note's own
        // backslash survives the export.
        QTest::newRow("the writer's escapes are taken away once")
            << QByteArray("# A\n\n\\# hash\n  \\\\# two\n\\===\n \\---\nnot\\# this\n\\*kept\n"
                          "\\```\n\\~~~ x\n\\<!--\n\\#tag\n\\\\path\n\n```\n\\# in code\n```\n")
            << QList<TestNote>{N("A",
                                 "# hash\r\n  \\# two\r\n===\r\n ---\r\nnot\\# this\r\n\\*kept\r\n"
                                 "```\r\n~~~ x\r\n<!--\r\n\\#tag\r\n\\\\path\r\n\r\n```\r\n"
                                 "\\# in code\r\n```",
                                 1)};
        // The byte E9 followed by a line break is not valid UTF-8, so the file is read in the
        // other encoding and is not refused.
        QTest::newRow("not UTF-8: read as ISO-8859-1")
            << QByteArray("# Caf\xE9\n") << QList<TestNote>{N(QStringLiteral(u"Caf\u00e9"), "", 1)};
    }

    void markdown()
    {
        QFETCH(QByteArray, file);
        QFETCH(QList<TestNote>, expected);
        const Read read = readWith(readMarkdown, file);
        QVERIFY2(read.ok, qPrintable(read.error.message));
        QCOMPARE(read.notes, expected);
    }

    void markdownWriter()
    {
        // The first text mixes lines that need a backslash with lines that do not. "#x" has no
        // space after the hash, and "    # code" continues a paragraph, so neither can be a
        // heading. "\# kept" gains a second backslash so that reading takes away just one. "- - -"
        // is a rule and not paragraph text, so the line before it needs no two spaces for a hard
        // break, and the "---" after it has nothing above to underline.
        QList<TestNote> notes = {
            N("Pack",
              "# not a heading\r\n   #x\r\n    # code\r\n\\path\r\n\\# kept\r\n===\r\n- - -\r\n"
              "---  \r\ntext #\r\n#hashtag",
              1),
            N("C#", "", 2), N("", "after empty title", 2),
            // Code keeps its lines as they are; a fence left open is text.
            N(" Spaced\t", "```sh\r\n# comment\r\n```\r\nBoots\r\nMap", 2),
            N("AT&T &amp; &#32;x", "~~~\r\n# open fence", 2),
            N("   ", "<!-- open comment\r\n# after it\r\n\r\n<div>\r\n# in html\r\n</div>", 2)};
        // Markdown has six heading levels, so levels 7 and 8 are written with six hashes and a
        // number that tells the position. L7 is 1.5.1.1.1.1.1.: the 5 is there because five notes
        // at level 2 precede it under Pack, the last of them its ancestor.
        for (quint32 level = 3; level <= 8; ++level)
            notes.append(N(QStringLiteral("L%1").arg(level), "", level));
        // Second child under L7, so its number ends in 1.2. where that of L8 ends in 1.1.
        notes.append(N("Sibling", "", 8));
        // Up from level 8 to 7 and down again: the deeper counter starts over.
        notes.append(N("Climb", "", 7));
        notes.append(N("Down", "", 8));
        // A heading and a text are each followed by a blank line, so the output ends with one too.
        // In titles, "AT&T" keeps its plain ampersand because it starts no reference, while
        // "&amp;" and "&#32;" get theirs escaped. Lines inside the closed fence and the div block
        // get neither backslashes nor added spaces.
        QCOMPARE(written(OutlineExporter::MarkdownFile, notes),
                 QByteArray("# Pack\n\n\\# not a heading  \n   #x  \n    # code  \n\\path  \n"
                            "\\\\# kept  \n\\===\n- - -\n---  \ntext #  \n#hashtag\n\n"
                            "## C# #\n\n"
                            "##\n\nafter empty title\n\n"
                            "## &#32;Spaced&#9;\n\n```sh\n# comment\n```\nBoots  \nMap\n\n"
                            "## AT&T &amp;amp; &amp;#32;x\n\n\\~~~  \n\\# open fence\n\n"
                            "## &#32;&#32;&#32;\n\n\\<!-- open comment  \n\\# after it\n\n"
                            "<div>\n# in html\n</div>\n\n"
                            "### L3\n\n#### L4\n\n##### L5\n\n###### L6\n\n"
                            "###### 1.5.1.1.1.1.1. L7\n\n"
                            "###### 1.5.1.1.1.1.1.1. L8\n\n"
                            "###### 1.5.1.1.1.1.1.2. Sibling\n\n"
                            "###### 1.5.1.1.1.1.2. Climb\n\n"
                            "###### 1.5.1.1.1.1.2.1. Down\n\n"));
    }

    // What a Markdown viewer shows of the export, as the CommonMark reference renderer makes it:
    // each note's text as it reads, then the next note's heading.
    void markdownRendersAsTheNoteReads_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        // Holds the HTML of the tested note alone; the test appends the heading of the note that
        // follows.
        QTest::addColumn<QByteArray>("html");

        QTest::newRow("line breaks") << "Pack"
                                     << "Boots\r\nMap\r\n\r\nTent"
                                     << QByteArray("<h1>Pack</h1>\n<p>Boots<br />\nMap</p>\n"
                                                   "<p>Tent</p>\n");
        // Spaces written raw at the ends of a heading would be stripped by the renderer. As
        // character references they reach the page.
        QTest::newRow("outer spaces of a title") << " T1 \t"
                                                 << "" << QByteArray("<h1> T1 \t</h1>\n");
        // The two spaces after "ls" are the note's own. None are added to the lines of a code
        // block, where they would show up as content.
        QTest::newRow("# in a fenced code block")
            << "Code"
            << "```sh\r\n# comment\r\nls  \r\n```"
            << QByteArray("<h1>Code</h1>\n<pre><code class=\"language-sh\"># comment\nls  \n"
                          "</code></pre>\n");
        // Unescaped, the first line would be a heading, and "---" would turn the lines above it
        // into one.
        QTest::newRow("heading and underline lines")
            << "T"
            << "# not a heading\r\nline\r\n---\r\n==="
            << QByteArray("<h1>T</h1>\n<p># not a heading<br />\nline<br />\n---<br />\n"
                          "===</p>\n");
        // A fence that is never closed runs to the end of the document and would swallow the
        // headings of the notes after it, so it is escaped and shown as text.
        QTest::newRow("a fence left open")
            << "T"
            << "```\r\n# x" << QByteArray("<h1>T</h1>\n<p>```<br />\n# x</p>\n");
        QTest::newRow("a comment left open")
            << "T"
            << "<!-- x\r\ny" << QByteArray("<h1>T</h1>\n<p>&lt;!-- x<br />\ny</p>\n");
        // "c" has no marker but directly follows an item, so it continues the item's paragraph and
        // needs a hard break to appear on its own line.
        QTest::newRow("lists and quotes") << "T"
                                          << "- a\r\n- b\r\nc\r\n\r\n> q\r\n> r"
                                          << QByteArray("<h1>T</h1>\n<ul>\n<li>a</li>\n"
                                                        "<li>b<br />\nc</li>\n</ul>\n"
                                                        "<blockquote>\n<p>q<br />\nr</p>\n"
                                                        "</blockquote>\n");
        // The escapes cover what would break the outline apart, not the note's own markup:
        // emphasis stays emphasis, and the backslash the note already has before "#7" works as
        // Markdown's escape.
        QTest::newRow("Markdown in the note stays Markdown")
            << "*T*"
            << "*jam* and \\#7\r\n#hashtag"
            << QByteArray("<h1><em>T</em></h1>\n<p><em>jam</em> and #7<br />\n#hashtag</p>\n");
    }

    void markdownRendersAsTheNoteReads()
    {
        QFETCH(QString, title);
        QFETCH(QString, text);
        QFETCH(QByteArray, html);
        // The local variable hides the helper of the same name, so the call needs the leading
        // "::".
        const QByteArray written =
            ::written(OutlineExporter::MarkdownFile, {N(title, text, 1), N("Next", "", 1)});
        // cmark allocates the HTML with malloc and leaves it to the caller to release.
        char* rendered =
            cmark_markdown_to_html(written.constData(), size_t(written.size()), CMARK_OPT_DEFAULT);
        // Copies the string, so the buffer can be released before the comparison. A failing
        // QCOMPARE returns from the function at once and would leak it otherwise.
        const QByteArray shown(rendered);
        free(rendered);
        // The second heading shows that nothing in the note's text reached past its end.
        QCOMPARE(shown, html + "<h1>Next</h1>\n");
        // And read back as it was.
        const Read read = readWith(readMarkdown, written);
        QVERIFY2(read.ok, qPrintable(read.error.message));
        QCOMPARE(read.notes, (QList<TestNote>{N(title, text, 1), N("Next", "", 1)}));
    }

    void markdownRoundTrip()
    {
        QRandomGenerator random(17122026);
        // Lines a reader could take for headings, underlines, escapes, code fences (closed or
        // left open), HTML blocks of every kind, hard breaks and link definitions; titles with
        // spaces at either end and what looks like a character reference.
        const QStringList pieces = {"word ",
                                    "\r\n",
                                    "\r\n# ",
                                    "\r\n  ## ",
                                    "\r\n\\",
                                    "\r\n===",
                                    "\r\n---",
                                    "\r\n- ",
                                    "\r\n> ",
                                    "\r\n    # ",
                                    "#",
                                    "*",
                                    "\\",
                                    "\r\n",
                                    "\t",
                                    "\r\n```",
                                    "\r\n~~~",
                                    "\r\n````",
                                    "`",
                                    "\r\n   ```x",
                                    "\r\n<!-- ",
                                    "-->",
                                    "\r\n<div>",
                                    "\r\n<script>",
                                    "</script>",
                                    "\r\n<?",
                                    "?>",
                                    "\r\n<![CDATA[",
                                    "]]>",
                                    "\r\n<!X",
                                    ">",
                                    "  ",
                                    "  \r\n",
                                    "&#32;",
                                    "&amp;",
                                    "&",
                                    "\r\n2) ",
                                    "\r\n42 ",
                                    "\r\n[x]: /y",
                                    "\r\n1. ",
                                    "\r\n\r\n",
                                    "\r\n    ",
                                    "\r\n\t",
                                    "<",
                                    QStringLiteral(u"\u00e9")};
        // The empty string is listed twice, so a third of the draws at each end of a title add no
        // space.
        const QStringList outer = {"", "", " ", "  ", "\t", " \t "};
        for (int round = 0; round < 10; ++round) {
            // Six is the deepest heading Markdown has. Deeper notes are written as numbered
            // headings, as in markdownWriter(), and could not come back at their own level.
            QList<TestNote> notes = randomOutline(random, 200, 6, pieces);
            for (TestNote& note : notes) {
                note.title.prepend(outer[int(random.bounded(outer.size()))]);
                note.title.append(outer[int(random.bounded(outer.size()))]);
            }
            const QByteArray written = ::written(OutlineExporter::MarkdownFile, notes);
            const Read read = readWith(readMarkdown, written);
            QVERIFY2(read.ok, qPrintable(read.error.message));
            // Must come before the loop, which indexes both lists by the same i and would run past
            // the end of a shorter result.
            QCOMPARE(read.notes.size(), notes.size());
            for (qsizetype i = 0; i < notes.size(); ++i) {
                // Title, text and level are compared one by one; the random pictures from
                // randomOutline() are left out.
                QCOMPARE(read.notes[i].title, notes[i].title);
                QCOMPARE(read.notes[i].text, notes[i].text);
                QCOMPARE(read.notes[i].level, notes[i].level);
            }
        }
    }

    // --- indented text

    void indentedText_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QList<TestNote>>("expected");
        // Blank lines make no note and do not interrupt the nesting, so D is still a child of A.
        // The spaces after D are dropped.
        QTest::newRow("tabs") << QByteArray("A\n\tB\n\t\tC\n\n\tD  \nE\n")
                              << QList<TestNote>{N("A", "", 1), N("B", "", 2), N("C", "", 3),
                                                 N("D", "", 2), N("E", "", 1)};
        // The smallest indent is three spaces, so 3, 6 and 9 spaces give levels 2, 3 and 4. The
        // line of three spaces is blank and makes no note, and the last line counts although no
        // break ends it.
        QTest::newRow("smallest run of spaces is one level")
            << QByteArray("A\r\n   B\r\n      C\r\n   \r\n         D\r\nE")
            << QList<TestNote>{N("A", "", 1), N("B", "", 2), N("C", "", 3), N("D", "", 4),
                               N("E", "", 1)};
        // B has three tabs but follows a note at level 1, so it gets level 2. C is deeper than B
        // and gets 3. D with its single tab is at level 2 again, next to B.
        QTest::newRow("too deep a line is the child of the one before")
            << QByteArray("A\n\t\t\tB\n\t\t\t\tC\n\tD\n")
            << QList<TestNote>{N("A", "", 1), N("B", "", 2), N("C", "", 3), N("D", "", 2)};
    }

    void indentedText()
    {
        QFETCH(QByteArray, file);
        QFETCH(QList<TestNote>, expected);
        const Read read = readWith(readIndentedText, file);
        QVERIFY2(read.ok, qPrintable(read.error.message));
        QCOMPARE(read.notes, expected);
    }

    // --- refused files

    void importFromFileReportsFileErrors()
    {
        QTemporaryDir dir;
        NoteList nodes;
        const OutlineFormat& opml = *findOutlineFormat("opml");
        OutlineImport imported = importOutline(
            opml, NativePath::fromString(dir.filePath(QStringLiteral("missing.opml"))), nodes,
            true);
        QVERIFY(!imported.ok);
        QVERIFY2(imported.message.contains(QStringLiteral("missing.opml")),
                 qPrintable(imported.message));
        // The directory exists but is no file, and the message has to say so.
        imported = importOutline(opml, NativePath::fromString(dir.path()), nodes, true);
        QVERIFY(!imported.ok);
        QVERIFY2(imported.message.contains(QStringLiteral("a folder")),
                 qPrintable(imported.message));

        const QString good = dir.filePath(QStringLiteral("good.opml"));
        QFile file(good);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<opml><body><outline text=\"x\"/></body></opml>");
        // Closing writes out what is still buffered; the import opens the file anew by its path
        // and would otherwise find it incomplete.
        file.close();
        imported = importOutline(opml, NativePath::fromString(good), nodes, true);
        QVERIFY2(imported.ok, qPrintable(imported.message));
        // The same list went through both failed imports, so finding this one note also shows that
        // they left nothing behind in it.
        QCOMPARE(notes(nodes), QList<TestNote>{N("x", "", 1)});
    }

    // A device that fails part-way reports the device's reason; nothing is taken as written.
    void writersReportWriteFailures()
    {
        // The title alone has 3 << 20 = 3145728 characters, far more than the 1000 given to the
        // device, so neither format can finish.
        const NoteList nodes = make({N(QString(3 << 20, QLatin1Char('x')), "", 1)});
        for (const OutlineExporter::Kind kind :
             {OutlineExporter::OpmlFile, OutlineExporter::MarkdownFile}) {
            FailingDevice device(1000);
            device.open(QIODevice::WriteOnly);
            QString error;
            QVERIFY(!OutlineExporter(nodes).write(kind, &device, &error));
            QVERIFY(!error.isEmpty());
        }
    }

    void markdownRefusesOutlinesTooDeepToNumber()
    {
        QList<TestNote> notes;
        // A single chain in which each note is the child of the one before, down to level 1001.
        // The number of a note that deep would have 1001 parts.
        for (quint32 level = 1; level <= 1001; ++level)
            notes.append(N("x", "", level));
        const NoteList nodes = make(notes);
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QString error;
        QVERIFY(!OutlineExporter(nodes).write(OutlineExporter::MarkdownFile, &buffer, &error));
        QVERIFY2(error.contains(QStringLiteral("1001")), qPrintable(error));
        // The refusal comes before the first byte is written, so no half-finished export is left
        // behind.
        QCOMPARE(buffer.size(), 0);
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The moc file is included after
// the class because Q_OBJECT is used in a source file and not in a header.
QTEST_GUILESS_MAIN(TestFormats)
#include "test_formats.moc"
