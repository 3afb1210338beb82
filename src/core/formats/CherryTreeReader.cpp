// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/formats/CherryTreeReader.h"

#include "core/formats/ImportLimits.h"
#include "core/formats/ImportScratchFolder.h"
#include "core/formats/ImportedText.h"
#include "core/formats/OutlineBudget.h"
#include "core/formats/XmlInputGuard.h"
#include "core/outline/NoteList.h"

#include <QAtomicInteger>
#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QXmlStreamReader>

#include <sqlite3.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Something that stands in a node's text at a place of its own: a code box, a table, an image,
// an embedded file or an anchor. Each takes one character of the text where it stands, so its
// offset counts the ones before it too.
struct Embedded
{
    qint64 offset = 0;
    QString text;
    bool block = false; // a code box or a table: on lines of its own
};

// The node's text as plain text, with what is embedded put in its place.
QString composeText(const QString& runs, std::vector<Embedded>& embedded)
{
    std::stable_sort(embedded.begin(), embedded.end(),
                     [](const Embedded& a, const Embedded& b) { return a.offset < b.offset; });
    QString out;
    out.reserve(runs.size());
    qsizetype taken = 0;
    for (size_t i = 0; i < embedded.size(); ++i) {
        // Offsets come from the file: any number, the most negative too.
        const qint64 offset = embedded[i].offset;
        const qint64 at = offset <= taken + static_cast<qint64>(i)
                              ? taken
                              : qMin<qint64>(offset - static_cast<qint64>(i), runs.size());
        out += QStringView(runs).mid(taken, at - taken);
        taken = at;
        const Embedded& item = embedded[i];
        if (item.text.isEmpty())
            continue;
        if (item.block && !out.isEmpty() && !out.endsWith(u'\n'))
            out += u'\n';
        out += item.text;
        if (item.block && taken < runs.size() && runs[taken] != u'\n')
            out += u'\n';
    }
    out += QStringView(runs).mid(taken);
    return importedNoteText(out);
}

// A node's tags for searching, which CherryTree keeps apart from the text, as the text's first
// line: "Tags: home outdoor".
QString withTags(QStringView tags, QString text)
{
    const QString line = tags.toString().simplified();
    if (line.isEmpty())
        return text;
    if (text.isEmpty())
        return QStringLiteral("Tags: ") + line;
    return QStringLiteral("Tags: ") + line + QStringLiteral("\r\n") + text;
}

// A table as CherryTree stores it keeps its header row last; as text it comes first, one row a
// line, cells apart by tabs.
QString tableText(std::vector<QStringList> rows)
{
    if (rows.size() > 1)
        std::rotate(rows.begin(), rows.end() - 1, rows.end());
    QStringList lines;
    for (QStringList& row : rows) {
        for (QString& cell : row) {
            while (cell.endsWith(u'\n'))
                cell.chop(1);
            cell.replace(u'\n', u' ');
        }
        lines += row.join(u'\t');
    }
    return lines.join(u'\n');
}

// The rows of a <table> element, the reader standing on its start; leaves it on its end.
std::vector<QStringList> readTableRows(QXmlStreamReader& xml)
{
    std::vector<QStringList> rows;
    int depth = 1;
    while (depth > 0 && !xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == QLatin1String("row")) {
                rows.emplace_back();
                ++depth;
            } else if (xml.name() == QLatin1String("cell") && !rows.empty()) {
                rows.back() += xml.readElementText(QXmlStreamReader::IncludeChildElements);
            } else {
                xml.skipCurrentElement();
            }
        } else if (xml.isEndElement()) {
            --depth;
        }
    }
    return rows;
}

// What an <encoded_png> (or a row of the image table) stands for in plain text.
Embedded embeddedObject(qint64 offset, const QString& anchor, const QString& fileName)
{
    Embedded item;
    item.offset = offset;
    if (!fileName.isEmpty())
        item.text = QStringLiteral("[file: %1]").arg(fileName);
    else if (anchor.isEmpty())
        item.text = QStringLiteral("[image]");
    return item; // an anchor shows nothing
}

bool refuseXml(const QXmlStreamReader& xml, const QString& what, OutlineReadError& error)
{
    error.message = what;
    error.line = xml.lineNumber();
    error.column = xml.columnNumber() + 1;
    return false;
}

