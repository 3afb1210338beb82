// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

#include <functional>

class ActionRegistry;
class NoteDocument;
class OutlineView;
class QAction;
class QUndoCommand;

// What the outline's command classes share: the pane they act on through its public interface,
// the pane's document, their command-table actions, and the history their changes go on.
class OutlineCommands : public QObject
{
    Q_OBJECT

protected:
    explicit OutlineCommands(OutlineView* view, QObject* parent = nullptr);

    // The pane's document; none while the pane has none.
    NoteDocument* document() const;
    // Connects the command-table action `id` to `run`; after each run the pane brings its own
    // actions up to date, which the command classes follow. Returns the action.
    QAction* onAction(const ActionRegistry& actions, const char* id, std::function<void()> run);
    // Pushes `command` on the document's history, which carries it out; without a document it
    // is dropped.
    void push(QUndoCommand* command) const;

    OutlineView* m_view;
};
