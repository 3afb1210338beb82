// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/outline/Note.h"

void Note::copyFrom(const Note& other)
{
    m_title = other.m_title;
    m_text = other.m_text;
    m_level = other.m_level;
    m_icon = other.m_icon;
}
