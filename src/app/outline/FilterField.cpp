// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/outline/FilterField.h"

#include "app/outline/OutlineFilter.h"
#include "app/outline/OutlineView.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QScopedValueRollback>
#include <QStyle>
#include <QTimer>

// Keeps the text of a line edit and the outline's filter in step, in both directions. A change to
// the text starts a timer whose timeout hands the text to the filter; a change the filter reports
// is written into the field with m_following set, so that it starts no timer. Keys that act on the
// result apply the pending text first, and strings put to use go to the recent finds.
FilterField::FilterField(OutlineView* outline, OutlineFilter* filter, QWidget* parent)
    : QLineEdit(parent), m_outline(outline), m_filter(filter), m_recentMenu(new QMenu(this)),
      m_apply(new QTimer(this))
{
    m_apply->setSingleShot(true);
    m_apply->setInterval(0);
    connect(m_apply, &QTimer::timeout, this, &FilterField::applyNow);
    setObjectName(QStringLiteral("outlineFilter"));
    setPlaceholderText(QStringLiteral("Filter notes (Ctrl+Shift+F)"));
    setClearButtonEnabled(true);
    setToolTip(QStringLiteral("Show only the notes whose title or text holds this"));
    m_recentMenu->setObjectName(QStringLiteral("recentFilters"));
    QAction* recent = addAction(style()->standardIcon(QStyle::SP_ArrowDown), TrailingPosition);
    recent->setObjectName(QStringLiteral("recentFiltersAction"));
    recent->setToolTip(QStringLiteral("Recent finds (Alt+Down)"));
    connect(recent, &QAction::triggered, this, &FilterField::showRecentFinds);

    connect(this, &QLineEdit::textChanged, this, [this] {
        if (!m_following)
            m_apply->start();
    });
    // The outline leaves the filter by itself too (Escape there, a new document).
    connect(m_filter, &OutlineFilter::filterChanged, this, [this](const QString& filter) {
        // After applyNow the field's own text can come back through this signal; skipping it keeps
        // the cursor and the field's undo history, which setText would reset.
        if (filter != text()) {
            const QScopedValueRollback<bool> following(m_following, true);
            setText(filter);
        }
    });
}

bool FilterField::isPending() const
{
    return m_apply->isActive();
}

void FilterField::applyNow()
{
    // The key handler calls this directly too: a timer left running would filter by the same text
    // a second time.
    m_apply->stop();
    m_filter->setText(text());
}

void FilterField::remember()
{
    if (m_addRecentFind && !text().isEmpty())
        m_addRecentFind(text());
}

void FilterField::showRecentFinds()
{
    m_recentMenu->clear();
    const QStringList finds = m_recentFinds ? m_recentFinds() : QStringList();
    for (const QString& find : finds) {
        QAction* item = m_recentMenu->addAction(find);
        // The string is captured by value, because popup returns at once and the list is gone when
        // an entry is chosen.
        connect(item, &QAction::triggered, this, [this, find] {
            setText(find);
            setFocus();
        });
    }
    if (finds.isEmpty())
        m_recentMenu->addAction(QStringLiteral("No recent finds"))->setEnabled(false);
    m_recentMenu->popup(mapToGlobal(QPoint(0, height())));
}

void FilterField::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    // Enter on the number pad carries KeypadModifier, which would fail the comparisons below.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (mods == Qt::AltModifier && key == Qt::Key_Down) {
        showRecentFinds();
        return;
    }
    if (mods == Qt::NoModifier &&
        (key == Qt::Key_Down || key == Qt::Key_Return || key == Qt::Key_Enter)) {
        // Typed text may still be waiting for the timer; the first match has to be one of the new
        // filter.
        applyNow();
        remember();
        m_filter->selectFirstMatch();
        return;
    }
    if (mods == Qt::NoModifier && key == Qt::Key_Escape) {
        m_apply->stop();
        if (m_filter->isFiltered()) {
            m_filter->clear();
        } else {
            // Text not yet applied has no filter to clear, so the field is emptied here without
            // starting the timer again.
            const QScopedValueRollback<bool> following(m_following, true);
            clear();
        }
        m_outline->setFocus(Qt::ShortcutFocusReason);
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void FilterField::focusOutEvent(QFocusEvent* event)
{
    // A string the user went on to use in the outline is worth offering again.
    if (event->reason() != Qt::PopupFocusReason && m_outline->isFiltered())
        remember();
    QLineEdit::focusOutEvent(event);
}
