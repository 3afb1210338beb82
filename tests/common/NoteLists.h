// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Outlines written down as plain values, for building node lists and comparing them.

#include "core/outline/NoteList.h"

#include <QList>
#include <QString>

struct TestNote
{
    QString title;
    QString text;
    quint32 level;
    quint32 icon = 2;
    qint32 reserved = 0;
    bool operator==(const TestNote&) const = default;
};

inline QList<TestNote> notes(const NoteList& list)
{
    QList<TestNote> notes;
    for (const Note& n : list)
        notes.append({n.title(), n.text(), n.level(), n.icon(), n.reserved()});
    return notes;
}

inline NoteList make(const QList<TestNote>& notes)
{
    NoteList list;
    // Fixed ids: the same notes written twice give the same bytes, as a program would write them.
    quint64 id = 0x1000;
    for (const TestNote& n : notes) {
        auto node = std::make_unique<Note>();
        node->setId(++id);
        node->setTitle(n.title);
        node->setText(n.text);
        node->setLevel(n.level);
        node->setIcon(n.icon);
        node->setReserved(n.reserved);
        list.addTail(std::move(node));
    }
    return list;
}
