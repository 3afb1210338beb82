// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Outlines written down as plain values, for building node lists and comparing them.

#include "core/outline/NodeList.h"

#include <QList>
#include <QString>

struct Note
{
    QString title;
    QString text;
    quint32 level;
    quint32 icon = 2;
    qint32 reserved = 0;
    bool operator==(const Note&) const = default;
};

inline QList<Note> Notes(const NodeList& list)
{
    QList<Note> notes;
    for (const CTreeNode& n : list)
        notes.append({n.GetTitle(), n.GetText(), n.GetLevel(), n.GetIcon(), n.GetReserved()});
    return notes;
}

inline NodeList Make(const QList<Note>& notes)
{
    NodeList list;
    for (const Note& n : notes) {
        auto node = std::make_unique<CTreeNode>();
        node->SetTitle(n.title);
        node->SetText(n.text);
        node->SetLevel(n.level);
        node->SetIcon(n.icon);
        node->SetReserved(n.reserved);
        list.AddTail(std::move(node));
    }
    return list;
}
