// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/formats/OutlineExporter.h"

#include "core/formats/MarkdownFormat.h"
#include "core/formats/OpmlFormat.h"
#include "core/formats/WebPageFormat.h"
#include "core/io/NativeFile.h"
#include "core/outline/NoteList.h"

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QIODevice>
#include <QStringEncoder>
#include <QStringView>
#include <QtEndian>
#include <QtGlobal>

#include <bit>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Output is gathered and handed to the device in blocks of about this size.
constexpr qsizetype kBlockSize = 1 << 20;

// Heading numbers: one counter per level, level 1 first. A note of level 0 (only a foreign file
// holds one; the outline shows it at the top) counts as level 1, so it takes the next top-level
// number and the counters are never indexed below level 1.
class HeadingCounters
{
public:
    HeadingCounters() : m_counts(11, 0) {}

    void advance(quint32 level)
    {
        const size_t l = level == 0 ? 1 : level;
        if (l < m_previous)
            std::fill(m_counts.begin() + static_cast<qsizetype>(l),
                      m_counts.begin() + static_cast<qsizetype>(m_previous), 0);
        if (l > m_counts.size())
            m_counts.resize(l, 0);
        ++m_counts[l - 1];
        m_previous = l;
    }

    // The most characters writeNumber writes for the note last advanced to.
    size_t maxNumberSize() const { return m_previous * (kMaxDigits + 1); }

    // "1.2.3." for the note last advanced to, written at `out`; returns its end.
    char* writeNumber(char* out) const
    {
        for (size_t i = 0; i < m_previous; ++i) {
            out = std::to_chars(out, out + kMaxDigits, m_counts[i]).ptr;
            *out++ = '.';
        }
        return out;
    }

private:
    static constexpr size_t kMaxDigits = 20; // of a quint64

    std::vector<quint64> m_counts;
    size_t m_previous = 1;
};

// UTF-16 to UTF-8 with a fast path for runs of ASCII, which most notes are. Writes at most three
// bytes per code unit at `out` and returns the end. A lone surrogate is rare enough to leave the
// rest of the string to Qt's encoder, which writes what it always has for one.
char* appendUtf8(char* out, QStringView s, QStringEncoder& fallback)
{
    const char16_t* in = s.utf16();
    const char16_t* const end = in + s.size();
    while (in != end) {
#if defined(__SSE2__)
        // Eight units at a time while they are all ASCII. The eight low bytes are stored either
        // way (there is room for three bytes a unit); only the ASCII ones are kept.
        while (end - in >= 8) {
            const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
            const __m128i high = _mm_and_si128(units, _mm_set1_epi16(static_cast<short>(0xFF80)));
            const unsigned nonAscii = static_cast<unsigned>(_mm_movemask_epi8(
                                          _mm_cmpeq_epi16(high, _mm_setzero_si128()))) ^
                                      0xFFFFu;
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(units, units));
            if (nonAscii != 0) {
                const int ascii = std::countr_zero(nonAscii) / 2;
                in += ascii;
                out += ascii;
                break;
            }
            in += 8;
            out += 8;
        }
#else
        // Four units at a time while they are all ASCII.
        while (end - in >= 4) {
            quint64 units;
            std::memcpy(&units, in, sizeof units);
            if (units & Q_UINT64_C(0xFF80FF80FF80FF80))
                break;
            out[0] = static_cast<char>(in[0]);
            out[1] = static_cast<char>(in[1]);
            out[2] = static_cast<char>(in[2]);
            out[3] = static_cast<char>(in[3]);
            in += 4;
            out += 4;
        }
#endif
        if (in == end)
            break;
        // One character, then the rest of a run of characters beyond ASCII (a word in another
        // script) without going back to the ASCII loop for each.
        do {
            const char16_t c = *in;
            if (c < 0x80) {
                *out++ = static_cast<char>(c);
                ++in;
            } else if (c < 0x800) {
                *out++ = static_cast<char>(0xC0 | (c >> 6));
                *out++ = static_cast<char>(0x80 | (c & 0x3F));
                ++in;
            } else if (!QChar::isSurrogate(c)) {
                *out++ = static_cast<char>(0xE0 | (c >> 12));
                *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                *out++ = static_cast<char>(0x80 | (c & 0x3F));
                ++in;
            } else if (QChar::isHighSurrogate(c) && end - in >= 2 && QChar::isLowSurrogate(in[1])) {
                const char32_t u = QChar::surrogateToUcs4(c, in[1]);
                *out++ = static_cast<char>(0xF0 | (u >> 18));
                *out++ = static_cast<char>(0x80 | ((u >> 12) & 0x3F));
                *out++ = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
                *out++ = static_cast<char>(0x80 | (u & 0x3F));
                in += 2;
            } else {
                // Everything before is whole characters, so encoding the rest on its own gives the
                // same bytes as encoding the whole string.
                return fallback.appendToBuffer(out, QStringView(in, end));
            }
        } while (in != end && *in >= 0x80);
    }
    return out;
}

