// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/formats/MarkdownFormat.h"

#include "core/formats/FormatOutput.h"
#include "core/formats/ImportLimits.h"
#include "core/formats/OutlineBudget.h"
#include "core/formats/TextFileInput.h"
#include "core/outline/NoteList.h"
#include "core/outline/OutlineModel.h"

#include <cmark.h>

#include <algorithm>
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

qsizetype leadingSpaces(QStringView line)
{
    qsizetype n = 0;
    while (n < line.size() && line[n] == u' ')
        ++n;
    return n;
}

// A run of one character and nothing else but surrounding spaces and tabs: "===", "  --- ".
bool isUnderline(QStringView rest)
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

// An ATX heading's opening run at the start of `s`: one to six '#', then a space, a tab or the
// end of the line.
bool isAtxOpener(QStringView s)
{
    qsizetype n = 0;
    while (n < s.size() && s[n] == u'#')
        ++n;
    return n >= 1 && n <= 6 && (n == s.size() || s[n] == u' ' || s[n] == u'\t');
}

// Whether `s` starts with a code fence's run: three or more '`' or '~'.
bool isFenceRun(QStringView s)
{
    return s.size() >= 3 && (s[0] == u'`' || s[0] == u'~') && s[1] == s[0] && s[2] == s[0];
}

// What a line may start with that makes it more than a paragraph's line of text: a heading, an
// underline, a code fence or an HTML block. After the writer's backslash it is plain text.
bool isStructural(QStringView s)
{
    return isAtxOpener(s) || isUnderline(s) || isFenceRun(s) || (!s.isEmpty() && s[0] == u'<');
}

// Whether `line` starts, after up to three spaces, with backslashes and then something
// structural: the reader takes the first backslash for the writer's escape and drops it, so the
// writer gives such a line one more.
bool hasEscape(QStringView line)
{
    const qsizetype spaces = leadingSpaces(line);
    if (spaces > kMostHeadingIndent)
        return false;
    qsizetype slashes = spaces;
    while (slashes < line.size() && line[slashes] == u'\\')
        ++slashes;
    return slashes > spaces && isStructural(line.sliced(slashes));
}

// The writer's backslash taken off `line` again, if it has one.
QStringView unescaped(QStringView line, QString& scratch)
{
    if (!hasEscape(line))
        return line;
    const qsizetype spaces = leadingSpaces(line);
    scratch = line.first(spaces).toString();
    scratch += line.sliced(spaces + 1);
    return scratch;
}

// How the parser took each line of a piece of Markdown.
enum class LineRole : quint8
{
    Text,     // outside code and HTML, and not a paragraph line with more of its paragraph below
    Verbatim, // a line of a code block or an HTML block, fences included: kept as it is
    Broken,   // a paragraph's line that the next line continues: a hard break at its end keeps
              // the note's line break when the Markdown is shown
};

// The two spaces at the end of a line that make its line break a hard one.
constexpr QStringView kHardBreak = u"  ";

// Each line's role as the parser took it, for as many lines as `roles` holds.
void findRoles(cmark_node* document, std::vector<LineRole>& roles)
{
    const auto mark = [&](qsizetype first, qsizetype last, LineRole role) {
        last = qMin(last, qsizetype(roles.size()) - 1);
        for (qsizetype l = qMax<qsizetype>(first, 0); l <= last; ++l)
            roles[size_t(l)] = role;
    };
    std::unique_ptr<cmark_iter, void (*)(cmark_iter*)> it(cmark_iter_new(document),
                                                          cmark_iter_free);
    for (cmark_event_type event; (event = cmark_iter_next(it.get())) != CMARK_EVENT_DONE;) {
        if (event != CMARK_EVENT_ENTER)
            continue;
        cmark_node* node = cmark_iter_get_node(it.get());
        const cmark_node_type type = cmark_node_get_type(node);
        const qsizetype first = cmark_node_get_start_line(node) - 1;
        // A block that the next line ended is said to end at that line's column 0, or past the
        // end of the list item or quote that held it: each block marks its own lines, in order,
        // so the next one puts right what the last one took too many of.
        qsizetype last =
            cmark_node_get_end_line(node) - 1 - (cmark_node_get_end_column(node) == 0 ? 1 : 0);
        if (cmark_node* parent = cmark_node_parent(node); parent && parent != document)
            last = qMin(last, qsizetype(cmark_node_get_end_line(parent) - 1));
        switch (type) {
        case CMARK_NODE_CODE_BLOCK:
        case CMARK_NODE_HTML_BLOCK:
            mark(first, last, LineRole::Verbatim);
            break;
        case CMARK_NODE_PARAGRAPH:
            mark(first, last - 1, LineRole::Broken);
            mark(last, last, LineRole::Text);
            cmark_iter_reset(it.get(), node, CMARK_EVENT_EXIT); // its inlines hold no blocks
            break;
        case CMARK_NODE_HEADING:
        case CMARK_NODE_THEMATIC_BREAK:
            mark(first, last, LineRole::Text);
            cmark_iter_reset(it.get(), node, CMARK_EVENT_EXIT);
            break;
        default:
            break;
        }
    }
}

