#pragma once

// Resident memory of the running process, for the memory programs. Linux only: it reads VmRSS and
// VmHWM from /proc/self/status and resets the high-water mark through /proc/self/clear_refs.

#include <QtGlobal>

#include <fstream>
#include <string>

struct Memory
{
    qint64 rss = -1;  // resident now
    qint64 peak = -1; // the most resident since start or the last ResetPeak()
};

// VmRSS and VmHWM, read in one pass over /proc/self/status.
inline Memory ReadMemory()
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
inline bool ResetPeak()
{
    {
        std::ofstream clear("/proc/self/clear_refs");
        clear << "5";
        if (!clear.flush())
            return false;
    }
    const Memory m = ReadMemory();
    return m.peak == m.rss;
}
