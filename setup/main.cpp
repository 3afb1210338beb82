#include "CLoftsetApp.h"
#include "framework/SetupUi.h"

#include <QApplication>

int main(int argc, char* argv[])
{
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
