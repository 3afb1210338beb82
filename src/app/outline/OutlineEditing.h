// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/outline/OutlineCommands.h"
#include <QObject>
#include <QString>

#include <vector>

class ActionRegistry;
class NoteDocument;
class OutlineClipboard;
class OutlineView;
class QAction;
class QModelIndex;

// The outline's note editing commands: insert from the catalogue, delete, rename, change icon,
// expand, the catalogue and dates. Each changes the tree and the document's node list in the same
// step of the history.
class OutlineEditing : public OutlineCommands
{
    Q_OBJECT

public:
    // Deleted notes go to `clipboard`, which pastes them next.
    OutlineEditing(OutlineView* view, OutlineClipboard* clipboard, QObject* parent = nullptr);

    // Carries out the commands when their actions trigger, and keeps those actions enabled as
    // the outline allows from then on.
    void connectActions(const ActionRegistry& actions);
    void updateActions();

    void insertNote() { insert(false); }
    void insertSubNote() { insert(true); }
    // Deletes the selected note with its sub-tree, after the question the options ask for.
    void deleteSelected();
    // Starts renaming the selected note in place.
    void rename();
    void changeIcon();
    void showCatalogue();
    // Deletes the row's note and its whole sub-tree, after the question when `confirm` and the
    // option ask for it. The notes go to the note clipboard.
    bool deleteNote(const QModelIndex& index, bool confirm);
    // Deletes every note below `index`.
    void deleteChildren(const QModelIndex& index);
    // Asks for the title and icon of a blank note: true when both dialogs were confirmed.
    bool promptBlankNote(QString& name, int& icon);
    // After a note titled exactly "Date" was inserted: asks for a date and makes it the text.
    void insertDateForTitle(const QString& title);

private:
    void insert(bool sub);
    // Removes the note at `pos` with its sub-tree, one step in the history.
    void removeSubtree(qsizetype pos);
    // Delete and Change Icon with several notes selected: one step for all of them.
    bool deleteSeveral();
    void changeIcons(const std::vector<qsizetype>& positions);

    OutlineClipboard* m_clipboard;
    struct OwnActions
    {
        QAction* insert = nullptr;
        QAction* insertSub = nullptr;
        QAction* expand = nullptr;
        QAction* remove = nullptr;
        QAction* rename = nullptr;
        QAction* changeIcon = nullptr;
        QAction* expandAll = nullptr;
    };
    OwnActions m_actions;
    bool m_hasActions = false;
};