// The title of an ATX heading line: its text without the opening and closing '#' runs.
QString atxTitle(QStringView line)
{
    QStringView rest = line.sliced(leadingSpaces(line));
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

// The references a title may hold for what a heading cannot show as it is: the spaces and tabs at
// either end, which a heading drops, and an '&' that would begin one of these.
constexpr struct
{
    QStringView reference;
    QChar c;
} kTitleReferences[] = {{u"&#32;", u' '}, {u"&#9;", u'\t'}, {u"&amp;", u'&'}};

QString titleText(const QString& written)
{
    if (!written.contains(u'&'))
        return written;
    QString title;
    title.reserve(written.size());
    for (qsizetype i = 0; i < written.size();) {
        bool found = false;
        if (written[i] == u'&') {
            for (const auto& [reference, c] : kTitleReferences) {
                if (QStringView(written).sliced(i).startsWith(reference)) {
                    title += c;
                    i += reference.size();
                    found = true;
                    break;
                }
            }
        }
        if (!found)
            title += written[i++];
    }
    return title;
}

// A title as a heading's text: on one line (its line breaks as spaces), its outer spaces and tabs
// and any '&' that the reader would take for a reference written as references.
QString headingText(QString title)
{
    for (QChar& c : title) {
        if (c == u'\r' || c == u'\n')
            c = u' ';
    }
    qsizetype begin = 0;
    qsizetype end = title.size();
    const auto isSpace = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (begin < end && isSpace(title[begin]))
        ++begin;
    while (end > begin && isSpace(title[end - 1]))
        --end;
    QString line;
    line.reserve(title.size() + 8);
    for (qsizetype i = 0; i < title.size(); ++i) {
        const QChar c = title[i];
        if (i < begin || i >= end) {
            line += c == u' ' ? u"&#32;" : u"&#9;";
            continue;
        }
        if (c == u'&') {
            bool reference = false;
            for (const auto& [text, unused] : kTitleReferences)
                reference = reference || QStringView(title).sliced(i).startsWith(text);
            if (reference) {
                line += u"&amp;";
                continue;
            }
        }
        line += c;
    }
    return line;
}

// Lines as Markdown counts them: each ended by CR LF, CR or LF, the last one by the end.
qsizetype lineCount(const QByteArray& utf8)
{
    qsizetype count = 1;
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        if (utf8[i] == '\n' || (utf8[i] == '\r' && (i + 1 == utf8.size() || utf8[i + 1] != '\n')))
            ++count;
    }
    return count;
}

struct Heading
{
    qsizetype first; // lines, 0-based
    qsizetype last;
    int level;
};

bool isBlank(QStringView line)
{
    return line.trimmed().isEmpty();
}

QString joinText(const std::vector<QStringView>& lines, const std::vector<LineRole>& roles,
                 qsizetype first, qsizetype end)
{
    QString text;
    QString scratch;
    for (qsizetype i = first; i < end; ++i) {
        if (i > first)
            text += u"\r\n";
        const LineRole role = size_t(i) < roles.size() ? roles[size_t(i)] : LineRole::Text;
        if (role == LineRole::Verbatim) {
            text += lines[size_t(i)];
            continue;
        }
        QStringView line = unescaped(lines[size_t(i)], scratch);
        if (role == LineRole::Broken && line.endsWith(kHardBreak))
            line.chop(kHardBreak.size());
        text += line;
    }
    return text;
}

// Adds the note unless the outline would grow past the budget.
bool addNote(NoteList& nodes, OutlineBudget& budget, QString title, QString text, quint32 level)
{
    if (!budget.add(title.size(), text.size()))
        return false;
    auto node = std::make_unique<Note>();
    node->setTitle(std::move(title));
    node->setText(std::move(text));
    node->setLevel(level);
    node->setIcon(kImportedNoteIcon);
    nodes.addTail(std::move(node));
    return true;
}

