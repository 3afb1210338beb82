// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ActionRegistry.h"

#include "app/CommandTable.h"

#include <QAction>

namespace {

// A null text from the table becomes an empty string.
QString text(const char* text)
{
    return text ? QString::fromLatin1(text) : QString();
}

} // namespace

// Creates one action per table entry, owned by the registry, and keeps it both in table order and
// by id.
ActionRegistry::ActionRegistry(QObject* parent) : QObject(parent)
{
    for (const CommandInfo& info : commandTable()) {
        const QString id = QString::fromLatin1(info.id);
        auto* action = new QAction(text(info.menuText), this);
        // The object name is the id plus a suffix, while the action's data holds the bare id.
        action->setObjectName(id + QStringLiteral("Action"));
        action->setData(id);
        action->setStatusTip(text(info.statusText));
        action->setToolTip(text(info.toolTip));
        action->setShortcuts(shortcutsOf(info));
        // Keys of the outline alone work only while the outline has the focus.
        if (info.keys.outlineOnly)
            action->setShortcutContext(Qt::WidgetShortcut);
        m_actions << action;
        m_byId.insert(id, action);
    }
}

QAction* ActionRegistry::action(QAnyStringView id) const
{
    // An unknown id yields null; the assertion stops debug builds, but release builds return the
    // null to the caller.
    QAction* found = m_byId.value(id.toString());
    Q_ASSERT_X(found, "ActionRegistry::action", "a command the table does not have");
    return found;
}
