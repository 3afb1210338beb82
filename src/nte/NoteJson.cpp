// SPDX-License-Identifier: GPL-3.0-or-later
#include "NoteJson.h"

#include "core/formats/JsonInput.h"
#include "core/outline/NoteList.h"

#include <QBuffer>

#include <nlohmann/json.hpp>

#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

// Code points a UTF-8 decoder may drop (a byte-order mark at the start of a string) or treat as
// invalid. Written escaped, they reach any reader as exactly what they are.
bool isNoncharacter(char32_t cp)
{
    return cp == 0xFEFF || (cp >= 0xFDD0 && cp <= 0xFDEF) || (cp & 0xFFFE) == 0xFFFE;
}

// The JSON is made in a block of this size and handed to the output whenever the block is full.
const qsizetype kBlockSize = 1 << 20;
// The most bytes one UTF-16 unit can become: a six-byte escape. A pair becomes at most twelve,
// two bytes for each of its units' worth below that.
const qsizetype kMaxBytesPerUnit = 6;
// A string is written in runs of this many units, with room for the longest result made first, so
// the loop over the units needs no check of its own.
const qsizetype kRun = 4096;

// Builds JSON in a fixed block and passes each full block on, so the output never needs to be
// held whole.
class JsonWriter
{
public:
    explicit JsonWriter(QIODevice& out) : m_out(out), m_block(new char[kBlockSize]) {}

    bool failed() const { return m_failed; }

    void append(const char* text, qsizetype size)
    {
        reserve(size);
        std::memcpy(m_at, text, static_cast<size_t>(size));
        m_at += size;
    }
    template <qsizetype N> void append(const char (&text)[N]) { append(text, N - 1); }
    void appendNumber(qint64 value)
    {
        char digits[24];
        const int length =
            std::snprintf(digits, sizeof digits, "%lld", static_cast<long long>(value));
        append(digits, length);
    }
    void appendString(const QString& value);

    // Hands over what is left; false when a write failed.
    bool finish()
    {
        flush();
        return !m_failed;
    }

private:
    void reserve(qsizetype size)
    {
        if (m_at + size > m_block.get() + kBlockSize)
            flush();
    }
    void flush()
    {
        const qint64 size = m_at - m_block.get();
        // After a failed write the rest is still made, but not written.
        if (size > 0 && !m_failed && m_out.write(m_block.get(), size) != size)
            m_failed = true;
        m_at = m_block.get();
    }
    // Writes units [i, end) of `units`; a pair that would be cut at `end` is left for the next
    // run, so returns where it stopped.
    qsizetype appendRun(const char16_t* units, qsizetype i, qsizetype end, qsizetype n);

    QIODevice& m_out;
    std::unique_ptr<char[]> m_block;
    char* m_at = m_block.get();
    bool m_failed = false;
};

char* putEscape(char* out, char16_t unit)
{
    static const char hex[] = "0123456789abcdef";
    out[0] = '\\';
    out[1] = 'u';
    out[2] = hex[(unit >> 12) & 0xF];
    out[3] = hex[(unit >> 8) & 0xF];
    out[4] = hex[(unit >> 4) & 0xF];
    out[5] = hex[unit & 0xF];
    return out + 6;
}

