// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/AppPrompter.h"
#include "app/Application.h"

#include "JotterwickVersion.h"

#include <QApplication>

#include <cstdio>
#include <cstring>

int main(int argc, char* argv[])
{
    // Answered before any window system is needed, so it works on a console too.
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::fputs("Jotterwick " JOTTERWICK_VERSION "\n" JOTTERWICK_LICENCE_NOTICE, stdout);
        return 0;
    }
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs("Usage: Jotterwick [[--] FILE.nte]\n"
                   "       Jotterwick --version\n"
                   "Opens FILE.nte, or a new document, in the note outliner; \"--\" makes the\n"
                   "next argument the document even when it begins with \"-\".\n",
                   stdout);
        return 0;
    }
    QApplication app(argc, argv);
    // The settings key is named after the program file, as the application name already is.
    QCoreApplication::setOrganizationName(QStringLiteral("CorvanneSoftware"));
    // Lets the desktop match the window to the installed desktop entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.corvanne.Jotterwick"));

    AppPrompter prompter;
    Prompter::install(&prompter);

    Application theApp;
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    if (!theApp.initInstance(arguments))
        return theApp.exitCode();
    const int code = app.exec();
    Prompter::install(nullptr);
    return code;
}