// The parser's memory, counted and bounded: its tree of a file made of nothing but tiny blocks
// or nested emphasis costs a hundred times the file. Past the bound the parse is abandoned with
// everything it holds: the parser is C and owns nothing else, so a jump out of it and freeing its
// blocks leaves nothing behind.
class ParserMemory
{
public:
    explicit ParserMemory(size_t most) : m_most(most) { t_current = this; }
    ~ParserMemory()
    {
        freeAll();
        t_current = nullptr;
    }
    ParserMemory(const ParserMemory&) = delete;
    ParserMemory& operator=(const ParserMemory&) = delete;

    // The document, or null when the parser needed more than the bound. Walking the document
    // afterwards allocates through this memory too (iterators, strings), unbounded then, since
    // only the parse can be abandoned.
    cmark_node* parse(const char* data, size_t size);
    // Frees the document the way the parser would, through this memory.
    void free(cmark_node* document);

private:
    // Each block starts with its place in the list of live blocks and its size; 32 bytes keep
    // what follows aligned for anything.
    struct alignas(16) Header
    {
        Header* prev;
        Header* next;
        size_t size;
    };

    static void* calloc(size_t count, size_t size);
    static void* realloc(void* block, size_t size);
    static void release(void* block);
    // Abandons the parse; outside it there is nothing to go back to, as with cmark's own
    // allocator.
    [[noreturn]] void bail()
    {
        if (!m_parsing)
            std::abort();
        std::longjmp(m_bail, 1);
    }
    void link(Header* h)
    {
        h->prev = &m_live;
        h->next = m_live.next;
        m_live.next->prev = h;
        m_live.next = h;
    }
    static void unlink(Header* h)
    {
        h->prev->next = h->next;
        h->next->prev = h->prev;
    }
    void freeAll()
    {
        while (m_live.next != &m_live) {
            Header* h = m_live.next;
            unlink(h);
            std::free(h);
        }
        m_used = 0;
    }

    static thread_local ParserMemory* t_current;
    size_t m_most;
    size_t m_used = 0;
    bool m_parsing = false;
    Header m_live{&m_live, &m_live, 0};
    std::jmp_buf m_bail;
};

thread_local ParserMemory* ParserMemory::t_current = nullptr;

void* ParserMemory::calloc(size_t count, size_t size)
{
    ParserMemory& m = *t_current;
    if (size != 0 && count > (m.m_most + 1) / size)
        m.bail();
    const size_t bytes = count * size;
    if (m.m_parsing && m.m_used + bytes > m.m_most)
        m.bail();
    auto* h = static_cast<Header*>(std::calloc(1, sizeof(Header) + bytes));
    if (!h)
        m.bail();
    h->size = bytes;
    m.link(h);
    m.m_used += bytes;
    return h + 1;
}

void* ParserMemory::realloc(void* block, size_t size)
{
    ParserMemory& m = *t_current;
    if (!block)
        return calloc(1, size);
    Header* h = static_cast<Header*>(block) - 1;
    if (m.m_parsing && size > h->size && m.m_used + (size - h->size) > m.m_most)
        m.bail();
    unlink(h);
    auto* moved = static_cast<Header*>(std::realloc(h, sizeof(Header) + size));
    if (!moved) {
        m.link(h);
        m.bail();
    }
    m.m_used = m.m_used - moved->size + size;
    moved->size = size;
    m.link(moved);
    return moved + 1;
}

void ParserMemory::release(void* block)
{
    if (!block)
        return;
    Header* h = static_cast<Header*>(block) - 1;
    unlink(h);
    t_current->m_used -= h->size;
    std::free(h);
}

cmark_node* ParserMemory::parse(const char* data, size_t size)
{
    static cmark_mem memory = {calloc, realloc, release};
    m_parsing = true;
    // Nothing with a destructor lives in this frame: the jump back skips none.
    if (setjmp(m_bail) != 0) {
        m_parsing = false;
        freeAll();
        return nullptr;
    }
    cmark_parser* parser = cmark_parser_new_with_mem(CMARK_OPT_DEFAULT, &memory);
    cmark_parser_feed(parser, data, size);
    cmark_node* document = cmark_parser_finish(parser);
    cmark_parser_free(parser);
    m_parsing = false;
    return document;
}

