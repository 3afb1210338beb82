// SPDX-License-Identifier: GPL-3.0-or-later
#include "Gzip.h"

#include "core/formats/CherryTreeReader.h"
#include "core/formats/ImportLimits.h"
#include "core/formats/ImportScratchFolder.h"
#include "core/formats/IndentedTextReader.h"
#include "core/formats/MarkdownFormat.h"
#include "core/formats/OpmlFormat.h"
#include "core/formats/OutlineFormats.h"
#include "core/formats/TreeLineReader.h"
#include "core/outline/NoteList.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {

// One expected row of an outline, written as the reader should deliver it. Rows stand in reading
// order, a parent before its children, so the tree is given by the levels alone.
struct TestNote
{
    QString title;
    // Lines are separated by CR LF, whatever line ends the source document had. In the sample rows
    // an empty text means that the text is not checked; compareNotes, in contrast, takes an empty
    // text literally.
    QString text;
    // 1 is the top level and a child is one more than its parent.
    quint32 level;
};

} // namespace

// The macro specialises a template of Qt's in the global namespace, so the anonymous namespace is
// closed before it and opened again after it. It lets lists of TestNote travel as QTest data
// columns and be fetched with QFETCH.
Q_DECLARE_METATYPE(TestNote)

namespace {

// Compares the notes one by one, so a failure names the first note that differs.
void compareNotes(const NoteList& nodes, const QList<TestNote>& expected)
{
    // Stopping at the shorter list keeps both indexes in range. The counts are compared after the
    // loop, so when a note is lost in the middle the failure shows the first note out of place and
    // not just two numbers.
    for (qsizetype i = 0; i < qMin(nodes.count(), expected.size()); ++i) {
        // NoteList counts from 1 and QList from 0, so expected[0] belongs to nodes.at(1).
        const Note* node = nodes.at(i + 1);
        const TestNote& want = expected[i];
        // A failing check returns from this helper, not from the test function that called it.
        // QTest has recorded the failure by then, but the caller goes on with its next statement,
        // so nothing after a call may rely on the notes having matched.
        QVERIFY2(node->title() == want.title && node->text() == want.text &&
                     node->level() == want.level,
                 qPrintable(QStringLiteral("note %1: got [%2] [%3] level %4, want [%5] [%6] "
                                           "level %7")
                                .arg(i + 1)
                                .arg(node->title(), node->text())
                                .arg(node->level())
                                .arg(want.title, want.text)
                                .arg(want.level)));
        // Imported notes carry the same icon and a zero reserved field whichever reader made them,
        // so these two are checked here and have no place in TestNote.
        QCOMPARE(node->icon(), kImportedNoteIcon);
        QCOMPARE(node->reserved(), 0);
    }
    // Reached when the common part agrees; it catches notes that are missing or left over at the
    // end.
    QCOMPARE(nodes.count(), expected.size());
}

// Runs a reader on bytes in memory. The QBuffer is a device with no file behind it, so a reader
// that needs a file must make its own or go by `name`. With the default "in" there is no document
// on disk to find; tests that depend on the place of the file pass its real path.
bool readNotes(OutlineReaderFn reader, const QByteArray& bytes, NoteList& nodes,
               OutlineReadError& error, const QString& name = QStringLiteral("in"))
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return reader(buffer, name, nodes, error);
}

// Two formats with fields of several kinds, HTML in the values, a node shown under two parents.
const QByteArray kTreeLine = R"({
 "formats": [
  {"formatname": "PERSON", "titleline": "{*First*} {*Last*}", "outputlines": ["{*Phone*}"],
   "fields": [{"fieldname": "First", "fieldtype": "Text"}, {"fieldname": "Last", "fieldtype": "Text"},
              {"fieldname": "Phone", "fieldtype": "Text", "lines": 2},
              {"fieldname": "Born", "fieldtype": "Date", "format": "%B %-d, %Y"}]},
  {"formatname": "ENTRY", "titleline": "{*Name*}!! {*!Name*}",
   "fields": [{"fieldname": "Name", "fieldtype": "Text", "prefix": "#"},
              {"fieldname": "Body", "fieldtype": "HtmlText"}]},
  {"formatname": "ROOT", "titleline": "{*Name*}", "fields": [{"fieldname": "Name", "fieldtype": "Text"}]}
 ],
 "nodes": [
  {"uid": "e1", "format": "ENTRY", "data": {"Name": "Line one<br />line two",
   "Body": "<p>First &lt;para&gt;</p><p>Second&#160;one &#x263A; &amp;c</p>"}, "children": ["shared"]},
  {"uid": "r", "format": "ROOT", "data": {"Name": "People &amp; places"}, "children": ["p1", "e1"]},
  {"uid": "p1", "format": "PERSON", "data": {"First": "Ada", "Last": "Lovelace",
   "Phone": "555<br />556", "Born": "1815-12-10", "Stale": "gone"}, "children": ["shared"]},
  {"uid": "shared", "format": "PERSON", "data": {"First": "Solo", "Last": ""}, "children": []},
  {"uid": "second", "format": "ENTRY", "data": {}, "children": []}
 ],
 "properties": {"tlversion": "3.1.5", "topnodes": ["r", "second"]}
})";

// Fields used in the title line are not repeated in the text, and stored data without a field in
// the format ("Stale") is dropped. A title takes just the first line of a value: "Line one<br
// />line two" with prefix "#" gives "#Line one!!". The node "second" has no Name, so its prefix
// goes too and "!!" remains. "shared" hangs below p1 and e1 and therefore appears twice.
const QList<TestNote> kTreeLineNotes = {
    {QStringLiteral("People & places"), QString(), 1},
    {QStringLiteral("Ada Lovelace"), QStringLiteral("Phone: 555\r\n556\r\nBorn: December 10, 1815"),
     2},
    {QStringLiteral("Solo"), QString(), 3},
    {QStringLiteral("#Line one!!"), QStringLiteral("First <para>\r\nSecond\u00A0one \u263A &c"), 2},
    {QStringLiteral("Solo"), QString(), 3},
    {QStringLiteral("!!"), QString(), 1},
};

// Builds nodes n0 to n(depth-1), each the only child of the one before and titled with its own
// number. With closeCycle the last node lists n0 as its child, so the loop can be noticed only
// after the whole chain has been walked. `depth` must be at least 1, because the top node is n0.
QByteArray treeLineChain(int depth, bool closeCycle)
{
    QByteArray json = R"({"formats": [{"formatname": "F", "titleline": "{*N*}",
                          "fields": [{"fieldname": "N"}]}], "nodes": [)";
    for (int i = 0; i < depth; ++i) {
        json += "{\"uid\": \"n" + QByteArray::number(i) +
                "\", \"format\": \"F\", \"data\": " + "{\"N\": \"" + QByteArray::number(i) +
                "\"}, \"children\": [";
        // For depth 3, n0 lists n1 and n1 lists n2; n2 lists nothing, or n0 when the cycle is
        // closed.
        if (i + 1 < depth)
            json += "\"n" + QByteArray::number(i + 1) + "\"";
        else if (closeCycle)
            json += "\"n0\"";
        // JSON allows no comma after the last element of a list, so the last node is written
        // without one.
        json += i + 1 < depth ? "]}," : "]}";
    }
    return json + R"(], "properties": {"topnodes": ["n0"]}})";
}

// A real document's layout: formatting runs, a code box, a table with its header row stored
// last, an image, an embedded file and an anchor, each counting one character of the text.
const QByteArray kCherryTree = R"(<?xml version="1.0" encoding="UTF-8"?>
<cherrytree>
  <bookmarks list="2"/>
  <node name="Alpha" unique_id="1" prog_lang="custom-colors" tags=" home  outdoor " readonly="0">
    <rich_text>Hello </rich_text>
    <rich_text weight="heavy" foreground="#ff0000">bold</rich_text>
    <rich_text>
before </rich_text>
    <rich_text justification="left"></rich_text>
    <rich_text> after
T:</rich_text>
    <rich_text justification="left"></rich_text>
    <rich_text> end
img:</rich_text>
    <rich_text justification="left"></rich_text>
    <rich_text> tail </rich_text>
    <rich_text justification="left"></rich_text>
    <rich_text justification="left"></rich_text>
    <rich_text link="webs http://x">.</rich_text>
    <codebox char_offset="18" justification="left" frame_width="500" syntax_highlighting="c">int x;
return 0;</codebox>
    <table char_offset="28" justification="left" col_min="60" col_max="60">
      <row><cell>c1</cell><cell>c2
</cell></row>
      <row><cell>h1</cell><cell>h2</cell></row>
    </table>
    <encoded_png char_offset="38" justification="left" link="">iVBORw0KGgoAAAANSUhEUg==</encoded_png>
    <encoded_png char_offset="45" justification="left" filename="notes.txt" time="1">aGk=</encoded_png>
    <encoded_png char_offset="46" justification="left" anchor="here"></encoded_png>
    <node name="Beta &amp; &lt;x&gt;" unique_id="2" prog_lang="python">
      <rich_text>def f():
    return 1</rich_text>
    </node>
  </node>
  <node name="Gamma" unique_id="3" prog_lang="plain-text" tags="work"><rich_text></rich_text></node>
  <node name="" unique_id="4" master_id="2" prog_lang="python" tags="not its own"/>
