// SPDX-License-Identifier: GPL-3.0-or-later
// Reading other outliners' documents against reading the same outline as nte's JSON, each read in
// a fresh process of its own.
//
//   bench_importers [ROUNDS [COUNT]]   writes the generated COUNT-note outline (default 100000)
//                                      as JSON, as a TreeLine .trln (plain and gzip-compressed) and
//                                      as CherryTree .ctd and .ctb, then reads each ROUNDS times
//                                      (default 5), the formats taking turns within each round
//   bench_importers write DIR [COUNT]  only writes those files (but the gzip one) into DIR
//
// For each format it prints the median wall-clock time of the read, its ratio to the JSON read,
// and the peak resident memory the read added (VmHWM after a reset) against the file's size.
//
// Linux only (see ProcessMemory.h).

#include "GeneratedOutline.h"
#include "Gzip.h"
#include "NoteJson.h"
#include "ProcessMemory.h"

#include "core/formats/CherryTreeReader.h"
#include "core/formats/TreeLineReader.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QXmlStreamWriter>

#include <nlohmann/json.hpp>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <sys/resource.h>

namespace {

// Runs in two roles within one program. The parent generates an outline, writes it once in every
// format, then starts a child process for each read and gathers the integers it prints. The child,
// entered through the "read" argument, loads a single file and reports wall time, added peak
// memory, note count and CPU time. The writers share one numbering: a note's position in the list
// is its identity in TreeLine and CherryTree alike, and position 0 stands for the top level. A
// failed step ends the process through die.
void die(const char* what)
{
    std::fprintf(stderr, "bench_importers: %s\n", what);
    std::exit(1);
}

// For each note, the position of its parent (0 for the top level), from the levels.
std::vector<qsizetype> parents(const NoteList& nodes)
{
    // One slot more than there are notes, so that positions, which start at 1, index it directly.
    std::vector<qsizetype> parents(static_cast<size_t>(nodes.count()) + 1, 0);
    std::vector<qsizetype> open; // open[level - 1]: the last note seen at that level
    for (qsizetype pos = 1; pos <= nodes.count(); ++pos) {
        const auto level = static_cast<size_t>(nodes.at(pos)->level());
        // Shrinking forgets the deeper notes of a finished branch; growing fills a skipped level
        // with 0. For levels 1, 2, 3, 2 the fourth note cuts open to two entries, stores itself in
        // the second and gets note 1 as its parent. Levels must start at 1 for the index below.
        open.resize(level);
        open[level - 1] = pos;
        parents[static_cast<size_t>(pos)] = level > 1 ? open[level - 2] : 0;
    }
    return parents;
}

std::string utf8(const QString& s)
{
    return s.toStdString();
}

// TreeLine keeps text fields HTML-escaped, with <br /> for line breaks.
std::string treeLineText(const QString& text)
{
    // Escaping has to come first, or the angle brackets of the inserted line breaks would be
    // escaped as well.
    QString escaped = text.toHtmlEscaped();
    escaped.replace(QLatin1String("\r\n"), QLatin1String("<br />"));
    return utf8(escaped);
}

// TreeLine's nodes form a flat list in which each names its children by uid, so the tree is
// expressed through references and not by nesting.
QByteArray treeLineJson(const NoteList& nodes)
{
    // The leading colons are needed: the new variable already hides the function of the same name
    // in its own initializer.
    const std::vector<qsizetype> parents = ::parents(nodes);
    auto uid = [](qsizetype pos) {
        // The position as 32 hexadecimal digits, padded with zeros: 26 gives thirty zeros and then
        // 1a. Parents and children go through this one lambda, so the references match.
        return QStringLiteral("%1").arg(pos, 32, 16, QLatin1Char('0')).toStdString();
    };
    nlohmann::json doc;
    doc["formats"] =
        nlohmann::json::array({{{"formatname", "NOTE"},
                                {"titleline", "{*Name*}"},
                                {"outputlines", {"{*Name*}", "{*Text*}"}},
                                {"fields",
                                 {{{"fieldname", "Name"}, {"fieldtype", "Text"}},
                                  {{"fieldname", "Text"}, {"fieldtype", "Text"}, {"lines", 7}}}}}});
    // Slot 0 collects the top-level notes. Starting from an empty array makes a note without
    // children come out as an empty list and not as null.
    std::vector<nlohmann::json> children(static_cast<size_t>(nodes.count()) + 1,
                                         nlohmann::json::array());
    // A pass of its own, because a note's children follow it in the list and must be known before
    // it is written. Going by position keeps siblings in outline order.
    for (qsizetype pos = 1; pos <= nodes.count(); ++pos)
        children[static_cast<size_t>(parents[static_cast<size_t>(pos)])].push_back(uid(pos));
    nlohmann::json list = nlohmann::json::array();
    for (qsizetype pos = 1; pos <= nodes.count(); ++pos) {
        const Note* node = nodes.at(pos);
        // Each child list is used once, so it can be moved out. Slot 0 isn't touched by this loop
        // and is still there for topnodes.
        list.push_back(
            {{"uid", uid(pos)},
             {"format", "NOTE"},
             {"data",
              {{"Name", treeLineText(node->title())}, {"Text", treeLineText(node->text())}}},
             {"children", std::move(children[static_cast<size_t>(pos)])}});
    }
    doc["nodes"] = std::move(list);
    doc["properties"] = {{"tlversion", "3.1.5"}, {"topnodes", std::move(children[0])}};
    // Indent 0 puts line breaks between the elements without indenting them. Invalid UTF-8 is
    // replaced, where the default handler would throw.
    const std::string text = doc.dump(0, ' ', false, nlohmann::json::error_handler_t::replace);
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

// Works on a copy, since QString::replace changes the string it is called on.
QString cherryText(const QString& text)
{
    QString plain = text;
    return plain.replace(QLatin1String("\r\n"), QLatin1String("\n"));
}

QByteArray cherryTreeXml(const NoteList& nodes)
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("cherrytree"));
    // The number of node elements now open.
    quint32 depth = 0;
    for (qsizetype pos = 1; pos <= nodes.count(); ++pos) {
        const Note* node = nodes.at(pos);
        // Closes elements until only the note's ancestors are open. For levels 1, 2, 3, 2 the
        // depth before the fourth note is 3; two elements are closed and the note opens below the
        // first. As levels start at 1, the loop ends at depth 0 at the latest and the unsigned
        // counter can't wrap.
        for (; depth >= node->level(); --depth)
            xml.writeEndElement();
        xml.writeStartElement(QStringLiteral("node"));
        // Attributes must be written before the rich_text child, which ends the start tag.
        xml.writeAttribute(QStringLiteral("name"), node->title());
        xml.writeAttribute(QStringLiteral("unique_id"), QString::number(pos));
        xml.writeAttribute(QStringLiteral("prog_lang"), QStringLiteral("custom-colors"));
        // The writer escapes the text itself, so it is passed on unescaped here.
        xml.writeTextElement(QStringLiteral("rich_text"), cherryText(node->text()));
        ++depth;
    }
    for (; depth > 0; --depth)
        xml.writeEndElement();
    // Also closes the cherrytree element.
    xml.writeEndDocument();
    return bytes;
}

