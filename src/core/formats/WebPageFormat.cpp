// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/formats/WebPageFormat.h"

#include "core/formats/FormatOutput.h"
#include "core/outline/NoteList.h"
#include "core/outline/OutlineModel.h"

#include <QChar>
#include <QStringView>

#include <bit>
#include <charconv>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Deeper notes than this are h6 headings, indented a step for each level beyond.
constexpr quint32 kDeepestHeading = 6;
// The most steps anything is indented by, so a page stays readable on a narrow screen.
constexpr quint32 kMostIndent = 10;

// Kept small: a phone gets the full width with a margin, a desktop a readable column; the dark
// colours follow the system's choice.
constexpr char kStyle[] =
    "<style>\n"
    "body{margin:0 auto;max-width:46em;padding:.5em 1em 2em;font:1rem/1.5 system-ui,"
    "-apple-system,\"Segoe UI\",Roboto,sans-serif;color:#1d1d1f;background:#fff}\n"
    "h1,h2,h3,h4,h5,h6{line-height:1.25;margin:1.3em 0 .35em;overflow-wrap:anywhere}\n"
    ".title{font-size:1.7em;font-weight:bold;margin:.6em 0 .3em;overflow-wrap:anywhere}\n"
    ".text{white-space:pre-wrap;overflow-wrap:anywhere;tab-size:4;margin:0 0 1em}\n"
    "nav{border-bottom:1px solid #ccc;padding-bottom:1em}\n"
    "nav ul{list-style:none;margin:0;padding:0}\n"
    "nav li{margin:.2em 0;overflow-wrap:anywhere}\n"
    "a{color:#0b57d0}\n"
    "@media (prefers-color-scheme:dark){body{color:#e3e3e3;background:#151515}"
    "a{color:#8ab4f8}nav{border-color:#444}}\n";

void number(FormatOutput& out, quint64 n)
{
    char digits[24];
    const char* end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    out.ascii(digits, end - digits);
}

// Whether a unit goes out as it is: neither markup, nor a control character, nor a surrogate.
constexpr bool isPlain(char16_t c)
{
    return c >= 0x20 && c != u'&' && c != u'<' && c != u'>' && c != u'"' && c != u'\'' &&
           (c < 0x7F || c > 0x9F) && !QChar::isSurrogate(c);
}

// `s` as HTML text: markup escaped, CR LF and CR as LF, a lone surrogate as U+FFFD, and other
// control characters than the tab and the line feed left out (and counted). Runs of plain
// characters go to the encoder whole.
void writeEscaped(FormatOutput& out, QStringView s, qint64& leftOut)
{
    const char16_t* p = s.utf16();
    const char16_t* const end = p + s.size();
    const char16_t* run = p;
    while (p != end) {
#if defined(__SSE2__)
        // Eight units at a time while they are printable ASCII other than markup, as most are.
        while (end - p >= 8) {
            const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            const __m128i printable = _mm_and_si128(_mm_cmpgt_epi16(units, _mm_set1_epi16(0x1F)),
                                                    _mm_cmplt_epi16(units, _mm_set1_epi16(0x7F)));
            // " and & differ in one bit, and so do < and >.
            const __m128i quoteOrAmp = _mm_cmpeq_epi16(
                _mm_and_si128(units, _mm_set1_epi16(short(~0x04))), _mm_set1_epi16(0x22));
            const __m128i angle = _mm_cmpeq_epi16(
                _mm_and_si128(units, _mm_set1_epi16(short(~0x02))), _mm_set1_epi16(0x3C));
            const __m128i apostrophe = _mm_cmpeq_epi16(units, _mm_set1_epi16(0x27));
            const __m128i plain = _mm_andnot_si128(
                _mm_or_si128(_mm_or_si128(quoteOrAmp, angle), apostrophe), printable);
            const unsigned other = unsigned(_mm_movemask_epi8(plain)) ^ 0xFFFFu;
            if (other != 0) {
                p += std::countr_zero(other) / 2;
                break;
            }
            p += 8;
        }
        if (p == end)
            break;
#endif
        const char16_t c = *p;
        if (isPlain(c)) {
            // A word in another script is gone through here unit by unit, not eight at a time.
            for (++p; c >= 0x80 && p != end && *p >= 0x80 && isPlain(*p);)
                ++p;
            continue;
        }
        if (QChar::isHighSurrogate(c) && end - p >= 2 && QChar::isLowSurrogate(p[1])) {
            p += 2;
            continue;
        }
        if (p != run)
            out.utf8(QStringView(run, p));
        ++p;
        switch (c) {
        case u'&':
            out.ascii("&amp;");
            break;
        case u'<':
            out.ascii("&lt;");
            break;
        case u'>':
            out.ascii("&gt;");
            break;
        case u'"':
            out.ascii("&quot;");
            break;
        case u'\'':
            out.ascii("&#39;");
            break;
        case u'\t':
        case u'\n':
            out.putChar(char(c));
            break;
        case u'\r':
            out.putChar('\n');
            if (p != end && *p == u'\n')
                ++p;
            break;
        default:
            if (QChar::isSurrogate(c))
                out.ascii("\xEF\xBF\xBD");
            else
                ++leftOut;
        }
        run = p;
    }
    if (p != run)
        out.utf8(QStringView(run, p));
}