// What an HTML page cannot show as it is: the characters of markup, and control characters
// other than the tab (line breaks are among them: a text's become <BR> tags). The C1 controls
// count too, as no page may hold them.
constexpr bool isHtmlSpecial(char16_t c)
{
    return (c < 0x20 && c != u'\t') || c == u'"' || c == u'&' || c == u'<' || c == u'>' ||
           (c >= 0x7F && c <= 0x9F);
}

// How appendEncoded writes: the target encoding, and whether for an HTML page.
enum class Target
{
    Latin1,
    Latin1Html,
    Utf8Html,
};

// Whether a unit goes out as one byte of its own value, the common case.
template <Target T> constexpr bool isPlain(char16_t c)
{
    if constexpr (T == Target::Latin1)
        return c <= 0xFF;
    else if constexpr (T == Target::Latin1Html)
        return c <= 0xFF && !isHtmlSpecial(c);
    else
        return c < 0x80 && !isHtmlSpecial(c);
}

// Writes the unit at `in`, which is not plain, and steps past it (and past a pair's second half
// or the LF of a CR LF). `text`: an HTML text, whose line breaks are marked with <BR>.
template <Target T>
char* appendSpecial(char* out, const char16_t*& in, const char16_t* end, bool text)
{
    const auto put = [&out](const char* ascii, size_t size) {
        std::memcpy(out, ascii, size);
        out += size;
    };
    const char16_t c = *in++;
    // Markup and control characters all lie below U+00A0; most units here lie above.
    if (T != Target::Latin1 && c < 0xA0) {
        switch (c) {
        case u'&':
            put("&amp;", 5);
            return out;
        case u'<':
            put("&lt;", 4);
            return out;
        case u'>':
            put("&gt;", 4);
            return out;
        case u'"':
            put("&quot;", 6);
            return out;
        case u'\r':
            if (!text) {
                put("\r", 1);
            } else if (in != end && *in == u'\n') {
                put("<BR>\r\n", 6);
                ++in;
            } else {
                put("<BR>\r", 5);
            }
            return out;
        case u'\n':
            if (text)
                put("<BR>\n", 5);
            else
                put("\n", 1);
            return out;
        default:
            if (isHtmlSpecial(c))
                return out; // another control character: no page may hold it
        }
    }
    const bool pair = QChar::isHighSurrogate(c) && in != end && QChar::isLowSurrogate(*in);
    if constexpr (T != Target::Utf8Html) {
        // Beyond ISO-8859-1: one '?' for the character, never a low byte.
        if (c <= 0xFF) {
            *out++ = static_cast<char>(c);
        } else {
            *out++ = '?';
            in += pair;
        }
    } else if (c < 0x80) {
        *out++ = static_cast<char>(c);
    } else if (c < 0x800) {
        *out++ = static_cast<char>(0xC0 | (c >> 6));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    } else if (pair) {
        const char32_t u = QChar::surrogateToUcs4(c, *in++);
        *out++ = static_cast<char>(0xF0 | (u >> 18));
        *out++ = static_cast<char>(0x80 | ((u >> 12) & 0x3F));
        *out++ = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (u & 0x3F));
    } else {
        // A surrogate without its partner becomes U+FFFD, as the plain UTF-8 export writes it.
        const char16_t u = QChar::isSurrogate(c) ? char16_t(QChar::ReplacementCharacter) : c;
        *out++ = static_cast<char>(0xE0 | (u >> 12));
        *out++ = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (u & 0x3F));
    }
    return out;
}

