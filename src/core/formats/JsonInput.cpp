// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/formats/JsonInput.h"

#include "core/formats/ImportLimits.h"

#include <QIODevice>

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// What the surrogate scan must see past a byte to judge it: an escaped surrogate pair.
constexpr qsizetype kLookahead = 12;
// Bytes already handed over that stay in the buffer: the parser may step back one, and an error
// there is still placed from the bytes themselves.
constexpr qsizetype kHistory = 16;
// A refill keeps up to 16 bytes of history and 12 of lookahead, so 64 leaves at least 36 free.
// With no room, a read of 0 bytes would pass for the end of the input.
constexpr qsizetype kSmallestBlock = 64;

bool isStringStop(unsigned char c)
{
    return c == '"' || c == '\\' || c == 0xEF;
}

// The input as the parser takes it: a byte at a time from the JsonInput.
class JsonInputAdapter
{
public:
    using char_type = char;

    explicit JsonInputAdapter(JsonInput& input) : m_input(&input) {}
    std::char_traits<char>::int_type get_character() { return m_input->nextCharacter(); }
    const JsonInput& input() const { return *m_input; }

private:
    // Not owned. The parser takes the adapter by value, and through the pointer a copy still draws
    // from the same input.
    JsonInput* m_input;
};

} // namespace

// Each digit shifts the earlier ones up four bits: "D83D" builds 0xD, 0xD8, 0xD83, 0xD83D. After a
// false return the value is partial and must not be used.
bool JsonInput::isHex4(const char* p, char16_t& value)
{
    value = 0;
    for (int i = 0; i < 4; ++i) {
        const unsigned char c = p[i];
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return false;
        value = static_cast<char16_t>(value << 4 | digit);
    }
    return true;
}

// The parser quotes the whole token it stopped in in its messages: a broken string of a gigabyte
// made a message of a gigabyte, with the string's control characters in it raw. From our input it
// quotes only the token's end.
template <>
std::string nlohmann::detail::lexer<nlohmann::json, JsonInputAdapter>::get_token_string() const
{
    return ia.input().quotedToken(token_string);
}

// The state of unpacking between calls: compressed bytes that one call leaves in the raw block are
// taken up by the next.
struct JsonInput::Unpacker
{
    explicit Unpacker(qsizetype blockSize) : raw(new char[static_cast<size_t>(blockSize)]) {}
    ~Unpacker()
    {
        if (started)
            inflateEnd(&zip);
    }

    std::unique_ptr<char[]> raw;
    z_stream zip{};
    bool started = false;
    // Tells an end between gzip members, where the input may stop, from an end in the middle of
    // one.
    bool streamEnded = false;
    qint64 packed = 0;
    qint64 unpacked = 0;
};

// The buffer is sized from m_capacity, so that member must stay declared before it. With all three
// pointers equal, the first byte asked for triggers a refill.
JsonInput::JsonInput(QIODevice& in, qsizetype blockSize)
    : m_in(in), m_capacity(qMax(blockSize, kSmallestBlock)),
      m_buffer(new char[static_cast<size_t>(m_capacity)])
{
    m_at = m_ready = m_end = m_buffer.get();
}

// Defined here because the unique_ptr needs the complete Unpacker to delete it.
JsonInput::~JsonInput() = default;

// On failure the unpacker is dropped and readSome() would pass the compressed bytes on as they
// are, so the caller must heed the result.
bool JsonInput::unpackGzip()
{
    m_unpacker = std::make_unique<Unpacker>(m_capacity);
    // 16: a gzip wrapper, nothing else.
    m_unpacker->started = inflateInit2(&m_unpacker->zip, 15 + 16) == Z_OK;
    if (!m_unpacker->started)
        m_unpacker.reset();
    return m_unpacker != nullptr;
}

// The parser sees any early stop as the end of the input, so after a false result failure() tells
// whether the input stopped or the parse itself did.
bool JsonInput::parse(nlohmann::json_sax<nlohmann::json>& sax)
{
    nlohmann::detail::parser<nlohmann::json, JsonInputAdapter> parser(JsonInputAdapter(*this));
    return parser.sax_parse(&sax, true);
}