void writeCherryTreeDb(const NoteList& nodes, const QString& path)
{
    const std::vector<qsizetype> parents = ::parents(nodes);
    {
        // The inner block makes the database handle and its queries go away before removeDatabase,
        // which requires that nothing still uses the connection.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("w"));
        db.setDatabaseName(path);
        if (!db.open())
            die("cannot write the .ctb");
        QSqlQuery q(db);
        q.exec(QStringLiteral("CREATE TABLE node (node_id INTEGER UNIQUE,name TEXT,txt TEXT,"
                              "syntax TEXT,tags TEXT,is_ro INTEGER,is_richtxt INTEGER,"
                              "has_codebox INTEGER,has_table INTEGER,has_image INTEGER,level "
                              "INTEGER,ts_creation INTEGER,ts_lastsave INTEGER)"));
        // This table, grid and image get no rows: the outline holds only titles and text.
        q.exec(QStringLiteral("CREATE TABLE codebox (node_id INTEGER,offset INTEGER,"
                              "justification TEXT,txt TEXT,syntax TEXT,width INTEGER,height "
                              "INTEGER,is_width_pix INTEGER,do_highl_bra INTEGER,"
                              "do_show_linenum INTEGER)"));
        q.exec(QStringLiteral("CREATE TABLE grid (node_id INTEGER,offset INTEGER,justification "
                              "TEXT,txt TEXT,col_min INTEGER,col_max INTEGER)"));
        q.exec(QStringLiteral("CREATE TABLE image (node_id INTEGER,offset INTEGER,justification "
                              "TEXT,anchor TEXT,png BLOB,filename TEXT,link TEXT,time INTEGER)"));
        q.exec(QStringLiteral("CREATE TABLE children (node_id INTEGER UNIQUE,father_id INTEGER,"
                              "sequence INTEGER)"));
        // One transaction around all inserts; otherwise SQLite would commit every row by itself,
        // which is very slow for large outlines.
        db.transaction();
        QSqlQuery node(db);
        node.prepare(QStringLiteral("INSERT INTO node (node_id, name, txt, syntax, is_richtxt) "
                                    "VALUES (?, ?, ?, 'custom-colors', 1)"));
        QSqlQuery child(db);
        child.prepare(QStringLiteral("INSERT INTO children VALUES (?, ?, ?)"));
        for (qsizetype pos = 1; pos <= nodes.count(); ++pos) {
            const Note* note = nodes.at(pos);
            node.bindValue(0, pos);
            node.bindValue(1, note->title());
            // The column holds an XML document of its own, so the text is escaped, while the title
            // above is bound as it is. A "%1" inside a note's text stays untouched, because arg is
            // called only once.
            node.bindValue(2, QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<node>"
                                             "<rich_text>%1</rich_text></node>")
                                  .arg(cherryText(note->text()).toHtmlEscaped()));
            child.bindValue(0, pos);
            child.bindValue(1, parents[static_cast<size_t>(pos)]);
            // The position serves as the sequence: it rises among siblings but may have gaps, as
            // with 2 and 5 for two siblings that have notes between them.
            child.bindValue(2, pos);
            if (!node.exec() || !child.exec())
                die("cannot write the .ctb");
        }
        db.commit();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("w"));
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // A short write counts as a failure too, not only an error.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        die("cannot write a file");
}

