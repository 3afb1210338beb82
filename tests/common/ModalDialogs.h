// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Driving a modal dialog from a test: the steps run once the dialog is up and active.

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <functional>

// Waits for the modal dialog that `open` shows and hands it to `drive`. A dialog `drive` leaves
// open is a failure and is cancelled here, so a failed check never hangs the run.
template <typename Open> auto withModal(Open open, const std::function<void(QDialog*)>& drive)
{
    bool reached = false;
    bool leftOpen = false;
    QTimer poll;
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        poll.stop();
        reached = true;
        QPointer<QDialog> guard(dialog);
        // Keys go where the user's would only once the window is active.
        if (!QTest::qWaitForWindowActive(dialog))
            QTest::qFail("the dialog never became the active window", __FILE__, __LINE__);
        drive(dialog);
        if (guard && guard->isVisible()) {
            leftOpen = true;
            guard->reject();
        }
    });
    poll.start();
    const auto result = open();
    if (!reached)
        QTest::qFail("no modal dialog was shown", __FILE__, __LINE__);
    if (leftOpen)
        QTest::qFail("the dialog was still open after the last step", __FILE__, __LINE__);
    return result;
}
