// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/outline/OutlineCommands.h"

#include "app/ActionRegistry.h"
#include "app/outline/OutlineView.h"
#include "core/document/NoteDocument.h"

#include <QAction>
#include <QUndoStack>

// Ties the outline's command classes to one pane, asking it for its document at each call, so a
// change of document needs no update here.
OutlineCommands::OutlineCommands(OutlineView* view, QObject* parent) : QObject(parent), m_view(view)
{}

NoteDocument* OutlineCommands::document() const
{
    return m_view->document();
}

QAction* OutlineCommands::onAction(const ActionRegistry& actions, const char* id,
                                   std::function<void()> run)
{
    QAction* action = actions.action(id);
    // With `this` as context, the connection ends when this object is destroyed.
    connect(action, &QAction::triggered, this, [this, run = std::move(run)] {
        run();
        m_view->updateActions();
    });
    return action;
}

void OutlineCommands::push(QUndoCommand* command) const
{
    // Either branch takes ownership, so callers must not touch `command` afterwards.
    if (NoteDocument* doc = document())
        doc->history().push(command);
    else
        delete command;
}
