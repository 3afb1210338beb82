// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Outlines written to and read from document files, and the outline pane's shape as text, for the
// tests that run the whole window.

#include "NoteLists.h"

#include "core/io/Archive.h"
#include "core/io/ArchiveFile.h"
#include "core/outline/NoteArchive.h"

#include <QAbstractItemModel>
#include <QBuffer>
#include <QFile>
#include <QStringList>
#include <QTest>

// The bytes a document file of these notes holds.
inline QByteArray documentBytes(NoteList& list)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    Archive ar(&buffer);
    NoteArchive::writeNotes(ar, list);
    ar.flush();
    return buffer.data();
}

inline QByteArray documentBytes(const QList<TestNote>& notes)
{
    NoteList list = make(notes);
    return documentBytes(list);
}

inline void writeNotes(const QString& path, const QList<TestNote>& notes)
{
    NoteList list = make(notes);
    QVERIFY(storeArchiveFile(path, [&](Archive& ar) { NoteArchive::writeNotes(ar, list); }).isOk());
}

inline QList<TestNote> readNotes(const QString& path)
{
    NoteList list;
    if (!loadArchiveFile(path, [&](Archive& ar) { NoteArchive::readNotes(ar, list); }).isOk())
        return {};
    return notes(list);
}

inline QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The outline pane's shape as "label(children...)" below `index`, e.g. "A(B C) D", read through
// the pane's model as a view reads it.
inline QString shape(const QModelIndex& index)
{
    QStringList parts;
    const QAbstractItemModel* model = index.model();
    for (int i = 0; model && i < model->rowCount(index); ++i) {
        const QModelIndex child = model->index(i, 0, index);
        parts << (model->rowCount(child)
                      ? child.data().toString() + QLatin1Char('(') + shape(child) + QLatin1Char(')')
                      : child.data().toString());
    }
    return parts.join(QLatin1Char(' '));
}
