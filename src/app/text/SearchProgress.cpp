// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/text/SearchProgress.h"

#include <QCoreApplication>
#include <QProgressDialog>

#include <climits>
#include <utility>

namespace {

int g_delayMs = 500;

// How often the dialog is brought up to date and the window's events are handled, once shown.
constexpr qint64 kLookEveryMs = 50;

// The clock is read about this often, every so many notes. A plain search takes about a microsecond
// a note, reading the clock a fiftieth of that; its time grows with the note's length only, so
// the clock may be left for many notes. A regular expression can take up to its matcher's limit,
// some 20 ms, on any one note: the clock is left for a few notes at most (Cancel answers within
// a third of a second), and read at every note once they are slow.
constexpr qint64 kClockEveryMs = 5;
constexpr qsizetype kMaxStridePlain = 1024;
constexpr qsizetype kMaxStrideRegex = 16;

} // namespace

SearchProgress::SearchProgress(QWidget* window, const QString& title, const QString& label,
                               qsizetype total, bool regex)
    : m_window(window), m_title(title), m_label(label), m_total(total), m_nextLook(g_delayMs),
      m_maxStride(regex ? kMaxStrideRegex : kMaxStridePlain)
{
    m_clock.start();
}

SearchProgress::~SearchProgress()
{
    close();
}

void SearchProgress::close()
{
    delete m_dialog.data();
}

QString SearchProgress::shown(const QString& find)
{
    constexpr qsizetype kLongest = 60;
    if (find.size() <= kLongest)
        return find;
    qsizetype cut = kLongest - 3;
    if (find.at(cut).isLowSurrogate())
        --cut;
    return find.left(cut) + QStringLiteral("...");
}

int SearchProgress::setDelayForTesting(int ms)
{
    return std::exchange(g_delayMs, ms);
}

bool SearchProgress::look(qsizetype done)
{
    if (m_cancelled)
        return false;
    const qint64 now = m_clock.elapsed();
    // As many notes till the next look as took about kClockEveryMs.
    if (now - m_lastLook < kClockEveryMs)
        m_stride = qMin(m_stride * 2, m_maxStride);
    else if (now - m_lastLook > 2 * kClockEveryMs)
        m_stride = qMax<qsizetype>(m_stride / 2, 1);
    m_lastLook = now;
    m_nextLookCall = m_calls + m_stride;
    if (now < m_nextLook)
        return true;
    // The bar counts in steps an int holds, whatever the number of notes.
    const qsizetype scale = m_total / INT_MAX + 1;
    if (!m_dialog) {
        m_dialog = new QProgressDialog(m_label, QStringLiteral("Cancel"), 0, int(m_total / scale),
                                       m_window.data());
        m_dialog->setWindowTitle(m_title);
        m_dialog->setWindowModality(Qt::ApplicationModal);
        m_dialog->setAutoClose(false);
        m_dialog->setAutoReset(false);
        m_dialog->setMinimumDuration(0);
        m_dialog->show();
    }
    m_dialog->setValue(int(qMin(done, m_total) / scale));
    QCoreApplication::processEvents();
    m_lastLook = m_clock.elapsed();
    m_nextLook = m_lastLook + kLookEveryMs;
    m_cancelled = m_dialog->wasCanceled();
    if (m_cancelled)
        m_nextLookCall = 0; // every later call looks, and says so
    return !m_cancelled;
}
