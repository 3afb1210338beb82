// SPDX-License-Identifier: GPL-3.0-or-later
// One program for the setup tests: each class below is run in turn, and any failure fails it.

#include <QApplication>
#include <QTest>

int runWindows1252Tests(int argc, char** argv);
int runSetupFlowTests(int argc, char** argv);
int runSetupDialogTests(int argc, char** argv);

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    int failures = 0;
    failures += runWindows1252Tests(argc, argv);
    failures += runSetupFlowTests(argc, argv);
    failures += runSetupDialogTests(argc, argv);
    return failures == 0 ? 0 : 1;
}