qint64 JsonInput::readRaw(char* to, qint64 size)
{
    // Cleared so that an old error is not reported for this read; EIO stands in when the device
    // sets none.
    errno = 0;
    const qint64 got = m_in.read(to, size);
    if (got < 0) {
        m_readErrno = errno ? errno : EIO;
        m_readErrorString = m_in.errorString();
        m_failure = Failure::ReadFailed;
    }
    return got;
}

qint64 JsonInput::unpack(char* to, qint64 size)
{
    Unpacker& u = *m_unpacker;
    u.zip.next_out = reinterpret_cast<Bytef*>(to);
    u.zip.avail_out = static_cast<uInt>(size);
    // Goes on until some output appears, since returning 0 would mean the end: a block may hold
    // just header bytes and unpack to nothing yet.
    while (u.zip.avail_out == static_cast<uInt>(size)) {
        if (u.zip.avail_in == 0) {
            const qint64 got = readRaw(u.raw.get(), m_capacity);
            if (got < 0)
                return -1;
            if (got == 0) {
                if (!u.streamEnded)
                    m_failure = Failure::CutShort;
                // Running out of input is a clean end only after a finished member; an empty file
                // therefore counts as cut short.
                return u.streamEnded ? 0 : -1;
            }
            u.zip.next_in = reinterpret_cast<Bytef*>(u.raw.get());
            u.zip.avail_in = static_cast<uInt>(got);
            u.packed += got;
        }
        if (u.streamEnded) {
            // Another gzip member follows: gzip tools read members one after another.
            inflateReset(&u.zip);
            u.streamEnded = false;
        }
        const int status = inflate(&u.zip, Z_NO_FLUSH);
        if (status == Z_STREAM_END) {
            u.streamEnded = true;
        } else if (status != Z_OK && status != Z_BUF_ERROR) {
            m_unpackError = QString::fromUtf8(u.zip.msg ? u.zip.msg : "inflate");
            m_failure = Failure::Damaged;
            return -1;
        }
    }
    const qint64 got = size - u.zip.avail_out;
    u.unpacked += got;
    // Checked on the running totals after each piece: with 1 MB read, up to 64 + 64 = 128 MB may
    // come out.
    if (u.unpacked > kImportUnpackGrowth * u.packed + kImportAllowance) {
        m_failure = Failure::UnpacksTooFar;
        return -1;
    }
    return got;
}

qint64 JsonInput::readSome(char* to, qint64 size)
{
    return m_unpacker ? unpack(to, size) : readRaw(to, size);
}

// Works in a fixed order: drop old bytes, read, mark surrogates, watch string lengths. Marking
// replaces bytes without changing their number, so offsets and lengths still match the input.
bool JsonInput::refill()
{
    if (m_failure != Failure::None || (m_eof && m_ready == m_end))
        return false;
    // Drop what was handed over but the last few bytes, counting its lines.
    char* const buffer = m_buffer.get();
    char* const keep = m_ready - qMin<qsizetype>(kHistory, m_ready - buffer);
    // Must run before the move overwrites these bytes. With the buffer starting at offset 1000 and
    // the last dropped line break at index 49, the current line begins at 1050.
    if (const auto* last = static_cast<const char*>(memrchr(buffer, '\n', size_t(keep - buffer)))) {
        m_linesBefore += std::count(static_cast<const char*>(buffer), last + 1, '\n');
        m_lineStartBefore = m_bufferStart + (last - buffer) + 1;
    }
    const qsizetype dropped = keep - buffer;
    std::memmove(buffer, keep, size_t(m_end - keep));
    // The start rises by what the pointers fall, so offset() is unchanged.
    m_bufferStart += dropped;
    m_at -= dropped;
    m_ready -= dropped;
    m_end -= dropped;
    // Read until the surrogate scan can see far enough past what it marks, or the input ends.
    const qsizetype lookahead = m_markSurrogates ? kLookahead : 0;
    // Exactly 12 waiting bytes are not enough: the scan stops 12 short of the end and would
    // release nothing.
    while (!m_eof && m_end - m_ready <= lookahead) {
        const qint64 got = readSome(m_end, m_capacity - (m_end - buffer));
        if (got < 0) {
            m_eof = true;
            m_end = m_ready; // nothing more is handed over
            return false;
        }
        if (got == 0)
            m_eof = true;
        m_end += got;
    }
    const char* const from = m_ready;
    if (m_markSurrogates)
        markSurrogates();
    else
        m_ready = m_end;
    if (m_longestValue > 0 && !watchStrings(from)) {
        // The block stays for locate(); the parser gets no more of it.
        stop(Failure::ValueTooLong);
        m_ready = m_at;
        return false;
    }
    return m_at != m_ready;
}