qsizetype JsonWriter::appendRun(const char16_t* units, qsizetype i, qsizetype end, qsizetype n)
{
    char* out = m_at;
    while (i < end) {
        const char16_t u = units[i];
        // Most text is printable ASCII, which stands as it is.
        if (u >= 0x20 && u < 0x80 && u != u'"' && u != u'\\') {
            *out++ = static_cast<char>(u);
            ++i;
            continue;
        }
        ++i;
        switch (u) {
        case u'"':
            *out++ = '\\';
            *out++ = '"';
            continue;
        case u'\\':
            *out++ = '\\';
            *out++ = '\\';
            continue;
        case u'\n':
            *out++ = '\\';
            *out++ = 'n';
            continue;
        case u'\r':
            *out++ = '\\';
            *out++ = 'r';
            continue;
        case u'\t':
            *out++ = '\\';
            *out++ = 't';
            continue;
        default:
            break;
        }
        if (u < 0x80) { // the other control characters
            out = putEscape(out, u);
        } else if (u < 0x800) {
            *out++ = static_cast<char>(0xC0 | (u >> 6));
            *out++ = static_cast<char>(0x80 | (u & 0x3F));
        } else if (!QChar::isSurrogate(u)) {
            if (isNoncharacter(u)) {
                out = putEscape(out, u);
            } else {
                *out++ = static_cast<char>(0xE0 | (u >> 12));
                *out++ = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
                *out++ = static_cast<char>(0x80 | (u & 0x3F));
            }
        } else if (QChar::isHighSurrogate(u) && i < n && QChar::isLowSurrogate(units[i])) {
            const char16_t low = units[i++];
            const char32_t cp = QChar::surrogateToUcs4(u, low);
            if (isNoncharacter(cp)) {
                out = putEscape(out, u);
                out = putEscape(out, low);
            } else {
                *out++ = static_cast<char>(0xF0 | (cp >> 18));
                *out++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
                *out++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
                *out++ = static_cast<char>(0x80 | (cp & 0x3F));
            }
        } else {
            out = putEscape(out, u); // a surrogate without its partner
        }
    }
    m_at = out;
    return i;
}

void JsonWriter::appendString(const QString& value)
{
    append("\"");
    const auto* units = reinterpret_cast<const char16_t*>(value.utf16());
    const qsizetype n = value.size();
    for (qsizetype i = 0; i < n;) {
        const qsizetype run = qMin(kRun, n - i);
        // Room for the run and for the low half of a pair that starts at its last unit.
        reserve((run + 1) * kMaxBytesPerUnit);
        i = appendRun(units, i, i + run, n);
    }
    append("\"");
}

// Builds the notes as the parser reports what it reads, without a document tree in between.
// Each callback returns false to stop at the first note of the wrong shape.
class NotesReader : public nlohmann::json_sax<nlohmann::json>
{
public:
    NotesReader(JsonInput& input, NoteList& nodes, JsonError& error)
        : m_input(input), m_nodes(nodes), m_error(error)
    {}

    bool null() override { return unexpected(); }
    bool boolean(bool) override { return unexpected(); }
    // Every integer the fields take is exact as a double; what is not lies out of range anyway.
    bool number_integer(number_integer_t value) override
    {
        return number(static_cast<double>(value));
    }
    bool number_unsigned(number_unsigned_t value) override
    {
        return number(static_cast<double>(value));
    }
    bool number_float(number_float_t value, const string_t&) override { return number(value); }
    bool string(string_t& value) override;
    bool binary(binary_t&) override { return unexpected(); }
    bool start_object(std::size_t) override;
    bool key(string_t& key) override;
    bool end_object() override;
    bool start_array(std::size_t) override;
    bool end_array() override;
    // A syntax error: where (from the parser's byte count) and the parser's own words.
    bool parse_error(std::size_t, const std::string&,
                     const nlohmann::detail::exception& ex) override;

private:
    enum class State
    {
        Start,   // nothing read yet
        Root,    // in the top-level object, before a key
        RootKey, // after "notes":
        Notes,   // in the notes array
        Note,    // in a note, before a key
        NoteKey, // after a note's key
        End,     // after the top-level object
    };
    enum Field
    {
        Title,
        Text,
        Level,
        Icon,
        Reserved,
        FieldCount
    };

    bool topLevelError()
    {
        m_error.what = QStringLiteral("the top level must be an object with a \"notes\" array");
        return false;
    }
    QString at() const { return QStringLiteral("notes[%1]").arg(m_nodes.count()); }
    bool fieldError(Field field);
    // A value where the shape has none of its kind.
    bool unexpected();
    bool number(double value);
    // The string with each U+FFFF replaced by what it stands for (see JsonInput).
    QString decode(const std::string& utf8);
    // A key a message names, as JsonInput::excerpt quotes it.
    QString quotedKey(const std::string& key);

    JsonInput& m_input;
    NoteList& m_nodes;
    JsonError& m_error;
    State m_state = State::Start;
    bool m_haveNotes = false;
    Field m_field = Title;
    bool m_seen[FieldCount] = {};
    std::unique_ptr<Note> m_note;
};

