// SPDX-License-Identifier: GPL-3.0-or-later
// Peak memory of opening a generated outline in the program's window, relative to the file's size.
//
//   bench_outline_memory [COUNT]       generates a COUNT-note file (default 100000), then opens it
//                                      in an empty window, once with the overview collapsed and
//                                      once expanded, each in a fresh process of its own
//
// Linux only (see ProcessMemory.h).

#include "GeneratedOutline.h"
#include "OutlineWindow.h"
#include "ProcessMemory.h"

#include <QApplication>
#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Child: the peak over the process with its empty window shown, and what stays resident once the
// outline is open and drawn.
int measureOpen(int argc, char* argv[])
{
    TemporaryHome home;
    QApplication app(argc, argv);
    useProgramSettings();
    const QString path = QString::fromLocal8Bit(argv[2]);
    OutlineWindow window(std::strcmp(argv[3], "1") == 0);
    const bool reset = resetPeak();
    const qint64 before = readMemory().rss;
    if (!window.open(path)) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(path));
        return 1;
    }
    settle();
    const Memory after = readMemory();
    std::printf("%d %lld %lld\n", int(reset), after.peak - before, after.rss - before);
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    // The child makes a window, and its settings and runtime folder must be in place before the
    // application object is.
    if (argc == 4 && std::strcmp(argv[1], "open") == 0)
        return measureOpen(argc, argv);

    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const qsizetype count = args.isEmpty() ? 100000 : args[0].toLongLong();
    if (count <= 0) {
        std::fprintf(stderr, "usage: bench_outline_memory [COUNT]\n");
        return 2;
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("outline.nte"));
    const qint64 size = writeOutlineFile(path, count);

    std::printf("notes %lld, file %.1f MB\n", static_cast<long long>(count), megabytes(size));
    bool allReset = true;
    for (const char* expand : {"0", "1"}) {
        const QList<qint64> open =
            runChild({QStringLiteral("open"), path, QString::fromLatin1(expand)});
        if (open.size() != 3)
            return 1;
        allReset = allReset && open[0];
        std::printf("open, overview %s: peak %.1f MB = %.2f x file (%.1f MB stays resident)\n",
                    *expand == '1' ? "expanded" : "collapsed", megabytes(open[1]),
                    double(open[1]) / double(size), megabytes(open[2]));
    }
    if (!allReset)
        std::printf("warning: could not reset the peak; the figures include earlier peaks\n");
    return 0;
}
