// SPDX-License-Identifier: GPL-3.0-or-later
// What a user or a script meets: every measurement is a fresh process, so program loading,
// library linking, page faults on fresh memory and every allocation are counted, as they are
// when the program is started.
//
//   bench_cold [--rounds N] [--counts N,N,...] [--no-million] [--dir DIR] [--display] [--close]
//
//   --rounds N     measured rounds per command (default 5), after one round that is not timed
//   --counts LIST  the outlines' sizes in notes (default 1000,100000,1000000)
//   --no-million   leaves 1,000,000 out of the sizes
//   --dir DIR      the folder for the documents (default the system's temporary folder); the
//                  1,000,000-note document is about 645 MB and the outputs as much again
//   --display      opens the window on the window system the environment names, not offscreen
//   --close        also measures an open followed by the program's own way out (window closed,
//                  outline freed), not only the open that ends the process at the paint
//
// For each size it writes the document (in a child process, so this one stays small: a spawned
// child's peak memory starts from what its parent had resident), makes its JSON with `nte dump`,
// then runs, the commands taking turns within each round:
//   open            cold_open FILE: the program's start on the document until the outline is
//                   painted with the first note's text shown; the process ends at the paint
//   nte dump        nte dump FILE > OUT
//   nte build       nte build JSON OUT
//   nte export      nte export FILE OUT --format text
// and prints, per command, the medians of wall-clock time from the spawn to the end of the
// process, CPU time (user + system), peak resident memory (ru_maxrss) and minor page faults,
// with the peak against the larger of the command's input and output.
//
// Linux only.

#include "FreshProcess.h"
#include "GeneratedOutline.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

const long long kMillion = 1000000;

struct Options
{
    int rounds = 5;
    std::vector<long long> counts{1000, 100000, kMillion};
    std::string dir;
    bool display = false;
    bool close = false;
};

// What cold_open reports of its start, in milliseconds since the spawn.
struct Phases
{
    double main = 0;
    double app = 0;
    double opened = 0;
    double painted = 0;
    long long textChars = 0;
};

struct Command
{
    std::string name;
    std::vector<std::string> argv;
    std::string stdoutPath; // standard output goes here
    std::string input;      // the file it reads, for the memory ratio
    std::string output;     // the file it writes, when not standard output
    bool open = false;      // a cold_open run, which reports its phases
};

struct Result
{
    std::vector<ProcessSample> samples;
    std::vector<Phases> phases;
    long long inputBytes = 0;
    long long outputBytes = 0;
};

long long fileSize(const std::string& path)
{
    struct stat st
    {
    };
    return stat(path.c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : 0;
}

std::string readText(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll().toStdString();
}

std::string loadAverage()
{
    std::string text = readText("/proc/loadavg");
    // "1.00 0.90 0.80 2/300 1234": the three averages.
    size_t end = 0;
    for (int field = 0; field < 3 && end != std::string::npos; ++field)
        end = text.find(' ', end + (field ? 1 : 0));
    return text.substr(0, end);
}

// The share of the file's pages in the page cache.
double cachedShare(const std::string& path)
{
    const int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0)
        return 0;
    const long long size = fileSize(path);
    double share = 0;
    if (size > 0) {
        void* map = mmap(nullptr, size_t(size), PROT_READ, MAP_SHARED, fd, 0);
        if (map != MAP_FAILED) {
            const long page = sysconf(_SC_PAGESIZE);
            const size_t pages = size_t((size + page - 1) / page);
            std::vector<unsigned char> resident(pages);
            if (mincore(map, size_t(size), resident.data()) == 0) {
                size_t in = 0;
                for (unsigned char r : resident)
                    in += r & 1;
                share = double(in) / double(pages);
            }
            munmap(map, size_t(size));
        }
    }
    close(fd);
    return share;
}

long long field(const std::string& line, const char* name)
{
    const std::string key = std::string(name) + "=";
    const size_t at = line.find(key);
    return at == std::string::npos ? 0 : std::atoll(line.c_str() + at + key.size());
}

Phases readPhases(const std::string& path, long long spawnNs)
{
    const std::string line = readText(path);
    const auto since = [&](const char* name) {
        const long long ns = field(line, name);
        return ns ? double(ns - spawnNs) / 1e6 : 0.0;
    };
    Phases p;
    p.main = since("main_ns");
    p.app = since("app_ns");
    p.opened = since("opened_ns");
    p.painted = since("painted_ns");
    p.textChars = field(line, "text_chars");
    if (p.painted <= 0) {
        std::fprintf(stderr, "cold_open printed no paint: %s\n", line.c_str());
        std::exit(1);
    }
    return p;
}

