// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/outline/CTreeNode.h"

#include "core/io/Archive.h"

// Writes and reads an outline node's fields through an archive, and copies them between nodes.
const CRuntimeClass CTreeNode::classCTreeNode = {"CTreeNode", 1};

void CTreeNode::Serialize(CArchive& ar)
{
    // Both branches take the five fields in the same order; change them together.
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

// m_lReserved is left out, so the target keeps its own.
void CTreeNode::CopyFrom(const CTreeNode& other)
{
    m_strTitle = other.m_strTitle;
    m_strText = other.m_strText;
    m_nLevel = other.m_nLevel;
    m_nIcon = other.m_nIcon;
}
