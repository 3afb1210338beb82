/*
 * Edits the outline by position. Text, title, icon and level changes look the note up with GetAt
 * and do nothing when it yields null. Insertion builds a node first and moves its ownership into
 * the list, while copying fills the clipboard list with nodes of its own.
 */
#include "document/CTallysmithDoc.h"

#include "document/ItemPath.h"

void CTallysmithDoc::Serialize(CArchive& ar)
{
    m_nodeList.Serialize(ar);
}

void CTallysmithDoc::DeleteContents()
{
    ClearNodeList(m_nodeList);
    ClearNodeList(m_clipList);
}

void CTallysmithDoc::InsertNode(const QString& itemPath, qsizetype refPos, qsizetype newPos,
                                const QString& text, qint64 levelMode, quint32 icon)
{
    auto node = std::make_unique<CTreeNode>();
    node->SetTitle(TitleFromItemPath(itemPath));
    node->SetText(text);
    node->SetIcon(icon);

    // An empty list accepts any newPos, even a negative one, and goes on to the head case.
    if (!m_nodeList.IsEmpty() && newPos < 0)
        return;
    if (m_nodeList.IsEmpty() || newPos <= 1) {
        // Whatever the caller asked, the first note of an outline sits right below the root.
        node->SetLevel(1);
        m_nodeList.InsertAt(1, std::move(node));
        return;
    }

    const CTreeNode* reference = m_nodeList.GetAt(refPos);
    // Only the predecessor must exist, so newPos may be one past the end: with 3 notes, 4 appends,
    // while 5 finds no note at 4 and the unique_ptr discards the new node.
    const CTreeNode* predecessor = m_nodeList.GetAt(newPos - 1);
    if (!reference || !predecessor)
        return;

    quint32 level = 0;
    // With a reference at level 2, mode -1 gives 3, mode 0 gives 2 and mode 5 gives 5. The
    // reference must exist even in the last case.
    if (levelMode == -1)
        level = reference->GetLevel() + 1;
    else if (levelMode == 0)
        level = reference->GetLevel();
    else
        level = static_cast<quint32>(levelMode);
    node->SetLevel(level);
    m_nodeList.InsertAt(newPos, std::move(node));
}

void CTallysmithDoc::RemoveNode(qsizetype pos)
{
    m_nodeList.RemoveAt(pos);
}

QString CTallysmithDoc::GetNodeText(qsizetype pos) const
{
    const CTreeNode* node = m_nodeList.GetAt(pos);
    return node ? node->GetText() : QString();
}

void CTallysmithDoc::SetNodeText(qsizetype pos, const QString& text)
{
    if (CTreeNode* node = m_nodeList.GetAt(pos))
        node->SetText(text);
}

void CTallysmithDoc::RenameNode(const QString& newItemPath, qsizetype pos)
{
    if (CTreeNode* node = m_nodeList.GetAt(pos))
        node->SetTitle(TitleFromItemPath(newItemPath));
}

void CTallysmithDoc::SetNodeIconAndLevel(qsizetype pos, qint64 icon, qint64 level)
{
    CTreeNode* node = m_nodeList.GetAt(pos);
    if (!node)
        return;
    // The parameters are signed and wider than the stored quint32, so -1 cannot collide with a
    // real value.
    if (icon != -1)
        node->SetIcon(static_cast<quint32>(icon));
    if (level != -1)
        node->SetLevel(static_cast<quint32>(level));
}

void CTallysmithDoc::CopyRunToClipboard(qsizetype startPos, qsizetype count)
{
    // Cleared before any lookup, so a zero count or a start without a note leaves the clipboard
    // empty.
    ClearNodeList(m_clipList);
    for (qsizetype i = 0; i < count; ++i) {
        const CTreeNode* node = m_nodeList.GetAt(startPos + i);
        // A run past the end is cut short: of 5 notes, start 4 with count 3 copies notes 4 and 5.
        if (!node)
            break;
        auto copy = std::make_unique<CTreeNode>();
        copy->CopyFrom(*node);
        m_clipList.AddTail(std::move(copy));
    }
}
