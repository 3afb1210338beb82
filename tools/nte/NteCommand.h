#pragma once

#include <QByteArray>
#include <QList>

#include <cstdio>

// Runs the nte tool with `args` (without the program name), each exactly the bytes the system
// passed: a file name is used as those bytes, whatever their encoding. Writes to `out` and `err`.
// Returns the exit code: 0 done, 1 a file or its content was refused, 2 wrong usage.
// Made for one call per process: the outline a command worked on is left for the process's end
// to free.
int RunNte(const QList<QByteArray>& args, std::FILE* out, std::FILE* err);