constexpr size_t kLargestKeptToken = 1 << 20;

constexpr const char* kFieldNames[] = {"title", "text", "level", "icon", "reserved"};

bool NotesReader::parse_error(std::size_t position, const std::string&,
                              const nlohmann::detail::exception& ex)
{
    // The parser counts the bytes it read, the offending one included. Line and column are worked
    // out here (its own count of columns goes wrong after a line break); the column counts bytes.
    // A read that failed ends the input early; the message is then the file's, not this one.
    if (m_input.failure() == JsonInput::Failure::ReadFailed)
        return false;
    qint64 line = 0;
    qint64 column = 0;
    m_input.locateParserError(position, line, column);
    // "[json.exception.parse_error.101] parse error at line 1, column 7: syntax error while
    // parsing value - unexpected '}'; ..." keeps what follows the dash; "[json.exception.
    // out_of_range.406] number overflow ..." what follows the bracket.
    std::string what = ex.what();
    const auto dropThrough = [&](const char* prefix, const char* end) {
        if (what.rfind(prefix, 0) == 0) {
            const size_t at = what.find(end);
            if (at != std::string::npos)
                what.erase(0, at + std::strlen(end));
        }
    };
    dropThrough("[json.exception.", "] ");
    dropThrough("parse error", ": ");
    dropThrough("syntax error while parsing", " - ");
    m_error.line = line;
    m_error.column = column;
    m_error.what = QString::fromUtf8(what.data(), static_cast<qsizetype>(what.size()));
    return false;
}

bool NotesReader::fieldError(Field field)
{
    static const char* const expected[] = {
        "a string",
        "a string",
        "an integer from 0 to 4294967295",
        "an integer from 0 to 4294967295",
        "an integer from -2147483648 to 2147483647",
    };
    m_error.what =
        QStringLiteral("%1.%2: expected %3")
            .arg(at(), QLatin1String(kFieldNames[field]), QLatin1String(expected[field]));
    return false;
}

bool NotesReader::unexpected()
{
    switch (m_state) {
    case State::Start:
    case State::RootKey:
        return topLevelError();
    case State::Notes:
        m_error.what = QStringLiteral("%1: expected an object").arg(at());
        return false;
    case State::NoteKey:
        return fieldError(m_field);
    default:
        return false; // the parser allows no value elsewhere
    }
}

bool NotesReader::number(double value)
{
    if (m_state != State::NoteKey || m_field == Title || m_field == Text)
        return unexpected();
    const double low = m_field == Reserved ? std::numeric_limits<qint32>::min() : 0.0;
    const double high = m_field == Reserved ? std::numeric_limits<qint32>::max()
                                            : std::numeric_limits<quint32>::max();
    if (std::floor(value) != value || value < low || value > high)
        return fieldError(m_field);
    if (m_field == Level)
        m_note->setLevel(static_cast<quint32>(value));
    else if (m_field == Icon)
        m_note->setIcon(static_cast<quint32>(value));
    else
        m_note->setReserved(static_cast<qint32>(value));
    m_state = State::Note;
    return true;
}

QString NotesReader::decode(const std::string& utf8)
{
    // The parser hands over well-formed UTF-8 only. Count first, so the string takes exactly its
    // own size.
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const size_t n = utf8.size();
    qsizetype units = 0;
    for (size_t i = 0; i < n; ++i)
        units += ((p[i] & 0xC0) != 0x80) + (p[i] >= 0xF0);
    QString result(units, Qt::Uninitialized);
    auto* out = reinterpret_cast<char16_t*>(result.data());
    // Where every byte is ASCII, each is one unit.
    if (static_cast<size_t>(units) == n) {
        for (size_t i = 0; i < n; ++i)
            out[i] = p[i];
        return result;
    }
    for (size_t i = 0; i < n;) {
        const unsigned char c = p[i];
        char32_t cp;
        if (c < 0x80) {
            *out++ = c;
            i += 1;
            continue;
        } else if (c < 0xE0) {
            cp = (c & 0x1Fu) << 6 | (p[i + 1] & 0x3Fu);
            i += 2;
        } else if (c < 0xF0) {
            cp = (c & 0x0Fu) << 12 | (p[i + 1] & 0x3Fu) << 6 | (p[i + 2] & 0x3Fu);
            i += 3;
        } else {
            cp = (c & 0x07u) << 18 | (p[i + 1] & 0x3Fu) << 12 | (p[i + 2] & 0x3Fu) << 6 |
                 (p[i + 3] & 0x3Fu);
            i += 4;
        }
        if (cp >= 0x10000) {
            *out++ = QChar::highSurrogate(cp);
            *out++ = QChar::lowSurrogate(cp);
        } else if (cp == 0xFFFF) {
            *out++ = m_input.takeMark();
        } else {
            *out++ = static_cast<char16_t>(cp);
        }
    }
    return result;
}

