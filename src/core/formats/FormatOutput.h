// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFileDevice>
#include <QIODevice>
#include <QStringEncoder>
#include <QStringView>

#include <algorithm>
#include <vector>

// The OPML and Markdown writers' output: UTF-8 gathered and handed to the device in blocks of
// about a megabyte, whatever a note holds. Once a write has failed nothing more is written.
class FormatOutput
{
public:
    explicit FormatOutput(QIODevice& device)
        : m_device(device), m_utf8(QStringEncoder::Utf8, QStringConverter::Flag::Stateless)
    {
        m_buffer.resize(kBlock + kPiece * 3 + 64);
    }

    void ascii(const char* text, qsizetype size)
    {
        room(size);
        std::copy(text, text + size, m_buffer.data() + m_used);
        m_used += size;
    }
    template <size_t N> void ascii(const char (&text)[N]) { ascii(text, N - 1); }
    void putChar(char c)
    {
        room(1);
        m_buffer[size_t(m_used++)] = c;
    }
    void repeat(char c, qsizetype count)
    {
        room(count);
        std::fill_n(m_buffer.data() + m_used, count, c);
        m_used += count;
    }
    // Text with no lone surrogate (the callers take those out first), as UTF-8.
    void utf8(QStringView s)
    {
        while (!s.isEmpty()) {
            qsizetype n = qMin(s.size(), kPiece);
            if (n < s.size() && s[n - 1].isHighSurrogate())
                --n;
            room(n * 3);
            char* end = m_utf8.appendToBuffer(m_buffer.data() + m_used, s.first(n));
            m_used = end - m_buffer.data();
            s = s.sliced(n);
        }
    }

    // Hands a full block over; false once a write failed, with the device's reason in `error`.
    bool flushIfFull(QString& error)
    {
        if (m_used >= kBlock)
            flush();
        return report(error);
    }
    bool finish(QString& error)
    {
        flush();
        if (!m_failed)
            if (auto* file = qobject_cast<QFileDevice*>(&m_device); file && !file->flush())
                fail();
        return report(error);
    }

private:
    static constexpr qsizetype kBlock = 1 << 20;
    static constexpr qsizetype kPiece = 64 * 1024;

    void room(qsizetype size)
    {
        if (m_used + size > qsizetype(m_buffer.size())) {
            flush();
            if (size > qsizetype(m_buffer.size()))
                m_buffer.resize(size_t(size));
        }
    }
    void flush()
    {
        if (!m_failed && m_used > 0 && m_device.write(m_buffer.data(), m_used) != m_used)
            fail();
        m_used = 0;
    }
    void fail()
    {
        m_failed = true;
        m_error = m_device.errorString();
        if (m_error.isEmpty())
            m_error = QStringLiteral("The export could not be written.");
    }
    bool report(QString& error) const
    {
        if (m_failed)
            error = m_error;
        return !m_failed;
    }

    QIODevice& m_device;
    QStringEncoder m_utf8;
    std::vector<char> m_buffer;
    qsizetype m_used = 0;
    bool m_failed = false;
    QString m_error;
};
