// SPDX-License-Identifier: GPL-3.0-or-later
// One program for the setup tests: each class below is run in turn, and any failure fails it.

#include <QApplication>
#include <QTest>

int RunWindows1252Tests(int argc, char** argv);
int RunSetupFlowTests(int argc, char** argv);
int RunSetupDialogTests(int argc, char** argv);

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    int failures = 0;
    failures += RunWindows1252Tests(argc, argv);
    failures += RunSetupFlowTests(argc, argv);
    failures += RunSetupDialogTests(argc, argv);
    return failures == 0 ? 0 : 1;
}
