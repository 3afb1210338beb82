// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/CmdTarget.h"

// Returning false means this target has no entry for the id and nothing ran.
bool CCmdTarget::OnCmdMsg(QAnyStringView id, CCmdUI* ui)
{
    const auto it = m_commands.constFind(id.toString());
    if (it == m_commands.constEnd())
        return false;
    if (!ui) {
        // Copied: the handler may replace this target's table while it runs.
        const auto handler = it->handler;
        // An empty std::function would throw when called; the command still counts as handled.
        if (handler)
            handler();
    } else if (it->update) {
        it->update(*ui);
    } else {
        ui->Enable(true);
    }
    return true;
}

void CCmdTarget::OnCommand(QAnyStringView id, std::function<void()> handler,
                           std::function<void(CCmdUI&)> update)
{
    // Insert replaces the entry, so registering an id again drops its earlier handlers.
    m_commands.insert(id.toString(), {std::move(handler), std::move(update)});
}
