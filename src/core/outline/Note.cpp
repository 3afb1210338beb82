// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/outline/Note.h"

#include <QDateTime>
#include <QRandomGenerator>

// Supplies ids and times for notes, and copies one note's contents to another.
quint64 Note::newId()
{
    quint64 id = 0;
    // 0 stands for "no id yet", so it is drawn again.
    while (id == 0)
        id = QRandomGenerator::system()->generate64();
    return id;
}

qint64 Note::now()
{
    return QDateTime::currentMSecsSinceEpoch();
}

void Note::stampNew()
{
    m_id = newId();
    // One clock reading for both, so a new note's times are equal.
    m_created = m_modified = now();
}

void Note::copyFrom(const Note& other)
{
    m_title = other.m_title;
    m_text = other.m_text;
    m_level = other.m_level;
    m_icon = other.m_icon;
    m_id = other.m_id;
    m_created = other.m_created;
    m_modified = other.m_modified;
    m_done = other.m_done;
}