// The class of a row indented by `steps` (none for 0).
void indentClass(FormatOutput& out, const char* prefix, quint32 steps)
{
    if (steps == 0)
        return;
    out.ascii(" class=\"");
    out.ascii(prefix, 1);
    number(out, qMin(steps, kMostIndent));
    out.putChar('"');
}

} // namespace

bool writeWebPage(const NoteList& nodes, const QString& title, QIODevice& device, QString& error,
                  qint64& leftOut)
{
    leftOut = 0;
    // A title is written twice: what it loses is counted in the headings only.
    qint64 again = 0;
    const std::vector<quint32> depths = OutlineModel::shapeFromLevels(nodes, false);
    const QString name = title.isEmpty() ? QStringLiteral("Notes") : title;
    FormatOutput out(device);
    out.ascii("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n"
              "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
              "<title>");
    writeEscaped(out, name, again);
    out.ascii("</title>\n");
    out.ascii(kStyle);
    // The indents: t1.. in the contents, i1.. for the headings deeper than h6 and their texts.
    for (quint32 step = 1; step <= kMostIndent; ++step) {
        out.ascii("nav .t");
        number(out, step);
        out.ascii("{padding-left:");
        number(out, step);
        out.ascii("em}.i");
        number(out, step);
        out.ascii("{margin-left:");
        number(out, step);
        out.ascii("em}\n");
    }
    out.ascii("</style>\n</head>\n<body>\n<header><p class=\"title\">");
    writeEscaped(out, name, again);
    out.ascii("</p></header>\n");

    if (!nodes.isEmpty()) {
        out.ascii("<nav aria-label=\"Contents\">\n<ul>\n");
        qsizetype i = 0;
        for (const Note& node : nodes) {
            const quint32 depth = qMax(depths[size_t(i++)], 1u);
            out.ascii("<li");
            indentClass(out, "t", depth - 1);
            out.ascii("><a href=\"#n");
            number(out, quint64(i));
            out.ascii("\">");
            if (node.title().isEmpty())
                out.ascii("(untitled)");
            else
                writeEscaped(out, node.title(), again);
            out.ascii("</a></li>\n");
            if (!out.flushIfFull(error))
                return false;
        }
        out.ascii("</ul>\n</nav>\n");
    }

    out.ascii("<main>\n");
    qsizetype i = 0;
    for (const Note& node : nodes) {
        const quint32 depth = qMax(depths[size_t(i++)], 1u);
        const char level = char('0' + qMin(depth, kDeepestHeading));
        const quint32 indent = depth > kDeepestHeading ? depth - kDeepestHeading : 0;
        out.ascii("<h");
        out.putChar(level);
        out.ascii(" id=\"n");
        number(out, quint64(i));
        out.putChar('"');
        indentClass(out, "i", indent);
        out.putChar('>');
        writeEscaped(out, node.title(), leftOut);
        out.ascii("</h");
        out.putChar(level);
        out.ascii(">\n");
        if (!node.text().isEmpty()) {
            out.ascii("<div class=\"text");
            if (indent > 0) {
                out.ascii(" i");
                number(out, qMin(indent, kMostIndent));
            }
            out.ascii("\">");
            writeEscaped(out, node.text(), leftOut);
            out.ascii("</div>\n");
        }
        if (!out.flushIfFull(error))
            return false;
    }
    out.ascii("</main>\n</body>\n</html>\n");
    return out.finish(error);
}
