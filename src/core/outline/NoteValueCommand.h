// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/outline/OutlineCommand.h"

#include <QString>

// A note's title, text or icon set to a new value. The note's modified time moves to when the
// command was made; undo gives the old time back.
class NoteValueCommand : public OutlineCommand
{
public:
    enum Field
    {
        Title,
        Text,
        Icon,
    };
    NoteValueCommand(OutlineModel* model, const QString& text, qsizetype pos, Field field,
                     QString value, QUndoCommand* parent = nullptr);
    NoteValueCommand(OutlineModel* model, const QString& text, qsizetype pos, quint32 icon,
                     QUndoCommand* parent = nullptr);
    void redo() override;
    void undo() override;

private:
    void apply(bool newValue);

    qsizetype m_pos;
    Field m_field;
    QString m_old;
    QString m_new;
    quint32 m_oldIcon = 0;
    quint32 m_newIcon = 0;
    qint64 m_oldModified = 0;
    qint64 m_newModified = 0;
};
