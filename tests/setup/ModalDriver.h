// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <functional>

class QWidget;

// Answers the real modal windows the code under test opens, one step per window, in order. A
// window no step is left for, or one a step failed to close, is closed here, so a failing test
// never hangs on a dialog.
class ModalDriver : public QObject
{
    Q_OBJECT

public:
    using Step = std::function<void(QWidget* window)>;

    explicit ModalDriver(QList<Step> steps);

    bool allStepsRan() const { return m_next == m_steps.size(); }
    // Titles of windows no step answered.
    QStringList unanswered() const { return m_unanswered; }

private:
    void poll();

    QList<Step> m_steps;
    qsizetype m_next = 0;
    QStringList m_unanswered;
    QTimer m_timer;
};