// Runs every command once untimed, then `rounds` times, the commands taking turns.
std::vector<Result> measure(const std::vector<Command>& commands, int rounds,
                            const std::string& runtimeDir)
{
    std::vector<Result> results(commands.size());
    for (int round = -1; round < rounds; ++round) {
        for (size_t c = 0; c < commands.size(); ++c) {
            const Command& command = commands[c];
            // Every run writes a new file, as the first run into an empty folder would, and
            // the program finds no lock or socket left by the last copy it ended at once.
            if (!command.output.empty())
                QFile::remove(QString::fromStdString(command.output));
            if (command.open)
                QDir(QString::fromStdString(runtimeDir)).removeRecursively();
            long long spawnNs = 0;
            const ProcessSample s = runProcess(command.argv, command.stdoutPath, nullptr, &spawnNs);
            if (round < 0)
                continue;
            results[c].samples.push_back(s);
            if (command.open)
                results[c].phases.push_back(readPhases(command.stdoutPath, spawnNs));
        }
    }
    for (size_t c = 0; c < commands.size(); ++c) {
        results[c].inputBytes = commands[c].input.empty() ? 0 : fileSize(commands[c].input);
        results[c].outputBytes =
            fileSize(commands[c].output.empty() ? commands[c].stdoutPath : commands[c].output);
    }
    return results;
}

template <typename Get> double medianOf(const Result& r, Get get)
{
    std::vector<double> values;
    for (const ProcessSample& s : r.samples)
        values.push_back(double(get(s)));
    return median(values);
}

template <typename Get> double medianPhase(const Result& r, Get get)
{
    std::vector<double> values;
    for (const Phases& p : r.phases)
        values.push_back(get(p));
    return median(values);
}

void printTable(const std::vector<Command>& commands, const std::vector<Result>& results)
{
    std::printf("%-16s %9s %9s %9s %9s %11s %8s %9s\n", "command", "wall ms", "(least)", "CPU ms",
                "peak MB", "minor flt", "in MB", "out MB");
    for (size_t c = 0; c < commands.size(); ++c) {
        const Result& r = results[c];
        double least = r.samples.front().wallMs;
        for (const ProcessSample& s : r.samples)
            least = std::min(least, s.wallMs);
        const double peak = medianOf(r, [](const ProcessSample& s) { return s.peakBytes; });
        const long long larger = std::max(r.inputBytes, r.outputBytes);
        std::printf("%-16s %9.1f %9.1f %9.1f %9.1f %11.0f %8.1f %9.1f", commands[c].name.c_str(),
                    medianOf(r, [](const ProcessSample& s) { return s.wallMs; }), least,
                    medianOf(r, [](const ProcessSample& s) { return s.cpuMs; }), peak / 1e6,
                    medianOf(r, [](const ProcessSample& s) { return s.minorFaults; }),
                    double(r.inputBytes) / 1e6, commands[c].open ? 0.0 : r.outputBytes / 1e6);
        if (r.inputBytes > 0)
            std::printf("   peak %.2f x larger file", peak / double(larger));
        std::printf("\n");
    }
    for (size_t c = 0; c < commands.size(); ++c) {
        const Result& r = results[c];
        if (r.phases.empty())
            continue;
        std::printf(
            "%-16s since the spawn, ms: main %.1f, QApplication %.1f, opened and shown "
            "%.1f, painted %.1f (text pane: %lld characters)\n",
            commands[c].name.c_str(), medianPhase(r, [](const Phases& p) { return p.main; }),
            medianPhase(r, [](const Phases& p) { return p.app; }),
            medianPhase(r, [](const Phases& p) { return p.opened; }),
            medianPhase(r, [](const Phases& p) { return p.painted; }), r.phases.front().textChars);
    }
}

int usage()
{
    std::fprintf(stderr, "usage: bench_cold [--rounds N] [--counts N,N,...] [--no-million] "
                         "[--dir DIR] [--display] [--close]\n");
    return 2;
}

bool parseCounts(const char* text, std::vector<long long>& counts)
{
    counts.clear();
    for (const QByteArray& part : QByteArray(text).split(',')) {
        bool ok = false;
        const long long n = part.toLongLong(&ok);
        if (!ok || n <= 0)
            return false;
        counts.push_back(n);
    }
    return !counts.empty();
}

} // namespace