// User and system time of this process so far: on a busy machine a steadier measure than the
// wall clock.
qint64 cpuNanoseconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // A timeval holds seconds and microseconds: 2 s and 5 µs give 2000005000.
    auto ns = [](const timeval& t) { return qint64(t.tv_sec) * 1000000000 + t.tv_usec * 1000; };
    return ns(usage.ru_utime) + ns(usage.ru_stime);
}

// Child: reads one file and prints the time, the peak memory the read added, and the notes.
int measure(const QString& kind, const QString& path)
{
    // The peak is reset and the baseline taken before the file is opened, so the process's
    // start-up isn't charged to the read.
    const bool reset = resetPeak();
    const qint64 before = readMemory().rss;
    const qint64 cpuBefore = cpuNanoseconds();
    QElapsedTimer timer;
    timer.start();
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        die("cannot open a file");
    NoteList nodes;
    bool ok = false;
    if (kind == QLatin1String("json")) {
        JsonError error;
        ok = nodeListFromJson(in, nodes, error);
    } else {
        OutlineReadError error;
        // Whatever is neither ctd nor ctb goes to the TreeLine reader, compressed files included.
        OutlineReaderFn reader = kind == QLatin1String("ctd")   ? readCherryTreeXml
                                 : kind == QLatin1String("ctb") ? readCherryTreeDb
                                                                : readTreeLine;
        ok = reader(in, path, nodes, error);
        if (!ok)
            std::fprintf(stderr, "%s\n", qPrintable(error.message));
    }
    // Both clocks are read while the notes are still alive, so freeing them isn't counted.
    const qint64 ns = timer.nsecsElapsed();
    const qint64 cpu = cpuNanoseconds() - cpuBefore;
    if (!ok)
        return 1;
    // The order is a contract with main, which picks the values by index: reset flag, wall time,
    // added peak, note count, CPU time.
    std::printf("%d %lld %lld %lld %lld\n", int(reset), ns, readMemory().peak - before,
                static_cast<long long>(nodes.count()), cpu);
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    // Must exist before the SQL driver is used, in the parent as in the child.
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() == 3 && args[0] == QLatin1String("read"))
        return measure(args[1], args[2]);

    if (args.size() >= 2 && args[0] == QLatin1String("write")) {
        // Only the files, kept, to read by hand or under a profiler.
        const NoteList outline = makeOutline(args.size() > 2 ? args[2].toLongLong() : 100000);
        const QDir out(args[1]);
        writeFile(out.filePath(QStringLiteral("outline.json")), nodeListToJson(outline));
        writeFile(out.filePath(QStringLiteral("outline.trln")), treeLineJson(outline));
        writeFile(out.filePath(QStringLiteral("outline.ctd")), cherryTreeXml(outline));
        writeCherryTreeDb(outline, out.filePath(QStringLiteral("outline.ctb")));
        return 0;
    }
    const int rounds = args.size() > 0 ? args[0].toInt() : 5;
    const qsizetype count = args.size() > 1 ? args[1].toLongLong() : 100000;
    // Text that isn't a number converts to 0 and lands here as well, as does "write" without a
    // directory.
    if (rounds <= 0 || count <= 0) {
        std::fprintf(stderr, "usage: bench_importers [ROUNDS [COUNT]]\n");
        return 2;
    }
    QTemporaryDir dir;
    const NoteList outline = makeOutline(count);
    struct Format
    {
        const char* kind;
        QString path;
        std::vector<qint64> times;
        std::vector<qint64> cpuTimes;
        qint64 peak = 0;
    };
    // The order matters: the files below are written by index, and the first entry is the base of
    // the ratios.
    std::vector<Format> formats = {
        {"json", dir.filePath(QStringLiteral("outline.json")), {}, {}, 0},
        {"trln", dir.filePath(QStringLiteral("outline.trln")), {}, {}, 0},
        {"trln.gz", dir.filePath(QStringLiteral("outline-gz.trln")), {}, {}, 0},
        {"ctd", dir.filePath(QStringLiteral("outline.ctd")), {}, {}, 0},
        {"ctb", dir.filePath(QStringLiteral("outline.ctb")), {}, {}, 0},
    };
    writeFile(formats[0].path, nodeListToJson(outline));
    const QByteArray trln = treeLineJson(outline);
    writeFile(formats[1].path, trln);
    writeFile(formats[2].path, gzip(trln));
    writeFile(formats[3].path, cherryTreeXml(outline));
    writeCherryTreeDb(outline, formats[4].path);

    for (int round = 0; round < rounds; ++round) {
        for (Format& format : formats) {
            // The part before the dot selects the reader, so "trln.gz" is read as "trln" but keeps
            // its own row in the table.
            const QString kind = QString::fromLatin1(format.kind).section(u'.', 0, 0);
            const QList<qint64> values = runChild({QStringLiteral("read"), kind, format.path});
            // A child that couldn't reset its peak is rejected, since its memory figure would
            // include earlier use. So is a read that yields another number of notes than were
            // written.
            if (values.size() != 5 || values[0] != 1 || values[3] != count)
                die("a read went wrong");
            format.times.push_back(values[1]);
            format.cpuTimes.push_back(values[4]);
            // Memory keeps the highest value of all rounds, while the times are reduced to
            // medians.
            format.peak = std::max(format.peak, values[2]);
        }
    }
    std::printf("%lld notes, %d rounds, medians per read\n", static_cast<long long>(count), rounds);
    std::printf("%-8s %8s %9s %7s %9s %7s %8s %9s\n", "format", "file MB", "wall ms", "× json",
                "CPU ms", "× json", "peak MB", "peak/file");
    // Sorts in place and needs at least one value, which the check on rounds ensures. With an even
    // number it takes the upper of the middle two: the third of four. Nanoseconds become
    // milliseconds.
    auto median = [](std::vector<qint64>& v) {
        std::sort(v.begin(), v.end());
        return static_cast<double>(v[v.size() / 2]) / 1e6;
    };
    double jsonWall = 0;
    double jsonCpu = 0;
    for (Format& format : formats) {
        const double wall = median(format.times);
        const double cpu = median(format.cpuTimes);
        // Zero means that no base is set yet, so the first format, JSON, supplies it and shows a
        // ratio of 1.00.
        if (jsonWall == 0) {
            jsonWall = wall;
            jsonCpu = cpu;
        }
        // The size on disk, so the compressed file's peak is set against its compressed size.
        const qint64 size = QFileInfo(format.path).size();
        std::printf("%-8s %8.1f %9.1f %7.2f %9.1f %7.2f %8.1f %9.2f\n", format.kind,
                    megabytes(size), wall, wall / jsonWall, cpu, cpu / jsonCpu,
                    megabytes(format.peak),
                    static_cast<double>(format.peak) / static_cast<double>(size));
    }
    return 0;
}
