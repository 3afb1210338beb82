#include "export/CherryTreeReader.h"

#include "document/NodeList.h"
#include "export/ImportedText.h"

#include <QAtomicInteger>
#include <QFileDevice>
#include <QFileInfo>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryFile>
#include <QXmlStreamReader>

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
QString ComposeText(const QString& runs, std::vector<Embedded>& embedded)
{
    // The loop below relies on ascending offsets: the index of an item is the number of embedded
    // characters before it. Stable, so items with equal offsets keep the order in which they were
    // gathered.
    std::stable_sort(embedded.begin(), embedded.end(),
                     [](const Embedded& a, const Embedded& b) { return a.offset < b.offset; });
    QString out;
    out.reserve(runs.size());
    qsizetype taken = 0;
    for (size_t i = 0; i < embedded.size(); ++i) {
        // The runs lack the embedded characters, so the i items already passed are subtracted.
        // With runs "abcd" and images at offsets 1 and 3, the cuts fall at 1 and 3 - 1 = 2, giving
        // "a[image]b[image]cd". The bounds keep a damaged offset from stepping back over text
        // already copied or past the end.
        const qint64 at =
            qBound<qint64>(taken, embedded[i].offset - static_cast<qint64>(i), runs.size());
        out += QStringView(runs).mid(taken, at - taken);
        taken = at;
        const Embedded& item = embedded[i];
        // An anchor writes nothing and adds no line break, but it has still used up its index, so
        // the offsets after it stay right.
        if (item.text.isEmpty())
            continue;
        if (item.block && !out.isEmpty() && !out.endsWith(u'\n'))
            out += u'\n';
        out += item.text;
        // Break the line after a block only when text follows on the same line; a block at the end
        // or before a line break gets no extra one.
        if (item.block && taken < runs.size() && runs[taken] != u'\n')
            out += u'\n';
    }
    out += QStringView(runs).mid(taken);
    return ImportedNoteText(out);
}

// A node's tags for searching, which CherryTree keeps apart from the text, as the text's first
// line: "Tags: home outdoor".
QString WithTags(QStringView tags, QString text)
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
QString TableText(std::vector<QStringList> rows)
{
    // One step to the right: rows a, b, H become H, a, b. The size check also keeps `end() - 1`
    // from being formed on an empty table.
    if (rows.size() > 1)
        std::rotate(rows.begin(), rows.end() - 1, rows.end());
    QStringList lines;
    for (QStringList& row : rows) {
        for (QString& cell : row) {
            // Line breaks at the end of a cell are dropped and those inside it become spaces,
            // since a line break in the result means a new row.
            while (cell.endsWith(u'\n'))
                cell.chop(1);
            cell.replace(u'\n', u' ');
        }
        lines += row.join(u'\t');
    }
    return lines.join(u'\n');
}

// The rows of a <table> element, the reader standing on its start; leaves it on its end.
std::vector<QStringList> ReadTableRows(QXmlStreamReader& xml)
{
    std::vector<QStringList> rows;
    // Counts the open elements this loop has entered: the table itself and its row. Cells and
    // unknown elements are read through to their own end tags, so those ends do not lower the
    // count. An XML error makes `atEnd()` true and ends the loop with the rows read so far.
    int depth = 1;
    while (depth > 0 && !xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == QLatin1String("row")) {
                rows.emplace_back();
                // A row is entered rather than consumed, so its end tag must be counted; a cell
                // that stands before any row is skipped, as there is no row to hold it.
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
Embedded EmbeddedObject(qint64 offset, const QString& anchor, const QString& fileName)
{
    // The file name is tested first, so an item with both a file name and an anchor is shown as a
    // file. Only an item with neither is taken for an image.
    Embedded item;
    item.offset = offset;
    if (!fileName.isEmpty())
        item.text = QStringLiteral("[file: %1]").arg(fileName);
    else if (anchor.isEmpty())
        item.text = QStringLiteral("[image]");
    return item; // an anchor shows nothing
}

// Returns false in every case, so a caller can return its result directly. Qt counts lines from 1
// but columns from 0, hence the one added to the column.
bool RefuseXml(const QXmlStreamReader& xml, const QString& what, OutlineReadError& error)
{
    error.message = what;
    error.line = xml.lineNumber();
    error.column = xml.columnNumber() + 1;
    return false;
}

// The runs of rich text in an XML fragment as a .ctb stores a rich-text node's text.
bool RichTextRuns(const QString& fragment, QString& runs, QString& why)
{
    QXmlStreamReader xml(fragment);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("rich_text"))
            runs += xml.readElementText(QXmlStreamReader::IncludeChildElements);
    }
    if (xml.hasError()) {
        // The position is within this node's own text, not within the database file, and the
        // message says so. `runs` may hold part of the text by now.
        why = QStringLiteral("%1 (line %2, column %3 of its text)")
                  .arg(xml.errorString())
                  .arg(xml.lineNumber())
                  .arg(xml.columnNumber() + 1);
        return false;
    }
    return true;
}

