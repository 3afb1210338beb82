// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/outline/NoteArchive.h"

#include "core/io/Archive.h"
#include "core/outline/NoteList.h"

#include <QRandomGenerator>
#include <QtEndian>

#include <cstring>
#include <memory>
#include <vector>

namespace {

// The class every note record is tagged with; the archive tells classes apart by this object.
const ArchiveClass kNoteClass = {"CTreeNode", 1};

// The least a note record can take: a class tag, two single-byte empty strings and three DWORDs.
constexpr qsizetype kMinRecordSize = 2 + 1 + 1 + 4 + 4 + 4;

// The note block: a fixed header, the sections, and a digest of both.
constexpr char kSignature[8] = {'N', 'T', 'E', 'B', 'L', 'O', 'C', 'K'};
constexpr quint16 kBlockVersion = 1;
// signature, version, flags, record count, records digest, length of the sections
constexpr qsizetype kHeaderSize = 8 + 2 + 2 + 4 + 8 + 8;
constexpr qsizetype kDigestSize = 8;
// tag, flags, length
constexpr qsizetype kSectionHeaderSize = 4 + 4 + 8;

constexpr quint32 tag(const char (&name)[5])
{
    return quint32(quint8(name[0])) | quint32(quint8(name[1])) << 8 |
           quint32(quint8(name[2])) << 16 | quint32(quint8(name[3])) << 24;
}
constexpr quint32 kIdSection = tag("ID64");
constexpr quint32 kTimeSection = tag("TIME");
constexpr quint32 kDoneSection = tag("DONE");

// A digest as the file stores it: the 64-bit value, little-endian like every number (zeros when
// none could be had).
QByteArray eightBytes(const QByteArray& digest)
{
    quint64 value = 0;
    if (digest.size() == qsizetype(sizeof value))
        std::memcpy(&value, digest.constData(), sizeof value);
    QByteArray out(kDigestSize, Qt::Uninitialized);
    qToLittleEndian(value, out.data());
    return out;
}

void appendSectionHeader(QByteArray& out, quint32 tag, quint64 length)
{
    char head[kSectionHeaderSize];
    qToLittleEndian(tag, head);
    qToLittleEndian(quint32(0), head + 4);
    qToLittleEndian(length, head + 8);
    out.append(head, kSectionHeaderSize);
}

// The sections of `notes`: ids, times, done marks, then those kept from the file as read.
QByteArray blockSections(const NoteList& notes)
{
    const qsizetype count = notes.count();
    // Notes never asked for an id get theirs now, drawn in one go.
    qsizetype missing = 0;
    for (const Note& note : notes)
        missing += note.hasId() ? 0 : 1;
    if (missing > 0) {
        std::vector<quint64> fresh(static_cast<size_t>(missing));
        QRandomGenerator::system()->fillRange(fresh.data(), fresh.size());
        size_t next = 0;
        for (const Note& note : notes) {
            if (!note.hasId()) {
                quint64 id = fresh[next++];
                note.adoptId(id != 0 ? id : Note::newId());
            }
        }
    }
    const qsizetype doneBytes = (count + 7) / 8;
    QByteArray out;
    out.reserve(3 * kSectionHeaderSize + count * 24 + doneBytes + notes.keptSections().size());
    appendSectionHeader(out, kIdSection, quint64(count) * 8);
    qsizetype at = out.size();
    out.resize(at + count * 8);
    for (const Note& note : notes) {
        qToLittleEndian(note.id(), out.data() + at);
        at += 8;
    }
    appendSectionHeader(out, kTimeSection, quint64(count) * 16);
    at = out.size();
    out.resize(at + count * 16);
    for (const Note& note : notes) {
        qToLittleEndian(note.created(), out.data() + at);
        qToLittleEndian(note.modified(), out.data() + at + 8);
        at += 16;
    }
    appendSectionHeader(out, kDoneSection, quint64(doneBytes));
    at = out.size();
    out.resize(at + doneBytes, '\0');
    qsizetype i = 0;
    for (const Note& note : notes) {
        if (note.isDone())
            out[at + i / 8] = char(quint8(out[at + i / 8]) | (1u << (i % 8)));
        ++i;
    }
    out.append(notes.keptSections());
    return out;
}

// Reads the block after the records (whose digest is `recordsDigest`) into `notes`.
NoteArchive::Block readBlock(Archive& ar, NoteList& notes, const QByteArray& recordsDigest)
{
    using Block = NoteArchive::Block;
    ar.startDigest();
    const QByteArray header = ar.readBytes(kHeaderSize);
    if (header.size() < qsizetype(sizeof kSignature) ||
        std::memcmp(header.constData(), kSignature, sizeof kSignature) != 0) {
        ar.takeDigest();
        return Block::None;
    }
    if (header.size() < kHeaderSize)
        return Block::Damaged;
    const char* h = header.constData();
    const quint32 recordCount = qFromLittleEndian<quint32>(h + 12);
    const QByteArray digest(h + 16, kDigestSize);
    const quint64 length = qFromLittleEndian<quint64>(h + 24);
    const qint64 left = ar.knownBytesLeft();
    if ((left >= 0 && length + kDigestSize > quint64(left)) ||
        length > quint64(Archive::kMaxLength))
        return Block::Damaged;
    const QByteArray body = ar.readBytes(qsizetype(length));
    const QByteArray blockDigest = eightBytes(ar.takeDigest());
    const QByteArray footer = ar.readBytes(kDigestSize);
    if (body.size() != qsizetype(length) || footer != blockDigest)
        return Block::Damaged;
    if (recordCount != quint64(notes.count()) || digest != eightBytes(recordsDigest))
        return Block::Stale;

    // Every known section must have its exact size before anything is taken from it.
    const qsizetype count = notes.count();
    const char* ids = nullptr;
    const char* times = nullptr;
    const char* done = nullptr;
    QByteArray kept;
    for (qsizetype at = 0; at < body.size();) {
        if (body.size() - at < kSectionHeaderSize)
            return Block::Damaged;
        const char* s = body.constData() + at;
        const quint32 sectionTag = qFromLittleEndian<quint32>(s);
        const quint64 size = qFromLittleEndian<quint64>(s + 8);
        if (size > quint64(body.size() - at - kSectionHeaderSize))
            return Block::Damaged;
        const char* data = s + kSectionHeaderSize;
        if (sectionTag == kIdSection && size == quint64(count) * 8)
            ids = data;
        else if (sectionTag == kTimeSection && size == quint64(count) * 16)
            times = data;
        else if (sectionTag == kDoneSection && size == quint64((count + 7) / 8))
            done = data;
        else if (sectionTag == kIdSection || sectionTag == kTimeSection ||
                 sectionTag == kDoneSection)
            return Block::Damaged;
        else
            kept.append(s, qsizetype(kSectionHeaderSize + size));
        at += kSectionHeaderSize + qsizetype(size);
    }
    qsizetype i = 0;
    for (qsizetype pos = 1; pos <= count; ++pos, ++i) {
        Note* note = notes.at(pos);
        if (ids)
            note->setId(qFromLittleEndian<quint64>(ids + i * 8));
        if (times) {
            note->setCreated(qFromLittleEndian<qint64>(times + i * 16));
            note->setModified(qFromLittleEndian<qint64>(times + i * 16 + 8));
        }
        if (done)
            note->setDone((quint8(done[i / 8]) >> (i % 8)) & 1u);
    }
    notes.setKeptSections(std::move(kept));
    return Block::Read;
}

} // namespace

