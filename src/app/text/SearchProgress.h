// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <QWidget>

class QProgressDialog;

// The progress of a search through the notes, with Cancel. A search that ends within half a
// second shows nothing; one that runs longer shows a modal progress dialog and lets the window
// handle its events between notes. Being modal, the dialog keeps the user from editing the notes
// under the search, and the window's own work that would change the document (an outside change
// to the file, another document to open) waits for it as it does for any dialog.
class SearchProgress
{
public:
    // `regex`: the search is by a regular expression, whose time on one note has no bound but
    // its matcher's limit.
    SearchProgress(QWidget* window, const QString& title, const QString& label, qsizetype total,
                   bool regex);
    ~SearchProgress();
    SearchProgress(const SearchProgress&) = delete;
    SearchProgress& operator=(const SearchProgress&) = delete;

    // Called before each note with how many are done; false once the user has cancelled.
    bool step(qsizetype done)
    {
        // Most calls only count: the clock is read every so many notes, as many as take a few
        // milliseconds to search.
        if (++m_calls < m_nextLookCall)
            return true;
        return look(done);
    }

    // Takes the dialog away, before the search says how it ended.
    void close();

    // `find` as a label shows it: a long one shortened.
    static QString shown(const QString& find);

    // How long a search runs before its progress shows (tests show it at once). Returns the
    // delay it replaces.
    static int setDelayForTesting(int ms);

private:
    bool look(qsizetype done);

    QPointer<QWidget> m_window;
    QString m_title;
    QString m_label;
    qsizetype m_total;
    QElapsedTimer m_clock;
    qint64 m_nextLook;
    qint64 m_lastLook = 0;
    qsizetype m_calls = 0;
    qsizetype m_nextLookCall = 1;
    qsizetype m_stride = 1;
    qsizetype m_maxStride;
    // Parented to the window, which takes it along should it go first.
    QPointer<QProgressDialog> m_dialog;
    bool m_cancelled = false;
};