QString NotesReader::quotedKey(const std::string& key)
{
    // Reading stops at the key, so the marks it may use up are needed no more.
    constexpr size_t kMostBytes = JsonInput::kQuotedCharacters * 4 + 4;
    if (key.size() <= kMostBytes)
        return JsonInput::excerpt(decode(key), false);
    // The parser hands over well-formed UTF-8: cut where a character begins.
    size_t to = kMostBytes;
    while ((static_cast<unsigned char>(key[to]) & 0xC0) == 0x80)
        --to;
    return JsonInput::excerpt(decode(key.substr(0, to)), false, true);
}

bool NotesReader::string(string_t& value)
{
    // Every string not kept ends the reading, so the marks never need to be stepped past.
    if (m_state != State::NoteKey || (m_field != Title && m_field != Text))
        return unexpected();
    QString decoded = decode(value);
    // The parser keeps its buffer for the next string, which spares an allocation per string;
    // one that a long string made large is freed here, so it does not keep its size of memory
    // held for the rest of the document.
    if (value.capacity() > kLargestKeptToken)
        std::string().swap(value);
    if (m_field == Title)
        m_note->setTitle(decoded);
    else
        m_note->setText(decoded);
    m_state = State::Note;
    return true;
}

bool NotesReader::start_object(std::size_t)
{
    switch (m_state) {
    case State::Start:
        m_state = State::Root;
        return true;
    case State::Notes:
        m_note = std::make_unique<Note>();
        std::fill(std::begin(m_seen), std::end(m_seen), false);
        m_state = State::Note;
        return true;
    default:
        return unexpected();
    }
}

bool NotesReader::key(string_t& key)
{
    if (m_state == State::Root) {
        if (key != "notes") {
            m_error.what =
                QStringLiteral("unknown key \"%1\" at the top level").arg(quotedKey(key));
            return false;
        }
        if (m_haveNotes) {
            m_error.what = QStringLiteral("the key \"notes\" is given twice at the top level");
            return false;
        }
        m_haveNotes = true;
        m_state = State::RootKey;
        return true;
    }
    // The only other objects read are notes.
    for (int field = 0; field < FieldCount; ++field) {
        if (key == kFieldNames[field]) {
            if (m_seen[field]) {
                // Keeping either value would silently lose the other.
                m_error.what =
                    QStringLiteral("%1: the key \"%2\" is given twice").arg(at(), decode(key));
                return false;
            }
            m_seen[field] = true;
            m_field = static_cast<Field>(field);
            m_state = State::NoteKey;
            return true;
        }
    }
    m_error.what = QStringLiteral("%1: unknown key \"%2\"").arg(at(), quotedKey(key));
    return false;
}

bool NotesReader::end_object()
{
    if (m_state == State::Root) {
        if (!m_haveNotes)
            return topLevelError();
        m_state = State::End;
        return true;
    }
    // A note: the fields it must have, in the order they are written.
    for (const Field field : {Title, Text, Level, Icon}) {
        if (!m_seen[field])
            return fieldError(field);
    }
    m_nodes.addTail(std::move(m_note));
    m_state = State::Notes;
    return true;
}

bool NotesReader::start_array(std::size_t)
{
    if (m_state == State::RootKey) {
        m_state = State::Notes;
        return true;
    }
    return unexpected();
}

bool NotesReader::end_array()
{
    // Only the notes array is ever open here.
    m_state = State::Root;
    return true;
}

