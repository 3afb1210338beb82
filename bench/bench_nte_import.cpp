// SPDX-License-Identifier: GPL-3.0-or-later
// `nte import` of OPML and Markdown against `nte build` of the same outline from JSON, and the
// OPML and Markdown exports against the text export, each run as a fresh process the way a script
// runs it.
//
//   bench_nte_import [ROUNDS [COUNT]]   writes a COUNT-note document (default 100000) to a
//                                       temporary folder, makes its JSON, OPML and Markdown with
//                                       nte, then runs every command ROUNDS times (default 7),
//                                       the commands taking turns within each round
//
// For each command it prints the median wall-clock and CPU time, the ratio to the command it is
// set against, and the process's peak resident memory against the size of the file it reads.
//
// Linux only.

#include "FreshProcess.h"
#include "GeneratedOutline.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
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
    std::vector<std::string> args; // after the program; "@" is OUT
    int against;                   // the command whose time this one is set against, or -1
    std::string reads;             // the file whose size the peak memory is set against
};

} // namespace

int main(int argc, char* argv[])
{
    // Child: write the document.
    if (argc == 4 && std::string(argv[1]) == "write") {
        writeOutlineFile(QString::fromLocal8Bit(argv[2]), std::atoll(argv[3]));
        return 0;
    }

    const int rounds = argc > 1 ? std::atoi(argv[1]) : 7;
    const long long count = argc > 2 ? std::atoll(argv[2]) : 100000;
    if (argc > 3 || rounds <= 0 || count <= 0) {
        std::fprintf(stderr, "usage: bench_nte_import [ROUNDS [COUNT]]\n");
        return 2;
    }

    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    const auto path = [&](const char* name) {
        return dir.filePath(QLatin1String(name)).toStdString();
    };
    const std::string nte = NTE_PATH;
    const std::string null = "/dev/null";
    const std::string document = path("outline.nte");
    const std::string json = path("outline.json");
    const std::string opml = path("outline.opml");
    const std::string markdown = path("outline.md");
    runProcess({"/proc/self/exe", "write", document, std::to_string(count)}, null);
    runProcess({nte, "dump", document}, json);
    runProcess({nte, "export", document, opml, "--format", "opml"}, null);
    runProcess({nte, "export", document, markdown, "--format", "markdown"}, null);

    const std::vector<Command> commands = {
        {"nte build JSON OUT", {"build", json, "@"}, -1, json},
        {"nte import OPML OUT", {"import", opml, "@"}, 0, opml},
        {"nte import MARKDOWN OUT", {"import", markdown, "@"}, 0, markdown},
        {"nte export FILE OUT --format text",
         {"export", document, "@", "--format", "text"},
         -1,
         document},
        {"nte export FILE OUT --format opml",
         {"export", document, "@", "--format", "opml"},
         3,
         document},
        {"nte export FILE OUT --format markdown",
         {"export", document, "@", "--format", "markdown"},
         3,
         document},
    };

    // One untimed round puts the files and the program in the page cache.
    std::vector<std::vector<ProcessSample>> samples(commands.size());
    for (int round = -1; round < rounds; ++round) {
        for (size_t c = 0; c < commands.size(); ++c) {
            const std::string out = path("out");
            QFile::remove(QString::fromStdString(out));
            std::vector<std::string> argv{nte};
            for (const std::string& a : commands[c].args)
                argv.push_back(a == "@" ? out : a);
            const ProcessSample s = runProcess(argv, null);
            if (round >= 0)
                samples[c].push_back(s);
        }
    }

    const auto size = [](const std::string& file) {
        return double(QFileInfo(QString::fromStdString(file)).size());
    };
    std::printf("outline: %lld notes; JSON %.1f MB, OPML %.1f MB, Markdown %.1f MB, document "
                "%.1f MB; %d rounds, medians\n\n",
                count, size(json) / 1e6, size(opml) / 1e6, size(markdown) / 1e6,
                size(document) / 1e6, rounds);
    std::printf("%-40s %9s %9s %9s %8s %10s %7s\n", "command", "wall ms", "(least)", "CPU ms",
                "ratio", "peak MB", "x input");
    std::vector<double> medians(commands.size());
    for (size_t c = 0; c < commands.size(); ++c) {
        std::vector<double> wall, cpu;
        long long peak = 0;
        for (const ProcessSample& s : samples[c]) {
            wall.push_back(s.wallMs);
            cpu.push_back(s.cpuMs);
            peak = std::max(peak, s.peakBytes);
        }
        medians[c] = median(wall);
        const int against = commands[c].against;
        std::printf(
            "%-40s %9.1f %9.1f %9.1f %8s %10.1f %7.2f\n", commands[c].name, medians[c],
            *std::min_element(wall.begin(), wall.end()), median(cpu),
            against >= 0
                ? QByteArray::number(medians[c] / medians[size_t(against)], 'f', 2).constData()
                : "",
            double(peak) / 1e6, double(peak) / size(commands[c].reads));
    }
    std::printf("\nratio: imports against nte build, exports against the text export. (least) is "
                "the fastest round; peak MB the largest ru_maxrss of the rounds.\n");
    return 0;
}
