// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/io/Archive.h"

#include "core/io/FileException.h"
#include "core/io/NativeDigest.h"

#include <QIODevice>
#include <QtEndian>

#include <cstring>

namespace {

constexpr quint16 kNullTag = 0x0000;
constexpr quint16 kNewClassTag = 0xFFFF;
constexpr quint16 kClassTag = 0x8000;
constexpr quint16 kBigObjectTag = 0x7FFF;
constexpr quint32 kBigClassTag = 0x80000000u;
constexpr quint16 kMaxClassNameLength = 64;
constexpr qsizetype kStoreBufferSize = 1 << 20;
// A string from a source of unknown size is read in steps that grow with what has arrived, so a
// lying length costs no more memory than the bytes that really came.
constexpr qint64 kFirstStringStep = 1 << 16;

// Windows-1252 for 0x80..0x9F; the five bytes the code page leaves unassigned map to the C1
// control of the same value, as the platform's own conversion does.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

QString fromCp1252(const char* bytes, qsizetype length)
{
    const void* zero = std::memchr(bytes, 0, static_cast<size_t>(length));
    if (zero)
        length = static_cast<const char*>(zero) - bytes;
    QString result(length, Qt::Uninitialized);
    QChar* out = result.data();
    for (qsizetype i = 0; i < length; ++i) {
        const auto b = static_cast<quint8>(bytes[i]);
        out[i] = (b >= 0x80 && b < 0xA0) ? QChar(kCp1252High[b - 0x80]) : QChar(char16_t(b));
    }
    return result;
}

} // namespace

Archive::Archive(const char* data, qsizetype size) : m_cur(data), m_end(data + size) {}

Archive::Archive(LoadFrom source)
    : m_source(source.device), m_sourceLeft(source.size < 0 ? -1 : source.size),
      m_blockSize(qMax(source.blockSize, kMinBlockSize)), m_inBuffer(new char[m_blockSize])
{
    m_cur = m_end = m_inBuffer.get();
}

Archive::Archive(QIODevice* device) : m_device(device), m_buffer(new char[kStoreBufferSize]) {}

Archive::~Archive() = default;

// --- storing

void Archive::reserveBuffer(qsizetype count)
{
    if (m_used + count > kStoreBufferSize)
        flush();
}

void Archive::put(const void* bytes, qsizetype count)
{
    const char* src = static_cast<const char*>(bytes);
    while (count > 0) {
        reserveBuffer(1);
        const qsizetype room = kStoreBufferSize - m_used;
        const qsizetype chunk = qMin(room, count);
        std::memcpy(m_buffer.get() + m_used, src, static_cast<size_t>(chunk));
        m_used += chunk;
        src += chunk;
        count -= chunk;
    }
}

void Archive::flush()
{
    if (m_used == 0)
        return;
    feedDigest();
    m_digestFromUsed = 0;
    const qint64 written = m_device->write(m_buffer.get(), m_used);
    if (written != m_used)
        throw FileException(FileException::diskFull);
    m_used = 0;
}

void Archive::writeByte(quint8 value)
{
    reserveBuffer(1);
    m_buffer[static_cast<size_t>(m_used++)] = static_cast<char>(value);
}

void Archive::writeWord(quint16 value)
{
    reserveBuffer(2);
    qToLittleEndian(value, m_buffer.get() + m_used);
    m_used += 2;
}

void Archive::writeDWord(quint32 value)
{
    reserveBuffer(4);
    qToLittleEndian(value, m_buffer.get() + m_used);
    m_used += 4;
}

void Archive::writeString(const QString& value)
{
    writeStringLength(static_cast<quint64>(value.size()));
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    put(value.constData(), value.size() * 2);
#else
    for (QChar c : value)
        writeWord(c.unicode());
#endif
}

void Archive::writeStringLength(quint64 length)
{
    // Checked before a byte is written: a wrong length would make the rest of the file garbage.
    if (length > kMaxLength)
        throw ArchiveLimitException();
    writeByte(0xFF);
    writeWord(0xFFFE);
    if (length < 0xFF) {
        writeByte(static_cast<quint8>(length));
    } else {
        writeByte(0xFF);
        if (length < 0xFFFE) {
            writeWord(static_cast<quint16>(length));
        } else {
            writeWord(0xFFFF);
            writeDWord(static_cast<quint32>(length));
        }
    }
}