</cherrytree>
)";

// The offsets in the document place its objects: "Hello ", "bold" and "\nbefore " are 6 + 4 + 8 =
// 18 characters, so the code box stands at 18. It counts as one, and the nine characters of "
// after\nT:" lead to the table at 28. The table's last stored row comes out first, as its header.
// Box and table get lines of their own, the image and the file stay in the line, and the anchor
// leaves no text.
const QList<TestNote> kCherryTreeNotes = {
    {QStringLiteral("Alpha"),
     QStringLiteral("Tags: home outdoor\r\nHello bold\r\nbefore \r\nint x;\r\nreturn 0;\r\n "
                    "after\r\nT:\r\nh1\th2\r\n"
                    "c1\tc2\r\n end\r\nimg:[image] tail [file: notes.txt]."),
     1},
    {QStringLiteral("Beta & <x>"), QStringLiteral("def f():\r\n    return 1"), 2},
    {QStringLiteral("Gamma"), QStringLiteral("Tags: work"), 1},
};
// A shared node shows its master's content.
const QList<TestNote> kCherryTreeXmlNotes =
    kCherryTreeNotes +
    QList<TestNote>{{QStringLiteral("Beta & <x>"), QStringLiteral("def f():\r\n    return 1"), 1}};

// The same document as CherryTree's database keeps it, made through Qt's SQL module with the
// tables CherryTree creates.
bool writeCherryTreeDb(const QString& path)
{
    // Connection names are global to the process. A name of its own keeps this one apart from the
    // reader's connections, and the tests later check that no name is left.
    const QString connection = QStringLiteral("fixture");
    bool ok = true;
    {
        // The inner block ends the life of `db` and `q` before removeDatabase is called. Qt warns
        // that a connection is still in use, and its queries stop working, if it is removed while
        // such objects exist.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        ok = db.open();
        QSqlQuery q(db);
        // The order of the rows is mixed on purpose. The objects of node 5 are inserted with
        // offsets 45, 38 and 46, so they come out right only when the reader orders them by
        // offset. Likewise node 5 must come before node 3, as its sequence is 1 and that of node 3
        // is 2.
        const char* statements[] = {
            "CREATE TABLE node (node_id INTEGER UNIQUE,name TEXT,txt TEXT,syntax TEXT,tags "
            "TEXT,is_ro INTEGER,is_richtxt INTEGER,has_codebox INTEGER,has_table INTEGER,"
            "has_image INTEGER,level INTEGER,ts_creation INTEGER,ts_lastsave INTEGER)",
            "CREATE TABLE codebox (node_id INTEGER,offset INTEGER,justification TEXT,txt "
            "TEXT,syntax TEXT,width INTEGER,height INTEGER,is_width_pix INTEGER,do_highl_bra "
            "INTEGER,do_show_linenum INTEGER)",
            "CREATE TABLE grid (node_id INTEGER,offset INTEGER,justification TEXT,txt "
            "TEXT,col_min INTEGER,col_max INTEGER)",
            "CREATE TABLE image (node_id INTEGER,offset INTEGER,justification TEXT,anchor "
            "TEXT,png BLOB,filename TEXT,link TEXT,time INTEGER)",
            "CREATE TABLE children (node_id INTEGER UNIQUE,father_id INTEGER,sequence INTEGER)",
            "CREATE TABLE bookmark (node_id INTEGER UNIQUE,sequence INTEGER)",
            // Listed out of order, and ids that disagree with the sequence, which decides:
            // CherryTree changes only the sequence when a node is moved.
            "INSERT INTO children VALUES (3, 0, 2)",
            "INSERT INTO children VALUES (5, 0, 1)",
            "INSERT INTO children VALUES (2, 5, 1)",
            // A node whose parent is gone is kept at the top.
            "INSERT INTO children VALUES (9, 77, 1)",
            "INSERT INTO codebox VALUES (5, 18, 'left', 'int x;\nreturn 0;', 'c', 500, 100, "
            "1, 1, 0)",
            "INSERT INTO grid VALUES (5, 28, 'left', '<?xml version=\"1.0\" "
            "encoding=\"UTF-8\"?>\n<table col_widths=\"0,0\"><row><cell>c1</cell><cell>c2\n"
            "</cell></row><row><cell>h1</cell><cell>h2</cell></row></table>', 60, 60)",
            "INSERT INTO image VALUES (5, 45, 'left', '', X'00', 'notes.txt', '', 1)",
            "INSERT INTO image VALUES (5, 38, 'left', '', X'89504E47', '', '', 0)",
            "INSERT INTO image VALUES (5, 46, 'left', 'here', X'', '', '', 0)",
        };
        // Once a statement has failed, `ok` keeps the remaining ones from being run.
        for (const char* statement : statements)
            ok = ok && q.exec(QString::fromUtf8(statement));
        q.prepare(QStringLiteral("INSERT INTO node (node_id, name, txt, syntax, is_richtxt, "
                                 "tags) VALUES (?, ?, ?, ?, ?, ?)"));
        // The text has no placeholders for the objects, which live in the tables codebox, grid and
        // image and are put in by offset. The last run " tail ." is one piece here: its first six
        // characters fill 39 to 44, the file takes 45, the anchor 46, and the full stop follows.
        // The outcome must equal that of the XML document.
        const QString rich = QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<node><rich_text>Hello </rich_text>"
            "<rich_text weight=\"heavy\">bold</rich_text><rich_text>\nbefore </rich_text>"
            "<rich_text> after\nT:</rich_text><rich_text> end\nimg:</rich_text>"
            "<rich_text> tail .</rich_text></node>");
        // Values stand in the order of the columns named in the prepared INSERT: id, name, txt,
        // syntax, is_richtxt, tags. With is_richtxt at 1 the txt is XML; at 0 it is the plain text
        // itself, so "Beta & <x>" and its code need no escaping.
        const QVariantList rows[] = {
            {5, QStringLiteral("Alpha"), rich, QStringLiteral("custom-colors"), 1,
             QStringLiteral("home outdoor")},
            {2, QStringLiteral("Beta & <x>"), QStringLiteral("def f():\n    return 1"),
             QStringLiteral("python"), 0, QString()},
            // A rich-text node left empty but for its tag.
            {3, QStringLiteral("Gamma"), QString(), QStringLiteral("custom-colors"), 1,
             QStringLiteral("work")},
            {9, QStringLiteral("Orphan"), QString(), QStringLiteral("plain-text"), 0, QString()},
        };
        for (const QVariantList& row : rows) {
            // Placeholders are bound by position from 0. Every row has six values, so each run of
            // the prepared query replaces all the values of the run before.
            for (int i = 0; i < row.size(); ++i)
                q.bindValue(i, row[i]);
            ok = ok && q.exec();
        }
        db.close();
    }
    // Has to come after the block above, when no object refers to the connection any more.
    QSqlDatabase::removeDatabase(connection);
    return ok;
}