void ParserMemory::free(cmark_node* document)
{
    cmark_node_free(document);
}

} // namespace

bool readMarkdown(QIODevice& in, const QString& sourceName, NoteList& nodes,
                  OutlineReadError& error)
{
    TextFileInput input;
    if (!input.readBytes(in, error))
        return false;
    OutlineBudget budget;
    budget.setInput(input.utf8.size());
    const auto tooLarge = [&] {
        error.message = budget.message();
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
    // Made before the parser's tree, so that the tree's memory, once freed, goes back whole.
    std::vector<LineRole> roles(size_t(lineCount(input.utf8)), LineRole::Text);
    {
        ParserMemory memory(size_t(budget.limit()));
        const auto freeDocument = [&memory](cmark_node* document) { memory.free(document); };
        std::unique_ptr<cmark_node, decltype(freeDocument)> document(
            memory.parse(input.utf8.constData(), size_t(input.utf8.size())), freeDocument);
        if (!document) {
            error.message =
                QStringLiteral("the Markdown parser would need more than %1 MB for it; an import "
                               "may take at most %2 times its input plus %3 MB.")
                    .arg(budget.limit() >> 20)
                    .arg(kImportGrowth)
                    .arg(kImportAllowance >> 20);
            return false;
        }
        findRoles(document.get(), roles);
        // Headings in lists and quotes belong to the text around them.
        for (cmark_node* block = cmark_node_first_child(document.get()); block;
             block = cmark_node_next(block)) {
            if (cmark_node_get_type(block) == CMARK_NODE_HEADING)
                found.push_back({cmark_node_get_start_line(block) - 1,
                                 cmark_node_get_end_line(block) - 1,
                                 cmark_node_get_heading_level(block)});
        }
    }
    input.decode();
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
                   !(leadingSpaces(lines[size_t(underline)]) <= kMostHeadingIndent &&
                     isUnderline(lines[size_t(underline)])))
                ++underline;
            last = qMin(underline, lineCount - 1);
        }
        headings.push_back({first, last, f.level});
    }

    // Text before the first heading, blank lines around it left out.
    const qsizetype firstHeading = headings.empty() ? lineCount : headings.front().first;
    qsizetype begin = 0;
    qsizetype end = firstHeading;
    while (begin < end && isBlank(lines[size_t(begin)]))
        ++begin;
    while (end > begin && isBlank(lines[size_t(end - 1)]))
        --end;
    quint32 previous = 0;
    if (begin < end) {
        if (!addNote(nodes, budget, titleFromFileName(sourceName),
                     joinText(lines, roles, begin, end), 1))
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
            title = titleText(atxTitle(lines[size_t(h.first)]));
        } else {
            // Setext: the lines above the underline, as one line.
            QStringList parts;
            for (qsizetype l = h.first; l < h.last; ++l)
                parts << lines[size_t(l)].trimmed().toString();
            title = titleText(parts.join(QLatin1Char(' ')));
        }
        qsizetype textBegin = h.last + 1;
        qsizetype textEnd = i + 1 < headings.size() ? headings[i + 1].first : lineCount;
        // The blank line the writer puts after the heading and after the text.
        if (textBegin < textEnd && isBlank(lines[size_t(textBegin)]))
            ++textBegin;
        if (textEnd > textBegin && isBlank(lines[size_t(textEnd - 1)]))
            --textEnd;
        const quint32 level = qMin(quint32(h.level - shallowest + 1), previous + 1);
        if (!addNote(nodes, budget, std::move(title), joinText(lines, roles, textBegin, textEnd),
                     level))
            return tooLarge();
        previous = level;
    }
    return true;
}

namespace {

// Writes note texts, each parsed first so that its lines are escaped only where they would be
// taken for more than text (a heading of the outline, a block that runs on into the next note, or
// an escape of the writer's), and its line breaks kept where the parser would join the lines.
class TextWriter
{
public:
    explicit TextWriter(FormatOutput& out) : m_out(out) {}

