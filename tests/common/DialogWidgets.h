// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Reaching a dialog's widgets by name and tapping its buttons, for the tests that drive dialogs.

#include <QAbstractButton>
#include <QTest>
#include <QWidget>

// The child of `parent` with that object name; a missing one is named in the log, so the failure
// that follows says which widget it was.
template <typename T> T* child(QWidget* parent, const QString& name)
{
    T* child = parent->findChild<T*>(name);
    if (!child)
        qWarning("no %s named \"%s\"", T::staticMetaObject.className(), qPrintable(name));
    return child;
}

// Clicks where the button's own text is, as a user's tap would, not beyond it.
inline void tap(QAbstractButton* button)
{
    QVERIFY(button);
    const int x = qMin(button->width(), button->sizeHint().width()) / 2;
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(x, button->height() / 2));
}