// Reads the form dump writes, and any JSON close to it, without the general parser: strings are
// decoded straight from the block into UTF-16, numbers into integers. It accepts only what it can
// judge on its own as strict JSON of the notes' shape. Anything else (an error, a byte-order mark,
// a number with a fraction or an exponent, a key spelt with escapes, a note of the wrong shape)
// it leaves to the general parser, which reads the input again from its start and says what is
// wrong, if anything is.
class PlainJsonReader
{
public:
    PlainJsonReader(QIODevice& in, qsizetype blockSize)
        : m_in(in), m_capacity(qMax<qsizetype>(blockSize, 1)),
          m_buffer(new unsigned char[static_cast<size_t>(m_capacity)])
    {
        m_at = m_end = m_buffer.get();
    }

    PlainJson read(NoteList& nodes);
    int readError() const { return m_readError; }

private:
    bool fill()
    {
        if (m_readError != 0)
            return false;
        errno = 0;
        const qint64 got = m_in.read(reinterpret_cast<char*>(m_buffer.get()), m_capacity);
        if (got <= 0) {
            if (got < 0)
                m_readError = errno ? errno : EIO;
            return false;
        }
        m_at = m_buffer.get();
        m_end = m_at + got;
        return true;
    }
    // The next byte, or -1 at the end of the input.
    int peek() { return m_at < m_end || fill() ? *m_at : -1; }
    int next() { return m_at < m_end || fill() ? *m_at++ : -1; }
    // The first byte after white space, not taken.
    int skipSpace()
    {
        for (;;) {
            const int c = peek();
            if (c != ' ' && c != '\n' && c != '\r' && c != '\t')
                return c;
            ++m_at;
        }
    }
    bool take(char expected)
    {
        if (skipSpace() != static_cast<unsigned char>(expected))
            return false;
        ++m_at;
        return true;
    }
    // A key of plain letters, its opening quote taken: its index in kFieldNames, or -1.
    int readName();
    // A string's contents, its opening quote taken.
    bool readString(QString& value);
    bool readUtf8(int lead);
    bool readInteger(qint64& value);
    bool readNote(Note& node);

    void append(char16_t unit)
    {
        if (m_units == m_unitCapacity)
            grow(1);
        m_unitBuffer[m_units++] = unit;
    }
    void grow(qsizetype more)
    {
        const qsizetype capacity = qMax(m_unitCapacity * 2, m_units + more + 256);
        std::unique_ptr<char16_t[]> grown(new char16_t[static_cast<size_t>(capacity)]);
        std::copy(m_unitBuffer.get(), m_unitBuffer.get() + m_units, grown.get());
        m_unitBuffer = std::move(grown);
        m_unitCapacity = capacity;
    }

    QIODevice& m_in;
    qsizetype m_capacity;
    std::unique_ptr<unsigned char[]> m_buffer;
    const unsigned char* m_at;
    const unsigned char* m_end;
    int m_readError = 0;
    // The string being read, reused from one string to the next.
    std::unique_ptr<char16_t[]> m_unitBuffer;
    qsizetype m_units = 0;
    qsizetype m_unitCapacity = 0;
};

int PlainJsonReader::readName()
{
    char name[12];
    int length = 0;
    for (;;) {
        const int c = next();
        if (c == '"')
            break;
        if (c < 'a' || c > 'z' || length == int(sizeof name) - 1)
            return -1;
        name[length++] = static_cast<char>(c);
    }
    name[length] = '\0';
    for (int field = 0; field < int(std::size(kFieldNames)); ++field) {
        if (std::strcmp(name, kFieldNames[field]) == 0)
            return field;
    }
    return std::strcmp(name, "notes") == 0 ? int(std::size(kFieldNames)) : -1;
}

// The bytes a string holds as they are: printable ASCII but the quote and the backslash. One
// look-up per byte keeps the scan of a string's plain run short, whatever the compiler makes of it.
constexpr auto kStandsAsItIs = [] {
    std::array<bool, 256> table{};
    for (int c = 0x20; c < 0x80; ++c)
        table[static_cast<size_t>(c)] = c != '"' && c != '\\';
    return table;
}();

