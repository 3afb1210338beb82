// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <nlohmann/json.hpp>

#include <cstddef>
#include <memory>
#include <vector>

class QIODevice;

// A JSON document read from a device a block at a time and handed to the JSON parser's SAX
// interface byte by byte, so the document is never held whole. Everything a reader of a JSON file
// needs around the parser lives here: where an error lies (line and column), what the parser may
// quote of the input in its messages, and the limits a file must keep to while it is read (the
// longest string, how far a compressed file may unpack), checked before the parser gathers more.
//
// The grammar allows a \uXXXX escape of a lone surrogate, but the parser refuses it. With
// markLoneSurrogates, each such escape is rewritten as \uFFFF before the parser sees it, and
// takeMark() says, string by string in document order, what every U+FFFF the parser hands over
// stands for.
class JsonInput
{
public:
    // Four hex digits at `p` as one UTF-16 unit, as a \u escape writes it.
    static bool isHex4(const char* p, char16_t& value);

    // Why the input stopped before its end.
    enum class Failure
    {
        None,
        ReadFailed,    // the device failed: readErrno(), readErrorString()
        CutShort,      // a compressed stream ended early
        Damaged,       // a compressed stream is broken: unpackError()
        UnpacksTooFar, // a compressed stream unpacks past kImportUnpackGrowth times its size
        ValueTooLong,  // a string longer than longestValue(), starting at tooLongAt()
    };
    // How a syntax error quotes the token the parser stopped in (at most kQuotedCharacters of
    // its end, so a broken string of a gigabyte makes no message of a gigabyte).
    enum class TokenQuoting
    {
        Characters, // as characters, control characters as \u001b-style escapes
        Bytes,      // as bytes, control bytes as <U+001B>
    };

    // A message quotes at most this many characters (or bytes) of the input.
    static constexpr qsizetype kQuotedCharacters = 40;
    static constexpr qsizetype kDefaultBlockSize = 1 << 20;

    explicit JsonInput(QIODevice& in, qsizetype blockSize = kDefaultBlockSize);
    ~JsonInput();
    JsonInput(const JsonInput&) = delete;
    JsonInput& operator=(const JsonInput&) = delete;

    // Set before parse(). Unpacks a gzip stream (one member or several); false when the unpacker
    // could not be set up.
    bool unpackGzip();
    // Stops at a string (or key) longer than this many bytes as written, escapes and all; 0 for
    // none.
    void setLongestValue(qint64 bytes) { m_longestValue = bytes; }
    qint64 longestValue() const { return m_longestValue; }
    void setMarkLoneSurrogates(bool mark) { m_markSurrogates = mark; }
    void setTokenQuoting(TokenQuoting quoting) { m_quoting = quoting; }

    // Runs the parser (strict JSON: no comments, nothing after the value) over the input.
    bool parse(nlohmann::json_sax<nlohmann::json>& sax);

    Failure failure() const { return m_failure; }
    int readErrno() const { return m_readErrno; }
    const QString& readErrorString() const { return m_readErrorString; }
    const QString& unpackError() const { return m_unpackError; }
    qint64 tooLongAt() const { return m_tooLongAt; }

    // The bytes handed to the parser so far (for a compressed file, as unpacked).
    qint64 offset() const { return m_bufferStart + (m_at - m_buffer.get()); }
    // Line and column (in bytes), both from 1, of the byte at `offset` from the start, which lies
    // in the block at hand or before it.
    void locate(qint64 offset, qint64& line, qint64& column) const;
    // Where the parser's error lies, from the position it reports.
    void locateParserError(std::size_t parserPosition, qint64& line, qint64& column) const
    {
        // The parser counts the bytes it read, the offending one included.
        locate(static_cast<qint64>(parserPosition) - 1, line, column);
    }
    // What the next U+FFFF handed over in a string stands for: itself or a lone surrogate.
    char16_t takeMark()
    {
        return m_nextMark < m_marks.size() ? m_marks[m_nextMark++] : char16_t(0xFFFF);
    }

    // `text` as a message quotes it: at most kQuotedCharacters characters, its start or its end,
    // with "..." where more was left out (`cut`: some was left out already), and each control
    // character as a \u001b-style escape, so none reaches a terminal raw.
    static QString excerpt(QStringView text, bool keepEnd, bool cut = false);
    // The token the parser stopped in, as a message quotes it.
    std::string quotedToken(const std::vector<char>& token) const;

    // The parser's next byte, or EOF; for the parser's input adapter.
    std::char_traits<char>::int_type nextCharacter()
    {
        if (m_at == m_ready && !refill())
            return std::char_traits<char>::eof();
        return std::char_traits<char>::to_int_type(*m_at++);
    }

private:
    // Makes more bytes ready; false at the end of the input, or where it stopped.
    bool refill();
    // Up to `size` bytes of the input (unpacked) into `to`; 0 at the end, -1 on a failure.
    qint64 readSome(char* to, qint64 size);
    qint64 readRaw(char* to, qint64 size);
    qint64 unpack(char* to, qint64 size);
    // Marks what [m_ready, the end less the lookahead) holds and moves m_ready past it.
    void markSurrogates();
    // Follows the strings of [from, m_ready), a quote at a time; false at one longer than allowed.
    bool watchStrings(const char* from);
    void stop(Failure failure)
    {
        m_failure = failure;
        m_eof = true;
    }

    QIODevice& m_in;
    qsizetype m_capacity;
    std::unique_ptr<char[]> m_buffer;
    // The bytes [m_at, m_ready) are ready to be handed over; [m_ready, m_end) wait for more to be
    // read after them.
    char* m_at;
    char* m_ready;
    char* m_end;
    bool m_eof = false;
    Failure m_failure = Failure::None;
    int m_readErrno = 0;
    QString m_readErrorString;
    qint64 m_bufferStart = 0;     // the offset of the buffer's first byte from the start
    qint64 m_linesBefore = 0;     // line breaks before the buffer
    qint64 m_lineStartBefore = 0; // the offset where the line the buffer starts on begins

    TokenQuoting m_quoting = TokenQuoting::Characters;

    bool m_markSurrogates = false;
    bool m_inMarkedString = false;
    std::vector<char16_t> m_marks;
    size_t m_nextMark = 0;

    qint64 m_longestValue = 0;
    bool m_inWatchedString = false;
    qint64 m_backslashes = 0; // the run of them just before where the watch stands
    qint64 m_stringStart = 0;
    qint64 m_stringLength = 0;
    qint64 m_tooLongAt = -1;

    struct Unpacker;
    std::unique_ptr<Unpacker> m_unpacker;
    QString m_unpackError;
};