#if defined(__SSE2__)
// Which of eight units are plain (all bits of a unit's lane set). The signed comparisons take
// a unit from U+8000 up for negative, and so never for plain in the HTML forms. A tab counts as
// not plain here to spare a comparison; appendSpecial writes it as it is.
template <Target T> __m128i plainUnits(__m128i units)
{
    if constexpr (T == Target::Latin1)
        return _mm_cmpeq_epi16(_mm_and_si128(units, _mm_set1_epi16(static_cast<short>(0xFF00))),
                               _mm_setzero_si128());
    // Printable ASCII: U+0020..U+007E.
    __m128i plain = _mm_and_si128(_mm_cmpgt_epi16(units, _mm_set1_epi16(0x1F)),
                                  _mm_cmplt_epi16(units, _mm_set1_epi16(0x7F)));
    // And the rest of ISO-8859-1 but the C1 controls: U+00A0..U+00FF.
    if constexpr (T == Target::Latin1Html)
        plain = _mm_or_si128(plain, _mm_and_si128(_mm_cmpgt_epi16(units, _mm_set1_epi16(0x9F)),
                                                  _mm_cmplt_epi16(units, _mm_set1_epi16(0x100))));
    // Less the markup: " and & differ in one bit, and so do < and >.
    const __m128i quoteOrAmp = _mm_cmpeq_epi16(
        _mm_and_si128(units, _mm_set1_epi16(static_cast<short>(~0x04))), _mm_set1_epi16(0x22));
    const __m128i angle = _mm_cmpeq_epi16(
        _mm_and_si128(units, _mm_set1_epi16(static_cast<short>(~0x02))), _mm_set1_epi16(0x3C));
    return _mm_andnot_si128(_mm_or_si128(quoteOrAmp, angle), plain);
}
#endif

// UTF-16 to ISO-8859-1 with a '?' for each character beyond it (a surrogate pair is one
// character), or for an HTML page to ISO-8859-1 or UTF-8 with markup escaped, control characters
// left out and, in a text, line breaks marked. One pass: eight units at a time while they are
// plain, which most are, and a run of others (a word in another script) unit by unit. Writes at
// most six bytes per unit at `out` and returns the end.
template <Target T> char* appendEncoded(char* out, QStringView s, bool text = false)
{
    const char16_t* in = s.utf16();
    const char16_t* const end = in + s.size();
    while (in != end) {
#if defined(__SSE2__)
        while (end - in >= 8) {
            const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
            const __m128i plain = plainUnits<T>(units);
            // The eight low bytes are stored either way (there is room for six bytes a unit);
            // only those of the plain units before the first other one are kept.
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(units, units));
            const unsigned other = static_cast<unsigned>(_mm_movemask_epi8(plain)) ^ 0xFFFFu;
            if (other != 0) {
                const int count = std::countr_zero(other) / 2;
                in += count;
                out += count;
                break;
            }
            in += 8;
            out += 8;
        }
#endif
        while (in != end && isPlain<T>(*in))
            *out++ = static_cast<char>(*in++);
        if (in == end)
            break;
        do
            out = appendSpecial<T>(out, in, end, text);
        while (in != end && !isPlain<T>(*in));
    }
    return out;
}

// Whether every unit of `s` is at most U+00FF. The high bytes of all units are gathered and
// looked at once per string: few strings hold a character beyond, and those are looked at whole.
bool fitsLatin1(QStringView s)
{
    const char16_t* in = s.utf16();
    const char16_t* const end = in + s.size();
#if defined(__SSE2__)
    __m128i high = _mm_setzero_si128();
    for (; end - in >= 8; in += 8)
        high = _mm_or_si128(high, _mm_loadu_si128(reinterpret_cast<const __m128i*>(in)));
    char16_t tail = 0;
    for (; in != end; ++in)
        tail |= *in;
    return (tail & 0xFF00) == 0 &&
           _mm_movemask_epi8(
               _mm_cmpeq_epi16(_mm_and_si128(high, _mm_set1_epi16(static_cast<short>(0xFF00))),
                               _mm_setzero_si128())) == 0xFFFF;
#else
    char16_t all = 0;
    for (; in != end; ++in)
        all |= *in;
    return (all & 0xFF00) == 0;
#endif
}

// Gathers the output and hands it to the device in large blocks, in the form the export asks for.
// A string longer than a block is converted in pieces, so the buffer stays near a block whatever
// a note holds. Once a write has failed nothing more is written; the failure is reported by the
// next flushIfFull or Finish.
class BlockWriter
{
public:
    enum class Form
    {
        SingleByte,
        Utf8,
        Utf16Le, // the clipboard text as bytes
    };

    BlockWriter(QIODevice* device, Form form)
        : m_device(device), m_form(form),
          m_utf8(QStringEncoder::Utf8, QStringConverter::Flag::Stateless),
          m_buffer(static_cast<size_t>(kBlockSize + kPieceSize * 6 + 4096))
    {}

