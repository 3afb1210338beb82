// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QtGlobal>

#include <utility>

// One note of the outline: title, body text, depth and icon.
class Note
{
public:
    const QString& GetTitle() const { return m_strTitle; }
    void SetTitle(const QString& title) { m_strTitle = title; }
    void SetTitle(QString&& title) { m_strTitle = std::move(title); }
    const QString& GetText() const { return m_strText; }
    void SetText(const QString& text) { m_strText = text; }
    void SetText(QString&& text) { m_strText = std::move(text); }
    quint32 GetLevel() const { return m_nLevel; }
    void SetLevel(quint32 level) { m_nLevel = level; }
    quint32 GetIcon() const { return m_nIcon; }
    void SetIcon(quint32 icon) { m_nIcon = icon; }

    // The program gives the reserved value no meaning; it is only carried through the file.
    // The file tools read and set it so that nothing in a file is lost on the way through them.
    qint32 GetReserved() const { return m_lReserved; }
    void SetReserved(qint32 value) { m_lReserved = value; }

    // Copies title, text, level and icon. The reserved value is not copied: a copy starts at 0.
    void CopyFrom(const Note& other);

    // Where the outline model last saw this note (0: never). Only a hint: the model checks it
    // against the list before trusting it, so nothing else need keep it right.
    quint32 GetPositionHint() const { return m_nPositionHint; }
    void SetPositionHint(quint32 pos) const { m_nPositionHint = pos; }

private:
    qint32 m_lReserved = 0;
    // Sits in the padding after the reserved value: a note is no larger for it.
    mutable quint32 m_nPositionHint = 0;
    QString m_strText;
    quint32 m_nLevel = 0;
    quint32 m_nIcon = 0;
    QString m_strTitle;
};
