// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ui/CommandFocus.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QToolBar>

namespace {

// Widgets that only pass the focus through while a command is picked.
bool isOnTheWayToACommand(const QWidget* widget)
{
    if (!widget || qobject_cast<const QMenu*>(widget) || qobject_cast<const QMenuBar*>(widget))
        return true;
    for (const QWidget* w = widget; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        if (qobject_cast<const QToolBar*>(w))
            return true;
    }
    return false;
}

// Remembers the last widget that had the focus for its own sake.
class FocusMemory : public QObject
{
public:
    explicit FocusMemory(QApplication* app) : QObject(app)
    {
        note(QApplication::focusWidget());
        connect(app, &QApplication::focusChanged, this,
                [this](QWidget*, QWidget* now) { note(now); });
    }

    // A widget that went away meanwhile (the box a title was typed in closes when the menu bar
    // takes the keyboard) hands over to the one it was part of.
    QWidget* last() const
    {
        if (m_last && m_last->isVisible())
            return m_last;
        return m_lastParent;
    }

private:
    void note(QWidget* widget)
    {
        if (isOnTheWayToACommand(widget))
            return;
        m_last = widget;
        m_lastParent = widget->isWindow() ? nullptr : widget->parentWidget();
    }

    QPointer<QWidget> m_last;
    QPointer<QWidget> m_lastParent;
};

} // namespace

QWidget* commandFocusWidget()
{
    QWidget* focus = QApplication::focusWidget();
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app)
        return focus;
    static QPointer<FocusMemory> memory;
    if (!memory)
        memory = new FocusMemory(app);
    return isOnTheWayToACommand(focus) ? memory->last() : focus;
}