    // How a title or a text goes into the output.
    enum class Markup
    {
        None,      // as it is
        HtmlTitle, // escaped for HTML
        HtmlText,  // escaped for HTML, each line break preceded by <BR>
    };

    void append(QStringView s, Markup markup = Markup::None)
    {
        while (s.size() > kPieceSize) {
            // A surrogate pair stays in one piece, and so does a CR LF that counts as one break.
            qsizetype n = kPieceSize;
            if (s[n - 1].isHighSurrogate() || (markup == Markup::HtmlText && s[n - 1] == u'\r'))
                --n;
            appendMarked(s.first(n), markup);
            s = s.sliced(n);
            if (m_used >= kBlockSize)
                flush();
        }
        appendMarked(s, markup);
    }
    // ASCII text, the same in every form but UTF-16.
    void append(const char* ascii, qsizetype size)
    {
        if (m_form != Form::Utf16Le) {
            std::memcpy(room(size), ascii, static_cast<size_t>(size));
            m_used += size;
            return;
        }
        char* out = room(size * 2);
        for (qsizetype i = 0; i < size; ++i) {
            out[2 * i] = ascii[i];
            out[2 * i + 1] = 0;
        }
        m_used += size * 2;
    }
    template <size_t N> void append(const char (&ascii)[N]) { append(ascii, N - 1); }

    void appendNumber(const HeadingCounters& counters)
    {
        const auto room = static_cast<qsizetype>(counters.maxNumberSize());
        if (m_form != Form::Utf16Le) {
            char* out = this->room(room);
            m_used = counters.writeNumber(out) - m_buffer.data();
            return;
        }
        m_number.resize(static_cast<size_t>(room));
        const char* end = counters.writeNumber(m_number.data());
        append(m_number.data(), end - m_number.data());
    }

    // The string, then a line feed; an empty string writes nothing at all.
    void writeLine(QStringView s, Markup markup = Markup::None)
    {
        if (s.isEmpty())
            return;
        append(s, markup);
        append("\n");
    }

    bool flushIfFull(QString* error)
    {
        if (m_used >= kBlockSize)
            flush();
        return report(error);
    }

    // A file device keeps its own buffer; its error only shows when that is written out.
    bool finish(QString* error)
    {
        flush();
        if (!m_failed)
            if (auto* file = qobject_cast<QFileDevice*>(m_device); file && !file->flush())
                fail();
        return report(error);
    }

private:
    // Strings are converted in pieces of at most this many UTF-16 units.
    static constexpr qsizetype kPieceSize = 64 * 1024;

    // Space for `size` more bytes at the end of what is gathered.
    char* room(qsizetype size)
    {
        if (m_used + size > static_cast<qsizetype>(m_buffer.size()))
            m_buffer.resize(static_cast<size_t>(m_used + size));
        return m_buffer.data() + m_used;
    }

    void appendMarked(QStringView s, Markup markup)
    {
        if (markup == Markup::None) {
            appendPiece(s);
            return;
        }
        const bool text = markup == Markup::HtmlText;
        char* out = room(s.size() * 6);
        if (m_form == Form::Utf8)
            m_used = appendEncoded<Target::Utf8Html>(out, s, text) - m_buffer.data();
        else
            m_used = appendEncoded<Target::Latin1Html>(out, s, text) - m_buffer.data();
    }

    void appendPiece(QStringView s)
    {
        switch (m_form) {
        case Form::Utf8: {
            char* out = room(s.size() * 3);
            m_used = appendUtf8(out, s, m_utf8) - m_buffer.data();
            break;
        }
        case Form::SingleByte: {
            char* out = room(s.size());
            m_used = appendEncoded<Target::Latin1>(out, s) - m_buffer.data();
            break;
        }
        case Form::Utf16Le:
            qToLittleEndian<char16_t>(s.utf16(), s.size(), room(s.size() * 2));
            m_used += s.size() * 2;
            break;
        }
    }

    void flush()
    {
        if (!m_failed && m_used > 0 && m_device->write(m_buffer.data(), m_used) != m_used)
            fail();
        m_used = 0;
    }

    void fail()
    {
        m_failed = true;
        m_error = m_device->errorString();
        if (m_error.isEmpty())
            m_error = QStringLiteral("The export could not be written.");
    }

    bool report(QString* error) const
    {
        if (m_failed && error)
            *error = m_error;
        return !m_failed;
    }

