// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QtGlobal>

#include <utility>

// One note of the outline: title, body text, depth and icon.
class Note
{
public:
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

    // Copies title, text, level and icon. The reserved value is not copied: a copy starts at 0.
    void copyFrom(const Note& other);

    // Where the outline model last saw this note (0: never). Only a hint: the model checks it
    // against the list before trusting it, so nothing else need keep it right.
    quint32 positionHint() const { return m_positionHint; }
    void setPositionHint(quint32 pos) const { m_positionHint = pos; }

private:
    qint32 m_reserved = 0;
    // Sits in the padding after the reserved value: a note is no larger for it.
    mutable quint32 m_positionHint = 0;
    QString m_text;
    quint32 m_level = 0;
    quint32 m_icon = 0;
    QString m_title;
};