    void write(QStringView text)
    {
        m_lines.clear();
        qsizetype start = 0;
        for (qsizetype i = 0; i <= text.size(); ++i) {
            if (i < text.size() && text[i] != u'\r' && text[i] != u'\n')
                continue;
            m_lines.push_back(text.sliced(start, i - start));
            if (i < text.size() && text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            start = i + 1;
        }
        const size_t count = m_lines.size();
        m_escaped.assign(count, false);
        m_roles.assign(count, LineRole::Text);
        if (std::all_of(m_lines.begin(), m_lines.end(), isPlainLine)) {
            // Paragraphs of plain lines, as most notes are: what the parser would find, found
            // without it.
            for (size_t i = 0; i + 1 < count; ++i) {
                if (!isBlankLine(m_lines[i]) && !isBlankLine(m_lines[i + 1]))
                    m_roles[i] = LineRole::Broken;
            }
        } else if (count == 1 && !mayOpenBlock(m_lines[0])) {
            // One line that opens no block: a heading or an escape, or text as it is.
            const QStringView line = m_lines[0];
            const qsizetype spaces = leadingSpaces(line);
            m_escaped[0] = hasEscape(line) ||
                           (spaces <= kMostHeadingIndent && isAtxOpener(line.sliced(spaces)));
        } else if (!settle(false)) {
            m_escaped.assign(count, false);
            settle(true);
        }
        for (size_t i = 0; i < count; ++i) {
            const QStringView line = m_lines[i];
            if (m_escaped[i]) {
                const qsizetype at = leadingSpaces(line);
                m_out.utf8(line.first(at));
                m_out.putChar('\\');
                m_out.utf8(line.sliced(at));
            } else {
                m_out.utf8(line);
            }
            if (m_roles[i] == LineRole::Broken)
                m_out.ascii("  ");
            m_out.putChar('\n');
        }
    }

private:
    // Blank as Markdown counts it: nothing but spaces and tabs.
    static bool isBlankLine(QStringView line)
    {
        return std::all_of(line.begin(), line.end(),
                           [](QChar c) { return c == u' ' || c == u'\t'; });
    }

    // A blank line, or one that can only be a paragraph's: after at most three spaces, a
    // character that starts no block and no escape of the writer's (digits only as they start an
    // ordered list, "1." or "1)").
    static bool isPlainLine(QStringView line)
    {
        const qsizetype spaces = leadingSpaces(line);
        if (isBlankLine(line))
            return true;
        if (spaces > kMostHeadingIndent)
            return false;
        const char16_t c = line[spaces].unicode();
        if (c >= u'0' && c <= u'9') {
            qsizetype end = spaces;
            while (end < line.size() && line[end].unicode() >= u'0' && line[end].unicode() <= u'9')
                ++end;
            return end == line.size() || (line[end] != u'.' && line[end] != u')');
        }
        return c >= 128 || !std::strchr("#=-`~<\\>*+_[\t", int(c));
    }

    // A line that may start a code block or an HTML block.
    static bool mayOpenBlock(QStringView line)
    {
        const qsizetype spaces = leadingSpaces(line);
        return spaces <= kMostHeadingIndent && spaces < line.size() &&
               (line[spaces] == u'`' || line[spaces] == u'~' || line[spaces] == u'<' ||
                line[spaces] == u'\t');
    }

    // Parses the text as it would be written and escapes what needs it, again until nothing
    // more does: an escape changes how the lines after it are read. All at once first, which
    // settles nearly every text in one or two parses; a text where that puts an escape into a
    // code block (an escape above it made the block) is settled a line at a time from the top,
    // where nothing below the line yet has an escape to lose. False when all at once failed.
    bool settle(bool lineByLine)
    {
        const size_t count = m_lines.size();
        const size_t mostRounds = 4 * count + 8;
        std::vector<size_t> needed;
        for (size_t round = 0; round < mostRounds; ++round) {
            m_utf8.clear();
            for (size_t i = 0; i < count; ++i) {
                const QStringView line = m_lines[i];
                if (m_escaped[i]) {
                    const qsizetype at = leadingSpaces(line);
                    m_utf8 += line.first(at).toUtf8();
                    m_utf8 += '\\';
                    m_utf8 += line.sliced(at).toUtf8();
                } else {
                    m_utf8 += line.toUtf8();
                }
                m_utf8 += '\n';
            }
            // What follows every note: a blank line and a heading, which must stay a heading.
            m_utf8 += "\n#\n";
            const qsizetype after = qsizetype(count) + 1;

            std::unique_ptr<cmark_node, void (*)(cmark_node*)> document(
                cmark_parse_document(m_utf8.constData(), size_t(m_utf8.size()), CMARK_OPT_DEFAULT),
                cmark_node_free);
            if (!document)
                return true;
            m_roles.assign(count, LineRole::Text);
            findRoles(document.get(), m_roles);

            // Lines whose escape must change, as (line, whether an escape is to be taken away).
            needed.clear();
            bool misplaced = false;
            for (size_t i = 0; i < count; ++i) {
                if (m_roles[i] == LineRole::Verbatim) {
                    if (m_escaped[i]) {
                        needed.push_back(i);
                        misplaced = true;
                    }
                } else if (!m_escaped[i] && hasEscape(m_lines[i])) {
                    needed.push_back(i);
                }
            }
            for (cmark_node* block = cmark_node_first_child(document.get()); block;
                 block = cmark_node_next(block)) {
                const qsizetype first = cmark_node_get_start_line(block) - 1;
                if (first < 0 || first >= qsizetype(count))
                    continue;
                const cmark_node_type type = cmark_node_get_type(block);
                qsizetype line = -1;
                if (type == CMARK_NODE_HEADING) {
                    // A heading of the outline: an ATX line, or the underline below a Setext one.
                    // (The parser may count the line after the underline as the heading's.)
                    const QStringView opener = m_lines[size_t(first)];
                    line = first;
                    if (m_escaped[size_t(first)] ||
                        !isAtxOpener(opener.sliced(leadingSpaces(opener)))) {
                        do
                            ++line;
                        while (line < qsizetype(count) &&
                               (m_escaped[size_t(line)] ||
                                leadingSpaces(m_lines[size_t(line)]) > kMostHeadingIndent ||
                                !isUnderline(m_lines[size_t(line)])));
                    }
                } else if ((type == CMARK_NODE_CODE_BLOCK || type == CMARK_NODE_HTML_BLOCK) &&
                           cmark_node_get_end_line(block) - 1 >= after) {
                    // A code fence or HTML block left open would take in the notes after this
                    // one: its first line becomes text.
                    line = first;
                }
                if (line >= 0 && line < qsizetype(count) && !m_escaped[size_t(line)] &&
                    leadingSpaces(m_lines[size_t(line)]) <= kMostHeadingIndent)
                    needed.push_back(size_t(line));
            }
            if (needed.empty())
                return true;
            if (misplaced && !lineByLine)
                return false;
            if (lineByLine) {
                const size_t first = *std::min_element(needed.begin(), needed.end());
                m_escaped[first] = !m_escaped[first];
            } else {
                for (const size_t i : needed)
                    m_escaped[i] = true;
            }
        }
        return true;
    }

    FormatOutput& m_out;
    std::vector<QStringView> m_lines;
    std::vector<bool> m_escaped;
    std::vector<LineRole> m_roles;
    QByteArray m_utf8;
};

} // namespace

bool writeMarkdown(const NoteList& nodes, QIODevice& device, QString& error)
{
    const std::vector<quint32> depths = OutlineModel::shapeFromLevels(nodes, false);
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
    TextWriter text(out);
    // The outline number of every note, so a deep note's number is its place in the outline.
    std::vector<quint64> numbers;
    quint32 previous = 0;
    char digits[24];
    qsizetype i = 0;
    for (const Note& node : nodes) {
        const quint32 depth = depths[size_t(i++)];
        if (numbers.size() < depth)
            numbers.resize(depth, 0);
        for (quint32 d = depth; d < previous; ++d)
            numbers[d] = 0;
        ++numbers[depth - 1];
        previous = depth;
        if (depth <= 6) {
            out.repeat('#', depth);
        } else {
            // Deeper than Markdown goes: the outline number keeps the place.
            out.ascii("######");
            for (quint32 d = 0; d < depth; ++d) {
                out.putChar(d == 0 ? ' ' : '.');
                const char* end = std::to_chars(digits, digits + sizeof digits, numbers[d]).ptr;
                out.ascii(digits, end - digits);
            }
            out.putChar('.');
        }
        const QString title = headingText(node.title());
        if (!title.isEmpty()) {
            out.putChar(' ');
            out.utf8(title);
            // A closing run of '#' would be taken off the title: a closing sequence keeps it.
            if (title.endsWith(u'#'))
                out.ascii(" #");
        }
        out.ascii("\n\n");
        if (!node.text().isEmpty()) {
            text.write(node.text());
            out.putChar('\n');
        }
        if (!out.flushIfFull(error))
            return false;
    }
    return out.finish(error);
}
