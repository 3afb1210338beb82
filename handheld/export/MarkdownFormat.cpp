#include "export/MarkdownFormat.h"

#include "document/NodeList.h"
#include "document/OutlineModel.h"
#include "export/FormatOutput.h"
#include "export/ImportLimits.h"
#include "export/TextFileInput.h"

#include <cmark.h>

#include <charconv>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// Notes deeper than six levels carry their outline number, one counter per level: beyond this
// depth the numbers alone would make the file grow with the square of the notes.
constexpr quint32 kMostNumberedDepth = 1000;

// Leading spaces a line may have and still be a heading or an underline.
constexpr qsizetype kMostHeadingIndent = 3;

qsizetype LeadingSpaces(QStringView line)
{
    qsizetype n = 0;
    while (n < line.size() && line[n] == u' ')
        ++n;
    return n;
}

// A run of one character and nothing else but surrounding spaces and tabs: "===", "  --- ".
bool IsUnderline(QStringView rest)
{
    rest = rest.trimmed();
    if (rest.isEmpty() || (rest[0] != u'=' && rest[0] != u'-'))
        return false;
    for (const QChar c : rest) {
        if (c != rest[0])
            return false;
    }
    return true;
}

// Where the writer's escaping backslash goes in `line`, or -1 when the line needs none: a line
// that after up to three spaces starts with '#' or '\', or holds only '=' or only '-'.
qsizetype EscapeAt(QStringView line)
{
    const qsizetype spaces = LeadingSpaces(line);
    if (spaces > kMostHeadingIndent || spaces == line.size())
        return -1;
    const QChar first = line[spaces];
    if (first == u'#' || first == u'\\' || IsUnderline(line.sliced(spaces)))
        return spaces;
    return -1;
}

// The writer's backslash taken off `line` again, if it has one.
QStringView Unescaped(QStringView line, QString& scratch)
{
    const qsizetype spaces = LeadingSpaces(line);
    if (spaces > kMostHeadingIndent || spaces == line.size() || line[spaces] != u'\\')
        return line;
    const QStringView rest = line.sliced(spaces + 1);
    if (EscapeAt(rest) != 0)
        return line;
    scratch = line.first(spaces).toString();
    scratch += rest;
    return scratch;
}

// The title of an ATX heading line: its text without the opening and closing '#' runs.
QString AtxTitle(QStringView line)
{
    QStringView rest = line.sliced(LeadingSpaces(line));
    while (!rest.isEmpty() && rest[0] == u'#')
        rest = rest.sliced(1);
    rest = rest.trimmed();
    qsizetype end = rest.size();
    while (end > 0 && rest[end - 1] == u'#')
        --end;
    if (end == 0)
        return {};
    if (end < rest.size() && (rest[end - 1] == u' ' || rest[end - 1] == u'\t'))
        rest = rest.first(end).trimmed();
    return rest.toString();
}

struct Heading
{
    qsizetype first; // lines, 0-based
    qsizetype last;
    int level;
};

bool IsBlank(QStringView line)
{
    return line.trimmed().isEmpty();
}

QString JoinText(const std::vector<QStringView>& lines, qsizetype first, qsizetype end)
{
    QString text;
    QString scratch;
    for (qsizetype i = first; i < end; ++i) {
        if (i > first)
            text += u"\r\n";
        text += Unescaped(lines[size_t(i)], scratch);
    }
    return text;
}

// Adds the note unless the outline would grow past the budget.
bool AddNote(NodeList& nodes, OutlineBudget& budget, QString title, QString text, quint32 level)
{
    if (!budget.Add(title.size(), text.size()))
        return false;
    auto node = std::make_unique<CTreeNode>();
    node->SetTitle(std::move(title));
    node->SetText(std::move(text));
    node->SetLevel(level);
    node->SetIcon(kImportedNoteIcon);
    nodes.AddTail(std::move(node));
    return true;
}

// The parser's memory, counted and bounded: its tree of a file made of nothing but tiny blocks
// or nested emphasis costs a hundred times the file. Past the bound the parse is abandoned with
// everything it holds: the parser is C and owns nothing else, so a jump out of it and freeing its
// blocks leaves nothing behind.
class ParserMemory
{
public:
    explicit ParserMemory(size_t most) : m_most(most) {}
    ~ParserMemory() { FreeAll(); }
    ParserMemory(const ParserMemory&) = delete;
    ParserMemory& operator=(const ParserMemory&) = delete;

    // The document, or null when the parser needed more than the bound.
    cmark_node* Parse(const char* data, size_t size);
    // Frees the document the way the parser would, through this memory.
    void Free(cmark_node* document);

private:
    // Each block starts with its place in the list of live blocks and its size; 32 bytes keep
    // what follows aligned for anything.
    struct alignas(16) Header
    {
        Header* prev;
        Header* next;
        size_t size;
    };