// Whether the scan stands inside a string carries over from block to block. Holding back the
// lookahead keeps an escape from being split between two scans.
void JsonInput::markSurrogates()
{
    auto* const end = reinterpret_cast<unsigned char*>(m_end);
    // At the end of the input nothing more can follow, so the scan runs to the last byte and the
    // checks against end guard the short escapes.
    auto* const limit = m_eof ? end : end - kLookahead;
    auto* p = reinterpret_cast<unsigned char*>(m_ready);
    while (p < limit) {
        if (!m_inMarkedString) {
            const void* quote = std::memchr(p, '"', size_t(limit - p));
            if (!quote) {
                p = limit;
                break;
            }
            p = static_cast<unsigned char*>(const_cast<void*>(quote)) + 1;
            m_inMarkedString = true;
            continue;
        }
        // Inside a string only a quote, a backslash and the lead byte of U+FFFF matter.
        while (p < limit && !isStringStop(*p))
            ++p;
        if (p >= limit)
            break;
        const unsigned char c = *p;
        if (c == '"') {
            m_inMarkedString = false;
            ++p;
        } else if (c == 0xEF && p + 2 < end && p[1] == 0xBF && p[2] == 0xBF) {
            // A U+FFFF that is really in the text is recorded too, in keys as in values; otherwise
            // later marks would be matched to the wrong character.
            m_marks.push_back(0xFFFF);
            p += 3;
        } else if (c == 0xEF) {
            ++p;
        } else if (char16_t unit = 0; p + 6 <= end && p[1] == 'u' &&
                                      isHex4(reinterpret_cast<const char*>(p + 2), unit)) {
            char16_t next = 0;
            if (QChar::isHighSurrogate(unit) && p + 12 <= end && p[6] == '\\' && p[7] == 'u' &&
                isHex4(reinterpret_cast<const char*>(p + 8), next) && QChar::isLowSurrogate(next)) {
                p += 12;
                continue;
            }
            if (QChar::isSurrogate(unit)) {
                p[2] = p[3] = p[4] = p[5] = 'F';
                m_marks.push_back(unit);
            } else if (unit == 0xFFFF) {
                m_marks.push_back(0xFFFF);
            }
            p += 6;
        } else {
            // Skipping both bytes keeps an escaped quote from ending the string, and the second of
            // two backslashes from starting an escape.
            p += 2; // another escape, or a broken one the parser reports
        }
    }
    // A backslash as the very last byte takes p one past the end.
    m_ready = reinterpret_cast<char*>(qMin(p, end));
}

bool JsonInput::watchStrings(const char* from)
{
    const char* const begin = m_buffer.get();
    const char* p = from;
    while (p < m_ready) {
        const auto* quote = static_cast<const char*>(std::memchr(p, '"', size_t(m_ready - p)));
        if (!m_inWatchedString) {
            if (!quote)
                break;
            m_inWatchedString = true;
            // Kept as an offset from the start of the input, since the buffer's bytes move at each
            // refill.
            m_stringStart = m_bufferStart + (quote - begin);
            m_stringLength = 0;
            m_backslashes = 0;
            p = quote + 1;
            continue;
        }
        const char* stop = quote ? quote : m_ready;
        // The run of backslashes before the quote decides whether it is escaped.
        const char* run = stop;
        while (run > p && run[-1] == '\\')
            --run;
        // If backslashes fill the whole stretch, they continue the run before it. A block ending
        // in one backslash and a next one starting with a quote give 1 + 0 = 1: odd, so the quote
        // is escaped.
        m_backslashes = run == p ? m_backslashes + (stop - run) : stop - run;
        m_stringLength += stop - p;
        // Also tested where a block ends inside a string, so a long one is refused before its
        // closing quote is read.
        if (m_stringLength > m_longestValue) {
            m_tooLongAt = m_stringStart;
            return false;
        }
        if (!quote)
            break;
        if (m_backslashes % 2 == 0)
            m_inWatchedString = false;
        else
            ++m_stringLength;
        m_backslashes = 0;
        p = quote + 1;
    }
    return true;
}

