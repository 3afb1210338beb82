// SPDX-License-Identifier: GPL-3.0-or-later
// Starts the program on a document the way its main does and ends the process as soon as the
// window has painted the outline with the first note selected and its text shown: the start a
// user waits through when opening a document from the desktop.
//
//   cold_open [--home DIR] [--display] [--close] [FILE]
//
//   --home DIR   settings under DIR/config and the lock and socket of the running copy under
//                DIR/runtime (HOME points at DIR), so no real settings are read or written and
//                no copy the user runs is found; the folders are made when missing
//   --display    the window system the environment names; without it the offscreen platform
//   --close      after the paint, leave the event loop and end as the program's main does
//                (closing the window, freeing the outline); without it the process ends at once
//   FILE         the document; without it the program starts with an empty one
//
// Prints one line of `name=value` fields on standard output, times in CLOCK_MONOTONIC
// nanoseconds, so a parent that noted the clock when it spawned this process can take the
// differences:
//   start_ns    the process's start as /proc/self/stat gives it (clock ticks, usually 10 ms)
//   main_ns     main() entered: the program is loaded and its libraries linked
//   app_ns      the QApplication made (platform plugin, fonts)
//   opened_ns   the start-up returned: document read, both panes filled, the window shown
//   painted_ns  the first paint of the outline after that, and the events it left, handled
//   painted_since_start_ms   painted_ns - start_ns, for a run by hand
//   text_chars  the length of the text shown in the text pane
//
// Linux only.

#include "FreshProcess.h"

#include "app/AppPrompter.h"
#include "app/Application.h"
#include "app/MainWindow.h"
#include "app/outline/OutlineView.h"
#include "app/text/NoteTextView.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QMetaObject>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <time.h>
#include <unistd.h>

namespace {

long long clockNs(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

// The process's start on the monotonic clock. /proc/self/stat gives it in clock ticks since
// boot, which is CLOCK_BOOTTIME; the two clocks differ by the time the machine was suspended.
long long processStartNs()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray line = stat.readAll();
    // The command name in parentheses may hold spaces; the fields after it are plain.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    // starttime is field 22 of the line, the 20th after the name.
    if (fields.size() < 20)
        return 0;
    const long long ticks = fields[19].toLongLong();
    const long long startBootNs = ticks * 1000000000LL / sysconf(_SC_CLK_TCK);
    return clockNs(CLOCK_MONOTONIC) - (clockNs(CLOCK_BOOTTIME) - startBootNs);
}

struct Times
{
    long long main = 0;
    long long app = 0;
    long long opened = 0;
    long long painted = 0;
};

// Notes the first paint of the outline and, once the events in hand are handled, reports and
// ends the process or leaves the event loop.
class FirstPaint : public QObject
{
public:
    FirstPaint(Application& program, Times& times, bool close)
        : m_program(program), m_times(times), m_close(close)
    {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            // Queued: runs after this paint and the rest of the window's are done and flushed.
            QMetaObject::invokeMethod(
                this, [this] { done(); }, Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void done()
    {
        QCoreApplication::processEvents();
        m_times.painted = monotonicNs();
        MainWindow* frame = m_program.mainFrame();
        if (!frame->tallyView()->currentIndex().isValid()) {
            std::fprintf(stderr, "cold_open: no note selected after the paint\n");
            _exit(1);
        }
        const long long start = processStartNs();
        std::printf("start_ns=%lld main_ns=%lld app_ns=%lld opened_ns=%lld painted_ns=%lld "
                    "painted_since_start_ms=%.1f text_chars=%lld\n",
                    start, m_times.main, m_times.app, m_times.opened, m_times.painted,
                    double(m_times.painted - start) / 1e6,
                    static_cast<long long>(frame->detailView()->toPlainText().size()));
        std::fflush(stdout);
        if (!m_close)
            _exit(0);
        QCoreApplication::exit(0);
    }

    Application& m_program;
    Times& m_times;
    bool m_close;
    bool m_seen = false;
};

int usage()
{
    std::fprintf(stderr, "usage: cold_open [--home DIR] [--display] [--close] [FILE]\n");
    return 2;
}

} // namespace

int main(int argc, char* argv[])
{
    Times times;
    times.main = monotonicNs();
    // A window that never paints would otherwise keep the benchmark waiting.
    alarm(900);

    std::string home;
    bool display = false;
    bool close = false;
    // What the program itself is given: its name and the document.
    std::vector<char*> programArgs{argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--home") == 0 && i + 1 < argc)
            home = argv[++i];
        else if (std::strcmp(argv[i], "--display") == 0)
            display = true;
        else if (std::strcmp(argv[i], "--close") == 0)
            close = true;
        else if (argv[i][0] == '-' || programArgs.size() > 1)
            return usage();
        else
            programArgs.push_back(argv[i]);
    }
    if (!home.empty()) {
        const QByteArray root = QByteArray::fromStdString(home);
        QDir().mkpath(QString::fromLocal8Bit(root + "/config"));
        QDir().mkpath(QString::fromLocal8Bit(root + "/runtime"));
        // Qt refuses a runtime folder that others may enter.
        QFile::setPermissions(QString::fromLocal8Bit(root + "/runtime"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                  QFileDevice::ExeOwner);
        qputenv("HOME", root);
        qputenv("XDG_CONFIG_HOME", root + "/config");
        qputenv("XDG_RUNTIME_DIR", root + "/runtime");
    }
    if (!display)
        qputenv("QT_QPA_PLATFORM", "offscreen");

    // From here on as the program's main, with the application named as its program file is.
    int programArgc = static_cast<int>(programArgs.size());
    programArgs.push_back(nullptr);
    QApplication app(programArgc, programArgs.data());
    QCoreApplication::setApplicationName(QStringLiteral("Jotterwick"));
    QCoreApplication::setOrganizationName(QStringLiteral("CorvanneSoftware"));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.corvanne.Jotterwick"));
    times.app = monotonicNs();

    AppPrompter prompter;
    Prompter::install(&prompter);

    Application theApp;
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    if (!theApp.initInstance(arguments)) {
        std::fprintf(stderr, "cold_open: the program did not start (exit code %d)\n",
                     theApp.exitCode());
        return 1;
    }
    times.opened = monotonicNs();

    FirstPaint firstPaint(theApp, times, close);
    theApp.mainFrame()->tallyView()->viewport()->installEventFilter(&firstPaint);
    const int code = app.exec();
    Prompter::install(nullptr);
    return code;
}
