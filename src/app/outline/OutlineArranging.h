// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/outline/OutlineCommands.h"
#include "core/outline/OutlineRules.h"

#include <QObject>

class ActionRegistry;
class NoteDocument;
class OutlineView;
class QAction;

// Arranging notes from the keyboard: moving the selected note with its sub-tree among its
// siblings, indenting and outdenting it, sorting a note's children, folding the whole outline,
// and starting notes typed in place. Each change is one step in the document's history.
class OutlineArranging : public OutlineCommands
{
    Q_OBJECT

public:
    using Move = OutlineRules::Arrange;

    explicit OutlineArranging(OutlineView* view, QObject* parent = nullptr);

    void connectActions(const ActionRegistry& actions);
    void updateActions();

    // Swaps the selected note with its previous or next sibling, makes it the last child of its
    // previous sibling (Indent) or the next sibling of its parent, after the parent's whole
    // sub-tree (Outdent).
    void arrange(Move move);
    bool canArrange(Move move) const;
    // Sorts the children of the selected note (the top level for the root) by title.
    void sortChildren();
    bool canSortChildren() const;

private:
    // Moves each top-most selected note as one step, and keeps them selected.
    void arrangeSeveral(Move move, const QString& name);
    struct OwnActions
    {
        QAction* moveUp = nullptr;
        QAction* moveDown = nullptr;
        QAction* indent = nullptr;
        QAction* outdent = nullptr;
        QAction* sortChildren = nullptr;
        QAction* collapseAll = nullptr;
        QAction* newBelow = nullptr;
        QAction* newSub = nullptr;
    };
    OwnActions m_actions;
    bool m_hasActions = false;
};