// The runs of rich text in an XML fragment as a .ctb stores a rich-text node's text.
bool richTextRuns(const QString& fragment, QString& runs, QString& why)
{
    QXmlStreamReader xml(fragment);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("rich_text"))
            runs += xml.readElementText(QXmlStreamReader::IncludeChildElements);
    }
    if (xml.hasError()) {
        why = QStringLiteral("%1 (line %2, column %3 of its text)")
                  .arg(xml.errorString())
                  .arg(xml.lineNumber())
                  .arg(xml.columnNumber() + 1);
        return false;
    }
    return true;
}

QString tableTextFromXml(const QString& fragment)
{
    QXmlStreamReader xml(fragment);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("table"))
            return tableText(readTableRows(xml));
    }
    return QString();
}

// No tag of a CherryTree document, attributes and all, is longer than this: a name of a gigabyte
// is refused as it comes in, before the XML reader has built copies of it.
constexpr qint64 kLongestTag = qint64(64) << 20;

} // namespace

bool readCherryTreeXml(QIODevice& in, const QString& sourceName, NoteList& nodes,
                       OutlineReadError& error)
{
    Q_UNUSED(sourceName);
    error = {};
    XmlInputGuard guarded(in, kLongestTag);
    QXmlStreamReader xml(&guarded);
    OutlineBudget budget;
    bool overBudget = false;
    bool inDocument = false;
    quint32 depth = 0;
    // The note whose text is being gathered: the innermost open node until its first child.
    Note* gathering = nullptr;
    QString gatheringTags;
    QString runs;
    std::vector<Embedded> embedded;
    // A shared node shows the content of its master node, which may come later in the file.
    QHash<qint64, const Note*> byId;
    std::vector<std::pair<Note*, qint64>> shared;
    auto finish = [&] {
        if (gathering) {
            gathering->setText(withTags(gatheringTags, composeText(runs, embedded)));
            budget.setInput(guarded.bytesRead());
            overBudget = overBudget || !budget.add(*gathering);
        }
        gathering = nullptr;
        gatheringTags.clear();
        runs.clear();
        embedded.clear();
    };

    while (!xml.atEnd() && !overBudget) {
        xml.readNext();
        if (xml.isStartElement()) {
            const QStringView name = xml.name();
            if (!inDocument) {
                if (name != QLatin1String("cherrytree"))
                    return refuseXml(xml,
                                     QStringLiteral("This is not a CherryTree document: it "
                                                    "starts with <%1>, not <cherrytree>.")
                                         .arg(name.left(80)),
                                     error);
                inDocument = true;
            } else if (name == QLatin1String("node")) {
                finish();
                auto note = std::make_unique<Note>();
                const QXmlStreamAttributes attributes = xml.attributes();
                note->setTitle(attributes.value(QLatin1String("name")).toString());
                const qint64 master = attributes.value(QLatin1String("master_id")).toLongLong();
                if (master > 0)
                    shared.emplace_back(note.get(), master);
                else
                    byId.insert(attributes.value(QLatin1String("unique_id")).toLongLong(),
                                note.get());
                note->setLevel(++depth);
                note->setIcon(kImportedNoteIcon);
                gathering = note.get();
                // A shared node shows its master's tags with its master's text.
                if (master <= 0)
                    gatheringTags = attributes.value(QLatin1String("tags")).toString();
                nodes.addTail(std::move(note));
            } else if (!gathering) {
                xml.skipCurrentElement(); // bookmarks, or what a later version adds
            } else if (name == QLatin1String("rich_text")) {
                runs += xml.readElementText(QXmlStreamReader::IncludeChildElements);
            } else if (name == QLatin1String("codebox")) {
                Embedded item;
                item.offset = xml.attributes().value(QLatin1String("char_offset")).toLongLong();
                item.block = true;
                item.text = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                embedded.push_back(std::move(item));
            } else if (name == QLatin1String("table")) {
                Embedded item;
                item.offset = xml.attributes().value(QLatin1String("char_offset")).toLongLong();
                item.block = true;
                item.text = tableText(readTableRows(xml));
                embedded.push_back(std::move(item));
            } else if (name == QLatin1String("encoded_png")) {
                const QXmlStreamAttributes attributes = xml.attributes();
                embedded.push_back(
                    embeddedObject(attributes.value(QLatin1String("char_offset")).toLongLong(),
                                   attributes.value(QLatin1String("anchor")).toString(),
                                   attributes.value(QLatin1String("filename")).toString()));
                xml.skipCurrentElement();
            } else {
                xml.skipCurrentElement();
            }
        } else if (xml.isEndElement() && xml.name() == QLatin1String("node")) {
            finish();
            --depth;
        }
    }
    for (const auto& [note, master] : shared) {
        if (const Note* content = byId.value(master); content && note->text().isEmpty()) {
            note->setText(content->text());
            if (note->title().isEmpty())
                note->setTitle(content->title());
            // Each copy is written out in full: a thousand copies of a long text are a
            // thousand long texts.
            overBudget = overBudget || !budget.add(0, note->text().size());
        }
    }
    if (guarded.refused()) {
        refuseXml(xml, QStringLiteral("The CherryTree document ") + guarded.refusal(), error);
        error.line = guarded.refusedLine();
        error.column = 0;
        return false;
    }
    if (overBudget) {
        error = {};
        error.message =
            QStringLiteral("The CherryTree document is too large an outline: ") + budget.message();
        return false;
    }
    const bool cutShort = xml.error() == QXmlStreamReader::PrematureEndOfDocumentError;
    if (!inDocument && (cutShort || !xml.hasError())) {
        error.message = QStringLiteral("This is not a CherryTree document: it holds no XML.");
        return false;
    }
    if (xml.hasError()) {
        return refuseXml(xml,
                         cutShort ? QStringLiteral("The CherryTree document is cut short: it "
                                                   "ends before its last node does.")
                                  : QStringLiteral("This is not a well-formed CherryTree "
                                                   "document: %1.")
                                        .arg(xml.errorString()),
                         error);
    }
    return true;
}