// Takes the first table in the fragment. Without one the result is empty, and `ComposeText` then
// writes nothing for the item but still counts its one character.
QString TableTextFromXml(const QString& fragment)
{
    QXmlStreamReader xml(fragment);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("table"))
            return TableText(ReadTableRows(xml));
    }
    return QString();
}

// No tag of a CherryTree document, attributes and all, is longer than this: a name of a gigabyte
// is refused as it comes in, before the XML reader has built copies of it.
constexpr qint64 kLongestTag = qint64(64) << 20;

// The document's bytes as the XML reader takes them, watched for a tag that never ends.
class TagGuard : public QIODevice
{
public:
    // Reads from `in`, which must already be open and must outlive the guard.
    explicit TagGuard(QIODevice& in) : m_in(in) { open(QIODevice::ReadOnly); }
    // Sequential, so that QIODevice asks for no size and no seeking, which the guard does not
    // provide.
    bool isSequential() const override { return true; }
    bool TagTooLong() const { return m_tooLong; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        // Once tripped, the guard keeps failing, so the XML reader cannot pick up again in the
        // middle of the tag.
        if (m_tooLong)
            return -1;
        const qint64 got = m_in.read(data, maxSize);
        // The state lives in members because a tag may span several reads. Bytes after a '>' are
        // not counted, so a long text between tags passes; a count of exactly 64 MB passes too,
        // and one byte more trips the guard.
        for (qint64 i = 0; i < got; ++i) {
            if (data[i] == '<') {
                m_inTag = true;
                m_tagLength = 0;
            } else if (data[i] == '>') {
                m_inTag = false;
            } else if (m_inTag && ++m_tagLength > kLongestTag) {
                m_tooLong = true;
                return -1;
            }
        }
        return got;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QIODevice& m_in;
    bool m_inTag = false;
    qint64 m_tagLength = 0;
    bool m_tooLong = false;
};

} // namespace