void JsonInput::locate(qint64 offset, qint64& line, qint64& column) const
{
    const char* const buffer = m_buffer.get();
    const qint64 inBuffer = qBound<qint64>(0, offset - m_bufferStart, qint64(m_end - buffer));
    qint64 lines = m_linesBefore;
    qint64 lineStart = m_lineStartBefore;
    for (const char* p = buffer; p < buffer + inBuffer;) {
        const auto* newline =
            static_cast<const char*>(std::memchr(p, '\n', size_t(buffer + inBuffer - p)));
        if (!newline)
            break;
        ++lines;
        lineStart = m_bufferStart + (newline - buffer) + 1;
        p = newline + 1;
    }
    line = lines + 1;
    column = qMax<qint64>(1, offset - lineStart + 1);
}

QString JsonInput::excerpt(QStringView text, bool keepEnd, bool cut)
{
    if (text.size() > kQuotedCharacters) {
        cut = true;
        if (keepEnd) {
            qsizetype from = text.size() - kQuotedCharacters;
            // A cut between the halves of a surrogate pair drops the other half too, leaving 39
            // units.
            if (text[from].isLowSurrogate() && text[from - 1].isHighSurrogate())
                ++from;
            text = text.sliced(from);
        } else {
            qsizetype to = kQuotedCharacters;
            if (text[to - 1].isHighSurrogate() && text[to].isLowSurrogate())
                --to;
            text = text.first(to);
        }
    }
    QString quoted;
    if (cut && keepEnd)
        quoted += QLatin1String("...");
    for (const QChar c : text) {
        // Escaped after the cut, so the result may be longer than kQuotedCharacters.
        if (c.category() == QChar::Other_Control)
            quoted += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            quoted += c;
    }
    if (cut && !keepEnd)
        quoted += QLatin1String("...");
    return quoted;
}

std::string JsonInput::quotedToken(const std::vector<char>& token) const
{
    const size_t size = token.size();
    if (m_quoting == TokenQuoting::Bytes) {
        // A token of 100 bytes is quoted as "..." and its bytes from 60 on.
        const size_t from = size > size_t(kQuotedCharacters) ? size - size_t(kQuotedCharacters) : 0;
        std::string quoted = from > 0 ? "..." : "";
        for (size_t i = from; i < size; ++i) {
            const auto c = static_cast<unsigned char>(token[i]);
            if (c < 0x20 || c == 0x7F) {
                char escaped[16];
                std::snprintf(escaped, sizeof escaped, "<U+%04X>", c);
                quoted += escaped;
            } else {
                quoted += static_cast<char>(c);
            }
        }
        return quoted;
    }
    // Only the bytes the excerpt can hold are decoded.
    const char* const bytes = token.data();
    // 164 bytes: a UTF-8 character takes at most four, and even after skipping three bytes below,
    // 161 still hold 40 characters.
    constexpr size_t kMostBytes = kQuotedCharacters * 4 + 4;
    if (size <= kMostBytes)
        return excerpt(QString::fromUtf8(bytes, static_cast<qsizetype>(size)), true).toStdString();
    // Start where a character begins, as far as the bytes are UTF-8 at all.
    size_t from = size - kMostBytes;
    // Bytes of the form 10xxxxxx continue a character. At most three follow a lead byte, so the
    // skip ends there even in bytes that are not UTF-8.
    for (int i = 0; i < 3 && (static_cast<unsigned char>(bytes[from]) & 0xC0) == 0x80; ++i)
        ++from;
    return excerpt(QString::fromUtf8(bytes + from, static_cast<qsizetype>(size - from)), true, true)
        .toStdString();
}