namespace {

// A database connection of its own, removed when the import is done.
class ReadOnlyDatabase
{
public:
    explicit ReadOnlyDatabase(const QString& path)
    {
        static QAtomicInteger<quint64> next;
        m_name = QStringLiteral("jotterwick-cherrytree-%1").arg(next.fetchAndAddRelaxed(1));
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    }
    ~ReadOnlyDatabase()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    ReadOnlyDatabase(const ReadOnlyDatabase&) = delete;
    ReadOnlyDatabase& operator=(const ReadOnlyDatabase&) = delete;

    QSqlDatabase database() const { return QSqlDatabase::database(m_name, false); }

private:
    QString m_name;
};

// The tables the import reads. Each must be a table: a view (or a virtual table) can compute rows
// without end, or strings of any size from a small file.
constexpr const char* kCherryTreeTables[] = {"children", "node", "codebox", "grid", "image"};

// SQLite's virtual machine steps a query may take, per byte of the database and in all: no query
// of these tables needs a fraction of them, a runaway one is stopped.
constexpr qint64 kMostStepsPerByte = 100;
constexpr qint64 kMostStepsAnyway = qint64(16) << 20;
constexpr int kStepsPerCheck = 1000;

struct QueryWatch
{
    qint64 checksLeft = 0;
    bool stopped = false;
};

int checkQuery(void* watch)
{
    auto* w = static_cast<QueryWatch*>(watch);
    if (--w->checksLeft >= 0)
        return 0;
    w->stopped = true;
    return 1; // interrupts the query
}

// The connection's own handle, or null when the driver is not SQLite's.
sqlite3* sqliteHandle(const QSqlDatabase& db)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData());
}

// Refuses a database whose CherryTree tables are something else; a missing one is left to the
// queries to report.
bool checkTables(QSqlDatabase& db, OutlineReadError& error)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT name, type, sql FROM sqlite_master"))) {
        error.message =
            QStringLiteral("This is not a CherryTree database: %1.").arg(query.lastError().text());
        return false;
    }
    while (query.next()) {
        const QString name = query.value(0).toString();
        bool ours = false;
        for (const char* table : kCherryTreeTables)
            ours = ours || name.compare(QLatin1String(table), Qt::CaseInsensitive) == 0;
        if (!ours)
            continue;
        const QString type = query.value(1).toString();
        const bool isVirtual = query.value(2).toString().simplified().startsWith(
            QLatin1String("CREATE VIRTUAL"), Qt::CaseInsensitive);
        if (type == QLatin1String("table") && !isVirtual)
            continue;
        if (type != QLatin1String("table") && type != QLatin1String("view"))
            continue; // an index or trigger of that name stands beside a table
        error.message = QStringLiteral("This is not a CherryTree database: its \u201C%1\u201D is "
                                       "%2, not a table.")
                            .arg(name.left(80), isVirtual ? QStringLiteral("a virtual table")
                                                          : QStringLiteral("a view"));
        return false;
    }
    return true;
}