void Archive::writeCount(quint64 count)
{
    if (count > kMaxLength)
        throw ArchiveLimitException();
    if (count < 0xFFFF) {
        writeWord(static_cast<quint16>(count));
    } else {
        writeWord(0xFFFF);
        writeDWord(static_cast<quint32>(count));
    }
}

void Archive::writeObjectTag(const ArchiveClass& cls)
{
    const auto known = m_indexOfClass.constFind(&cls);
    if (known == m_indexOfClass.constEnd()) {
        writeWord(kNewClassTag);
        writeWord(cls.schema);
        const auto nameLength = static_cast<quint16>(std::strlen(cls.name));
        writeWord(nameLength);
        put(cls.name, nameLength);
        m_indexOfClass.insert(&cls, static_cast<quint32>(m_nextIndex++));
    } else if (*known < kBigObjectTag) {
        writeWord(static_cast<quint16>(kClassTag | *known));
    } else {
        writeWord(kBigObjectTag);
        writeDWord(kBigClassTag | *known);
    }
    ++m_nextIndex; // the object that follows
}

// --- loading

bool Archive::refill()
{
    if (!m_source || m_sourceLeft == 0)
        return false;
    // Keep what is still unread at the start of the block, then fill the rest.
    char* block = m_inBuffer.get();
    feedDigest();
    m_digestFrom = block;
    const qsizetype kept = m_end - m_cur;
    if (kept > 0 && m_cur != block)
        std::memmove(block, m_cur, static_cast<size_t>(kept));
    m_cur = block;
    m_end = block + kept;
    const qint64 got = m_source->read(block + kept, m_blockSize - kept);
    if (got < 0)
        throw FileException(FileException::hardIO);
    if (got == 0) {
        m_sourceLeft = 0;
        return false;
    }
    m_end += got;
    if (m_sourceLeft > 0)
        m_sourceLeft = qMax<qint64>(0, m_sourceLeft - got);
    return true;
}

void Archive::need(qsizetype bytes)
{
    while (m_end - m_cur < bytes) {
        if (!refill())
            throw ArchiveException();
    }
}

bool Archive::atEnd()
{
    return m_cur == m_end && !refill();
}

qint64 Archive::knownBytesLeft() const
{
    if (m_sourceLeft < 0)
        return -1;
    return (m_end - m_cur) + m_sourceLeft;
}

void Archive::checkAvailable(qint64 count) const
{
    const qint64 left = knownBytesLeft();
    if (left >= 0 && count > left)
        throw ArchiveException();
}

void Archive::readInto(char* out, qint64 count)
{
    const qint64 buffered = qMin<qint64>(count, m_end - m_cur);
    std::memcpy(out, m_cur, static_cast<size_t>(buffered));
    m_cur += buffered;
    out += buffered;
    count -= buffered;
    // Large runs go straight from the device into place; small rests through the block.
    if (m_source && count >= m_blockSize / 2)
        feedDigest();
    while (m_source && count >= m_blockSize / 2) {
        const qint64 got = m_source->read(out, count);
        if (got < 0)
            throw FileException(FileException::hardIO);
        if (got == 0)
            throw ArchiveException();
        if (m_sourceLeft > 0)
            m_sourceLeft = qMax<qint64>(0, m_sourceLeft - got);
        if (m_digest)
            m_digest->add(out, got);
        out += got;
        count -= got;
    }
    if (count > 0) {
        need(count);
        std::memcpy(out, m_cur, static_cast<size_t>(count));
        m_cur += count;
    }
}

quint8 Archive::readByte()
{
    need(1);
    return static_cast<quint8>(*m_cur++);
}

quint16 Archive::readWord()
{
    need(2);
    const auto value = qFromLittleEndian<quint16>(m_cur);
    m_cur += 2;
    return value;
}

quint32 Archive::readDWord()
{
    need(4);
    const auto value = qFromLittleEndian<quint32>(m_cur);
    m_cur += 4;
    return value;
}