    static void* Calloc(size_t count, size_t size);
    static void* Realloc(void* block, size_t size);
    static void Release(void* block);
    [[noreturn]] void Bail() { std::longjmp(m_bail, 1); }
    void Link(Header* h)
    {
        h->prev = &m_live;
        h->next = m_live.next;
        m_live.next->prev = h;
        m_live.next = h;
    }
    static void Unlink(Header* h)
    {
        h->prev->next = h->next;
        h->next->prev = h->prev;
    }
    void FreeAll()
    {
        while (m_live.next != &m_live) {
            Header* h = m_live.next;
            Unlink(h);
            std::free(h);
        }
        m_used = 0;
    }

    static thread_local ParserMemory* t_current;
    size_t m_most;
    size_t m_used = 0;
    Header m_live{&m_live, &m_live, 0};
    std::jmp_buf m_bail;
};

thread_local ParserMemory* ParserMemory::t_current = nullptr;

void* ParserMemory::Calloc(size_t count, size_t size)
{
    ParserMemory& m = *t_current;
    if (size != 0 && count > (m.m_most + 1) / size)
        m.Bail();
    const size_t bytes = count * size;
    if (m.m_used + bytes > m.m_most)
        m.Bail();
    auto* h = static_cast<Header*>(std::calloc(1, sizeof(Header) + bytes));
    if (!h)
        m.Bail();
    h->size = bytes;
    m.Link(h);
    m.m_used += bytes;
    return h + 1;
}

void* ParserMemory::Realloc(void* block, size_t size)
{
    ParserMemory& m = *t_current;
    if (!block)
        return Calloc(1, size);
    Header* h = static_cast<Header*>(block) - 1;
    if (size > h->size && m.m_used + (size - h->size) > m.m_most)
        m.Bail();
    Unlink(h);
    auto* moved = static_cast<Header*>(std::realloc(h, sizeof(Header) + size));
    if (!moved) {
        m.Link(h);
        m.Bail();
    }
    m.m_used = m.m_used - moved->size + size;
    moved->size = size;
    m.Link(moved);
    return moved + 1;
}

void ParserMemory::Release(void* block)
{
    if (!block)
        return;
    Header* h = static_cast<Header*>(block) - 1;
    Unlink(h);
    t_current->m_used -= h->size;
    std::free(h);
}

cmark_node* ParserMemory::Parse(const char* data, size_t size)
{
    static cmark_mem memory = {Calloc, Realloc, Release};
    t_current = this;
    // Nothing with a destructor lives in this frame: the jump back skips none.
    if (setjmp(m_bail) != 0) {
        FreeAll();
        t_current = nullptr;
        return nullptr;
    }
    cmark_parser* parser = cmark_parser_new_with_mem(CMARK_OPT_DEFAULT, &memory);
    cmark_parser_feed(parser, data, size);
    cmark_node* document = cmark_parser_finish(parser);
    cmark_parser_free(parser);
    t_current = nullptr;
    return document;
}

void ParserMemory::Free(cmark_node* document)
{
    t_current = this;
    cmark_node_free(document);
    t_current = nullptr;
}

} // namespace

bool ReadMarkdown(QIODevice& in, const QString& sourceName, NodeList& nodes,
                  OutlineReadError& error)
{
    TextFileInput input;
    if (!input.ReadBytes(in, error))
        return false;
    OutlineBudget budget;
    budget.SetInput(input.utf8.size());
    const auto tooLarge = [&] {
        error.message = budget.Message();
        return false;
    };

    // The parser's tree goes before the text is made, so the two are never held at once. Its
    // line numbers hold for the text, whatever the encoding turns out to be.
    struct Found
    {
        qsizetype first; // lines, 0-based
        qsizetype last;  // as the parser says
        int level;
    };
    std::vector<Found> found;
    {
        ParserMemory memory(size_t(budget.Limit()));
        const auto freeDocument = [&memory](cmark_node* document) { memory.Free(document); };
        std::unique_ptr<cmark_node, decltype(freeDocument)> document(
            memory.Parse(input.utf8.constData(), size_t(input.utf8.size())), freeDocument);
        if (!document) {
            error.message =
                QStringLiteral("the Markdown parser would need more than %1 MB for it; an import "
                               "may take at most %2 times its input plus %3 MB.")
                    .arg(budget.Limit() >> 20)
                    .arg(kImportGrowth)
                    .arg(kImportAllowance >> 20);
            return false;
        }
        // Headings in lists and quotes belong to the text around them.
        for (cmark_node* block = cmark_node_first_child(document.get()); block;
             block = cmark_node_next(block)) {
            if (cmark_node_get_type(block) == CMARK_NODE_HEADING)
                found.push_back({cmark_node_get_start_line(block) - 1,
                                 cmark_node_get_end_line(block) - 1,
                                 cmark_node_get_heading_level(block)});
        }
    }
    input.Decode();
    const std::vector<QStringView>& lines = input.lines;
    const qsizetype lineCount = qsizetype(lines.size());

    std::vector<Heading> headings;
    for (const Found& f : found) {
        const qsizetype first = f.first;
        qsizetype last = f.last;
        if (first < 0 || last < first || first >= lineCount)
            continue;
        if (last > first) {
            // A Setext heading ends at its underline: the parser may count the line after it
            // too.
            qsizetype underline = first + 1;
            while (underline < last && underline < lineCount &&
                   !(LeadingSpaces(lines[size_t(underline)]) <= kMostHeadingIndent &&
                     IsUnderline(lines[size_t(underline)])))
                ++underline;
            last = qMin(underline, lineCount - 1);
        }
        headings.push_back({first, last, f.level});
    }

    // Text before the first heading, blank lines around it left out.
    const qsizetype firstHeading = headings.empty() ? lineCount : headings.front().first;
    qsizetype begin = 0;
    qsizetype end = firstHeading;
    while (begin < end && IsBlank(lines[size_t(begin)]))
        ++begin;
    while (end > begin && IsBlank(lines[size_t(end - 1)]))
        --end;
    quint32 previous = 0;
    if (begin < end) {
        if (!AddNote(nodes, budget, TitleFromFileName(sourceName), JoinText(lines, begin, end), 1))
            return tooLarge();
        previous = 1;
    }

    int shallowest = 6;
    for (const Heading& h : headings)
        shallowest = qMin(shallowest, h.level);
    for (size_t i = 0; i < headings.size(); ++i) {
        const Heading& h = headings[i];
        QString title;
        if (h.first == h.last) {
            title = AtxTitle(lines[size_t(h.first)]);
        } else {
            // Setext: the lines above the underline, as one line.
            QStringList parts;
            for (qsizetype l = h.first; l < h.last; ++l)
                parts << lines[size_t(l)].trimmed().toString();
            title = parts.join(QLatin1Char(' '));
        }
        qsizetype textBegin = h.last + 1;
        qsizetype textEnd = i + 1 < headings.size() ? headings[i + 1].first : lineCount;
        // The blank line the writer puts after the heading and after the text.
        if (textBegin < textEnd && IsBlank(lines[size_t(textBegin)]))
            ++textBegin;
        if (textEnd > textBegin && IsBlank(lines[size_t(textEnd - 1)]))
            --textEnd;
        const quint32 level = qMin(quint32(h.level - shallowest + 1), previous + 1);
        if (!AddNote(nodes, budget, std::move(title), JoinText(lines, textBegin, textEnd), level))
            return tooLarge();
        previous = level;
    }
    return true;
}