NoteArchive::Block NoteArchive::readNotes(Archive& ar, NoteList& notes)
{
    notes.removeAll();
    notes.setKeptSections({});
    // A document saved with nothing in it may have been stored as an empty file.
    if (ar.atEnd())
        return Block::None;
    ar.startDigest();
    const quint32 count = ar.readCount();
    // A count the remaining bytes cannot hold is refused before anything is reserved for it;
    // from a source of unknown size the list grows only as notes arrive.
    const qint64 left = ar.knownBytesLeft();
    if (left >= 0 && static_cast<quint64>(count) * kMinRecordSize > static_cast<quint64>(left))
        throw ArchiveException();
    std::vector<std::unique_ptr<Note>> nodes;
    nodes.reserve(left >= 0 ? count : qMin<quint32>(count, 4096));
    for (quint32 i = 0; i < count; ++i) {
        ar.readObjectTag(kNoteClass);
        auto node = std::make_unique<Note>();
        // One field after another: the order is the file's.
        node->setTitle(ar.readString());
        node->setText(ar.readString());
        node->setLevel(ar.readDWord());
        node->setIcon(ar.readDWord());
        node->setReserved(ar.readLong());
        nodes.push_back(std::move(node));
    }
    notes.insertRange(1, std::move(nodes));
    const QByteArray recordsDigest = ar.takeDigest();
    try {
        return readBlock(ar, notes, recordsDigest);
    } catch (const ArchiveException&) {
        return Block::Damaged;
    }
}

void NoteArchive::writeRecords(Archive& ar, const NoteList& notes)
{
    ar.writeCount(static_cast<quint64>(notes.count()));
    for (const Note& note : notes) {
        ar.writeObjectTag(kNoteClass);
        ar.writeString(note.title());
        ar.writeString(note.text());
        ar.writeDWord(note.level());
        ar.writeDWord(note.icon());
        ar.writeLong(note.reserved());
    }
}

void NoteArchive::writeNotes(Archive& ar, const NoteList& notes)
{
    ar.startDigest();
    writeRecords(ar, notes);
    const QByteArray recordsDigest = eightBytes(ar.takeDigest());
    // An empty outline has nothing to describe: it stays the two bytes it always was.
    if (notes.isEmpty() && notes.keptSections().isEmpty())
        return;
    const QByteArray sections = blockSections(notes);
    char header[kHeaderSize];
    std::memcpy(header, kSignature, sizeof kSignature);
    qToLittleEndian(kBlockVersion, header + 8);
    qToLittleEndian(quint16(0), header + 10);
    qToLittleEndian(quint32(notes.count()), header + 12);
    std::memcpy(header + 16, recordsDigest.constData(), kDigestSize);
    qToLittleEndian(quint64(sections.size()), header + 24);
    ar.startDigest();
    ar.writeBytes(QByteArray::fromRawData(header, kHeaderSize));
    ar.writeBytes(sections);
    const QByteArray blockDigest = eightBytes(ar.takeDigest());
    ar.writeBytes(blockDigest);
}
