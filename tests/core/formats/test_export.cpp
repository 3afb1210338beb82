// SPDX-License-Identifier: GPL-3.0-or-later
#include "FailingDevice.h"
#include "FilePrivileges.h"
#include "FileSizeLimit.h"
#include "HtmlPage.h"
#include "NoteLists.h"
#include "core/formats/OutlineExporter.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <csignal>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

using Kind = OutlineExporter::Kind;
using Encoding = OutlineExporter::Encoding;

// Runs one whole export into memory. A failed write is only logged, and whatever reached the
// buffer is returned, so callers notice a failure as bytes that differ from the expected ones.
QByteArray exported(const NoteList& list, Kind kind, bool numbered,
                    Encoding encoding = Encoding::Automatic)
{
    OutlineExporter exporter(list);
    exporter.setNumberHeadings(numbered);
    exporter.setEncoding(encoding);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QString error;
    if (!exporter.write(kind, &buffer, &error))
        qWarning("export failed: %s", qPrintable(error));
    return buffer.data();
}

// Returns a marker text on failure rather than an empty string, because an empty outline
// legitimately gives empty clipboard text and the two must stay distinguishable.
QString clipboardText(const NoteList& list, bool numbered)
{
    OutlineExporter exporter(list);
    exporter.setNumberHeadings(numbered);
    QString text;
    if (!exporter.buildClipboardText(&text))
        return QStringLiteral("<failed>");
    return text;
}

// The heading numbers a numbered export gives notes of these levels, read off the clipboard text
// of notes whose titles and texts are empty.
QStringList numbers(const QList<quint32>& levels)
{
    QList<TestNote> notes;
    for (quint32 level : levels)
        notes.append({QString(), QString(), level});
    // With title and text empty, a note is its number, a tab, the CR LF after the title and the
    // two CR LF after the text. Levels 1 and 2 thus give "1.", "1.1." and an empty last piece.
    QStringList numbers = clipboardText(make(notes), true).split(QStringLiteral("\t\r\n\r\n\r\n"));
    // The separator also ends the last note, so the split leaves one piece too many. A failed
    // export is a single piece, which goes here too, so it shows up as an empty list.
    numbers.removeLast();
    return numbers;
}

// The marker keeps a file that cannot be opened apart from one that exists but is empty.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

QString repeat(const QString& part, int count)
{
    QString s;
    for (int i = 0; i < count; ++i)
        s += part;
    return s;
}

// Each note is given as title, text and level. In the outline below, the second note has no text
// and the third has a CR LF inside its text, so the rows that use it cover both cases.
const QList<TestNote> kShopping = {{QStringLiteral("Shopping"), QStringLiteral("Milk"), 1}};
const QList<TestNote> kOutline = {
    {QStringLiteral("Shopping"), QStringLiteral("Milk"), 1},
    {QStringLiteral("Fruit"), QString(), 2},
    {QStringLiteral("Work"), QStringLiteral("Call\r\nBob"), 1},
};

} // namespace

// QTest passes data columns through the meta-type system, so the note list needs this before
// addColumn and QFETCH can use it. It stands at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(QList<TestNote>)

