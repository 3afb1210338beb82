// SPDX-License-Identifier: GPL-3.0-or-later
// The window while a recovery copy of a large outline is written: how long the recovery tick
// holds the window (copying the notes and the text being typed), and the longest gap between the
// ticks of a 1 ms timer while the copy is written on the worker thread, which is the longest the
// window could not answer a key press.

#include "GeneratedOutline.h"
#include "OutlineWindow.h"

#include "app/DocumentController.h"
#include "app/MainWindow.h"
#include "app/text/NoteTextView.h"
#include "core/document/DocumentRecovery.h"
#include "core/document/NoteDocument.h"
#include "core/document/RecoveryStore.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

struct Round
{
    double tickMs = 0;     // the tick itself: the copy of the notes, on the window's thread
    double tickCpuMs = 0;  // the CPU time the window's thread spent in it
    double longestGap = 0; // the longest gap between the 1 ms timer's ticks while writing
    double writeMs = 0;    // from the tick until the worker's outcome was taken
    double idleGap = 0;    // the same, for as long again with nothing written: the machine's noise
};

double threadCpuMs()
{
    timespec now = {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

Round measure(DocumentRecovery& recovery)
{
    Round round;
    QElapsedTimer clock;
    QTimer beat;
    beat.setTimerType(Qt::PreciseTimer);
    beat.setInterval(1);
    qint64 last = 0;
    double longest = 0;
    QObject::connect(&beat, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, (now - last) / 1e6);
        last = now;
    });
    beat.start();
    clock.start();
    // The gap that holds the tick counts too: it is measured from the last beat before it.
    QTest::qWait(20);
    longest = 0;
    QElapsedTimer tick;
    tick.start();
    const double cpu = threadCpuMs();
    const qint64 started = clock.nsecsElapsed();
    recovery.tick();
    round.tickCpuMs = threadCpuMs() - cpu;
    round.tickMs = tick.nsecsElapsed() / 1e6;
    while (recovery.isWriting())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    round.writeMs = (clock.nsecsElapsed() - started) / 1e6;
    QTest::qWait(5);
    round.longestGap = longest;
    longest = 0;
    QTest::qWait(static_cast<int>(round.writeMs) + 1);
    round.idleGap = longest;
    beat.stop();
    return round;
}

} // namespace

int main(int argc, char** argv)
{
    TemporaryHome home;
    QApplication app(argc, argv);
    useProgramSettings();
    const qsizetype count = argc > 1 ? QString::fromLocal8Bit(argv[1]).toLongLong() : 100000;
    const int rounds = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 7;

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("outline.nte"));
    const qint64 size = writeOutlineFile(file, count);
    OutlineWindow window(false);
    if (!window.open(file))
        return 1;
    DocumentController* controller = window.frame()->documentController();
    controller->useRecovery(true);
    settle();
    window.text()->setFocus();
    window.text()->moveCursor(QTextCursor::End);
    QTest::keyClicks(window.text(), QStringLiteral(" typed"));
    settle();

    std::vector<Round> results;
    for (int i = 0; i < rounds; ++i) {
        // A copy is written only when something changed since the last one.
        QTest::keyClicks(window.text(), QStringLiteral("!"));
        settle();
        results.push_back(measure(*controller->recovery()));
    }
    const auto column = [&](double Round::*field) {
        std::vector<double> values;
        for (const Round& r : results)
            values.push_back(r.*field);
        std::sort(values.begin(), values.end());
        return std::make_pair(values[values.size() / 2], values.back());
    };
    const auto [tickMedian, tickMax] = column(&Round::tickMs);
    const auto [gapMedian, gapMax] = column(&Round::longestGap);
    const auto [writeMedian, writeMax] = column(&Round::writeMs);
    const auto [cpuMedian, cpuMax] = column(&Round::tickCpuMs);
    const auto [idleMedian, idleMax] = column(&Round::idleGap);
    std::printf(
        "%lld notes, file %lld bytes, recovery copy %lld bytes, %d rounds\n",
        static_cast<long long>(count), static_cast<long long>(size),
        static_cast<long long>(QFileInfo(controller->recovery()->entry()->notesFile()).size()),
        rounds);
    std::printf("tick (copy on the window's thread): median %.2f ms, max %.2f ms\n", tickMedian,
                tickMax);
    std::printf("tick's CPU time on the window's thread: median %.2f ms, max %.2f ms\n", cpuMedian,
                cpuMax);
    std::printf("longest event-loop gap while writing: median %.2f ms, max %.2f ms\n", gapMedian,
                gapMax);
    std::printf("write until done: median %.1f ms, max %.1f ms\n", writeMedian, writeMax);
    std::printf("longest gap as long again without a write: median %.2f ms, max %.2f ms\n",
                idleMedian, idleMax);
    window.doc()->setModifiedFlag(false); // removes the entry
    return 0;
}
