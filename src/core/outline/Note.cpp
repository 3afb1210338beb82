// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/outline/Note.h"

void Note::CopyFrom(const Note& other)
{
    m_strTitle = other.m_strTitle;
    m_strText = other.m_strText;
    m_nLevel = other.m_nLevel;
    m_nIcon = other.m_nIcon;
}
