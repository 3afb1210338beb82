// SPDX-License-Identifier: GPL-3.0-or-later
#include "CLoftsetApp.h"
#include "SetupUi.h"

#include "JotterwickVersion.h"

#include <QApplication>

#include <cstdio>
#include <cstring>

int main(int argc, char* argv[])
{
    // Answered before any window system is needed, so it works on a console too.
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::fputs("jotterwick-setup " JOTTERWICK_VERSION "\n" JOTTERWICK_LICENCE_NOTICE, stdout);
        return 0;
    }
    QApplication application(argc, argv);
    // The flow alone ends the program; its last message box closing must not end it first.
    QApplication::setQuitOnLastWindowClosed(false);

    WidgetSetupUi ui;
    CLoftsetApp app(ui, [](int exitCode) {
        // Queued: the flow runs before the event loop starts, and only a running loop can end.
        QMetaObject::invokeMethod(
            qApp, [exitCode] { QCoreApplication::exit(exitCode); }, Qt::QueuedConnection);
    });
    if (!app.InitInstance(QCoreApplication::arguments().mid(1)))
        return 0;
    return QApplication::exec();
}
