#include "shell/CAppPrompter.h"
#include "shell/COutlinerApp.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // The settings key is named after the program file, as the application name already is.
    QCoreApplication::setOrganizationName(QStringLiteral("CorvanneSoftware"));
    // Lets the desktop match the window to the installed desktop entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("jotterwick"));

    CAppPrompter prompter;
    CPrompter::Install(&prompter);

    COutlinerApp theApp;
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    if (!theApp.InitInstance(arguments))
        return theApp.GetExitCode();
    const int code = app.exec();
    CPrompter::Install(nullptr);
    return code;
}