class TestExport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Kind and encoding travel as plain integers, and fileBytes() casts them back. Since the rows
    // write the kinds as 1, 2 and 3, they also fix those enumerator values: 1 and 2 must give text
    // bytes and 3 a page.
    void fileBytes_data()
    {
        QTest::addColumn<QList<TestNote>>("notes");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("numbered");
        QTest::addColumn<int>("encoding");
        QTest::addColumn<QByteArray>("expected");

        const int automatic = int(Encoding::Automatic);
        const int latin1 = int(Encoding::SingleByte);
        const int utf8 = int(Encoding::Utf8);

        // The text form mixes line endings: CR LF and a lone LF after the title, then CR LF CR LF
        // LF LF after the text. These are exact bytes, so tidying them to one style would break
        // the format the rows hold fast.
        const QByteArray shopping = "Shopping\r\n\nMilk\r\n\r\n\n\n";
        QTest::newRow("text") << kShopping << 1 << false << automatic << shopping;
        QTest::newRow("note") << kShopping << 2 << false << automatic << shopping;
        QTest::newRow("html") << kShopping << 3 << false << automatic
                              << kHtmlHead + "<P><B>Shopping</B></P>\nMilk\n\n<P></P>\n" +
                                     kHtmlTail;
        // Without notes a text file is empty even when numbering is on: no separator and no byte
        // order mark is written.
        QTest::newRow("empty outline text")
            << QList<TestNote>() << 1 << true << automatic << QByteArray();
        QTest::newRow("empty outline note")
            << QList<TestNote>() << 2 << false << automatic << QByteArray();
        // A page keeps its head and tail even when no note stands between them.
        QTest::newRow("empty outline html")
            << QList<TestNote>() << 3 << true << automatic << kHtmlHead + kHtmlTail;

        // An empty title or text drops none of the separators around it, so a note with no text
        // still has all the line ends before and after the gap.
        const QList<TestNote> emptyText = {{QStringLiteral("Fruit"), QString(), 1}};
        QTest::newRow("empty text")
            << emptyText << 1 << false << automatic << QByteArray("Fruit\r\n\n\r\n\r\n\n\n");
        QTest::newRow("empty text html")
            << emptyText << 3 << false << automatic
            << kHtmlHead + "<P><B>Fruit</B></P>\n\n<P></P>\n" + kHtmlTail;
        const QList<TestNote> emptyTitle = {{QString(), QStringLiteral("Milk"), 1}};
        QTest::newRow("empty title")
            << emptyTitle << 1 << false << automatic << QByteArray("\r\n\nMilk\r\n\r\n\n\n");
        QTest::newRow("empty title html")
            << emptyTitle << 3 << false << automatic
            << kHtmlHead + "<P><B></B></P>\nMilk\n\n<P></P>\n" + kHtmlTail;
        // The number and its tab are written even when no title follows them.
        QTest::newRow("empty title numbered")
            << emptyTitle << 1 << true << automatic << QByteArray("1.\t\r\n\nMilk\r\n\r\n\n\n");

        // Every character up to U+00FF fits the single-byte form, which is then chosen.
        const QList<TestNote> latin = {{QStringLiteral(u"café"), QStringLiteral(u"ÿ\u00A0x"), 1}};
        QTest::newRow("Latin-1 text")
            << latin << 1 << false << automatic << QByteArray("caf\xE9\r\n\n\xFF\xA0x\r\n\r\n\n\n");
        QTest::newRow("Latin-1 html")
            << latin << 3 << false << automatic
            << kHtmlHead + "<P><B>caf\xE9</B></P>\n\xFF\xA0x\n\n<P></P>\n" + kHtmlTail;
        // An explicit choice overrides the automatic one: é, the single byte E9 in the rows above,
        // becomes C3 A9 here although every character would fit in one byte.
        QTest::newRow("Latin-1, UTF-8 asked for")
            << latin << 1 << false << utf8
            << QByteArray("caf\xC3\xA9\r\n\n\xC3\xBF\xC2\xA0x\r\n\r\n\n\n");

        // é, € and U+1F600 (a surrogate pair): € does not fit, so the whole file is UTF-8, é too.
        const QList<TestNote> wide = {{QStringLiteral(u"é€"), QStringLiteral(u"a\U0001F600b"), 1}};
        // The literal is split before the "b" because a hex escape takes in every hex digit that
        // follows: "\x80b" would be read as one escape, not as the byte 80 and a letter.
        const QByteArray wideUtf8 = "\xC3\xA9\xE2\x82\xAC\r\n\na\xF0\x9F\x98\x80"
                                    "b\r\n\r\n\n\n";
        QTest::newRow("beyond Latin-1") << wide << 1 << false << automatic << wideUtf8;
        QTest::newRow("utf8") << wide << 2 << false << utf8 << wideUtf8;
        // Forced single-byte: one '?' for each character that does not fit, a pair included.
        QTest::newRow("single byte forced")
            << wide << 1 << false << latin1 << QByteArray("\xE9?\r\n\na?b\r\n\r\n\n\n");
        // The halves are added as QChar values because a string literal cannot name a lone
        // surrogate. The "x" between them keeps them from forming a pair, so each counts as a
        // character of its own and the text becomes "?x?".
        const QList<TestNote> lone = {
            {QStringLiteral(u"日本"), QString(QChar(0xD83D)) + u'x' + QChar(0xDE00), 1}};
        QTest::newRow("single byte forced, lone surrogates")
            << lone << 1 << false << latin1 << QByteArray("??\r\n\n?x?\r\n\r\n\n\n");
        // The expected head changes with the encoding: a page written as UTF-8 starts with the
        // UTF-8 head, a single-byte page with the other. The number and its tab stand inside the
        // bold title.
        QTest::newRow("html beyond Latin-1, numbered")
            << wide << 3 << true << automatic
            << kHtmlHeadUtf8 +
                   "<P><B>1.\t\xC3\xA9\xE2\x82\xAC</B></P>\na\xF0\x9F\x98\x80"
                   "b\n\n<P></P>\n" +
                   kHtmlTail;
        // The page goes by the same rule as the text file: € and the surrogate pair become one '?'
        // each, and the head is the single-byte one although the notes hold wider characters.
        QTest::newRow("html single byte forced")
            << wide << 3 << false << latin1
            << kHtmlHead + "<P><B>\xE9?</B></P>\na?b\n\n<P></P>\n" + kHtmlTail;
        // The head follows the encoding in use, not the characters: these notes would fit the
        // single-byte form, yet the UTF-8 head is expected.
        QTest::newRow("html Latin-1, UTF-8 asked for")
            << latin << 3 << false << utf8
            << kHtmlHeadUtf8 + "<P><B>caf\xC3\xA9</B></P>\n\xC3\xBF\xC2\xA0x\n\n<P></P>\n" +
                   kHtmlTail;
        // One character beyond Latin-1 in the last note decides for the whole file, wherever
        // it lies in a long text; U+00FF still fits.
        const QList<TestNote> lastWide = {
            {QStringLiteral(u"café"), QString(), 1},
            {QStringLiteral("B"), QStringLiteral(u"xxxxxxxxx\u0100yyyyyyyyy\u00FF"), 1}};
        // The é of the first note comes out as C3 A9 though only U+0100 in the second note calls
        // for UTF-8. The choice therefore has to be settled before the first title is encoded.
        QTest::newRow("last character decides")
            << lastWide << 1 << false << automatic
            << QByteArray("caf\xC3\xA9\r\n\n\r\n\r\n\n\nB\r\n\nxxxxxxxxx\xC4\x80yyyyyyyyy"
                          "\xC3\xBF\r\n\r\n\n\n");
        // The counterpart to the row above: U+00FF sits where U+0100 was and U+00A0 ends the text,
        // so a limit set one too low, or a check that skips the end, would show.
        const QList<TestNote> longLatin = {
            {QStringLiteral("A"), QStringLiteral(u"xxxxxxxxx\u00FFyyyyyyyyy\u00A0"), 1}};
        QTest::newRow("long Latin-1 text")
            << longLatin << 1 << false << automatic
            << QByteArray("A\r\n\nxxxxxxxxx\xFFyyyyyyyyy\xA0\r\n\r\n\n\n");

        // Titles and texts show as text on the page, never as markup.
        const QList<TestNote> markup = {{QStringLiteral("<script>alert(1)</script>"),
                                         QStringLiteral("<img src=x onerror=\"go()\"> & more"), 1}};
        // The quotation mark is escaped along with <, > and &. The apostrophe is not covered by
        // this row.
        QTest::newRow("markup escaped")
            << markup << 3 << false << automatic
            << kHtmlHead +
                   "<P><B>&lt;script&gt;alert(1)&lt;/script&gt;</B></P>\n"
                   "&lt;img src=x onerror=&quot;go()&quot;&gt; &amp; more\n\n<P></P>\n" +
                   kHtmlTail;
        // The same notes in a text file must come out unchanged, since escaping belongs to the
        // page alone.
        QTest::newRow("markup kept in text files")
            << markup << 1 << false << automatic
            << QByteArray("<script>alert(1)</script>\r\n\n<img src=x onerror=\"go()\"> & "
                          "more\r\n\r\n\n\n");
        // Each line break of a text, CR LF, a lone CR or a lone LF, is one <BR> before its own
        // bytes; a title's breaks stay as they are. Control characters other than the tab are
        // left out, the C1 ones (U+0080..U+009F) and DEL too.
        const QList<TestNote> breaks = {
            {QStringLiteral("a\rb\nc\x01\td&amp;"),
             QStringLiteral(u"1\r\n2\r3\n4\r\r\n5\n\r6\x1b[31m\u009b7\x7f\t8\r\n"), 1}};
        // In "4\r\r\n5" the first CR stands alone and the second pairs with the LF, giving two
        // breaks; in "5\n\r6" LF and CR are no pair, so that is two as well. Of the escape
        // sequence only the control character goes, and "[31m" stays as text. The "&amp;" already
        // in the title is escaped once more.
        QTest::newRow("line breaks and control characters")
            << breaks << 3 << false << automatic
            << kHtmlHead +
                   "<P><B>a\rb\nc\td&amp;amp;</B></P>\n"
                   "1<BR>\r\n2<BR>\r3<BR>\n4<BR>\r<BR>\r\n5<BR>\n<BR>\r6[31m7\t8<BR>\r\n\n\n"
                   "<P></P>\n" +
                   kHtmlTail;
        // U+009B would take one byte in the single-byte form but two in UTF-8, so its removal is
        // checked in both. The rest of the body is ASCII and must be the same in either form.
        QTest::newRow("line breaks and control characters, UTF-8")
            << breaks << 3 << false << utf8
            << kHtmlHeadUtf8 +
                   "<P><B>a\rb\nc\td&amp;amp;</B></P>\n"
                   "1<BR>\r\n2<BR>\r3<BR>\n4<BR>\r<BR>\r\n5<BR>\n<BR>\r6[31m7\t8<BR>\r\n\n\n"
                   "<P></P>\n" +
                   kHtmlTail;

        // Markup and line breaks amid characters of other scripts, in both forms.
        const QList<TestNote> mixed = {
            {QStringLiteral(u"Ω&日\x01"), QStringLiteral(u"é<b>\r\n\U0001F642\"ÿ\n\u0085x"), 1}};
        // U+0085 is dropped like the other C1 characters and does not count as a line break: only
        // the CR LF and the lone LF give a <BR>, and the "x" follows the second one directly.
        QTest::newRow("html mixed scripts")
            << mixed << 3 << false << automatic
            << kHtmlHeadUtf8 +
                   "<P><B>\xCE\xA9&amp;\xE6\x97\xA5</B></P>\n\xC3\xA9&lt;b&gt;<BR>\r\n"
                   "\xF0\x9F\x99\x82&quot;\xC3\xBF<BR>\nx\n\n<P></P>\n" +
                   kHtmlTail;
        // Ω, 日 and the surrogate pair each turn into one '?', while é and ÿ keep their bytes E9
        // and FF. The entities and breaks match the UTF-8 row.
        QTest::newRow("html mixed scripts, single byte forced")
            << mixed << 3 << false << latin1
            << kHtmlHead +
                   "<P><B>?&amp;?</B></P>\n\xE9&lt;b&gt;<BR>\r\n?&quot;\xFF<BR>\nx\n\n<P></P>\n" +
                   kHtmlTail;

        // The middle note of the outline has no text, so its title's line ends run straight into
        // those that close the note.
        const QByteArray outlineTail = "Fruit\r\n\n\r\n\r\n\n\n";
        QTest::newRow("outline plain")
            << kOutline << 1 << false << automatic
            << shopping + outlineTail + "Work\r\n\nCall\r\nBob\r\n\r\n\n\n";
        QTest::newRow("outline numbered")
            << kOutline << 1 << true << automatic
            << "1.\t" + shopping + "1.1.\t" + outlineTail + "2.\tWork\r\n\nCall\r\nBob\r\n\r\n\n\n";
        // Numbers go inside the bold title, and the CR LF in the last note's text gains a <BR>
        // that the text rows do not have.
        QTest::newRow("outline numbered html")
            << kOutline << 3 << true << automatic
            << kHtmlHead +
                   "<P><B>1.\tShopping</B></P>\nMilk\n\n<P></P>\n"
                   "<P><B>1.1.\tFruit</B></P>\n\n<P></P>\n"
                   "<P><B>2.\tWork</B></P>\nCall<BR>\r\nBob\n\n<P></P>\n" +
                   kHtmlTail;
    }

    void fileBytes()
    {
        QFETCH(QList<TestNote>, notes);
        QFETCH(int, kind);
        QFETCH(bool, numbered);
        QFETCH(int, encoding);
        QFETCH(QByteArray, expected);
        const NoteList list = make(notes);
        const QByteArray bytes =
            exported(list, static_cast<Kind>(kind), numbered, static_cast<Encoding>(encoding));
        // Comparing hex dumps makes a mismatch readable: control characters and bytes above 7F
        // show in the failure message instead of being garbled.
        QCOMPARE(bytes.toHex(' '), expected.toHex(' '));
    }

    // The clipboard form puts a single CR LF between title and text and has none of the lone LFs
    // of the text file. The :: is needed because this method hides the helper of the same name.
    void clipboardText()
    {
        QCOMPARE(::clipboardText(make(kShopping), false),
                 QStringLiteral("Shopping\r\nMilk\r\n\r\n"));
        QCOMPARE(::clipboardText(make({}), true), QString());
        const QList<TestNote> wide = {{QStringLiteral(u"é€"), QStringLiteral(u"\U0001F600"), 1}};
        QCOMPARE(::clipboardText(make(wide), false), QStringLiteral(u"é€\r\n\U0001F600\r\n\r\n"));
        QCOMPARE(::clipboardText(make(kOutline), true),
                 QStringLiteral("1.\tShopping\r\nMilk\r\n\r\n1.1.\tFruit\r\n\r\n\r\n"
                                "2.\tWork\r\nCall\r\nBob\r\n\r\n"));

        // As bytes: UTF-16LE, no terminating null, whatever the file encoding.
        const QByteArray bytes = exported(make(wide), Kind::Clipboard, false, Encoding::Utf8);
        // The length is given because the data contains zero bytes, at which a plain string
        // constructor would stop. There are ten UTF-16 units, é, €, CR, LF, the two surrogates and
        // two more CR LF, so twenty bytes.
        QCOMPARE(bytes, QByteArray("\xE9\x00\xAC\x20\r\x00\n\x00\x3D\xD8\x00\xDE"
                                   "\r\x00\n\x00\r\x00\n\x00",
                                   20));
    }

    void headingNumbers_data()
    {
        QTest::addColumn<QList<quint32>>("levels");
        QTest::addColumn<QStringList>("numbers");

        QTest::newRow("restart below new parent")
            << QList<quint32>{1, 2, 2, 1, 2} << QStringList{"1.", "1.1.", "1.2.", "2.", "2.1."};
        // Going back to level 2 raises that counter to 2 and clears the deeper ones, so the level
        // 3 note after it is "1.2.1." and does not continue from the earlier "1.1.1.".
        QTest::newRow("level 2 after level 4")
            << QList<quint32>{1, 2, 3, 4, 2, 3}
            << QStringList{"1.", "1.1.", "1.1.1.", "1.1.1.1.", "1.2.", "1.2.1."};
        // A skipped level shows its counter as it stands, at 0, hence "1.0.1.". The level 2 note
        // that follows raises that same counter from 0 to 1 and is "1.1.".
        QTest::newRow("jump 1 to 3")
            << QList<quint32>{1, 3, 2, 3} << QStringList{"1.", "1.0.1.", "1.1.", "1.1.1."};
        // Level 0 counts as level 1: the next top-level number.
        QTest::newRow("level 0") << QList<quint32>{0, 1, 2, 0, 2}
                                 << QStringList{"1.", "2.", "2.1.", "3.", "3.1."};
        // Coming after level 3, level 0 also closes the deeper levels and moves the top-level
        // counter from 1 to 2.
        QTest::newRow("level 0 first below")
            << QList<quint32>{1, 2, 3, 0} << QStringList{"1.", "1.1.", "1.1.1.", "2."};

        // Past the 11 counters there is room from the start, and restarts work the same there.
        QList<quint32> deep;
        QStringList deepNumbers;
        // Each note is the first child of the one before, so level l is "1." repeated l times:
        // level 3 gives "1.1.1.".
        for (quint32 l = 1; l <= 14; ++l) {
            deep.append(l);
            deepNumbers.append(repeat(QStringLiteral("1."), int(l)));
        }
        // After the straight descent, 14 is a sibling, 13 steps back, and the next 14 restarts at
        // 1 below it. Level 12 steps back again, and 15 then skips 13 and 14: eleven ones, "2.",
        // two zeros and "1." make fifteen parts.
        deep << 14 << 13 << 14 << 12 << 15;
        deepNumbers << repeat(QStringLiteral("1."), 13) + "2."
                    << repeat(QStringLiteral("1."), 12) + "2."
                    << repeat(QStringLiteral("1."), 12) + "2.1."
                    << repeat(QStringLiteral("1."), 11) + "2."
                    << repeat(QStringLiteral("1."), 11) + "2.0.0.1.";
        QTest::newRow("fifteen levels") << deep << deepNumbers;
    }

    void headingNumbers()
    {
        QFETCH(QList<quint32>, levels);
        QFETCH(QStringList, numbers);
        // The :: reaches the helper, since QFETCH has just declared a local variable with the same
        // name.
        QCOMPARE(::numbers(levels), numbers);
    }

    void absurdLevel()
    {
        // A note at the bound right after one at level 1 shows a zero for each skipped level, so
        // the number has exactly bound parts: a bound of 5 would give "1.0.0.0.1.". That is why
        // the expected text repeats "0." bound minus 2 times.
        const quint32 bound = OutlineExporter::kMaxNumberedLevel;
        // At the bound numbering still works.
        QCOMPARE(numbers({1, bound}),
                 (QStringList{"1.", "1." + repeat("0.", int(bound) - 2) + "1."}));

        // 4294967295 is the largest value a quint32 holds, so adding one to it would wrap to 0.
        // The first note is ordinary, and only the second makes a numbered export impossible.
        const NoteList list = make({{QStringLiteral("A"), QStringLiteral("x"), 1},
                                    {QStringLiteral("B"), QString(), 4294967295u}});
        OutlineExporter exporter(list);
        exporter.setNumberHeadings(true);
        for (Kind kind : {Kind::Clipboard, Kind::TextFile, Kind::HtmlFile}) {
            QBuffer buffer;
            buffer.open(QIODevice::WriteOnly);
            QString error;
            QVERIFY(!exporter.write(kind, &buffer, &error));
            // The message has to name the level itself, so the user can tell what was refused.
            QVERIFY2(error.contains(QStringLiteral("4294967295")), qPrintable(error));
            QCOMPARE(buffer.size(), 0); // nothing written before the error
        }
        QString text, error;
        QVERIFY(!exporter.buildClipboardText(&text, &error));
        QVERIFY(!error.isEmpty());

        // Without numbers the level plays no part.
        QCOMPARE(exported(list, Kind::TextFile, false),
                 QByteArray("A\r\n\nx\r\n\r\n\n\nB\r\n\n\r\n\r\n\n\n"));
    }

    // Texts that take the writer's less common paths: runs of ASCII just around the length it
    // takes at once, lone surrogates, and a text longer than the pieces it converts long strings
    // in, with surrogate pairs across their joins. Each form must match the plain conversion.
    void textForms_data()
    {
        QTest::addColumn<QString>("text");
        // The lengths lie just below, at and just above 8, then at its double and one beyond, so
        // both full runs and leftover characters are covered.
        for (int n : {7, 8, 9, 16, 17})
            QTest::newRow(qPrintable(QStringLiteral("ASCII %1").arg(n))) << QString(n, u'a');
        // Eight ASCII letters fill one run exactly, and é is the very next character.
        QTest::newRow("ASCII, then one beyond") << QStringLiteral(u"abcdefghé");
        QTest::newRow("words of other scripts")
            << QStringLiteral(u"Привет, Ωμέγα 東京 café \U0001F642!x");
        // The text ends where the second half of a pair would be expected, so the conversion has
        // nothing further to look at.
        QTest::newRow("lone high surrogate at the end") << QStringLiteral(u"abc") + QChar(0xD83D);
        QTest::newRow("lone high surrogate, then ASCII")
            << QStringLiteral(u"abcdefgh") + QChar(0xD83D) + QStringLiteral(u"xyz");
        QTest::newRow("lone low surrogate, then more")
            << QChar(0xDE00) + QStringLiteral(u"é \U0001F642 abcdefghij");
        // The first D800 is followed by another high surrogate, so neither has a partner, yet the
        // proper pair right after them must still come out as one character.
        QTest::newRow("two high surrogates, then a pair")
            << QString(QChar(0xD800)) + QChar(0xD800) + QStringLiteral(u"\U0001F642");

        QString longText;
        while (longText.size() < 200000)
            longText += QStringLiteral(u"some words é € Ωμέγα \U0001F642 ");
        // Each pair starts on the last unit of a 65536-unit stretch, its second half being unit
        // 65536 or 131072. The loop above makes the text at least 200000 units long, so these
        // positions exist and overwriting them leaves the length unchanged.
        for (qsizetype at : {65535, 131071}) {
            longText[at] = QChar(0xD83D);
            longText[at + 1] = QChar(0xDE42);
        }
        QTest::newRow("long text") << longText;
    }
    void textForms()
    {
        QFETCH(QString, text);
        const NoteList list = make({{QStringLiteral("T"), text, 1}});
        const QByteArray end = "\r\n\r\n\n\n";

        // Stateless makes each encode() call complete in itself. A high surrogate at the end of
        // the text would otherwise be held back for the next call, and this encoder is used more
        // than once.
        QStringEncoder utf8(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
        QCOMPARE(exported(list, Kind::TextFile, false, Encoding::Utf8),
                 "T\r\n\n" + QByteArray(utf8.encode(text)) + end);

        // The single-byte form: one '?' for each character beyond U+00FF.
        QByteArray latin1;
        // toUcs4() joins a surrogate pair into one code point, so a pair gives one '?' and not
        // two. A lone surrogate also ends up above U+00FF and gives its own.
        for (uint c : text.toUcs4())
            latin1 += c <= 0xFF ? char(c) : '?';
        QCOMPARE(exported(list, Kind::TextFile, false, Encoding::SingleByte),
                 "T\r\n\n" + latin1 + end);

        // The page encodes a text without markup alike, through its own escaping writer.
        const QByteArray page = "<P><B>T</B></P>\n";
        // Comparing the page with the plain conversion works only while the rows above contain no
        // markup, line breaks or control characters, which the page would change or drop.
        const QByteArray pageEnd = "\n\n<P></P>\n" + kHtmlTail;
        QCOMPARE(exported(list, Kind::HtmlFile, false, Encoding::Utf8),
                 kHtmlHeadUtf8 + page + QByteArray(utf8.encode(text)) + pageEnd);
        QCOMPARE(exported(list, Kind::HtmlFile, false, Encoding::SingleByte),
                 kHtmlHead + page + latin1 + pageEnd);

        const QString clipboard = QStringLiteral("T\r\n") + text + QStringLiteral("\r\n\r\n");
        QByteArray utf16Le;
        // Each unit is split low byte first. Surrogates are not examined, so a lone one is
        // expected on the clipboard unchanged, unlike in the two file encodings.
        for (QChar c : clipboard)
            utf16Le.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
        QCOMPARE(exported(list, Kind::Clipboard, false), utf16Le);
    }

    // A text far longer than the pieces the writer converts at a time, with a CR LF across the
    // join of two pieces: still one line break.
    void htmlLineBreakAcrossPieces()
    {
        const int count = 30000;
        // The padding fills units 0 to 65531. The first "x<y" takes 65532 to 65534, the CR is
        // 65535 and its LF is 65536, the first unit of the next piece. Changing the padding or the
        // repeated text moves the break off the join.
        QString text(65532, u'p');
        QByteArray expected(65532, 'p');
        for (int i = 0; i < count; ++i) {
            text += QStringLiteral("x<y\r\n"); // the first CR is unit 65535
            expected += "x&lt;y<BR>\r\n";
        }
        const NoteList list = make({{QStringLiteral("T"), text, 1}});
        const QByteArray bytes = exported(list, Kind::HtmlFile, false);
        QVERIFY(bytes.startsWith(kHtmlHead + "<P><B>T</B></P>\n"));
        QVERIFY(bytes.endsWith("\n\n<P></P>\n" + kHtmlTail));
        // 16 is the length of the title line "<P><B>T</B></P>" with its LF, so the slice starts at
        // the first byte of the text.
        const QByteArray body = bytes.mid(kHtmlHead.size() + 16, expected.size());
        // A CR LF taken for two breaks at the join would give 30001 here. The count comes before
        // the full comparison because it reports numbers, where the QVERIFY below only says that
        // something differs.
        QCOMPARE(body.count("<BR>"), count);
        QVERIFY(body == expected);
    }

    void largeOutlineAcrossBlocks()
    {
        // Enough notes to fill several blocks; the joins must lose or repeat nothing.
        QList<TestNote> notes;
        const QString text(300, QLatin1Char('x'));
        // The title carries i and the heading number will be i + 1, so a lost, repeated or swapped
        // note changes the bytes even though all the texts are equal.
        for (int i = 0; i < 12000; ++i)
            notes.append({QStringLiteral("N%1").arg(i), text, 1});
        const NoteList list = make(notes);
        const QByteArray bytes = exported(list, Kind::TextFile, true);
        QByteArray expected;
        for (int i = 0; i < 12000; ++i)
            expected += QStringLiteral("%1.\tN%2\r\n\n%3\r\n\r\n\n\n")
                            .arg(i + 1)
                            .arg(i)
                            .arg(text)
                            .toLatin1();
        // The shift binds tighter than the comparison, so this asks for more than 3145728 bytes.
        // It keeps the test meaningful if the notes are ever made shorter or fewer.
        QVERIFY(bytes.size() > 3 << 20);
        QCOMPARE(bytes.size(), expected.size());
        QVERIFY(bytes == expected);

        // A device that fails part-way through reports it.
        FailingDevice device(bytes.size() / 2);
        device.open(QIODevice::WriteOnly);
        OutlineExporter exporter(list);
        QString error;
        QVERIFY(!exporter.write(Kind::TextFile, &device, &error));
        QVERIFY(!error.isEmpty());
    }

    void writeFailures()
    {
        const NoteList list = make(kOutline);
        OutlineExporter exporter(list);
        QString error;

        // A small export goes out in one block at the end, and fails there.
        FailingDevice device(10);
        device.open(QIODevice::WriteOnly);
        QVERIFY(!exporter.write(Kind::HtmlFile, &device, &error));
        QVERIFY(!error.isEmpty());

        // Cleared before each further case, so that a message left from the previous failure
        // cannot satisfy the next check.
        error.clear();
        // This buffer is deliberately never opened, so it accepts no data.
        QBuffer closed;
        QVERIFY(!exporter.write(Kind::TextFile, &closed, &error));
        QVERIFY(!error.isEmpty());

        // A file's own buffer hides the failure until it is flushed; that is still reported.
        QFile full(QStringLiteral("/dev/full"));
        // On Linux /dev/full opens normally and refuses every write for lack of space. Where it
        // does not exist, only this last part is skipped, as the checks above have already run.
        if (!full.open(QIODevice::WriteOnly))
            QSKIP("no /dev/full here");
        error.clear();
        QVERIFY(!exporter.write(Kind::TextFile, &full, &error));
        QVERIFY2(!error.isEmpty(), "the device's reason is passed on");
    }

    // Writing an export file: what each kind of target ends up holding, and that a failure never
    // leaves a file that looks complete.
    void exportToFile_data()
    {
        // The setup text is a keyword that exportToFile() turns into a state of the folder before
        // the export; "none" matches no branch and leaves the folder empty.
        QTest::addColumn<QString>("setup");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("cause");
        QTest::addColumn<QStringList>("filesAfter"); // the folder's entries afterwards

        const QStringList out{QStringLiteral("out.txt")};
        QTest::newRow("new file") << "none" << true << 0 << out;
        QTest::newRow("longer file replaced") << "long file" << true << 0 << out;
        // An existing file must still be exported to when no file can be created beside it, so
        // this row succeeds where the next one, with no file there, is denied.
        QTest::newRow("folder refuses new files, file exists")
            << "locked folder with file" << true << 0 << out;
        QTest::newRow("folder refuses new files, no file")
            << "locked folder" << false << int(FileException::accessDenied) << QStringList();
        QTest::newRow("folder as target")
            << "folder" << false << int(FileException::accessDenied) << out;
        QTest::newRow("missing folder")
            << "missing folder" << false << int(FileException::fileNotFound) << QStringList();
        // Only out.txt may remain: neither a partial new file nor a helper file is allowed to stay
        // behind.
        QTest::newRow("disk full part-way")
            << "file size limit" << false << int(FileException::diskFull) << out;
    }

    void exportToFile()
    {
        QFETCH(QString, setup);
        QFETCH(bool, ok);
        QFETCH(int, cause);
        QFETCH(QStringList, filesAfter);

        QList<TestNote> notes;
        // With 500 characters of text in each of 3000 notes the export exceeds 1.5 million bytes,
        // far beyond the 64 KiB limit of the disk-full row, so that limit strikes in the middle of
        // the data.
        for (int i = 0; i < 3000; ++i)
            notes.append({QStringLiteral("Note %1").arg(i), QString(500, QLatin1Char('t')), 1});
        const NoteList list = make(notes);
        const QByteArray expected = exported(list, Kind::TextFile, false);

        QTemporaryDir dir;
        QString path = dir.filePath(QStringLiteral("out.txt"));
        // The old contents are 4096 bytes longer than the new export. If the file were overwritten
        // without being cut to length, a tail of 'o' would remain and the comparison at the end
        // would fail.
        const QByteArray old(expected.size() + 4096, 'o');
        const auto writeOld = [&] {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(old);
        };
        if (setup == QLatin1String("long file") ||
            setup == QLatin1String("locked folder with file") ||
            setup == QLatin1String("file size limit"))
            writeOld();
        if (setup == QLatin1String("folder"))
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("out.txt")));
        if (setup == QLatin1String("missing folder"))
            path = dir.filePath(QStringLiteral("nowhere/out.txt"));
        // This comes after the old file is written, because a folder without write permission
        // would not let it be created. The prefix matches both locked-folder rows.
        if (setup.startsWith(QLatin1String("locked folder")))
            QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner));

        OutlineExporter::ExportOutcome outcome;
        {
            // Root is not bound by permission bits, so the locked-folder rows mean something only
            // without its rights. This object and the size limit go away with the block, before
            // the folder is restored and inspected.
            WithoutFilePrivileges restricted;
            // A write that takes the file past 64 KiB fails with EFBIG, like a full disk.
            std::optional<FileSizeLimit> limit;
            if (setup == QLatin1String("file size limit"))
                limit.emplace(64 * 1024);
            outcome = OutlineExporter(list).exportToFile(Kind::TextFile, path);
        }
        // Write permission has to come back or the temporary folder could not remove its contents.
        // It is done before the checks, since a failing one leaves the function at once.
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        QCOMPARE(outcome.ok, ok);
        QCOMPARE(int(outcome.cause), cause);
        // Hidden entries are listed as well, so a leftover file whose name starts with a dot is
        // noticed. In the missing-folder row the empty list also shows that "nowhere" was not
        // created.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 filesAfter);
        if (ok) {
            QVERIFY(::fileBytes(path) == expected);
        } else {
            QVERIFY(!outcome.reason.isEmpty());
            QVERIFY(outcome.message(path).contains(path));
            // True for the disk-full row, where the old file must survive byte for byte. The
            // folder target is no file, and the other failing rows have nothing at the path.
            if (QFileInfo(path).isFile())
                QVERIFY2(::fileBytes(path) == old, "a failed export leaves the old file as it was");
        }
    }

    // /proc exists but takes no new files and says so as "no such file": the message gives that
    // reason instead of claiming the file was not found.
    void exportIntoAFolderThatTakesNoFiles()
    {
        const QString path = QStringLiteral("/proc/jotterwick-export-test.txt");
        const OutlineExporter::ExportOutcome outcome =
            OutlineExporter(make({{QStringLiteral("Shopping"), QStringLiteral("Milk"), 1}}))
                .exportToFile(Kind::TextFile, path);
        QVERIFY(!outcome.ok);
        const QString message = outcome.message(path);
        QVERIFY2(!message.contains(QLatin1String("was not found")), qPrintable(message));
        // The folder's name has to appear in the message. The match stops at the parenthesis,
        // leaving the wording of the reason inside it open.
        QVERIFY2(message.contains(QLatin1String("The folder /proc does not take new files (")),
                 qPrintable(message));
        QVERIFY(!QFileInfo::exists(path));
    }

    // A pipe or a device is written as it is, never replaced by a new file.
    void exportToNonRegularFile()
    {
        const NoteList list = make(kOutline);
        QTemporaryDir dir;
        const QString fifo = dir.filePath(QStringLiteral("pipe"));
        QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        QByteArray received;
        // Opening a pipe for writing waits until someone opens it for reading, so the reader needs
        // a thread of its own. Its readAll() returns once the export has closed its end.
        QThread* reader = QThread::create([&] {
            QFile f(fifo);
            if (f.open(QIODevice::ReadOnly))
                received = f.readAll();
        });
        reader->start();
        const auto outcome = OutlineExporter(list).exportToFile(Kind::HtmlFile, fifo);
        // The thread fills "received", so it must have finished before that is compared below.
        reader->wait();
        delete reader;
        QVERIFY(outcome.ok);
        QCOMPARE(received, exported(list, Kind::HtmlFile, false));
        struct stat st
        {
        };
        // Checking the file type after the export shows that the pipe is still there and no
        // regular file took its place.
        QCOMPARE(stat(QFile::encodeName(fifo).constData(), &st), 0);
        QVERIFY(S_ISFIFO(st.st_mode));

        const auto full =
            OutlineExporter(list).exportToFile(Kind::TextFile, QStringLiteral("/dev/full"));
        QVERIFY(!full.ok);
        // The device opens without trouble and fails only when data is written, so the cause must
        // come from the write error and not from opening.
        QCOMPARE(full.cause, FileException::diskFull);
        QVERIFY(QFileInfo(QStringLiteral("/dev/full")).exists());
    }

    // An export over an existing file keeps that file's owner, group and permissions: written in
    // place, after a copy of the old contents was made beside it, where the new file could not
    // be given them.
    void exportKeepsTheFilesOwner_data()
    {
        // The saver is the numeric user who exports. inPlace says whether the file is expected to
        // be rewritten where it stands, with the old contents kept in a copy.
        QTest::addColumn<uint>("saver");
        QTest::addColumn<bool>("inPlace");
        // Root may give a new file to any owner, so the old file can be replaced and no copy is
        // expected to remain.
        QTest::newRow("root exports over a user's file") << 0u << false;
        // User 1235 may write the file through group 2000 but cannot give a new file to user 1234,
        // so replacing it would change the owner. Hence the expected rewrite in place.
        QTest::newRow("a group member exports over a shared file") << 1235u << true;
    }

    void exportKeepsTheFilesOwner()
    {
        QFETCH(uint, saver);
        QFETCH(bool, inPlace);
        const NoteList list = make(kOutline);
        QTemporaryDir dir;
        // A temporary folder is open only to the user who made it. The other user must be able to
        // enter it and create the copy there.
        QCOMPARE(::chmod(QFile::encodeName(dir.path()).constData(), 0777), 0);
        const QString path = dir.filePath(QStringLiteral("out.txt"));
        const QByteArray raw = QFile::encodeName(path);
        const QByteArray old(20000, 'o');
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(old);
        }
        // Giving a file to another user takes root's rights, so this test has to be started with
        // them. It must follow the block above, which closes the file and so gets the old contents
        // onto disk.
        QCOMPARE(::chown(raw.constData(), 1234, 2000), 0);
        QCOMPARE(::chmod(raw.constData(), 0660), 0);

        OutlineExporter::ExportOutcome outcome;
        {
            // User 1235 acts with group 2000, the file's own group, since mode 0660 gives others
            // no access. Root keeps group 0.
            AsFileUser as(saver, saver == 0 ? 0 : 2000);
            outcome = OutlineExporter(list).exportToFile(Kind::TextFile, path);
        }
        QVERIFY2(outcome.ok, qPrintable(outcome.message(path)));
        QVERIFY(::fileBytes(path) == exported(list, Kind::TextFile, false));
        struct stat st = {};
        QCOMPARE(::stat(raw.constData(), &st), 0);
        QCOMPARE(st.st_uid, uid_t(1234));
        QCOMPARE(st.st_gid, gid_t(2000));
        // The mask removes the file-type bits and keeps the permissions along with the set-user,
        // set-group and sticky bits, so an added special bit would be noticed too.
        QCOMPARE(st.st_mode & 07777, mode_t(0660));
        QStringList expected{QStringLiteral("out.txt")};
        if (inPlace) {
            // The copy has the file's name with "~" added. It holds the full old contents and
            // stays after a successful export.
            QVERIFY(::fileBytes(path + QLatin1Char('~')) == old);
            expected << QStringLiteral("out.txt~");
        }
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 expected);
    }

    // A numbered export of a note too deep to number fails before anything is created.
    void exportToFileRefusedCreatesNothing()
    {
        // The first note could be numbered, and only the second, at level 4000000000, is too deep.
        // The refusal must therefore come before a file is opened for the first one.
        const NoteList list = make({{QStringLiteral("A"), QString(), 1},
                                    {QStringLiteral("Deep"), QString(), 4000000000u}});
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("out.txt"));
        OutlineExporter exporter(list);
        exporter.setNumberHeadings(true);
        const auto outcome = exporter.exportToFile(Kind::TextFile, path);
        QVERIFY(!outcome.ok);
        // No file operation failed, so there is no file cause, and message() gives the reason
        // alone without wording about the path.
        QCOMPARE(outcome.cause, FileException::none);
        QCOMPARE(outcome.message(path), outcome.reason);
        QVERIFY(outcome.reason.contains(QLatin1String("4000000000")));
        QVERIFY(!QFileInfo::exists(path));
    }

    void normalizeExportPath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        // Raw strings show the backslashes as they are. Of two leading ones the first is dropped;
        // the one further inside the path stays.
        QTest::newRow("two backslashes") << R"(\\My Documents\out.txt)"
                                         << R"(\My Documents\out.txt)";
        QTest::newRow("one backslash") << R"(\My Documents\out.txt)"
                                       << R"(\My Documents\out.txt)";
        QTest::newRow("backslash second") << R"(a\out.txt)"
                                          << R"(a\out.txt)";
        QTest::newRow("slash second") << "a/out.txt"
                                      << "a/out.txt";
        QTest::newRow("absolute") << "/home/u/out.txt"
                                  << "/home/u/out.txt";
        // Only backslashes are shortened: a leading pair of forward slashes is kept as it is.
        QTest::newRow("two slashes") << "//out.txt"
                                     << "//out.txt";
        // The shortest path that changes: two characters become one, with nothing after them.
        QTest::newRow("only backslashes") << R"(\\)"
                                          << R"(\)";
        // An empty path has no first or second character to look at and must come back empty.
        QTest::newRow("empty") << ""
                               << "";
    }

    void normalizeExportPath()
    {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        QCOMPARE(OutlineExporter::normalizeExportPath(path), expected);
    }
};

// Runs the tests with a QCoreApplication, so no display is needed; the clipboard form is checked
// as text and bytes, not through a real clipboard. The moc output is included after it because the
// Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestExport)
#include "test_export.moc"