// A database made of `statements`, through a connection of its own that is closed again.
bool writeDb(const QString& path, const QStringList& statements)
{
    // Differs from the name used by writeCherryTreeDb, so neither helper can replace a connection
    // of the other.
    const QString connection = QStringLiteral("statements");
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        ok = db.open();
        QSqlQuery q(db);
        for (const QString& statement : statements) {
            // Unlike writeCherryTreeDb, this goes on after a failure and prints each statement
            // that SQLite refused with its reason. The statements come from the test rows, so a
            // mistake in one is seen in the log and not as a puzzling result of the reader.
            if (!q.exec(statement)) {
                qWarning("%s: %s", qPrintable(statement), qPrintable(q.lastError().text()));
                ok = false;
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return ok;
}

// CherryTree's tables, those a test does not replace.
QStringList cherryTreeTables(const QStringList& without = {})
{
    // These are fewer columns than writeCherryTreeDb makes: node has no tags, for instance, and
    // the tests expect such a file to read. The INSERT statements that name no columns rely on the
    // order and number given here, such as the five values for node.
    const QStringList all = {
        QStringLiteral("CREATE TABLE node (node_id INTEGER UNIQUE, name TEXT, txt TEXT, syntax "
                       "TEXT, is_richtxt INTEGER)"),
        QStringLiteral("CREATE TABLE children (node_id INTEGER UNIQUE, father_id INTEGER, "
                       "sequence INTEGER)"),
        QStringLiteral("CREATE TABLE codebox (node_id INTEGER, offset INTEGER, txt TEXT)"),
        QStringLiteral("CREATE TABLE grid (node_id INTEGER, offset INTEGER, txt TEXT)"),
        QStringLiteral("CREATE TABLE image (node_id INTEGER, offset INTEGER, anchor TEXT, "
                       "filename TEXT)"),
    };
    QStringList kept;
    for (const QString& table : all) {
        // The name is the third word of the statement, section 2 when counted from 0: "CREATE
        // TABLE node (..." gives "node". A statement added here must keep that form, with a single
        // space between the words.
        if (!without.contains(table.section(u' ', 2, 2)))
            kept << table;
    }
    return kept;
}

// A temporary folder of the test's own as the program's temporary folder, for as long as it
// lives.
class OwnTempFolder
{
public:
    // m_dir is made before the body runs, so this folder itself still lies in the former temporary
    // folder. After that, whatever asks Qt for the temporary folder on Unix gets this one, in the
    // whole process.
    OwnTempFolder() : m_old(qgetenv("TMPDIR")) { qputenv("TMPDIR", m_dir.path().toLocal8Bit()); }
    // The variable is put back first; the folder and what is left in it are removed afterwards,
    // when m_dir is destroyed.
    ~OwnTempFolder() { qputenv("TMPDIR", m_old); }
    QString path() const { return m_dir.path(); }
    // Hidden entries and folders are listed as well, so that leftovers of any of these kinds show
    // up in a comparison.
    QStringList entries() const
    {
        return QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

private:
    // Stands before m_old because members are made in the order of their declaration. Creating the
    // folder does not depend on the saved value; the constructor body needs both.
    QTemporaryDir m_dir;
    QByteArray m_old;
};

// A file that cannot be opened gives the same empty result as an empty file. For a database in WAL
// mode these are the bytes of the main file alone, without what is still in its log.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// QTest runs each private slot as a test and calls the slot of the same name with "_data" first to
// get its rows. The two must agree on the names and types of the columns. Since the class is
// defined in a .cpp file, the moc output is included at the very end of it.
class TestImporters : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void treeLine_data();
    void treeLine();
    void treeLineNumbers_data();
    void treeLineNumbers();
    void treeLineDeepAndRepeated();
    void treeLineSamples_data();
    void treeLineSamples();
    void cherryTreeXml();
    void cherryTreeDb();
    void cherryTreeDeep();
    void cherryTreeDbHostile_data();
    void cherryTreeDbHostile();
    void cherryTreeDbWalAndTemporaryFiles();
    void elementWithTooManyAttributes_data();
    void elementWithTooManyAttributes();
    void smallFileThatWouldGrowHuge_data();
    void smallFileThatWouldGrowHuge();
    void oddNumbersAndCharacterReferences();
    void badInput_data();
    void badInput();
};

void TestImporters::treeLine_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("plain") << kTreeLine;
    // TreeLine writes the formats first; a file written otherwise reads the same.
    const qsizetype nodesAt = kTreeLine.indexOf("\"nodes\"");
    // Rebuilds the object with its parts exchanged. mid(nodesAt) is "nodes" to the end, and
    // chopped(2) takes off the line break and the closing brace. mid(3, ...) skips the opening
    // brace, line break and space to start at "formats"; trimming and chopped(1) remove the comma
    // that stood after it. If the layout of kTreeLine's first or last line changes, these counts
    // must follow.
    QTest::newRow("formats last") << "{" + kTreeLine.mid(nodesAt).chopped(2) + ",\n " +
                                         kTreeLine.mid(3, nodesAt - 3).trimmed().chopped(1) + "}";
    // The same reader gets the packed bytes, so it must recognise gzip from the content; the name
    // handed to it is just "in".
    QTest::newRow("gzip") << gzip(kTreeLine);
    // gzip tools read a file of several members as their contents one after another.
    QTest::newRow("gzip, two members") << gzip(kTreeLine.left(100)) + gzip(kTreeLine.mid(100));
}

void TestImporters::treeLine()
{
    QFETCH(QByteArray, bytes);
    NoteList nodes;
    OutlineReadError error;
    QVERIFY2(readNotes(readTreeLine, bytes, nodes, error), qPrintable(error.message));
    // The four rows share one expectation, since packing and the order of the keys must not change
    // the outline.
    compareNotes(nodes, kTreeLineNotes);
}

// Number and math fields as TreeLine shows them, each through its field's format. The values
// shown are what TreeLine's own formatting gives for the same value and format.
void TestImporters::treeLineNumbers_data()
{
    // Holds a fragment of JSON, not a whole object: treeLineNumbers puts it after the field name
    // and adds the closing brace.
    QTest::addColumn<QByteArray>("field"); // the field's definition after its name
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("shown");

    // Two zeros after the point ask for two decimals, so 10.040000000000001 becomes 10.04, and the
    // prefix goes before the finished number.
    QTest::newRow("money") << QByteArray(
                                  R"("fieldtype": "Number", "format": "0.00", "prefix": "$")")
                           << QByteArray("10.040000000000001") << QStringLiteral("$10.04");
    // The equation is not worked out: it names a field A that the format does not have, and the
    // value shown comes from the stored 42.02595228128925, rounded to no decimals.
    QTest::newRow("math percent")
        << QByteArray(R"("fieldtype": "Math", "eqn": "{*A*} * 100", "format": "0", "suffix": "%")")
        << QByteArray("42.02595228128925") << QStringLiteral("42%");
    QTest::newRow("default format")
        << QByteArray(R"("fieldtype": "Number")") << QByteArray("-5.5") << QStringLiteral("-5.5");
    // "#" stands for a digit shown only if there is one. Both decimals of 3 fall away, but the
    // point is literal in the format and stays.
    QTest::newRow("a whole number keeps the decimal point")
        << QByteArray(R"("fieldtype": "Number", "format": "#.##")") << QByteArray("3")
        << QStringLiteral("3.");
    // "0" demands a digit, so 7 is filled up to three places.
    QTest::newRow("required digits") << QByteArray(R"("fieldtype": "Number", "format": "000")")
                                     << QByteArray("7") << QStringLiteral("007");
    // In the raw string the two backslashes are JSON's spelling of one. The format is thus
    // #\,###\,###.00, where an escaped comma separates thousands and the plain point is the
    // decimal mark.
    QTest::newRow("comma separators")
        << QByteArray(R"("fieldtype": "Number", "format": "#\\,###\\,###.00")")
        << QByteArray("1234567.891") << QStringLiteral("1,234,567.89");
    QTest::newRow("negative with separator")
        << QByteArray(R"("fieldtype": "Number", "format": "#\\,###.00")") << QByteArray("-1234.5")
        << QStringLiteral("-1,234.50");
    // Here the roles are exchanged: the escaped dot separates and the bare comma is the decimal
    // mark. The format has a single separator, so 1234567 is split just once, into 1234 and 567;
    // the separator is not repeated for higher digits.
    QTest::newRow("decimal comma, dot separator")
        << QByteArray(R"("fieldtype": "Number", "format": "#\\.###,##")")
        << QByteArray("1234567.891") << QStringLiteral("1234.567,89");
    QTest::newRow("space separator") << QByteArray(R"("fieldtype": "Number", "format": "# ###.#")")
                                     << QByteArray("12345.678") << QStringLiteral("12 345.7");
    // Two spaces stand before the digits. The minus sign takes the place of one of them, so one
    // space is left and the width stays as the format gives it.
    QTest::newRow("leading spaces take the sign")
        << QByteArray(R"("fieldtype": "Number", "format": "  #.#")") << QByteArray("-3.2")
        << QStringLiteral(" -3.2");
    QTest::newRow("required sign") << QByteArray(R"("fieldtype": "Number", "format": "+#")")
                                   << QByteArray("42") << QStringLiteral("+42");
    // 123456 is 1.23456 times ten to the fifth, and two decimals leave 1.23. The case of the "e"
    // is taken from the format, as the next row shows with "E".
    QTest::newRow("exponent") << QByteArray(R"("fieldtype": "Number", "format": "#.##e#")")
                              << QByteArray("123456") << QStringLiteral("1.23e5");
    QTest::newRow("small exponent") << QByteArray(R"("fieldtype": "Number", "format": "0.0E+0")")
                                    << QByteArray("0.000123") << QStringLiteral("1.2E-4");
    // 2.5 lies exactly between 2 and 3 and goes to the even one. Rounding halves upwards, as many
    // number functions do, would give 3.
    QTest::newRow("rounding half to even") << QByteArray(R"("fieldtype": "Number", "format": "#")")
                                           << QByteArray("2.5") << QStringLiteral("2");
    // A result type of date makes the format one for dates, applied to the stored year, month and
    // day.
    QTest::newRow("math date") << QByteArray(R"("fieldtype": "Math", "resulttype": "date",
                                                "format": "%d.%m.%Y")")
                               << QByteArray("2024-02-29") << QStringLiteral("29.02.2024");
    // With text as the result type the number format is left unused and the value passes through
    // unchanged.
    QTest::newRow("math text as it is")
        << QByteArray(R"("fieldtype": "Math", "resulttype": "text", "format": "#.##")")
        << QByteArray("High") << QStringLiteral("High");
    // A value that does not parse as a number keeps its own spelling, yet the suffix is still
    // added.
    QTest::newRow("not a number: as stored")
        << QByteArray(R"("fieldtype": "Number", "format": "0.00", "suffix": " kg")")
        << QByteArray("lots") << QStringLiteral("lots kg");
}

void TestImporters::treeLineNumbers()
{
    QFETCH(QByteArray, field);
    QFETCH(QByteArray, stored);
    QFETCH(QString, shown);
    // The value in the title and in the text, where it has its name before it.
    const QByteArray json = R"({"formats": [{"formatname": "F", "titleline": "{*N*} {*V*}",
        "fields": [{"fieldname": "N", "fieldtype": "Text"}, {"fieldname": "V", )" +
                            field + R"(}, {"fieldname": "W", )" + field + R"(}]}],
        "nodes": [{"uid": "a", "format": "F", "data": {"N": "n", "V": ")" +
                            stored + R"(", "W": ")" + stored + R"("}, "children": []}],
        "properties": {"topnodes": ["a"]}})";
    NoteList nodes;
    OutlineReadError error;
    QVERIFY2(readNotes(readTreeLine, json, nodes, error), qPrintable(error.message));
    // V is used in the title line, so it shows there and not in the text. W has the same
    // definition and value but is in no title, so it goes to the text after its name. One row
    // thereby checks both ways a value is shown.
    compareNotes(nodes, {{QStringLiteral("n ") + shown, QStringLiteral("W: ") + shown, 1}});
}

void TestImporters::treeLineDeepAndRepeated()
{
    // 100,000 levels are read without recursion.
    NoteList nodes;
    OutlineReadError error;
    QVERIFY2(readNotes(readTreeLine, treeLineChain(100000, false), nodes, error),
             qPrintable(error.message));
    // The numbers start at 0 and the positions at 1, so the last note is at 100000, has level
    // 100000 and the title "99999".
    QCOMPARE(nodes.count(), 100000);
    QCOMPARE(nodes.at(100000)->level(), 100000u);
    QCOMPARE(nodes.at(100000)->title(), QStringLiteral("99999"));

    NoteList cycle;
    QVERIFY(!readNotes(readTreeLine, treeLineChain(100000, true), cycle, error));
    // The message names n0, the node at which the walk meets its own path again.
    QVERIFY2(error.message.contains(QStringLiteral("\u201Cn0\u201D is listed among its own")),
             qPrintable(error.message));

    // Shared nodes that share nodes: every level doubles the rows. The import stops with a
    // message instead of filling the memory: the outline outgrows its small file.
    QByteArray json = R"({"formats": [{"formatname": "F", "titleline": "x", "fields": []}],
                        "nodes": [)";
    // Forty nodes, d0 to d39, each listing the next one twice; d39 has no children. Expanded
    // fully, the deepest level alone would have 2 to the power of 39 rows, from a file of a few
    // kilobytes.
    for (int i = 0; i < 40; ++i) {
        const QByteArray next = "\"d" + QByteArray::number(i + 1) + "\"";
        json += "{\"uid\": \"d" + QByteArray::number(i) + "\", \"format\": \"F\", \"children\": [" +
                (i < 39 ? next + ", " + next : QByteArray()) + "]},";
    }
    // Takes off the comma after the last node, which would make the JSON malformed.
    json.chop(1);
    json += R"(], "properties": {"topnodes": ["d0"]}})";
    NoteList repeated;
    QVERIFY(!readNotes(readTreeLine, json, repeated, error));
    QVERIFY2(error.message.contains(QStringLiteral("too large an outline")),
             qPrintable(error.message));
}

void TestImporters::treeLineSamples_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("rows");
    // These are the first notes of a document, not the whole of it. A text left as {} is not
    // compared, so a row can check titles and levels and leave the text open.
    QTest::addColumn<QList<TestNote>>("first");
    // Rows and titles as TreeLine shows them; a node under two parents is two rows.
    QTest::newRow("long text") << QStringLiteral("110en_sample_basic_longtext.trln") << 5
                               << QList<TestNote>{{QStringLiteral("Text Fields"), {}, 1},
                                                  {QStringLiteral("Similar to Treepad"), {}, 2}};
    QTest::newRow("contacts") << QStringLiteral("120en_sample_basic_contacts.trln") << 10
                              << QList<TestNote>{{QStringLiteral("Main"), {}, 1},
                                                 {QStringLiteral("Friends"), {}, 2},
                                                 {QStringLiteral("Bill Smith"), {}, 3},
                                                 {QStringLiteral("John Johnson"), {}, 3}};
    QTest::newRow("book list") << QStringLiteral("130en_sample_basic_booklist.trln") << 8
                               << QList<TestNote>{{QStringLiteral("SF Books"), {}, 1},
                                                  {QStringLiteral("Greg Bear"), {}, 2},
                                                  {QStringLiteral("\"Darwin's Radio\""), {}, 3}};
    QTest::newRow("genealogy") << QStringLiteral("140en_sample_genealogy.trln") << 40
                               << QList<TestNote>{{QStringLiteral("Grandpa Smith"), {}, 1},
                                                  {QStringLiteral("Papa"), {}, 2},
                                                  {QStringLiteral("Me"), {}, 3}};
    QTest::newRow("character format") << QStringLiteral("210en_sample_char_format.trln") << 6
                                      << QList<TestNote>{{QStringLiteral("Character Format "
                                                                         "Examples"),
                                                          {},
                                                          1}};
    QTest::newRow("bookmarks") << QStringLiteral("220en_sample_bookmarks.trln") << 37
                               << QList<TestNote>{{QStringLiteral("Bookmarks Menu"), {}, 1},
                                                  {QStringLiteral("Information"), {}, 2},
                                                  {QStringLiteral("News"), {}, 3},
                                                  {QStringLiteral("ABC News"), {}, 4}};
    QTest::newRow("internal links") << QStringLiteral("230en_sample_intern_links.trln") << 4
                                    << QList<TestNote>{{QStringLiteral("Main"), {}, 1}};
    QTest::newRow("table book list") << QStringLiteral("240en_sample_table_booklist.trln") << 8
                                     << QList<TestNote>{{QStringLiteral("SF Books"), {}, 1}};
    QTest::newRow("conditional") << QStringLiteral("310en_sample_conditional_todo.trln") << 12
                                 << QList<TestNote>{
                                        {QStringLiteral("Conditional Task List"), {}, 1},
                                        {QStringLiteral("Home Tasks"), {}, 2},
                                        {QStringLiteral("Mow lawn"), {}, 3},
                                        {QStringLiteral("Patch wall"), {}, 3},
                                        {QStringLiteral("Vacuum"), {}, 3},
                                        {QStringLiteral("Walk dog!!!"), {}, 3}};
    QTest::newRow("other fields") << QStringLiteral("320en_sample_other_fields.trln") << 7
                                  << QList<TestNote>{
                                         {QStringLiteral("Other Field References"), {}, 1}};
    QTest::newRow("math fields") << QStringLiteral("330en_sample_math_fields.trln") << 7
                                 << QList<TestNote>{
                                        {QStringLiteral("123456 Widget Top Assembly"), {}, 1},
                                        // Numbers and math results as TreeLine shows them.
                                        {QStringLiteral("456789 Lever Assembly"),
                                         QStringLiteral("Level: 2\r\nLaborCost: $1.75\r\nCost: "
                                                        "$10.04\r\nTotalCost: $23.89\r\n"
                                                        "PercentCost: 42%"),
                                         2}};
}

void TestImporters::treeLineSamples()
{
    QFETCH(QString, file);
    QFETCH(int, rows);
    QFETCH(QList<TestNote>, first);
    const QString path = QStringLiteral("/usr/share/doc/treeline/samples/") + file;
    // The samples belong to a system package, so their absence skips the row and does not fail it.
    // A run without them tells nothing about these documents.
    if (!QFile::exists(path))
        QSKIP("TreeLine's sample documents are not installed (Debian package treeline)");
    QFile in(path);
    QVERIFY(in.open(QIODevice::ReadOnly));
    NoteList nodes;
    OutlineReadError error;
    // The reader is called on the QFile itself, so this also covers reading TreeLine from a real
    // file; the other TreeLine tests go through a buffer.
    QVERIFY2(readTreeLine(in, path, nodes, error), qPrintable(error.message));
    // Comes before the loop: a wrong count ends the test here, so the positions read below exist
    // as long as `first` is no longer than `rows`.
    QCOMPARE(nodes.count(), rows);
    for (qsizetype i = 0; i < first.size(); ++i) {
        QCOMPARE(nodes.at(i + 1)->title(), first[i].title);
        QCOMPARE(nodes.at(i + 1)->level(), first[i].level);
        if (!first[i].text.isEmpty())
            QCOMPARE(nodes.at(i + 1)->text(), first[i].text);
    }
}

void TestImporters::cherryTreeXml()
{
    NoteList nodes;
    OutlineReadError error;
    QVERIFY2(readNotes(readCherryTreeXml, kCherryTree, nodes, error), qPrintable(error.message));
    // The list for XML has one note more than the database test expects from the shared content.
    // The nameless node 4 points to node 2 by master_id and must show that node's name and text
    // but not its own tags.
    compareNotes(nodes, kCherryTreeXmlNotes);
}

void TestImporters::cherryTreeDb()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("notes.ctb"));
    QVERIFY(writeCherryTreeDb(path));
    // Serves twice: as the input of the second pass and as the state the file must still have at
    // the end.
    const QByteArray before = fileBytes(path);

    // From the file where it lies, and from a device that is no file (through a copy).
    for (const bool fromFile : {true, false}) {
        NoteList nodes;
        OutlineReadError error;
        bool read = false;
        if (fromFile) {
            QFile in(path);
            QVERIFY(in.open(QIODevice::ReadOnly));
            read = readCherryTreeDb(in, path, nodes, error);
        } else {
            // No path is passed on, so the reader gets the default name and has to work from the
            // bytes alone.
            read = readNotes(readCherryTreeDb, before, nodes, error);
        }
        QVERIFY2(read, qPrintable(error.message));
        // Node 9 names a parent 77 that does not exist. It is kept after the regular notes at
        // level 1, and the reading still counts as a success; what was changed is told in
        // `notice`, not in `message`.
        compareNotes(nodes, kCherryTreeNotes + QList<TestNote>{{QStringLiteral("Orphan"), {}, 1}});
        QCOMPARE(error.notice, QStringLiteral("1 note whose parent is missing, or lies in a loop "
                                              "of parents, was put at the top level."));
    }
    // Read only, and no connection left behind.
    QCOMPARE(fileBytes(path), before);
    // SQLite puts its journal, -wal and -shm files beside the database. A single file in the
    // folder shows that the reader left none of them there.
    QVERIFY(QDir(dir.path()).entryList(QDir::Files).size() == 1);
    // The names cover the whole process, so this takes in the fixture's connection too. If
    // writeCherryTreeDb did not remove its own, the check would fail here.
    QVERIFY(QSqlDatabase::connectionNames().isEmpty());
}

void TestImporters::cherryTreeDeep()
{
    // A database with no tables of CherryTree's.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("empty.ctb"));
    {
        // The block again ends the database object before its connection is removed. The file is a
        // valid SQLite database, so the refusal below must come from its missing tables and not
        // from its format.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("e"));
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QVERIFY(QSqlQuery(db).exec(QStringLiteral("CREATE TABLE other (x INTEGER)")));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("e"));
    NoteList none;
    OutlineReadError error;
    QFile db(path);
    QVERIFY(db.open(QIODevice::ReadOnly));
    QVERIFY(!readCherryTreeDb(db, path, none, error));
    QVERIFY2(error.message.contains(QStringLiteral("not a CherryTree database")),
             qPrintable(error.message));

    // 100,000 levels of nesting are read without recursion.
    const int depth = 100000;
    QByteArray xml = "<cherrytree>";
    for (int i = 0; i < depth; ++i)
        xml += "<node name=\"" + QByteArray::number(i) + "\"><rich_text>t</rich_text>";
    // All the end tags come together at the end, which leaves 100,000 elements open at once when
    // the innermost text is read.
    xml += QByteArray("</node>").repeated(depth) + "</cherrytree>";
    NoteList nodes;
    QVERIFY2(readNotes(readCherryTreeXml, xml, nodes, error), qPrintable(error.message));
    QCOMPARE(nodes.count(), depth);
    // The chain puts note number N at level N; titles count from 0, so the deepest is one less
    // than the depth.
    QCOMPARE(nodes.at(depth)->level(), quint32(depth));
    QCOMPARE(nodes.at(depth)->title(), QString::number(depth - 1));
    QCOMPARE(nodes.at(depth)->text(), QStringLiteral("t"));
}

void TestImporters::cherryTreeDbHostile_data()
{
    QTest::addColumn<QStringList>("statements");
    // Part of the expected message. Where it is set, `expected` and `notice` play no part in the
    // test and are left empty.
    QTest::addColumn<QString>("refusal"); // empty where the file is read
    QTest::addColumn<QList<TestNote>>("expected");
    QTest::addColumn<QString>("notice");

    // arg() replaces both places of %1 at once, so id 4 gives a node 4 named n4.
    const QString node = QStringLiteral("INSERT INTO node VALUES (%1, 'n%1', '', 'plain-text', 0)");
    // A query of it never ends, and each of its rows is as long as the reader asks.
    QTest::newRow("node a recursive view")
        << cherryTreeTables({QStringLiteral("node")}) +
               QStringList{
                   QStringLiteral("CREATE VIEW node AS WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL "
                                  "SELECT n + 1 FROM r) SELECT n AS node_id, printf('%.*c', "
                                  "100000000, 'x') AS name, '' AS txt, '' AS syntax, 0 AS "
                                  "is_richtxt FROM r"),
                   QStringLiteral("INSERT INTO children VALUES (1, 0, 1)")}
        << QStringLiteral("its \u201Cnode\u201D is a view, not a table") << QList<TestNote>{}
        << QString();
    QTest::newRow("children a view")
        << cherryTreeTables({QStringLiteral("children")}) +
               QStringList{QStringLiteral("CREATE VIEW children AS SELECT 1 AS node_id, 0 AS "
                                          "father_id, 1 AS sequence")}
        << QStringLiteral("its \u201Cchildren\u201D is a view, not a table") << QList<TestNote>{}
        << QString();
    // A table, but one whose column makes a string of 100 MB for each row: past the longest
    // value SQLite makes none.
    QTest::newRow("generated column of huge strings")
        << cherryTreeTables({QStringLiteral("node")}) +
               QStringList{QStringLiteral("CREATE TABLE node (node_id INTEGER, name TEXT, txt "
                                          "TEXT GENERATED ALWAYS AS (printf('%.*c', 100000000, "
                                          "'x')), syntax TEXT, is_richtxt INTEGER)"),
                           QStringLiteral("INSERT INTO node (node_id, name) VALUES (1, 'a')"),
                           QStringLiteral("INSERT INTO children VALUES (1, 0, 1)")}
        << QString() << QList<TestNote>{{QStringLiteral("a"), {}, 1}} << QString();
    // Only tables, but each row computes a column of 20,000 steps: work without end for a file
    // of enough rows. The queries are stopped.
    QStringList costly = cherryTreeTables({QStringLiteral("node")});
    // Each term adds 1 to the id 800 times, and 25 such terms make 20,000 additions for one row.
    // With the 2,000 rows inserted below, reading the column takes about 40 million steps, from a
    // file whose rows store just an id and a letter.
    QStringList terms(25, QStringLiteral("(node_id") + QStringLiteral(" + 1").repeated(800) + u')');
    // A generated column is virtual unless declared STORED, so SQLite computes it when it is read;
    // filling the table stays quick and the cost falls on the reader. The INSERT names its columns
    // because a generated one cannot be given a value.
    costly << QStringLiteral("CREATE TABLE node (node_id INTEGER, name TEXT, txt TEXT GENERATED "
                             "ALWAYS AS (max(%1)), syntax TEXT, is_richtxt INTEGER)")
                  .arg(terms.join(u','))
           << QStringLiteral("WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r "
                             "WHERE n < 2000) INSERT INTO node (node_id, name) SELECT n, 'a' "
                             "FROM r");
    QTest::newRow("costly generated column")
        << costly << QStringLiteral("its queries were stopped") << QList<TestNote>{} << QString();
    // A stored value longer than any note is refused, not cut.
    QTest::newRow("stored value too long")
        << cherryTreeTables() +
               QStringList{QStringLiteral("INSERT INTO node VALUES (1, 'a', printf('%.*c', %1, "
                                          "'x'), 'plain-text', 0)")
                               .arg((64 << 20) + 1),
                           QStringLiteral("INSERT INTO children VALUES (1, 0, 1)")}
        << QStringLiteral("string or blob too big") << QList<TestNote>{} << QString();
    // 2 is its own parent; 3 and 4 are each other's, 5 hangs below 3; 6's parent is missing,
    // 7 hangs below 6.
    QStringList unreached = cherryTreeTables();
    for (int id = 1; id <= 7; ++id)
        unreached << node.arg(id);
    // Children rows give node, parent and sequence. Nodes 4 and 5 both lie below 3 with sequences
    // 1 and 2, which fixes their order in the result.
    unreached << QStringLiteral("INSERT INTO children VALUES (1, 0, 1)")
              << QStringLiteral("INSERT INTO children VALUES (2, 2, 1)")
              << QStringLiteral("INSERT INTO children VALUES (3, 4, 1)")
              << QStringLiteral("INSERT INTO children VALUES (4, 3, 1)")
              << QStringLiteral("INSERT INTO children VALUES (5, 3, 2)")
              << QStringLiteral("INSERT INTO children VALUES (6, 99, 1)")
              << QStringLiteral("INSERT INTO children VALUES (7, 6, 1)");
    // Nodes 2, 3 and 6 are lifted to the top, which gives the 3 in the notice. Lifting 3 is enough
    // to open the loop: 4 and 5 then hang below it in the ordinary way, and 7 follows 6. Notes
    // that are merely below a lifted one are not counted.
    QTest::newRow("parents missing, own or in a loop")
        << unreached << QString()
        << QList<TestNote>{{QStringLiteral("n1"), {}, 1}, {QStringLiteral("n2"), {}, 1},
                           {QStringLiteral("n3"), {}, 1}, {QStringLiteral("n4"), {}, 2},
                           {QStringLiteral("n5"), {}, 2}, {QStringLiteral("n6"), {}, 1},
                           {QStringLiteral("n7"), {}, 2}}
        << QStringLiteral("3 notes whose parents are missing, or lie in a loop of parents, were "
                          "put at the top level.");
}

void TestImporters::cherryTreeDbHostile()
{
    QFETCH(QStringList, statements);
    QFETCH(QString, refusal);
    QFETCH(QList<TestNote>, expected);
    QFETCH(QString, notice);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("hostile.ctb"));
    QVERIFY(writeDb(path, statements));
    NoteList nodes;
    OutlineReadError error;
    // The bytes come through a buffer together with the path they were read from, which is how the
    // program hands over a document.
    const bool read = readNotes(readCherryTreeDb, fileBytes(path), nodes, error, path);
    if (refusal.isEmpty()) {
        QVERIFY2(read, qPrintable(error.message));
        compareNotes(nodes, expected);
        QCOMPARE(error.notice, notice);
    } else {
        QVERIFY(!read);
        QVERIFY2(error.message.contains(refusal), qPrintable(error.message));
    }
    // Checked for refused files as well, since a reader that gives up early must still remove its
    // connection.
    QVERIFY(QSqlDatabase::connectionNames().isEmpty());
}

void TestImporters::cherryTreeDbWalAndTemporaryFiles()
{
    QTemporaryDir dir;
    // Made after `dir`, so the database folder lies in the usual temporary folder. Otherwise it
    // would appear among the entries that are compared at the end.
    OwnTempFolder temp;
    // Folders of earlier imports: one of a process that has ended, one of a process that runs.
    QProcess ended;
    // "true" is a program that ends at once. It supplies a process id that was real but no longer
    // belongs to a running process.
    ended.start(QStringLiteral("true"), {});
    QVERIFY(ended.waitForStarted());
    // Must be read before waitForFinished(), as QProcess reports 0 for a process that has ended.
    const qint64 deadPid = ended.processId();
    QVERIFY(ended.waitForFinished());
    // The folder name holds the id of the process that made it, directly after the prefix. An
    // import uses it to tell an abandoned folder from one still in use.
    const QString stale =
        temp.path() + u'/' + ImportScratchFolder::prefix() + QString::number(deadPid) + "-abc";
    // Process 1 runs as long as a Unix system does, so this folder counts as in use. It must
    // survive the import and is the one entry expected in the temporary folder at the end.
    const QString running = temp.path() + u'/' + ImportScratchFolder::prefix() + "1-abc";
    QVERIFY(QDir().mkpath(stale) && QDir().mkpath(running));
    // A file inside makes sure that clearing the stale folder works on one with contents; removing
    // just an empty folder would not do.
    QFile left(stale + "/document.ctb");
    QVERIFY(left.open(QIODevice::WriteOnly) && left.write("copy") == 4);
    left.close();

    const QString path = dir.filePath(QStringLiteral("wal.ctb"));
    const QString writer = QStringLiteral("writer");
    {
        // CherryTree still has it open: the newest rows are only in its -wal file.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), writer);
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QSqlQuery q(db);
        // In this mode SQLite appends changes to a file named after the database with "-wal"
        // added, and moves them into the main file later.
        QVERIFY(q.exec(QStringLiteral("PRAGMA journal_mode=WAL")));
        // Turns off the automatic move into the main file, so the rows stay in the log for the
        // whole of the block.
        QVERIFY(q.exec(QStringLiteral("PRAGMA wal_autocheckpoint=0")));
        for (const QString& statement :
             cherryTreeTables() +
                 QStringList{
                     QStringLiteral("INSERT INTO node VALUES (1, 'In the log', 'x', '', 0)"),
                     QStringLiteral("INSERT INTO children VALUES (1, 0, 1)")})
            QVERIFY2(q.exec(statement), qPrintable(q.lastError().text()));
        // Confirms the situation the test depends on. If the rows had already reached the main
        // file, the reading below would succeed without the log.
        QVERIFY(QFileInfo(path + "-wal").size() > 0);

        // Read as the program reads a file: from a device that is no file, by its name.
        NoteList nodes;
        OutlineReadError error;
        // The bytes are those of the main file, which lacks the newest rows. The note can be found
        // only because `path` tells the reader where the log lies.
        QVERIFY2(readNotes(readCherryTreeDb, fileBytes(path), nodes, error, path),
                 qPrintable(error.message));
        compareNotes(nodes, {{QStringLiteral("In the log"), QStringLiteral("x"), 1}});
        // Closing comes after the reading, because SQLite moves the log into the main file and
        // deletes it when the last connection closes.
        db.close();
    }
    QSqlDatabase::removeDatabase(writer);
    // Nothing of the import is left in the temporary folder, and the stale copy is gone.
    QCOMPARE(temp.entries().join(u' '), QFileInfo(running).fileName());
}

void TestImporters::elementWithTooManyAttributes_data()
{
    QTest::addColumn<int>("reader");
    QTest::addColumn<int>("attributes");
    QTest::addColumn<bool>("read");
    // 0 stands for OPML and 1 for CherryTree; the test chooses both the reader and the document
    // around the element by this number.
    for (const int reader : {0, 1}) {
        const char* name = reader == 0 ? "OPML" : "CherryTree";
        // 1,000 is the last number allowed and 1,001 the first refused, so the two rows pin the
        // limit from both sides.
        QTest::addRow("%s, 1,000 attributes", name) << reader << 1000 << true;
        QTest::addRow("%s, 1,001 attributes", name) << reader << 1001 << false;
        // Read whole, these took the XML reader 41 seconds.
        QTest::addRow("%s, 100,000 attributes", name) << reader << 100000 << false;
    }
}

void TestImporters::elementWithTooManyAttributes()
{
    QFETCH(int, reader);
    QFETCH(int, attributes);
    QFETCH(bool, read);
    QByteArray many;
    // Starts at 1 because the element already has its text or name attribute: for 1,000 it adds a1
    // to a999. The value "=>" holds an equals sign and a closing bracket, so counting bare equals
    // signs, or taking the first bracket for the end of the tag, gives a wrong count.
    for (int i = 1; i < attributes; ++i)
        many += " a" + QByteArray::number(i) + "='=>'";
    const QByteArray file =
        reader == 0 ? "<opml version=\"2.0\"><!-- a=1 b=2 -->\n<body>\n<outline text=\"t\"" + many +
                          "/></body></opml>"
                    : "<cherrytree>\n<!-- a=1 -->\n<node name=\"t\"" + many + "/></cherrytree>";
    NoteList nodes;
    OutlineReadError error;
    QCOMPARE(readNotes(reader == 0 ? readOpml : readCherryTreeXml, file, nodes, error), read);
    if (read) {
        QCOMPARE(nodes.count(), 1);
        QCOMPARE(nodes.at(1)->title(), QStringLiteral("t"));
    } else {
        QVERIFY2(error.message.contains(QStringLiteral("an element with more than 1,000 "
                                                       "attributes")),
                 qPrintable(error.message));
        // The place given is that of the element, not the end of the file or of the part read so
        // far.
        QCOMPARE(error.line, qint64(3));
    }
}

void TestImporters::smallFileThatWouldGrowHuge_data()
{
    QTest::addColumn<int>("reader");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    // The values index the array of readers in smallFileThatWouldGrowHuge(), so a reader must be
    // added at the same position in both.
    enum
    {
        TreeLine,
        CherryTreeXml,
        Markdown,
        IndentedText
    };
    const QString grows = QStringLiteral("an import may grow to at most 16 times its input plus "
                                         "64 MB");
    // TITLE and NODES are placeholders. QByteArray::replace is case-sensitive, so the keys
    // "titleline" and "nodes" are left alone. It also changes the array in place, which is why
    // each use below starts from a copy.
    const QByteArray format =
        R"({"formats": [{"formatname": "F", "titleline": "TITLE", "fields": [{"fieldname": "N"}]}],
            "nodes": [NODES], "properties": {"topnodes": ["top"]}})";
    // A title line naming one field of 100 KB ten thousand times: 2 GB of title.
    const QByteArray title =
        QByteArray(format)
            .replace("TITLE", QByteArray("{*N*}").repeated(10000))
            .replace("NODES", R"({"uid": "top", "format": "F", "data": {"N": ")" +
                                  QByteArray(100 << 10, 'x') + "\"}}");
    // 10,000 times 102,400 characters at two bytes each make the 2 GB. The JSON before packing is
    // about 150 KB, so even counted unpacked it allows an outline of roughly 66 MB.
    QTest::newRow("TreeLine title repeating a field") << int(TreeLine) << gzip(title) << grows;
    // One child of 1 MB listed a thousand times.
    const QByteArray children =
        QByteArray(format)
            .replace("TITLE", "t")
            .replace("NODES", R"({"uid": "top", "format": "F", "children": [)" +
                                  QByteArray("\"big\",").repeated(999) + R"("big"]},
                              {"uid": "big", "format": "F", "data": {"N": ")" +
                                  QByteArray(1 << 20, 'y') + "\"}}");
    QTest::newRow("TreeLine child listed a thousand times") << int(TreeLine) << children << grows;
    // 80 MB of white space in 80 KB.
    QTest::newRow("TreeLine gzip of white space")
        << int(TreeLine) << gzip("{\"nodes\": [" + QByteArray(80 << 20, ' ') + "]}")
        << QStringLiteral("unpacks to more than 64 times its size");
    // One text of 1 MB shown by a thousand shared nodes.
    QTest::newRow("CherryTree shared node shown a thousand times")
        << int(CherryTreeXml)
        << "<cherrytree><node name=\"m\" unique_id=\"1\"><rich_text>" + QByteArray(1 << 20, 'z') +
               "</rich_text></node>" +
               QByteArray("<node name=\"s\" unique_id=\"2\" master_id=\"1\"/>").repeated(1000) +
               "</cherrytree>"
        << grows;
    // Blocks of two bytes, each a node of the parser's tree.
    QTest::newRow("Markdown of empty headings")
        << int(Markdown) << QByteArray("#\n").repeated(1'000'000)
        << QStringLiteral("an import may take at most 16 times its input plus 64 MB");
    // Two million bytes in one paragraph that has no line break. This limit is on what the import
    // takes while it works, about 96 MB here, and not on the size of the outline.
    QTest::newRow("Markdown of nested emphasis")
        << int(Markdown) << QByteArray("a*").repeated(1'000'000)
        << QStringLiteral("an import may take at most 16 times its input plus 64 MB");
    // A million notes of one letter hold few characters, far below the 96 MB or so allowed. The
    // refusal can come only if a note's own fixed cost is counted besides its text.
    QTest::newRow("indented text of one-letter lines")
        << int(IndentedText) << QByteArray("a\n").repeated(1'000'000) << grows;
}

void TestImporters::smallFileThatWouldGrowHuge()
{
    QFETCH(int, reader);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    // Stands in the order of the enum in the data function; `reader` is used as an index without a
    // check.
    const OutlineReaderFn readers[] = {readTreeLine, readCherryTreeXml, readMarkdown,
                                       readIndentedText};
    NoteList nodes;
    OutlineReadError error;
    QVERIFY(!readNotes(readers[reader], bytes, nodes, error));
    QVERIFY2(error.message.contains(message), qPrintable(error.message));
}

void TestImporters::oddNumbersAndCharacterReferences()
{
    // Offsets at the most negative number: both boxes go first, in the order given.
    const QByteArray offsets =
        "<cherrytree><node name=\"a\"><rich_text>abc</rich_text>"
        "<codebox char_offset=\"-9223372036854775808\">Y</codebox>"
        "<codebox char_offset=\"-9223372036854775808\">X</codebox></node></cherrytree>";
    NoteList nodes;
    OutlineReadError error;
    QVERIFY2(readNotes(readCherryTreeXml, offsets, nodes, error), qPrintable(error.message));
    // The offset is the smallest value a signed 64-bit number can hold, so negating it or
    // subtracting from it would overflow. Two boxes at the same offset keep the order of the file:
    // Y before X.
    compareNotes(nodes, {{QStringLiteral("a"), QStringLiteral("Y\r\nX\r\nabc"), 1}});

    // An empty id first, before any id has been kept; line breaks as character references.
    const QByteArray json =
        R"({"formats": [{"formatname": "F", "titleline": "{*N*}",
                         "fields": [{"fieldname": "N"}, {"fieldname": "T", "fieldtype": "Text"}]}],
            "nodes": [{"uid": "", "format": "F",
                       "data": {"N": "x", "T": "a&#13;b&#10;c&#13;&#10;d&#xD;"}}],
            "properties": {"topnodes": [""]}})";
    NoteList fromTreeLine;
    QVERIFY2(readNotes(readTreeLine, json, fromTreeLine, error), qPrintable(error.message));
    // A lone CR, a lone LF, the pair CR LF and the hexadecimal CR each come out as one CR LF. The
    // pair must not turn into two line breaks, and a break at the very end is kept.
    compareNotes(fromTreeLine, {{QStringLiteral("x"), QStringLiteral("a\r\nb\r\nc\r\nd\r\n"), 1}});

    // A value ending in an escaped backslash ends there: the white space after it is no value
    // of more than 64 MB.
    const QByteArray spaced =
        R"({"formats": [{"formatname": "F", "titleline": "{*N*}", "fields": [{"fieldname": "N"}]}],
            "nodes": [{"uid": "a", "format": "F", "data": {"N": "q\"\\"}})" +
        QByteArray((64 << 20) + 1, ' ') + R"(], "properties": {"topnodes": ["a"]}})";
    NoteList fromSpaced;
    QVERIFY2(readNotes(readTreeLine, spaced, fromSpaced, error), qPrintable(error.message));
    // In the file the value is q, an escaped quote and an escaped backslash, followed by the real
    // closing quote. Taking that quote for an escaped one, because a backslash stands before it,
    // would make the following 64 MB of spaces part of the value.
    compareNotes(fromSpaced, {{QStringLiteral("q\"\\"), QString(), 1}});

    // The breaks are written as character references because an XML parser turns a literal line
    // break in an attribute value into a space.
    const QByteArray opml = "<opml version=\"2.0\"><body><outline text=\"t\" _note=\"a&#13;b\" "
                            "url=\"https://x.org/&#10;y&#13;\"/></body></opml>";
    NoteList fromOpml;
    QVERIFY2(readNotes(readOpml, opml, fromOpml, error), qPrintable(error.message));
    // The note comes first and the address follows on a line of its own; breaks inside either are
    // made CR LF in the same way as for TreeLine.
    compareNotes(fromOpml,
                 {{QStringLiteral("t"), QStringLiteral("a\r\nb\r\nhttps://x.org/\r\ny\r\n"), 1}});
}

// Makes a main() with a QCoreApplication, which Qt's SQL module needs to load its driver, and with
// no display. The macro needs just the class declaration above, so the slots defined after it
// belong to the test all the same.
QTEST_GUILESS_MAIN(TestImporters)
// Files a reader must refuse, one row each, whatever the reader. `format` names the reader in the
// format table; `line` and `column` are where the reader says the fault is (0: it does not say;
// column -1: not checked).
void TestImporters::badInput_data()
{
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    QTest::addColumn<qint64>("line");
    QTest::addColumn<qint64>("column");

    const QByteArray trln("trln");
    const QByteArray ctd("ctd");
    const QByteArray ctb("ctb");
    const QByteArray ctz("ctz");
    const QByteArray opml("opml");
    const qint64 any = -1;

    // Makes a faulty document by changing one spot of the good one, so the fault is the single
    // reason for a refusal. QByteArray::replace changes every match; `from` therefore has to be
    // long enough to fit one place.
    auto replaced = [](const char* from, const char* to) {
        // Nothing replaced leaves a document that reads: the row then fails.
        QByteArray json = kTreeLine;
        return json.replace(from, to);
    };
    // Lines and columns count from 1: the x stands on the third line after three spaces, hence 3
    // and 4.
    QTest::newRow("TreeLine malformed")
        << trln << QByteArray("{\n \"nodes\": [\n   x]}") << QStringLiteral("not well-formed")
        << qint64(3) << qint64(4);
    QTest::newRow("TreeLine empty")
        << trln << QByteArray() << QStringLiteral("not well-formed") << qint64(1) << qint64(1);
    // The length is passed because the bytes start with a zero, at which a plain C string would
    // end. The later binary rows give a length for the same reason.
    QTest::newRow("TreeLine binary")
        << trln << QByteArray("\x00\x01\x02\xff\xfe binary", 13)
        << QStringLiteral("not a TreeLine file") << qint64(1) << qint64(1);
    // Well-formed JSON, but not an object. Faults of content like this one and those below have no
    // place to point to, so line and column are 0.
    QTest::newRow("TreeLine array")
        << trln << QByteArray("[1, 2]") << QStringLiteral("holds no JSON object") << qint64(0)
        << qint64(0);
    QTest::newRow("TreeLine no nodes")
        << trln << QByteArray(R"({"formats": [], "properties": {"topnodes": []}})")
        << QStringLiteral("no list of \u201Cnodes\u201D") << qint64(0) << qint64(0);
    QTest::newRow("TreeLine no topnodes")
        << trln << QByteArray(R"({"formats": [], "nodes": []})")
        << QStringLiteral("no list of \u201Ctopnodes\u201D") << qint64(0) << qint64(0);
    QTest::newRow("TreeLine missing child")
        << trln << replaced(R"("children": ["p1", "e1"])", R"("children": ["p1", "nowhere"])")
        << QStringLiteral("The node \u201Cr\u201D lists a child \u201Cnowhere\u201D that is not "
                          "in the file.")
        << qint64(0) << qint64(0);
    QTest::newRow("TreeLine missing top node")
        << trln << replaced(R"("topnodes": ["r", "second"])", R"("topnodes": ["r", "lost"])")
        << QStringLiteral("The top node \u201Clost\u201D is not in the file.") << qint64(0)
        << qint64(0);
    // The string to replace begins in the Body of e1, because p1 has the same list of children.
    // Node e1 is a child of r, so pointing it back to r closes a loop of two nodes.
    QTest::newRow("TreeLine cycle")
        << trln
        << replaced(R"(&amp;c</p>"}, "children": ["shared"])", R"(&amp;c</p>"}, "children": ["r"])")
        << QStringLiteral("The node \u201Cr\u201D is listed among its own descendants.")
        << qint64(0) << qint64(0);
    QTest::newRow("TreeLine unknown format")
        << trln << replaced(R"("format": "ROOT")", R"("format": "GONE")")
        << QStringLiteral("format \u201CGONE\u201D, which the file does not define") << qint64(0)
        << qint64(0);
    QTest::newRow("TreeLine child named by a number")
        << trln << replaced(R"("children": ["p1", "e1"])", R"("children": [1])")
        << QStringLiteral("named by something other than its id") << qint64(0) << qint64(0);
    QTest::newRow("TreeLine encrypted") << trln << QByteArray(">>TL+enc\x12\x34 rest of the file")
                                        << QStringLiteral("encrypted") << qint64(0) << qint64(0);
    // Sixty bytes hold the start of a valid stream and then stop, which must be told apart from
    // the damaged stream of the next row.
    QTest::newRow("TreeLine gzip cut short")
        << trln << gzip(kTreeLine).left(60) << QStringLiteral("cut short") << qint64(0)
        << qint64(0);
    QByteArray damaged = gzip(kTreeLine);
    // Overwrites 40 bytes from position 30 on with the same number of others. The length and the
    // start stay as they were, so the file is still taken for gzip and the fault lies in the
    // packed data.
    damaged.replace(30, 40, QByteArray(40, '\xff'));
    QTest::newRow("TreeLine gzip damaged")
        << trln << damaged << QStringLiteral("damaged") << qint64(0) << qint64(0);
    // A value longer than any note is refused as it streams in, not gathered whole first; the
    // place given is where it starts.
    QTest::newRow("TreeLine value too long")
        << trln
        << "{\"nodes\": [{\"data\": {\"Text\": \"" + QByteArray((64 << 20) + 1, 'x') + "\"}}]}"
        << QStringLiteral("a value of more than 64 MB") << qint64(1) << qint64(30);
    // The parser's message quotes only the end of a huge broken string.
    QTest::newRow("TreeLine long broken string")
        << trln << QByteArray("{\"nodes\": \"") + QByteArray(1 << 20, 'x') + QByteArray("\x01\"}")
        << QStringLiteral("...xxx") << qint64(1) << qint64((1 << 20) + 12);

    QTest::newRow("CherryTree malformed")
        << ctd << QByteArray("<cherrytree>\n<node name=\"a\">\n<rich_text>x</node></cherrytree>")
        << QStringLiteral("not a well-formed CherryTree document") << qint64(3) << any;
    QTest::newRow("CherryTree other root")
        << ctd << QByteArray("<?xml version=\"1.0\"?>\n<opml/>")
        << QStringLiteral("starts with <opml>, not <cherrytree>") << qint64(2) << any;
    QTest::newRow("CherryTree cut short")
        << ctd << QByteArray("<cherrytree><node name=\"a\"><rich_text>x")
        << QStringLiteral("cut short") << qint64(1) << any;
    QTest::newRow("CherryTree empty")
        << ctd << QByteArray() << QStringLiteral("holds no XML") << qint64(0) << any;
    QTest::newRow("CherryTree binary")
        << ctd << QByteArray("\x89PNG\r\n\x1a\n\x00\x00\x00\rIHDR", 16) << QStringLiteral("not a")
        << qint64(1) << any;
    // A name of a gigabyte is refused as it is read (here just past the limit).
    QTest::newRow("CherryTree tag too long")
        << ctd
        << "<cherrytree>\n<node name=\"" + QByteArray((64 << 20) + 1, 'x') +
               "\"></node></cherrytree>"
        << QStringLiteral("a tag of more than 64 MB") << qint64(2) << any;
    // The XML form of the document given to the database reader, which has to refuse it by its
    // content.
    QTest::newRow("CherryTree no database")
        << ctb << kCherryTree << QStringLiteral("the file is no SQLite database") << qint64(0)
        << any;
    // The first 16 bytes are the header string of every SQLite 3 file, including its closing zero,
    // so a look at the header alone accepts this. The fault shows up when the database is used.
    QTest::newRow("CherryTree damaged database")
        << ctb << QByteArray("SQLite format 3\0", 16) + QByteArray(4096, '\xee')
        << QStringLiteral("CherryTree database") << qint64(0) << any;
    // These six bytes are the signature of a 7z archive. The message is expected to begin with the
    // bare file name, although badInput() passes a path in /tmp.
    QTest::newRow("CherryTree protected")
        << ctz << QByteArray("7z\xbc\xaf\x27\x1c")
        << QStringLiteral("in.ctz is a password-protected CherryTree document") << qint64(0) << any;

    QTest::newRow("malformed XML")
        << opml << QByteArray("<opml version=\"2.0\"><body>\n<outline text=\"a\">\n</body></opml>")
        << QStringLiteral("not well-formed XML") << qint64(3) << any;
    QTest::newRow("OPML cut short")
        << opml << QByteArray("<opml><body><outline text=\"a\">")
        << QStringLiteral("Premature end of document") << qint64(1) << any;
    QTest::newRow("XML that is not OPML")
        << opml << QByteArray("<?xml version=\"1.0\"?>\n<rss><channel/></rss>")
        << QStringLiteral("its first element is <rss>") << qint64(2) << any;
    QTest::newRow("OPML without a body")
        << opml << QByteArray("<opml version=\"2.0\"><head/></opml>")
        << QStringLiteral("it has no <body>") << qint64(0) << any;
    QTest::newRow("empty OPML file")
        << opml << QByteArray() << QStringLiteral("holds no XML") << qint64(1) << any;
    QTest::newRow("binary file named .opml")
        << opml << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)
        << QStringLiteral("not well-formed XML") << qint64(1) << any;
    // Two good lines come first and the zero byte starts the third, so the line reported is that
    // of the byte and not of the beginning.
    QTest::newRow("binary file named .md")
        << QByteArray("markdown") << QByteArray("# A\nok\n\0\x01\x02", 10)
        << QStringLiteral("not a text file") << qint64(3) << any;
    QTest::newRow("binary file named .txt")
        << QByteArray("text") << QByteArray("\0\0\0", 3) << QStringLiteral("not a text file")
        << qint64(1) << any;
    // Well-formed but without notes. The reader itself may accept such a file; it is then
    // importOutline() that must refuse it with this message.
    QTest::newRow("OPML without a note") << opml << QByteArray("<opml><body/></opml>")
                                         << QStringLiteral("holds no notes") << qint64(0) << any;
    QTest::newRow("blank Markdown") << QByteArray("markdown") << QByteArray("\n \n")
                                    << QStringLiteral("holds no notes") << qint64(0) << any;
    // A note of more than 64 MB is refused as it is read, as CherryTree's are.
    QTest::newRow("OPML tag too long")
        << opml
        << "<opml version=\"2.0\"><body>\n<outline text=\"t\" _note=\"" +
               QByteArray((64 << 20) + 1, 'x') + "\"/></body></opml>"
        << QStringLiteral("it holds a tag of more than 64 MB") << qint64(2) << any;
}