struct DbNode
{
    qint64 id;
    std::vector<qsizetype> children; // indexes into the node table, in order
    qsizetype parent = -1;           // the same; -1 at the top or when the parent is missing
};

bool readDatabase(const QString& fileName, qint64 fileSize, NoteList& nodes,
                  OutlineReadError& error)
{
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE"))) {
        error.message = QStringLiteral("CherryTree .ctb documents cannot be read here: Qt's "
                                       "SQLite driver is not installed (Debian package "
                                       "libqt6sql6-sqlite).");
        return false;
    }
    ReadOnlyDatabase connection(fileName);
    QSqlDatabase db = connection.database();
    if (!db.open()) {
        error.message = QStringLiteral("The CherryTree database could not be opened: %1.")
                            .arg(db.lastError().text());
        return false;
    }
    if (!checkTables(db, error))
        return false;
    OutlineBudget budget;
    budget.setInput(fileSize);
    QueryWatch watch;
    const qint64 steps = kMostStepsAnyway + kMostStepsPerByte * qMax<qint64>(0, fileSize);
    watch.checksLeft = steps / kStepsPerCheck;
    if (sqlite3* handle = sqliteHandle(db)) {
        // No value longer than any note can be, and no query without end.
        sqlite3_limit(handle, SQLITE_LIMIT_LENGTH, int(kLongestTag));
        sqlite3_progress_handler(handle, kStepsPerCheck, checkQuery, &watch);
    }
    struct Unwatch
    {
        QSqlDatabase& db;
        ~Unwatch()
        {
            if (sqlite3* handle = sqliteHandle(db))
                sqlite3_progress_handler(handle, 0, nullptr, nullptr);
        }
    } unwatch{db};
    auto refuse = [&](const QSqlQuery& query) {
        if (watch.stopped)
            error.message = QStringLiteral("The CherryTree database asks for more work than "
                                           "reading %1 MB can take: its queries were stopped.")
                                .arg((fileSize + (1 << 20) - 1) >> 20);
        else
            error.message = QStringLiteral("This is not a CherryTree database: %1.")
                                .arg(query.lastError().text());
        return false;
    };
    auto tooLarge = [&] {
        error.message =
            QStringLiteral("The CherryTree database is too large an outline: ") + budget.message();
        return false;
    };
    QSqlQuery query(db);
    query.setForwardOnly(true);

    // The shape first: who is whose child, in order. The root's children have father 0.
    std::vector<DbNode> table;
    QHash<qint64, qsizetype> byId;
    std::vector<qsizetype> roots;
    std::vector<std::pair<qint64, qint64>> links; // (node, father) in sequence order
    if (!query.exec(QStringLiteral(
            "SELECT node_id, father_id FROM children ORDER BY father_id, sequence, node_id")))
        return refuse(query);
    while (query.next()) {
        const qint64 id = query.value(0).toLongLong();
        if (!budget.add(0, 0))
            return tooLarge();
        if (byId.contains(id))
            continue; // one place per node, as CherryTree keeps it
        byId.insert(id, static_cast<qsizetype>(table.size()));
        table.push_back({id, {}});
        links.emplace_back(id, query.value(1).toLongLong());
    }
    if (query.lastError().isValid())
        return refuse(query);
    for (const auto& [id, father] : links) {
        const qsizetype child = byId.value(id);
        if (father == 0) {
            roots.push_back(child);
        } else if (const auto it = byId.constFind(father); it != byId.constEnd()) {
            table[static_cast<size_t>(*it)].children.push_back(child);
            table[static_cast<size_t>(child)].parent = *it;
        }
    }
    links.clear();

    // Code boxes, tables and images, by node, fetched once (the tables have no index by node).
    QHash<qint64, std::vector<Embedded>> embeddedByNode;
    if (!query.exec(QStringLiteral("SELECT node_id, offset, txt FROM codebox")))
        return refuse(query);
    while (query.next()) {
        Embedded item;
        item.offset = query.value(1).toLongLong();
        item.text = query.value(2).toString();
        item.block = true;
        if (!budget.add(0, item.text.size()))
            return tooLarge();
        embeddedByNode[query.value(0).toLongLong()].push_back(std::move(item));
    }
    if (query.lastError().isValid())
        return refuse(query);
    if (!query.exec(QStringLiteral("SELECT node_id, offset, txt FROM grid")))
        return refuse(query);
    while (query.next()) {
        Embedded item;
        item.offset = query.value(1).toLongLong();
        item.text = tableTextFromXml(query.value(2).toString());
        item.block = true;
        if (!budget.add(0, item.text.size()))
            return tooLarge();
        embeddedByNode[query.value(0).toLongLong()].push_back(std::move(item));
    }
    if (query.lastError().isValid())
        return refuse(query);
    if (!query.exec(QStringLiteral("SELECT node_id, offset, anchor, filename FROM image")))
        return refuse(query);
    while (query.next()) {
        embeddedByNode[query.value(0).toLongLong()].push_back(embeddedObject(
            query.value(1).toLongLong(), query.value(2).toString(), query.value(3).toString()));
        if (!budget.add(0, embeddedByNode[query.value(0).toLongLong()].back().text.size()))
            return tooLarge();
    }
    if (query.lastError().isValid())
        return refuse(query);

    // Each node's note in one pass over the node table; a lookup per node costs far more.
    std::vector<std::unique_ptr<Note>> notes(table.size());
    // Databases of CherryTree's early versions have no tags.
    const QString tags = db.record(QStringLiteral("node")).contains(QStringLiteral("tags"))
                             ? QStringLiteral("tags")
                             : QStringLiteral("''");
    if (!query.exec(QStringLiteral("SELECT node_id, name, txt, syntax, is_richtxt, %1 FROM node")
                        .arg(tags)))
        return refuse(query);
    while (query.next()) {
        const qint64 id = query.value(0).toLongLong();
        const auto index = byId.constFind(id);
        if (index == byId.constEnd() || notes[static_cast<size_t>(*index)])
            continue; // shown nowhere, or given twice
        auto note = std::make_unique<Note>();
        note->setIcon(kImportedNoteIcon);
        note->setTitle(query.value(1).toString());
        const QString stored = query.value(2).toString();
        const bool rich = query.value(3).toString() == QLatin1String("custom-colors") ||
                          (query.value(4).toLongLong() & 1) != 0;
        QString runs = rich ? QString() : stored;
        QString why;
        if (rich && !stored.trimmed().isEmpty() && !richTextRuns(stored, runs, why)) {
            error.message = QStringLiteral("The text of the node \u201C%1\u201D is damaged: %2.")
                                .arg(note->title().left(80), why);
            return false;
        }
        std::vector<Embedded> embedded = embeddedByNode.take(id);
        note->setText(withTags(query.value(5).toString(), composeText(runs, embedded)));
        if (!budget.add(note->title().size(), note->text().size()))
            return tooLarge();
        notes[static_cast<size_t>(*index)] = std::move(note);
    }
    if (query.lastError().isValid())
        return refuse(query);

    // Depth first without recursion; each entry is a node with the next child to take.
    std::vector<std::pair<qsizetype, size_t>> path;
    std::vector<bool> placed(table.size(), false);
    auto place = [&](qsizetype index) {
        if (placed[static_cast<size_t>(index)])
            return true;
        placed[static_cast<size_t>(index)] = true;
        std::unique_ptr<Note> note = std::move(notes[static_cast<size_t>(index)]);
        if (!note) {
            note = std::make_unique<Note>(); // listed as a child, missing from the nodes
            note->setIcon(kImportedNoteIcon);
        }
        note->setLevel(static_cast<quint32>(path.size() + 1));
        nodes.addTail(std::move(note));
        path.emplace_back(index, 0);
        return true;
    };
    // Nodes the root does not reach (a parent missing, a node its own parent, parents in a loop)
    // are kept at the top level with what is below them: the one a chain of parents ends at, or
    // the first of a loop met going up.
    qsizetype unreached = 0;
    std::vector<qsizetype> seenBy(table.size(), -1);
    auto topOfUnreached = [&](qsizetype from) {
        qsizetype at = from;
        for (;;) {
            seenBy[static_cast<size_t>(at)] = from;
            const qsizetype up = table[static_cast<size_t>(at)].parent;
            if (up < 0 || seenBy[static_cast<size_t>(up)] == from)
                return at;
            at = up;
        }
    };
    const qsizetype fromRoot = static_cast<qsizetype>(roots.size());
    for (qsizetype r = 0; r < static_cast<qsizetype>(table.size()) + fromRoot; ++r) {
        qsizetype root = 0;
        if (r < fromRoot) {
            root = roots[static_cast<size_t>(r)];
        } else {
            if (placed[static_cast<size_t>(r - fromRoot)])
                continue;
            root = topOfUnreached(r - fromRoot);
            ++unreached;
        }
        if (!place(root))
            return false;
        while (!path.empty()) {
            auto& [index, next] = path.back();
            const std::vector<qsizetype>& children = table[static_cast<size_t>(index)].children;
            if (next == children.size()) {
                path.pop_back();
                continue;
            }
            if (!place(children[next++]))
                return false;
        }
    }
    if (unreached == 1)
        error.notice = QStringLiteral("1 note whose parent is missing, or lies in a loop of "
                                      "parents, was put at the top level.");
    else if (unreached > 1)
        error.notice = QStringLiteral("%L1 notes whose parents are missing, or lie in a loop of "
                                      "parents, were put at the top level.")
                           .arg(unreached);
    return true;
}

