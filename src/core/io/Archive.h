// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/io/ArchiveException.h"
#include "core/io/ArchiveLimitException.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QtGlobal>

#include <memory>

class NativeDigest;
class QIODevice;

// The class tag in front of an object: the class's name and schema number, as the file holds them.
// The archive tells classes apart by the address of this description, so each class has one.
struct ArchiveClass
{
    const char* name;
    quint16 schema;
};

// The binary object stream of our document files: little-endian numbers, length-prefixed strings
// and class tags with a running index table. One archive either loads (from a block of bytes or as
// a stream from a device) or stores to a device, never both.
//
// Loading throws ArchiveException on anything malformed, and FileException when the device
// fails. It reads only as far as the records go and never allocates much more than the bytes
// that are actually there could describe: with a known size a lying count or length fails before
// any memory is reserved for it; from a pipe a long string grows only as its bytes arrive.
// Storing throws FileException when the device refuses the bytes and ArchiveLimitException for
// a length the format cannot record.
class Archive
{
public:
    struct LoadFrom
    {
        QIODevice* device;
        // How many bytes the device holds from here on, or -1 when that is unknown (a pipe).
        qint64 size;
        // The size of the blocks read; at least kMinBlockSize. Only the fuzzer and the tests
        // choose small ones, to reach every join between blocks.
        qsizetype blockSize = kDefaultBlockSize;
    };
    static constexpr qsizetype kDefaultBlockSize = 1 << 20;
    // Room for the largest piece read whole: a class record.
    static constexpr qsizetype kMinBlockSize = 128;

    // Loads from `data`, which must outlive the archive.
    Archive(const char* data, qsizetype size);
    // Loads from `source.device`, open for reading, in blocks.
    explicit Archive(LoadFrom source);
    // Stores to `device`, which must be open for writing. Call flush() when done.
    explicit Archive(QIODevice* device);
    ~Archive();

    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;

    bool isStoring() const { return m_device != nullptr; }
    bool isLoading() const { return m_device == nullptr; }

    // --- storing
    void writeByte(quint8 value);
    void writeWord(quint16 value);
    void writeDWord(quint32 value);
    void writeLong(qint32 value) { writeDWord(static_cast<quint32>(value)); }
    // A string, always in the 16-bit form.
    void writeString(const QString& value);
    // The length prefix of a 16-bit string of `length` characters, as writeString writes it.
    void writeStringLength(quint64 length);
    // A list's element count: a WORD, or 0xFFFF and a DWORD.
    void writeCount(quint64 count);
    // The tag in front of an object of `cls`: the class record the first time, a reference after.
    void writeObjectTag(const ArchiveClass& cls);
    // Hands everything buffered to the device.
    void flush();

    // --- loading
    quint8 readByte();
    quint16 readWord();
    quint32 readDWord();
    qint32 readLong() { return static_cast<qint32>(readDWord()); }
    QString readString();
    quint32 readCount();
    // Reads an object tag and checks that it introduces or names `cls`. Anything else (no object,
    // a back reference to an object, an unknown class, another class) is a format error.
    void readObjectTag(const ArchiveClass& cls);
    // Whether the records have no byte left.
    bool atEnd();
    // How many bytes are left at most, or -1 when that is unknown (loading from a pipe).
    qint64 knownBytesLeft() const;

    // Raw bytes, for what a file keeps after its records.
    void writeBytes(const QByteArray& bytes) { put(bytes.constData(), bytes.size()); }
    // Up to `count` raw bytes: fewer only where the source ends.
    QByteArray readBytes(qsizetype count);

    // A digest (see NativeDigest) of the bytes read or written from now on, until takeDigest().
    void startDigest();
    // The digest of the bytes since startDigest(); empty when none was started.
    QByteArray takeDigest();

    // The largest length or count the format can record.
    static constexpr quint64 kMaxLength = 0xFFFFFFFFu;

private:
    // Makes `bytes` (a few, at most the block size) available at m_cur.
    void need(qsizetype bytes);
    // Copies the next `count` bytes to `out`, reading large runs straight from the device.
    void readInto(char* out, qint64 count);
    // Refuses a run of `count` bytes when fewer can be left.
    void checkAvailable(qint64 count) const;
    // Reads more of the source into the block after what is still unread; false at its end.
    bool refill();
    void put(const void* bytes, qsizetype count);
    void reserveBuffer(qsizetype count);
    void checkClassIndex(quint32 index, const ArchiveClass& cls) const;
    // Hands the digest the bytes passed since it last saw any.
    void feedDigest();

    // The running digest, and where its unseen bytes start: in the loading block or, for
    // storing, at that offset in m_buffer.
    std::unique_ptr<NativeDigest> m_digest;
    const char* m_digestFrom = nullptr;
    qsizetype m_digestFromUsed = 0;

    // loading: the unread bytes of the current block are m_cur..m_end
    const char* m_cur = nullptr;
    const char* m_end = nullptr;
    QIODevice* m_source = nullptr;
    qint64 m_sourceLeft = 0; // bytes of the source after m_end; -1 unknown
    qsizetype m_blockSize = 0;
    std::unique_ptr<char[]> m_inBuffer;

    // storing
    QIODevice* m_device = nullptr;
    // Not zero-filled: only what is written is ever touched.
    std::unique_ptr<char[]> m_buffer;
    qsizetype m_used = 0;

    // The index table both directions keep: 0 is "no object", then every class record and every
    // object takes the next number. Only classes need remembering; objects just use up numbers.
    quint64 m_nextIndex = 1;
    QHash<quint32, const ArchiveClass*> m_classByIndex;
    QHash<const ArchiveClass*, quint32> m_indexOfClass;
};
