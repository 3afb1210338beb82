#include "text/SearchProgress.h"

#include <QCoreApplication>
#include <QProgressDialog>

#include <climits>
#include <utility>

namespace {

int g_delayMs = 500;

// How often the dialog is brought up to date and the window's events are handled, once shown.
constexpr qint64 kLookEveryMs = 50;

// The clock is read every few notes only: a plain search takes well under a microsecond a note,
// reading the clock about a fiftieth of one; a regular expression near its matcher's limit takes
// some 20 ms a note, so Cancel still answers within a tenth of a second.
constexpr unsigned kNotesPerLook = 4;

} // namespace

SearchProgress::SearchProgress(QWidget* window, const QString& title, const QString& label,
                               qsizetype total)
    : m_window(window), m_title(title), m_label(label), m_total(total), m_nextLook(g_delayMs)
{
    m_clock.start();
}

SearchProgress::~SearchProgress() = default;

int SearchProgress::SetDelayForTesting(int ms)
{
    return std::exchange(g_delayMs, ms);
}

bool SearchProgress::Step(qsizetype done)
{
    if (m_cancelled)
        return false;
    if (++m_calls % kNotesPerLook != 0)
        return true;
    const qint64 now = m_clock.elapsed();
    if (now < m_nextLook)
        return true;
    // The bar counts in steps an int holds, whatever the number of notes.
    const qsizetype scale = m_total / INT_MAX + 1;
    if (!m_dialog) {
        m_dialog = std::make_unique<QProgressDialog>(m_label, QStringLiteral("Cancel"), 0,
                                                     int(m_total / scale), m_window.data());
        m_dialog->setWindowTitle(m_title);
        m_dialog->setWindowModality(Qt::ApplicationModal);
        m_dialog->setAutoClose(false);
        m_dialog->setAutoReset(false);
        m_dialog->setMinimumDuration(0);
        m_dialog->show();
    }
    m_dialog->setValue(int(qMin(done, m_total) / scale));
    QCoreApplication::processEvents();
    m_nextLook = m_clock.elapsed() + kLookEveryMs;
    m_cancelled = m_dialog->wasCanceled();
    return !m_cancelled;
}
