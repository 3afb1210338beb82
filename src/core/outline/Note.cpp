// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/outline/Note.h"

#include "core/io/Archive.h"

const ArchiveClass Note::classCTreeNode = {"CTreeNode", 1};

void Note::Serialize(Archive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteString(m_strTitle);
        ar.WriteString(m_strText);
        ar.WriteDWord(m_nLevel);
        ar.WriteDWord(m_nIcon);
        ar.WriteLong(m_lReserved);
    } else {
        m_strTitle = ar.ReadString();
        m_strText = ar.ReadString();
        m_nLevel = ar.ReadDWord();
        m_nIcon = ar.ReadDWord();
        m_lReserved = ar.ReadLong();
    }
}

void Note::CopyFrom(const Note& other)
{
    m_strTitle = other.m_strTitle;
    m_strText = other.m_strText;
    m_nLevel = other.m_nLevel;
    m_nIcon = other.m_nIcon;
}