namespace {

void WriteLinesWithLf(FormatOutput& out, QStringView text)
{
    // Line by line, so each can be escaped where a reader would see a heading in it.
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != u'\r' && text[i] != u'\n')
            continue;
        const QStringView line = text.sliced(start, i - start);
        const qsizetype at = EscapeAt(line);
        if (at < 0) {
            out.Utf8(line);
        } else {
            out.Utf8(line.first(at));
            out.Char('\\');
            out.Utf8(line.sliced(at));
        }
        out.Char('\n');
        if (i < text.size() && text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
}

// A heading's title on one line.
QString TitleLine(const QString& title)
{
    QString line = title;
    for (QChar& c : line) {
        if (c == u'\r' || c == u'\n')
            c = u' ';
    }
    return line;
}

} // namespace

bool WriteMarkdown(const NodeList& nodes, QIODevice& device, QString& error)
{
    const std::vector<quint32> depths = OutlineModel::ShapeFromLevels(nodes, false);
    for (const quint32 depth : depths) {
        if (depth > kMostNumberedDepth) {
            error = QStringLiteral("The outline cannot be written as Markdown: a note lies at "
                                   "level %1, and notes deeper than six levels are numbered, "
                                   "which goes only to level %2.")
                        .arg(depth)
                        .arg(kMostNumberedDepth);
            return false;
        }
    }
    FormatOutput out(device);
    // The outline number of every note, so a deep note's number is its place in the outline.
    std::vector<quint64> numbers;
    quint32 previous = 0;
    char digits[24];
    qsizetype i = 0;
    for (const CTreeNode& node : nodes) {
        const quint32 depth = depths[size_t(i++)];
        if (numbers.size() < depth)
            numbers.resize(depth, 0);
        for (quint32 d = depth; d < previous; ++d)
            numbers[d] = 0;
        ++numbers[depth - 1];
        previous = depth;
        if (depth <= 6) {
            out.Repeat('#', depth);
        } else {
            // Deeper than Markdown goes: the outline number keeps the place.
            out.Ascii("######");
            for (quint32 d = 0; d < depth; ++d) {
                out.Char(d == 0 ? ' ' : '.');
                const char* end = std::to_chars(digits, digits + sizeof digits, numbers[d]).ptr;
                out.Ascii(digits, end - digits);
            }
            out.Char('.');
        }
        const QString title = TitleLine(node.GetTitle());
        if (!title.isEmpty()) {
            out.Char(' ');
            out.Utf8(title);
            // A closing run of '#' would be taken off the title: a closing sequence keeps it.
            if (title.endsWith(u'#'))
                out.Ascii(" #");
        }
        out.Ascii("\n\n");
        if (!node.GetText().isEmpty()) {
            WriteLinesWithLf(out, node.GetText());
            out.Char('\n');
        }
        if (!out.FlushIfFull(error))
            return false;
    }
    return out.Finish(error);
}
