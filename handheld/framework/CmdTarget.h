// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAnyStringView>
#include <QHash>
#include <QString>

#include <functional>

// The state a command's update handler sets: enabled or not, checked or not.
class CCmdUI
{
public:
    explicit CCmdUI(QAnyStringView id) : m_id(id.toString()) {}
    void Enable(bool on = true) { m_bEnabled = on; }
    void SetCheck(bool on = true) { m_bChecked = on; }

    QString m_id;
    bool m_bEnabled = true;
    bool m_bChecked = false;
};

// Something a command can be routed to. Each target keeps a table of the command ids it handles,
// each with a handler and, optionally, an update handler that decides whether it is enabled.
class CCmdTarget
{
public:
    virtual ~CCmdTarget() = default;

    // Runs the command (ui is null) or its update handler (ui is set) if this target handles
    // `id`; returns whether it does. A handler without an update handler is always enabled.
    virtual bool OnCmdMsg(QAnyStringView id, CCmdUI* ui);

    bool HandlesCommand(QAnyStringView id) const { return m_commands.contains(id.toString()); }

protected:
    void OnCommand(QAnyStringView id, std::function<void()> handler,
                   std::function<void(CCmdUI&)> update = {});

private:
    struct Entry
    {
        std::function<void()> handler;
        std::function<void(CCmdUI&)> update;
    };
    QHash<QString, Entry> m_commands;
};
