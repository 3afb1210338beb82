#include "export/CNoteExporter.h"

#include "document/NodeList.h"

#include <QFileDevice>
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

    void Advance(quint32 level)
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

    // The most characters WriteNumber writes for the note last advanced to.
    size_t MaxNumberSize() const { return m_previous * (kMaxDigits + 1); }

    // "1.2.3." for the note last advanced to, written at `out`; returns its end.
    char* WriteNumber(char* out) const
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
char* AppendUtf8(char* out, QStringView s, QStringEncoder& fallback)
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

// UTF-16 to ISO-8859-1, a '?' for each character beyond U+00FF (a surrogate pair is one
// character), never a low byte. Writes at most one byte per code unit and returns the end.
char* AppendLatin1(char* out, QStringView s)
{
    const char16_t* in = s.utf16();
    const char16_t* const end = in + s.size();
    while (in != end) {
#if defined(__SSE2__)
        // Eight units at a time while they all fit.
        while (end - in >= 8) {
            const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
            const __m128i high = _mm_and_si128(units, _mm_set1_epi16(static_cast<short>(0xFF00)));
            if (_mm_movemask_epi8(_mm_cmpeq_epi16(high, _mm_setzero_si128())) != 0xFFFF)
                break;
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(units, units));
            in += 8;
            out += 8;
        }
        if (in == end)
            break;
#endif
        const char16_t c = *in++;
        if (c <= 0xFF) {
            *out++ = static_cast<char>(c);
            continue;
        }
        if (QChar::isHighSurrogate(c) && in != end && QChar::isLowSurrogate(*in))
            ++in;
        *out++ = '?';
    }
    return out;
}

// What an HTML page cannot show as it is: the characters of markup, and control characters
// other than the tab (line breaks are among them: a text's become <BR> tags). The C1 controls
// count too, as no page may hold them.
constexpr bool IsHtmlSpecial(char16_t c)
{
    return (c < 0x20 && c != u'\t') || c == u'"' || c == u'&' || c == u'<' || c == u'>' ||
           (c >= 0x7F && c <= 0x9F);
}

// The first unit in [in, end) that IsHtmlSpecial, or end.
const char16_t* FindHtmlSpecial(const char16_t* in, const char16_t* const end)
{
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    while (end - in >= 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
        // Unsigned comparisons by saturating subtraction: a unit at or below the bound gives 0.
        __m128i special =
            _mm_cmpeq_epi16(_mm_subs_epu16(units, _mm_set1_epi16(0x1F)), zero); // below 0x20
        special = _mm_andnot_si128(_mm_cmpeq_epi16(units, _mm_set1_epi16(u'\t')), special);
        special = _mm_or_si128(special, _mm_cmpeq_epi16(units, _mm_set1_epi16(u'"')));
        special = _mm_or_si128(special, _mm_cmpeq_epi16(units, _mm_set1_epi16(u'&')));
        special = _mm_or_si128(special, _mm_cmpeq_epi16(units, _mm_set1_epi16(u'<')));
        special = _mm_or_si128(special, _mm_cmpeq_epi16(units, _mm_set1_epi16(u'>')));
        const __m128i c1 = _mm_sub_epi16(units, _mm_set1_epi16(0x7F)); // 0x7F..0x9F to 0..0x20
        special =
            _mm_or_si128(special, _mm_cmpeq_epi16(_mm_subs_epu16(c1, _mm_set1_epi16(0x20)), zero));
        const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(special));
        if (mask != 0)
            return in + std::countr_zero(mask) / 2;
        in += 8;
    }
#endif
    while (in != end && !IsHtmlSpecial(*in))
        ++in;
    return in;
}

