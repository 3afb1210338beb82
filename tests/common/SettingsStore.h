// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The store the program keeps its settings in, as the tests read and write it behind its back.
// GuiTestMain points it at a temporary folder.

#include <QSettings>

inline QSettings store()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope,
                     QStringLiteral("CorvanneSoftware"), QStringLiteral("Jotterwick"));
}