bool PlainJsonReader::readUtf8(int lead)
{
    // Well-formed UTF-8 only (RFC 3629): no overlong forms, no surrogates, nothing past U+10FFFF.
    char32_t cp;
    int more;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        cp = lead & 0x1F;
        more = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        cp = lead & 0x0F;
        more = 2;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        cp = lead & 0x07;
        more = 3;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        return false;
    }
    for (int i = 0; i < more; ++i) {
        const int c = next();
        if (c < low || c > high)
            return false;
        cp = cp << 6 | (static_cast<unsigned>(c) & 0x3F);
        low = 0x80;
        high = 0xBF;
    }
    if (cp >= 0x10000) {
        append(QChar::highSurrogate(cp));
        append(QChar::lowSurrogate(cp));
    } else {
        append(static_cast<char16_t>(cp));
    }
    return true;
}

bool PlainJsonReader::readString(QString& value)
{
    m_units = 0;
    for (;;) {
        // A run of printable ASCII is widened as it stands.
        const unsigned char* p = m_at;
        while (p < m_end && kStandsAsItIs[*p])
            ++p;
        if (p > m_at) {
            if (m_unitCapacity - m_units < p - m_at)
                grow(p - m_at);
            char16_t* out = m_unitBuffer.get() + m_units;
            for (const unsigned char* q = m_at; q < p; ++q)
                *out++ = *q;
            m_units += p - m_at;
            m_at = p;
        }
        if (m_at == m_end) {
            // The block ended inside the run.
            if (!fill())
                return false;
            continue;
        }
        const int c = next();
        if (c == '"')
            break;
        if (c == '\\') {
            const int escape = next();
            switch (escape) {
            case '"':
            case '\\':
            case '/':
                append(static_cast<char16_t>(escape));
                break;
            case 'b':
                append(u'\b');
                break;
            case 'f':
                append(u'\f');
                break;
            case 'n':
                append(u'\n');
                break;
            case 'r':
                append(u'\r');
                break;
            case 't':
                append(u'\t');
                break;
            case 'u': {
                // Every escaped unit is kept as it is: a pair's halves, one without its partner.
                char hex[4];
                for (char& digit : hex) {
                    const int h = next();
                    if (h < 0)
                        return false;
                    digit = static_cast<char>(h);
                }
                char16_t unit = 0;
                if (!JsonInput::isHex4(hex, unit))
                    return false;
                append(unit);
                break;
            }
            default:
                return false;
            }
        } else if (c >= 0x80) {
            if (!readUtf8(c))
                return false;
        } else {
            return false; // a control character, or the end of the input
        }
    }
    value = QString(reinterpret_cast<const QChar*>(m_unitBuffer.get()), m_units);
    return true;
}

bool PlainJsonReader::readInteger(qint64& value)
{
    bool negative = false;
    if (peek() == '-') {
        negative = true;
        ++m_at;
    }
    int c = next();
    if (c < '0' || c > '9')
        return false;
    value = c - '0';
    int digits = 1;
    for (;;) {
        c = peek();
        if (c < '0' || c > '9')
            break;
        // A leading zero is no JSON; more than ten digits lie out of every range here.
        if (value == 0 || ++digits > 10)
            return false;
        value = value * 10 + (c - '0');
        ++m_at;
    }
    if (c == '.' || c == 'e' || c == 'E')
        return false; // a fraction or an exponent: for the general parser to judge
    if (negative)
        value = -value;
    return true;
}

bool PlainJsonReader::readNote(Note& node)
{
    bool seen[std::size(kFieldNames)] = {};
    for (;;) {
        if (!take('"'))
            return false;
        const int field = readName();
        if (field < 0 || field >= int(std::size(kFieldNames)) || seen[field] || !take(':'))
            return false;
        seen[field] = true;
        if (field <= 1) { // title, text
            QString value;
            if (!take('"') || !readString(value))
                return false;
            if (field == 0)
                node.setTitle(value);
            else
                node.setText(value);
        } else {
            qint64 value = 0;
            skipSpace();
            if (!readInteger(value))
                return false;
            if (field == 4) {
                if (value < std::numeric_limits<qint32>::min() ||
                    value > std::numeric_limits<qint32>::max())
                    return false;
                node.setReserved(static_cast<qint32>(value));
            } else {
                if (value < 0 || value > std::numeric_limits<quint32>::max())
                    return false;
                if (field == 2)
                    node.setLevel(static_cast<quint32>(value));
                else
                    node.setIcon(static_cast<quint32>(value));
            }
        }
        const int c = skipSpace();
        if (c != '}' && c != ',')
            return false;
        ++m_at;
        if (c == '}')
            break;
    }
    return seen[0] && seen[1] && seen[2] && seen[3];
}

