// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDate>
#include <QDialog>

class QCalendarWidget;
class QModelIndex;
class QTableView;

// "Select Date": a month calendar with today preselected, where the user picks one day or a run
// of consecutive days. A click picks one day and makes it the anchor; a shift-click, shift with
// the arrow keys, or dragging across days extends the run from the anchor. A run never grows
// past five days: reaching further keeps it at the five days nearest the anchor.
class DateDialog : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kMaxRunDays = 5;

    explicit DateDialog(QWidget* parent = nullptr);

    // The run's first and last day, equal for one day.
    QDate firstDay() const { return qMin(m_anchor, m_end); }
    QDate lastDay() const { return qMax(m_anchor, m_end); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onSelectionChanged();
    void startRun(const QDate& day);
    void extendRun(const QDate& day);
    void showRun();
    // Moves the calendar's own selection to the run's moving end, turning the page to it.
    void syncCalendar();
    // The calendar's own selection on the moving end while the mouse is down; the page stays.
    void markEndCell();
    QModelIndex firstOfMonthCell() const;
    QDate dateOfCell(const QModelIndex& cell) const;
    QModelIndex cellOfDate(const QDate& day) const;

    QCalendarWidget* m_calendar;
    QTableView* m_view;
    QDate m_anchor;
    QDate m_end;
    bool m_extendByKey = false;
    bool m_dragging = false;
    bool m_syncing = false;
};

// Runs the dialog; after true `first`/`last` are the chosen run's first and last day (equal for one
// day).
bool runSelectDateDialog(QDate& first, QDate& last, QWidget* parent);