// The reader on its own says why (and where, when it knows) in a message of a few lines; Import
// then names the file, gives the place in the message, and leaves no notes. No database stays
// open either way.
void TestImporters::badInput()
{
    QFETCH(QByteArray, format);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    QFETCH(qint64, line);
    QFETCH(qint64, column);
    const OutlineFormat* reader = findOutlineFormat(format);
    QVERIFY(reader && reader->canRead());
    // The extension comes from the format's own list, so the name fits the reader. It gives
    // "in.ctz" for the protected CherryTree document, which that row's message contains.
    const QString display = QStringLiteral("/tmp/in.") + reader->extensionList().first();

    NoteList nodes;
    OutlineReadError error;
    // Rows end in one of two ways: the reader refuses, and its message and place are checked, or
    // it succeeds with an empty outline, and the refusal is left to importOutline() below.
    if (readNotes(reader->read, bytes, nodes, error, display)) {
        // Nothing in it: Import refuses an outline without notes.
        QVERIFY(nodes.isEmpty());
        QCOMPARE(line, qint64(0));
    } else {
        QVERIFY2(error.message.contains(message), qPrintable(error.message));
        // Some rows hold more than 64 MB in one value or tag. The limit makes sure that a message
        // quotes no more than a short piece of it.
        QVERIFY2(error.message.size() < 400, qPrintable(error.message.left(400)));
        QCOMPARE(error.line, line);
        if (column >= 0)
            QCOMPARE(error.column, column);
    }
    QVERIFY(QSqlDatabase::connectionNames().isEmpty());

    // A new buffer, since readNotes() read from one of its own. importOutline() therefore starts
    // at the first byte, as it would with a file just opened.
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    NoteList imported;
    const OutlineImport result = importOutline(*reader, buffer, display, imported);
    QVERIFY(!result.ok);
    // Holds also where the reader had already gathered notes before it met the fault: a failed
    // import hands none of them on.
    QVERIFY(imported.isEmpty());
    QVERIFY2(result.message.startsWith(display + QStringLiteral(" cannot be imported: ")),
             qPrintable(result.message));
    QVERIFY2(result.message.contains(message), qPrintable(result.message.left(400)));
    if (line > 0)
        QVERIFY2(result.message.contains(QStringLiteral("(line %1").arg(line)),
                 qPrintable(result.message.left(400)));
    else
        QVERIFY2(!result.message.contains(QStringLiteral("(line")),
                 qPrintable(result.message.left(400)));
    QVERIFY(QSqlDatabase::connectionNames().isEmpty());
}

#include "test_importers.moc"
