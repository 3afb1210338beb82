// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAnyStringView>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

class QAction;

// One action for each command of the command table, looked up by the command's name. The actions
// carry the table's texts and keys; whoever handles a command connects to its action and keeps
// its enabled state.
class ActionRegistry : public QObject
{
    Q_OBJECT

public:
    explicit ActionRegistry(QObject* parent = nullptr);

    // The action of command `id`, or null for a name the table does not have.
    QAction* action(QAnyStringView id) const;
    // Every action, in the table's order.
    const QList<QAction*>& actions() const { return m_actions; }

private:
    QList<QAction*> m_actions;
    QHash<QString, QAction*> m_byId;
};