    QIODevice* m_device;
    Form m_form;
    QStringEncoder m_utf8;
    std::vector<char> m_buffer;
    qsizetype m_used = 0;
    std::vector<char> m_number;
    bool m_failed = false;
    QString m_error;
};

} // namespace

bool OutlineExporter::checkLevels(QString* error, qsizetype last) const
{
    if (!m_numberHeadings)
        return true;
    qsizetype pos = 0;
    for (const Note& node : m_nodeList) {
        if (last >= 0 && ++pos > last)
            break;
        if (node.level() > kMaxNumberedLevel) {
            if (error)
                *error = QStringLiteral("Headings cannot be numbered: a note lies at level %1, "
                                        "deeper than the %2 levels numbering allows. Export "
                                        "without heading numbers instead.")
                             .arg(node.level())
                             .arg(kMaxNumberedLevel);
            return false;
        }
    }
    return true;
}

bool OutlineExporter::buildClipboardText(QString* text, QString* error) const
{
    return buildClipboardText(1, m_nodeList.count(), text, error);
}

bool OutlineExporter::buildClipboardText(qsizetype first, qsizetype count, QString* text,
                                         QString* error) const
{
    first = qMax<qsizetype>(first, 1);
    const qsizetype last = qMin(first + qMax<qsizetype>(count, 0) - 1, m_nodeList.count());
    if (!checkLevels(error, last))
        return false;
    QString out;
    HeadingCounters counters;
    std::vector<char> number;
    // The notes before the run only count for the numbers.
    if (m_numberHeadings) {
        for (qsizetype pos = 1; pos < first && pos <= last; ++pos)
            counters.advance(m_nodeList.at(pos)->level());
    }
    for (qsizetype pos = first; pos <= last; ++pos) {
        const Note& node = *m_nodeList.at(pos);
        if (m_numberHeadings) {
            counters.advance(node.level());
            number.resize(counters.maxNumberSize());
            const char* end = counters.writeNumber(number.data());
            out += QLatin1StringView(number.data(), end);
            out += u'\t';
        }
        out += node.title();
        out += u"\r\n";
        out += node.text();
        out += u"\r\n\r\n";
    }
    *text = out;
    return true;
}

OutlineExporter::Encoding OutlineExporter::fileEncoding() const
{
    if (m_encoding != Encoding::Automatic)
        return m_encoding;
    // The whole file is in one encoding, so this is known before its first byte: one look at
    // the strings, which stops at the first one holding a character beyond U+00FF. For an
    // outline all in ISO-8859-1 it reads every string once more, about what narrowing them costs.
    for (const Note& node : m_nodeList) {
        if (!fitsLatin1(node.title()) || !fitsLatin1(node.text()))
            return Encoding::Utf8;
    }
    return Encoding::SingleByte;
}

bool OutlineExporter::write(Kind kind, QIODevice* device, QString* error) const
{
    m_leftOut = 0;
    if (kind == OpmlFile || kind == MarkdownFile || kind == WebFile) {
        QString reason;
        const bool ok =
            kind == OpmlFile  ? writeOpml(m_nodeList, m_title, *device, reason, m_leftOut)
            : kind == WebFile ? writeWebPage(m_nodeList, m_title, *device, reason, m_leftOut)
                              : writeMarkdown(m_nodeList, *device, reason);
        if (!ok && error)
            *error = reason;
        return ok;
    }
    if (!checkLevels(error))
        return false;
    using Form = BlockWriter::Form;
    using Markup = BlockWriter::Markup;
    const Form form = kind == Clipboard                  ? Form::Utf16Le
                      : fileEncoding() == Encoding::Utf8 ? Form::Utf8
                                                         : Form::SingleByte;
    BlockWriter writer(device, form);
    const bool html = kind == HtmlFile;
    if (html) {
        if (form == Form::Utf8)
            writer.append("<HTML><HEAD><META http-equiv=\"Content-Type\" content=\"text/html; "
                          "charset=utf-8\"><TITLE>Notes</TITLE></HEAD>\n");
        else
            writer.append("<HTML><HEAD><META http-equiv=\"Content-Type\" content=\"text/html; "
                          "charset=iso-8859-1\"><TITLE>Notes</TITLE></HEAD>\n");
        writer.append("<BODY>\n");
    }
    HeadingCounters counters;
    for (const Note& node : m_nodeList) {
        // Every heading line is written whole (prefix or CR LF make it non-empty); only an
        // empty HTML text line is left out.
        if (html)
            writer.append("<P><B>");
        if (m_numberHeadings) {
            counters.advance(node.level());
            writer.appendNumber(counters);
            writer.append("\t");
        }
        writer.append(node.title(), html ? Markup::HtmlTitle : Markup::None);
        if (html) {
            writer.append("</B></P>\n");
            writer.writeLine(node.text(), Markup::HtmlText);
            writer.append("\n<P></P>\n");
        } else if (kind == Clipboard) {
            writer.append("\r\n");
            writer.append(node.text());
            writer.append("\r\n\r\n");
        } else {
            writer.append("\r\n\n");
            writer.append(node.text());
            writer.append("\r\n\r\n\n\n");
        }
        if (!writer.flushIfFull(error))
            return false;
    }
    if (html)
        writer.append("</BODY></HTML>\n");
    return writer.finish(error);
}

