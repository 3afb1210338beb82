// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <cstdio>
#include <vector>

// One option of a command, or of every command.
struct NteOption
{
    const char* name;                   // "--format"
    const char* shortName;              // "-h", or nullptr
    const char* value;                  // what its value is called ("FORMAT"); nullptr for a switch
    bool required;                      // the command refuses to run without it
    const char* excludes;               // an option it cannot be given with, or nullptr
    std::vector<const char*> values;    // the values it accepts; empty when any will do
    std::vector<const char*> valueHelp; // what each of `values` means, if anything
    const char* help;
};

// A command line as the parser understood it: operands and options as the system's bytes.
struct NteArguments
{
    QList<QByteArray> operands;
    QHash<QByteArray, QByteArray> values; // each option with a value, given at most once
    QSet<QByteArray> switches;
};

// One subcommand: its usage, help and options are printed from here, and its usage errors come
// from checking a command line against it.
struct NteCommand
{
    const char* name;
    std::vector<const char*> operands; // "FILE", "OUT"
    std::vector<NteOption> options;
    const char* help;
    int (*run)(const NteArguments& arguments, std::FILE* out, std::FILE* err);
};

// Every subcommand, in the order the help lists them.
const std::vector<NteCommand>& nteCommands();
// The options every command takes: help, version and the end of the options.
const std::vector<NteOption>& nteCommonOptions();

// Runs the nte tool with `args` (without the program name), each exactly the bytes the system
// passed: a file name is used as those bytes, whatever their encoding. Writes to `out` and `err`.
// Returns the exit code: 0 done, 1 a file or its content was refused, 2 wrong usage.
// Made for one call per process: the outline a command worked on is left for the process's end
// to free.
int runNte(const QList<QByteArray>& args, std::FILE* out, std::FILE* err);