// Copies all of `from` into the file `to`; false with the reason in `why`.
bool copyInto(QIODevice& from, const QString& to, QString& why)
{
    QFile out(to);
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        why = out.errorString();
        return false;
    }
    char block[1 << 16];
    for (;;) {
        const qint64 got = from.read(block, sizeof block);
        if (got < 0) {
            why = from.errorString();
            return false;
        }
        if (got == 0)
            break;
        if (out.write(block, got) != got) {
            why = out.errorString();
            return false;
        }
    }
    if (!out.flush()) {
        why = out.errorString();
        return false;
    }
    return true;
}

} // namespace

bool readCherryTreeDb(QIODevice& in, const QString& sourceName, NoteList& nodes,
                      OutlineReadError& error)
{
    error = {};
    const QByteArray head = in.peek(16);
    if (head != QByteArray("SQLite format 3", 16)) {
        error.message = QStringLiteral("This is not a CherryTree database: the file is no "
                                       "SQLite database.");
        return false;
    }
    // SQLite opens files by name and would leave its journal files beside the one it opens: the
    // import reads a copy in a folder of its own, the log of changes not yet written into the
    // database (its -wal file, when CherryTree left one) copied along.
    const ImportScratchFolder scratch;
    if (!scratch.isValid()) {
        error.message = QStringLiteral("No temporary copy of %1 could be made: %2.")
                            .arg(sourceName, scratch.error());
        return false;
    }
    const QString copy = scratch.path() + QStringLiteral("/document.ctb");
    QString why;
    if (!copyInto(in, copy, why)) {
        error.message =
            QStringLiteral("No temporary copy of %1 could be made: %2.").arg(sourceName, why);
        return false;
    }
    const auto* file = qobject_cast<const QFileDevice*>(&in);
    const QString original = file && !file->fileName().isEmpty() ? file->fileName() : sourceName;
    const QFileInfo log(original + QStringLiteral("-wal"));
    if (QFileInfo(original).isFile() && log.isFile()) {
        QFile wal(log.filePath());
        if (!wal.open(QIODevice::ReadOnly) || !copyInto(wal, copy + QStringLiteral("-wal"), why)) {
            error.message = QStringLiteral("The changes CherryTree keeps in %1 could not be "
                                           "read: %2.")
                                .arg(log.filePath(), wal.isOpen() ? why : wal.errorString());
            return false;
        }
    }
    return readDatabase(copy, QFileInfo(copy).size() + log.size(), nodes, error);
}

bool readCherryTreeProtected(QIODevice& in, const QString& sourceName, NoteList& nodes,
                             OutlineReadError& error)
{
    Q_UNUSED(in);
    Q_UNUSED(nodes);
    error = {};
    error.message =
        QStringLiteral("%1 is a password-protected CherryTree document, which cannot be "
                       "imported. Open it in CherryTree, save a copy without a password "
                       "(File > Save As, then \u201CXML, Not Protected (.ctd)\u201D or "
                       "\u201CSQLite, Not Protected (.ctb)\u201D), and import that copy.")
            .arg(QFileInfo(sourceName).fileName());
    return false;
}
