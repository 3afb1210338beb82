#pragma once

#include "document/NodeList.h"

#include <QString>

class CArchive;

// The outline document: owns every note, in the outline (the node list) and in the note clipboard
// that cut, copy, drag and undo fill. Notes are addressed by outline position: 1..N in the node
// list, 0 for the root item, which has no note.
//
// None of the operations marks the document modified; the commands that call them do.
class CTallysmithDoc
{
public:
    CTallysmithDoc() = default;
    virtual ~CTallysmithDoc() = default;

    // The node list and nothing else.
    virtual void Serialize(CArchive& ar);
    // Empties the node list, then the note clipboard.
    virtual void DeleteContents();

    // Creates a note titled after `itemPath` so that it takes position `newPos`. With a non-empty
    // list and `newPos` of 2 or more, `refPos` names the reference note and `levelMode` the level:
    // -1 a child of the reference, 0 a sibling of it, anything else that level itself. Otherwise
    // the note becomes the level-1 head of the list. Nothing is inserted when a position is out
    // of range.
    void InsertNode(const QString& itemPath, qsizetype refPos, qsizetype newPos,
                    const QString& text, qint64 levelMode, quint32 icon);
    void RemoveNode(qsizetype pos);
    QString GetNodeText(qsizetype pos) const;
    void SetNodeText(qsizetype pos, const QString& text);
    void RenameNode(const QString& newItemPath, qsizetype pos);
    // -1 for `icon` or `level` leaves that value alone.
    void SetNodeIconAndLevel(qsizetype pos, qint64 icon, qint64 level);
    // Replaces the note clipboard with copies of up to `count` notes from `startPos` on.
    void CopyRunToClipboard(qsizetype startPos, qsizetype count);
    static void ClearNodeList(NodeList& list) { list.RemoveAll(); }

    qsizetype GetShownNote() const { return m_nShownNote; }
    void SetShownNote(qsizetype pos) { m_nShownNote = pos; }

    NodeList& GetNodeList() { return m_nodeList; }
    const NodeList& GetNodeList() const { return m_nodeList; }
    NodeList& GetClipList() { return m_clipList; }
    const NodeList& GetClipList() const { return m_clipList; }

protected:
    NodeList m_nodeList;
    NodeList m_clipList;
    qsizetype m_nShownNote = 0;
};
