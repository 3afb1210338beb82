// SPDX-License-Identifier: GPL-3.0-or-later
// `nte export` against `nte dump` of the same document, each run as a fresh process the way a
// script runs it.
//
//   bench_nte_export [ROUNDS [COUNT]]   writes a COUNT-note document (default 100000) to a
//                                       temporary folder, then runs every command ROUNDS times
//                                       (default 7), the commands taking turns within each round
//
// For each command it prints the median wall-clock and CPU time, the ratio to `nte dump`, and the
// process's peak resident memory (the child's ru_maxrss, from wait4) against the document's size.
// The document is written by a child process of this program, so the parent stays small: a
// spawned child's ru_maxrss starts from what its parent had resident.
//
// Linux only.

#include "FreshProcess.h"
#include "GeneratedOutline.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Command
{
    const char* name;
    std::vector<std::string> args; // after the program; FILE and OUT are filled in
    bool toStdout;                 // standard output goes to OUT; otherwise to /dev/null
};

} // namespace

int main(int argc, char* argv[])
{
    // Child: write the document and print its size.
    if (argc == 4 && std::string(argv[1]) == "write") {
        const qint64 size = writeOutlineFile(QString::fromLocal8Bit(argv[2]), std::atoll(argv[3]));
        std::printf("%lld\n", static_cast<long long>(size));
        return 0;
    }

    const int rounds = argc > 1 ? std::atoi(argv[1]) : 7;
    const long long count = argc > 2 ? std::atoll(argv[2]) : 100000;
    if (argc > 3 || rounds <= 0 || count <= 0) {
        std::fprintf(stderr, "usage: bench_nte_export [ROUNDS [COUNT]]\n");
        return 2;
    }

    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    const auto path = [&](const char* name) {
        return dir.filePath(QLatin1String(name)).toStdString();
    };
    const std::string document = path("outline.nte");
    const std::string sizeFile = path("size.txt");
    runProcess({"/proc/self/exe", "write", document, std::to_string(count)}, sizeFile);
    QFile sizeText(QString::fromStdString(sizeFile));
    if (!sizeText.open(QIODevice::ReadOnly))
        return 1;
    const long long fileSize = sizeText.readAll().trimmed().toLongLong();

    const std::string nte = NTE_PATH;
    const std::string null = "/dev/null";
    const std::vector<Command> commands = {
        {"nte --help (the process alone)", {"--help"}, false},
        {"nte dump FILE > OUT", {"dump", document}, true},
        {"nte export FILE OUT --format text", {"export", document, "@", "--format", "text"}, false},
        {"nte export FILE OUT --format html", {"export", document, "@", "--format", "html"}, false},
        {"nte export FILE OUT --format clipboard",
         {"export", document, "@", "--format", "clipboard"},
         false},
        {"nte export FILE OUT --format web", {"export", document, "@", "--format", "web"}, false},
        {"nte export FILE - --format text > OUT",
         {"export", document, "-", "--format", "text"},
         true},
        // Loading and converting with the bytes thrown away: what writing OUT adds is the rest.
        {"nte export FILE /dev/null --format text",
         {"export", document, "/dev/null", "--format", "text"},
         false},
        {"nte export FILE - --format clipboard > OUT",
         {"export", document, "-", "--format", "clipboard"},
         true},
    };

    // One untimed round puts the document and the program in the page cache.
    std::vector<std::vector<ProcessSample>> samples(commands.size());
    for (int round = -1; round < rounds; ++round) {
        for (size_t c = 0; c < commands.size(); ++c) {
            const std::string out = path("out");
            // Every command writes a new file, as the first run into an empty folder would.
            QFile::remove(QString::fromStdString(out));
            std::vector<std::string> argv{nte};
            for (const std::string& a : commands[c].args)
                argv.push_back(a == "@" ? out : a);
            const ProcessSample s = runProcess(argv, commands[c].toStdout ? out : null);
            if (round >= 0)
                samples[c].push_back(s);
        }
    }

    std::printf("document: %lld notes, %lld bytes (%.1f MB); %d rounds, medians\n\n", count,
                fileSize, double(fileSize) / 1e6, rounds);
    std::printf("%-44s %9s %9s %9s %8s %10s %7s\n", "command", "wall ms", "(least)", "CPU ms",
                "x dump", "peak MB", "x file");
    double dumpWall = 0;
    for (size_t c = 0; c < commands.size(); ++c) {
        std::vector<double> wall, cpu, peak;
        for (const ProcessSample& s : samples[c]) {
            wall.push_back(s.wallMs);
            cpu.push_back(s.cpuMs);
            peak.push_back(double(s.peakBytes));
        }
        const double w = median(wall);
        if (c == 1)
            dumpWall = w;
        const double p = *std::max_element(peak.begin(), peak.end());
        std::printf("%-44s %9.1f %9.1f %9.1f %8s %10.1f %7.2f\n", commands[c].name, w,
                    *std::min_element(wall.begin(), wall.end()), median(cpu),
                    c >= 1 ? QByteArray::number(w / dumpWall, 'f', 2).constData() : "", p / 1e6,
                    p / double(fileSize));
    }
    std::printf("\n(least) is the fastest round; peak MB the largest ru_maxrss of the rounds, the "
                "whole process.\n");
    return 0;
}