OutlineExporter::ExportOutcome OutlineExporter::exportToFile(Kind kind, const QString& path) const
{
    return exportToFile(kind, NativePath::fromString(normalizeExportPath(path)));
}

OutlineExporter::ExportOutcome OutlineExporter::exportToFile(Kind kind,
                                                             const NativePath& path) const
{
    ExportOutcome outcome;
    if (kind != OpmlFile && kind != MarkdownFile && kind != WebFile &&
        !checkLevels(&outcome.reason))
        return outcome;
    // A regular file is replaced only once the export is complete. A pipe or a device is written
    // as it is (replacing it would break whatever reads it), and in a folder that refuses new
    // files the file is written directly: an export can be made again, no document is at stake.
    NativeWriteOptions options;
    options.writeNonFilesDirectly = true;
    options.writeDirectlyWhenFolderRefuses = true;
    QString writeReason;
    const NativeFileResult result = writeNativeFile(
        path, options, [&](QIODevice& device) { return write(kind, &device, &writeReason); });
    if (result.kind == NativeFileResult::Ok) {
        outcome.ok = true;
        outcome.leftOut = m_leftOut;
        return outcome;
    }
    const int error = result.error != 0 ? result.error : EIO;
    outcome.cause = FileException::causeFromErrno(error);
    if (outcome.cause == FileException::none)
        outcome.cause = FileException::genericException;
    outcome.reason = result.error != 0 ? qt_error_string(result.error) : writeReason;
    const QString backup = QFile::decodeName(result.backup);
    if (result.kind == NativeFileResult::SystemError && error == ENOENT) {
        // A folder that exists but takes no new files may say "no such file" (/proc does):
        // blaming a missing file would send the user looking for the wrong fault.
        const QFileInfo folder(QFileInfo(path.display()).absolutePath());
        if (folder.isDir()) {
            outcome.cause = FileException::accessDenied;
            outcome.detail =
                QStringLiteral("The folder %1 does not take new files (%2).")
                    .arg(QDir::toNativeSeparators(folder.filePath()), qt_error_string(error));
            outcome.reason = outcome.detail;
            return outcome;
        }
    }
    switch (result.kind) {
    case NativeFileResult::ReadOnlyFile:
        outcome.detail = QStringLiteral("The file is read-only, so it is not replaced.");
        break;
    case NativeFileResult::UnsafeLink:
        outcome.detail = QStringLiteral("%1 is a link that another user placed in a shared "
                                        "folder; it is not followed, since it could make the "
                                        "export replace another file.")
                             .arg(result.what);
        break;
    case NativeFileResult::BackupFailed:
        outcome.detail = QStringLiteral("The file has to be written in place, and the copy of its "
                                        "contents could not be written to %1 first (%2). The "
                                        "file is unchanged.")
                             .arg(backup, qt_error_string(result.error));
        break;
    default:
        // A write in place failed part-way: the copy made first is the file as it was.
        if (!backup.isEmpty()) {
            outcome.detail = QStringLiteral("The file as it was before is kept in %1.").arg(backup);
            outcome.reason += QLatin1String(". ") + outcome.detail;
        }
        return outcome;
    }
    outcome.reason = outcome.detail;
    return outcome;
}

QString OutlineExporter::ExportOutcome::message(const QString& path) const
{
    if (ok)
        return {};
    if (cause == FileException::none)
        return reason;
    const QString message = FileException::messageFor(cause, path);
    return detail.isEmpty() ? message : message + QLatin1Char('\n') + detail;
}

QString OutlineExporter::normalizeExportPath(const QString& path)
{
    if (path.startsWith(QLatin1StringView("\\\\")))
        return path.mid(1);
    return path;
}
