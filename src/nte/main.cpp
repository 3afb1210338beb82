// SPDX-License-Identifier: GPL-3.0-or-later
#include "NteCommand.h"

#include <QCoreApplication>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

int main(int argc, char* argv[])
{
    // A standard descriptor that was closed is held by /dev/null opened the other way round, so
    // that a file nte opens cannot take its number and receive what was meant for it, and writing
    // there still fails.
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
            const int held = ::open("/dev/null", fd == 0 ? O_WRONLY : O_RDONLY);
            if (held >= 0 && held != fd)
                ::close(held);
        }
    }
    // The arguments as the system gave them, taken before Qt sees them: QCoreApplication::
    // arguments() would decode them and turn a file name that is not valid UTF-8 into another.
    QList<QByteArray> args;
    for (int i = 1; i < argc; ++i)
        args.append(QByteArray(argv[i]));
    QCoreApplication app(argc, argv);
    const int code = runNte(args, stdout, stderr);
    // What went to standard output through its buffer is written only now: a full disk or a
    // closed output is an error like any other.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        const int error = errno;
        std::fprintf(stderr, "nte: could not write the output: %s\n", std::strerror(error));
        return code == 0 ? 1 : code;
    }
    return code;
}
