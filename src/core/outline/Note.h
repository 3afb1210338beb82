// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QtGlobal>

#include <limits>

#include <utility>

// One note of the outline: title, body text, depth and icon, and what the file keeps beside the
// records: a lasting id, when it was created and last changed, and a done mark.
class Note
{
public:
    // A time no one knows: notes from files without the data have none, and none is invented.
    static constexpr qint64 kUnknownTime = std::numeric_limits<qint64>::min();
    // A fresh random id (never 0).
    static quint64 newId();
    // The current time, as the notes keep it (milliseconds since 1970, UTC).
    static qint64 now();

    // The note's lasting id. A note given none yet draws one the first time it is asked, so
    // that the many notes read from an old file cost nothing until they are saved.
    quint64 id() const
    {
        if (m_id == 0)
            m_id = newId();
        return m_id;
    }
    // Whether the note has been given an id yet (without drawing one).
    bool hasId() const { return m_id != 0; }
    // The id, or 0 when none has been drawn yet.
    quint64 idIfAny() const { return m_id; }
    void setId(quint64 id) { m_id = id; }
    // Takes `id` as the note's id when it has none yet: the file writer draws ids in bulk.
    void adoptId(quint64 id) const
    {
        if (m_id == 0)
            m_id = id;
    }
    qint64 created() const { return m_created; }
    void setCreated(qint64 msecs) { m_created = msecs; }
    qint64 modified() const { return m_modified; }
    void setModified(qint64 msecs) { m_modified = msecs; }
    bool isDone() const { return m_done; }
    void setDone(bool done) { m_done = done; }
    // Marks a note the user has just made: a new id, created and modified now.
    void stampNew();

    const QString& title() const { return m_title; }
    void setTitle(const QString& title) { m_title = title; }
    void setTitle(QString&& title) { m_title = std::move(title); }
    const QString& text() const { return m_text; }
    void setText(const QString& text) { m_text = text; }
    void setText(QString&& text) { m_text = std::move(text); }
    quint32 level() const { return m_level; }
    void setLevel(quint32 level) { m_level = level; }
    quint32 icon() const { return m_icon; }
    void setIcon(quint32 icon) { m_icon = icon; }

    // The program gives the reserved value no meaning; it is only carried through the file.
    // The file tools read and set it so that nothing in a file is lost on the way through them.
    qint32 reserved() const { return m_reserved; }
    void setReserved(qint32 value) { m_reserved = value; }

    // Copies title, text, level, icon, the times, the done mark and the id. The reserved value is
    // not copied: a copy starts at 0. Where the copy lands beside its original, the caller gives
    // it a new id.
    void copyFrom(const Note& other);

    // Where the outline model last saw this note (0: never). Only a hint: the model checks it
    // against the list before trusting it, so nothing else need keep it right.
    quint32 positionHint() const { return m_positionHint; }
    void setPositionHint(quint32 pos) const { m_positionHint = pos; }

private:
    qint32 m_reserved = 0;
    // Sits in the padding after the reserved value: a note is no larger for it.
    mutable quint32 m_positionHint = 0;
    mutable quint64 m_id = 0;
    qint64 m_created = kUnknownTime;
    qint64 m_modified = kUnknownTime;
    bool m_done = false;
    QString m_text;
    quint32 m_level = 0;
    quint32 m_icon = 0;
    QString m_title;
};
