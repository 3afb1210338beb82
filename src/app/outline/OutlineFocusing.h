// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/outline/OutlineCommands.h"

#include <QLabel>

class ActionRegistry;
class OutlineView;
class QAction;

// The line above the outline while it is focused on a branch: the document's name and each of
// the focused note's ancestors as links (a click focuses there, the document's name on the whole
// outline), then the focused note's own title.
class OutlineBreadcrumb : public QLabel
{
    Q_OBJECT

public:
    explicit OutlineBreadcrumb(OutlineView* view, QWidget* parent = nullptr);
    // Writes the line afresh for the branch shown; hidden with no focus.
    void refresh();

private:
    OutlineView* m_view;
};

// Focus on Note and Focus Out: the outline shows only the selected note's sub-tree, or goes back
// up one level.
class OutlineFocusing : public OutlineCommands
{
    Q_OBJECT

public:
    explicit OutlineFocusing(OutlineView* view, QObject* parent = nullptr);

    void connectActions(const ActionRegistry& actions);
    void updateActions();

    // Focuses on the selected note.
    void focusIn();
    bool canFocusIn() const;
    // Focuses on the focused note's parent; on the whole outline for a note at the top.
    void focusOut();

private:
    QAction* m_focusIn = nullptr;
    QAction* m_focusOut = nullptr;
};
