// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Runs a piece of a test as another user of the machine, in a forked child: the child takes that
// user's ids and keeps only the right to pass folder permissions, so it can reach a file of ours
// the way a determined local user might, while the kernel reports it as that other user.
// Needs root; the caller skips otherwise.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTest>

#include <csignal>
#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

constexpr uid_t kAnotherUser = 4321;

inline bool canActAsAnotherUser()
{
    return ::geteuid() == 0;
}

// Starts `body` in a child running as kAnotherUser; returns the child's pid (-1 on failure). The
// child ends with body's result, or 100 when it could not take the other user's ids. Keep `body`
// to plain system calls: it runs in a copy of a threaded process.
template <typename Body> pid_t startAsAnotherUser(Body body)
{
    const pid_t pid = ::fork();
    if (pid != 0)
        return pid;
    if (::prctl(PR_SET_KEEPCAPS, 1) != 0 ||
        ::setresgid(kAnotherUser, kAnotherUser, kAnotherUser) != 0 ||
        ::setresuid(kAnotherUser, kAnotherUser, kAnotherUser) != 0)
        ::_exit(100);
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct caps[2]{};
    if (syscall(SYS_capget, &header, caps) != 0)
        ::_exit(100);
    caps[0].effective = 1u << CAP_DAC_OVERRIDE;
    caps[1].effective = 0;
    if (syscall(SYS_capset, &header, caps) != 0)
        ::_exit(100);
    ::_exit(body());
}

// Waits for the child while this process keeps handling its events; returns its exit code, or
// -1 when it did not end normally within the time.
inline int finishAsAnotherUser(pid_t pid, int timeoutMs = 20000)
{
    QDeadlineTimer deadline(timeoutMs);
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (deadline.hasExpired()) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return -1;
        }
        QTest::qWait(10);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