// Gathers the output and hands it to the device in large blocks, in the form the export asks for.
// A string longer than a block is converted in pieces, so the buffer stays near a block whatever
// a note holds. Once a write has failed nothing more is written; the failure is reported by the
// next FlushIfFull or Finish.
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

    void Append(QStringView s, Markup markup = Markup::None)
    {
        while (s.size() > kPieceSize) {
            // A surrogate pair stays in one piece, and so does a CR LF that counts as one break.
            qsizetype n = kPieceSize;
            if (s[n - 1].isHighSurrogate() || (markup == Markup::HtmlText && s[n - 1] == u'\r'))
                --n;
            AppendMarked(s.first(n), markup);
            s = s.sliced(n);
            if (m_used >= kBlockSize)
                Flush();
        }
        AppendMarked(s, markup);
    }
    // ASCII text, the same in every form but UTF-16.
    void Append(const char* ascii, qsizetype size)
    {
        if (m_form != Form::Utf16Le) {
            std::memcpy(Room(size), ascii, static_cast<size_t>(size));
            m_used += size;
            return;
        }
        char* out = Room(size * 2);
        for (qsizetype i = 0; i < size; ++i) {
            out[2 * i] = ascii[i];
            out[2 * i + 1] = 0;
        }
        m_used += size * 2;
    }
    template <size_t N> void Append(const char (&ascii)[N]) { Append(ascii, N - 1); }

    void AppendNumber(const HeadingCounters& counters)
    {
        const auto room = static_cast<qsizetype>(counters.MaxNumberSize());
        if (m_form != Form::Utf16Le) {
            char* out = Room(room);
            m_used = counters.WriteNumber(out) - m_buffer.data();
            return;
        }
        m_number.resize(static_cast<size_t>(room));
        const char* end = counters.WriteNumber(m_number.data());
        Append(m_number.data(), end - m_number.data());
    }

    // The string, then a line feed; an empty string writes nothing at all.
    void WriteLine(QStringView s, Markup markup = Markup::None)
    {
        if (s.isEmpty())
            return;
        Append(s, markup);
        Append("\n");
    }

    bool FlushIfFull(QString* error)
    {
        if (m_used >= kBlockSize)
            Flush();
        return Report(error);
    }

    // A file device keeps its own buffer; its error only shows when that is written out.
    bool Finish(QString* error)
    {
        Flush();
        if (!m_failed)
            if (auto* file = qobject_cast<QFileDevice*>(m_device); file && !file->flush())
                Fail();
        return Report(error);
    }

private:
    // Strings are converted in pieces of at most this many UTF-16 units.
    static constexpr qsizetype kPieceSize = 64 * 1024;

    // Space for `size` more bytes at the end of what is gathered.
    char* Room(qsizetype size)
    {
        if (m_used + size > static_cast<qsizetype>(m_buffer.size()))
            m_buffer.resize(static_cast<size_t>(m_used + size));
        return m_buffer.data() + m_used;
    }

    void AppendMarked(QStringView s, Markup markup)
    {
        if (markup == Markup::None) {
            AppendPiece(s);
            return;
        }
        const char16_t* in = s.utf16();
        const char16_t* const end = in + s.size();
        // Runs of ordinary characters go out as they are; markup never falls inside a surrogate
        // pair, so a run holds whole characters.
        while (in != end) {
            const char16_t* special = FindHtmlSpecial(in, end);
            if (special != in)
                AppendPiece(QStringView(in, special));
            if (special == end)
                break;
            in = special + 1;
            switch (*special) {
            case u'&':
                Append("&amp;");
                break;
            case u'<':
                Append("&lt;");
                break;
            case u'>':
                Append("&gt;");
                break;
            case u'"':
                Append("&quot;");
                break;
            case u'\r':
                if (markup == Markup::HtmlTitle) {
                    Append("\r");
                } else if (in != end && *in == u'\n') {
                    Append("<BR>\r\n");
                    ++in;
                } else {
                    Append("<BR>\r");
                }
                break;
            case u'\n':
                if (markup == Markup::HtmlTitle)
                    Append("\n");
                else
                    Append("<BR>\n");
                break;
            default:
                break; // another control character: no page may hold it
            }
        }
    }

    void AppendPiece(QStringView s)
    {
        switch (m_form) {
        case Form::Utf8: {
            char* out = Room(s.size() * 3);
            m_used = AppendUtf8(out, s, m_utf8) - m_buffer.data();
            break;
        }
        case Form::SingleByte: {
            char* out = Room(s.size());
            m_used = AppendLatin1(out, s) - m_buffer.data();
            break;
        }
        case Form::Utf16Le:
            qToLittleEndian<char16_t>(s.utf16(), s.size(), Room(s.size() * 2));
            m_used += s.size() * 2;
            break;
        }
    }

    void Flush()
    {
        if (!m_failed && m_used > 0 && m_device->write(m_buffer.data(), m_used) != m_used)
            Fail();
        m_used = 0;
    }

    void Fail()
    {
        m_failed = true;
        m_error = m_device->errorString();
        if (m_error.isEmpty())
            m_error = QStringLiteral("The export could not be written.");
    }

    bool Report(QString* error) const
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

bool CNoteExporter::CheckLevels(QString* error) const
{
    if (!m_numberHeadings)
        return true;
    for (const CTreeNode& node : m_nodeList) {
        if (node.GetLevel() > kMaxNumberedLevel) {
            if (error)
                *error = QStringLiteral("Headings cannot be numbered: a note lies at level %1, "
                                        "deeper than the %2 levels numbering allows. Export "
                                        "without heading numbers instead.")
                             .arg(node.GetLevel())
                             .arg(kMaxNumberedLevel);
            return false;
        }
    }
    return true;
}