bool ReadCherryTreeXml(QIODevice& in, const QString& sourceName, NodeList& nodes,
                       OutlineReadError& error)
{
    Q_UNUSED(sourceName);
    error = {};
    TagGuard guarded(in);
    QXmlStreamReader xml(&guarded);
    bool inDocument = false;
    quint32 depth = 0;
    // The note whose text is being gathered: the innermost open node until its first child.
    CTreeNode* gathering = nullptr;
    QString gatheringTags;
    QString runs;
    std::vector<Embedded> embedded;
    // A shared node shows the content of its master node, which may come later in the file.
    QHash<qint64, const CTreeNode*> byId;
    std::vector<std::pair<CTreeNode*, qint64>> shared;
    auto finish = [&] {
        if (gathering)
            gathering->SetText(WithTags(gatheringTags, ComposeText(runs, embedded)));
        gathering = nullptr;
        gatheringTags.clear();
        runs.clear();
        embedded.clear();
    };

    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const QStringView name = xml.name();
            if (!inDocument) {
                if (name != QLatin1String("cherrytree"))
                    return RefuseXml(xml,
                                     QStringLiteral("This is not a CherryTree document: it "
                                                    "starts with <%1>, not <cherrytree>.")
                                         .arg(name.left(80)),
                                     error);
                inDocument = true;
            } else if (name == QLatin1String("node")) {
                finish();
                auto note = std::make_unique<CTreeNode>();
                const QXmlStreamAttributes attributes = xml.attributes();
                note->SetTitle(attributes.value(QLatin1String("name")).toString());
                const qint64 master = attributes.value(QLatin1String("master_id")).toLongLong();
                if (master > 0)
                    shared.emplace_back(note.get(), master);
                else
                    byId.insert(attributes.value(QLatin1String("unique_id")).toLongLong(),
                                note.get());
                note->SetLevel(++depth);
                note->SetIcon(kImportedNoteIcon);
                gathering = note.get();
                // A shared node shows its master's tags with its master's text.
                if (master <= 0)
                    gatheringTags = attributes.value(QLatin1String("tags")).toString();
                nodes.AddTail(std::move(note));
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
                item.text = TableText(ReadTableRows(xml));
                embedded.push_back(std::move(item));
            } else if (name == QLatin1String("encoded_png")) {
                const QXmlStreamAttributes attributes = xml.attributes();
                embedded.push_back(
                    EmbeddedObject(attributes.value(QLatin1String("char_offset")).toLongLong(),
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
        if (const CTreeNode* content = byId.value(master); content && note->GetText().isEmpty()) {
            note->SetText(content->GetText());
            if (note->GetTitle().isEmpty())
                note->SetTitle(content->GetTitle());
        }
    }
    if (guarded.TagTooLong())
        return RefuseXml(xml,
                         QStringLiteral("The CherryTree document holds a tag of more than %1 MB, "
                                        "longer than any note can be.")
                             .arg(kLongestTag >> 20),
                         error);
    const bool cutShort = xml.error() == QXmlStreamReader::PrematureEndOfDocumentError;
    if (!inDocument && (cutShort || !xml.hasError())) {
        error.message = QStringLiteral("This is not a CherryTree document: it holds no XML.");
        return false;
    }
    if (xml.hasError()) {
        return RefuseXml(xml,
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
        // Qt keeps connections by name for the whole process, so each import needs a name of its
        // own. The counter is atomic, so imports on different threads get different names too.
        static QAtomicInteger<quint64> next;
        m_name = QStringLiteral("jotterwick-cherrytree-%1").arg(next.fetchAndAddRelaxed(1));
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        // Read-only also means that SQLite does not create a database when the file is missing.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    }
    ~ReadOnlyDatabase()
    {
        {
            // The inner block ends this handle's life before `removeDatabase`, which warns and
            // leaves queries unusable if a handle to the connection still exists.
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    // A copy would share the name, and the first of the two to go would remove the connection
    // under the other.
    ReadOnlyDatabase(const ReadOnlyDatabase&) = delete;
    ReadOnlyDatabase& operator=(const ReadOnlyDatabase&) = delete;

    QSqlDatabase Get() const { return QSqlDatabase::database(m_name, false); }

private:
    QString m_name;
};

// A node's place in the tree, apart from its note. Children are indexes and not pointers, so they
// stay valid while the table grows.
struct DbNode
{
    qint64 id;
    std::vector<qsizetype> children; // indexes into the node table, in order
};

bool ReadDatabase(const QString& fileName, NodeList& nodes, OutlineReadError& error)
{
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE"))) {
        error.message = QStringLiteral("CherryTree .ctb documents cannot be read here: Qt's "
                                       "SQLite driver is not installed (Debian package "
                                       "libqt6sql6-sqlite).");
        return false;
    }
    ReadOnlyDatabase connection(fileName);
    QSqlDatabase db = connection.Get();
    if (!db.open()) {
        error.message = QStringLiteral("The CherryTree database could not be opened: %1.")
                            .arg(db.lastError().text());
        return false;
    }
    auto refuse = [&](const QSqlQuery& query) {
        error.message =
            QStringLiteral("This is not a CherryTree database: %1.").arg(query.lastError().text());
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
        if (byId.contains(id))
            continue; // one place per node, as CherryTree keeps it
        byId.insert(id, static_cast<qsizetype>(table.size()));
        table.push_back({id, {}});
        links.emplace_back(id, query.value(1).toLongLong());
    }
    for (const auto& [id, father] : links) {
        const qsizetype child = byId.value(id);
        if (father == 0) {
            roots.push_back(child);
        } else if (const auto it = byId.constFind(father); it != byId.constEnd()) {
            table[static_cast<size_t>(*it)].children.push_back(child);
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
        embeddedByNode[query.value(0).toLongLong()].push_back(std::move(item));
    }
    if (!query.exec(QStringLiteral("SELECT node_id, offset, txt FROM grid")))
        return refuse(query);
    while (query.next()) {
        Embedded item;
        item.offset = query.value(1).toLongLong();
        item.text = TableTextFromXml(query.value(2).toString());
        item.block = true;
        embeddedByNode[query.value(0).toLongLong()].push_back(std::move(item));
    }
    if (!query.exec(QStringLiteral("SELECT node_id, offset, anchor, filename FROM image")))
        return refuse(query);
    while (query.next()) {
        embeddedByNode[query.value(0).toLongLong()].push_back(EmbeddedObject(
            query.value(1).toLongLong(), query.value(2).toString(), query.value(3).toString()));
    }

    // Each node's note in one pass over the node table; a lookup per node costs far more.
    std::vector<std::unique_ptr<CTreeNode>> notes(table.size());
    if (!query.exec(
            QStringLiteral("SELECT node_id, name, txt, syntax, is_richtxt, tags FROM node")))
        return refuse(query);
    while (query.next()) {
        const qint64 id = query.value(0).toLongLong();
        const auto index = byId.constFind(id);
        if (index == byId.constEnd() || notes[static_cast<size_t>(*index)])
            continue; // shown nowhere, or given twice
        auto note = std::make_unique<CTreeNode>();
        note->SetIcon(kImportedNoteIcon);
        note->SetTitle(query.value(1).toString());
        const QString stored = query.value(2).toString();
        const bool rich = query.value(3).toString() == QLatin1String("custom-colors") ||
                          (query.value(4).toLongLong() & 1) != 0;
        QString runs = rich ? QString() : stored;
        QString why;
        if (rich && !stored.trimmed().isEmpty() && !RichTextRuns(stored, runs, why)) {
            error.message = QStringLiteral("The text of the node \u201C%1\u201D is damaged: %2.")
                                .arg(note->GetTitle().left(80), why);
            return false;
        }
        std::vector<Embedded> embedded = embeddedByNode.take(id);
        note->SetText(WithTags(query.value(5).toString(), ComposeText(runs, embedded)));
        notes[static_cast<size_t>(*index)] = std::move(note);
    }

    // Depth first without recursion; each entry is a node with the next child to take.
    std::vector<std::pair<qsizetype, size_t>> path;
    std::vector<bool> placed(table.size(), false);
    auto place = [&](qsizetype index) {
        if (placed[static_cast<size_t>(index)])
            return true;
        placed[static_cast<size_t>(index)] = true;
        std::unique_ptr<CTreeNode> note = std::move(notes[static_cast<size_t>(index)]);
        if (!note) {
            note = std::make_unique<CTreeNode>(); // listed as a child, missing from the nodes
            note->SetIcon(kImportedNoteIcon);
        }
        note->SetLevel(static_cast<quint32>(path.size() + 1));
        nodes.AddTail(std::move(note));
        path.emplace_back(index, 0);
        return true;
    };
    for (const qsizetype root : roots) {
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
    return true;
}

} // namespace

bool ReadCherryTreeDb(QIODevice& in, const QString& sourceName, NodeList& nodes,
                      OutlineReadError& error)
{
    error = {};
    // Peeking leaves the position alone, so the copy below still gets these bytes. The sixteenth
    // byte of the signature is the string's terminating null, and a shorter file fails the
    // comparison as well.
    const QByteArray head = in.peek(16);
    if (head != QByteArray("SQLite format 3", 16)) {
        error.message = QStringLiteral("This is not a CherryTree database: the file is no "
                                       "SQLite database.");
        return false;
    }
    // SQLite opens files by name: a file is read where it lies, anything else from a copy.
    const auto* file = qobject_cast<const QFileDevice*>(&in);
    if (file && !file->fileName().isEmpty() && QFileInfo(file->fileName()).isFile())
        return ReadDatabase(file->fileName(), nodes, error);

    // Deletes its file when it goes out of scope, by which time `ReadDatabase` has returned and
    // closed its connection.
    QTemporaryFile copy;
    if (!copy.open()) {
        error.message = QStringLiteral("No temporary copy of %1 could be made: %2.")
                            .arg(sourceName, copy.errorString());
        return false;
    }
    char block[1 << 16];
    for (;;) {
        const qint64 got = in.read(block, sizeof block);
        // A negative count is a read error and zero is the end of the data; taking one for the
        // other would import a partial copy.
        if (got < 0) {
            error.message = QStringLiteral("The file could not be read: %1").arg(in.errorString());
            return false;
        }
        if (got == 0)
            break;
        if (copy.write(block, got) != got) {
            error.message = QStringLiteral("No temporary copy of %1 could be made: %2.")
                                .arg(sourceName, copy.errorString());
            return false;
        }
    }
    // SQLite opens the copy by name and would miss whatever still sits in this object's write
    // buffer.
    if (!copy.flush()) {
        error.message = QStringLiteral("No temporary copy of %1 could be made: %2.")
                            .arg(sourceName, copy.errorString());
        return false;
    }
    return ReadDatabase(copy.fileName(), nodes, error);
}

// Reads nothing from the input and returns false for any document. The message gives the file name
// without its folder.
bool ReadCherryTreeProtected(QIODevice& in, const QString& sourceName, NodeList& nodes,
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
