#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class QProgressDialog;

// The progress of a search through the notes, with Cancel. A search that ends within half a
// second shows nothing; one that runs longer shows a modal progress dialog and lets the window
// handle its events between notes. Being modal, the dialog keeps the user from editing the notes
// under the search, and the window's own work that would change the document (an outside change
// to the file, another document to open) waits for it as it does for any dialog.
class SearchProgress
{
public:
    SearchProgress(QWidget* window, const QString& title, const QString& label, qsizetype total);
    ~SearchProgress();
    SearchProgress(const SearchProgress&) = delete;
    SearchProgress& operator=(const SearchProgress&) = delete;

    // Called before each note with how many are done; false once the user has cancelled.
    bool Step(qsizetype done);

    // How long a search runs before its progress shows (tests show it at once). Returns the
    // delay it replaces.
    static int SetDelayForTesting(int ms);

private:
    QPointer<QWidget> m_window;
    QString m_title;
    QString m_label;
    qsizetype m_total;
    QElapsedTimer m_clock;
    qint64 m_nextLook;
    unsigned m_calls = 0;
    std::unique_ptr<QProgressDialog> m_dialog;
    bool m_cancelled = false;
};
