// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/text/DateDialog.h"

#include "app/ui/DialogButtons.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTableView>
#include <QTextCharFormat>
#include <QVBoxLayout>

#include <algorithm>

DateDialog::DateDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Select Date"));

    m_calendar = new QCalendarWidget(this);
    m_calendar->setObjectName(QStringLiteral("calendar"));
    // No week numbers, as on the handheld; every column of the grid is then a weekday.
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // Years before 1 AD would show as negative numbers in the calendar's header.
    m_calendar->setMinimumDate(QDate(1, 1, 1));
    m_view = m_calendar->findChild<QTableView*>();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_calendar);
    layout->addWidget(addDialogButtons(this, true));

    // The calendar picks single days; runs are kept here. Its mouse handling is replaced so a
    // press and a drag can extend the run, and its keys are watched for shift.
    if (m_view) {
        m_view->installEventFilter(this);
        m_view->viewport()->installEventFilter(this);
    }
    connect(m_calendar, &QCalendarWidget::selectionChanged, this, &DateDialog::onSelectionChanged);
    // The calendar takes Enter for itself; in a dialog Enter means OK.
    connect(m_calendar, &QCalendarWidget::activated, this, [this] { accept(); });

    startRun(QDate::currentDate());
    syncCalendar();
    m_calendar->setFocus();
}

bool DateDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_view && event->type() == QEvent::KeyPress) {
        m_extendByKey = static_cast<QKeyEvent*>(event)->modifiers() & Qt::ShiftModifier;
        return false;
    }
    if (watched != m_view->viewport())
        return QDialog::eventFilter(watched, event);

    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        const QDate day = dateOfCell(m_view->indexAt(mouse->position().toPoint()));
        if (!day.isValid())
            return false;
        m_extendByKey = false;
        if (mouse->modifiers() & Qt::ShiftModifier)
            extendRun(day);
        else
            startRun(day);
        m_dragging = true;
        markEndCell();
        return true;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (!m_dragging || !(mouse->buttons() & Qt::LeftButton))
            return false;
        const QDate day = dateOfCell(m_view->indexAt(mouse->position().toPoint()));
        if (day.isValid()) {
            extendRun(day);
            markEndCell();
        }
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (!m_dragging || mouse->button() != Qt::LeftButton)
            return false;
        m_dragging = false;
        const QDate day = dateOfCell(m_view->indexAt(mouse->position().toPoint()));
        if (day.isValid())
            extendRun(day);
        // Only now may the page turn, when the run ends on a neighbouring month's day: turning
        // it under a pressed mouse would move the days away from the pointer.
        syncCalendar();
        return true;
    }
    default:
        return false;
    }
}

void DateDialog::onSelectionChanged()
{
    if (m_syncing || m_dragging)
        return;
    const QDate day = m_calendar->selectedDate();
    if (!m_extendByKey) {
        startRun(day);
        return;
    }
    extendRun(day);
    // A step past the fifth day leaves the selection where the run ends.
    if (m_end != day)
        syncCalendar();
}

void DateDialog::startRun(const QDate& day)
{
    m_anchor = day;
    m_end = day;
    showRun();
}

void DateDialog::extendRun(const QDate& day)
{
    const qint64 reach = kMaxRunDays - 1;
    m_end = m_anchor.addDays(std::clamp(m_anchor.daysTo(day), -reach, reach));
    showRun();
}

void DateDialog::showRun()
{
    QTextCharFormat inRun;
    inRun.setBackground(m_calendar->palette().brush(QPalette::Active, QPalette::Highlight));
    inRun.setForeground(m_calendar->palette().brush(QPalette::Active, QPalette::HighlightedText));
    m_calendar->setDateTextFormat(QDate(), QTextCharFormat());
    for (QDate day = firstDay(); day <= lastDay(); day = day.addDays(1))
        m_calendar->setDateTextFormat(day, inRun);
}

void DateDialog::syncCalendar()
{
    m_syncing = true;
    m_calendar->setSelectedDate(m_end);
    m_syncing = false;
}

void DateDialog::markEndCell()
{
    const QModelIndex cell = cellOfDate(m_end);
    if (cell.isValid())
        m_view->selectionModel()->setCurrentIndex(cell, QItemSelectionModel::ClearAndSelect);
}

// The grid holds the days in reading order, a week to a row, below a row of weekday names. Its
// first cell holding 1 is the shown month's first day: the days before it are the previous
// month's last ones, never below 22.
QModelIndex DateDialog::firstOfMonthCell() const
{
    const QAbstractItemModel* model = m_view->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        for (int column = 0; column < model->columnCount(); ++column) {
            const QModelIndex cell = model->index(row, column);
            const QVariant shown = cell.data(Qt::DisplayRole);
            if (shown.typeId() == QMetaType::Int && shown.toInt() == 1)
                return cell;
        }
    }
    return {};
}

QDate DateDialog::dateOfCell(const QModelIndex& cell) const
{
    const QModelIndex first = firstOfMonthCell();
    if (!cell.isValid() || !first.isValid())
        return {};
    const int columns = m_view->model()->columnCount();
    const int offset = (cell.row() - first.row()) * columns + cell.column() - first.column();
    const QDate day = QDate(m_calendar->yearShown(), m_calendar->monthShown(), 1).addDays(offset);
    // The weekday names, and anything the grid shows differently, are no day.
    const QVariant shown = cell.data(Qt::DisplayRole);
    if (shown.typeId() != QMetaType::Int || shown.toInt() != day.day())
        return {};
    if (day < m_calendar->minimumDate() || day > m_calendar->maximumDate())
        return {};
    return day;
}

QModelIndex DateDialog::cellOfDate(const QDate& day) const
{
    const QModelIndex first = firstOfMonthCell();
    if (!first.isValid())
        return {};
    const QAbstractItemModel* model = m_view->model();
    const int columns = model->columnCount();
    const qint64 position = first.row() * columns + first.column() +
                            QDate(m_calendar->yearShown(), m_calendar->monthShown(), 1).daysTo(day);
    if (position < 0 || position >= qint64(model->rowCount()) * columns)
        return {};
    const QModelIndex cell = model->index(int(position / columns), int(position % columns));
    return dateOfCell(cell) == day ? cell : QModelIndex();
}

bool runSelectDateDialog(QDate& first, QDate& last, QWidget* parent)
{
    DateDialog dialog(parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    first = dialog.firstDay();
    last = dialog.lastDay();
    return true;
}