PlainJson PlainJsonReader::read(NoteList& nodes)
{
    NoteList result;
    const auto read = [&] {
        if (!take('{') || !take('"') || readName() != int(std::size(kFieldNames)) || !take(':') ||
            !take('['))
            return false;
        if (skipSpace() == ']') {
            ++m_at;
        } else {
            for (;;) {
                if (!take('{'))
                    return false;
                auto node = std::make_unique<Note>();
                if (!readNote(*node))
                    return false;
                result.addTail(std::move(node));
                const int c = skipSpace();
                if (c != ']' && c != ',')
                    return false;
                ++m_at;
                if (c == ']')
                    break;
            }
        }
        return take('}') && skipSpace() == -1;
    };
    const bool plain = read();
    if (m_readError != 0)
        return PlainJson::ReadFailed;
    if (!plain)
        return PlainJson::NotPlain;
    nodes = std::move(result);
    return PlainJson::Read;
}

} // namespace

bool writeNodeListJson(const NoteList& nodes, QIODevice& out)
{
    JsonWriter writer(out);
    writer.append("{\"notes\":[");
    bool first = true;
    for (const Note& node : nodes) {
        if (writer.failed())
            break;
        if (!first)
            writer.append(",");
        first = false;
        writer.append("{\"title\":");
        writer.appendString(node.title());
        writer.append(",\"text\":");
        writer.appendString(node.text());
        writer.append(",\"level\":");
        writer.appendNumber(node.level());
        writer.append(",\"icon\":");
        writer.appendNumber(node.icon());
        writer.append(",\"reserved\":");
        writer.appendNumber(node.reserved());
        writer.append("}");
    }
    writer.append("]}\n");
    return writer.finish();
}

QByteArray nodeListToJson(const NoteList& nodes)
{
    QByteArray json;
    QBuffer buffer(&json);
    buffer.open(QIODevice::WriteOnly);
    writeNodeListJson(nodes, buffer);
    return json;
}

bool nodeListFromJson(QIODevice& in, NoteList& nodes, JsonError& error, qsizetype blockSize)
{
    nodes.removeAll();
    error = {};
    NoteList result;
    JsonInput input(in, blockSize);
    // dump writes a note's lone surrogate as its escape, which the parser alone would refuse.
    input.setMarkLoneSurrogates(true);
    NotesReader reader(input, result, error);
    const bool parsed = input.parse(reader);
    if (input.failure() == JsonInput::Failure::ReadFailed) {
        error = {};
        error.readError = input.readErrno();
        return false;
    }
    if (!parsed)
        return false;
    nodes = std::move(result);
    return true;
}

PlainJson readPlainJson(QIODevice& in, NoteList& nodes, int& readError, qsizetype blockSize)
{
    nodes.removeAll();
    PlainJsonReader reader(in, blockSize);
    const PlainJson result = reader.read(nodes);
    readError = reader.readError();
    return result;
}

bool nodeListFromJson(const QByteArray& json, NoteList& nodes, JsonError& error)
{
    error = {};
    QByteArray bytes = json;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    int readError = 0;
    if (readPlainJson(buffer, nodes, readError) == PlainJson::Read)
        return true;
    buffer.seek(0);
    return nodeListFromJson(buffer, nodes, error);
}

QString JsonError::message(const QString& fileName) const
{
    if (line == 0)
        return QStringLiteral("%1: %2").arg(fileName, what);
    return QStringLiteral("%1:%2:%3: %4").arg(fileName).arg(line).arg(column).arg(what);
}