bool CNoteExporter::BuildClipboardText(QString* text, QString* error) const
{
    if (!CheckLevels(error))
        return false;
    QString out;
    HeadingCounters counters;
    std::vector<char> number;
    for (const CTreeNode& node : m_nodeList) {
        if (m_numberHeadings) {
            counters.Advance(node.GetLevel());
            number.resize(counters.MaxNumberSize());
            const char* end = counters.WriteNumber(number.data());
            out += QLatin1StringView(number.data(), end);
            out += u'\t';
        }
        out += node.GetTitle();
        out += u"\r\n";
        out += node.GetText();
        out += u"\r\n\r\n";
    }
    *text = out;
    return true;
}

CNoteExporter::Encoding CNoteExporter::FileEncoding() const
{
    if (m_encoding != Encoding::Automatic)
        return m_encoding;
    // One look at every string before anything is written; it stops at the first character
    // beyond U+00FF, and reading is far cheaper than writing.
    for (const CTreeNode& node : m_nodeList) {
        if (!QtPrivate::isLatin1(node.GetTitle()) || !QtPrivate::isLatin1(node.GetText()))
            return Encoding::Utf8;
    }
    return Encoding::SingleByte;
}

bool CNoteExporter::Export(Kind kind, QIODevice* device, QString* error) const
{
    if (!CheckLevels(error))
        return false;
    using Form = BlockWriter::Form;
    using Markup = BlockWriter::Markup;
    const Form form = kind == Clipboard                  ? Form::Utf16Le
                      : FileEncoding() == Encoding::Utf8 ? Form::Utf8
                                                         : Form::SingleByte;
    BlockWriter writer(device, form);
    const bool html = kind == HtmlFile;
    if (html) {
        if (form == Form::Utf8)
            writer.Append("<HTML><HEAD><META http-equiv=\"Content-Type\" content=\"text/html; "
                          "charset=utf-8\"><TITLE>Notes</TITLE></HEAD>\n");
        else
            writer.Append("<HTML><HEAD><META http-equiv=\"Content-Type\" content=\"text/html; "
                          "charset=iso-8859-1\"><TITLE>Notes</TITLE></HEAD>\n");
        writer.Append("<BODY>\n");
    }
    HeadingCounters counters;
    for (const CTreeNode& node : m_nodeList) {
        // Every heading line is written whole (prefix or CR LF make it non-empty); only an
        // empty HTML text line is left out.
        if (html)
            writer.Append("<P><B>");
        if (m_numberHeadings) {
            counters.Advance(node.GetLevel());
            writer.AppendNumber(counters);
            writer.Append("\t");
        }
        writer.Append(node.GetTitle(), html ? Markup::HtmlTitle : Markup::None);
        if (html) {
            writer.Append("</B></P>\n");
            writer.WriteLine(node.GetText(), Markup::HtmlText);
            writer.Append("\n<P></P>\n");
        } else if (kind == Clipboard) {
            writer.Append("\r\n");
            writer.Append(node.GetText());
            writer.Append("\r\n\r\n");
        } else {
            writer.Append("\r\n\n");
            writer.Append(node.GetText());
            writer.Append("\r\n\r\n\n\n");
        }
        if (!writer.FlushIfFull(error))
            return false;
    }
    if (html)
        writer.Append("</BODY></HTML>\n");
    return writer.Finish(error);
}

CNoteExporter::ExportOutcome CNoteExporter::ExportToFile(Kind kind, const QString& path) const
{
    return ExportToFile(kind, NativePath::FromString(NormalizeExportPath(path)));
}

CNoteExporter::ExportOutcome CNoteExporter::ExportToFile(Kind kind, const NativePath& path) const
{
    ExportOutcome outcome;
    if (!CheckLevels(&outcome.reason))
        return outcome;
    // A regular file is replaced only once the export is complete. A pipe or a device is written
    // as it is (replacing it would break whatever reads it), and in a folder that refuses new
    // files the file is written directly: an export can be made again, no document is at stake.
    NativeWriteOptions options;
    options.writeNonFilesDirectly = true;
    options.writeDirectlyWhenFolderRefuses = true;
    QString writeReason;
    const NativeFileResult result = WriteNativeFile(
        path, options, [&](QIODevice& device) { return Export(kind, &device, &writeReason); });
    if (result.kind == NativeFileResult::Ok) {
        outcome.ok = true;
        return outcome;
    }
    const int error = result.error != 0 ? result.error : EIO;
    outcome.cause = CFileException::CauseFromErrno(error);
    if (outcome.cause == CFileException::none)
        outcome.cause = CFileException::genericException;
    outcome.reason = result.error != 0 ? qt_error_string(result.error) : writeReason;
    return outcome;
}

QString CNoteExporter::ExportOutcome::GetMessage(const QString& path) const
{
    if (ok)
        return {};
    if (cause == CFileException::none)
        return reason;
    return CFileException::MessageFor(cause, path);
}

QString CNoteExporter::NormalizeExportPath(const QString& path)
{
    if (path.startsWith(QLatin1StringView("\\\\")))
        return path.mid(1);
    return path;
}
