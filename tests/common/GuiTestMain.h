// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// main() for the GUI tests: settings, documents and the runtime folder go to a temporary home of
// the test's own, even when a test is run by hand, and windows stay offscreen unless asked.

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

template <typename TestClass> int runGuiTests(int argc, char** argv)
{
    QTemporaryDir home;
    const QByteArray root = home.path().toLocal8Bit();
    QDir(home.path()).mkpath(QStringLiteral("config"));
    QDir(home.path()).mkpath(QStringLiteral("runtime"));
    QFile::setPermissions(home.filePath(QStringLiteral("runtime")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("HOME", root);
    qputenv("XDG_CONFIG_HOME", root + "/config");
    qputenv("XDG_RUNTIME_DIR", root + "/runtime");
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Jotterwick"));
    TestClass test;
    return QTest::qExec(&test, argc, argv);
}

#define JOTTERWICK_GUI_TEST_MAIN(TestClass)                                                        \
    int main(int argc, char** argv)                                                                \
    {                                                                                              \
        return runGuiTests<TestClass>(argc, argv);                                                 \
    }
