// SPDX-License-Identifier: GPL-3.0-or-later
#include "ModalDriver.h"

#include <QApplication>
#include <QDialog>

// Polls for the active modal widget from a timer, because a modal dialog's nested event loop holds
// up the calling code but still delivers timeouts.
ModalDriver::ModalDriver(QList<Step> steps) : m_steps(std::move(steps))
{
    m_timer.setInterval(10);
    connect(&m_timer, &QTimer::timeout, this, &ModalDriver::poll);
    m_timer.start();
}

void ModalDriver::poll()
{
    QWidget* window = QApplication::activeModalWidget();
    if (!window || !window->isVisible() || window->property("answeredByDriver").toBool())
        return;
    // Marked before the step runs, so a step that spins the event loop cannot make poll() answer
    // the same window twice.
    window->setProperty("answeredByDriver", true);
    if (m_next < m_steps.size())
        m_steps.at(m_next++)(window);
    if (window->isVisible()) {
        m_unanswered << window->windowTitle();
        if (auto* dialog = qobject_cast<QDialog*>(window))
            dialog->reject();
        else
            window->close();
    }
}