QString Archive::readString()
{
    // A length field is a BYTE, widened to a WORD when the byte is 0xFF and to a DWORD when the
    // WORD is 0xFFFF. The WORD 0xFFFE marks a string of 16-bit characters; its real length follows.
    bool wide = false;
    quint32 length = 0;
    for (;;) {
        const quint8 b = readByte();
        if (b < 0xFF) {
            length = b;
            break;
        }
        const quint16 w = readWord();
        if (w == 0xFFFE) {
            if (wide)
                throw ArchiveException(); // we never write a second marker
            wide = true;
            continue;
        }
        length = (w < 0xFFFF) ? w : readDWord();
        break;
    }

    if (!wide) {
        checkAvailable(length);
        if (m_end - m_cur >= qsizetype(length)) {
            QString result = fromCp1252(m_cur, length);
            m_cur += length;
            return result;
        }
        QByteArray bytes;
        for (qint64 done = 0; done < qint64(length);) {
            const qint64 step = qMin<qint64>(length - done, qMax(done, kFirstStringStep));
            bytes.resize(done + step);
            readInto(bytes.data() + done, step);
            done += step;
        }
        return fromCp1252(bytes.constData(), bytes.size());
    }

    const qint64 byteLength = qint64(length) * 2;
    checkAvailable(byteLength);
    QString result;
    if (m_end - m_cur >= byteLength || knownBytesLeft() >= 0) {
        // The bytes are there (or the size says they can be): read them straight into place.
        result = QString(qsizetype(length), Qt::Uninitialized); // exactly this size
        readInto(reinterpret_cast<char*>(result.data()), byteLength);
    } else {
        for (qint64 done = 0; done < qint64(length);) {
            const qint64 step = qMin<qint64>(length - done, qMax(done, kFirstStringStep));
            result.resize(done + step);
            readInto(reinterpret_cast<char*>(result.data() + done), step * 2);
            done += step;
        }
        result.squeeze();
    }
#if Q_BYTE_ORDER != Q_LITTLE_ENDIAN
    for (QChar& c : result)
        c = QChar(qFromLittleEndian<quint16>(c.unicode()));
#endif
    return result;
}

quint32 Archive::readCount()
{
    const quint16 count = readWord();
    return count != 0xFFFF ? count : readDWord();
}

void Archive::checkClassIndex(quint32 index, const ArchiveClass& cls) const
{
    // Index 0 and numbers not yet given out name nothing; an index that belongs to an object is
    // not a class either.
    if (index == 0 || index >= m_nextIndex)
        throw ArchiveException();
    if (m_classByIndex.value(index) != &cls)
        throw ArchiveException();
}

void Archive::readObjectTag(const ArchiveClass& cls)
{
    const quint16 tag = readWord();
    if (tag == kNewClassTag) {
        const quint16 schema = readWord();
        const quint16 nameLength = readWord();
        if (nameLength >= kMaxClassNameLength)
            throw ArchiveException();
        need(nameLength);
        const QByteArray name(m_cur, nameLength);
        m_cur += nameLength;
        if (name != cls.name || schema != cls.schema)
            throw ArchiveException();
        m_classByIndex.insert(static_cast<quint32>(m_nextIndex), &cls);
        ++m_nextIndex;
    } else if (tag == kBigObjectTag) {
        const quint32 big = readDWord();
        if (!(big & kBigClassTag))
            throw ArchiveException(); // a back reference to an object already read
        checkClassIndex(big & ~kBigClassTag, cls);
    } else if (tag & kClassTag) {
        checkClassIndex(tag & ~kClassTag, cls);
    } else {
        // kNullTag, or a back reference to an object already read: neither can be a new note.
        Q_UNUSED(kNullTag);
        throw ArchiveException();
    }
    ++m_nextIndex; // the object that follows
}

// --- raw bytes and the digest

QByteArray Archive::readBytes(qsizetype count)
{
    QByteArray bytes;
    while (count > 0) {
        if (m_cur == m_end && !refill())
            break;
        const qsizetype chunk = qMin<qsizetype>(count, m_end - m_cur);
        bytes.append(m_cur, chunk);
        m_cur += chunk;
        count -= chunk;
    }
    return bytes;
}

void Archive::startDigest()
{
    m_digest = std::make_unique<NativeDigest>();
    m_digestFrom = m_cur;
    m_digestFromUsed = m_used;
}

void Archive::feedDigest()
{
    if (!m_digest)
        return;
    if (isStoring()) {
        m_digest->add(m_buffer.get() + m_digestFromUsed, m_used - m_digestFromUsed);
        m_digestFromUsed = m_used;
    } else {
        m_digest->add(m_digestFrom, m_cur - m_digestFrom);
        m_digestFrom = m_cur;
    }
}

QByteArray Archive::takeDigest()
{
    if (!m_digest)
        return {};
    feedDigest();
    QByteArray result = m_digest->result();
    m_digest.reset();
    return result;
}
