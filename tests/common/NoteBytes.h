// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Byte-level fixtures shared by the document and nte tests.

#include <QByteArray>
#include <QList>
#include <QString>

// "02 00 FF FF" -> the bytes 02 00 FF FF.
inline QByteArray hex(const char* spaced)
{
    return QByteArray::fromHex(QByteArray(spaced).replace(' ', ""));
}

// The records part of a document file: everything before the note block that ends it (the
// bytes themselves when there is none). The block's length field says where it must start.
inline QByteArray recordsOf(const QByteArray& file)
{
    for (qsizetype at = file.lastIndexOf("NTEBLOCK"); at >= 0;
         at = at > 0 ? file.lastIndexOf("NTEBLOCK", at - 1) : -1) {
        if (file.size() - at < 32)
            continue;
        quint64 length = 0;
        for (int i = 7; i >= 0; --i)
            length = length << 8 | quint8(file[at + 24 + i]);
        if (quint64(at) + 32 + length + 8 == quint64(file.size()))
            return file.left(at);
    }
    return file;
}

// Two notes: "Shopping" with text "Milk", level 1, icon 3; "Fruit", empty, level 2, icon 0.
inline QByteArray workedExample()
{
    return hex("02 00"
               "FF FF 01 00 09 00 43 54 72 65 65 4E 6F 64 65"
               "FF FE FF 08 53 00 68 00 6F 00 70 00 70 00 69 00 6E 00 67 00"
               "FF FE FF 04 4D 00 69 00 6C 00 6B 00"
               "01 00 00 00 03 00 00 00 00 00 00 00"
               "01 80"
               "FF FE FF 05 46 00 72 00 75 00 69 00 74 00"
               "FF FE FF 00"
               "02 00 00 00 00 00 00 00 00 00 00 00");
}

inline QByteArray workedExampleJson()
{
    return QByteArrayLiteral(
        "{\"notes\":[{\"title\":\"Shopping\",\"text\":\"Milk\",\"level\":1,\"icon\":3,"
        "\"reserved\":0},{\"title\":\"Fruit\",\"text\":\"\",\"level\":2,\"icon\":0,"
        "\"reserved\":0}]}\n");
}

struct MalformedCase
{
    QString name;
    QByteArray bytes;
};

// Inputs the reader must refuse with the format error.
inline QList<MalformedCase> malformedCases()
{
    QList<MalformedCase> cases;
    const QByteArray example = workedExample();
    for (qsizetype n = 1; n < example.size(); ++n)
        cases.append({QStringLiteral("truncated at %1").arg(n), example.left(n)});

    // A one-note file whose class record is given in full; the note body is "A", "", 1, 0, 0.
    const QByteArray body =
        hex("FF FE FF 01 41 00 FF FE FF 00 01 00 00 00 00 00 00 00 00 00 00 00");
    auto oneNote = [&](const QByteArray& classRecord) { return hex("01 00") + classRecord + body; };
    cases.append({QStringLiteral("class name in other case"),
                  oneNote(hex("FF FF 01 00 09 00") + QByteArray("ctreenode"))});
    cases.append({QStringLiteral("class name misspelt"),
                  oneNote(hex("FF FF 01 00 09 00") + QByteArray("CTreeNodf"))});
    cases.append({QStringLiteral("class name with a terminator"),
                  oneNote(hex("FF FF 01 00 0A 00") + QByteArray("CTreeNode", 10))});
    cases.append(
        {QStringLiteral("schema 2"), oneNote(hex("FF FF 02 00 09 00") + QByteArray("CTreeNode"))});
    cases.append(
        {QStringLiteral("schema 0"), oneNote(hex("FF FF 00 00 09 00") + QByteArray("CTreeNode"))});
    cases.append(
        {QStringLiteral("name length 64"),
         oneNote(hex("FF FF 01 00 40 00") + QByteArray("CTreeNode").leftJustified(64, 'x'))});
    cases.append({QStringLiteral("another class of ours"),
                  oneNote(hex("FF FF 01 00 08 00") + QByteArray("COptions"))});
    cases.append({QStringLiteral("no object (tag 0)"), oneNote(hex("00 00"))});
    cases.append({QStringLiteral("object reference before anything"), oneNote(hex("01 00"))});
    cases.append({QStringLiteral("class index 0"), oneNote(hex("00 80"))});
    cases.append({QStringLiteral("class index not given out"), oneNote(hex("01 80"))});
    cases.append({QStringLiteral("big tag, object reference"), oneNote(hex("FF 7F 01 00 00 00"))});
    cases.append({QStringLiteral("big tag, class index 0"), oneNote(hex("FF 7F 00 00 00 80"))});
    cases.append(
        {QStringLiteral("big tag, class index not given out"), oneNote(hex("FF 7F 05 00 00 80"))});

    // Second records that point back into the index table at the wrong thing.
    const QByteArray first = example.left(61); // count, class record and the first note
    const QByteArray second = example.mid(63); // the second note's body
    auto secondTag = [&](const char* tag) {
        QByteArray bytes = first + hex(tag) + second;
        return bytes;
    };
    cases.append({QStringLiteral("class reference to the first note"), secondTag("02 80")});
    cases.append({QStringLiteral("reference to the first note"), secondTag("02 00")});
    cases.append(
        {QStringLiteral("big reference to the first note"), secondTag("FF 7F 02 00 00 00")});
    cases.append({QStringLiteral("class reference to the index being given"), secondTag("03 80")});
    cases.append({QStringLiteral("second class record for another name"),
                  secondTag("FF FF 01 00 08 00 43 4F 70 74 69 6F 6E 73")});

    cases.append({QStringLiteral("count 0xFFFFFFFF in 20 bytes"),
                  hex("FF FF FF FF FF FF") + QByteArray(14, '\0')});
    cases.append({QStringLiteral("count 65535 with nothing after"), hex("FF FF FF FF 00 00")});
    cases.append({QStringLiteral("second wide marker"),
                  oneNote(hex("FF FF 01 00 09 00") + QByteArray("CTreeNode"))
                      .replace(hex("FF FE FF 01 41 00"), hex("FF FE FF FF FE FF 01 41 00"))});
    cases.append({QStringLiteral("string length 0xFFFFFFFF"),
                  hex("01 00 FF FF 01 00 09 00") + QByteArray("CTreeNode") +
                      hex("FF FE FF FF FF FF FF FF FF FF 41 00")});
    cases.append({QStringLiteral("single-byte string longer than the file"),
                  hex("01 00 FF FF 01 00 09 00") + QByteArray("CTreeNode") + hex("FF 00 10 41")});
    return cases;
}
