#pragma once

// Outlines written to and read from document files, and the outline pane's shape as text, for the
// tests that run the whole window.

#include "NoteLists.h"

#include "framework/Archive.h"
#include "framework/ArchiveFile.h"

#include <QFile>
#include <QStringList>
#include <QTest>
#include <QTreeWidgetItem>

inline void WriteNotes(const QString& path, const QList<Note>& notes)
{
    NodeList list = Make(notes);
    QVERIFY(StoreArchiveFile(path, [&](CArchive& ar) { list.Serialize(ar); }).IsOk());
}

inline QList<Note> ReadNotes(const QString& path)
{
    NodeList list;
    if (!LoadArchiveFile(path, [&](CArchive& ar) { list.Serialize(ar); }).IsOk())
        return {};
    return Notes(list);
}

inline QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The tree's shape as "label(children...)" below `item`, e.g. "A(B C) D".
inline QString Shape(const QTreeWidgetItem* item)
{
    QStringList parts;
    for (int i = 0; i < item->childCount(); ++i) {
        const QTreeWidgetItem* child = item->child(i);
        parts << (child->childCount()
                      ? child->text(0) + QLatin1Char('(') + Shape(child) + QLatin1Char(')')
                      : child->text(0));
    }
    return parts.join(QLatin1Char(' '));
}
