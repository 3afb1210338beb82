// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/outline/NoteValueCommand.h"

#include "core/outline/OutlineModel.h"

// Swaps one value of a note, and its modified time, between two stored states. The constructors
// read the old state from the model and take the new time once; redo and undo then both run apply,
// which differs just in the side it picks. The command must therefore be made before the value
// changes.
NoteValueCommand::NoteValueCommand(OutlineModel* model, const QString& text, qsizetype pos,
                                   Field field, QString value, QUndoCommand* parent)
    : OutlineCommand(model, text, parent), m_pos(pos), m_field(field), m_new(std::move(value))
{
    if (const Note* node = m_model->nodeAt(pos)) {
        m_old = field == Title ? node->title() : node->text();
        m_oldModified = node->modified();
    }
    m_newModified = Note::now();
}

NoteValueCommand::NoteValueCommand(OutlineModel* model, const QString& text, qsizetype pos,
                                   quint32 icon, QUndoCommand* parent)
    : OutlineCommand(model, text, parent), m_pos(pos), m_field(Icon), m_newIcon(icon)
{
    if (const Note* node = m_model->nodeAt(pos)) {
        m_oldIcon = node->icon();
        m_oldModified = node->modified();
    }
    // Taken here and not in redo, so redoing after an undo brings back the same time.
    m_newModified = Note::now();
}

void NoteValueCommand::redo()
{
    apply(true);
}

void NoteValueCommand::undo()
{
    apply(false);
}

void NoteValueCommand::apply(bool newValue)
{
    // Before the value, so that whoever the change wakes sees the time that goes with it.
    if (Note* node = m_model->nodeAt(m_pos))
        node->setModified(newValue ? m_newModified : m_oldModified);
    // The values go through the model's setters, which signal a changed title or icon to the
    // views.
    switch (m_field) {
    case Title:
        m_model->setTitle(m_pos, newValue ? m_new : m_old);
        break;
    case Text:
        m_model->setText(m_pos, newValue ? m_new : m_old);
        break;
    case Icon:
        m_model->setIcon(m_pos, newValue ? m_newIcon : m_oldIcon);
        break;
    }
    m_touched = m_pos;
}
