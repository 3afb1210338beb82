#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QtGlobal>

#include <exception>
#include <vector>

class QIODevice;

// A stored document is not in the form we read: truncated, or holding records we never write.
class CArchiveException : public std::exception
{
public:
    const char* what() const noexcept override { return "Unexpected file format."; }
};

// Describes a class that can be written to and created from an archive.
struct CRuntimeClass
{
    const char* m_lpszClassName;
    quint16 m_wSchema;
};

// The binary object stream of our document files: little-endian numbers, length-prefixed strings
// and class tags with a running index table. One archive either loads from a block of bytes or
// stores to a device, never both.
//
// Loading throws CArchiveException on anything malformed. It never allocates more than the bytes
// that are actually there could describe, so a lying count or length fails before any memory is
// reserved for it. Storing throws CFileException when the device refuses the bytes.
class CArchive
{
public:
    // Loads from `data`, which must outlive the archive.
    CArchive(const char* data, qsizetype size);
    // Stores to `device`, which must be open for writing. Call Flush() when done.
    explicit CArchive(QIODevice* device);
    ~CArchive();

    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    bool IsStoring() const { return m_device != nullptr; }
    bool IsLoading() const { return m_device == nullptr; }

    // --- storing
    void WriteByte(quint8 value);
    void WriteWord(quint16 value);
    void WriteDWord(quint32 value);
    void WriteLong(qint32 value) { WriteDWord(static_cast<quint32>(value)); }
    // A string, always in the 16-bit form.
    void WriteString(const QString& value);
    // A list's element count: a WORD, or 0xFFFF and a DWORD.
    void WriteCount(quint32 count);
    // The tag in front of an object of `cls`: the class record the first time, a reference after.
    void WriteObjectTag(const CRuntimeClass& cls);
    // Hands everything buffered to the device.
    void Flush();

    // --- loading
    quint8 ReadByte();
    quint16 ReadWord();
    quint32 ReadDWord();
    qint32 ReadLong() { return static_cast<qint32>(ReadDWord()); }
    QString ReadString();
    quint32 ReadCount();
    // Reads an object tag and checks that it introduces or names `cls`. Anything else (no object,
    // a back reference to an object, an unknown class, another class) is a format error.
    void ReadObjectTag(const CRuntimeClass& cls);
    qsizetype BytesLeft() const { return m_end - m_cur; }

private:
    void Need(qsizetype bytes) const;
    void Put(const void* bytes, qsizetype count);
    void ReserveBuffer(qsizetype count);
    void CheckClassIndex(quint32 index, const CRuntimeClass& cls) const;

    // loading
    const char* m_cur = nullptr;
    const char* m_end = nullptr;

    // storing
    QIODevice* m_device = nullptr;
    std::vector<char> m_buffer;
    qsizetype m_used = 0;

    // The index table both directions keep: 0 is "no object", then every class record and every
    // object takes the next number. Only classes need remembering; objects just use up numbers.
    quint64 m_nextIndex = 1;
    QHash<quint32, const CRuntimeClass*> m_classByIndex;
    QHash<const CRuntimeClass*, quint32> m_indexOfClass;
};
