// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Runs a program as a fresh process and measures it from outside, the way a user or a script
// meets it: wall-clock time from the spawn to the end of the process, the CPU time, the peak
// resident memory and the minor page faults the kernel counted for it (from wait4).
//
// Linux only.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

struct ProcessSample
{
    double wallMs = 0;
    double cpuMs = 0; // user + system
    long long peakBytes = 0;
    long long minorFaults = 0;
};

inline double milliseconds(const timeval& t)
{
    return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3;
}

// CLOCK_MONOTONIC in nanoseconds: the same clock in every process, so the times a child prints
// can be set against the moment its parent spawned it.
inline long long monotonicNs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

// Runs `argv` with standard output sent to `outPath` (made or emptied) and returns its times,
// peak memory and minor faults; exits this program when the child cannot be started or fails.
// `env` is the child's environment, this process's own when null. When `spawnNs` is given, it
// receives monotonicNs() taken just before the spawn.
inline ProcessSample runProcess(const std::vector<std::string>& argv, const std::string& outPath,
                                char* const* env = nullptr, long long* spawnNs = nullptr)
{
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);

    const long long startNs = monotonicNs();
    if (spawnNs)
        *spawnNs = startNs;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), env ? env : environ) != 0) {
        std::perror(args[0]);
        std::exit(1);
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) {
        std::perror("wait4");
        std::exit(1);
    }
    const auto end = std::chrono::steady_clock::now();
    posix_spawn_file_actions_destroy(&actions);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "failed (%s %d):", WIFEXITED(status) ? "exit" : "signal",
                     WIFEXITED(status) ? WEXITSTATUS(status) : WTERMSIG(status));
        for (const std::string& a : argv)
            std::fprintf(stderr, " %s", a.c_str());
        std::fprintf(stderr, "\n");
        std::exit(1);
    }
    ProcessSample s;
    s.wallMs = std::chrono::duration<double, std::milli>(end - start).count();
    s.cpuMs = milliseconds(usage.ru_utime) + milliseconds(usage.ru_stime);
    s.peakBytes = static_cast<long long>(usage.ru_maxrss) * 1024;
    s.minorFaults = usage.ru_minflt;
    return s;
}

inline double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}
