// SPDX-License-Identifier: GPL-3.0-or-later
#include "SetupFlow.h"
#include "SetupMessages.h"
#include "WidgetSetupUi.h"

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
    // The program keeps no settings; the names only say whose program it is.
    QCoreApplication::setOrganizationName(QStringLiteral("Corvanne Software"));
    QCoreApplication::setApplicationName(SetupMessages::programName());
    // The flow alone ends the program; its last message box closing must not end it first.
    QApplication::setQuitOnLastWindowClosed(false);

    WidgetSetupUi ui;
    SetupFlow flow(ui);
    // Queued: the flow runs before the event loop starts, and only a running loop can end.
    QObject::connect(
        &flow, &SetupFlow::finished, &application,
        [](int exitCode) { QCoreApplication::exit(exitCode); }, Qt::QueuedConnection);
    if (!flow.run(QCoreApplication::arguments().mid(1)))
        return 0;
    return QApplication::exec();
}
