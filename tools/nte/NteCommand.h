#pragma once

#include <QStringList>

#include <cstdio>

// Runs the nte tool with `args` (without the program name), writing to `out` and `err`.
// Returns the exit code: 0 done, 1 a file or its content was refused, 2 wrong usage.
int RunNte(const QStringList& args, std::FILE* out, std::FILE* err);
