// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The main of a benchmark that drives the program's window.

#include "OutlineWindow.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <functional>

// Makes a temporary home, the application and the program's settings, then runs the benchmarks
// the command line names. `closeWindows` drops the windows the benchmarks kept, which cannot
// outlive the application.
inline int runWindowBenchmarks(int argc, char** argv,
                               const std::function<void()>& closeWindows = {})
{
    TemporaryHome home;
    QApplication app(argc, argv);
    useProgramSettings();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (closeWindows)
        closeWindows();
    return 0;
}
