// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Resident memory of the running process, for the memory programs. Linux only: it reads VmRSS and
// VmHWM from /proc/self/status and resets the high-water mark through /proc/self/clear_refs.

#include <QCoreApplication>
#include <QList>
#include <QProcess>
#include <QStringList>
#include <QtGlobal>

#include <cstdlib>

#include <fstream>
#include <string>

struct Memory
{
    qint64 rss = -1;  // resident now
    qint64 peak = -1; // the most resident since start or the last resetPeak()
};

// VmRSS and VmHWM, read in one pass over /proc/self/status.
inline Memory readMemory()
{
    Memory m;
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0)
            m.rss = std::stoll(line.substr(6)) * 1024;
        else if (line.rfind("VmHWM:", 0) == 0)
            m.peak = std::stoll(line.substr(6)) * 1024;
    }
    return m;
}

// Makes the peak start again from what is resident now, so a later peak belongs to what follows.
inline bool resetPeak()
{
    {
        std::ofstream clear("/proc/self/clear_refs");
        clear << "5";
        if (!clear.flush())
            return false;
    }
    const Memory m = readMemory();
    return m.peak == m.rss;
}

// Runs this program again with `args` and returns the numbers it prints on one line; each
// measurement runs in a fresh process so earlier ones cannot leave memory behind.
inline QList<qint64> runChild(const QStringList& args)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), args);
    if (!child.waitForFinished(-1) || child.exitCode() != 0)
        std::exit(1);
    QList<qint64> values;
    for (const QByteArray& field : child.readAllStandardOutput().simplified().split(' '))
        values.append(field.toLongLong());
    return values;
}

inline double megabytes(qint64 bytes)
{
    return double(bytes) / 1e6;
}