int main(int argc, char* argv[])
{
    // Child: write the document and print its size.
    if (argc == 4 && std::strcmp(argv[1], "write") == 0) {
        const qint64 size = writeOutlineFile(QString::fromLocal8Bit(argv[2]), std::atoll(argv[3]));
        std::printf("%lld\n", static_cast<long long>(size));
        return 0;
    }

    Options options;
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--rounds") == 0 && hasValue) {
            options.rounds = std::atoi(argv[++i]);
            if (options.rounds <= 0)
                return usage();
        } else if (std::strcmp(argv[i], "--counts") == 0 && hasValue) {
            if (!parseCounts(argv[++i], options.counts))
                return usage();
        } else if (std::strcmp(argv[i], "--no-million") == 0) {
            std::erase(options.counts, kMillion);
        } else if (std::strcmp(argv[i], "--dir") == 0 && hasValue) {
            options.dir = argv[++i];
        } else if (std::strcmp(argv[i], "--display") == 0) {
            options.display = true;
        } else if (std::strcmp(argv[i], "--close") == 0) {
            options.close = true;
        } else {
            return usage();
        }
    }

    QTemporaryDir dir(options.dir.empty() ? QDir::tempPath() + QStringLiteral("/bench_cold-XXXXXX")
                                          : QString::fromStdString(options.dir) +
                                                QStringLiteral("/bench_cold-XXXXXX"));
    if (!dir.isValid()) {
        std::fprintf(stderr, "cannot make a folder for the documents: %s\n",
                     qPrintable(dir.errorString()));
        return 1;
    }
    const auto path = [&](const std::string& name) {
        return dir.filePath(QString::fromStdString(name)).toStdString();
    };
    const std::string home = path("home");
    const std::string runtime = home + "/runtime";
    const std::string coldOpen = COLD_OPEN_PATH;
    const std::string nte = NTE_PATH;

    const std::string loadBefore = loadAverage();
    std::printf("bench_cold: %d rounds after one untimed round, medians; documents in %s\n",
                options.rounds, dir.path().toLocal8Bit().constData());
    std::printf("The documents and programs are in the page cache when timed (the untimed round "
                "reads them): this is a cold start of the process, not of the disk.\n");
    std::printf("Windows: %s. load average at the start: %s\n\n",
                options.display ? "the window system of the environment" : "offscreen platform",
                loadBefore.c_str());

    const std::vector<std::string> openArgs = [&] {
        std::vector<std::string> a{coldOpen, "--home", home};
        if (options.display)
            a.push_back("--display");
        return a;
    }();

    // The start without a document, and the tool's smallest run: what every start pays.
    {
        std::vector<Command> commands;
        commands.push_back({"open, no file", openArgs, path("open.txt"), {}, {}, true});
        commands.push_back({"nte --help", {nte, "--help"}, path("help.txt"), {}, {}, false});
        std::printf("== the process alone\n");
        printTable(commands, measure(commands, options.rounds, runtime));
        std::printf("\n");
    }

    for (const long long count : options.counts) {
        const std::string document = path("outline-" + std::to_string(count) + ".nte");
        const std::string json = path("outline-" + std::to_string(count) + ".json");
        const std::string dumped = path("dumped.json");
        const std::string built = path("built.nte");
        const std::string exported = path("exported.txt");

        struct statvfs fs
        {
        };
        if (statvfs(dir.path().toLocal8Bit().constData(), &fs) == 0) {
            // The document, its JSON and the largest output, about 700 bytes a note each,
            // with room to spare.
            const double need = 5.0 * 700.0 * double(count);
            const double free = double(fs.f_bavail) * double(fs.f_frsize);
            if (free < need) {
                std::fprintf(stderr,
                             "%lld notes need about %.1f GB in %s, %.1f GB are free: "
                             "name another folder with --dir\n",
                             count, need / 1e9, dir.path().toLocal8Bit().constData(), free / 1e9);
                return 1;
            }
        }

        runProcess({"/proc/self/exe", "write", document, std::to_string(count)}, path("size.txt"));
        runProcess({nte, "dump", document}, json);

        std::vector<Command> commands;
        std::vector<std::string> open = openArgs;
        open.push_back(document);
        commands.push_back({"open", open, path("open.txt"), document, {}, true});
        if (options.close) {
            std::vector<std::string> openClose = openArgs;
            openClose.push_back("--close");
            openClose.push_back(document);
            commands.push_back({"open and close", openClose, path("open.txt"), document, {}, true});
        }
        // Each writes a file of its own, so its size can be read after the rounds.
        commands.push_back({"nte dump", {nte, "dump", document}, dumped, document, {}, false});
        commands.push_back(
            {"nte build", {nte, "build", json, built}, path("build.txt"), json, built, false});
        commands.push_back({"nte export",
                            {nte, "export", document, exported, "--format", "text"},
                            path("export.txt"),
                            document,
                            exported,
                            false});

        const std::vector<Result> results = measure(commands, options.rounds, runtime);
        std::printf("== %lld notes: document %lld bytes (%.1f MB), JSON %lld bytes; in the page "
                    "cache: document %.0f %%, JSON %.0f %%\n",
                    count, fileSize(document), double(fileSize(document)) / 1e6, fileSize(json),
                    100 * cachedShare(document), 100 * cachedShare(json));
        printTable(commands, results);
        std::printf("load average now: %s\n\n", loadAverage().c_str());
        std::fflush(stdout);

        QFile::remove(QString::fromStdString(document));
        QFile::remove(QString::fromStdString(json));
        for (const std::string& file : {dumped, built, exported})
            QFile::remove(QString::fromStdString(file));
    }

    std::printf("wall ms: from the spawn to the end of the process; (least): the fastest round; "
                "peak MB: ru_maxrss of the whole process; minor flt: ru_minflt.\n"
                "open: cold_open ends the process at the paint; its phases are its own clock "
                "readings against the spawn.\n");
    return 0;
}
