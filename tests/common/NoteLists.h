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

inline QList<TestNote> Notes(const NoteList& list)
{
    QList<TestNote> notes;
    for (const Note& n : list)
        notes.append({n.GetTitle(), n.GetText(), n.GetLevel(), n.GetIcon(), n.GetReserved()});
    return notes;
}

inline NoteList Make(const QList<TestNote>& notes)
{
    NoteList list;
    for (const TestNote& n : notes) {
        auto node = std::make_unique<Note>();
        node->SetTitle(n.title);
        node->SetText(n.text);
        node->SetLevel(n.level);
        node->SetIcon(n.icon);
        node->SetReserved(n.reserved);
        list.AddTail(std::move(node));
    }
    return list;
}
